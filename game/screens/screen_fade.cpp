/*
 * Fades two colours in and then out again, the second trailing the first by a delay, and fills the
 * screen with them. start resets the timers, update turns them into the alphas of both colours
 * once per frame, and draw paints the result.
 */
#include "game/screens/screen_fade.h"

#include <algorithm>
#include <cmath>

#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/system.h"

namespace zen {

namespace {

constexpr float kFull = 255.0f;

std::uint8_t level(float fraction) {
    return static_cast<std::uint8_t>(std::clamp(std::round(fraction * kFull), 0.0f, kFull));
}

}  // namespace

void ScreenFade::start(std::int32_t newVariant, float newDuration, float newDelay, const Colour& first,
                       const Colour& second) {
    running = 1;
    phase = kFadingIn;
    variant = newVariant;
    timeA = 0.0f;
    duration = newDuration;
    delay = newDelay;
    // Below zero means the trailing colour is still waiting.
    timeB = -newDelay;
    colour1 = first;
    colour2 = second;
}

void ScreenFade::update() {
    timeA += gsys->frameDt;
    timeB += gsys->frameDt;
    const float pa = std::min(timeA, duration) / duration;
    float first = 0.0f;
    float second = 0.0f;
    if (timeB < 0.0f) {
        first = (phase & kFadingIn) != 0 ? pa : 1.0f - pa;
        second = (phase & kFadingIn) != 0 ? 0.0f : 1.0f;
    } else {
        const float pb = std::min(timeB, duration) / duration;
        if ((phase & kFadingIn) != 0) {
            first = pa;
            second = pb;
            // The trailing colour finishes last, so it ends the phase. With duration 1 and delay
            // 0.5, each phase lasts 1.5 seconds; at 0.75 the levels are 0.75 and 0.25 fading in.
            if (pb >= 1.0f) {
                timeA = 0.0f;
                phase = kFadingOut;
                timeB = -delay;
            }
        } else {
            first = 1.0f - pa;
            second = 1.0f - pb;
            if (pb >= 1.0f) running = 0;
        }
    }
    // Variant 0 lets colour1 lead; any other value lets colour2 lead.
    Colour& a = variant == 0 ? colour1 : colour2;
    Colour& b = variant == 0 ? colour2 : colour1;
    a.a = level(first);
    b.a = level(second);
}

void ScreenFade::draw(Graphics& gfx) const {
    Matrix4f projection;
    const RectArea area = gfx.screen();
    gfx.setOrthoRect(projection, area);
    Colour top = colour1;
    top.a = static_cast<std::uint8_t>(float(top.a) * gfx.alphaFactor);
    gfx.setPrimaryColour(top);
    gfx.setSecondaryColour(colour2);
    gfx.fillRect(area);
}

}  // namespace zen
