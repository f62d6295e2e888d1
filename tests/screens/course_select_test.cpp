// The challenge course select: courses 3 and 4 stay closed without the open mask, the open ones
// arrive one after another, moving the cursor reloads the scores without sliding the rows again,
// and the result is the chosen course or -2 for back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "game/audio/system_sounds.h"
#include "game/screens/draw_cm_course_select.h"
#include "game/screens/number_pic_callback.h"
#include "game/screens/q2d_picture.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/system.h"
#include "tests/screens/effect_files.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/screen_layouts.h"
#include "tests/support/texture_writer.h"

namespace ambrel::test {
namespace {

// Runs the select screen in frames of 1/60 s with a hand-filled pad and reads its menu, ranking
// and title panes back. SetUp writes the digit textures, font, effects and four layouts before it
// builds the screen. Most tests then call untilMenu, which starts the screen and steps it to
// kMenuRunning, and measure arrival times in frames from there.
constexpr float kFrame = 1.0f / 60.0f;

class CourseSelectTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        writeDigitTextures();
        ASSERT_TRUE(writeBigFont("assets/dataDir"));
        writeScreenEffectFiles();
        for (const char* name : {"cha_sel.blo", "cha_rank.blo", "cha_best.blo", "cha_map.blo"}) {
            ASSERT_TRUE(writeScreenLayout("assets/dataDir", name, gsys->screenLayoutFolder)) << name;
        }
        vaudio::setSystemSoundHooks({[](int) {}, [](int) {}});
        gsys->frameDt = kFrame;
        StdoutCapture quiet;
        select_.emplace();
        // The score encodes its origin: course 1 at place 4 gives 104, so a row's value tells
        // which course was loaded.
        select_->bestScore = [](int course, int place) { return 100 * course + place; };
    }
    void TearDown() override {
        select_.reset();
        vaudio::setSystemSoundHooks({});
        ScreenTest::TearDown();
    }
    // The pressed word is replaced on each call and defaults to 0, so two calls with the same key
    // count as two presses.
    bool frame(std::uint32_t pressed = 0) {
        pad_.pressed = pressed;
        StdoutCapture quiet;
        return select_->update(&pad_);
    }
    // Frames until the menu runs; the course slides start then.
    void untilMenu() {
        {
            StdoutCapture quiet;
            select_->start();
        }
        // The limit of 400 frames, about 6.7 s, makes a screen that never reaches its menu fail
        // instead of hang.
        for (int f = 0; f < 400 && select_->state != zen::DrawCMcourseSelect::kMenuRunning; ++f) frame();
        ASSERT_EQ(select_->state, zen::DrawCMcourseSelect::kMenuRunning);
    }

    std::optional<zen::DrawCMcourseSelect> select_;
    Controller pad_;
};

TEST_F(CourseSelectTest, ClosedCoursesStayHiddenAndTheOpenOnesArriveInTurn) {
    // An unset or empty variable, or a value starting with 0, lets the test run. Any other value
    // skips it, because the hidden courses checked below would be open.
    if (const char* unlock = std::getenv("BUDLET_UNLOCK_ALL");
        unlock != nullptr && unlock[0] != '\0' && unlock[0] != '0')
        GTEST_SKIP() << "BUDLET_UNLOCK_ALL opens every course";
    untilMenu();
    zen::DrawCMCSmenu& menu = select_->menu;
    EXPECT_TRUE(menu.slides[2].picture->isVisible());
    EXPECT_FALSE(menu.slides[3].picture->isVisible());
    EXPECT_FALSE(menu.slides[4].picture->isVisible());
    EXPECT_EQ(menu.rows[3].item.enabled, 0);
    float arrived[3] = {};
    for (int f = 1; f <= 180; ++f) {
        frame();
        for (int k = 0; k < 3; ++k) {
            // Zero means not arrived yet. Frames count from 1, so a recorded time is never 0 and
            // only the first frame at rest is kept.
            if (arrived[k] == 0.0f && menu.slides[k].state == 0) arrived[k] = float(f) * kFrame;
        }
    }
    // The arrivals lie half a second apart, near frames 60, 90 and 120, with two frames of
    // tolerance.
    EXPECT_NEAR(arrived[0], 1.0f, 2 * kFrame);
    EXPECT_NEAR(arrived[1], 1.5f, 2 * kFrame);
    EXPECT_NEAR(arrived[2], 2.0f, 2 * kFrame);
    ASSERT_EQ(menu.mode, zen::DrawMenuBase::kSelectMode);
    frame(Controller::kStickDown);
    frame(Controller::kStickDown);
    EXPECT_EQ(menu.currentIndex, 2);
    // Staying on the last open course or wrapping to the top would both pass; only index 3 or
    // above fails.
    frame(Controller::kStickDown);
    EXPECT_LT(menu.currentIndex, 3) << "the closed courses cannot be selected";
}

TEST_F(CourseSelectTest, MovingReloadsTheScoresAndTheResultIsTheCourseOrBack) {
    untilMenu();
    EXPECT_EQ(select_->ranking.rows[0].score, 0);
    for (int f = 0; f < 200; ++f) frame();
    ASSERT_EQ(select_->ranking.state, 1) << "the rows arrived";
    frame(Controller::kStickDown);
    EXPECT_EQ(select_->ranking.rows[0].score, 100);
    EXPECT_EQ(select_->ranking.rows[4].score, 104);
    // This is read in the same frame as the reload, so a restarted slide would show as a state
    // other than 0.
    EXPECT_EQ(select_->ranking.rows[0].state, 0) << "the rows do not slide again";
    frame(Controller::kStickUp);
    bool done = frame(Controller::kA);
    // The menu may need a few frames after the press to finish, so up to five idle ones are
    // allowed.
    for (int f = 0; f < 5 && !done; ++f) done = frame();
    EXPECT_TRUE(done);
    EXPECT_EQ(select_->result, 0);

    // The same object is started again after it has finished, so start must also work on a used
    // screen.
    untilMenu();
    for (int f = 0; f < 200; ++f) frame();
    done = frame(Controller::kB);
    for (int f = 0; f < 5 && !done; ++f) done = frame();
    EXPECT_TRUE(done);
    EXPECT_EQ(select_->result, zen::DrawCMcourseSelect::kCancelled);
}

TEST_F(CourseSelectTest, TheBalloonMarkDriftsNearItsPlace) {
    // The screen is not started here, so the drift has to come from update alone. The tilt limit
    // is pi / 12, or 15 degrees.
    zen::BalloonPane& balloon = *select_->title.balloon;
    EXPECT_LE(std::fabs(balloon.tilt), 0.2617994f);
    float farthest = 0.0f;
    for (int f = 0; f < 600; ++f) {
        frame();
        farthest = std::max(farthest, (balloon.position - balloon.home).length());
    }
    EXPECT_GT(farthest, 0.0f) << "it moves";
    EXPECT_LE(farthest, 5.0f * balloon.radius + 1e-3f);
}

}  // namespace
}  // namespace ambrel::test
