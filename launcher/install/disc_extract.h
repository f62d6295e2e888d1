#pragma once
// Writing every file of a console disc image under a folder, reproducing the disc's tree. Nothing
// read from the image is trusted: the file table is checked whole before anything is written,
// and every written file is read back and compared by SHA-256.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <string>
#include <vector>

namespace budlet::launcher {

// done, total and the entry's path relative to the destination (UTF-8).
using ExtractProgress = std::function<void(unsigned, unsigned, const std::string&)>;

// Larger than any file table a real disc carries (a few thousand entries), far below what the
// table's own size limit would allow.
constexpr std::uint32_t kMaxDiscEntries = 1u << 18;

bool extractDisc(const std::filesystem::path& image, const std::filesystem::path& destination, std::string& error,
                 const ExtractProgress& progress, bool readBack);
bool extractDiscFiles(std::istream& image, std::uint64_t imageSize, const std::filesystem::path& destination,
                      std::string& error, const ExtractProgress& progress, bool readBack);
bool readFstName(const std::vector<std::uint8_t>& table, std::uint32_t stringTable, std::uint32_t nameOffset,
                 std::string& name);

}  // namespace budlet::launcher
