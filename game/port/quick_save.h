#pragma once
// Quick save and quick load as the start-up and the main loop see them: whether Quick Save is on
// for this run, the quick load asked for on the command line, the reader that checks a quick-save
// file, the day recorder that receives every tick, and the per-tick bookkeeping.
// Main thread only.
#include <cstdint>
#include <span>
#include <string>

namespace ambrel::quicksave {

// Quick Save on for this run: set once at start-up (a changed setting takes effect at the next start).
void setActive(bool on);
bool active();

// What a quick-save file says about the day it holds.
struct FileHeader {
    std::int32_t day = 0;
    std::int32_t stage = 0;
    std::int32_t slot = 0;
    std::uint32_t tickCount = 0;
    std::uint64_t stateHash = 0;
};
// Reads and checks a quick-save file: true when it can be loaded (header filled, `versus` set for
// a saved Versus match), else false with the reason in `reason`.
bool readFile(const std::string& path, FileHeader& header, bool& versus, std::string& reason);

// Quick-load states: 0 none, 1..3 requested but not begun, 4 or more running.
constexpr std::int32_t kLoadDayRequested = 3;
constexpr std::int32_t kLoadVersusRequested = 6;

// The quick load asked for at start-up; the quick-save code takes it from here.
struct QuickLoadRequest {
    std::string path;
    bool pending = false;
    std::int32_t state = 0;
    std::int64_t replayStart = 0;  // console clock when the load was asked for
};
extern QuickLoadRequest quickLoadRequest;

// A quick load of a day is due at the title.
bool loadPending();
// Takes the due load (due -> taken); a waiting co-op start is consumed with it. True once.
bool takeLoadAtTitle();

// The day recorder, the input hook's tick sink while Quick Save is on (game/port/quicksave/day_capture.h).
void recordTick(std::span<const std::uint8_t> frame);
// After every tick, behind the state-hash log.
void tick();

}  // namespace ambrel::quicksave
