// The pause menu: a scripted pause answers the chosen action on the frame its fade-out ends, the
// first action is no choice on the first and last days, declining returns to the menu, and the
// quit label of two-captain play.
#include "game/screens/pause_menu.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/screens/draw_menu.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_text_box.h"
#include "game/screens/screen_game_queries.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/system/system.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/screen_layouts.h"

namespace ambrel::test {
namespace {

// Drives a single pause menu frame by frame with scripted pad input and checks the states it
// answers. The fixture replaces the game's global query hooks with lambdas that read the globals
// below, so a test sets the day, the mission or the mode by assigning a global before open().
// frame() runs one update; waitForInput() and pressUntil() repeat it up to kMostFrames times, so a
// menu that gets stuck ends in a failed expectation and not in a hang.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMostFrames = 300;

// The hook lambdas capture nothing, so what they share with a test lives at namespace scope. SetUp
// resets these values, which keeps one test's day or mode out of the next.
int gDay = 5;
bool gTwoCaptains = false;
bool gMission = false;
bool gZone = false;
// -1 stands for no call yet; the hook writes 1 for the menu cursor and 0 otherwise.
int gCursorMode = -1;
int gShortcutCalls = 0;

class PauseMenuTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        gsys->frameDt = kFrame;
        gDay = 5;
        gTwoCaptains = false;
        gMission = gZone = false;
        gCursorMode = -1;
        gShortcutCalls = 0;
        // Both hook sets are global, so they are copied before being replaced and put back in
        // TearDown. Otherwise later tests would go on reading this fixture's globals.
        savedQueries_ = zen::screenGameQueries();
        savedModes_ = ambrel::runModeQueries;
        zen::ScreenGameQueries q;
        q.dayNumber = [] { return gDay; };
        q.language = [] { return 3; };
        q.applyCursorMode = [](bool menu) { gCursorMode = menu ? 1 : 0; };
        q.campaignZoneActive = [] { return gZone; };
        q.pauseShortcuts = [] { ++gShortcutCalls; };
        zen::setScreenGameQueries(q);
        ambrel::runModeQueries.isTwoCaptainMode = [] { return gTwoCaptains; };
        ambrel::runModeQueries.missionActive = [] { return gMission; };
        // A failed assert here ends SetUp and skips the test body, but TearDown still runs;
        // resetting the empty optional there does nothing.
        ASSERT_TRUE(writeBigFont("assets/dataDir"));
        for (const char* name : {"pause.blo", "pause_ok.blo", "black.blo"}) {
            ASSERT_TRUE(writeScreenLayout("assets/dataDir", name, gsys->screenLayoutFolder)) << name;
        }
        StdoutCapture quiet;
        pause_.emplace();
    }
    void TearDown() override {
        // The menu goes first, while the hooks installed for it and the base fixture's system are
        // still in place.
        pause_.reset();
        zen::setScreenGameQueries(savedQueries_);
        ambrel::runModeQueries = savedModes_;
        ScreenTest::TearDown();
    }

    int frame(std::uint32_t pressed = 0) {
        // The key is down for this update alone: the next frame() without an argument releases it.
        pad_.pressed = pressed;
        pad_.buttons = pressed;
        StdoutCapture quiet;
        return pause_->update(&pad_);
    }
    // Runs frames until the menu in front takes input.
    void waitForInput(zen::DrawMenu& menu) {
        // The count bounds the wait without reporting a timeout; that is left to the expectations
        // that follow in the test.
        int frames = 0;
        while (!(menu.mode == zen::DrawMenu::kActive && menu.progress >= 1.0f) && frames++ < kMostFrames) frame();
        // One more update with nothing pressed, so that the caller's next key comes after a
        // released frame.
        frame();
    }
    // Presses `key` and then runs frames until the update answers something other than `holding`.
    int pressUntil(std::uint32_t key, int holding) {
        // The result can already be the answer to the key press itself. If 300 further updates
        // change nothing, it is still `holding`, and the caller's comparison fails.
        int r = frame(key);
        for (int frames = 0; r == holding && frames < kMostFrames; ++frames) r = frame();
        return r;
    }

    std::optional<zen::PauseMenu> pause_;
    Controller pad_;
    zen::ScreenGameQueries savedQueries_;
    ambrel::RunModeQueries savedModes_;
};

