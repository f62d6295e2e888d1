#pragma once
// The ground of a grid terrain: per palette material a mesh of dry and one of underwater ground,
// the water surface of every body of water in the three water layers, the lake-bed overlay and
// the edges of the land outline that the border walls stand on.
#include <array>
#include <cstdint>
#include <vector>

#include "maplib/levelcompiler/compile_state.h"
#include "maplib/levelcompiler/terrain_geometry.h"
#include "maplib/levelcompiler/terrain_materials.h"

namespace ambrel {

// A lookup table from small keys to pool indices, open addressing in two flat arrays: the terrain
// caches hold hundreds of thousands of entries, which as tree nodes would each be an allocation.
// Only looked up, never iterated, so its layout cannot reach the output.
template <class Key>
class FlatIndex {
public:
    // The value stored for the key, or -1 after making room for it (the caller then stores it).
    std::int32_t& at(const Key& key) {
        if ((count_ + 1) * 2 > keys_.size()) grow();
        std::size_t i = slotOf(key);
        if (values_[i] < 0 && !used_[i]) {
            used_[i] = 1;
            keys_[i] = key;
            ++count_;
        }
        return values_[i];
    }

private:
    std::size_t slotOf(const Key& key) const {
        const std::size_t mask = keys_.size() - 1;
        std::size_t i = static_cast<std::size_t>(key.hash()) & mask;
        while (used_[i] != 0 && !(keys_[i] == key)) i = (i + 1) & mask;
        return i;
    }
    void grow() {
        std::vector<Key> keys = std::move(keys_);
        std::vector<std::int32_t> values = std::move(values_);
        std::vector<std::uint8_t> used = std::move(used_);
        const std::size_t size = keys.empty() ? 1024 : keys.size() * 2;
        keys_.assign(size, Key{});
        values_.assign(size, -1);
        used_.assign(size, 0);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (used[i] == 0) continue;
            const std::size_t j = slotOf(keys[i]);
            used_[j] = 1;
            keys_[j] = keys[i];
            values_[j] = values[i];
        }
    }

    std::vector<Key> keys_;
    std::vector<std::int32_t> values_;
    std::vector<std::uint8_t> used_;
    std::size_t count_ = 0;
};

inline std::uint64_t mixBits(std::uint64_t v) {
    v ^= v >> 30;
    v *= 0xBF58476D1CE4E5B9ull;
    v ^= v >> 27;
    v *= 0x94D049BB133111EBull;
    return v ^ (v >> 31);
}

struct VertexKey {
    long long x = 0, z = 0;
    std::int32_t kind = 0;
    bool operator==(const VertexKey&) const = default;
    std::uint64_t hash() const {
        return mixBits(static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ mixBits(static_cast<std::uint64_t>(z)) ^
                       static_cast<std::uint64_t>(kind) << 40);
    }
};
struct UvKey {
    std::int32_t vertex = 0, row = 0, set = 0;
    bool operator==(const UvKey&) const = default;
    std::uint64_t hash() const {
        return mixBits(static_cast<std::uint64_t>(static_cast<std::uint32_t>(vertex)) << 20 ^
                       static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 4 ^
                       static_cast<std::uint64_t>(static_cast<std::uint32_t>(set)));
    }
};
struct ColourKey {
    std::uint32_t colour = 0;
    bool operator==(const ColourKey&) const = default;
    std::uint64_t hash() const { return mixBits(colour); }
};

struct GridMeshes {
    std::vector<StageMesh> dry;  // per palette material
    std::vector<StageMesh> wet;
};

// Blends of one point of a grid triangle: world x and z, raw height, water value.
struct GridSample {
    float x = 0, z = 0, height = 0, water = 0;
};

class GridTerrain {
public:
    // materials: one record per palette entry, then the lake bed's extra record.
    GridTerrain(CompileState& state, const std::vector<StageTerrainMaterial>& materials);

    void build(GridMeshes& meshes, std::vector<BorderEdge>& edges);

    GridSample sampleGridTriangle(const std::array<std::int32_t, 3>& corners, const BaryPoint& weights) const;
    std::int32_t vertexFor(const std::array<std::int32_t, 3>& corners, const BaryPoint& weights, std::int32_t kind,
                           float height);
    std::int32_t uvFor(std::int32_t vertex, std::int32_t row, int set);
    std::int32_t colourFor(std::int32_t vertex);
    void emitTerrainPolygon(StageMesh& mesh, std::int32_t row, const std::array<std::int32_t, 3>& corners,
                            const BaryPolygon& polygon, std::uint32_t attribute);

private:
    void findWaterBodies();
    void emitLakeBed(const std::array<std::int32_t, 3>& corners, const BaryPolygon& polygon);
    void emitWater(const std::array<std::int32_t, 3>& corners, const BaryPolygon& polygon, std::int32_t body);
    Vec3 worldOf(std::int32_t vertex) const;

    CompileState& state_;
    const MapDef& def_;
    const std::vector<StageTerrainMaterial>& materials_;
    std::int32_t w_ = 0, d_ = 0;
    std::vector<float> land_, water_;
    std::vector<std::int32_t> bodyOf_;
    std::vector<float> bodyLevel_;
    // Normal and colour of a position of the pool, -1 when it has none (yet).
    std::int32_t& perVertex(std::vector<std::int32_t>& table, std::int32_t vertex);
    FlatIndex<VertexKey> vertices_;
    std::vector<std::int32_t> vertexNormal_;
    FlatIndex<UvKey> uvs_;  // row -1 - layer: the water layers' own coordinates
    std::vector<std::int32_t> colours_;
    FlatIndex<ColourKey> colourIndex_;
    bool coloursIndexed_ = false;
};

}  // namespace ambrel
