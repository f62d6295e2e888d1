/*
 * Counts a time window down in eleven equal steps, each bringing up one digit with a pop, a hold
 * and a fade. The constructor finds the panes and hides them; update() then works out the step and
 * its phase from the current time alone, so there is no timer to reset. The shown digit, the armed
 * sound and the last count carry over between calls and keep one-off events from repeating on
 * every frame.
 */
#include "game/screens/draw_count_down.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "game/audio/system_sounds.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/screen_game_queries.h"
#include "src/sysBrisel/system/module_log.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"drawCountDown"};
constexpr int kSeRowCountdown = 277;  // SYSSE_COUNTDOWN
// Share of a step where the fade begins; with the default fadeLength of 0.04 it ends together with
// the step.
constexpr float kHoldEnd = 0.96f;
constexpr float kFirstScale = 0.7f;  // the digits grow towards 0
constexpr float kScaleStep = 0.1f;
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

Q2DPicture* picture(Q2DPane* pane) {
    if (pane->kind != Q2DPane::kPicture) {
        kLog.print("not picture pane.\n");
        kLog.error("not picture pane.\n");
    }
    return static_cast<Q2DPicture*>(pane);
}

std::uint8_t byteOf(float v) { return static_cast<std::uint8_t>(std::lround(v)); }

// The weight t belongs to a: 1 gives a, 0 gives b.
q2d::Rgba mix(const q2d::Rgba& a, const q2d::Rgba& b, float t) {
    return q2d::Rgba{byteOf(a.r * t + b.r * (1.0f - t)), byteOf(a.g * t + b.g * (1.0f - t)),
                     byteOf(a.b * t + b.b * (1.0f - t)), 255};
}

void setScale(Q2DPane* pane, float x, float y, float z) {
    pane->scale[0] = x;
    pane->scale[1] = y;
    pane->scale[2] = z;
}

}  // namespace

DrawCountDown::DrawCountDown() : screen("screen/blo/count.blo", false, false) {
    for (int i = 0; i < kDigits; ++i) {
        char tag[8];
        // Tags run backwards: digits[0] is "cd10" and digits[10] is "cd00".
        std::snprintf(tag, sizeof tag, "cd%02d", kDigits - 1 - i);
        Q2DPicture* digit = picture(screen.screen.search(Q2DPane::tagOf(tag), true));
        digit->alpha = 0;
        digit->hide();
        digit->pivotToCentre();
        digits[i] = digit;
    }
    gather = picture(screen.screen.search(Q2DPane::tagOf("gath"), true));
    gather->hide();
}

void DrawCountDown::hideAll() {
    gather->hide();
    for (Q2DPane* digit : digits) digit->hide();
    shown = nullptr;
}

void DrawCountDown::update() {
    const ScreenGameQueries& q = screenGameQueries();
    const float t = timeSource != nullptr ? *timeSource : (q.clockTime != nullptr ? q.clockTime() : 0.0f);
    // Past this test the window has a length, so the division below is never by zero.
    if (!(t >= windowStart && t < windowEnd) || !(windowEnd > windowStart)) {
        hideAll();
        screen.update();
        return;
    }
    constexpr float kStep = 1.0f / kDigits;
    const float p = (t - windowStart) / (windowEnd - windowStart);
    // With a window of 18 to 19, t = 18.5 gives p = 0.5, d = 5 and f = 0.5: digit 5 is current but
    // unseen until f reaches popStart.
    int d = static_cast<int>(p / kStep);
    d = d < 0 ? 0 : (d > kDigits - 1 ? kDigits - 1 : d);
    const int remaining = kDigits - d;
    const float f = (p - static_cast<float>(d) / kDigits) / kStep;
    // lastRemaining still holds the previous call's count, so the message goes out on entering the
    // step, not on each of its frames.
    if (remaining != lastRemaining && d == kOneLeftStep && q.postGameMessage != nullptr) {
        q.postGameMessage(kCountDownMessage, 0);
    }
    gather->setVisible(q.challengeMode == nullptr || !q.challengeMode());
    if (shown != nullptr) shown->hide();
    shown = digits[d];
    shown->show();
    auto* digit = static_cast<Q2DPicture*>(shown);
    auto* caption = static_cast<Q2DPicture*>(gather);
    const float s = kFirstScale + kScaleStep * static_cast<float>(d);
    const float popEnd = popStart + popLength;
    if (f < popStart) {
        digit->alpha = 0;
        if (d == 0) {
            caption->alpha = 0;
        } else {
            caption->white = firstColour;
            caption->alpha = digitAlpha;
        }
        // Armed in the silent part and disarmed by the first pop frame, so a step sounds at most
        // once.
        soundArmed = 1;
    } else if (f < popEnd) {
        const float h = std::sin(kHalfPi * (f - popStart) / popLength);
        digit->alpha = byteOf(digitAlpha * h);
        setScale(digit, s * h, s * h, 1.0f);
        caption->white = mix(secondColour, firstColour, h);
        caption->alpha = d == 0 ? byteOf(digitAlpha * h) : digitAlpha;
        if (soundArmed != 0) {
            playSysSeByIndex(kSeRowCountdown);
            soundArmed = 0;
        }
    } else if (f <= kHoldEnd) {
        digit->alpha = digitAlpha;
        setScale(digit, s, s, s);
        caption->white = secondColour;
        caption->alpha = digitAlpha;
    } else {
        const float v = (f - kHoldEnd) / fadeLength, w = 1.0f - v;
        digit->alpha = byteOf(digitAlpha * w);
        setScale(digit, (0.5f * v + 1.0f) * s, (0.5f * v + 1.0f) * s, 1.0f);
        caption->white = mix(secondColour, firstColour, w);
        // The caption fades out only with the last digit, as it fades in only with the first.
        caption->alpha = d == kDigits - 1 ? byteOf(digitAlpha * w) : digitAlpha;
    }
    lastRemaining = remaining;
    screen.update();
}

void DrawCountDown::draw(Graphics& /*gfx*/) { screen.draw(); }

}  // namespace zen
