#pragma once
// The day's last stretch counted down from 10 to 0 ("screen/blo/count.blo"): eleven equal steps of
// the count-down window, one digit popping up at the end of each, over the "gather" caption.
#include <cstdint>

#include "game/screens/count_down_screen.h"
#include "game/screens/draw_screen.h"
#include "game/screens/gx_2d.h"

namespace zen {

class DrawCountDown : public ::CountDownScreen {
public:
    static constexpr int kDigits = 11;
    static constexpr int kOneLeftStep = 9;  // entering this step posts the count-down message
    static constexpr int kCountDownMessage = 15;

    DrawCountDown();

    void update() override;
    void draw(Graphics& gfx) override;
    // Hides the caption and every digit.
    void hideAll();

    DrawScreen screen;
    Q2DPane* gather = nullptr;      // "gath"
    Q2DPane* digits[kDigits] = {};  // index d shows 10 - d
    Q2DPane* shown = nullptr;
    float windowStart = 18.0f;
    float windowEnd = 19.0f;
    float popStart = 0.8f;
    float popLength = 0.06f;
    float fadeLength = 0.04f;
    std::uint8_t digitAlpha = 127;
    q2d::Rgba firstColour{255, 153, 0, 255};
    q2d::Rgba secondColour{255, 255, 255, 255};
    std::uint8_t soundArmed = 0;
    const float* timeSource = nullptr;  // none: the game clock's time of day
    int lastRemaining = 0;
};

}  // namespace zen
