#pragma once
// What the engine core asks of the renderer's OpenGL resources: the resident mesh cache,
// texture objects and the tracker of guest-memory regions cached on the GPU.
#include <cstddef>

namespace ambrel::gl {

// Drops the resident mesh cache and the memory regions it tracks, and rewinds the mesh arena (a
// game heap is reset).
void resetMeshCache();
// Releases one renderer texture object; 0 is no texture.
void releaseTexture(unsigned texture);
// The bytes [address, address + length) were rewritten: the resident meshes built from them are
// dropped and the textures converted from them are converted again at their next initialisation.
// Goes to the current backend; both drop the copies (dropRegionCopies), which the OpenGL backend
// keeps even while nothing is drawn.
void invalidateRegion(const void* address, std::size_t length);
void dropRegionCopies(const void* address, std::size_t length);

}  // namespace ambrel::gl
