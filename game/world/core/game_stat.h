#pragma once
// The day's Budlet statistics, as far as the world update pass reads them. The statistics' own
// code fills them in.
#include <cstdint>

class GameStat {
public:
    static constexpr int kColours = 3;
    // Budlets in play per colour (blue, red, yellow).
    static std::int32_t inPlay[kColours];
    static int budletsInPlay() { return inPlay[0] + inPlay[1] + inPlay[2]; }
};
