// The day's count-down: the digit of each eleventh of the window, its pop-in in the step's last
// fifth, the message posted once on entering the step that shows 1, the caption hidden in
// challenge mode and nothing outside the window.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "game/screens/draw_count_down.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/screen_game_queries.h"
#include "src/sysBrisel/system/system.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/output_capture.h"
#include "tests/support/screen_layouts.h"

namespace ambrel::test {
namespace {

// Sets the clock to a point inside one step, runs a single update of the count-down and reads its
// panes back. The window is one second long, 18 to 19, so a step lasts 1/11 s. The hooks installed
// by the fixture write to gPosted and read gChallenge, and the tests watch messages and switch
// challenge mode through these two globals, which SetUp resets for each test.
std::vector<std::pair<int, int>> gPosted;
bool gChallenge = false;

class CountDown : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        gPosted.clear();
        gChallenge = false;
        // The queries are global state, so the old set is kept here and put back in TearDown.
        saved_ = zen::screenGameQueries();
        zen::ScreenGameQueries q;
        q.postGameMessage = [](int m, int v) { gPosted.emplace_back(m, v); };
        q.challengeMode = [] { return gChallenge; };
        zen::setScreenGameQueries(q);
        ASSERT_TRUE(writeScreenLayout("assets/dataDir", "count.blo", gsys->screenLayoutFolder));
        StdoutCapture quiet;
        count_.emplace();
        count_->windowStart = 18.0f;
        count_->windowEnd = 19.0f;
        // The count-down holds the address of time_, so writing time_ before an update is enough
        // to move its clock.
        count_->timeSource = &time_;
    }
    void TearDown() override {
        count_.reset();
        zen::setScreenGameQueries(saved_);
        ScreenTest::TearDown();
    }
    // The time at fraction f of step d.
    void at(int d, float f) {
        // at(5, 0.9f) gives 18 + 5.9 / 11, about 18.536.
        time_ = 18.0f + (static_cast<float>(d) + f) / zen::DrawCountDown::kDigits;
        count_->update();
    }
    Q2DPicture* digit(int d) { return static_cast<Q2DPicture*>(count_->digits[d]); }

    std::optional<zen::DrawCountDown> count_;
    zen::ScreenGameQueries saved_;
    float time_ = 0.0f;
};

TEST_F(CountDown, EachStepPopsItsDigitInItsLastFifth) {
    struct Case {
        int step;
        float fraction;
        int alpha;
    };
    // The last fifth starts at 0.8: at 0.79 the alpha is still 0, and at 0.9, its middle, it is
    // half of 255.
    for (const Case& c :
         {Case{0, 0.5f, 0}, Case{0, 0.9f, 127}, Case{5, 0.79f, 0}, Case{5, 0.9f, 127}, Case{10, 0.99f, 32}}) {
        at(c.step, c.fraction);
        EXPECT_TRUE(digit(c.step)->isVisible()) << c.step;
        EXPECT_NEAR(digit(c.step)->alpha, c.alpha, 1) << c.step << " " << c.fraction;
        for (int d = 0; d < zen::DrawCountDown::kDigits; ++d) {
            if (d != c.step) {
                EXPECT_FALSE(digit(d)->isVisible()) << d;
            }
        }
    }
    EXPECT_TRUE(count_->gather->isVisible());
    at(5, 0.9f);
    EXPECT_FLOAT_EQ(digit(5)->scale[0], 0.7f + 0.5f);  // the digits grow towards 0
}

TEST_F(CountDown, TheStepShowingOnePostsItsMessageOnceAndChallengeHidesTheCaption) {
    at(8, 0.5f);
    EXPECT_TRUE(gPosted.empty());
    // Steps count up while the digits count down from 10, so step 9 shows 1. Three updates inside
    // it must post only once.
    at(9, 0.1f);
    at(9, 0.5f);
    at(9, 0.9f);
    ASSERT_EQ(gPosted.size(), 1u);
    EXPECT_EQ(gPosted[0], std::make_pair(zen::DrawCountDown::kCountDownMessage, 0));
    gChallenge = true;
    at(9, 0.9f);
    EXPECT_FALSE(count_->gather->isVisible());
    time_ = 19.5f;  // past the window
    count_->update();
    for (int d = 0; d < zen::DrawCountDown::kDigits; ++d) EXPECT_FALSE(digit(d)->isVisible());
}

}  // namespace
}  // namespace ambrel::test
