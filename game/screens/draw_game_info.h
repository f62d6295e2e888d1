#pragma once
// The head-up display of a game day: the time bar with sun and moon, the captain's portrait with
// the life gauge, the Budlet counts with the day number, each a screen with its zoom animation,
// and the red damage flash after the captain is hurt.
#include <cstdint>
#include <memory>

#include "game/screens/hud_pane_callbacks.h"
#include "game/screens/q2d_screen.h"

class Graphics;

namespace zen {

// One HUD screen with its zoom: 0 hidden, 1 zooming in, 2 shown, 3 zooming out.
struct HudScreen {
    static constexpr int kHidden = 0;
    static constexpr int kZoomingIn = 1;
    static constexpr int kShown = 2;
    static constexpr int kZoomingOut = 3;
    static constexpr float kZoomSeconds = 0.5f;

    explicit HudScreen(const char* path);
    ~HudScreen();
    HudScreen(const HudScreen&) = delete;
    HudScreen& operator=(const HudScreen&) = delete;

    // The pane tree, then the zoom.
    void step();
    void appear();
    void vanish();

    int state = kHidden;
    float time = 0.0f;
    float duration = kZoomSeconds;
    Q2DScreen screen;
};

class DrawGameInfo {
public:
    static constexpr float kFlashSeconds = 2.0f;
    static constexpr int kUpperCountsBelow = 299;  // counts-screen panes starting at or above this row

    explicit DrawGameInfo(bool challenge);
    DrawGameInfo(const DrawGameInfo&) = delete;
    DrawGameInfo& operator=(const DrawGameInfo&) = delete;

    void update();
    void draw(Graphics& gfx);
    // Shows the captain and counts screens zooming in over `seconds`.
    void appear(float seconds);
    // Points the pane callbacks at this HUD.
    void serve();

    int player = 0;
    std::unique_ptr<HudScreen> spareDayScreen;  // made by the split-screen draw on first use
    std::unique_ptr<HudScreen> timeScreen;
    std::unique_ptr<HudScreen> captainScreen;
    std::unique_ptr<HudScreen> countsScreen;
    HudCounts counts;
    float flashTime = 0.0f;
};

// The red flash over the HUD's width, at alpha 56 per second of flash left.
void drawDamageFlash(float flashTime, Graphics& gfx);

}  // namespace zen
