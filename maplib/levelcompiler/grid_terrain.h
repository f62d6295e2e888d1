#pragma once
// The ground of a grid terrain: per palette material a mesh of dry and one of underwater ground,
// the water surface of every body of water in the three water layers, the lake-bed overlay and
// the edges of the land outline that the border walls stand on.
#include <array>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "maplib/levelcompiler/compile_state.h"
#include "maplib/levelcompiler/terrain_geometry.h"
#include "maplib/levelcompiler/terrain_materials.h"

namespace ambrel {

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
    std::map<std::tuple<long long, long long, std::int32_t>, std::int32_t> vertices_;
    std::map<std::int32_t, std::int32_t> vertexNormal_;
    std::map<std::tuple<std::int32_t, std::int32_t, int>, std::int32_t> uvs_;
    std::map<std::int32_t, std::int32_t> colours_;
    std::map<std::uint32_t, std::int32_t> colourIndex_;
    std::map<std::pair<std::int32_t, int>, std::int32_t> waterUvs_;
};

}  // namespace ambrel
