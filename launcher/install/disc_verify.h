#pragma once
// Proving that a disc image is an intact full dump of a supported disc: the SHA-256 of the whole
// file against the supported-disc table's digest.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace budlet::launcher {

using PercentProgress = std::function<void(unsigned)>;

std::string sha256Hex(const std::array<std::uint8_t, 32>& digest);
bool hashDiscImage(const std::filesystem::path& image, std::string& digest, std::string& error,
                   const PercentProgress& progress = {});
bool verifyDiscImage(const std::filesystem::path& image, std::string& error, const PercentProgress& progress = {});

}  // namespace budlet::launcher
