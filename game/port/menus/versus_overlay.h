#pragma once
// The port's layer over a versus match: the score line, the match clock, the rockets' health and
// the start countdown, and 2.5 s after the winner is known the result screen with its rematch
// choice (moved and taken by the result prompt of the menu dispatcher). Drawn by the end-of-frame
// pass every frame; nothing unless a versus match is played. Main thread only.
#include <cstdint>

namespace ambrel::menu {

// The in-game set-up section's stamp of its last update: the overlays draw only while the game runs.
void markGameFrame();
std::uint32_t gameFrameStamp();  // the millisecond tick of the last stamp, 0 none

struct VersusOverlayState {
    std::uint32_t match = 0;      // the match last seen; a new one resets the rest
    int countdownSeen = -2;       // the countdown value last seen
    std::uint32_t announced = 0;  // when the winner was announced (ms), 0 none
    bool holdsPause = false;      // the overlay holds the game paused (outside deterministic play)
    bool winnerKnown = false;
    std::uint32_t pauseStart = 0;  // the settings menu opened over the match (ms), 0 none
    int choice = 0;                // 0 Rematch, 1 Back to title
};
VersusOverlayState& versusOverlay();

void drawVersusOverlay();
// Whether the result screen is up: in deterministic play once 2.5 s of ticks passed since the
// winner's tick, else 2500 ms after the announcement.
bool versusResultShown();

// "%d%%" of a rocket: hit points x 100 / maximum rounded up, 0 without a maximum.
int rocketPercent(float hp, float maximum);

// The digit the start countdown shows for a positive value: "3", "2", else "1".
const char* countdownDigit(int value);

// The millisecond clock of the overlays (null: SDL's); tests set it.
inline std::uint32_t (*overlayClock)() = nullptr;

void resetVersusOverlay();

}  // namespace ambrel::menu
