/*
 * Brings the OpenGL renderer from a fresh context to a drawable state: entry points, driver facts,
 * environment switches, the ubershader, the vertex buffers, the scene framebuffer and default
 * state. Results land in shared accessors such as capabilities(), rendererSwitches() and
 * sceneTarget(), which later steps read back, so the order in initRenderer matters. Optional
 * features are switched off when their entry points or objects are unavailable, while the
 * ubershader is required. The rest are helpers for error checks, depth storage, vertex layout,
 * timer queries, performance labels and focus distance.
 */
#include "game/gx/gl/gl_startup.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/gx/backends/backend.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/draw/mesh_arena.h"
#include "game/gx/frame/projection_state.h"
#include "game/gx/frame/scene_target.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/perf_counters.h"
#include "game/gx/programs/shader_cache.h"
#include "game/gx/programs/ubershader.h"
#include "game/gx/programs/uniform_upload.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_state.h"
#include "game/gx/textures/texture_pack_index.h"
#include "platform/system_info.h"
#include "platform/virtual_memory.h"

namespace ambrel::gl {

namespace {

constexpr int kMaxTevStageSetting = 16;
constexpr float kMinRenderScale = 0.25f;
constexpr float kMaxRenderScale = 4.0f;

// While output is suppressed start-up still makes its GL calls, but each one is counted.
void noteGlCall() { gx::backend().noteGlCall(); }

// glGetString returns null on an error, and passing null to a %s conversion is undefined, so text
// to be printed goes through here.
const char* orUnknown(const GLubyte* text) { return text ? reinterpret_cast<const char*>(text) : "unknown"; }

void identity4(float* m) {
    // Indices 0, 5, 10 and 15 are the diagonal, so the result is the same whether the matrix is
    // read by rows or by columns.
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// The GX state that start-up puts back: projection, position and texture matrices, generators.
void resetMatricesAndGenerators() {
    identity4(gx::context().projectionMatrix);
    for (int row = 0; row < gx::kMatrixRows; ++row) {
        identity4(gx::context().state.positionMatrices[row]);
        identity4(gx::context().state.textureMatrices[row]);
    }
    for (gx::TexGen& g : gx::context().state.texGens) g = gx::TexGen{};
}

void readTevSwitches() {
    rendererSwitches().tevSpecialise = switchOnByDefault(platform::getEnv("BUDLET_TEV_SPECIALIZE"));
    // Without the variable the stage limit already in the switches stays as it is; the line
    // printed below shows the value in effect either way.
    if (auto v = platform::getEnv("BUDLET_TEV_MAX_STAGES")) rendererSwitches().tevMaxStages = parseTevMaxStages(*v);
    std::printf("[PC Port] TEV specialisation: %s, up to %d stage(s); the rest use the ubershader.\n",
                rendererSwitches().tevSpecialise ? "on" : "off", rendererSwitches().tevMaxStages);
    if (auto v = platform::getEnv("BUDLET_RENDER_SCALE")) {
        renderScale() = parseRenderScale(*v);
        std::printf("[PC Port] Internal render scale forced to %.2f by BUDLET_RENDER_SCALE\n", renderScale());
    }
}

void printContext() {
    noteGlCall();
    const GLubyte* version = glGetString(GL_VERSION);
    noteGlCall();
    const GLubyte* glsl = glGetString(GL_SHADING_LANGUAGE_VERSION);
    noteGlCall();
    const GLubyte* vendor = glGetString(GL_VENDOR);
    noteGlCall();
    const GLubyte* renderer = glGetString(GL_RENDERER);
    checkErrors("context creation");
    std::printf("[PC Port] OpenGL context: %s; GLSL: %s\n", orUnknown(version), orUnknown(glsl));
    std::printf("[PC Port] GPU: %s -- %s\n", orUnknown(vendor), orUnknown(renderer));
    // Runs only when PRIME offload was requested: a renderer string naming an integrated or
    // software device means that the request did not take effect. The null test comes first
    // because strstr needs a real string.
    if (renderer && platform::getEnv("__NV_PRIME_RENDER_OFFLOAD")) {
        const char* name = reinterpret_cast<const char*>(renderer);
        if (std::strstr(name, "Intel") || std::strstr(name, "llvmpipe") || std::strstr(name, "Softpipe") ||
            std::strstr(name, "SVGA3D")) {
            std::printf(
                "[PC Port] WARNING: requested NVIDIA PRIME but the context is %s. Menus will sit around 30 "
                "fps. On Wayland use: prime-run ./build/bin/ambrel\n",
                name);
        }
    }
}

// The ubershader from the program binary cache when it holds it, else compiled, linked and saved.
GLuint buildUbershaderThroughCache() {
    // The key is derived from both shader sources, so editing either one looks up a different
    // cache entry instead of reusing a stale binary.
    const std::uint64_t key = hashProgramSources(ubershaderVertexSource(), ubershaderFragmentSource());
    if (programBinaryCache().enabled) {
        noteGlCall();
        const GLuint program = fns().glCreateProgram();
        bindAttribLocations(program);
        if (loadProgramBinary(program, key)) return finishUbershaderFromCache(program);
        // A program that failed to load from the cache is discarded, and the build below starts
        // again from a fresh one.
        noteGlCall();
        fns().glDeleteProgram(program);
    }
    const GLuint program = buildUbershader(programBinaryCache().enabled);
    // Stays 0 when glGetProgramiv is missing, so a program whose link result cannot be confirmed
    // is not written to the cache.
    GLint linked = 0;
    if (fns().glGetProgramiv) {
        noteGlCall();
        fns().glGetProgramiv(program, GL_LINK_STATUS, &linked);
    }
    if (linked == 1) storeProgramBinary(program, key);
    return program;
}

// Returns the shader without asking for its compile status. The source pointer is passed with a
// null length array, so GL reads it as one null-terminated string.
GLuint compileVertexShader() {
    noteGlCall();
    const GLuint shader = fns().glCreateShader(GL_VERTEX_SHADER);
    const char* source = ubershaderVertexSource();
    noteGlCall();
    fns().glShaderSource(shader, 1, &source, nullptr);
    noteGlCall();
    fns().glCompileShader(shader);
    return shader;
}

// Allocates the storage without contents and leaves the buffer bound to GL_ARRAY_BUFFER.
// initRenderer relies on that binding when it sets the vertex layout afterwards.
void createStreamBuffer() {
    noteGlCall();
    fns().glGenBuffers(1, &streamBuffer().buffer);
    noteGlCall();
    fns().glBindBuffer(GL_ARRAY_BUFFER, streamBuffer().buffer);
    streamBuffer().capacity = kInitialStreamCapacity;
    noteGlCall();
    fns().glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamBuffer().capacity), nullptr, GL_STREAM_DRAW);
}

// Covers the whole set used for scene rendering, including glBlitFramebuffer, which creating the
// target does not call itself. If one is absent, initRenderer skips the scene framebuffer
// altogether.
bool framebufferEntryPointsPresent() {
    return fns().glGenFramebuffers && fns().glBindFramebuffer && fns().glFramebufferTexture2D &&
           fns().glCheckFramebufferStatus && fns().glBlitFramebuffer && fns().glGenRenderbuffers &&
           fns().glBindRenderbuffer && fns().glRenderbufferStorage && fns().glFramebufferRenderbuffer;
}

// Tests whichever framebuffer is bound at the moment, so the caller must have bound the one it
// means.
bool framebufferComplete() {
    noteGlCall();
    return fns().glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Builds the off-screen target at the size already held in sceneTarget(). Depth is tried as a
// texture first so that shaders can read it; if the driver rejects that combination, a
// renderbuffer of the same depth format takes its place. The two completeness checks answer
// different questions: the first whether depth is readable, the second whether the target is
// usable at all.
void createSceneFramebuffer() {
    SceneTarget& t = sceneTarget();
    noteGlCall();
    fns().glGenFramebuffers(1, &t.framebuffer);
    noteGlCall();
    fns().glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);

    noteGlCall();
    glGenTextures(1, &t.colorTexture);
    noteGlCall();
    glBindTexture(GL_TEXTURE_2D, t.colorTexture);
    noteGlCall();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    noteGlCall();
    // Only level 0 is allocated. GL's default minification filter expects mipmaps, so without this
    // setting the texture would be incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    noteGlCall();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    noteGlCall();
    fns().glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colorTexture, 0);

