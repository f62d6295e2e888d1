#pragma once
// The scalable scene render target: start-up creates it at the current render-target size,
// frame begin resizes and binds it, post-processing and present read it. Also the window's
// drawable size as the last frame begin found it.
#include <cstdint>

namespace ambrel::gl {

inline constexpr int kDefaultTargetWidth = 640;  // the window's drawable before the first frame
inline constexpr int kDefaultTargetHeight = 480;
inline constexpr float kDefaultTargetAspect = 4.0f / 3.0f;

struct SceneTarget {
    std::uint32_t framebuffer = 0;
    std::uint32_t colorTexture = 0;
    std::uint32_t depthTexture = 0;       // when depth is readable
    std::uint32_t depthRenderbuffer = 0;  // otherwise
    int width = kDefaultTargetWidth;
    int height = kDefaultTargetHeight;
    float aspect = kDefaultTargetAspect;  // the aspect the target was fitted to in the last frame
};

SceneTarget& sceneTarget();

// Internal render scale (the video settings set it; BUDLET_RENDER_SCALE forces it at start).
float& renderScale();

// The GL drawable of the window, refreshed by every frame begin; the input layer maps clicks into it.
int& drawableWidth();
int& drawableHeight();
// Whether the target is in use and its depth can be sampled is kept in the capabilities
// (sceneTargetActive, sceneDepthReadable) that start-up fills.

}  // namespace ambrel::gl
