// The menus' small tools: the spectrum cursor, key-repeat pulses and the HUD's life gauge.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/screens/key_repeat.h"
#include "game/screens/life_gauge.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/spectrum_cursor_mgr.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/system.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/output_capture.h"
#include "tests/support/panic_catcher.h"

namespace ambrel::test {
namespace {

const std::string kFatal = "PANIC src/sysBrisel/system:1374: ";

// A root with a parent pane at (100, 50) and `count` cursor pictures "z00l".. at (10 k, 20).
std::vector<BloPane> cursorLayout(int count, int pictureKind = BloPane::kPicture) {
    std::vector<BloPane> panes = {BloPane::at(BloPane::kPane, "root", 0, 0, 640, 480),
                                  BloPane::at(BloPane::kPane, "pall", 100, 50, 200, 200, 1)};
    for (int k = 0; k < count; ++k) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "z%02dl", k);
        panes.push_back(BloPane::at(k == 0 ? pictureKind : BloPane::kPicture, tag, 10 * k, 20, 16, 16, 1));
    }
    return panes;
}

TEST_F(ScreenTest, ACursorOfFourPanesFadesItsAfterImagesAndGrowsInHalfASecond) {
    Q2DScreen screen;
    ASSERT_TRUE(readLayout(screen, bloFile(cursorLayout(4))));
    Q2DPane* parent = screen.search(Q2DPane::tagOf("pall"), true);
    zen::SpectrumCursorMgr cursor;
    cursor.init(&screen, parent, 'l', 30.4f, 40.5f);
    ASSERT_EQ(cursor.count, 4);
    const int alphas[] = {255, 75, 50, 25};
    for (int i = 0; i < 4; ++i) {
        auto* p = static_cast<Q2DPicture*>(cursor.panes[i]);
        EXPECT_EQ(p->alpha, alphas[i]) << i;
        EXPECT_EQ(p->parent(), parent);
        EXPECT_EQ(p->rect.x0, 30);  // rounded half away from zero
        EXPECT_EQ(p->rect.y0, 41);
        EXPECT_EQ(p->scale[0], 0.0f);
        EXPECT_EQ(p->pivotX, 8);
    }
    gsys->frameDt = 0.25f;
    cursor.update();
    EXPECT_NEAR(cursor.panes[0]->scale[0], std::sin(3.14159265f / 4), 1e-5f);
    EXPECT_EQ(cursor.panes[1]->scale[0], 0.0f);  // the trail takes the cursor's scale of the frame before
    cursor.update();
    EXPECT_FLOAT_EQ(cursor.panes[0]->scale[0], 1.0f);
    EXPECT_NEAR(cursor.panes[0]->angle, 5.0f, 1e-5f);
    EXPECT_EQ(cursor.panes[0]->rotationAxis, Q2DPane::kAxisY);
    // Turned 5 radians (between pi/2 and 3pi/2 is the back): not mirrored; the after-image at 2.5 is.
    EXPECT_EQ(static_cast<Q2DPicture*>(cursor.panes[0])->mirror, 0u);
    EXPECT_EQ(static_cast<Q2DPicture*>(cursor.panes[1])->mirror, Q2DPicture::kMirrorHorizontal);
}

TEST_F(ScreenTest, EachAfterImageLagsOneMoreFrameBehindAMovingCursor) {
    Q2DScreen screen;
    ASSERT_TRUE(readLayout(screen, bloFile(cursorLayout(3))));
    zen::SpectrumCursorMgr cursor;
    cursor.init(&screen, &screen, 'l', 0.0f, 0.0f);
    gsys->frameDt = 0.1f;
    cursor.moveStart[0] = 0, cursor.moveStart[1] = 0;
    cursor.moveTarget[0] = 100, cursor.moveTarget[1] = 0;
    cursor.moveTimer = 0, cursor.moveDuration = 0.2f;
    std::vector<std::vector<int>> xs;
    for (int frame = 0; frame < 4; ++frame) {
        cursor.update();
        xs.push_back({cursor.panes[0]->rect.x0, cursor.panes[1]->rect.x0, cursor.panes[2]->rect.x0});
    }
    const std::vector<std::vector<int>> expected = {{71, 0, 0}, {100, 71, 0}, {100, 100, 71}, {100, 100, 100}};
    EXPECT_EQ(xs, expected);
    EXPECT_TRUE(cursor.moveDone());
    cursor.moveTo(300.5f, -2.5f);  // a jump moves every pane at once
    EXPECT_EQ(cursor.panes[2]->rect.x0, 301);
    EXPECT_EQ(cursor.panes[2]->rect.y0, -3);
}

TEST_F(ScreenTest, ACursorWithoutPanesOrWithANonPictureStops) {
    PanicCatcher catcher;
    StdoutCapture quiet;
    Q2DScreen none;
    ASSERT_TRUE(readLayout(none, bloFile(cursorLayout(0))));
    zen::SpectrumCursorMgr cursor;
    EXPECT_EQ(panicMessageOf([&] { cursor.init(&none, &none, 'l', 0, 0); }), kFatal + "no spectrum pane.");
    Q2DScreen plain;
    ASSERT_TRUE(readLayout(plain, bloFile(cursorLayout(2, BloPane::kPane))));
    EXPECT_EQ(panicMessageOf([&] { cursor.init(&plain, &plain, 'l', 0, 0); }), kFatal + "not picture pane.\n");
}

