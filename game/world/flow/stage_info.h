#pragma once
// The stage list of "stages/stages.ini" in the least form the day needs until the game setup's
// own stage information lands: per stage its scene file, course id, index, one-shot flag and
// limited-time generator files, and the current stage.
#include <cstdint>

class Stream;

struct GenFileInfo {
    static constexpr int kNameBytes = 64;
    char name[kNameBytes] = {};
    std::uint8_t firstDay = 0;  // day index = day number - 1
    std::uint8_t lastDay = 0;
    std::uint8_t dayLimit = 0;
};

class StageInfo {
public:
    static constexpr int kFileBytes = 128;
    static constexpr int kMaxGenFiles = 16;
    static constexpr int kMaxStages = 32;

    // Reads the stage list from "stages/stages.ini"; a missing file leaves it empty.
    static void readStageList();
    // The stage whose scene file is that path, or null.
    static StageInfo* find(const char* fileName);

    static StageInfo stages[kMaxStages];
    static int stageCount;
    // The stage being played; null when none is chosen.
    static StageInfo* current;
    // Beside the stage list: the story-end state (0 after the main game is built; 1 all Budlets
    // lost, 2 captain down, 3 the captain's clear state) and the ending kind (0 none).
    static std::int32_t storyEndState;
    static std::int32_t endingKind;

    std::int32_t index = 0;
    std::int32_t courseId = 5;
    std::int32_t challengeId = 7;
    std::int32_t visible = 1;
    std::uint8_t oneShot = 0;  // set once the one-shot generators have been built
    char fileName[kFileBytes] = {};
    char mapFile[kFileBytes] = {};  // the stage model, from the scene file's map_file
    int genFileCount = 0;
    GenFileInfo genFiles[kMaxGenFiles];
};
