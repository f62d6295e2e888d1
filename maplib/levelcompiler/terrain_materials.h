#pragma once
// Terrain materials: a palette entry or the border names a material of some stage model of the
// game; it becomes a material of the compiled model (imported with its texture attributes,
// textures and TEV record when the model is not the base stage), with the vertex attributes its
// meshes carry and texture scales measured on the model's own geometry.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "maplib/document/map_def.h"
#include "maplib/gameformats/model.h"
#include "maplib/levelcompiler/level_compiler.h"
#include "maplib/levelcompiler/stage_mesh.h"

namespace ambrel {

struct StageTerrainMaterial {
    std::int32_t material = 0;
    std::uint32_t vertexFlags = 13;
    std::array<float, kStageUvSets> uvScales{};
    std::uint32_t attribute = 0;
};

using Blob = std::vector<std::uint8_t>;

struct StageMaterialTables {
    std::uint32_t baseTextures = 0, baseTexAttrs = 0, baseTevs = 0, baseMaterials = 0;
    std::vector<Blob> textures, texAttrs, tevs, materials;  // added entries
    std::map<std::string, std::int32_t> keys;               // source + "#mat" + index -> compiled index

    bool anyAdded() const { return !textures.empty() || !texAttrs.empty() || !tevs.empty() || !materials.empty(); }
};

struct TerrainMaterialContext {
    const Model& base;
    const std::string& basePath;
    std::map<std::string, Model> cache;
    const MapAssetReader& read;
    std::string& error;
    StageMaterialTables& tables;
};

// True when every reference inside the model (material to texture attribute and TEV record,
// texture attribute to texture, joint to material, mesh and parent) names an entry it has: the
// game stops loading a model that does not.
bool modelReferencesInRange(const Model& model);
// The message part for a model that fails that check (translated).
std::string danglingReferenceMessage();

bool collectStageMaterials(TerrainMaterialContext& context, const MapDef::Material& reference,
                           StageTerrainMaterial& out);

}  // namespace ambrel
