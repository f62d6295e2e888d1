#pragma once
// The map.json text of the built-in versus arena for the game to carry, generated from the map
// maker's own recipe of the arena (ambrel-arena-text) and committed.
#include <string_view>

namespace ambrel {

std::string_view builtinArenaJson();

}  // namespace ambrel