    const bool stencil = useDepthStencil();
    // The attachment point has to match the storage format: allocDepthTexture and the renderbuffer
    // fallback choose theirs by the same switch.
    const GLenum attachment = stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
    noteGlCall();
    glGenTextures(1, &t.depthTexture);
    noteGlCall();
    glBindTexture(GL_TEXTURE_2D, t.depthTexture);
    allocDepthTexture(t.width, t.height);
    noteGlCall();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    noteGlCall();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    noteGlCall();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    noteGlCall();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    noteGlCall();
    // With comparison off, a shader sampling this texture gets the stored depth value rather than
    // a pass or fail result.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    noteGlCall();
    fns().glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, t.depthTexture, 0);

    capabilities().sceneDepthReadable = framebufferComplete();
    if (!capabilities().sceneDepthReadable) {
        noteGlCall();
        // The scene framebuffer is still bound here, so deleting the texture also detaches it. The
        // zeroed name then shows that there is no depth texture.
        glDeleteTextures(1, &t.depthTexture);
        t.depthTexture = 0;
        noteGlCall();
        fns().glGenRenderbuffers(1, &t.depthRenderbuffer);
        noteGlCall();
        fns().glBindRenderbuffer(GL_RENDERBUFFER, t.depthRenderbuffer);
        noteGlCall();
        fns().glRenderbufferStorage(GL_RENDERBUFFER, stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24, t.width,
                                    t.height);
        noteGlCall();
        fns().glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, t.depthRenderbuffer);
    }

    capabilities().sceneTargetActive = framebufferComplete();
    noteGlCall();
    // An unusable target falls back to the default framebuffer, so drawing still has somewhere to
    // go.
    fns().glBindFramebuffer(GL_FRAMEBUFFER, capabilities().sceneTargetActive ? t.framebuffer : 0);
    noteGlCall();
    glBindTexture(GL_TEXTURE_2D, 0);
    // Keeps the cached binding of unit 0 in step with the unbind just made; a stale entry could
    // make later code skip a bind it needs.
    boundTextureUnits()[0] = 0;
    std::printf("[PC Port] Scalable render target: %s (scale %.2f), depth: %s\n",
                capabilities().sceneTargetActive ? "active" : "unavailable", renderScale(),
                capabilities().sceneDepthReadable ? "texture (readable)" : "renderbuffer (not readable)");
}

