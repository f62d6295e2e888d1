#pragma once
// The account screen of sundown: five counts of the day slide in from the top with bouncing
// digits over a darkening backdrop.
#include <cstdint>

#include "game/screens/draw_screen.h"

namespace zen {

class DrawAccount : public DrawScreen {
public:
    static constexpr int kRows = 5;
    static constexpr float kDuration = 3.0f;
    static constexpr int kStartY = -1000;  // the panel starts this far above its place
    static constexpr int kBackdropAlpha = 64;

    DrawAccount();

    // Shows the five day values in row order; the owner draws the screen while it is active.
    void start(const std::int16_t values[kRows]);
    void update() override;

    float timer = 0.0f;
    float duration = kDuration;
    std::int16_t counts[kRows] = {};
    std::uint8_t active = 0;
    Q2DPane* root = nullptr;
    Q2DPane* backdrop = nullptr;
};

}  // namespace zen
