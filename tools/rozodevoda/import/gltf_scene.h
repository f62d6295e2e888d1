#pragma once
// The glTF importer's node hierarchy: per-node parents, world matrices and bones, and the walks
// over it. Each walk keeps its own stack, so a hierarchy of any depth fits the worker's stack.
#include <array>
#include <cstdint>
#include <vector>

#include "maplib/gameformats/model_pose.h"
#include "tools/rozodevoda/import/gltf_document.h"

namespace mm::gltf {

struct SceneTables {
    std::vector<std::int32_t> parent;      // the node listing this one among its children, or -1
    std::vector<ambrel::Mtx34> world;      // into the model's space
    std::vector<std::int32_t> boneOfNode;  // index into the model's bones, or -1
};

// World matrix of node `n` into the tables, its parents first; marks: 0 not yet, 1 being
// computed, 2 done. A parent still being computed (a cycle) counts as absent.
void nodeWorld(const Json& document, SceneTables& tables, std::vector<std::uint8_t>& marks, std::size_t n);
// Each node's "children" and whether it has a "mesh", read once for the walks below.
struct NodeLinks {
    std::vector<std::vector<std::uint64_t>> children;
    std::vector<std::uint8_t> hasMesh;
};
NodeLinks nodeLinks(const Json& document, std::size_t count);
// Appends the nodes with a "mesh" at and below `root`, depth first through "children"; each node
// entered counts against `visitsLeft`, shared by the scene's roots.
void collectMeshNodes(const NodeLinks& links, std::uint64_t root, std::vector<std::size_t>& meshNodes,
                      std::uint64_t& visitsLeft);
// Unit length, or (0, 1, 0) for a length at or below 1e-12.
std::array<float, 3> normalizeOrUp(ambrel::Vec3 v);

}  // namespace mm::gltf
