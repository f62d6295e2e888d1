#pragma once
// The second game's archive formats, built in memory: RARC archives (a flat entry table; folder
// entries carry no data) and Yaz0 streams of literals only.
#include <cstdint>
#include <string>
#include <vector>

namespace ambrel::test {

struct RarcEntry {
    std::string name;
    std::string data;
    bool folder = false;  // a folder entry (type bit 0 clear)
};

std::vector<std::uint8_t> rarcArchive(const std::vector<RarcEntry>& entries);
// The bytes as a Yaz0 stream of literals, declared size their count.
std::vector<std::uint8_t> yaz0Literals(const std::vector<std::uint8_t>& bytes);

}  // namespace ambrel::test
