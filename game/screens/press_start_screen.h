#pragma once
// The title's blinking press-start prompt ("screen/blo/press_s.blo"): it blinks once a second,
// lights the pane under the mouse pointer, and fades out when START is pressed. The owner starts
// it, updates it every frame and draws it.
#include <cstdint>

#include "game/screens/draw_screen.h"

class Controller;

namespace zen {

class PressStartScreen {
public:
    enum State : std::int32_t { kInactive = -1, kBlinking = 0, kFadingIn = 1, kFadingOut = 2, kEnded = 3 };
    static constexpr float kFadeSeconds = 0.25f;
    static constexpr int kMaxHighlightPanes = 16;

    PressStartScreen();

    // Blinking from invisible.
    void start();
    // Fades out, then takes `next` as its state.
    void fadeOut(std::int32_t next = kEnded);
    // One frame; answers the state.
    std::int32_t update(Controller* controller);
    void draw() { screen.draw(); }

    DrawScreen screen;
    Q2DPane* root = nullptr;
    std::int32_t state = kInactive;
    std::int32_t nextState = kEnded;
    float timer = 0.0f;

private:
    void highlightUnderPointer();
};

}  // namespace zen
