#pragma once
// The sunset warning of a day ("screen/blo/sund.blo"): two words fly across the screen, the frame
// settles, the sun flashes, glows and sinks away. The game core starts it once a day when the day
// timer reaches the hurry-up hour, runs one step of its mode a frame (mode 1 inline) and draws it
// centred in the widescreen HUD while it runs.
#include <cstdint>

#include "game/screens/q2d_screen.h"

class Graphics;

namespace zen {

class DrawHurryUp {
public:
    static constexpr float kStartScale = 0.75f;
    static constexpr int kFlyDistance = 700;  // the words start this far off their homes
    static constexpr std::uint8_t kWordAlpha = 100;
    // The lengths of modes 0..4, in seconds.
    static constexpr float kModeSeconds[5] = {0.5f, 0.1f, 0.5f, 2.5f, 0.5f};

    DrawHurryUp();
    DrawHurryUp(const DrawHurryUp&) = delete;
    DrawHurryUp& operator=(const DrawHurryUp&) = delete;

    // Every pane back at its start.
    void reset();
    // The owner's start: running, mode 0 over half a second, the panes at their start.
    void start();
    // One frame of the running show: the step of its mode and the panes' update. True on the frame
    // the show ends.
    bool update();
    void step0();
    void step1();
    void step2();
    void step3();
    bool step4();
    // The screen at ((w - 640) / 2, 0) of the widescreen HUD, while running.
    void draw(Graphics& gfx);

    int mode = 0;
    Q2DScreen screen;
    std::uint8_t running = 0;
    float time = 0.0f;
    float duration = 1.0f;
    Q2DPane* root = nullptr;
    Q2DPane* hurry = nullptr;       // "hurr"
    Q2DPane* sunset = nullptr;      // "sund"
    Q2DPane* hurryGlow = nullptr;   // "hur2"
    Q2DPane* sunsetGlow = nullptr;  // "sun2"
    Q2DPane* sun = nullptr;         // "sunl"
    Q2DPane* sunWash = nullptr;     // "sunw"
    float rootScale = kStartScale;
    float hurryHome[3] = {}, sunsetHome[3] = {}, sunHome[3] = {};

private:
    // time += frame time; the mode's progress clamped to 1.
    float advance();
    void next(int nextMode);
};

}  // namespace zen
