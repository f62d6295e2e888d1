#pragma once
// The post-processing chain as the projection trigger and the present use it: which effects the
// settings switch on, the run over the scene target, and what the last run produced. The chain's
// passes themselves are not here yet: a run hands the scene framebuffer back unchanged.
#include <cstdint>

namespace ambrel::gl {

// The effects the post-processing parameters switch on.
struct PostEffects {
    bool antialiasing = false;
    bool shadows = false;
    bool ambientOcclusion = false;
    bool depthOfField = false;
    bool bloom = false;
    bool colourGrading = false;
    bool any() const { return antialiasing || shadows || ambientOcclusion || depthOfField || bloom || colourGrading; }
};
PostEffects enabledPostEffects();

// What the last run built.
struct PostRunReport {
    bool ambientOcclusionBuilt = false;
    bool bloomBuilt = false;
    bool depthOfFieldBuilt = false;
    std::uint32_t ambientOcclusionFramebuffer = 0;
    int ambientOcclusionWidth = 0, ambientOcclusionHeight = 0;
};
inline PostRunReport lastPostRun;

// Runs the chain on the scene target (depth of field only when allowed) and returns the
// framebuffer that holds the processed image.
std::uint32_t runPostProcess(int allowDepthOfField);

}  // namespace ambrel::gl
