#pragma once
// The player's progress record in the least form the day needs: tutorial and day-end flags, the
// Onion masks, the demo and result flags, the ship-part count and the Budlet counters that the
// state hash reads. The items' own code fills in the rest.
#include <cstdint>

#include "game/world/core/demo_flags.h"

class PlayerState {
public:
    static constexpr int kShipParts = 30;

    // Each result flag in its own slot.
    PlayerState();

    // A new game: the tutorial on, no parts, no flags.
    void initGame();
    bool inTutorial() const { return tutorial != 0; }
    // The per-frame bookkeeping of the pending timed demo flag and the day's Budlet history.
    void update() {}

    std::uint8_t tutorial = 1;
    std::uint8_t dayEnded = 0;
    std::uint8_t dayEnding = 0;
    std::uint8_t challenge = 0;
    std::uint8_t onionMasks[2] = {};
    std::int32_t shipPartsCollected = 0;
    std::int32_t shipPartsRequired = kShipParts;
    std::int32_t budletDied = 0;
    std::int32_t counterAfterBorn = 0;
    std::int32_t budletBorn = 0;
    std::int32_t plucked = 0;
    std::int32_t lastRecordedDay = -1;
    DemoFlags demoFlags;
    std::uint8_t resultStates[ResultFlags::kFlagCount / 4] = {};
    std::uint8_t resultIndex[ResultFlags::kFlagCount] = {};
    // Per story course, one bit per limited-time generator file: set once the file was read.
    static constexpr int kCourses = 5;
    static constexpr int kGenFileBitBytes = 4;
    std::uint8_t genFileBits[kCourses][kGenFileBitBytes] = {};
};

// The game's player state; null until the game setup makes it.
extern PlayerState* playerState;
