#pragma once
// The second game's RARC archives: files found by their own name, wherever they lie.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ambrel::j3d {

// A copy of the first file entry of that name (byte for byte). Throws hdmodels::Error "Not a RARC
// archive.", "Truncated RARC entry.", "Truncated Budlet 2 data." or "Archive has no <name>.".
std::vector<std::uint8_t> readRarcFile(std::span<const std::uint8_t> archive, const std::string& name);

}  // namespace ambrel::j3d
