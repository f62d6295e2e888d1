#pragma once
// Console disc images as the launcher reads them: the header's identity and file-table place, the
// file table in pre-order with its string table, and the files' data after it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ambrel::test {

struct DiscFile {
    std::string path;  // '/' between the parts; a path ending in '/' is an empty folder
    std::vector<std::uint8_t> data;
};

struct DiscLayout {
    std::uint32_t fstOffset = 0;
    std::uint32_t fstSize = 0;
    std::uint32_t entryCount = 0;
};

// Header field places, as the disc carries them.
constexpr std::uint32_t kDiscFstOffsetField = 0x424;
constexpr std::uint32_t kDiscFstSizeField = 0x428;

std::vector<std::uint8_t> discImage(std::string_view gameId, std::uint8_t revision, const std::vector<DiscFile>& files,
                                    DiscLayout* layout = nullptr);
// The files the second game's installation requires.
std::vector<DiscFile> secondGameDiscFiles();

void putBe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value);
bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace ambrel::test
