#pragma once
// A synthetic data folder of the second game: the creature archive with the five models the game
// converts and the screen archive with the three portrait textures, both Yaz0-compressed RARCs.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ambrel::test {

// (path relative to the folder, bytes): user/Vardo/budl/budls.szs and new_screen/eng/res_ground.szs.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> budlet2AssetFiles();
// The models of the creature archive, by their file names.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> budlet2Models();

}  // namespace ambrel::test
