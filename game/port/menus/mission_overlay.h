#pragma once
// The port's layer over a mission or campaign zone: the objective line and time limit, banners,
// the trigger message window (which holds the game paused), and 1.8 s after the day's result the
// result panel with the day's statistics and the next step (its choice moved and taken by the
// result prompt of the menu dispatcher). Drawn by the end-of-frame pass every frame. Main thread.
#include <cstdint>

namespace ambrel::menu {

struct MissionOverlayState {
    bool messageUp = false;    // the message window is up (and holds the pause flag)
    bool resultSound = false;  // the result's sound was played
    int choice = 0;            // the highlighted result option
};
MissionOverlayState& missionOverlay();

void drawMissionOverlay();

// One label / value line of a result panel: the label at left + 30, the value ending at
// left + width - 30, then y grows by 22.
struct StatRowContext {
    int left = 0;
    int y = 0;
    int width = 0;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};
void drawStatRow(StatRowContext& row, const char* label, const char* value);

// The result prompt's options in order (values of MissionEndOption); the count, at most 2.
int missionResultOptions(std::int32_t (&options)[2]);
// Whether the result panel is up: a result, the prompt, no end action yet, 1.8 s after the result.
bool missionResultPanelShown();

void resetMissionOverlay();

}  // namespace ambrel::menu
