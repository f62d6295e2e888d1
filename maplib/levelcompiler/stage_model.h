#pragma once
// Writing the compiled stage model: the inherited header and material chunks of the base model,
// the vertex pools, the mesh batches with their display lists, one joint, the collision triangles
// and their grid, and the end chunk.
#include <cstdint>
#include <vector>

#include "maplib/gameformats/vec.h"
#include "maplib/levelcompiler/compile_state.h"
#include "maplib/levelcompiler/stage_mesh.h"
#include "maplib/levelcompiler/terrain_materials.h"

namespace ambrel {

inline constexpr float kCollisionCellSize = 64;

struct CollisionGrid {
    Vec3 min, max;
    std::uint32_t cellsX = 0, cellsZ = 0;
    std::vector<std::vector<std::uint32_t>> cells;  // cz * cellsX + cx, triangle indices in list order
};

// The grid of 64-unit cells over the box widened by one cell. False when it would hold more cells
// than the compiler allows or a cell would list more triangles than its 16-bit count holds.
bool buildCollisionGrid(const std::vector<StageTriangle>& triangles, const std::vector<Vec3>& positions, Vec3 boxMin,
                        Vec3 boxMax, CollisionGrid& grid);

// The display list of one batch: triangle lists of at most 21,845 triangles, padded to 32 bytes.
std::vector<std::uint8_t> batchDisplayList(const StageMesh& batch);

struct StageModelParts {
    const std::vector<std::uint8_t>& base;
    const BlockIndex& baseBlocks;
    const VertexPools& pools;
    const std::vector<StageMesh>& batches;
    const std::vector<StageTriangle>& collision;
    const CollisionGrid& grid;
    Vec3 boxMin, boxMax;
    // With entries added, the base model's own (parsed) and the added ones are written as blobs.
    const StageMaterialTables* tables = nullptr;
    const Model* baseModel = nullptr;
};

// The model's chunks, ending with the end chunk.
std::vector<std::uint8_t> writeStageModel(const StageModelParts& parts);

}  // namespace ambrel