// Whether the context rasterises in this process, where buffer storage is the process's own memory.
bool softwareRasteriser() {
    noteGlCall();
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (name == nullptr) return false;
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader"}) {
        if (std::strstr(name, software) != nullptr) return true;
    }
    return false;
}

// A software rasteriser zero-fills a new buffer, so the whole arena would stay resident from the
// start though a day fills a few megabytes of it: its pages go back to the host until the cache
// writes them. The arena keeps its size; nothing reads a byte the cache has not written.
void releaseArenaPages(const MeshArena& arena) {
    // On a hardware driver the mapped pointer need not be ordinary process memory, so the pages
    // are left alone there. The mapping functions are optional entry points and are tested as
    // well.
    if (!softwareRasteriser() || !fns().glMapBufferRange || !fns().glUnmapBuffer) return;
    noteGlCall();
    fns().glBindBuffer(GL_ARRAY_BUFFER, arena.buffer);
    noteGlCall();
    // The arena was created moments ago and no draw has used it, so an unsynchronised mapping has
    // no pending GPU work to conflict with.
    void* storage = fns().glMapBufferRange(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(kMeshArenaBytes),
                                           GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    // A failed mapping just leaves the pages resident; the arena itself stays usable.
    if (storage != nullptr) {
        platform::discardPages(storage, kMeshArenaBytes);
        noteGlCall();
        fns().glUnmapBuffer(GL_ARRAY_BUFFER);
    }
    noteGlCall();
    // Puts back the binding that createMeshArena had left, so the code after it still finds the
    // stream buffer bound.
    fns().glBindBuffer(GL_ARRAY_BUFFER, streamBuffer().buffer);
    checkErrors("mesh arena pages");
}

// Allocates one large static buffer with its own vertex array, so resident meshes can be drawn
// without setting up attributes again. The meshCache switch is cleared whenever the arena cannot
// be had, which makes it enough for later code to test that switch.
void createMeshArena() {
    if (!rendererSwitches().meshCache || !fns().glGenVertexArrays || !fns().glBindVertexArray) {
        rendererSwitches().meshCache = false;
        return;
    }
    MeshArena& arena = meshArena();
    noteGlCall();
    fns().glGenVertexArrays(1, &arena.vertexArray);
    noteGlCall();
    fns().glBindVertexArray(arena.vertexArray);
    noteGlCall();
    fns().glGenBuffers(1, &arena.buffer);
    noteGlCall();
    fns().glBindBuffer(GL_ARRAY_BUFFER, arena.buffer);
    noteGlCall();
    fns().glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kMeshArenaBytes), nullptr, GL_STATIC_DRAW);
    // Must come while both the arena's vertex array and its buffer are bound:
    // glVertexAttribPointer records the current GL_ARRAY_BUFFER in the current vertex array.
    bindVertexLayout();
    noteGlCall();
    // The vertex array is released before the stream buffer is bound again. The buffer binding is
    // not part of the vertex array, so the attributes recorded above keep pointing at the arena.
    fns().glBindVertexArray(0);
    noteGlCall();
    fns().glBindBuffer(GL_ARRAY_BUFFER, streamBuffer().buffer);
    arena.fillOffset = 0;
    noteGlCall();
    capabilities().meshArenaReady = glGetError() == GL_NO_ERROR;
    // The shift by 20 divides by 1,048,576, turning bytes into whole megabytes.
    std::printf("[PC Port] Resident mesh arena: %s (%zu MB)\n", capabilities().meshArenaReady ? "ready" : "unavailable",
                kMeshArenaBytes >> 20);
    if (!capabilities().meshArenaReady) {
        rendererSwitches().meshCache = false;
        return;
    }
    releaseArenaPages(arena);
}

