// The sunset warning: its five modes in order and their lengths, the words crossing from their
// start 700 units off their homes, the glows and the sun's flash, glow and fade, and the end.
#include <gtest/gtest.h>

#include <optional>

#include "game/screens/draw_hurry_up.h"
#include "game/screens/q2d_picture.h"
#include "src/sysBrisel/system/system.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/output_capture.h"
#include "tests/support/screen_layouts.h"

namespace ambrel::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::uint8_t alphaOf(const Q2DPane* pane) { return static_cast<const Q2DPicture*>(pane)->alpha; }

class HurryUp : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        gsys->frameDt = kFrame;
        ASSERT_TRUE(writeScreenLayout("assets/dataDir", "sund.blo", gsys->screenLayoutFolder));
        StdoutCapture quiet;
        show_.emplace();
    }
    void TearDown() override {
        show_.reset();
        ScreenTest::TearDown();
    }
    std::optional<zen::DrawHurryUp> show_;
};

TEST_F(HurryUp, RunsItsFiveModesInOrderThenEnds) {
    zen::DrawHurryUp& show = *show_;
    const int hurryHome = static_cast<int>(show.hurryHome[0]);
    const int sunsetHome = static_cast<int>(show.sunsetHome[0]);
    show.start();
    EXPECT_EQ(show.running, 1);
    EXPECT_FLOAT_EQ(show.root->scale[0], zen::DrawHurryUp::kStartScale);
    EXPECT_EQ(alphaOf(show.hurry), zen::DrawHurryUp::kWordAlpha);
    EXPECT_EQ(alphaOf(show.hurryGlow), 0);

    // Mode by mode: the frames it lasts (at 60 a second) and what holds on its last frame.
    int frames = 0;
    int modeEnds[5] = {};
    int halfway = -1;
    bool ended = false;
    while (!ended && frames < 600) {
        const int before = show.mode;
        ended = show.update();
        ++frames;
        if (show.mode != before || ended) modeEnds[before] = frames;
        if (before == 0 && halfway < 0 && show.time >= 0.25f) {
            halfway = show.hurry->rect.x0;
            // Both words cross the middle together, in opposite directions.
            EXPECT_NEAR(show.hurry->rect.x0, hurryHome, 2);
            EXPECT_NEAR(show.sunset->rect.x0, sunsetHome, 2);
        }
        if (before == 0 && show.mode == 1) {
            EXPECT_EQ(show.hurry->rect.x0, hurryHome - 700);
            EXPECT_EQ(show.sunset->rect.x0, sunsetHome + 700);
            EXPECT_EQ(alphaOf(show.sunsetGlow), 255);
        }
        if (before == 1 && show.mode == 2) {
            EXPECT_FLOAT_EQ(show.root->scale[1], 1.0f);
        }
        if (before == 2 && show.mode == 3) {
            EXPECT_EQ(alphaOf(show.sun), 0);
            EXPECT_FLOAT_EQ(show.sun->z, -200.0f);
        }
        if (before == 3 && show.mode == 4) {
            EXPECT_EQ(alphaOf(show.sun), 255);
            EXPECT_EQ(alphaOf(show.sunWash), 255);
        }
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(show.running, 0);
    // 0.5, 0.1, 0.5, 2.5 and 0.5 seconds (a frame either way for the float sums).
    const int expected[5] = {30, 36, 66, 216, 246};
    for (int m = 0; m < 5; ++m) EXPECT_NEAR(modeEnds[m], expected[m], 1) << "mode " << m;
    EXPECT_EQ(alphaOf(show.sun), 0);
    EXPECT_EQ(alphaOf(show.hurryGlow), 0);
    EXPECT_FLOAT_EQ(show.sun->z, -1000.0f);
    EXPECT_EQ(show.sun->rect.y0, static_cast<int>(show.sunHome[1]) + 20);
    EXPECT_FALSE(show.update());  // a stopped show does nothing

    // A new start puts everything back.
    show.start();
    EXPECT_EQ(show.mode, 0);
    EXPECT_EQ(alphaOf(show.sun), 0);
    EXPECT_EQ(show.sun->rect.y0, static_cast<int>(show.sunHome[1]));
}

}  // namespace
}  // namespace ambrel::test
