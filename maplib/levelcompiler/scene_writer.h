#pragma once
// The scene description of a compiled map: the base stage's scene text with its map_file line
// pointed at the compiled model, the sun of every "light 0" block made the map's own and, when
// the map asks for it, the light and ambient colours and the fog distances scaled.
#include <cstdint>
#include <string>
#include <vector>

#include "maplib/document/map_def.h"
#include "maplib/levelcompiler/level_compiler.h"

namespace ambrel {

// scene is replaced on success and left as it was on failure (error set).
bool writeScene(const MapDef& def, const MapAssetReader& read, const std::string& modelName,
                std::vector<std::uint8_t>& scene, std::string& error);

}  // namespace ambrel