void setDefaultGlState() {
    noteGlCall();
    glEnable(GL_DEPTH_TEST);
    noteGlCall();
    // Less-or-equal lets a surface drawn again at exactly the same depth pass the test.
    glDepthFunc(GL_LEQUAL);
    noteGlCall();
    glFrontFace(GL_CW);  // the console's front faces wind clockwise
    noteGlCall();
    glEnable(GL_BLEND);
    noteGlCall();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

// Looks at the first character alone: unset, empty, "1" and "yes" mean on, while "0" and "01" mean
// off.
bool switchOnByDefault(const std::optional<std::string>& value) {
    return !value || value->empty() || (*value)[0] != '0';
}

// Clamps to 0..16: "24" gives 16, "-3" gives 0, and text without leading digits gives 0 because
// strtol then returns 0. Numbers too large for a long saturate in strtol and end up at 16.
int parseTevMaxStages(const std::string& text) {
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v < 0) return 0;
    return v > kMaxTevStageSetting ? kMaxTevStageSetting : static_cast<int>(v);
}

float parseRenderScale(const std::string& text) {
    const float v = std::strtof(text.c_str(), nullptr);
    // Written as a negated comparison so that NaN, for which every comparison is false, also lands
    // on the minimum. "0.1" gives 0.25 and "9" gives 4.0, while "1.5" passes unchanged.
    if (!(v >= kMinRenderScale)) return kMinRenderScale;  // also text that is not a number
    return v > kMaxRenderScale ? kMaxRenderScale : v;
}

