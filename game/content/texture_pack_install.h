#pragma once
// Installing a texture pack from a zip into the texture folder.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace ambrel::texpack {

constexpr std::size_t kMessageSize = 192;  // bytes of an install's message buffer, terminator included

// Installs the files of a zip as a texture pack: with variant "hd-1080p" or "hd-4k" as that variant's
// folder (staged, then moved into place), with empty or null straight into the texture folder. The
// number of files written on success, 0 on failure; the outcome's text goes into `message`
// (kMessageSize bytes) when it is given. installProgress() counts the files as they are written.
int installFromZip(const std::string& zipPath, char* message, const char* variant);

// The files an install (a texture pack or an HD model) has written so far; each install starts
// it again at 0. The settings pages show it while an install is busy.
std::atomic<std::uint32_t>& installProgress();

// The number of entries (folders included) of a zip's directory; nullopt when the file is not a
// zip the reader opens.
std::optional<std::uint32_t> zipEntryCount(const std::string& zipPath);

}  // namespace ambrel::texpack
