#pragma once
// The speedrun run timer: the run's state, the events that start, split and end a run, and what
// the splits timer is told at each (dropped while none is connected; never in a practice run).
// Main thread only.
#include <cstdint>

namespace ambrel::speedrun {

inline constexpr int kMaxSplits = 32;
inline constexpr int kSplitNameSize = 32;  // 31 characters and the terminator

struct RunSplit {
    char name[kSplitNameSize] = {};
    std::uint64_t ms = 0;  // from the start of the run
};

struct RunState {
    bool running = false;
    bool finished = false;
    bool practice = false;
    bool armed = false;  // categories 2 and 3: waiting for their start trigger
    std::uint64_t startCounter = 0;
    std::uint64_t stopCounter = 0;
    RunSplit splits[kMaxSplits];
    std::int32_t splitCount = 0;
    std::int32_t sprouts = 0;         // sprouts the Onions produced in a Low-Budlet run
    std::uint32_t challengeDone = 0;  // bit n: area n done in the challenge
    std::uint64_t challengeDayEndCounter = 0;
    std::int32_t challengeDayEndArea = -1;
    bool newPB = false;            // the last finished run set a personal best
    bool overLimit = false;        // the last finished Low-Budlet run went over 50 sprouts
    std::int32_t partOffset = 0;   // debug: added to the 5 Parts part number
    bool challengeBypass = false;  // debug: the next challenge stage counts whatever its count
    bool dayEndRequest = false;    // a debug request to end the day, with its millisecond tick
    std::uint32_t dayEndRequestMs = 0;
};
RunState& runState();

// Clears the run (not running, no splits, no challenge day end).
void clearRun();
// Starts the run's clock; a run of categories 0 and 1 with a practice day is a practice run.
// Any other start resets and starts the splits timer at 0.
void startTimer();
void stopTimer();
// A speedrun game starts from the file select: nothing unless the mode is on; categories 2 and 3
// wait armed for their own start trigger, the others start the clock now.
void resetForCategory();
// Milliseconds of the run: frozen once finished, 0 when it neither runs nor finished.
std::uint64_t elapsedMs();
// The area name of a course: "Impact Site" .. "Final Trial", "Area" outside 0..4.
const char* areaName(int area);
// Adds a split (nothing once 32 are taken); the name is cut to 31 characters. Outside practice the
// splits timer gets the split at that time.
void addSplit(const char* name, std::uint64_t ms);
// Adds the split "<area name> <n>", n counting the area's splits so far.
void splitArea(int area);
// The day end of course `area`: a practice run stops and splits; category 2 takes no split here;
// category 3 remembers the time and the course for its own split; the others split the course.
void onDayEnd(int area);
// What the map select knows when a stage is chosen: its area 0..4, the current day, the day the
// last save kept, the day-over flag and challenge mode.
struct StageEntry {
    int area = 0;
    int day = 0;
    int savedDay = 0;
    bool dayOver = false;
    bool challengeMode = false;
};
// A stage chosen on the map (only while the mode is on): a running all-parts or low-count run
// keeps the speedrun card as the practice set of a saved day 2..30; a run that has not started
// starts in the 5 Parts category on entering the Forest of Hope on day 2 (keeping the race set of
// the card first) and in the challenge category on entering a challenge stage.
void onStageEnter(const StageEntry& entry);
// The day-over state's step at the start of a day's end, before the save.
void splitAtDayEnd(int course);

// What the run events ask of the game.
struct RunEventHost {
    int (*collectedParts)() = nullptr;  // ship parts collected so far; -1 without a player state
    int (*currentArea)() = nullptr;     // the current stage's area; -1 without one
    int (*currentDay)() = nullptr;
};
void setRunEventHost(const RunEventHost& host);
const RunEventHost& runEventHost();

// A challenge-mode day scored: `count` Budlet of the three colours in `area`. A stage ended with at
// least 200 splits once; the fifth ends the run at that day's end and writes the records.
void challengeStageDone(int area, int count);
// A ship part newly collected (after the duplicate check, before the count grows).
void onShipPart(std::uint32_t partId);
// The part's split and the run's end by category: 5 Parts names "Part n" and ends at the fifth;
// the full runs end at the Secret Safe (`un11`), a Low-Budlet run over 50 sprouts being void.
void handleShipPart(std::uint32_t partId);
// One sprout produced by an Onion.
void countSprout();

}  // namespace ambrel::speedrun
