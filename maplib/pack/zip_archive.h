#pragma once
// Share packs are ZIP files, read and written whole in memory. The writer makes a minimal ZIP
// (stored entries, UTF-8 names, nothing else); the reader also takes ordinary tools' archives
// with stored or Deflate entries, within fixed limits, and checks every CRC-32.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ambrel {

struct ZipEntry {
    std::string name;  // relative, '/' between folders, as stored
    std::vector<std::uint8_t> data;
};

// The reader's limits; a pack that passes them can always be unpacked in memory.
inline constexpr std::uint64_t kMaxPackFileSize = 134'217'728;  // 128 MiB
inline constexpr std::uint64_t kMaxPackEntrySize = 33'554'432;  // 32 MiB
inline constexpr std::uint64_t kMaxPackTotalSize = 134'217'728;
inline constexpr std::size_t kMaxPackEntries = 512;

// False (vector unchanged) when the file cannot be opened or read.
bool readFileBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& out);
// Written through the atomic replace: a failed write leaves an old file intact.
bool writeZip(const std::string& path, const std::vector<ZipEntry>& entries, std::string& error);
// Entries in central directory order; folder entries are left out.
bool readZip(const std::string& path, std::vector<ZipEntry>& entries, std::string& error);
// The same on archive bytes already in memory.
bool readZipBytes(const std::uint8_t* bytes, std::size_t size, std::vector<ZipEntry>& entries, std::string& error);

}  // namespace ambrel
