#pragma once
// The compile's meshes over shared vertex pools, their split into batches whose indices fit 16
// bits, and the byte writer of the stage model.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "maplib/modelbuild/mod_writer.h"

namespace ambrel {

struct StageTriangle {
    std::array<std::int32_t, 3> position{};
    std::array<std::int32_t, 3> normal{};
    std::uint32_t attribute = 0;
    std::array<std::int32_t, 3> colour{};
};

using UvTriple = std::array<std::int32_t, 3>;

// Vertex flags: bit 0 a matrix byte, bit 2 colours, bits 3..10 UV sets 0..7.
inline constexpr int kStageUvSets = 8;
inline constexpr int kStageAttributes = 3 + kStageUvSets;  // position, normal, colour, UV sets

struct StageMesh {
    std::int32_t material = 0;
    std::uint32_t vertexFlags = 0;
    std::vector<StageTriangle> triangles;
    std::array<std::vector<UvTriple>, kStageUvSets> uvs;
    std::array<std::int32_t, kStageAttributes> bases{};

    bool usesUvSet(int set) const { return (vertexFlags >> (3 + set) & 1u) != 0; }
};

// Batches of the mesh in triangle order, each spanning at most 65,535 values per attribute.
std::vector<StageMesh> splitIndexBatches(const StageMesh& mesh);

// Big-endian words inside stored bytes (the caller keeps at + 4 within the buffer).
inline std::uint32_t loadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}
inline void storeU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// Block id -> (offset of its header, whole length with the header).
using BlockIndex = std::map<std::uint32_t, std::pair<std::size_t, std::size_t>>;

class ByteWriter : public ModWriter {
public:
    ByteWriter(const std::vector<std::uint8_t>& base, const BlockIndex& index) : base_(base), index_(index) {}

    // The base model's chunk byte for byte, header included; nothing when it has none.
    void copyBaseChunk(std::uint32_t id);
    // A chunk of the count of both lists, then every blob of both lists without separators.
    void putBlobChunk(std::uint32_t id, const std::vector<std::vector<std::uint8_t>>& first,
                      const std::vector<std::vector<std::uint8_t>>& second);

private:
    const std::vector<std::uint8_t>& base_;
    const BlockIndex& index_;
};

}  // namespace ambrel