// The compressed-texture facts matter only to replacement textures, so they are asked for only
// while texture packs are on; then the packs' index is built.
static void startTexturePacks() {
    texpack::replacementIndex().active = false;
    if (!texturePacksSwitchedOn()) {
        buildTexturePackIndex(capabilities());  // reports the packs as off
        return;
    }
    capabilities().gpuHasBptc =
        hasExtension("GL_ARB_texture_compression_bptc") || hasExtension("GL_EXT_texture_compression_bptc");
    capabilities().gpuHasS3tc =
        hasExtension("GL_EXT_texture_compression_s3tc") || hasExtension("GL_NV_texture_compression_s3tc");
    capabilities().gpuHasS3tcSrgb = capabilities().gpuHasS3tc && (hasExtension("GL_EXT_texture_sRGB") ||
                                                                  hasExtension("GL_EXT_texture_compression_s3tc_srgb"));
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // The query leaves maxSize at 0 if it fails, and then the limit already in capabilities() is
    // kept.
    if (maxSize > 0) capabilities().maxTextureSize = maxSize;
    std::printf("[PC TexPack] driver: BPTC %s, S3TC %s, max texture %d\n",
                capabilities().gpuHasBptc ? "yes" : "no (CPU decode)",
                capabilities().gpuHasS3tc ? "yes" : "no (CPU decode)", capabilities().maxTextureSize);
    buildTexturePackIndex(capabilities());
}

// Needs a current GL context. Entry points come first because the later steps call through the
// table, and each switch is read before the step that consults it: meshCache before
// createMeshArena, shaderCache before setupProgramBinaryCache.
void initRenderer() {
    gx::state_touched();
    loadEntryPoints();
    rendererSwitches().meshCache = switchOnByDefault(platform::getEnv("BUDLET_MESH_CACHE"));
    startTexturePacks();
    printContext();
    readTevSwitches();
    rendererSwitches().shaderCache = switchOnByDefault(platform::getEnv("BUDLET_SHADER_CACHE"));
    resetMatricesAndGenerators();

    // Without shader creation nothing below can work, so start-up ends here rather than call
    // through a null pointer. The switches and matrices above are set by then, but no program or
    // buffer has been created.
    if (!fns().glCreateShader) {
        std::printf("[PC Port Error] OpenGL extension loader failed!\n");
        return;
    }
    sharedVertexShader() = compileVertexShader();
    setupProgramBinaryCache();
    ubershaderProgram() = buildUbershaderThroughCache();
    checkErrors("ubershader link");

    lookupUniformLocations(ubershaderProgram(), ubershaderLocations());
    checkErrors("ubershader uniform locations");
    // Records the ubershader as the current program together with its uniform locations. The two
    // belong together: locations looked up in one program are not valid for another.
    currentLocations() = ubershaderLocations();
    currentProgram() = ubershaderProgram();
    checkErrors("shader setup");

    createStreamBuffer();
    if (framebufferEntryPointsPresent()) createSceneFramebuffer();
    // Runs after createStreamBuffer because the attribute pointers capture the buffer bound now;
    // creating the scene framebuffer in between does not touch that binding.
    bindVertexLayout();
    checkErrors("vertex array setup");
    createMeshArena();
    setDefaultGlState();
    std::printf("[PC Port] OpenGL backend and GLSL shaders initialized successfully\n");
}

