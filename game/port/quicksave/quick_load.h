#pragma once
// The walk of a quick load: from whatever runs (a day, the title, the card select, the start-up) along
// the ordinary path of a day's start, with every choice taken from the save, to the replay of the
// saved input (day_replay.h). The sections call the hooks below once per update; each does nothing
// unless the load state (quick_save.h) matches. Main thread only.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "game/port/quick_save.h"
#include "game/port/quicksave/day_replay.h"
#include "game/port/quicksave/save_record.h"

namespace ambrel::quicksave {

inline constexpr int kExitUnreproducible = 7;  // a quick-load replay cannot reproduce its day
inline constexpr int kExitLoadRefused = 6;     // --quick-load refused at start-up

// What the walk needs of the game, filled by the wiring place. An empty query answers "no"; an
// empty action does nothing.
struct LoadHooks {
    bool (*inOnePlayerDay)() = nullptr;      // the one-player game is in its day
    void (*setSkipFlag)(bool on) = nullptr;  // the new-game skip flag
    // Loads the card block, writes the clock words back, sets the tutorial flag and makes the saved
    // stage current; false when no stage has the saved id.
    bool (*enterSavedDay)(const SaveRecord& record) = nullptr;
    // Restoring the saved day's start (day_replay.h).
    void (*writeClock)(const std::uint32_t (&words)[kClockWords]) = nullptr;
    void (*applyCarried)(const std::uint32_t (&words)[8]) = nullptr;  // the captains' colour wheel
    // Checks the saved buried Budlet against the game's and, only when all match, applies them.
    int (*applyPrecision)(const PrecisionBlock& block) = nullptr;  // a PrecisionResult
    bool (*restoreView)(const std::uint8_t* data, std::size_t length) = nullptr;
    // Control mode (0 or 1), both first-person flags and the four aim accumulators.
    void (*restoreControl)(int mode, bool firstPerson1, bool firstPerson2, const float (&aim)[4]) = nullptr;
    void (*clearCameraOverride)() = nullptr;  // the recording aid's camera override
    // The end of a versus match, counted as leaving a match counts it.
    void (*countVersusEnd)() = nullptr;
    // Stops the program (default: std::exit).
    void (*exitProgram)(int code) = nullptr;
    // Monotonic seconds (default: the steady clock).
    double (*nowSeconds)() = nullptr;
};
void setLoadHooks(const LoadHooks& hooks);
const LoadHooks& loadHooks();
double nowSeconds();

// A load begun by --quick-load: none when the start goes on, else the exit code (its line printed).
// `quickSaveOn` is whether Quick Save is on for the run, `vsMapGiven` whether --vs-map was given.
std::optional<int> beginLoadAtStartup(const std::string& path, bool quickSaveOn, bool vsMapGiven);

// Section hooks, in the order a load reaches them.
bool skipLogo();              // maker logo: AtTitle, or WaitingForDay of a versus save
bool takeTitleStart();        // title: AtTitle -> AtCardSelect
bool applyPlayers();          // card select on entry: AtCardSelect -> PlayersSet
int loadSlot();               // the file slot of the load under way (0 none)
bool takeFileSelectReturn();  // file select when idle: BackToTitle -> AtTitle
bool applyCardBlock();        // file select's leave step: PlayersSet -> WaitingForDay
// Running-mode state of a day: 0 stay, 1 leave for the card select, 2 restart the day, 3 leave for
// the title.
int runningDayHook();
inline constexpr int kStayInDay = 0;
inline constexpr int kLeaveForCardSelect = 1;
inline constexpr int kRestartDay = 2;
inline constexpr int kLeaveForTitle = 3;

// A load under way and how it ends.
bool isReplaying();
bool audioMuted();
void requestCancel();
bool cancelRequested();
// Ends a load cancelled before it began (LeavingDay, BackToTitle, AtTitle).
void cancelBeforeBegun();
void failLoad(const std::string& text);
[[noreturn]] void stopUnreproducible(const std::string& text);
void resetLoad();

}  // namespace ambrel::quicksave