// The frames (counted from the press at frame 0) in which a held key pulses within 1.2 s.
std::vector<int> pulseFrames(int ticksPerSecond, float firstDelay, int releaseAt = -1) {
    Controller pad;
    zen::KeyRepeat repeat(&pad);
    const float saved = zen::KeyRepeat::firstDelay;
    zen::KeyRepeat::firstDelay = firstDelay;
    gsys->frameDt = 1.0f / static_cast<float>(ticksPerSecond);
    std::vector<int> frames;
    StdoutCapture quiet;
    const int total = static_cast<int>(1.2f * static_cast<float>(ticksPerSecond));
    for (int frame = 0; frame < total; ++frame) {
        const bool held = frame != releaseAt;
        const std::uint32_t word = held ? Controller::kStickDown : 0;
        pad.pressed = word & ~pad.buttons;
        pad.buttons = word;
        repeat.update();
        if ((repeat.bits & Controller::kStickDown) != 0) frames.push_back(frame);
        EXPECT_EQ(repeat.bits & ~Controller::kStickDown, 0u);
    }
    zen::KeyRepeat::firstDelay = saved;
    return frames;
}

TEST_F(ScreenTest, AHeldKeyPulsesOnItsPressAfterTheFirstDelayAndThenFaster) {
    // With a first delay of 0.5 s the pulses come at 0, 0.5, 0.825, 1.036 s: in the first frame whose
    // summed frame times pass each interval (the sum of thirty 1/60 s frames already passes 0.5).
    const struct {
        int rate;
        std::vector<int> frames;
    } table[] = {
        {30, {0, 16, 26, 33}},
        {60, {0, 30, 50, 63}},
        {120, {0, 61, 100, 126, 143}},
    };
    for (const auto& row : table) EXPECT_EQ(pulseFrames(row.rate, 0.5f), row.frames) << row.rate << " ticks/s";
    // Released in frame 20 and pressed again in 21: the repeat starts over from the first delay.
    EXPECT_EQ(pulseFrames(60, 0.5f, 20), (std::vector<int>{0, 21, 51, 71}));
    // Once the interval is below one frame the key pulses every frame.
    const std::vector<int> fast = pulseFrames(60, 0.2f);
    ASSERT_GE(fast.size(), 8u);
    EXPECT_EQ(std::vector<int>(fast.begin(), fast.begin() + 8), (std::vector<int>{0, 13, 21, 27, 31, 34, 36, 37}));
    EXPECT_EQ(fast.back() - fast[fast.size() - 2], 1);
    zen::KeyRepeat orphan;
    orphan.update();
    EXPECT_EQ(orphan.bits, 0u);
}

TEST_F(ScreenTest, TheLifeGaugeColoursByHealthAndStepsTowardIt) {
    EXPECT_EQ(zen::LifeGauge::colourOf(1.0f), (q2d::Rgba{0, 255, 0, 255}));
    EXPECT_EQ(zen::LifeGauge::colourOf(0.5f), (q2d::Rgba{0, 255, 0, 255}));
    EXPECT_EQ(zen::LifeGauge::colourOf(0.49f), (q2d::Rgba{255, 255, 0, 255}));
    EXPECT_EQ(zen::LifeGauge::colourOf(0.19f), (q2d::Rgba{255, 0, 0, 255}));

    zen::LifeGauge gauge(20.0f, 20.0f);
    EXPECT_EQ(gauge.shown, 127);
    EXPECT_EQ(gauge.radius, 20.0f);
    gsys->frameDt = 1.0f / 60.0f;
    for (int frame = 0; frame < 2; ++frame) gauge.step(1.0f);
    EXPECT_EQ(gauge.shown, 127);  // a rising step waits until 0.05 s have passed (three frames)
    gauge.step(1.0f);
    EXPECT_EQ(gauge.shown, 128);
    gauge.step(1.0f);
    EXPECT_EQ(gauge.shown, 128);

    // A hit from full to half health: one segment per step at 30 and 60 ticks a second, and the gauge
    // moves at higher rates too (the fractions of segments add up), reaching half within three seconds.
    for (const int rate : {30, 60, 120, 240}) {
        zen::LifeGauge g(20.0f, 20.0f);
        g.shown = 128;
        gsys->frameDt = 1.0f / static_cast<float>(rate);
        int frames = 0;
        int biggestStep = 0;
        while (g.shown != 64 && frames < 3 * rate) {
            const int before = g.shown;
            g.step(0.5f);
            biggestStep = std::max(biggestStep, before - g.shown);
            ++frames;
        }
        EXPECT_EQ(g.shown, 64) << rate;
        EXPECT_EQ(biggestStep, 1) << rate;
        if (rate == 30) {
            EXPECT_EQ(frames, 64);  // 1/30 s passes the 0.02 s step every frame
        }
        if (rate >= 120) {
            EXPECT_NEAR(static_cast<float>(frames) / rate, 64.0f / 30.0f, 0.2f) << rate;
        }
    }
}

}  // namespace
}  // namespace ambrel::test
