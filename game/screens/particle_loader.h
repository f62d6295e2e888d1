#pragma once
// Loads particle definition (.pcr) files by name, once each: the game's loaded "_bin" resources
// first, then the loader's own list, else the whole file read into the current game heap and
// listed. Each file read is checked against its length and its flags before any generator is
// made from it; a damaged file stops the game naming it.
#include <cstdint>

namespace zen {

// One loaded definition: its name and its raw big-endian bytes, on the game heap.
struct PCRData {
    PCRData* next = nullptr;
    const char* name = nullptr;
    std::uint8_t* bytes = nullptr;
    std::uint32_t size = 0;
};

class particleLoader {
public:
    // The bytes of the named definition; stops the game when it cannot be opened.
    const std::uint8_t* load(const char* name);
    const PCRData* find(const char* name) const;

    PCRData* list = nullptr;
};

}  // namespace zen
