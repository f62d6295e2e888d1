#pragma once
// The projection as the draw path and the uniform upload read it, and the per-frame tracking that
// decides when post-processing runs: the first orthographic projection after a valid perspective
// projection, once something was drawn in the frame, runs the chain on the scene target, so that
// the 2D layers drawn afterwards land on the processed image.
#include <cstdint>

namespace ambrel::gl {

// Column-major 4x4 (the transpose of the row-major matrix the caller passes); the identity until
// the first projection is loaded.
inline float projectionMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
inline bool projectionIsPerspective = false;
// Incremented by every projection stored; the state key mixes it in.
inline std::uint32_t projectionCounter = 0;
// The scene has been post-processed in this frame (the present clears it).
inline bool postDoneThisFrame = false;

// 1 / m[0][0], 1 / m[1][1], near and far of a perspective projection.
struct ProjInfo {
    float x = 0, y = 0, z = 0, w = 0;
};
inline ProjInfo pendingProjInfo;  // the last valid perspective
inline ProjInfo postProjInfo;     // what the post-processing chain reads

// Reset at every frame begin.
struct ProjectionFrameState {
    bool pendingScene = false;  // a valid perspective was set and post-processing has not run for it
    std::uint64_t drawsAtFrameBegin = 0;
    bool projDebugFrame = false;  // BUDLET_PROJ_DEBUG prints in this frame
    std::uint32_t projDebugCounter = 0;
    std::uint32_t projectionCount = 0;
    std::uint64_t drawsAtPreviousProjection = 0;
};
inline ProjectionFrameState projectionFrame;

}  // namespace ambrel::gl

namespace ambrel::gx {

// Projection types.
inline constexpr std::uint32_t kPerspective = 0;
inline constexpr std::uint32_t kOrthographic = 1;

// Loads the projection: `matrix` is row-major 4x4 (may be null), `type` 0 perspective, any other
// value orthographic.
void setProjection(const float (*matrix)[4], std::uint32_t type);

}  // namespace ambrel::gx
