// The settings overlay's Achievements page, the binding and guide lists, the gyro calibration
// countdown and the Data page's actions.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "game/port/achievements.h"
#include "game/shell/input/input_bindings.h"
#include "platform/files.h"
#include "tests/shell/overlay_test_support.h"

namespace {

namespace s = ambrel::settings;
namespace o = ambrel::overlay;
namespace a = ambrel::achievements;

// Drives the settings overlay's rows through the same calls the menu uses, adjustRow for input and
// rowLabel, rowValue, rowHelp and rowChoices for what is shown, and checks the texts and the
// effects. Rows with an action reach the outside through hooks, which here only write into one
// shared record that the tests read back. The achievements, the hooks, the controller guide and
// the panel's player are process-wide state, so the fixture clears them before and after each
// test. Tests that need hooks or a sensor install them first, then look at the row again.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// ASSERT_TRUE leaves only this helper, and needs it to return void; after a failed write the
// calling test is marked as failed but runs on.
void writeText(const std::string& path, const std::string& text) {
    ASSERT_TRUE(ambrel::platform::writeFile(path, text.data(), text.size()));
}

// What the hooks of the row actions saw.
struct Seen {
    // One counter per hook, all plain ints, so that a test table can select one with an int
    // Seen::* member pointer.
    int openFolder = 0, reset = 0, quickSave = 0, quickLoad = 0;
    // Stays at 0 until the calibration hook is called, which the gyro test reads as "not started".
    float calibrationSeconds = 0.0f;
    // The milliseconds handed out by the ticks hook. Time stands still unless a test adds to it,
    // so the countdown texts are exact.
    std::uint32_t now = 1000;
    // Null means no quick load is waiting for its confirmation; otherwise the text is borrowed
    // from a string literal.
    const char* prompt = nullptr;
};
// At namespace scope because the hook lambdas capture nothing and must still reach it.
Seen gSeen;

// Answers the host's yes-or-no questions, such as gyroInUse or dayBeingPlayed, where a test needs
// them to hold.
bool yes() { return true; }

class OverlayRowsMoreTest : public ambrel::test::OverlayTest {
protected:
    // The base fixture goes first here and last in TearDown, so the row state is reset while the
    // base's set-up stands.
    void SetUp() override {
        OverlayTest::SetUp();
        resetRowState();
    }
    void TearDown() override {
        resetRowState();
        OverlayTest::TearDown();
    }
    // Several tests write their own achievements file and expect it to be read, although a loaded
    // set is kept for the whole process; without this reset the set of an earlier test would
    // answer instead.
    static void resetRowState() {
        a::resetForTests();
        o::resetRowActionState();
        o::setRowActions({});
        o::setControllerGuide(nullptr);
        // One test switches to the second player. Left at 1, later gamepad tests would edit
        // padBindings2 while checking padBindings.
        o::bindingPlayer = 0;
        gSeen = {};
    }
    // Each hook only records its call. SetUp does not install them, so a test that skips this call
    // runs with the empty set from resetRowState.
    static void installActions() {
        o::RowActions actions;
        actions.openSaveFolder = [] { ++gSeen.openFolder; };
        actions.resetAllSettings = [] { ++gSeen.reset; };
        actions.quickSaveNow = [] { ++gSeen.quickSave; };
        actions.quickLoadNow = [] { ++gSeen.quickLoad; };
        // Reads the prompt at the moment of the call, so a test can arm and disarm the quick load
        // after the hooks are installed.
        actions.quickLoadPrompt = [] { return gSeen.prompt; };
        actions.startGyroCalibration = [](float seconds) {
            gSeen.calibrationSeconds = seconds;
            // Reports that the calibration began; the row's countdown then follows the ticks hook.
            return true;
        };
        actions.ticks = [] { return gSeen.now; };
        o::setRowActions(actions);
    }
    // Changes a copy of the present host and sets it back whole, so members the caller does not
    // touch keep the base fixture's values. The parameter is a plain function pointer, which rules
    // out capturing lambdas.
    static void withHost(void (*change)(s::Host&)) {
        s::Host host = s::host();
        change(host);
        s::setHost(host);
    }
    // Visible row of the achievement with this id.
    static int achievementRow(int id) {
        // Rows stand in display order, not id order, so the row has to be searched for: id 22 is
        // found at row 0.
        const o::PageRows rows = o::pageRows(o::kAchievementsPage);
        for (std::size_t i = 0; i < rows.rows.size(); ++i) {
            if (rows.rows[i].id == id) return static_cast<int>(i);
        }
        // No row has this id; the callers use the result without checking it, so they should pass
        // ids from 0 to 43 only.
        return -1;
    }
};

TEST_F(OverlayRowsMoreTest, AchievementsPageListsAllInDisplayOrderUnderItsHeadings) {
    const o::PageRows rows = o::pageRows(o::kAchievementsPage);
    ASSERT_EQ(rows.rows.size(), 44u);
    EXPECT_EQ(o::rowCount(o::kAchievementsPage), 44);
    // Pairs of position and id. They differ almost throughout, as in row 0 with id 22 and row 5
    // with id 0, so mixing up the two numbers would show.
    const std::vector<std::pair<int, int>> positions = {{0, 22}, {5, 0}, {29, 18}, {30, 19}, {33, 34}, {43, 43}};
    for (const auto& [position, id] : positions) {
        EXPECT_EQ(rows.rows[static_cast<std::size_t>(position)].kind, o::kAchievementRow);
        EXPECT_EQ(rows.rows[static_cast<std::size_t>(position)].id, id) << position;
        // No achievement row is hidden, so the visible position and the table position agree.
        EXPECT_EQ(rows.tableIndex[static_cast<std::size_t>(position)], position);
    }
    // The title is looked up by id 22, not by row 0.
    EXPECT_EQ(o::rowLabel(o::kAchievementsPage, 0), a::table[22].title);

    const std::vector<int> entries = o::listEntriesFor(o::kAchievementsPage, 160);
    // 44 rows and 4 headings; the capacity of 160 leaves all of them room.
    EXPECT_EQ(entries.size(), 48u);
    std::vector<int> headed;
    for (const int entry : entries) {
        // A heading is stored as the complement of the row below it. That keeps it negative even
        // above row 0, since ~0 is -1, and a second ~ gives the row back: ~(-31) is 30.
        if (entry < 0) headed.push_back(~entry);
    }
    EXPECT_EQ(headed, (std::vector<int>{0, 30, 33, 39}));
    EXPECT_STREQ(o::sectionTitle(o::kAchievementsPage, rows, 39), "CHALLENGE MODE");
}

TEST_F(OverlayRowsMoreTest, AchievementRowsShowTheUnlockedSetOfTheFile) {
    // Mixes good and odd lines: "#5" must not unlock 5, the blank before 12 is skipped, "3abc"
    // counts as 3, and 44 and -1 lie outside the ids 0 to 43.
    writeText(a::kFileName, "#5\n7\n 12\n44\n-1\n3abc\n");
    struct Case {
        int id;
        bool unlocked;
    };
    for (const Case c : {Case{7, true}, Case{12, true}, Case{3, true}, Case{5, false}, Case{0, false}}) {
        SCOPED_TRACE(c.id);
        const int row = achievementRow(c.id);
        // For an achievement, enabled means unlocked; the row has no setting to change in either
        // state.
        EXPECT_EQ(o::rowEnabled(o::kAchievementsPage, row), c.unlocked);
        EXPECT_EQ(o::rowHelp(o::kAchievementsPage, row),
                  std::string(a::table[static_cast<std::size_t>(c.id)].description) +
                      (c.unlocked ? "\n\nUnlocked." : "\n\nLocked."));
        // Starts at 0 so that the -1 checked below must have been written by rowChoices.
        int current = 0;
        EXPECT_TRUE(o::rowChoices(o::kAchievementsPage, row, current).empty());
        EXPECT_EQ(current, -1);
        EXPECT_FALSE(o::rowActsOnConfirm(o::kAchievementsPage, row));
    }
    // The file is read once per process.
    writeText(a::kFileName, "5\n");
    // The new file names 5, yet the row stays locked, because the set loaded above still answers.
    EXPECT_FALSE(o::rowEnabled(o::kAchievementsPage, achievementRow(5)));
}

TEST_F(OverlayRowsMoreTest, AchievementHelpSaysWhyTheyDoNotCount) {
    struct Case {
        const char* name;
        void (*set)();
        const char* reason;  // null: they count
    };
    // The reason depends on s::current, the run mode and the committed coop mode. The hard mode
    // case sets an extra too, but gets no reason, since hard mode keeps the extras from acting.
    const Case cases[] = {
        {"original settings", [] {}, nullptr},
        {"infinite day", [] { s::current.infiniteDay = 1; }, "Achievements are off while cheats are on."},
        {"enemy health", [] { s::current.tekiHealthPct = 50; }, "Achievements are off while cheats are on."},
        {"big limit", [] { s::current.budlLimit = 150; }, "Achievements are off while cheats are on."},
        {"hard mode holds the extras",
         [] {
             ambrel::runmodes::setHard(true);
             s::current.budlInvincible = 1;
         },
         nullptr},
        {"two captains",
         [] {
             ambrel::coop::setTwoPlayers(true);
             ambrel::coop::setSecondCaptainPending(true);
             // The two captains count once the mode is committed, so the pending choice is
             // followed by the commit.
             ambrel::coop::commitMode();
         },
         "Achievements are off in Versus mode."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings, run mode and coop mode are put back separately before each case; otherwise an
        // infinite day from an earlier case would still give the later ones a reason.
        s::setDefaults();
        ambrel::runmodes::setHard(false);
        ambrel::coop::clearCommitted();
        c.set();
        const std::string help = o::rowHelp(o::kAchievementsPage, 0);
        if (c.reason) {
            // Compares the tail only, as the achievement's own description comes first.
            EXPECT_TRUE(endsWith(help, std::string("Locked.\n\n") + c.reason)) << help;
        } else {
            // Ending in "Locked." also proves that no reason follows it.
            EXPECT_TRUE(endsWith(help, "Locked.")) << help;
        }
    }
    // The last case commits two players, and no further turn of the loop clears that.
    ambrel::coop::clearCommitted();
}

// An unlock is written once, logged and queued as a toast; a refused one stays locked and raises
// the off notice once.
TEST_F(OverlayRowsMoreTest, AnUnlockIsStoredOnceAndARefusedOneStaysLocked) {
    writeText(a::kFileName, "7\n");
    // The file is written with the platform's line end, so the expected text is built from it too.
    const std::string eol(ambrel::platform::kTextLineEnd);
    a::unlock(36);
    EXPECT_TRUE(a::isUnlocked(36));
    // The 7 already on file survives the write, and a heading line is put on top.
    EXPECT_EQ(ambrel::platform::readTextFile(a::kFileName).value_or(""),
              "# Free Ambrel achievements (unlocked ids)" + eol + "7" + eol + "36" + eol);
    // Only the new unlock is announced, not the 7 that came from the file.
    EXPECT_EQ(a::toasts.ids, (std::deque<std::int32_t>{36}));
    // A marker text: any write by the three calls below would replace it. The first id is already
    // unlocked, the other two are out of range.
    writeText(a::kFileName, "kept\n");
    a::unlock(36);
    a::unlock(44);
    a::unlock(-1);
    EXPECT_EQ(ambrel::platform::readTextFile(a::kFileName).value_or(""), "kept\n");
    EXPECT_EQ(a::toasts.ids.size(), 1u);

    s::current.infiniteDay = 1;
    a::unlock(38);
    EXPECT_FALSE(a::isUnlocked(38));
    const std::uint32_t notice = a::toasts.offNoticeAt;
    EXPECT_NE(notice, 0u);
    // Cleared by hand so that a second notice could be seen; the refusal below must leave it at 0.
    a::toasts.offNoticeAt = 0;
    a::unlock(38);
    EXPECT_EQ(a::toasts.offNoticeAt, 0u);  // once per process
    s::current.infiniteDay = 0;
    // The refusal left no mark on the achievement: with the cheat off, the same id unlocks.
    a::unlock(38);
    EXPECT_TRUE(a::isUnlocked(38));
}

// The unlock's write, prepared by the load, still replaces the file whole: a reader of the old file
// keeps the old text, the new one has every id, and no temporary is left beside it.
TEST_F(OverlayRowsMoreTest, AnUnlockReplacesTheFileWholeLeavingNoTemporary) {
    writeText(a::kFileName, "3\n");
    a::load();
#ifndef _WIN32  // a file held open cannot be replaced on Windows
    // Opened before the unlocks. A replaced file lives on for a handle that is already open,
    // whereas writing in place would change what this handle reads.
    std::FILE* reader = std::fopen(a::kFileName, "rb");
    ASSERT_NE(reader, nullptr);
#endif
    a::unlock(12);
    // A second unlock shows that replacing works again after the write prepared by load() has been
    // used.
    a::unlock(40);
#ifndef _WIN32
    // Zero-filled and longer than the two bytes expected, so the text is terminated when it
    // becomes a string below.
    char held[8] = {};
    EXPECT_EQ(std::fread(held, 1, sizeof held, reader), 2u);
    std::fclose(reader);
    EXPECT_EQ(std::string(held), "3\n");
#endif
    const std::string eol(ambrel::platform::kTextLineEnd);
    EXPECT_EQ(ambrel::platform::readTextFile(a::kFileName).value_or(""),
              "# Free Ambrel achievements (unlocked ids)" + eol + "3" + eol + "12" + eol + "40" + eol);
    for (const std::string& name : ambrel::platform::listDirectory(".")) {
        EXPECT_FALSE(ambrel::platform::isReplaceTemporary(name)) << name;
    }
}

TEST_F(OverlayRowsMoreTest, KeyboardListNamesKeysCapturesAndRestoresDefaults) {
    EXPECT_EQ(o::rowCount(o::kKeyboardPage), 31);
    EXPECT_EQ(o::rowLabel(o::kKeyboardPage, 0), "A");
    EXPECT_EQ(o::rowLabel(o::kKeyboardPage, 30), "Quick Load");
    // Row 31 is one past the end and gives an empty label.
    EXPECT_EQ(o::rowLabel(o::kKeyboardPage, 31), "");
    const std::string primary = ambrel::input::bindingName(s::edited.keyBindings[0]);
    // Row 0 has a second binding by default and shows both; row 2 has none, so only the first name
    // appears, without a slash.
    EXPECT_EQ(o::rowValue(o::kKeyboardPage, 0), primary + " / Mouse Left");
    EXPECT_EQ(o::rowValue(o::kKeyboardPage, 2), ambrel::input::bindingName(s::edited.keyBindings[2]));

    // Direction 0 with confirm starts capturing the first binding. Only this row shows the prompt;
    // row 3 keeps its value.
    o::adjustRow(o::kKeyboardPage, 2, 0, true);
    EXPECT_EQ(o::rowValue(o::kKeyboardPage, 2), "[Press a key / Del: none]");
    EXPECT_EQ(o::rowValue(o::kKeyboardPage, 3), ambrel::input::bindingName(s::edited.keyBindings[3]));
    // A step to the right captures the second binding instead, and the capture moves from row 2 to
    // row 4.
    o::adjustRow(o::kKeyboardPage, 4, +1, false);
    EXPECT_EQ(o::bindingCapture.row, 4);
    EXPECT_EQ(o::rowValue(o::kKeyboardPage, 4), "[2nd: press a key / Del: none]");
    o::cancelBindingCapture();

    // Spoils both columns of row 4 and gives row 6 a second binding it lacks by default. A step to
    // the left must restore both columns, which for row 6 means emptying the second.
    s::edited.keyBindings[4] = 0;
    s::edited.keyBindings2[4] = 0;
    s::edited.keyBindings2[6] = ambrel::input::kMouseRightCode;
    o::adjustRow(o::kKeyboardPage, 4, -1, false);
    o::adjustRow(o::kKeyboardPage, 6, -1, false);
    EXPECT_EQ(s::edited.keyBindings[4], s::defaultKeyBindings()[4]);
    EXPECT_EQ(s::edited.keyBindings2[4], ambrel::input::kMouseMiddleCode);
    EXPECT_EQ(s::edited.keyBindings2[6], ambrel::input::kKeyNone);
}

TEST_F(OverlayRowsMoreTest, GamepadListTogglesDefaultAndNoneForThePanelsPlayer) {
    EXPECT_EQ(o::rowCount(o::kGamepadPage), 31);
    EXPECT_EQ(o::rowLabel(o::kGamepadPage, 23), "Gyro Recenter");
    struct Step {
        std::int32_t before;
        int direction;
        std::int32_t after;
        const char* shown;
    };
    // A default shows the layout's own input for the action.
    const std::string start = ambrel::input::padCodeName(ambrel::input::defaultPadBinding(s::edited.padScheme, 5));
    // -1 stands for the default and -2 for none. Left from the default gives none and right from
    // none gives the default, while a binding of one's own, 0 or 1011, goes to the default in
    // either direction.
    const Step steps[] = {
        {-1, -1, -2, "None"},
        {-2, +1, -1, start.c_str()},
        {0, +1, -1, start.c_str()},
        {1011, -1, -1, start.c_str()},
    };
    for (const Step& step : steps) {
        s::edited.padBindings[5] = step.before;
        o::adjustRow(o::kGamepadPage, 5, step.direction, false);
        EXPECT_EQ(s::edited.padBindings[5], step.after) << step.before;
        EXPECT_EQ(o::rowValue(o::kGamepadPage, 5), step.shown);
    }
    s::edited.padBindings[6] = 0;
    // Code 0 is a real input with a name, not an empty binding.
    EXPECT_EQ(o::rowValue(o::kGamepadPage, 6), ambrel::input::padCodeName(0));

    // From here the page edits the second player's table, padBindings2.
    o::bindingPlayer = 1;
    s::edited.padBindings2[7] = 3;
    o::adjustRow(o::kGamepadPage, 7, +1, false);
    EXPECT_EQ(s::edited.padBindings2[7], -1);
    EXPECT_EQ(s::edited.padBindings[7], -1);  // the first player's table is left alone

    o::adjustRow(o::kGamepadPage, 8, 0, true);
    EXPECT_EQ(o::rowValue(o::kGamepadPage, 8), "[Press a button...]");
}

TEST_F(OverlayRowsMoreTest, ButtonRowsShowTheirBindingAndOpenTheGamepadList) {
    // The recenter row is hidden while the gyro is off, and rowOf could not find it.
    s::edited.gyroEnabled = 1;
    s::edited.padBindings[23] = 2;
    const int recenter = rowOf(o::kControlsPage, "Gyro Recenter Button");
    // The value is followed by "  >", the mark of a row that opens another page.
    EXPECT_EQ(o::rowValue(o::kControlsPage, recenter), std::string(ambrel::input::padCodeName(2)) + "  >");
    EXPECT_EQ(o::rowOpens(o::kControlsPage, recenter), o::kGamepadPage);
    // The list opens on the row of the button that led there, 23, rather than at the top.
    EXPECT_EQ(o::initialFocus(o::kGamepadPage), 23);
    EXPECT_EQ(o::rowOpens(o::kControlsPage, rowOf(o::kControlsPage, "Keyboard Bindings")), o::kKeyboardPage);
    EXPECT_EQ(o::initialFocus(o::kKeyboardPage), 0);
}

TEST_F(OverlayRowsMoreTest, GuideListShowsTheLinesOfTheGuide) {
    // The fixture has set no guide, and that gives an empty page.
    EXPECT_EQ(o::rowCount(o::kGuidePage), 0);
    o::setControllerGuide([] { return std::vector<o::GuideLine>{{"Throw", "A"}, {"Whistle", "B / R Trigger"}}; });
    ASSERT_EQ(o::rowCount(o::kGuidePage), 2);
    EXPECT_EQ(o::rowLabel(o::kGuidePage, 1), "Whistle");
    EXPECT_EQ(o::rowValue(o::kGuidePage, 1), "B / R Trigger");
    // Two lines end at row 1, so row 2 is past the end and gives an empty value.
    EXPECT_EQ(o::rowValue(o::kGuidePage, 2), "");
    EXPECT_EQ(o::rowOpens(o::kControlsPage, rowOf(o::kControlsPage, "Controller Guide")), o::kGuidePage);
}

TEST_F(OverlayRowsMoreTest, GyroCalibrationCountsDownOnItsRow) {
    installActions();
    s::edited.gyroEnabled = 1;
    const int row = rowOf(o::kControlsPage, "Gyro Calibrate");
    EXPECT_EQ(o::rowValue(o::kControlsPage, row), "No sensor");
    // A confirm on the locked row must not reach the hook.
    o::adjustRow(o::kControlsPage, row, 0, true);
    EXPECT_EQ(gSeen.calibrationSeconds, 0.0f);  // locked without a sensor

    // With a sensor in use the same row unlocks; its index stays valid, as only its value changes.
    withHost([](s::Host& h) { h.gyroInUse = yes; });
    EXPECT_TRUE(o::rowActsOnConfirm(o::kControlsPage, row));
    o::adjustRow(o::kControlsPage, row, +1, false);
    EXPECT_EQ(gSeen.calibrationSeconds, 0.0f);  // only A starts it
    EXPECT_EQ(o::rowValue(o::kControlsPage, row), "Press A (keep still)");
    o::adjustRow(o::kControlsPage, row, 0, true);
    EXPECT_EQ(gSeen.calibrationSeconds, 2.0f);
    EXPECT_EQ(o::rowValue(o::kControlsPage, row), "Hold still... 2.0");
    // 1500 of the 2000 ms are gone, so 0.5 s is left.
    gSeen.now += 1500;
    EXPECT_EQ(o::rowValue(o::kControlsPage, row), "Hold still... 0.5");
    // Exactly 2000 ms have passed: the countdown ends on reaching zero, not one tick later.
    gSeen.now += 500;
    EXPECT_EQ(o::rowValue(o::kControlsPage, row), "Press A (keep still)");
}

TEST_F(OverlayRowsMoreTest, DataRowsRunTheirActionOnConfirmOnly) {
    installActions();
    // The quick save and quick load rows depend on the game's state, so the host reports an active
    // quick save and a day in play.
    withHost([](s::Host& h) {
        h.quickSaveActive = yes;
        h.dayBeingPlayed = yes;
    });
    struct Case {
        const char* label;
        int Seen::*counter;
    };
    const Case cases[] = {
        {"Open Save Folder", &Seen::openFolder},
        {"Reset all settings to defaults", &Seen::reset},
        {"Quick Save now", &Seen::quickSave},
        {"Quick Load now", &Seen::quickLoad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const int row = rowOf(o::kDataPage, c.label);
        // rowOf gives a negative number for a label that is not shown; stop before it is used as a
        // row.
        ASSERT_GE(row, 0);
        EXPECT_TRUE(o::rowActsOnConfirm(o::kDataPage, row));
        o::adjustRow(o::kDataPage, row, -1, false);
        o::adjustRow(o::kDataPage, row, +1, false);
        EXPECT_EQ(gSeen.*c.counter, 0);
        // While probing is set, rows are only being tried out, so even a confirm must not run the
        // action.
        o::probing = true;
        o::adjustRow(o::kDataPage, row, 0, true);
        o::probing = false;
        EXPECT_EQ(gSeen.*c.counter, 0);
        o::adjustRow(o::kDataPage, row, 0, true);
        EXPECT_EQ(gSeen.*c.counter, 1);
    }
    // The loop checks each row's own counter only; the sum would exceed 4 if a row also ran
    // another row's action.
    EXPECT_EQ(gSeen.openFolder + gSeen.reset + gSeen.quickSave + gSeen.quickLoad, 4);
}

TEST_F(OverlayRowsMoreTest, ArmedQuickLoadShowsItsPrompt) {
    installActions();
    const int row = o::quickLoadRow();
    EXPECT_EQ(row, rowOf(o::kDataPage, "Quick Load now"));
    EXPECT_EQ(o::rowValue(o::kDataPage, row), "A: load");
    // Kept to show that the ordinary help returns once the prompt is gone.
    const std::string help = o::rowHelp(o::kDataPage, row);
    gSeen.prompt = "Load the quick save? A: yes";
    EXPECT_EQ(o::rowValue(o::kDataPage, row), "A: confirm");
    // The prompt replaces the help text instead of being added to it.
    EXPECT_EQ(o::rowHelp(o::kDataPage, row), "Load the quick save? A: yes");
    gSeen.prompt = nullptr;
    EXPECT_EQ(o::rowHelp(o::kDataPage, row), help);
}

}  // namespace
