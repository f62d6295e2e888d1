// The title's own screens and settings: the press-start screen's blink and fade, the options
// entries that open the settings overlay, the speedrun switch of the entries, and the preferences
// stored on the card through the card service on host files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "game/port/card/card_service.h"
#include "game/port/card/memory_card.h"
#include "game/port/card/memory_card_folders.h"
#include "game/port/card/prefs_load.h"
#include "game/port/card/save_requests.h"
#include "game/port/overlay/options_overlay.h"
#include "game/port/speedrun_mode.h"
#include "game/screens/card_worker.h"
#include "game/screens/press_start_screen.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/title_menu_screen.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/system.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/screen_layouts.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"

namespace ambrel::test {
namespace {

// The overlay's record as the shell's overlay opens it; the title only sees it through its hooks.
void openTestOverlay(std::int32_t page) {
    overlay::optionsOverlay.open = true;
    overlay::optionsOverlay.page = page;
}
bool testOverlayOpen() { return overlay::optionsOverlay.open; }

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSettleFrames = 120;

class TitleScreensTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        system_.emplace(std::size_t(32) << 20);
        savedFrameDt_ = gsys->frameDt;
        gsys->frameDt = kFrame;
        ASSERT_TRUE(writeBigFont("assets/dataDir"));
        for (const char* name : {"m_select.blo", "m_selec2.blo", "option.blo", "s_select.blo", "v_select.blo",
                                 "ms_selec.blo", "press_s.blo"}) {
            ASSERT_TRUE(writeScreenLayout("assets/dataDir", name, gsys->screenLayoutFolder)) << name;
        }
        overlay::optionsOverlay = overlay::OptionsOverlay{};
        TitleMenuHooks hooks;
        hooks.openOverlay = openTestOverlay;
        hooks.overlayOpen = testOverlayOpen;
        setTitleMenuHooks(hooks);
    }
    void TearDown() override {
        setTitleMenuHooks({});
        overlay::optionsOverlay = overlay::OptionsOverlay{};
        speedrun::setActive(false);
        gsys->frameDt = savedFrameDt_;
        system_.reset();
        TempDirTest::TearDown();
    }

    void frame(TitleMenuScreen& menu, std::uint32_t word) {
        pad_.buttons = word;
        pad_.pressed = word;
        menu.update(&pad_);
    }
    // Waits for the menu to take input, presses once, lets it move on.
    void press(TitleMenuScreen& menu, std::uint32_t word) {
        for (int f = 0; f < kSettleFrames; ++f) frame(menu, 0);
        frame(menu, word);
        for (int f = 0; f < kSettleFrames && menu.state == TitleMenuScreen::kRunning; ++f) frame(menu, 0);
    }
    TitleMenuScreen* openMenu() {
        StdoutCapture quiet;
        TitleMenuScreen* menu = TitleMenuScreen::create();
        menu->open(GamePrefs{});
        menu->state = TitleMenuScreen::kRunning;
        return menu;
    }

    Controller pad_{1};
    std::optional<ScopedTestSystem> system_;
    float savedFrameDt_ = 0.0f;
};

TEST_F(TitleScreensTest, PressStartBlinksAndFadesOutOnStart) {
    StdoutCapture quiet;
    zen::PressStartScreen screen;
    EXPECT_EQ(screen.state, zen::PressStartScreen::kInactive);
    EXPECT_EQ(screen.update(&pad_), zen::PressStartScreen::kInactive);
    screen.start();
    // A blink from 0 to 255 and back each second.
    float lowest = 1.0f, highest = 0.0f;
    for (int f = 0; f < 60; ++f) {
        EXPECT_EQ(screen.update(&pad_), zen::PressStartScreen::kBlinking);
        const float expected = 0.5f - std::cos(6.2831853f * screen.timer) * 0.5f;
        lowest = std::min(lowest, expected);
        highest = std::max(highest, expected);
    }
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, 0.99f);

    pad_.pressed = Controller::kStart;
    EXPECT_EQ(screen.update(&pad_), zen::PressStartScreen::kFadingOut);
    pad_.pressed = 0;
    int ended = 0;
    for (int f = 0; f < 30; ++f) {
        pad_.pressed = Controller::kStart;  // holding START changes nothing more
        const int state = screen.update(&pad_);
        if (state == zen::PressStartScreen::kEnded) ++ended;
    }
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(screen.state, zen::PressStartScreen::kInactive);
}

TEST_F(TitleScreensTest, AchievementsOpenTheOverlayAndTheOptionsWaitForIt) {
    TitleMenuScreen* menu = openMenu();
    constexpr std::uint32_t kDown = Controller::kStickDown, kA = Controller::kA;
    for (std::uint32_t input : {kDown, kDown, kDown, kA}) press(*menu, input);  // the options
    ASSERT_EQ(menu->subState, TitleMenuScreen::kOptions);
    for (int i = 0; i < 3; ++i) press(*menu, kDown);  // past the language entry, out of reach here
    press(*menu, kA);                                 // "Achievements"
    EXPECT_TRUE(testOverlayOpen());
    EXPECT_EQ(overlay::optionsOverlay.page, TitleMenuScreen::kAchievementsPage);
    EXPECT_EQ(menu->waitingForOverlay, 1);
    for (int f = 0; f < kSettleFrames; ++f) frame(*menu, Controller::kB);  // the menus stay as they are
    EXPECT_EQ(menu->state, TitleMenuScreen::kRunning);
    EXPECT_EQ(menu->waitingForOverlay, 1);

    overlay::optionsOverlay.open = false;  // the player closes the overlay
    frame(*menu, 0);
    EXPECT_EQ(menu->waitingForOverlay, 0);
    EXPECT_EQ(menu->subState, TitleMenuScreen::kOptions);
    EXPECT_EQ(menu->options->selection, 4);

    // "Advanced Options", then the third group opens its page of the overlay.
    press(*menu, kDown);
    press(*menu, kA);
    ASSERT_EQ(menu->subState, TitleMenuScreen::kSettingsGroups);
    press(*menu, kDown);
    press(*menu, kDown);
    press(*menu, kA);
    EXPECT_TRUE(testOverlayOpen());
    EXPECT_EQ(overlay::optionsOverlay.page, 2);
    TitleMenuScreen::destroy(menu);
}

