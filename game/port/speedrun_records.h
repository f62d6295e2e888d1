#pragma once
// The speedrun state the setup menus read and change: the practice day, the records of the current
// category (personal best with its splits, best segments by split name, recent runs), erasing them
// and exporting the splits for LiveSplit. The timer fills the records as runs finish.
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace ambrel::speedrun {

inline constexpr int kLastPracticeDay = 30;

// The practice day: 0 off, 1..30.
int practiceDay();
void setPracticeDay(int day);

struct Split {
    std::string name;
    std::uint32_t ms = 0;  // cumulative
};
struct RecentRun {
    std::uint32_t ms = 0;
    std::int32_t days = 0;
    std::string date;  // "%Y-%m-%d"
};
struct Records {
    bool hasBest = false;
    std::uint32_t bestMs = 0;
    std::int32_t bestDays = 0;
    std::string bestDate;
    std::vector<Split> splits;        // of the personal best, at most 32
    std::vector<Split> bestSegments;  // by split name, at most 48 (ms: the segment's own time)
    std::vector<RecentRun> recent;
};

// Loads the current category's records (none recorded: no personal best).
const Records& readRecords();
// Records of the current category, as the timer keeps them.
Records& recordsForUpdate();
// Clears the records in memory (and the records file once the timer writes one).
void eraseRecords();
// Writes the LiveSplit splits file of the current category; false when there is no finished run.
bool exportSplits(std::string& outFileName);

// The sum of best: per split of the best run, the best segment of that name, else the split's own
// segment (its time minus the previous split's).
std::uint32_t sumOfBest(const Records& records);

}  // namespace ambrel::speedrun
