#pragma once
// The run-mode flags of the process (deterministic fixed-step mode, unthrottled pacing,
// fast-forward), the simulation tick counter and the fixed tick length. Main thread only.
#include <cstdint>
#include <optional>
#include <string>

namespace ambrel::det {

// Start-up, before the window opens: deterministic mode from BUDLET_NETPLAY_DETERMINISTIC=1 or a
// --netplay-deterministic argument, unthrottled pacing, the main thread of the random streams, the
// "mode ON" line, and the command-line values of the input hook and the state-hash log (run_options.h).
void startRunModes(int argc, const char* const* argv);
// Quick save records through deterministic mode: switches it on when it is not on yet.
void enterDeterministicForQuickSave();

bool isDeterministic();
bool deterministicMode();  // same value as isDeterministic
// True only when the run asked for deterministic mode at start-up (the option or the switch), not
// when quick-save recording switched it on: such a run must follow from its inputs alone.
bool isRequestedDeterministic();
bool isUnthrottled();
// True when the main loop runs a tick on every pass without asking its frame scheduler.
bool tickEveryPass();
bool isFastForward();
void setFastForward(bool on);  // a quick load replaying recorded ticks

// While fast-forwarding, only a few ticks a second present the screen (the quick load's progress
// screen): the first tick of a fast-forward, then one whenever kFastForwardPresentMs have passed
// since the last; the others draw nothing at all. The start of each application frame decides for
// its tick (beginTick); every tick presents when no fast-forward runs.
constexpr std::uint32_t kFastForwardPresentMs = 250;
void decideFastForwardPresent(std::uint32_t nowMs);
bool presentsThisTick();
// The rule on a state of its own.
struct FastForwardPresents {
    bool fastForward = false;  // at the last tick decided
    std::uint32_t lastMs = 0;  // the last tick that presented while fast-forwarding
    bool presents = true;      // the last decision
};
bool presentsThisPass(bool fastForward, std::uint32_t nowMs, FastForwardPresents& presents);

// Tick length in seconds of a frame-rate mode: 0 is 1/120 s, 1 is 1/60 s, 2 is 1/30 s, any other n is n/60 s.
float fixedStep(int mode);

std::uint32_t currentTick();
void setCurrentTick(std::uint32_t tick);  // a quick load restores its tick
// Counts a tick (wrapping); in deterministic mode then resets the floating-point control state.
void countTick();

// 1 in deterministic mode, otherwise `value`: forces an option on during deterministic runs.
int forceOnWhenDeterministic(int value);
// 0 in deterministic mode, otherwise `x`.
float zeroWhenDeterministic(float x);

// Which captain's view the presentation shows when only one is drawn: BUDLET_NETPLAY_LOCAL_PLAYER
// when it is exactly 0 or 1 (read once), else 0.
int localPlayer();
// BUDLET_NETPLAY_PROFILE_LOG when set and not empty (read once): the file that receives the
// deterministic profile line every 600 ticks.
const std::optional<std::string>& profileLogPath();

// Sets both flags directly, for tests and tools that run the simulation without the start-up.
void setRunModes(bool deterministic, bool unthrottled);
// Returns every record of the run modes (flags, ticks, random streams, two-pass state, input
// recording and replay, state hashes and their log, co-op and Versus) to its start state, closing
// open files. For tests and tools that run several sessions in one process.
void resetProcessState();

}  // namespace ambrel::det
