#pragma once
// Writes a story save file's 32 KB play-state copy the way the game reads it: the 20-byte header
// and, for a game in progress, the six tagged sections (containers, an empty generator cache, the
// buried Budlets of each stage, the player state, the generator-file flags and the visit flags).
// Counts can be overridden to craft damaged blocks. The run-rules trailer only when rules are
// given (without it everything is off). A whole save file puts such a block into its slot.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/port/card/run_rules.h"

namespace ambrel::test {

struct SavedBuriedBudl {
    std::int16_t x = 0, y = 0, z = 0;
    std::uint8_t packed = 0;  // stage << 2 | colour
};

struct SavedStage {
    std::vector<SavedBuriedBudl> buried;
    std::optional<std::uint32_t> countOverride;  // written in place of buried.size()
    std::vector<std::uint8_t> genFileFlags;      // only for stages with generator files
    std::uint8_t visited = 0;
};

struct StorySave {
    std::uint8_t kind = 2;  // 1 created, 2 a game in progress
    std::uint8_t fileIndex = 0;
    std::uint8_t day = 1;
    std::uint8_t third = 0;
    std::array<std::int32_t, 4> values = {-1, -1, -1, 1};
    std::array<std::int32_t, 9> containers = {};
    std::vector<SavedStage> stages;  // at most five are written
    std::uint8_t shipLevel = 0;
    std::array<std::uint8_t, 32> demoFlags = {};
    std::array<std::uint8_t, 38> resultFlags = {};
    std::array<std::int16_t, 30> resultTable = {};
    std::vector<std::uint8_t> partStates;
    std::optional<std::int32_t> partCountOverride;
    std::array<std::int32_t, 4> firstWords = {};
    std::int32_t partsCollected = 0;
    std::int32_t nextCounter = 0;
    std::uint8_t containerFlag = 2;
    std::uint8_t tutorial = 0;
    std::uint8_t flagAfterTutorial = 0;
    std::uint8_t flags = 0;
    std::uint8_t courseMask = 2;
    std::array<std::uint8_t, 5> courseBytes = {};
    std::array<std::int32_t, 2> lastWords = {};
    std::array<std::uint8_t, 60> partTables = {};
    std::optional<card::RunRules> rules;  // the trailer, written by the game's own writer
};

constexpr std::size_t kStorySaveBlockSize = 0x8000;

std::vector<std::uint8_t> storySaveBlock(const StorySave& save);
// The whole save file ("Budlet dataFile" of a card folder) as a new card gets it, with the block
// as the newest copy of its slot (`fileIndex`, 0..2). Uses the process's card image.
std::vector<std::uint8_t> storySaveFile(const StorySave& save);
// The card folder of the save folder that holds such a file: a randomizer run's card lies apart.
const char* storySaveCardFolder(const StorySave& save);

}  // namespace ambrel::test
