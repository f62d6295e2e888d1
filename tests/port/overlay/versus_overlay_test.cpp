// The versus overlay's result screen and its rematch prompt: the screen comes 2.5 s after the
// winner is known, by the wall clock outside deterministic play; a direction flips the choice and
// confirm hands it to the versus flow.
#include "game/port/menus/versus_overlay.h"

#include <gtest/gtest.h>

#include "game/port/coop_state.h"
#include "game/port/menus/menu_hooks.h"
#include "game/port/menus/result_prompts.h"
#include "game/port/overlay/options_overlay.h"
#include "game/port/run_mode.h"
#include "game/port/versus_match.h"
#include "tests/support/output_capture.h"

namespace ambrel::menu {
namespace {

// Milliseconds read through overlayClock. Only frame() moves it and SetUp leaves it alone, so time
// keeps growing from test to test; the checks depend on differences, not on absolute values.
std::uint32_t gNow = 5000;
MenuSignals gSignals;
bool gPaused = false;

class VersusOverlayTest : public ::testing::Test {
protected:
    // The co-op flags are set before commitMode(), and the hooks and match host are in place
    // before resetMatch() and the first frame, so signal reads come from gSignals and pause
    // requests land in gPaused.
    void SetUp() override {
        det::setRunModes(false, false);
        coop::setTwoPlayers(true);
        coop::setSecondCaptainPending(true);
        coop::commitMode();
        overlayClock = [] { return gNow; };
        MenuHooks h;
        h.readSourceSignals = [](bool, int, bool) { return gSignals; };
        setMenuHooks(h);
        vs::MatchHost host;
        host.setPaused = [](bool on) { gPaused = on; };
        vs::setMatchHost(host);
        test::StderrCapture quiet;
        vs::resetMatch();
        resetVersusOverlay();
    }
    // The hooks and co-op flags live outside the fixture, so they are put back by hand; otherwise
    // a later test in the same process would still run with them.
    void TearDown() override {
        overlayClock = nullptr;
        setMenuHooks({});
        vs::setMatchHost({});
        coop::clearCommitted();
        coop::setTwoPlayers(false);
        coop::setSecondCaptainPending(false);
        resetVersusOverlay();
    }
    // One presented frame of a running game.
    static void frame(std::uint32_t advanceMs) {
        // The clock moves before the draw, so the overlay sees the new time in the same frame.
        gNow += advanceMs;
        markGameFrame();
        drawVersusOverlay();
    }
};

TEST(RocketPercentTest, RoundsUpAndNeedsAMaximum) {
    struct Case {
        float hp, maximum;
        int percent;
    };
    // 1 of 300 is 0.33 percent and shows as 1, so a sliver of health does not read as 0. A maximum
    // of 0 gives 0 instead of a division by zero.
    for (const Case c : {Case{1, 300, 1}, Case{300, 300, 100}, Case{150, 300, 50}, Case{0, 300, 0}, Case{5, 0, 0}}) {
        EXPECT_EQ(rocketPercent(c.hp, c.maximum), c.percent) << c.hp << " of " << c.maximum;
    }
}

TEST(CountdownDigitTest, ThreeAndTwoShowThemselvesAndAnyOtherValueOne) {
    struct Case {
        int value;
        const char* digit;
    };
    for (const Case c : {Case{3, "3"}, Case{2, "2"}, Case{1, "1"}, Case{4, "1"}, Case{9, "1"}}) {
        EXPECT_STREQ(countdownDigit(c.value), c.digit) << c.value;
    }
}

TEST_F(VersusOverlayTest, TheResultScreenFollowsTheWinnerAndTheRematchPromptHandsOverTheChoice) {
    frame(16);
    EXPECT_FALSE(resultPromptsInput()) << "no winner: the frame goes on to the other consumers";
    {
        test::StderrCapture quiet;
        vs::advanceClock(vs::rules().duration + 1.0f);  // time up: a draw
    }
    ASSERT_GE(vs::winner(), 0);
    // The first frame to see the winner starts the delay: 2499 ms later is still too early, one
    // more makes 2500.
    frame(16);
    EXPECT_TRUE(gPaused) << "the overlay holds the game while the winner is shown";
    EXPECT_FALSE(versusResultShown());
    EXPECT_FALSE(resultPromptsInput());
    frame(2499);
    EXPECT_FALSE(versusResultShown());
    frame(1);
    EXPECT_TRUE(versusResultShown());

    gSignals = {};
    gSignals.right = true;
    EXPECT_TRUE(resultPromptsInput());
    EXPECT_EQ(versusOverlay().choice, 1);
    // Clearing first leaves confirm as the only signal, so the choice stays on 1, which the versus
    // flow receives as 2.
    gSignals = {};
    gSignals.confirm = true;
    EXPECT_TRUE(resultPromptsInput());
    EXPECT_EQ(vs::takeEndChoice(), 2) << "Back to title";
    EXPECT_FALSE(versusResultShown()) << "the prompt ended";
}

TEST_F(VersusOverlayTest, ANewMatchResetsTheOverlay) {
    {
        test::StderrCapture quiet;
        vs::advanceClock(vs::rules().duration + 1.0f);
    }
    frame(16);
    frame(2600);
    ASSERT_TRUE(versusResultShown());
    {
        test::StderrCapture quiet;
        vs::resetMatch();
    }
    // The test does not reset the overlay itself: the overlay has to notice the new match while
    // drawing, hence one frame before the checks.
    frame(16);
    EXPECT_FALSE(versusResultShown());
    EXPECT_EQ(versusOverlay().announced, 0u);
}

TEST_F(VersusOverlayTest, TheTimeTheMenuHeldTheMatchIsLeftOutOfItsClock) {
    frame(16);
    overlay::optionsOverlay.open = true;
    // This frame notices the open menu and starts the span; the frame after closing ends it, so
    // 1500 + 500 ms gives 2.0 s.
    frame(16);
    frame(1500);
    EXPECT_EQ(vs::pauseTime(), 0.0) << "still open";
    overlay::optionsOverlay.open = false;
    frame(500);
    EXPECT_DOUBLE_EQ(vs::pauseTime(), 2.0) << "from the frame it opened to the frame it closed";
    frame(16);
    EXPECT_DOUBLE_EQ(vs::pauseTime(), 2.0) << "counted once";
    {
        test::StderrCapture quiet;
        vs::resetMatch();
    }
    EXPECT_EQ(vs::pauseTime(), 0.0) << "a new match starts its own account";
}

}  // namespace
}  // namespace ambrel::menu