TEST_F(PauseMenuTest, AScriptedPauseAnswersTheConfirmedActionOnTheFadeOutFrame) {
    struct Case {
        int day;
        bool mission, zone;
        int expected;  // stick down once from "continue": a disabled first action is skipped
    };
    // Ending the day early: not on days 1 and 30, nor in a mission, except in a campaign zone.
    for (const Case c :
         {Case{5, false, false, zen::PauseMenu::kFirstAction}, Case{1, false, false, zen::PauseMenu::kSecondAction},
          Case{30, false, false, zen::PauseMenu::kSecondAction}, Case{5, true, false, zen::PauseMenu::kSecondAction},
          Case{5, true, true, zen::PauseMenu::kFirstAction}, Case{1, true, true, zen::PauseMenu::kFirstAction}}) {
        // The zone outweighs both the day and the mission: day 1 in a mission answers the second
        // action without it and the first with it.
        gDay = c.day;
        gMission = c.mission;
        gZone = c.zone;
        gShortcutCalls = 0;
        // One menu object serves all six cases, and the previous one left its answer in `state`,
        // so the menu is set back to closed before it opens again.
        pause_->state = PauseMenu::kClosed;
        pause_->open(false);
        EXPECT_EQ(pause_->state, zen::PauseMenu::kFadingIn);
        EXPECT_EQ(gCursorMode, 1);
        waitForInput(*pause_->menu);
        EXPECT_EQ(pause_->state, zen::PauseMenu::kMenu);
        EXPECT_EQ(pause_->backdropPicture->alpha, zen::PauseMenu::kDimAlpha);
        // The same single step down is used in all cases. Where the first action is disabled it
        // lands on the second, so the confirmation that opens tells which item was skipped.
        frame(Controller::kStickDown);
        frame();
        const int confirming =
            c.expected == zen::PauseMenu::kFirstAction ? zen::PauseMenu::kConfirmFirst : zen::PauseMenu::kConfirmSecond;
        EXPECT_EQ(pressUntil(Controller::kA, zen::PauseMenu::kMenu), confirming) << c.day << c.mission << c.zone;
        waitForInput(*pause_->confirm);
        EXPECT_EQ(pressUntil(Controller::kA, confirming), zen::PauseMenu::kFadingOut);
        // Holds the first answer that is not kFadingOut. It stays empty if the fade does not end
        // in time, and the comparison then fails as well.
        std::vector<int> answers;
        for (int frames = 0; frames < kMostFrames && answers.empty(); ++frames) {
            const int r = frame();
            if (r != zen::PauseMenu::kFadingOut) answers.push_back(r);
        }
        EXPECT_EQ(answers, std::vector<int>{c.expected}) << c.day << c.mission << c.zone;
        EXPECT_GT(gShortcutCalls, 0) << "every update offers the code copy";
        EXPECT_EQ(pause_->state, c.expected);
        EXPECT_EQ(pause_->active, 0);
        EXPECT_EQ(pause_->backdropPicture->alpha, 0);
        // Puts the cursor back on item 0, "continue", so that the next case's step down starts
        // from the same item.
        pause_->menu->selection = 0;
    }
}

TEST_F(PauseMenuTest, DecliningReturnsToTheMenuOnTheSameItemAndContinueResumes) {
    pause_->open(false);
    waitForInput(*pause_->menu);
    frame(Controller::kStickDown);
    frame();
    EXPECT_EQ(pressUntil(Controller::kA, zen::PauseMenu::kMenu), zen::PauseMenu::kConfirmFirst);
    EXPECT_TRUE(pause_->confirmEven->isVisible());
    EXPECT_FALSE(pause_->confirmTitle->isVisible());
    waitForInput(*pause_->confirm);
    // The confirmation opens on its accepting item, as A alone confirms in the test above;
    // declining therefore takes one step down first.
    frame(Controller::kStickDown);
    frame();
    EXPECT_EQ(pressUntil(Controller::kA, zen::PauseMenu::kConfirmFirst), zen::PauseMenu::kMenu);
    // Item 1 is the first action, just below "continue", so the single step up that follows is
    // enough to resume.
    EXPECT_EQ(pause_->menu->selection, 1);
    waitForInput(*pause_->menu);
    frame(Controller::kStickUp);
    frame();
    EXPECT_EQ(pressUntil(Controller::kA, zen::PauseMenu::kMenu), zen::PauseMenu::kFadingOut);
    EXPECT_EQ(pressUntil(0, zen::PauseMenu::kFadingOut), zen::PauseMenu::kContinue);
}

TEST_F(PauseMenuTest, TwoCaptainPlayLabelsTheSecondActionQuitMatch) {
    // SetUp built the menu with this flag false, so the labels expected right after open() must be
    // set by open() and not by the constructor.
    gTwoCaptains = true;
    pause_->open(false);
    EXPECT_STREQ(pause_->itemText->textOrEmpty(), "Salir de la partida");
    EXPECT_STREQ(pause_->itemSecond->textOrEmpty(), "Salir de la partida");
    EXPECT_STREQ(pause_->confirmChallenge->textOrEmpty(), "Salir de la partida");
    // Two-captain play cannot end the day early: the stick skips to the quit item.
    waitForInput(*pause_->menu);
    // SetUp leaves day 5 without a mission, where the first action can be chosen in ordinary play,
    // so the skip comes from the mode alone.
    frame(Controller::kStickDown);
    frame();
    EXPECT_EQ(pressUntil(Controller::kA, zen::PauseMenu::kMenu), zen::PauseMenu::kConfirmSecond);
    EXPECT_TRUE(pause_->confirmChallenge->isVisible());
    EXPECT_FALSE(pause_->confirmTitle->isVisible());
    gTwoCaptains = false;
}

}  // namespace
}  // namespace ambrel::test
