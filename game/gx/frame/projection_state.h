#pragma once
// The projection as the draw path and the uniform upload read it, and the per-frame tracking that
// decides when post-processing runs: the first orthographic projection after a valid perspective
// projection, once something was drawn in the frame, runs the chain on the scene target, so that
// the 2D layers drawn afterwards land on the processed image.
#include <cstdint>

namespace ambrel::gl {

// The values themselves live in the current context (gx_context.h).

// 1 / m[0][0], 1 / m[1][1], near and far of a perspective projection.
struct ProjInfo {
    float x = 0, y = 0, z = 0, w = 0;
};

// Reset at every frame begin.
struct ProjectionFrameState {
    bool pendingScene = false;  // a valid perspective was set and post-processing has not run for it
    std::uint64_t drawsAtFrameBegin = 0;
    bool projDebugFrame = false;  // BUDLET_PROJ_DEBUG prints in this frame
    std::uint32_t projDebugCounter = 0;
    std::uint32_t projectionCount = 0;
    std::uint64_t drawsAtPreviousProjection = 0;
};

}  // namespace ambrel::gl

namespace ambrel::gx {

// Projection types.
inline constexpr std::uint32_t kPerspective = 0;
inline constexpr std::uint32_t kOrthographic = 1;

// Loads the projection: `matrix` is row-major 4x4 (may be null), `type` 0 perspective, any other
// value orthographic.
void setProjection(const float (*matrix)[4], std::uint32_t type);

}  // namespace ambrel::gx
