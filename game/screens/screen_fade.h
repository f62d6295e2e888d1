#pragma once
// A two-layer full-screen fade: the first layer covers, then the second, then both clear again.
// The owners call update only while it runs and choose when to draw it.
#include <cstdint>

#include "src/sysBrisel/maths/colour.h"

class Graphics;

namespace zen {

class ScreenFade {
public:
    static constexpr std::int32_t kFadingIn = 1 << 0;
    static constexpr std::int32_t kFadingOut = 1 << 1;

    // Running, fading in, from the start.
    void start(std::int32_t variant, float duration, float delay, const Colour& first, const Colour& second);
    void update();
    void draw(Graphics& gfx) const;

    std::int32_t running = 0;
    std::int32_t phase = 0;
    std::int32_t variant = 0;
    float timeA = 0.0f;
    float duration = 1.0f;
    float timeB = 0.0f;
    float spare = 0.0f;
    float delay = 0.0f;
    Colour colour1{255, 255, 255, 255};
    Colour colour2{255, 255, 255, 255};
};

}  // namespace zen
