#pragma once
// The HD model set built at start-up from the second game's data, when that data is found: five
// character models and three portraits, rebuilt when missing or older than that data.
#include <cstdint>
#include <vector>

#include "game/content/importers/ahm_file.h"

namespace ambrel {

// Called once by the start-up, before the game system is initialised.
void buildBudlet2Models();
// An 8-bit RGBA PNG file of the texels, with stored (uncompressed) deflate blocks.
std::vector<std::uint8_t> encodePortraitPng(const AhmTexture& image);

}  // namespace ambrel
