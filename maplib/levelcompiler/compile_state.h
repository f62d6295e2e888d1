#pragma once
// The working state of one terrain-mode compile: the vertex pools every mesh shares, the fixed
// meshes, the collision triangle list and the route inputs. Local to one compileMap call.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "maplib/document/map_def.h"
#include "maplib/gameformats/vec.h"
#include "maplib/levelcompiler/stage_mesh.h"

namespace ambrel {

// Triangle attribute words.
inline constexpr std::uint32_t kWalkableGround = 0x42000000u;
inline constexpr std::uint32_t kUnderwaterGround = 0xA0000000u;
inline constexpr std::uint32_t kWallSurface = 0x20000000u;
inline constexpr std::uint32_t kWaterSurface = 0;

// Fixed material indices of the base stage model.
inline constexpr std::int32_t kWallMaterial = 0;
inline constexpr std::int32_t kFlatGroundMaterial = 14;
inline constexpr std::int32_t kLakeBedMaterial = 23;

struct WaterLayer {
    std::int32_t material;
    std::uint32_t vertexFlags;
    float uvScale;
};
inline constexpr std::array<WaterLayer, 3> kWaterLayers{{{15, 5, 0.0f}, {24, 13, 0.003075f}, {16, 13, 0.0136f}}};

struct VertexPools {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals{Vec3{0, 1, 0}};
    std::vector<std::uint32_t> colours{0xFFFFFFFFu, 0xFFFFFF00u, 0x868686E3u, 0x86868600u};
    std::array<std::vector<Vec2>, kStageUvSets> uvs;

    std::int32_t addPosition(Vec3 p) {
        positions.push_back(p);
        return static_cast<std::int32_t>(positions.size() - 1);
    }
    std::int32_t addNormal(Vec3 n) {
        normals.push_back(n);
        return static_cast<std::int32_t>(normals.size() - 1);
    }
    std::int32_t addUv(int set, Vec2 uv) {
        uvs[set].push_back(uv);
        return static_cast<std::int32_t>(uvs[set].size() - 1);
    }
};

struct CompileState {
    const MapDef& def;
    VertexPools pools;
    StageMesh flatGround{kFlatGroundMaterial, 29, {}, {}, {}};
    StageMesh pondBasins{kFlatGroundMaterial, 29, {}, {}, {}};
    StageMesh lakeBed{kLakeBedMaterial, 29, {}, {}, {}};
    StageMesh walls{kWallMaterial, 13, {}, {}, {}};
    std::array<StageMesh, 3> water{StageMesh{kWaterLayers[0].material, kWaterLayers[0].vertexFlags, {}, {}, {}},
                                   StageMesh{kWaterLayers[1].material, kWaterLayers[1].vertexFlags, {}, {}, {}},
                                   StageMesh{kWaterLayers[2].material, kWaterLayers[2].vertexFlags, {}, {}, {}}};
    std::vector<StageTriangle> collision;
    std::size_t levelTriangleCount = 0;
    std::vector<std::pair<std::size_t, std::size_t>> groundRanges;
    float deepestPond = 0;

    explicit CompileState(const MapDef& d) : def(d) {}
    bool flat() const { return !def.grid && !def.noTerrain; }
};

// The largest pond depth, 0 without ponds.
float deepestPondDepth(const MapDef& def);
// How far the flat ground at (x, z) is lowered by the ponds.
float pondDepthAt(const MapDef& def, float x, float z);
// Vertices of the flat ground lattice, counted without building it (0 for other terrains).
std::uint64_t flatLatticeVertices(const MapDef& def);
// Positions the ponds' water rings will add (0 on a grid, whose water is part of its surface).
std::uint64_t pondWaterPositions(const MapDef& def);
void buildFlatGround(CompileState& state);
void buildPondWater(CompileState& state);

// A quad of bottom corners p0, p1 and top corners p2 over p1, p3 over p0, facing the reference.
void addQuad(VertexPools& pools, StageMesh& mesh, const std::array<float, kStageUvSets>& uvScales,
             std::uint32_t attribute, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 reference, float uOffset);
// The same into the walls mesh, wall attribute, UV set 0 with one repeat per 1000 units.
void addPlainQuad(CompileState& state, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 reference);
void buildBoundsWalls(CompileState& state);
void buildMapWalls(CompileState& state);
// Positions the map's walls and, on flat ground, the bounds walls will add.
std::uint64_t wallPositions(const MapDef& def);

// One edge of the land outline of a grid terrain, with the centre of the land polygon it bounds.
struct BorderEdge {
    Vec3 end0, end1;
    Vec3 centre;  // y = 0
};
// Walls along the land outline, facing the land, their texture running on along each chain.
void buildBorderWalls(CompileState& state, const std::vector<BorderEdge>& edges, StageMesh& mesh,
                      const std::array<float, kStageUvSets>& uvScales, std::uint32_t attribute);

}  // namespace ambrel