// Loads the table, records anisotropic filtering support and reports each required entry point
// that is absent. The return value is the number missing, 0 when the required set is complete. A
// missing one does not stop start-up here; initRenderer itself tests just glCreateShader.
int loadEntryPoints() {
    loadFunctionTable();

    if (SDL_GL_ExtensionSupported("GL_EXT_texture_filter_anisotropic") ||
        SDL_GL_ExtensionSupported("GL_ARB_texture_filter_anisotropic")) {
        // Starts at 1, which means no anisotropy, so a query that writes nothing leaves the
        // feature marked as it was.
        float maximum = 1.0f;
        noteGlCall();
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &maximum);
        if (maximum > 1.0f) {
            capabilities().anisotropyAvailable = true;
            capabilities().maxAnisotropy = maximum;
        }
    }

    struct Required {
        const char* name;
        bool present;
    };
    const Required required[] = {
        {"glActiveTexture", fns().glActiveTexture != nullptr},
        {"glBlendEquation", fns().glBlendEquation != nullptr},
        {"glGenBuffers", fns().glGenBuffers != nullptr},
        {"glBindBuffer", fns().glBindBuffer != nullptr},
        {"glBufferData", fns().glBufferData != nullptr},
        {"glCreateShader", fns().glCreateShader != nullptr},
        {"glCreateProgram", fns().glCreateProgram != nullptr},
        {"glUseProgram", fns().glUseProgram != nullptr},
        {"glUniformMatrix4fv", fns().glUniformMatrix4fv != nullptr},
    };
    int missing = 0;
    for (const Required& r : required) {
        if (r.present) continue;
        std::fprintf(stderr, "[PC GX] OpenGL entry point missing: %s\n", r.name);
        ++missing;
    }
    if (missing > 0) {
        std::fprintf(stderr,
                     "[PC GX] %d OpenGL entry point(s) unavailable. The driver is too old for this port; expect a "
                     "crash when they are used.\n",
                     missing);
    }
    return missing;
}

// Searches a space-separated list. Each hit must be followed by a space or the end of the list,
// otherwise asking for GL_EXT_texture_sRGB would be satisfied by GL_EXT_texture_sRGB_decode. After
// a rejected hit the search resumes one character further on. A null list, as glGetString gives on
// failure, counts as not having the extension.
bool extensionListHas(const char* list, const char* name) {
    if (!list || !name || !*name) return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name)) {
        const char after = at[length];
        if (after == ' ' || after == '\0') return true;
    }
    return false;
}

bool hasExtension(const char* name) {
    noteGlCall();
    return extensionListHas(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

bool glCheckEnabled() {
    // Read once per process. Being set is what counts, so even the value "0" turns the checks on.
    static const bool on = platform::getEnv("BUDLET_GL_CHECK").has_value();
    return on;
}

// glGetError hands back one recorded error per call, so the loop drains them all. An error
// reported under a label may stem from any GL call since the previous drain, not necessarily from
// the last one.
void checkErrors(const char* label) {
    if (!glCheckEnabled()) return;
    for (;;) {
        noteGlCall();
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        std::printf("[PC GX check] %s raised %s\n", label, glErrorName(error, /*namesStackErrors=*/false));
    }
}

// On when the variable is unset or starts with "1"; unlike switchOnByDefault, an empty value or
// "yes" turns it off. The answer is fixed at first use, so that the attachment point, the depth
// texture and the renderbuffer cannot disagree about the format.
bool useDepthStencil() {
    static const bool on = [] {
        const auto v = platform::getEnv("BUDLET_DEPTH_STENCIL");
        return !v || (!v->empty() && (*v)[0] == '1');
    }();
    return on;
}

// Works on the texture currently bound to GL_TEXTURE_2D and replaces its storage; the depth
// contents are undefined until something clears or draws them. The caller sets filters and
// attaches the texture.
void allocDepthTexture(int width, int height) {
    noteGlCall();
    if (useDepthStencil()) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width, height, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
                     nullptr);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
    }
}

