#pragma once
// The replay side of the day-start capture: a loaded day's start restored from its save and
// checked against the day that really began, the saved input replayed unthrottled with output
// suppressed, and at the saved tick the state hash and the replayed input compared with the save.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ambrel::quicksave {

struct SaveRecord;

// The precision block: exact buried Budlet per area, in the order of the game's stage list.
inline constexpr std::uint32_t kPrecisionVersion = 1;
inline constexpr std::uint32_t kMaxPrecisionAreas = 64;
inline constexpr std::uint32_t kMaxPrecisionRecords = 4096;
inline constexpr int kPrecisionFloats = 6;  // position x, y, z and three further floats
struct PrecisionRecord {
    float values[kPrecisionFloats] = {};
    std::uint8_t colour = 0;
    std::uint8_t growth = 0;
};
struct PrecisionArea {
    std::uint32_t stage = 0;
    std::vector<PrecisionRecord> records;
};
struct PrecisionBlock {
    std::uint32_t playerWord = 0;
    std::vector<PrecisionArea> areas;
};
bool parsePrecisionBlock(std::span<const std::uint8_t> bytes, PrecisionBlock& block);
// What the game answers when a saved precision block is applied.
enum PrecisionResult : int { kPrecisionApplied = 0, kPrecisionAreasDiffer = 1, kPrecisionBuriedDiffer = 2 };

// The control block written when saving (32 bytes, version 1).
inline constexpr std::size_t kControlBlockSize = 32;
std::vector<std::uint8_t> controlBlock(int mode, bool firstPerson1, bool firstPerson2, const float (&aim)[4]);

// Step 5 of the main-game capture: the saved start written into the game; empty, or the failure text.
std::string restoreDayStart(const SaveRecord& record);
// Step 8 of the main-game capture: the day that began compared with the save; empty or the text.
std::string checkCapturedStart(const SaveRecord& record);
// Step 5 of the game core's day start: the started day compared with the save; empty or the text.
std::string checkStartedDay(const SaveRecord& record);
// Step 6: the replay begins (Replaying).
void startReplay();
// The load's fast-forward, from its start at launch through the replay: a tick every pass, a present
// only now and then (run_mode.h) and the world drawn for nobody (gl_suppress.h).
void setLoadFastForward(bool on);
// When the replayed count reaches the total: checks, restores the view and controls, ends the load.
void finishReplay();
// Stops a running replay: buffer freed, counters cleared, fast-forward and mute off.
void stopReplay();

struct ReplayState {
    std::vector<std::uint8_t> buffer;
    std::uint32_t total = 0;
    bool active = false;
    bool muted = false;
    double startSeconds = 0;
    std::uint64_t nextMark = 0;
};
ReplayState& replayState();
std::uint64_t replayedTicks();
inline constexpr std::uint64_t kProgressEvery = 3000;  // ticks between progress lines

}  // namespace ambrel::quicksave
