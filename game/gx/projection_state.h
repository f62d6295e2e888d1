#pragma once
// The projection as the draw path and the uniform upload read it. The projection setter and the
// post-processing trigger that own these values come with the projection code.
#include <cstdint>

namespace ambrel::gl {

// Column-major 4x4; the identity until the first projection is loaded.
inline float projectionMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
inline bool projectionIsPerspective = false;
// Incremented by every projection load; the state key mixes it in.
inline std::uint32_t projectionCounter = 0;
// The scene has been post-processed in this frame.
inline bool postDoneThisFrame = false;

}  // namespace ambrel::gl
