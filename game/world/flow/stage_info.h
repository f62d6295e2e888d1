#pragma once
// The story's stage list, read from "stages/stages.ini" by the game set-up: one StageInfo per
// new_map block with its name, scene file, course and challenge ids, its buried Budlets and its
// limited-time generator files. The root of the list is a process-wide record that also holds the
// current stage, the two stage file-name buffers and the values that the story keeps beside it.
#include <cstdint>

#include "game/world/budlet/bbudl_inf.h"
#include "src/sysBrisel/node/core_node.h"

class Stream;

class GenFileInfo : public CoreNode {
public:
    GenFileInfo() : CoreNode("genFileInfo") {}

    const char* fileName = nullptr;
    std::uint8_t firstDay = 0;  // 0-based day indices
    std::uint8_t lastDay = 0;
    std::uint8_t dayLimit = 0;
};

class StageInfo : public CoreNode {
public:
    static constexpr std::uint16_t kNoCourse = 5;     // courses 0..4 have per-course tables
    static constexpr std::uint16_t kNoChallenge = 7;  // 0 is the VS and mission arena
    static constexpr int kBuriedBudls = 100;

    StageInfo() : CoreNode("stageInfo") {}

    void read(Stream& stream) override;
    int genFileCount() const;

    const char* stageName = nullptr;
    const char* fileName = nullptr;
    std::int32_t visible = 0;
    std::int32_t visitCount = 0;
    std::uint16_t index = 0;
    std::uint16_t courseId = kNoCourse;
    std::uint16_t challengeId = kNoChallenge;
    BBudlInfMgr buriedBudls;
    CoreNode genFiles{"genFiles"};
};

class StageList : public StageInfo {
public:
    static constexpr int kFileNameSize = 128;
    static constexpr int kPerCourseStages = 5;  // the first five stages carry the saved per-course records

    // Renames the root "stages", empties its list and zeroes the values beside it.
    void clear();
    // Reads a stage list text: new_map blocks, everything else ignored. Records are made on the
    // current heap.
    void parse(Stream& stream);
    int count() const;
    StageInfo* first() const { return static_cast<StageInfo*>(child); }
    StageInfo* at(int position) const;
    StageInfo* findByFile(const char* name) const;
    StageInfo* firstWithChallengeId(int id) const;
    StageInfo* firstWithCourseId(int id) const;
    // Makes the stage current and copies `file` into both file-name buffers; a name that does not
    // fit is refused (logged, nothing changes) and false is returned.
    bool makeCurrent(StageInfo* stage, const char* file);
    bool makeCurrent(StageInfo* stage) { return makeCurrent(stage, stage != nullptr ? stage->fileName : nullptr); }
    // The scene file the day is set up from: the file-name buffer (the versus and mission arena is
    // played on another stage's record), else the current stage's own file; null when neither.
    const char* stageFile() const;

    StageInfo* current = nullptr;
    char fileNames[2][kFileNameSize] = {};
    // The stage model named by the current stage's scene file ("map_file"); empty when none.
    char mapFile[kFileNameSize] = {};
    std::int32_t storyEndState = 0;
    std::int32_t dayOver = 0;  // the day-over state has begun
    std::int32_t endingKind = 0;
    std::int32_t clearValue = 0;       // stored by the captain's clear state
    std::int32_t startValues[4] = {};  // read by the stage start; the map select zeroes all four
};

// The process-wide stage list, built before main with the game flow.
StageList& stageList();

namespace ambrel::flow {
// BUDLET_UNLOCK_ALL, read once per process: on when it is set, not empty and does not start with "0".
bool unlockAll();
// Reads the variable again (tests that set or clear it in a process that may have read it).
void rereadUnlockAllForTests();
}  // namespace ambrel::flow
