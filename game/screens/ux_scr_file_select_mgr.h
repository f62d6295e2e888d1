#pragma once
// The file-select screen's record of the three file slots: each slot's info record from the
// newest valid save copy and the days it can be started again from.
#include <cstdint>

#include "game/port/progression/day_images.h"

namespace zen {

class uxScrFileSelectMgr {
public:
    static constexpr int kSlots = 3;
    static constexpr int kInfoWords = 10;
    // Info record words: the copy, the slot, the state (1 no save, 2 a valid save), the day, the
    // ship parts, the red, yellow and blue counts (negative: colour not found), sequence, checksum.
    static constexpr int kInfoState = 2;
    static constexpr int kInfoDay = 3;
    static constexpr int kInfoParts = 4;
    static constexpr std::int32_t kStateNoSave = 1;
    static constexpr std::int32_t kStateValid = 2;

    // Reads the three slots from the save image in memory (after a check read the card).
    void loadSlotInfo();

    std::int32_t info[kSlots][kInfoWords] = {};
    std::int32_t dayCount[kSlots] = {};
    std::int32_t days[kSlots][ambrel::card::kMostListedDays] = {};
    std::uint8_t saveMode = 0;
};

}  // namespace zen
