#pragma once
// The resident mesh arena: one vertex array and one static buffer that display lists keep their
// decoded vertices in. Start-up creates it; the mesh cache fills it.
#include <cstddef>
#include <cstdint>

namespace ambrel::gl {

inline constexpr std::size_t kMeshArenaBytes = 128u << 20;

struct MeshArena {
    std::uint32_t vertexArray = 0;
    std::uint32_t buffer = 0;
    std::size_t fillOffset = 0;
};

inline MeshArena meshArena;

}  // namespace ambrel::gl
