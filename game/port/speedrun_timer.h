#pragma once
// The speedrun run timer: the run's state, its splits and the day-end step. The events that start
// a run and the splits-timer connection come with the rest of the speedrun mode; commands for the
// splits timer are dropped while none is connected. Main thread only.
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
    std::uint64_t challengeDayEndCounter = 0;
    std::int32_t challengeDayEndArea = -1;
    bool dayEndRequest = false;  // a debug request to end the day, with its millisecond tick
    std::uint32_t dayEndRequestMs = 0;
};
RunState& runState();

// Clears the run (not running, no splits, no challenge day end).
void clearRun();
// Starts the run's clock; a run of categories 0 and 1 with a practice day is a practice run.
void startTimer();
void stopTimer();
// A speedrun game starts from the file select: nothing unless the mode is on; categories 2 and 3
// wait armed for their own start trigger, the others start the clock now.
void resetForCategory();
// Milliseconds of the run: frozen once finished, 0 when it neither runs nor finished.
std::uint64_t elapsedMs();
// The area name of a course: "Impact Site" .. "Final Trial", "Area" outside 0..4.
const char* areaName(int area);
// Adds a split (nothing once 32 are taken); the name is cut to 31 characters.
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

}  // namespace ambrel::speedrun
