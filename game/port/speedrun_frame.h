#pragma once
// The speedrun mode's work once a frame: the splits timer's upkeep, the reset action's hold, the
// debug keys and the overlay.
#include <cstdint>

namespace ambrel::speedrun {

struct SplitsTimerSettings {
    bool on = false;         // `speedrunLiveSplit`
    const char* host = "";   // `speedrunLsHost`
    int port = 16834;        // `speedrunLsPort`
    bool hideClock = false;  // `speedrunLsHideClock`: the splits timer shows the time instead
    int splitsShown = 4;     // `speedrunSplitsShown`, 1..10
};
// The settings the frame reads, once the shell installs them; until then the splits timer is off.
void setSplitsTimerSettingsQuery(SplitsTimerSettings (*query)());
SplitsTimerSettings (*splitsTimerSettingsQuery())();

// What the frame reads of the input and the game.
struct FrameHost {
    bool (*resetHeld)() = nullptr;            // the "Speedrun Reset" action is down
    bool (*keyDown)(int scancode) = nullptr;  // the keyboard state
    int (*tutorial)() = nullptr;              // 1 in the tutorial, 0 not, -1 without a player state
    bool (*challengeMode)() = nullptr;
    void (*skipTutorial)() = nullptr;  // the new game's skip-tutorial choice
    bool (*deterministic)() = nullptr;
    void (*drawOverlay)() = nullptr;  // the overlay, drawn on the menu kit's layer
};
void setFrameHost(const FrameHost& host);
const FrameHost& frameHost();

// BUDLET_SR_DEBUG is set (not "0"); read once. The overlay then shows the debug keys' reminder.
bool debugSwitchOn();
// The debug keys F6 to F11 fake the run's events while the switch is on and the run is not
// deterministic.
bool debugKeysOn();
// One frame of the debug keys at the millisecond tick `nowMs` (their press edges).
void debugKeysFrame(std::uint32_t nowMs);

void frame();

}  // namespace ambrel::speedrun