// Describes gx::ImmediateVertex to the shader as float attributes, using the buffer and vertex
// array bound at the time of the call. Offsets come from offsetof, so moving a field is followed
// automatically, but changing a field's type or component count means editing this table too.
void bindVertexLayout() {
    struct Attribute {
        GLuint location;
        GLint components;
        std::size_t offset;
    };
    static constexpr Attribute kLayout[] = {
        {kAttribPosition, 3, offsetof(gx::ImmediateVertex, position)},
        {kAttribNormal, 3, offsetof(gx::ImmediateVertex, normal)},
        {kAttribColor, 4, offsetof(gx::ImmediateVertex, color)},
        {kAttribTexCoord0 + 0, 2, offsetof(gx::ImmediateVertex, texCoord[0])},
        {kAttribTexCoord0 + 1, 2, offsetof(gx::ImmediateVertex, texCoord[1])},
        {kAttribTexCoord0 + 2, 2, offsetof(gx::ImmediateVertex, texCoord[2])},
        {kAttribTexCoord0 + 3, 2, offsetof(gx::ImmediateVertex, texCoord[3])},
        {kAttribMatrixSlot, 1, offsetof(gx::ImmediateVertex, matrixSlot)},
    };
    if (!fns().glEnableVertexAttribArray || !fns().glVertexAttribPointer) return;
    for (const Attribute& a : kLayout) {
        noteGlCall();
        fns().glEnableVertexAttribArray(a.location);
        noteGlCall();
        // With a buffer bound, GL takes the last argument as a byte offset into it, hence the cast
        // from an integer to a pointer.
        fns().glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(kVertexBytes),
                                    reinterpret_cast<const void*>(a.offset));
    }
}

// May be called repeatedly: once the queries exist it returns at once. Timing stays unavailable if
// one of the functions is missing under both its plain and its EXT name.
void initTimerQueries() {
    if (capabilities().timerQueriesReady) return;
    if (!fns().glGenQueries || !fns().glBeginQuery || !fns().glEndQuery || !fns().glGetQueryObjectiv ||
        !fns().glGetQueryObjectui64v) {
        return;
    }
    noteGlCall();
    fns().glGenQueries(kTimerQueryCount, timerQueries());
    // GL does not hand out 0 as a query name, so a first entry still at 0 means that no names were
    // generated.
    if (timerQueries()[0] == 0) return;  // the next call tries again
    capabilities().timerQueriesReady = true;
    std::fprintf(stderr, "[PERF GPU] asynchronous timer queries enabled\n");
}

// Finds or claims the slot for a label and makes its index current. Slots fill from the front, so
// the first empty one ends the search and proves the name is new. With all slots taken by other
// names, the current label stays -1.
void perfSetLabel(const char* name) {
    currentPerfLabel() = -1;
    if (!perfStatsOn() || !name) return;
    for (int i = 0; i < kPerfLabelSlots; ++i) {
        PerfLabelSlot& slot = perfLabels()[i];
        if (!slot.name) {
            // Stores the pointer, not a copy, so the text must stay valid for as long as the table
            // is used; string literals do.
            slot.name = name;
            currentPerfLabel() = i;
            return;
        }
        // Comparing pointers first spares the strcmp when the same literal is passed again; equal
        // text at another address still finds its slot.
        if (slot.name == name || std::strcmp(slot.name, name) == 0) {
            currentPerfLabel() = i;
            return;
        }
    }
}

void perfClearLabel() { currentPerfLabel() = -1; }

// Negative distances and NaN fail the comparison and become 0, the same value that resetDofFocus
// stores.
void setDofFocus(float distance) { dofFocus() = distance > 0.0f ? distance : 0.0f; }

void resetDofFocus() { dofFocus() = 0.0f; }

}  // namespace ambrel::gl
