#pragma once
// Placed props: the models a map puts on its ground, copied into the compiled model with their own
// materials, placed by position, rotation and scale, solid when they collide and walkable when
// they are ground.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "maplib/document/map_def.h"
#include "maplib/gameformats/model.h"
#include "maplib/levelcompiler/compile_state.h"
#include "maplib/levelcompiler/level_compiler.h"
#include "maplib/levelcompiler/terrain_materials.h"

namespace ambrel {

// The most materials a compiled model may hold with its props.
inline constexpr std::uint64_t kMaxCompiledMaterials = 0x7FFF;

// Appends the prop's materials, meshes (into propMeshes) and collision; false only when the
// materials would pass the limit (nothing appended).
bool addObjectMaterials(const MapDef::Prop& prop, const Model& model, CompileState& state, StageMaterialTables& tables,
                        std::deque<StageMesh>& propMeshes, std::string& error);

// Reads, parses and checks every prop's model once (cut-outs from their stage, read once too),
// counts what the props will add to the pools, the meshes and the collision list, and only then,
// when the map stays within the compiled model's limits, adds the props in map order.
// `levelTriangles` are the triangles of the terrain's meshes. False with the message of the first
// failure.
bool compileProps(const MapDef& def, const MapAssetReader& read, std::uint64_t levelTriangles, CompileState& state,
                  StageMaterialTables& tables, std::deque<StageMesh>& propMeshes, std::string& error);

}  // namespace ambrel