TEST_F(TitleScreensTest, WithoutAnOverlayToOpenTheOptionsComeBackAtOnce) {
    setTitleMenuHooks({});
    TitleMenuScreen* menu = openMenu();
    constexpr std::uint32_t kDown = Controller::kStickDown, kA = Controller::kA;
    for (std::uint32_t input : {kDown, kDown, kDown, kA, kDown, kDown, kDown, kA}) press(*menu, input);
    EXPECT_FALSE(testOverlayOpen());
    frame(*menu, 0);
    EXPECT_EQ(menu->waitingForOverlay, 0);
    EXPECT_EQ(menu->subState, TitleMenuScreen::kOptions);
    EXPECT_EQ(menu->options->selection, 4);
    TitleMenuScreen::destroy(menu);
}

TEST_F(TitleScreensTest, OnlyTheSpeedrunEntrySwitchesSpeedrunOn) {
    struct Case {
        int kind;
        bool speedrun;
    };
    for (const Case& c :
         {Case{1, true}, Case{0, false}, Case{1, true}, Case{2, false}, Case{1, true}, Case{3, false}, Case{1, true},
          Case{5, false}, Case{1, true}, Case{6, false}, Case{1, true}, Case{8, false}}) {
        int result = -1;
        EXPECT_TRUE(TitleMenuScreen::startKind(c.kind, &result)) << c.kind;
        EXPECT_EQ(speedrun::isActive(), c.speedrun) << c.kind;
    }
}

// The preferences on the card, against the real worker and host card files.
class TitlePrefsOnCard : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        env_.set("AMBREL_SAVE_DIR", path("save"));
        card::resetSaveFolderForTests();
        card::startWorker();
        card::setCardRequestHooks({card::postRequest, card::waitWorker, card::workerIdle, card::lastRequestResult});
        card::cardErrorFlag().store(0);
        card::cardCheck() = card::CardCheckState{};
        // As the wiring place does: the flow's preferences are the record of every prefs copy.
        card::setPrefsRecordWriter(writePrefsRecord);
        card::setPrefsRecordReader(readPrefsRecord);
        saved_ = gameflow().gamePrefs.hardFlags;
    }
    void TearDown() override {
        card::waitWorker();
        card::setCardRequestHooks({});
        card::setPrefsRecordWriter(nullptr);
        card::setPrefsRecordReader(nullptr);
        gameflow().gamePrefs.reset();
        card::resetSaveFolderForTests();
        TempDirTest::TearDown();
    }
    static void finish() {
        while (!card::waitIdle()) {
        }
    }

    ScopedEnv env_;
    std::uint32_t saved_ = 0;
};

TEST_F(TitlePrefsOnCard, ChangedSettingsGoToTheCardOverItsStoredPreferences) {
    StdoutCapture quiet;
    GamePrefs& prefs = gameflow().gamePrefs;
    prefs.reset();
    ASSERT_EQ(card::checkAndReadSave(), card::kStatusReady);
    card::makeDefaultFile();
    finish();
    ASSERT_EQ(card::checkAndReadSave(), card::kStatusReady);
    ASSERT_GE(card::cardCheck().saveFileNumber, 0);

    // Another screen stored courses and a high score on the card.
    prefs.coursesReached = 5;
    prefs.parts[0] = 12;
    prefs.musicVolume = 3;
    card::savePrefs();
    ASSERT_EQ(card::cardErrorFlag().load(), 0);

    // The titles' own values change while the memory copy of the rest is stale: the card's copy wins.
    prefs.coursesReached = 0;
    prefs.parts[0] = 0;
    prefs.musicVolume = 7;
    prefs.effectVolume = 2;
    prefs.setRumble(false);
    prefs.hardFlags |= GamePrefs::kLanguageBit;
    prefs.changed = true;
    TitleMenuScreen::storePrefs(prefs);
    EXPECT_FALSE(prefs.changed);
    EXPECT_EQ(prefs.coursesReached, 5);
    EXPECT_EQ(prefs.parts[0], 12);

    // Unchanged preferences write nothing.
    prefs.musicVolume = 1;
    TitleMenuScreen::storePrefs(prefs);

    prefs.reset();
    ASSERT_EQ(card::checkAndReadSave(), card::kStatusReady);
    ASSERT_TRUE(card::loadPrefs());
    EXPECT_EQ(prefs.musicVolume, 7);
    EXPECT_EQ(prefs.effectVolume, 2);
    EXPECT_EQ(prefs.coursesReached, 5);
    EXPECT_EQ(prefs.parts[0], 12);
    EXPECT_EQ(prefs.hardFlags & GamePrefs::kRumbleBit, 0u);
    EXPECT_NE(prefs.hardFlags & GamePrefs::kLanguageBit, 0u);
}

}  // namespace
}  // namespace ambrel::test
