#pragma once
// The backend that draws with OpenGL: the draw path, its programs and caches, the post-processing
// chain with the shadow pass, the overlay drawing, the present and the frame replay sit behind it.
// Main thread with the GL context current.
#include "game/gx/backends/backend.h"
#include "game/gx/draw/display_list.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/draw/gl_appliers.h"
#include "game/gx/draw/gx_viewport.h"
#include "game/gx/draw/mesh_arena.h"
#include "game/gx/draw/mesh_cache.h"
#include "game/gx/frame/frame_begin.h"
#include "game/gx/frame/frame_replay.h"
#include "game/gx/frame/overlay_draw.h"
#include "game/gx/frame/post_blur.h"
#include "game/gx/frame/post_process.h"
#include "game/gx/frame/present.h"
#include "game/gx/frame/scene_target.h"
#include "game/gx/frame/shadow_pass.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_options.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/gl/graphics_options.h"
#include "game/gx/gl/perf_counters.h"
#include "game/gx/gl/perf_hooks.h"
#include "game/gx/programs/shader_cache.h"
#include "game/gx/programs/tev_program.h"
#include "game/gx/programs/ubershader.h"
#include "game/gx/programs/uniform_cache.h"
#include "game/gx/programs/uniform_upload.h"
#include "game/gx/state/gx_state.h"
#include "game/gx/textures/texture_cache.h"
#include "game/gx/textures/texture_pack_index.h"

namespace ambrel::gl {

class OpenGlBackend final : public gx::Backend {
public:
    void beginFrame() override;
    void submitBatch(gx::ImmediateInput& vertices) override;
    void flushBatch() override;
    void bindTexture(unsigned textureKey, std::uint32_t map) override;
    void invalidateRegion(const void* address, std::size_t length) override;
    void setPostProcessing(const settings::GraphicsParams& params) override;
    void setAnisotropy(int anisotropy) override;
    void present() override;
    void presentWindow(void (*swap)(void* window), void* window) override;
    gx::BackendCounters counters() const override;

    bool issuesGl() const override { return true; }
    bool skipsDraw() override { return false; }
    bool skipsGlCall() override { return false; }
    void noteGlCall() override {}

    // What the OpenGL side keeps between calls: the draw path, programs and caches, the
    // post-processing chain and shadow pass, the overlay drawing, the present, the frame replay,
    // the GL plumbing and the settings and hooks it reads. Reached through the accessor functions
    // of the headers that declare each type (scene_target.h's sceneTarget(), ...).
    DisplayListTotals displayListTotals;
    DrawBatch batch;
    StateKeyCache stateKeyCache;
    StreamBuffer streamBuffer;
    DrawStatistics drawStats;
    bool shadowCaptureSuspended = false;
    std::uint64_t directGlChanges = 0;
    std::uint64_t frameCounter = 0;
    GpuTimers gpuTimers;
    std::uint64_t frameNumber = 0;
    std::uint64_t streamUsageLastFrame = 0;
    std::uint64_t streamUsagePeak = 0;
    FrameRecorder frameRecorder;
    AppliedGlCaches appliedCaches;
    GlFunctions fns;
    int aspectMode = 0;  // 0 the window's shape; 1..4 4:3, 16:10, 16:9, 21:9 with black bars
    SettingsState settingsState;
    TextureFiltering textureFiltering;
    GlCapabilities capabilities;
    RendererSwitches rendererSwitches;
    PerfLabelSlot perfLabels[kPerfLabelSlots];
    int currentPerfLabel = -1;  // -1: none
    std::uint32_t timerQueries[kTimerQueryCount] = {};
    float dofFocus = 0.0f;
    bool perPixelLighting = false;  // "perPixelLighting"
    bool fogAllowed = false;        // "fog": specialised programs draw fog only while set
    std::uint32_t stateEpoch = 1;
    AppliedViewport appliedViewport;
    MeshArena meshArena;
    MeshCacheTotals meshCacheTotals;
    VeilProgram veilProgram;
    OverlayProgram overlayProgram;
    ScratchTarget scratchTargets[2];
    PerfCounters perfCounters;
    ShaderStatistics shaderStatistics;
    bool perfStatsOn = false;
    PerfHooks perfHooks;
    float postBlurAmount = 0.0f;
    PostRunReport lastPostRun;
    PostResources postResources;
    std::uint32_t frameDumpCounter = 0;
    SceneTarget sceneTarget;
    float renderScale = 1.0f;
    int drawableWidth = kDefaultTargetWidth;
    int drawableHeight = kDefaultTargetHeight;
    ProgramBinaryCache programBinaryCache;
    ShadowFrame shadowFrame;
    std::vector<TevProgramEntry> tevProgramTable;
    bool lastTevKeyValid = false;
    TevKey lastTevKey;
    bool tevFallback = false;
    double tevShaderBuildMs = 0;  // time spent building programs, cache loads included
    std::vector<std::uint32_t> pendingTextureDeletions;
    texpack::ReplacementIndex replacementIndex;
    std::uint32_t sharedVertexShader = 0;  // the vertex stage of every GX program
    std::uint32_t ubershaderProgram = 0;
    std::uint32_t currentProgram = 0;  // the GX program in use; 0 when forgotten
    UniformLocations ubershaderLocations;
    UniformLocations currentLocations;  // the table of the program in use
    std::uint64_t uniformGlWrites = 0;
    std::uint32_t boundTextureUnits[8] = {};
    PaletteSkip paletteSkip;
    FileSelectTraces fileSelectTraces;
    std::uint64_t (*applicationFrameNumber)() = nullptr;
    char texturePackStatus[kTexturePackStatusLength + 1] = "off";

private:
    std::uint64_t frames_ = 0, batches_ = 0, textureBinds_ = 0, presents_ = 0;
};

}  // namespace ambrel::gl
