#pragma once
// The save-failed pop-up ("save_x.blo"): its picture bounces in over its back, stays until A or
// START closes it, then bounces away. The save screens start it when a card write fails.
#include <cstdint>

#include "game/screens/draw_screen.h"

class Controller;

namespace zen {

class DrawSaveX {
public:
    enum Mode : std::int32_t { kIdle = 0, kAppearing = 1, kShown = 2, kVanishing = 3 };
    static constexpr float kDefaultSeconds = 1.0f;  // the owners start it over a second
    static constexpr int kBackAlpha = 180;

    DrawSaveX();

    // Bounces in over `seconds`.
    void start(float seconds = kDefaultSeconds);
    // One frame; true only while idle.
    bool update(Controller* controller);
    void draw() { screen.draw(); }

    DrawScreen screen;
    std::int32_t mode = kIdle;
    float time = 0.0f;
    float duration = 0.0f;
    Q2DPane* cross = nullptr;  // "saxx"
    Q2DPane* back = nullptr;

private:
    void setScale(float s);
};

}  // namespace zen
