#pragma once
// Installing a texture pack from a zip into the texture folder.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace ambrel::texpack {

constexpr std::size_t kMessageSize = 192;  // bytes of an install's message buffer, terminator included

// Installs the replacement textures of a zip as a pack: variant "hd-1080p", "hd-4k", or empty or
// null for a plain pack. 1 or more on success, less than 1 on failure; either way the outcome's
// text is written into `message` (kMessageSize bytes).
int installFromZip(const std::string& zipPath, char* message, const char* variant);

// The files an install (a texture pack or an HD model) has written so far; each install starts
// it again at 0. The settings pages show it while an install is busy.
std::atomic<std::uint32_t>& installProgress();

// The number of entries a zip's directory declares; nullopt when the file cannot be read or has
// no zip directory.
std::optional<std::uint32_t> zipEntryCount(const std::string& zipPath);

}  // namespace ambrel::texpack
