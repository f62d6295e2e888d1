// The title menu driven by a scripted pad over the title's generated layouts: moving, wrapping,
// confirming and cancelling lead to the results the titles turn into sections.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/audio/sound_interface.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/title_menu_screen.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/screen_layouts.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"

namespace ambrel::test {
namespace {

// Drives the title menu frame by frame with made-up pad words and checks where it ends up. The
// fixture builds a test system, writes the font and layouts into a temporary directory and sets a
// fixed frame time; tests then open a menu, feed it words through press and read its public state,
// result and subState. Quit calls, followed languages and sound levels are read from globals and
// hooks shared between tests, so each test resets what it relies on before use and puts changed
// settings back afterwards.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSettleFrames = 120;  // more than any opening or closing animation
constexpr std::uint32_t kDown = Controller::kStickDown;
constexpr std::uint32_t kUp = Controller::kStickUp;
constexpr std::uint32_t kA = Controller::kA;
constexpr std::uint32_t kB = Controller::kB;

// Kept at file scope because the quit hook receives no context; a test sees a quit only through
// this count.
int gQuits = 0;
void countQuit() { ++gQuits; }

class TitleMenuTest : public TempDirTest {
protected:
    // The order matters: the base fixture comes first, gsys is used only once the test system has
    // been emplaced, and the layouts are written to the folder that gsys names.
    void SetUp() override {
        TempDirTest::SetUp();
        system_.emplace(std::size_t(32) << 20);
        savedFrameDt_ = gsys->frameDt;
        // Menu animations advance by this step, so 120 settle frames amount to two seconds of menu
        // time.
        gsys->frameDt = kFrame;
        gQuits = 0;
        TitleMenuScreen::quitHook = countQuit;
        ASSERT_TRUE(writeBigFont("assets/dataDir"));
        for (const char* name :
             {"m_select.blo", "m_selec2.blo", "option.blo", "s_select.blo", "v_select.blo", "ms_selec.blo"}) {
            ASSERT_TRUE(writeScreenLayout("assets/dataDir", name, gsys->screenLayoutFolder)) << name;
        }
    }
    // Undoes SetUp in reverse. The frame time goes back while the test system still exists, since
    // gsys is reached through it.
    void TearDown() override {
        TitleMenuScreen::quitHook = nullptr;
        gsys->frameDt = savedFrameDt_;
        system_.reset();
        TempDirTest::TearDown();
    }

    // Returns a menu that the caller must hand to TitleMenuScreen::destroy. Opening leaves it
    // counting down; setting the state by hand skips that wait, so the first update already runs
    // the menu.
    TitleMenuScreen* openMenu(int coursesReached) {
        StdoutCapture quiet;
        TitleMenuScreen* menu = TitleMenuScreen::create();
        GamePrefs prefs;
        prefs.coursesReached = static_cast<std::uint8_t>(coursesReached);
        menu->open(prefs);
        EXPECT_EQ(menu->state, TitleMenuScreen::kCountingDown);
        menu->state = TitleMenuScreen::kRunning;  // the titles count the three frames down
        return menu;
    }

    // Waits for the running menu to take input, presses the word for one frame, then lets the
    // menu close or move on; stops early once the title menu has finished.
    void press(TitleMenuScreen& menu, std::uint32_t word) {
        // Runs the full 120 idle frames while the menu stays running, as nothing here asks whether
        // it is ready for input. A word sent during an opening animation could otherwise be lost.
        for (int f = 0; f < kSettleFrames && menu.state == TitleMenuScreen::kRunning; ++f) frame(menu, 0);
        // A finished menu takes no more words, so the rest of a script falls through and the state
        // it finished in stays for the checks.
        if (menu.state != TitleMenuScreen::kRunning) return;
        frame(menu, word);
        for (int f = 0; f < kSettleFrames && menu.state == TitleMenuScreen::kRunning; ++f) frame(menu, 0);
    }

    // Sets held and newly pressed buttons to the same word, with no edge detection. One press must
    // therefore be a single frame with the word followed by frames with 0, as press does.
    void frame(TitleMenuScreen& menu, std::uint32_t word) {
        pad_.buttons = word;
        pad_.pressed = word;
        menu.update(&pad_);
    }

