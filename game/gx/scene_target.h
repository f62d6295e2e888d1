#pragma once
// The scalable scene render target: start-up creates it at the current render-target size,
// frame begin resizes and binds it, post-processing and present read it.
#include <cstdint>

namespace ambrel::gl {

inline constexpr int kDefaultTargetWidth = 640;  // the window's drawable before the first frame
inline constexpr int kDefaultTargetHeight = 480;

struct SceneTarget {
    std::uint32_t framebuffer = 0;
    std::uint32_t colorTexture = 0;
    std::uint32_t depthTexture = 0;       // when depth is readable
    std::uint32_t depthRenderbuffer = 0;  // otherwise
    int width = kDefaultTargetWidth;
    int height = kDefaultTargetHeight;
};

inline SceneTarget sceneTarget;

// Internal render scale (the video settings set it; BUDLET_RENDER_SCALE forces it at start).
inline float renderScale = 1.0f;

}  // namespace ambrel::gl
