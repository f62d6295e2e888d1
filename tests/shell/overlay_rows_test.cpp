// The settings overlay's row model: which rows a page shows, their headings, value texts, steps
// and the choice lists gathered by stepping, and the row addressing of setRowChoice.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "game/port/hard_mode.h"
#include "tests/shell/overlay_test_support.h"
#include "tests/support/character_item_writer.h"

namespace {

namespace s = ambrel::settings;
namespace o = ambrel::overlay;
using ambrel::test::OverlayTest;

// Checks the overlay's row model through labels: a test changes the edited settings, finds a row
// by its label and reads its value, steps it or gathers its choices. Rows come and go with the
// settings, so a row number holds only for the state in which it was looked up. Most edits stay in
// s::edited, while a budlet model goes straight to s::current and the settings file. Hard mode,
// the selected display mode and the probing flags live outside the edited settings and are set or
// checked on their own.
bool contains(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

using OverlayRowsTest = OverlayTest;

TEST_F(OverlayRowsTest, RowsFollowTheSettingsThatShowThem) {
    struct Case {
        const char* name;
        std::function<void()> set;
        int page;
        // Labels that must and must not be on the page; rows named in neither list are not
        // checked.
        std::vector<std::string> shown, hidden;
    };
    const std::vector<Case> cases = {
        {"classic scheme", [] {}, o::kControlsPage, {"Control Scheme"}, {"Mouse Sensitivity"}},
        {"gyro off",
         [] {},
         o::kControlsPage,
         {"Gyro Aiming"},
         {"Gyro Sensitivity", "Gyro Invert", "Gyro Calibrate", "Gyro Recenter Button"}},
        {"gyro on",
         [] { s::edited.gyroEnabled = 1; },
         o::kControlsPage,
         {"Gyro Sensitivity", "Gyro Invert", "Gyro Calibrate", "Gyro Recenter Button"},
         {}},
        {"aim always",
         [] { s::edited.rsAimMode = 2; },
         o::kControlsPage,
         {"Right Stick Aim Sensitivity"},
         {"Right Stick Aim Button"}},
        {"aim while held",
         [] { s::edited.rsAimMode = 1; },
         o::kControlsPage,
         {"Right Stick Aim Sensitivity", "Right Stick Aim Button"},
         {}},
        {"colours off", [] {}, o::kGraphicsPage, {"Colour Adjustments"}, {"Gamma", "Brightness", "Saturation"}},
        {"lock-on off", [] {}, o::kControlsPage, {"Lock-On"}, {"Charge"}},
        {"free camera on", [] { s::edited.freeCamera = 1; }, o::kCameraPage, {"Face Forward Aims At"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from the current settings, so a gyro switched on by one case does not
        // show its rows in the next.
        s::edited = s::current;
        c.set();
        const auto shown = labels(c.page);
        for (const auto& label : c.shown) EXPECT_TRUE(contains(shown, label)) << label;
        for (const auto& label : c.hidden) EXPECT_FALSE(contains(shown, label)) << label;
    }
}

TEST_F(OverlayRowsTest, MouseSensitivityAppearsRightBelowTheControlScheme) {
    // Mode 1 brings in the mouse row, which the classic scheme hides. The check compares
    // positions, so rows added above would not break it.
    s::edited.controlMode = 1;
    EXPECT_EQ(rowOf(o::kControlsPage, "Mouse Sensitivity"), rowOf(o::kControlsPage, "Control Scheme") + 1);
}

TEST_F(OverlayRowsTest, HeadingsStandAboveTheirFirstShownRow) {
    // Display: DISPLAY above row 0, RENDERING above row 3.
    EXPECT_EQ(o::listEntriesFor(o::kDisplayPage, 96), (std::vector<int>{~0, 0, 1, 2, ~3, 3, 4, 5, 6}));
    const o::PageRows graphics = o::pageRows(o::kGraphicsPage);
    EXPECT_STREQ(o::sectionTitle(o::kGraphicsPage, graphics, 0), "IMAGE");
    // Only the first shown row of a section has a heading; the others give null.
    EXPECT_EQ(o::sectionTitle(o::kGraphicsPage, graphics, 1), nullptr);
    // With the colour sliders hidden, the row after Colour Adjustments is Texture Packs under CONTENT.
    EXPECT_STREQ(o::sectionTitle(o::kGraphicsPage, graphics, rowOf(o::kGraphicsPage, "Texture Packs")), "CONTENT");
    // The title above each page's top row must be the first one that sectionHeaders lists for that
    // page. For a page without a heading both sides are null, which EXPECT_STREQ takes as equal.
    for (int page = 0; page <= o::kDataPage; ++page) {
        const char* first = nullptr;
        for (const auto& header : o::sectionHeaders()) {
            // Keeps the first match only; later headings of the same page belong further down.
            if (header.page == page && !first) first = header.title;
        }
        EXPECT_STREQ(o::sectionTitle(page, o::pageRows(page), 0), first) << "page " << page;
    }
    // The capacity cuts the list, heading lines included.
    EXPECT_EQ(o::listEntriesFor(o::kDisplayPage, 4), (std::vector<int>{~0, 0, 1, 2}));
}

TEST_F(OverlayRowsTest, ValueTexts) {
    struct Case {
        const char* name;
        std::function<void()> set;
        int page;
        const char* label;
        const char* expected;
    };
    // Some texts depend on more than the stored number. Hard mode shows its own day length and
    // carry speed, a respawn of 90 s is shown in whole minutes as "Every 1 min" while 30 s stays
    // in seconds, and an enemy health of -1 reads "Insta Kill".
    const std::vector<Case> cases = {
        {"original day", [] {}, o::kCheatsPage, "Day Length", "13.5 min (original)"},
        {"infinite day", [] { s::edited.infiniteDay = 1; }, o::kCheatsPage, "Day Length", "Infinite"},
        {"hard day", [] { ambrel::runmodes::setHard(true); }, o::kCheatsPage, "Day Length", "8 min (Hard)"},
        {"hard carry", [] { ambrel::runmodes::setHard(true); }, o::kCheatsPage, "Carry Speed", "1x (Hard)"},
        {"carry 2.5x", [] { s::edited.carrySpeedPct = 250; }, o::kCheatsPage, "Carry Speed", "2.5x"},
        {"big limit", [] { s::edited.budlLimit = 300; }, o::kCheatsPage, "Budlet Limit", "300  (may cost performance)"},
        {"insta kill", [] { s::edited.tekiHealthPct = -1; }, o::kCheatsPage, "Enemy Health", "Insta Kill"},
        {"original health", [] {}, o::kCheatsPage, "Vellick Health", "100% (original)"},
        {"whistle", [] {}, o::kCheatsPage, "Whistle Radius", "100%  (original)"},
        {"respawn 90 s", [] { s::edited.bombRespawnSec = 90; }, o::kControlsPage, "Bomb Rock Respawn", "Every 1 min"},
        {"respawn 30 s", [] { s::edited.bombRespawnSec = 30; }, o::kControlsPage, "Bomb Rock Respawn", "Every 30 s"},
        {"invert x", [] { s::edited.stickInvert = 1; }, o::kControlsPage, "Stick Invert", "InvX / NorY"},
        {"hidden gamma", [] {}, o::kGraphicsPage, "Colour Adjustments", "Off"},
        {"neutral gamma", [] { s::edited.colourGrading = 1; }, o::kGraphicsPage, "Gamma", "1.00  (neutral)"},
        {"brightness",
         [] {
             // The brightness row exists only while the colour adjustments are on, so the value
             // alone would leave nothing to look up.
             s::edited.colourGrading = 1;
             s::edited.brightness = 0.1f;
         },
         o::kGraphicsPage, "Brightness", "+0.10"},
        {"window size", [] {}, o::kDisplayPage, "Resolution", "1280x720  16:9"},
        {"native size",
         [] {
             // This matches the desktop of the test's host, which adds "(native)" to the text.
             s::edited.windowWidth = 1920;
             s::edited.windowHeight = 1080;
         },
         o::kDisplayPage, "Resolution", "1920x1080  16:9  (native)"},
        {"borderless", [] { s::edited.displayMode = 2; }, o::kDisplayPage, "Resolution", "Desktop (1920x1080)"},
        {"render scale", [] { s::edited.renderScale = 0.6666667f; }, o::kDisplayPage, "3D Resolution", "Auto (native)"},
        {"no packs", [] {}, o::kGraphicsPage, "Texture Packs", "0 installed  >"},
        {"no models", [] {}, o::kGraphicsPage, "HD Models", "0 / 11 files  >"},
        {"game budlet", [] {}, o::kGraphicsPage, "Red Budlet", "Game"},
        {"quick save", [] { s::edited.quickSave = 1; }, o::kDataPage, "Quick Save (experimental)",
         "On  (restart required)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s::edited = s::current;
        // Hard mode is not part of s::edited, so restoring the settings does not end it; a case
        // after "hard carry" would still show the hard values.
        ambrel::runmodes::setHard(false);
        c.set();
        EXPECT_EQ(value(c.page, c.label), c.expected);
    }
}

TEST_F(OverlayRowsTest, StepsFollowTheRowsLists) {
    const int day = rowOf(o::kCheatsPage, "Day Length");
    // 30 is the last length in the list. The next step switches to the infinite day, and the one
    // after that wraps round to 5 and clears the flag.
    s::edited.dayLength = 30;
    o::adjustRow(o::kCheatsPage, day, +1, false);
    EXPECT_EQ(s::edited.infiniteDay, 1);
    o::adjustRow(o::kCheatsPage, day, +1, false);
    EXPECT_EQ(s::edited.infiniteDay, 0);
    EXPECT_EQ(s::edited.dayLength, 5);

    // A stored value that is not in the list counts as the first one, then advances.
    s::edited.budlLimit = 80;
    o::adjustRow(o::kCheatsPage, rowOf(o::kCheatsPage, "Budlet Limit"), +1, false);
    EXPECT_EQ(s::edited.budlLimit, 100);

    const int invert = rowOf(o::kControlsPage, "Stick Invert");
    // The four values 0 to 3 form a ring: left from 0 gives 3, and right from 3 gives 0.
    o::adjustRow(o::kControlsPage, invert, -1, false);
    EXPECT_EQ(s::edited.stickInvert, 3);
    o::adjustRow(o::kControlsPage, invert, +1, false);
    EXPECT_EQ(s::edited.stickInvert, 0);

    // Hard mode fixes the carry speed, so the step must leave the stored 100 alone.
    ambrel::runmodes::setHard(true);
    o::adjustRow(o::kCheatsPage, rowOf(o::kCheatsPage, "Carry Speed"), +1, false);
    EXPECT_EQ(s::edited.carrySpeedPct, 100);
}

TEST_F(OverlayRowsTest, BudletModelRowCyclesThroughTheColoursModelsAndKeepsTheChoice) {
    ambrel::test::writeCharacterItem("Load/Budlet", "leafy", "Leafy", "budlet_red");
    ambrel::test::writeCharacterItem("Load/Budlet", "bluey", "Bluey", "budlet_blue");
    ambrel::test::writeCharacterItem("Load/Budlet", "every", "Everyone", "budlet_all");
    // The items have to be on disk before the scan, which builds the catalogue the row steps
    // through.
    ambrel::scanBudletModels();
    // The red row offers the model made for red and the one for all colours; "Bluey" must never
    // turn up in it.
    const int red = rowOf(o::kGraphicsPage, "Red Budlet");
    std::vector<std::string> seen;
    {
        // Keeps what the steps print out of the test's output; the inner block ends the capture
        // before the checks.
        ambrel::test::StdoutCapture quiet;
        // Three steps go once round "Game", "Everyone" and "Leafy", ending where they began.
        for (int i = 0; i < 3; ++i) {
            o::adjustRow(o::kGraphicsPage, red, +1, false);
            seen.push_back(o::rowValue(o::kGraphicsPage, red));
        }
    }
    // The catalogue lists by name.
    EXPECT_EQ(seen, (std::vector<std::string>{"Everyone", "Leafy", "Game"}));
    int current = -1;
    EXPECT_EQ(o::rowChoices(o::kGraphicsPage, red, current), (std::vector<std::string>{"Game", "Everyone", "Leafy"}));
    // "Game" is selected again after the full round, so the present choice is entry 0.
    EXPECT_EQ(current, 0);
    // A choice is saved at once.
    ambrel::test::StdoutCapture quiet;
    // Left from "Game" wraps to the last entry, "Leafy".
    o::adjustRow(o::kGraphicsPage, red, -1, false);
    quiet.take();
    // The setting keeps the item's id "leafy", not the title "Leafy" that the row shows. It is in
    // s::current already, without the edited settings being applied.
    EXPECT_EQ(s::current.budletModelRed, "leafy");
    EXPECT_NE(settingsFile().find("budletModelRed = leafy"), std::string::npos);
}

TEST_F(OverlayRowsTest, ChoicesWrapOrRunFromEndToEnd) {
    int current = -1;
    s::edited.displayMode = 1;
    // A row that wraps lists its choices from the present value onwards: mode 1 is Fullscreen,
    // then come 2, Borderless, and 0, Windowed. The present choice is therefore entry 0.
    EXPECT_EQ(o::rowChoices(o::kDisplayPage, 0, current),
              (std::vector<std::string>{"Fullscreen", "Borderless", "Windowed"}));
    EXPECT_EQ(current, 0);

    // The dead zone stops at its ends, so its list always runs from 0 to 127 and the present value
    // lies somewhere inside.
    const auto deadZone = o::rowChoices(o::kControlsPage, rowOf(o::kControlsPage, "Stick Dead Zone"), current);
    // Makes sure that entry 2, read below, exists.
    ASSERT_GE(deadZone.size(), 4u);
    EXPECT_EQ(deadZone.front(), "0");
    EXPECT_EQ(deadZone.back(), "127");
    EXPECT_EQ(current, 2);  // 0, 4, then the default 8
    EXPECT_EQ(deadZone[static_cast<std::size_t>(current)], "8");

    // Rows that hold no value of their own have no choices.
    EXPECT_TRUE(o::rowChoices(o::kControlsPage, rowOf(o::kControlsPage, "Keyboard Bindings"), current).empty());
    EXPECT_EQ(current, -1);
}

TEST_F(OverlayRowsTest, GatheringChoicesLeavesTheSettingsAsTheyWere) {
    // Switching on the gyro and the colour adjustments brings in rows that would otherwise be
    // hidden and go untested.
    s::edited.gyroEnabled = 1;
    s::edited.colourGrading = 1;
    s::edited.brightness = 0.05f;
    // The selected display mode is not part of s::edited, so it is given a value of its own and
    // compared separately.
    s::selectedMode = 1;
    // The choices are found by really stepping the rows, so the settings change on the way and
    // must be put back. The file text serves as a snapshot of all saved values at once.
    const std::string before = s::fileText(s::edited);
    int current = -1;
    for (int page = 0; page <= o::kCheatsPage; ++page) {
        for (int row = 0; row < o::rowCount(page); ++row) o::rowChoices(page, row, current);
    }
    EXPECT_EQ(s::fileText(s::edited), before);
    EXPECT_EQ(s::selectedMode, 1);
    // Both flags must be down again. If probing stayed set, a later confirm on an action row would
    // do nothing.
    EXPECT_FALSE(o::probing);
    EXPECT_FALSE(s::bulkStepping);
}

TEST_F(OverlayRowsTest, LockedRowsHaveTheirReasonAndNoChoices) {
    // No controller is connected.
    const int aim = rowOf(o::kControlsPage, "Right Stick Aim");
    // The row is still shown and keeps its value; only changing it is barred, and the help gives
    // the reason.
    EXPECT_FALSE(o::rowEnabled(o::kControlsPage, aim));
    EXPECT_EQ(o::rowHelp(o::kControlsPage, aim), "Connect a controller first.");
    // Starts at 0 so that the -1 below is known to come from the call.
    int current = 0;
    EXPECT_TRUE(o::rowChoices(o::kControlsPage, aim, current).empty());
    EXPECT_EQ(current, -1);
    // The step is refused, so the mode stays 0 and the row still reads "Off".
    o::adjustRow(o::kControlsPage, aim, +1, false);
    EXPECT_EQ(s::edited.rsAimMode, 0);
    EXPECT_EQ(o::rowValue(o::kControlsPage, aim), "Off");
}

TEST_F(OverlayRowsTest, ResolutionListOffersTheSizesOfTheDisplayMode) {
    const int resolution = rowOf(o::kDisplayPage, "Resolution");
    int current = -1;
    const auto sizes = o::rowChoices(o::kDisplayPage, resolution, current);
    // Guards front(), which is undefined on an empty list.
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.front(), "1920x1080  16:9  (native)");
    ASSERT_GE(current, 0);
    // rfind with position 0 tests for a prefix, so the entry may carry more text after the size
    // and ratio.
    EXPECT_EQ(sizes[static_cast<std::size_t>(current)].rfind("1280x720  16:9", 0), 0u);
    EXPECT_EQ(o::rowOpens(o::kDisplayPage, resolution), o::kResolutionPage);
    // The page opens on the size in use, the same index that rowChoices reported.
    EXPECT_EQ(o::initialFocus(o::kResolutionPage), current);

    s::edited.displayMode = 2;  // borderless: always the desktop size
    // 0 means that the row opens no page.
    EXPECT_EQ(o::rowOpens(o::kDisplayPage, resolution), 0);
    // The sizes are still listed, but none of them is the present one, hence -1.
    EXPECT_EQ(o::rowChoices(o::kDisplayPage, resolution, current).size(), sizes.size());
    EXPECT_EQ(current, -1);
}

TEST_F(OverlayRowsTest, SetRowChoiceAddressesRowsAsTheDocumentDoes) {
    s::setRowChoice(o::kDisplayPage, 0, 2);  // Display Mode: Windowed, Fullscreen, Borderless
    EXPECT_EQ(s::edited.displayMode, 2);
    // Back to windowed, as the borderless mode does not let a size be chosen.
    s::edited.displayMode = 0;

    int current = -1;
    const int resolution = rowOf(o::kDisplayPage, "Resolution");
    const auto sizes = o::rowChoices(o::kDisplayPage, resolution, current);
    // Entry 0 is the native size, 1920x1080.
    s::setRowChoice(o::kDisplayPage, resolution, 0);
    EXPECT_EQ(s::edited.windowWidth, 1920);
    EXPECT_EQ(s::edited.windowHeight, 1080);
    // The index into displayModes must move along with the edited width and height, or the two
    // would name different sizes.
    EXPECT_EQ(s::displayModes[static_cast<std::size_t>(s::selectedMode)].width, 1920);

    // Out of range, or the present value: nothing changes.
    const int limit = rowOf(o::kCheatsPage, "Budlet Limit");
    s::setRowChoice(o::kCheatsPage, limit, 99);
    s::setRowChoice(o::kCheatsPage, limit, -1);
    // Neither 99 nor -1 is clamped to the nearest entry; the limit keeps its 100.
    EXPECT_EQ(s::edited.budlLimit, 100);
    s::setRowChoice(o::kCheatsPage, limit, 2);  // 100, 150, 200, ...: the list starts at the present value
    EXPECT_EQ(s::edited.budlLimit, 200);
}

TEST_F(OverlayRowsTest, OnlyDisplayRowsOtherThanFpsStartTheKeepCountdown) {
    s::headless = false;
    s::edited.vsync = false;  // no swap interval asked of a driver that is not there
    ambrel::test::StdoutCapture quiet;
    // FPS Mode is stepped first because the flag starts out false: once Aspect Ratio has raised
    // it, it could no longer show that FPS Mode leaves it alone.
    o::adjustRow(o::kDisplayPage, rowOf(o::kDisplayPage, "FPS Mode"), +1, false);
    EXPECT_EQ(s::edited.fpsMode, 1);
    EXPECT_FALSE(s::displayChangePending);
    // This row changes the picture itself, so the change waits to be kept.
    o::adjustRow(o::kDisplayPage, rowOf(o::kDisplayPage, "Aspect Ratio"), +1, false);
    EXPECT_TRUE(s::displayChangePending);
}

TEST_F(OverlayRowsTest, AspectLabels) {
    // The wide labels are names for near ratios: 2560x1080 is about 2.37 and 3440x1440 about 2.39,
    // and both read "21:9". 1366x768 is about 1.779, close to 16:9, yet it is shown as the number
    // 1.78. A size of 0x0 gives "?" instead of dividing by zero.
    const std::vector<std::tuple<int, int, std::string>> cases = {
        {1920, 1080, "16:9"}, {1680, 1050, "16:10"}, {2560, 1080, "21:9"}, {3440, 1440, "21:9"},
        {5120, 1440, "32:9"}, {1366, 768, "1.78"},   {1280, 1024, "5:4"},  {0, 0, "?"},
    };
    for (const auto& [w, h, expected] : cases) EXPECT_EQ(o::aspectLabel(w, h), expected) << w << "x" << h;
}

}  // namespace
