/*
 * Works out from the shared settings which effects count as enabled, and answers a post-processing
 * run with the scene target's framebuffer.
 */
#include "game/gx/post_process.h"

#include "game/gx/gl_options.h"
#include "game/gx/scene_target.h"

namespace ambrel::gl {

// Most effects need usable parameters besides their switch: with the default ambient occlusion
// parameters {40, 0} the second value keeps it off.
PostEffects enabledPostEffects() {
    const settings::GraphicsParams& p = settingsState.postProcess;
    PostEffects e;
    e.antialiasing = p.antialiasing;
    e.shadows = p.shadows && p.shadowStrength > 0;
    e.ambientOcclusion = p.ambientOcclusion && p.ambientOcclusionParams[0] > 0 && p.ambientOcclusionParams[1] > 0;
    e.depthOfField = p.depthOfField && p.depthOfFieldFactor > 0 && p.depthOfFieldPasses > 0;
    e.bloom = p.bloom && p.bloomParams[0] > 0;
    e.colourGrading = p.colourAdjust && (p.gamma != 1.0f || p.brightness != 0.0f || p.saturation != 1.0f);
    return e;
}

std::uint32_t runPostProcess(int /*allowDepthOfField*/) {
    // Clears the results of any earlier run.
    lastPostRun = {};
    return sceneTarget.framebuffer;
}

}  // namespace ambrel::gl
