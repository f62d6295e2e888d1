/*
 * Forwards the backend calls to the drawing functions of the gl layer, counts frames, batches,
 * texture binds and presents, and holds the one OpenGlBackend object whose fields are the
 * renderer's shared state. The first call to openGlBackend() builds that object and publishes its
 * address; later calls just load it. The accessor functions hand out references into its fields
 * through self(), so the draw, frame, program and texture code work on the same state, also while
 * the null backend is current.
 */
#include "game/gx/backends/opengl_backend.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <vector>

#include "game/gx/draw/draw_path.h"
#include "game/gx/frame/frame_begin.h"
#include "game/gx/frame/present.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_options.h"
#include "game/gx/gl/gl_resources.h"
#include "game/gx/gl/perf_counters.h"
#include "game/gx/textures/texture_cache.h"

namespace ambrel::gl {

namespace {

// The downcast holds because openGlBackend() hands out nothing but the object that
// buildOpenGlBackend() makes. An accessor must not be called from that object's constructor: its
// address is not published yet, and re-entering the initialisation of a local static is undefined.
OpenGlBackend& self() { return static_cast<OpenGlBackend&>(gx::openGlBackend()); }

}  // namespace

void OpenGlBackend::beginFrame() {
    ++frames_;
    gl::beginGlFrame();
}

// Closes off a vertex list and draws it. A list that is not open is ignored, and an open one
// without vertices is closed without a draw, so batches_ counts the lists that reached
// drawVertices().
void OpenGlBackend::submitBatch(gx::ImmediateInput& in) {
    if (!in.open) return;
    // The vertex in progress waits in current until it is moved to the list; without this step the
    // list would end one vertex short.
    if (in.pending) {
        in.vertices.push_back(in.current);
        in.pending = false;
    }
    if (in.vertices.empty()) {
        in.open = false;
        return;
    }
    ++batches_;
    gl::drawVertices();
}

void OpenGlBackend::flushBatch() { gl::flushOpenBatch(); }

void OpenGlBackend::bindTexture(unsigned textureKey, std::uint32_t map) {
    ++textureBinds_;
    gl::bindTextureGl(textureKey, map);
}

void OpenGlBackend::invalidateRegion(const void* address, std::size_t length) { gl::dropRegionCopies(address, length); }

// Inside member functions the field names hide the accessor functions of the same name, so
// settingsState here is the object's own field.
void OpenGlBackend::setPostProcessing(const settings::GraphicsParams& params) { settingsState.postProcess = params; }

// Keeps the level first, so it is stored even when no GL context exists and the rest is left out.
// With a context, each texture named by the hook is bound in turn and given its filter again. The
// hooks may be null and are tested before they are called.
void OpenGlBackend::setAnisotropy(int anisotropy) {
    settingsState.anisotropy = anisotropy;
    if (!SDL_GL_GetCurrentContext()) return;
    // Loaded here: the settings may change before the renderer has loaded its entry points.
    const auto activeTexture = reinterpret_cast<PFNGLACTIVETEXTUREPROC>(SDL_GL_GetProcAddress("glActiveTexture"));
    if (!activeTexture) return;
    const gl::TextureFiltering& textures = textureFiltering;
    // Vertices already gathered go out before their textures change filtering.
    if (textures.flushBatch) textures.flushBatch();
    // glBindTexture acts on the active unit, and the flush may have left another one active.
    activeTexture(GL_TEXTURE0);
    const std::vector<unsigned> names = textures.textureNames ? textures.textureNames() : std::vector<unsigned>{};
    for (const unsigned name : names) {
        glBindTexture(GL_TEXTURE_2D, name);
        if (textures.applyTextureFilter) textures.applyTextureFilter(name, 0);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // The loop bound textures directly, so the recorded binding has to follow the final bind of 0.
    settingsState.boundTexture2D = 0;
    std::printf("[PC Port] Texture filtering changed to %dx, %d textures updated\n", anisotropy,
                static_cast<int>(names.size()));
    std::fflush(stdout);
}

void OpenGlBackend::present() {
    ++presents_;
    gl::presentGl();
}

// Swaps with framebuffer 0 bound, then binds again what was bound before, so a caller in the
// middle of an offscreen target can go on drawing to it. swap runs once on either path; without a
// GL context or entry point there is no binding to save.
void OpenGlBackend::presentWindow(void (*swap)(void* window), void* window) {
    // Looked up at each swap: the window (and with it the GL library) may have been made anew.
    const auto bind = SDL_GL_GetCurrentContext()
                          ? reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"))
                          : nullptr;
    if (!bind) {
        swap(window);
        return;
    }
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    bind(GL_FRAMEBUFFER, 0);
    swap(window);
    bind(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
}

// The skipped-draw and suppressed-call fields are not filled in: those counts are kept by the null
// backend.
gx::BackendCounters OpenGlBackend::counters() const {
    gx::BackendCounters c;
    c.frames = frames_;
    c.batches = batches_;
    c.textureBinds = textureBinds_;
    c.presents = presents_;
    return c;
}

// The accessors return references, so a caller's assignment changes the shared field itself. The
// object is a function-local static, so the references stay valid until static destruction.
DisplayListTotals& displayListTotals() { return self().displayListTotals; }
DrawBatch& batch() { return self().batch; }
StateKeyCache& stateKeyCache() { return self().stateKeyCache; }
StreamBuffer& streamBuffer() { return self().streamBuffer; }
DrawStatistics& drawStats() { return self().drawStats; }
bool& shadowCaptureSuspended() { return self().shadowCaptureSuspended; }
std::uint64_t& directGlChanges() { return self().directGlChanges; }
std::uint64_t& frameCounter() { return self().frameCounter; }
GpuTimers& gpuTimers() { return self().gpuTimers; }
std::uint64_t& frameNumber() { return self().frameNumber; }
std::uint64_t& streamUsageLastFrame() { return self().streamUsageLastFrame; }
std::uint64_t& streamUsagePeak() { return self().streamUsagePeak; }
FrameRecorder& frameRecorder() { return self().frameRecorder; }
AppliedGlCaches& appliedCaches() { return self().appliedCaches; }
GlFunctions& fns() { return self().fns; }
SettingsState& settingsState() { return self().settingsState; }
TextureFiltering& textureFiltering() { return self().textureFiltering; }
GlCapabilities& capabilities() { return self().capabilities; }
RendererSwitches& rendererSwitches() { return self().rendererSwitches; }
// Returns a reference to the whole array, which keeps its length in the type for range loops and
// std::size.
PerfLabelSlot (&perfLabels())[kPerfLabelSlots] { return self().perfLabels; }
int& currentPerfLabel() { return self().currentPerfLabel; }
std::uint32_t (&timerQueries())[kTimerQueryCount] { return self().timerQueries; }
float& dofFocus() { return self().dofFocus; }
bool& perPixelLighting() { return self().perPixelLighting; }
bool& fogAllowed() { return self().fogAllowed; }
std::uint32_t& stateEpoch() { return self().stateEpoch; }
AppliedViewport& appliedViewport() { return self().appliedViewport; }
MeshArena& meshArena() { return self().meshArena; }
MeshCacheTotals& meshCacheTotals() { return self().meshCacheTotals; }
VeilProgram& veilProgram() { return self().veilProgram; }
OverlayProgram& overlayProgram() { return self().overlayProgram; }
ScratchTarget (&scratchTargets())[2] { return self().scratchTargets; }
PerfCounters& perfCounters() { return self().perfCounters; }
ShaderStatistics& shaderStatistics() { return self().shaderStatistics; }
bool& perfStatsOn() { return self().perfStatsOn; }
PerfHooks& perfHooks() { return self().perfHooks; }
float& postBlurAmount() { return self().postBlurAmount; }
PostRunReport& lastPostRun() { return self().lastPostRun; }
PostResources& postResources() { return self().postResources; }
std::uint32_t& frameDumpCounter() { return self().frameDumpCounter; }
SceneTarget& sceneTarget() { return self().sceneTarget; }
float& renderScale() { return self().renderScale; }
int& drawableWidth() { return self().drawableWidth; }
int& drawableHeight() { return self().drawableHeight; }
ProgramBinaryCache& programBinaryCache() { return self().programBinaryCache; }
ShadowFrame& shadowFrame() { return self().shadowFrame; }
std::vector<TevProgramEntry>& tevProgramTable() { return self().tevProgramTable; }
bool& lastTevKeyValid() { return self().lastTevKeyValid; }
TevKey& lastTevKey() { return self().lastTevKey; }
bool& tevFallback() { return self().tevFallback; }
double& tevShaderBuildMs() { return self().tevShaderBuildMs; }
std::vector<std::uint32_t>& pendingTextureDeletions() { return self().pendingTextureDeletions; }
std::uint32_t& sharedVertexShader() { return self().sharedVertexShader; }
std::uint32_t& ubershaderProgram() { return self().ubershaderProgram; }
std::uint32_t& currentProgram() { return self().currentProgram; }
UniformLocations& ubershaderLocations() { return self().ubershaderLocations; }
UniformLocations& currentLocations() { return self().currentLocations; }
std::uint64_t& uniformGlWrites() { return self().uniformGlWrites; }
std::uint32_t (&boundTextureUnits())[8] { return self().boundTextureUnits; }
PaletteSkip& paletteSkip() { return self().paletteSkip; }
FileSelectTraces& fileSelectTraces() { return self().fileSelectTraces; }
// A reference to the function pointer itself, so a caller can install or clear the hook. It starts
// out null.
std::uint64_t (*&applicationFrameNumberHook())() { return self().applicationFrameNumber; }
char (&texturePackStatus())[kTexturePackStatusLength + 1] { return self().texturePackStatus; }

}  // namespace ambrel::gl

namespace ambrel::gx {

namespace {

// Constant-initialised to null, so an accessor called during the static initialisation of another
// source file already finds a valid value here and builds the backend on demand.
std::atomic<gl::OpenGlBackend*> builtBackend{nullptr};

// The local static makes construction happen once even if two threads arrive together. The release
// store pairs with the acquire load in openGlBackend(), so whoever sees the address also sees the
// finished object.
[[gnu::noinline]] gl::OpenGlBackend& buildOpenGlBackend() {
    static gl::OpenGlBackend b;
    builtBackend.store(&b, std::memory_order_release);
    return b;
}

}  // namespace

// Asked for hundreds of times a frame: once built, it is one load, without the guard's frame.
Backend& openGlBackend() {
    gl::OpenGlBackend* built = builtBackend.load(std::memory_order_acquire);
    return built != nullptr ? *built : buildOpenGlBackend();
}

int& aspectMode() { return gl::self().aspectMode; }

}  // namespace ambrel::gx

namespace ambrel::texpack {

ReplacementIndex& replacementIndex() { return gl::self().replacementIndex; }

}  // namespace ambrel::texpack
