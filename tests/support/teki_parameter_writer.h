#pragma once
// Writes enemy parameter files ("tekipara/<kind>.bin"): big-endian version, eight four-character
// ids, then the integer and float values that version holds (a class's full arrays are given).
#include <cstdint>
#include <string>
#include <vector>

namespace ambrel::test {

using Bytes = std::vector<std::uint8_t>;

struct TekiParameterDesc {
    std::int32_t version = 11;
    std::vector<std::string> ids;    // up to eight, "none" for the rest
    std::vector<std::int32_t> ints;  // the class's integer array (20 or more)
    std::vector<float> floats;       // the class's float array (50 or more)
};

// Version 7 and older: two spare words, integers 0-16 and 20 on, floats 0-38 and 50 on.
// Version 8: every integer, floats 0-39 and 50 on. Version 9 and later: every value.
Bytes tekiParameterFile(const TekiParameterDesc& desc);

// A set of `intCount` and `floatCount` values with plain tuning: life 100, scale 1, weight 1 and
// the ranges an enemy standing on the stage uses.
TekiParameterDesc plainTekiParameters(int intCount, int floatCount, std::int32_t version);

// The plain set of that kind ("mizigen", "qurione", "collec", ...) with the kind's own values
// that its behaviour needs to do something on a day: the mizigen makes a qurione, the qurione
// flies and fades, the launcher shoots boulders that roll a while, the collec carries with its
// class's tuning.
TekiParameterDesc kindTekiParameters(const std::string& kind, int intCount, int floatCount, std::int32_t version);

// The mar's plain set with its own flight values: it rises to its flight height, counts the
// Budlets stuck on it before it comes down, and breathes its gust. The gust's cone angle stays 0:
// its front flies and stops as the kind's does, but it pushes nobody.
TekiParameterDesc flyingMarTekiParameters(int intCount, int floatCount, std::int32_t version);

}  // namespace ambrel::test
