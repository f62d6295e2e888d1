#pragma once
// The title's blinking press-start prompt: it blinks once a second, lights the prompt's pane under
// the mouse pointer and fades out when START is pressed. The owner starts it, updates it every
// frame and draws it; the update answers the state (-1 inactive, 0 blinking, 1 fading in, 2
// fading out, 3 ended once).
#include <cstdint>

#include "game/screens/q2d_screen.h"

class Controller;

namespace zen {

class PressStartScreen {
public:
    enum State : std::int32_t { kInactive = -1, kBlinking = 0, kFadingIn = 1, kFadingOut = 2, kEnded = 3 };
    static constexpr float kFadeSeconds = 0.25f;
    static constexpr int kMostPointerPanes = 16;

    PressStartScreen();

    // What the owner does to start the prompt: blinking from invisible.
    void start();
    int update(Controller* controller);

    std::int32_t state = kInactive;
    std::int32_t nextState = kEnded;
    Q2DScreen screen;
    Q2DPane* root = nullptr;
    float timer = 0.0f;
};

}  // namespace zen
