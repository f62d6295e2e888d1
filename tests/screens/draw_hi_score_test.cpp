// The title's high-score table: the story results, the open challenge courses' scores, and the
// story-only view when no course is open.
#include "game/screens/draw_hi_score.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/screens/q2d_text_box.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/screen_layouts.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"

namespace ambrel::test {
namespace {

// Fills a score table by hand, builds the drawer from it and reads the text boxes by tag; the
// constructor does all the filling, so no update is needed. SetUp creates the test system first,
// because the layout is written to the folder that gsys names, and TearDown drops it before the
// base class cleans up. The last test is separate and times a screen fade with its own system.
class DrawHiScoreTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        system_.emplace(std::size_t(16) << 20);
        ASSERT_TRUE(writeBigFont("assets/dataDir"));
        ASSERT_TRUE(writeScreenLayout("assets/dataDir", "cha_hi.blo", gsys->screenLayoutFolder));
    }
    void TearDown() override {
        system_.reset();
        TempDirTest::TearDown();
    }
    static std::string text(zen::DrawHiScore& scores, const char* tag) {
        Q2DPane* pane = scores.screen.screen.search(Q2DPane::tagOf(tag), true);
        return static_cast<Q2DTextBox*>(pane)->textOrEmpty();
    }

    std::optional<ScopedTestSystem> system_;
};

TEST_F(DrawHiScoreTest, StoryResultsAndOpenCoursesFillTheTable) {
    zen::HiScoreTable table;
    // The numbers are shorter than most of their fields to show the zero padding: 7 becomes 07 and
    // 56 becomes 0056.
    table.parts[0] = 30;
    table.days[0] = 7;
    table.born[0] = 1234;
    table.lost[0] = 56;
    table.lost[1] = zen::HiScoreTable::kNoLost;
    // The first index is the course and the second the place, which the tags give in reverse:
    // challenge[2][1] is shown in 1_02. A score of -1 shows as stars.
    table.challenge[2][0] = 87;
    table.challenge[2][1] = -1;
    // Bit n opens course n, so the value 4 shows pm_2 and leaves pm_0 hidden.
    table.coursesOpen = 1u << 2;
    StdoutCapture quiet;
    zen::DrawHiScore scores(table);
    EXPECT_EQ(scores.state, zen::DrawHiScore::kOff);
    EXPECT_EQ(text(scores, "p_00"), "30");
    EXPECT_EQ(text(scores, "d_00"), "07");
    EXPECT_EQ(text(scores, "lp00"), "1234");
    EXPECT_EQ(text(scores, "dp00"), "0056");
    EXPECT_EQ(text(scores, "dp01"), "****");  // no lost count
    EXPECT_EQ(text(scores, "0_02"), "087");
    EXPECT_EQ(text(scores, "1_02"), "***");
    EXPECT_TRUE(scores.screen.screen.search(Q2DPane::tagOf("pm_2"), true)->isVisible());
    EXPECT_FALSE(scores.screen.screen.search(Q2DPane::tagOf("pm_0"), true)->isVisible());
    EXPECT_TRUE(scores.challenge->isVisible());
}

TEST_F(DrawHiScoreTest, WithoutAnOpenCourseOnlyTheStoryShows) {
    StdoutCapture quiet;
    zen::DrawHiScore scores(zen::HiScoreTable{});
    EXPECT_FALSE(scores.challenge->isVisible());
    EXPECT_EQ(scores.total->rect.x0, 27);  // the menu offset is 0 in a 4:3 frame
    EXPECT_EQ(scores.total->rect.y0, 130);
}

TEST(ScreenFade, CoversAndClearsInTwiceItsDurationPlusDelays) {
    ScopedTestSystem system;
    const float savedDt = gsys->frameDt;
    gsys->frameDt = 0.05f;
    zen::ScreenFade fade;
    fade.start(1, 0.25f, 0.25f, Colour{0, 0, 0, 0}, Colour{0, 0, 0, 0});
    int frames = 0;
    // The limit of 100 frames, 5 s, ends the loop if the fade never stops.
    while (fade.running != 0 && frames < 100) {
        fade.update();
        ++frames;
    }
    gsys->frameDt = savedDt;
    // Each half is a 0.25 s delay plus a 0.25 s duration, so 20 frames of 0.05 s are expected; the
    // tolerance allows two more or fewer.
    EXPECT_NEAR(frames * 0.05f, 1.0f, 0.11f);  // 0.5 s to cover, 0.5 s to clear
    EXPECT_EQ(fade.colour1.a, 0);
    EXPECT_EQ(fade.colour2.a, 0);
}

}  // namespace
}  // namespace ambrel::test