    Controller pad_{1};
    std::optional<ScopedTestSystem> system_;
    float savedFrameDt_ = 0.0f;
};

TEST_F(TitleMenuTest, ScriptedPadReachesTheSectionsOfTheMenu) {
    struct Case {
        const char* what;
        int coursesReached;
        std::vector<std::uint32_t> inputs;
        int state;     // the title menu's state afterwards
        int result;    // its result when finished
        int subState;  // the menu left running when not finished
        int quits;
        bool languageList = true;  // the European edition's options menu
    };
    using T = TitleMenuScreen;
    // The scripts rely on the order of entries. The top menu has five: from the first, three downs
    // or two ups reach the options, and one up wraps to exit. In the options the language entry is
    // second, so high scores takes three downs with it and two without. The same script in the
    // extra modes gives kSetup with 0 courses and kChallengeSetup with 1, because the first entry
    // differs.
    const std::vector<Case> cases = {
        {"story", 0, {kA}, T::kFinished, T::kSetup, T::kTop, 0},
        {"cancel at the top", 0, {kB}, T::kFinished, T::kBackToPressStart, T::kTop, 0},
        {"co-op", 0, {kDown, kA, kA}, T::kFinished, T::kSetup, T::kPlayTogether, 0},
        {"versus", 0, {kDown, kA, kDown, kA}, T::kFinished, T::kChallengeSetup, T::kPlayTogether, 0},
        {"play together cancelled", 0, {kDown, kA, kB}, T::kRunning, T::kBackToPressStart, T::kTop, 0},
        {"speedrun first without courses", 0, {kDown, kDown, kA, kA}, T::kFinished, T::kSetup, T::kExtraModes, 0},
        {"custom maps by wrapping up",
         0,
         {kDown, kDown, kA, kUp, kA},
         T::kFinished,
         T::kChallengeSetup,
         T::kExtraModes,
         0},
        {"challenge first with a course",
         1,
         {kDown, kDown, kA, kA},
         T::kFinished,
         T::kChallengeSetup,
         T::kExtraModes,
         0},
        {"exit by wrapping up", 0, {kUp, kA}, T::kRunning, T::kBackToPressStart, T::kTop, 1},
        {"options then high scores",
         0,
         {kDown, kDown, kDown, kA, kDown, kDown, kDown, kA},
         T::kFinished,
         T::kHighScores,
         T::kOptions,
         0},
        {"two-choice page goes back to press start",
         0,
         {kUp, kUp, kA, kDown, kA, kA},
         T::kFinished,
         T::kBackToPressStart,
         T::kTwoChoice,
         0},
        // The USA edition's cursor steps over the language entry, from either side.
        {"the language entry skipped going down",
         0,
         {kDown, kDown, kDown, kA, kDown, kA},
         T::kRunning,
         0,
         T::kRumble,
         0,
         false},
        {"the language entry skipped going up",
         0,
         {kDown, kDown, kDown, kA, kDown, kUp, kA},
         T::kRunning,
         0,
         T::kSound,
         0,
         false},
        {"high scores two steps down without the language entry",
         0,
         {kDown, kDown, kDown, kA, kDown, kDown, kA},
         T::kFinished,
         T::kHighScores,
         T::kOptions,
         0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case; otherwise the one quit of the exit case would be counted in the
        // cases after it.
        gQuits = 0;
        // A static switch shared by all menus, set before the menu opens and put back to false
        // after the loop.
        TitleMenuScreen::languageListReachable = c.languageList;
        TitleMenuScreen* menu = openMenu(c.coursesReached);
        for (std::uint32_t input : c.inputs) press(*menu, input);
        EXPECT_EQ(menu->state, c.state);
        EXPECT_EQ(menu->subState, c.subState);
        // The result means something only once the menu has finished, so the value listed for
        // running cases is just a filler.
        if (c.state == T::kFinished) {
            EXPECT_EQ(menu->result, c.result);
        }
        EXPECT_EQ(gQuits, c.quits);
        TitleMenuScreen::destroy(menu);
    }
    TitleMenuScreen::languageListReachable = false;
}

// Written by the followMode lambda, which captures nothing and so needs file-scope variables.
int gFollows = 0;
std::int32_t gFollowed = -1;

// The language list takes the highlighted language, also when cancelled, and applies it (the
// port's language and its settings file follow) once, when the list has closed.
TEST_F(TitleMenuTest, TheLanguageListAppliesOnceWhenItCloses) {
    const LanguageHooks saved = GamePrefs::languageHooks();
    LanguageHooks hooks;
    hooks.mask = 0xfu << 2;
    hooks.modes = 5;
    hooks.followMode = [](std::int32_t mode) {
        ++gFollows;
        gFollowed = mode;
    };
    GamePrefs::setLanguageHooks(hooks);
    const bool wasInitialised = gsys->initialised;
    gsys->initialised = true;
    TitleMenuScreen::languageListReachable = true;
    const struct {
        const char* what;
        std::uint32_t close;
    } cases[] = {{"confirmed", kA}, {"cancelled", kB}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GamePrefs& prefs = gameflow().gamePrefs;
        // Both cases work on the game's own preferences, so each starts from language 0; otherwise
        // the second would begin with the language the first one applied.
        prefs.storeLanguage(0);
        TitleMenuScreen* menu = openMenu(0);
        // Two ups wrap from the first entry past exit to the options, A opens them, one down
        // reaches the language entry and A opens its list.
        for (std::uint32_t word : {kUp, kUp, kA, kDown, kA}) press(*menu, word);
        ASSERT_EQ(menu->subState, TitleMenuScreen::kTwoChoice);
        // Cleared after the list has opened, so that only calls from the list itself are counted.
        gFollows = 0;
        // Moves the highlight 0, 1, 0, 1. It passes over several languages but ends on 1, so a
        // call per step would show up as a count above 0.
        for (std::uint32_t word : {kDown, kUp, kDown}) press(*menu, word);
        EXPECT_EQ(gFollows, 0) << "nothing is applied while the list runs";
        press(*menu, c.close);
        EXPECT_EQ(gFollows, 1);
        EXPECT_EQ(gFollowed, 1);
        EXPECT_EQ(prefs.getLanguage(), 1);
        EXPECT_EQ(menu->state, TitleMenuScreen::kFinished);
        EXPECT_EQ(menu->result, TitleMenuScreen::kBackToPressStart);
        TitleMenuScreen::destroy(menu);
        prefs.storeLanguage(0);
    }
    TitleMenuScreen::languageListReachable = false;
    gsys->initialised = wasInitialised;
    GamePrefs::setLanguageHooks(saved);
}

// Each step in the sound menu sets the sound interface's option levels and its output mode, which
// the next sound frame gives the mix.
TEST_F(TitleMenuTest, TheSoundMenuSetsTheLevelsAndTheModeOfTheSound) {
    constexpr std::uint32_t kLeft = Controller::kStickLeft;
    constexpr std::uint32_t kRight = Controller::kStickRight;
    vaudio::resetSoundInterface();
    TitleMenuScreen* menu = openMenu(0);  // fresh preferences: stereo, both volumes 8
    for (std::uint32_t word : {kDown, kDown, kDown, kA, kA}) press(*menu, word);
    ASSERT_EQ(menu->subState, TitleMenuScreen::kSound);
    // The steps build on each other in one menu: cursor row, levels and mode carry over. Music
    // goes 8, 9, 10 and stays at 10 on a further right; effects go from 8 to 5 in three lefts; two
    // ups then return to the mode row, where left gives 1 again. Reordering steps changes the
    // expected values of later ones.
    const struct {
        const char* what;
        std::vector<std::uint32_t> inputs;
        int musicLevel, seLevel, mode;  // what the sound interface holds afterwards
    } steps[] = {
        {"mono chosen", {kRight}, 8, 8, 0},
        {"music up twice", {kDown, kRight, kRight}, 10, 8, 0},
        {"music held at its top", {kRight}, 10, 8, 0},
        {"effects down three", {kDown, kLeft, kLeft, kLeft}, 10, 5, 0},
        {"stereo chosen", {kUp, kUp, kLeft}, 10, 5, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        for (std::uint32_t word : step.inputs) press(*menu, word);
        EXPECT_EQ(vaudio::soundInterfaceState().musicLevel, step.musicLevel);
        EXPECT_EQ(vaudio::soundInterfaceState().seLevel, step.seLevel);
        EXPECT_EQ(vaudio::outputMode(), step.mode);
    }
    TitleMenuScreen::destroy(menu);
    // The sound interface is global, so its levels and mode are reset for whatever test runs next.
    vaudio::resetSoundInterface();
}

// Needs no fixture, as startKind is static and these kinds are refused. The 99 shows that a
// refused kind leaves the caller's result untouched: -1 and 9 lie outside the table, while 4 lies
// within its range but starts no section.
TEST(TitleMenuLogic, KindsOutsideTheTableStartNothing) {
    int result = 99;
    EXPECT_FALSE(TitleMenuScreen::startKind(-1, &result));
    EXPECT_FALSE(TitleMenuScreen::startKind(9, &result));
    EXPECT_FALSE(TitleMenuScreen::startKind(4, &result));  // only opens the options
    EXPECT_EQ(result, 99);
}

}  // namespace
}  // namespace ambrel::test
