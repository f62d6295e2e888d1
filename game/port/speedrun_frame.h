#pragma once
// The speedrun mode's work once a frame: the reset action's hold, the debug keys and the splits
// timer's upkeep.
#include <cstdint>

namespace ambrel::speedrun {

struct SplitsTimerSettings {
    bool on = false;        // `speedrunLiveSplit`
    const char* host = "";  // `speedrunLsHost`
    int port = 16834;       // `speedrunLsPort`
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
};
void setFrameHost(const FrameHost& host);
const FrameHost& frameHost();

// The debug keys F6 to F11 fake the run's events when BUDLET_SR_DEBUG is set (not "0") and the
// run is not deterministic; read once. The overlay shows a reminder while they are on.
bool debugKeysOn();
// One frame of the debug keys at the millisecond tick `nowMs` (their press edges).
void debugKeysFrame(std::uint32_t nowMs);

void frame();

}  // namespace ambrel::speedrun
