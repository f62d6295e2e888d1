#pragma once
// The speedrun state the setup menus read and change: the practice day, the records of the current
// category (personal best with its splits, best segments by split name, recent runs) kept in a small
// text file under the save folder's speedrun folder, erasing them and exporting the personal best as
// a LiveSplit splits file. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ambrel {

// A copy of `text` fit for XML text and attribute values: '"', '&', '<' and '>' become entities.
std::string xmlEscape(std::string_view text);

}  // namespace ambrel

namespace ambrel::speedrun {

inline constexpr int kLastPracticeDay = 30;
inline constexpr std::size_t kMaxRecordSplits = 32;
inline constexpr std::size_t kMaxBestSegments = 48;
inline constexpr std::size_t kMaxRecentRuns = 5;

// The practice day: 0 off, 1..30.
int practiceDay();
void setPracticeDay(int day);

struct Split {
    std::string name;      // at most 31 characters
    std::uint64_t ms = 0;  // cumulative
};
struct RecentRun {
    std::uint64_t ms = 0;
    std::int32_t days = 0;  // the day value of the run
    std::string date;       // "%Y-%m-%d", or "-"
};
// Day value of a finished run: the game day a full run ended on, 0 for 5 Parts, 5 for the challenge.
struct SpeedrunRecords {
    bool valid = false;
    std::uint64_t pbMs = 0;
    std::int32_t pbDay = 0;
    std::string pbDate;             // at most 15 characters
    std::vector<Split> pbSplits;    // of the personal best, at most 32
    std::vector<Split> best;        // by split name, at most 48 (ms: the segment's own time)
    std::vector<RecentRun> recent;  // newest first, at most 5
};

// The records file of the current category, under the save folder's speedrun folder.
std::string recordsPath();
// Loads the current category's records unless they are loaded already; a missing file gives none.
const SpeedrunRecords& readRecords();
// Records of the current category, as they stand in memory.
SpeedrunRecords& recordsForUpdate();
// Folds the finished current run into the records (best segments, personal best, recent runs) and
// replaces the file; a file that cannot be written keeps its old content and the update stays in
// memory.
void writeRecords(std::int32_t day);
// Empties the records and deletes the current category's file.
void eraseRecords();
// Forgets the loaded records so that the next read loads the file again. For tests only.
void resetRecordsForTests();
// Writes the LiveSplit splits file of the current category (the personal best, or the fixed
// segments of 5 Parts and the challenge without one), replacing the file whole; false when there
// is nothing to export or the file cannot be written. The file name, without folder, goes to
// `outFileName`.
bool exportSplits(std::string& outFileName);

// The sum of best: per split of the best run, the best segment of that name, else the split's own
// segment (its time minus the previous split's).
std::uint64_t sumOfBest(const SpeedrunRecords& records);

}  // namespace ambrel::speedrun
