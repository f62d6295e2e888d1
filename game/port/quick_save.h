#pragma once
// Quick save and quick load as the start-up and the main loop see them: whether Quick Save is on
// for this run, the quick load asked for on the command line, the reader that checks a quick-save
// file, the day recorder that receives every tick, and the per-tick bookkeeping.
// Main thread only.
#include <cstdint>
#include <span>
#include <string>

#include "game/port/quicksave/save_record.h"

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

// The load state that the sections consult as a quick load walks from whatever runs to its day.
enum class LoadState : std::int32_t {
    Idle = 0,
    LeavingDay = 1,     // accepted in a running day; the running day is to be left
    BackToTitle = 2,    // accepted at the card select; the file select is to return to the title
    AtTitle = 3,        // the title is to start a one-player game
    AtCardSelect = 4,   // the card select is to take the players from the save
    PlayersSet = 5,     // the file select is to load the day's start and enter the day
    WaitingForDay = 6,  // the day's start is loaded; the next day start is the saved day
    Replaying = 7,      // the saved input is being replayed
    Failed = 8,         // the load failed inside a day; the day is to be left for the title
};
constexpr std::int32_t kLoadDayRequested = std::int32_t(LoadState::AtTitle);
constexpr std::int32_t kLoadVersusRequested = std::int32_t(LoadState::WaitingForDay);

// The load under way: its file as read, the mode text parsed, and the walk's bookkeeping.
struct QuickLoadRequest {
    std::string path;
    bool pending = false;
    std::int32_t state = 0;        // a LoadState
    std::int64_t replayStart = 0;  // console clock when the load was asked for
    SaveRecord record;
    ModeInfo mode;
    bool launch = false;      // begun by --quick-load: a failure stops the program
    double startSeconds = 0;  // monotonic clock when the load began
    std::int32_t ticks = 0;   // ticks spent waiting in LeavingDay or BackToTitle
    std::string lastFailure;  // the text of the failure that left the day
    bool cancelRequested = false;
};
extern QuickLoadRequest quickLoadRequest;
LoadState loadState();
void setLoadState(LoadState state);

// A quick load of a day is due at the title.
bool loadPending();
// The title's step of a due load (AtTitle -> AtCardSelect): a waiting co-op start is consumed,
// the two-player choice comes from the save. True once.
bool takeLoadAtTitle();

// The day recorder, the input hook's tick sink while Quick Save is on (game/port/quicksave/day_capture.h).
void recordTick(std::span<const std::uint8_t> frame);
// After every tick, behind the state-hash log.
void tick();

}  // namespace ambrel::quicksave
