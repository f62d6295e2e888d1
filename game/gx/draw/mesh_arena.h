#pragma once
// The resident mesh arena: one vertex array and one static 128 MiB buffer that display lists keep
// their decoded model-space vertices in (76-byte records, appended and never freed one by one).
// Start-up creates it (on a software rasteriser, which keeps the storage in this process, its pages
// go back to the host until the cache writes them); the mesh cache fills it and rewinds it at a
// reset, after which a fence makes the next upload wait until the GPU has finished with the old
// contents.
#include <cstddef>
#include <cstdint>

#include "game/gx/gl/gl_sync.h"

namespace ambrel::gl {

inline constexpr std::size_t kMeshArenaBytes = 128u << 20;

struct MeshArena {
    std::uint32_t vertexArray = 0;
    std::uint32_t buffer = 0;
    std::size_t fillOffset = 0;  // the write offset in bytes
    std::uint32_t resets = 0;
    GLsync fence = nullptr;
};

MeshArena& meshArena();

}  // namespace ambrel::gl
