// Reading and writing the settings file.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/shell/settings_test_support.h"

namespace {

using ambrel::settings::current;
using ambrel::settings::Settings;
using ambrel::test::SettingsTest;

// Splits on line feeds and drops them. A line feed at the very end adds no empty entry, so
// "a\nb\n" and "a\nb" both give two lines, while a blank line in the middle stays as an empty
// string. Entry 0 is the file's first line.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// One row of the load table: the text put into the settings file and the check run on the settings
// after loading it. The text is a std::string rather than a literal because some rows build theirs
// by joining pieces.
struct LoadCase {
    // Becomes the last part of the test's name through the lambda that ends the table, so it must
    // be unique there and hold just letters, digits or underscores, as gtest demands.
    const char* name;
    std::string file;
    std::function<void(const Settings&)> check;
};

// Joins the settings fixture to the table. gtest builds a new fixture object for each row, so rows
// do not depend on their order.
class SettingsLoadCase : public SettingsTest, public ::testing::WithParamInterface<LoadCase> {};

// The body shared by the whole table: write the file, load it, then hand the global settings to
// the row's check. The file counts as found even when each value in it is refused.
TEST_P(SettingsLoadCase, AppliesTheLoadRule) {
    writeSettingsFile(GetParam().file);
    load();
    EXPECT_TRUE(ambrel::settings::fileFound);
    GetParam().check(current);
}

// Exactly 64 characters, the length at which the name rules part: ModelNames expects a model name
// this long to be kept, while MapNameSeparatorsAndLength expects a map name of 64 to be refused.
// It has namespace scope, so the check lambdas can use it without a capture.
const std::string k64(64, 'm');

// Each row names just the keys its rule concerns. Out-of-range input follows one of several
// policies depending on the key: back to a fixed fallback, moved to the nearest limit, cut to its
// low bits, or ignored so that the earlier value stays. When adding a key, pick the row that
// matches its policy. A failing row shows as Rules/SettingsLoadCase.AppliesTheLoadRule/ followed
// by its name.
INSTANTIATE_TEST_SUITE_P(
    Rules, SettingsLoadCase,
    ::testing::Values(
        LoadCase{"SizeBelowOneFallsBack", "windowWidth = 0\nwindowHeight = -5\n",
                 [](const Settings& s) {
                     // Sizes below 1 return to the default and are not raised to 1, and each field
                     // is judged by itself.
                     EXPECT_EQ(s.windowWidth, 1280);
                     EXPECT_EQ(s.windowHeight, 720);
                 }},
        LoadCase{"IntegersIgnoreTrailingText", "windowWidth = 1920px\nwindowHeight=  1080\ndisplayMode = 7\n",
                 [](const Settings& s) {
                     // The number is read from the front and the rest dropped, so "1920px" gives
                     // 1920.
                     EXPECT_EQ(s.windowWidth, 1920);
                     // Neither the missing blank before the equals sign nor the two after it
                     // matter.
                     EXPECT_EQ(s.windowHeight, 1080);
                     // A displayMode of 7 comes through load unchanged, unlike aspectRatioMode,
                     // which the Clamps row limits to 4. Code that reads displayMode cannot count
                     // on load to narrow it.
                     EXPECT_EQ(s.displayMode, 7);
                 }},
        LoadCase{"HugeIntegerSaturates", "windowWidth = 99999999999999\n",
                 [](const Settings& s) { EXPECT_EQ(s.windowWidth, 2147483647); }},
        LoadCase{"RenderScaleOutsideRangeIsConsole", "renderScale = 0.1\n",
                 [](const Settings& s) { EXPECT_EQ(s.renderScale, 0.0f); }},
        LoadCase{"RenderScaleAboveFourIsConsole", "renderScale = 4.5\n",
                 [](const Settings& s) { EXPECT_EQ(s.renderScale, 0.0f); }},
        LoadCase{"RenderScaleBoundsStay", "renderScale = 0.25\n",
                 [](const Settings& s) { EXPECT_EQ(s.renderScale, 0.25f); }},
        LoadCase{"RenderScaleNotANumberIsConsole", "renderScale = nan\n",
                 [](const Settings& s) { EXPECT_EQ(s.renderScale, 0.0f); }},
        LoadCase{"HealthListAndInfinite", "naviHealthPct = 60\ntekiHealthPct = -1\n",
                 [](const Settings& s) {
                     // 60 is not one of the accepted percentages, so it becomes 100. Values such
                     // as 25 and 300 do survive, as the round-trip test further down shows.
                     EXPECT_EQ(s.naviHealthPct, 100);
                     // A negative number is not refused as such here: -1 is an accepted value of
                     // its own and must not be replaced by the fallback.
                     EXPECT_EQ(s.tekiHealthPct, -1);
                 }},
        LoadCase{"ChoiceLists", "bombRespawnSec = 45\nanisotropy = 3\ncarrySpeedPct = 400\nfreeCamPadPct = 80\n",
                 [](const Settings& s) {
                     // 45 falls back to 0, not to a neighbouring choice; 120 is on the list and
                     // survives the round-trip test.
                     EXPECT_EQ(s.bombRespawnSec, 0);
                     EXPECT_EQ(s.anisotropy, 0);
                     EXPECT_EQ(s.carrySpeedPct, 400);
                     // 80 becomes 100 because that is the fallback, not because it is near: 25 is
                     // accepted as it stands.
                     EXPECT_EQ(s.freeCamPadPct, 100);
                 }},
        LoadCase{"AnisotropySixteenStays", "anisotropy = 16\n", [](const Settings& s) { EXPECT_EQ(s.anisotropy, 16); }},
        LoadCase{"OldDayMinutesTenIsConsoleDay", "dayLength = 30\ndayMinutes = 10\n",
                 [](const Settings& s) { EXPECT_EQ(s.dayLength, 0); }},
        LoadCase{"OldDayMinutesTwelve", "dayMinutes = 12\n", [](const Settings& s) { EXPECT_EQ(s.dayLength, 12); }},
        LoadCase{"DayLengthTenStays", "dayLength = 10\n", [](const Settings& s) { EXPECT_EQ(s.dayLength, 10); }},
        LoadCase{"DayLengthAboveLimit", "dayLength = 121\n", [](const Settings& s) { EXPECT_EQ(s.dayLength, 0); }},
        LoadCase{"BudlLimitRange", "budlLimit = 49\nvsBudlLimit = 9\n",
                 [](const Settings& s) {
                     // 49 lies below the range and gives the default 100. A clamp would have given
                     // the lower limit instead. The next row shows that 999 is still inside.
                     EXPECT_EQ(s.budlLimit, 100);
                     // 9 gives the fallback 2; 0 is a valid value here and is used in the
                     // round-trip test.
                     EXPECT_EQ(s.vsBudlLimit, 2);
                 }},
        LoadCase{"BudlLimitTop", "budlLimit = 999\n", [](const Settings& s) { EXPECT_EQ(s.budlLimit, 999); }},
        LoadCase{"CoopPlayers", "coopPlayers = 3\n", [](const Settings& s) { EXPECT_EQ(s.coopPlayers, 1); }},
        LoadCase{"Clamps",
                 "aspectRatioMode = 9\nfpsMode = -2\nwhistleRadiusPct = 10\nspeedrunLsPort = 70000\n"
                 "stickDeadZone = 200\nspeedrunSplitsShown = 0\n",
                 [](const Settings& s) {
                     // The fields of this row move to the nearest limit: 9 comes down to 4, -2
                     // goes up to 0 and 10 goes up to 50.
                     EXPECT_EQ(s.aspectRatioMode, 4);
                     EXPECT_EQ(s.fpsMode, 0);
                     EXPECT_EQ(s.whistleRadiusPct, 50);
                     // The limit is the highest port number. Cutting 70000 to 16 bits would have
                     // given 4464, so the clamp has to come before any narrowing.
                     EXPECT_EQ(s.speedrunLsPort, 65535);
                     EXPECT_EQ(s.stickDeadZone, 127);
                     // The count has a lower limit of 1, so 0 cannot be stored from the file.
                     EXPECT_EQ(s.speedrunSplitsShown, 1);
                 }},
        LoadCase{"FloatRules",
                 "mouseSensitivity = 9\ngyroSensitivity = 0.01\ngamma = 3\nbrightness = -0.5\nrsAimSens = 0.2\n",
                 [](const Settings& s) {
                     // The mouse and gyro sensitivities are clamped: 9 becomes 5 and 0.01 becomes
                     // 0.1.
                     EXPECT_EQ(s.mouseSensitivity, 5.0f);
                     EXPECT_EQ(s.gyroSensitivity, 0.1f);
                     // Gamma is reset rather than clamped: 3 gives 1, although 1.75 is accepted in
                     // the round-trip test.
                     EXPECT_EQ(s.gamma, 1.0f);
                     EXPECT_EQ(s.brightness, -0.5f);
                     // Despite being a sensitivity too, this one resets to 1 when out of range; it
                     // does not stop at a lower limit as gyroSensitivity does.
                     EXPECT_EQ(s.rsAimSens, 1.0f);
                 }},
        LoadCase{"MasksAndFlags", "hdModelsDisabled = 255\ngyroInvert = -1\nvsync = 0\nchainActions = 5\nfog = 0\n",
                 [](const Settings& s) {
                     // 255 leaves 63, the low six bits set.
                     EXPECT_EQ(s.hdModelsDisabled, 63);
                     // The low two bits are kept: -1 has all bits set and so gives 3. A clamp
                     // would have turned it into 0.
                     EXPECT_EQ(s.gyroInvert, 3);
                     EXPECT_FALSE(s.vsync);
                     // A flag held as an integer: 5 is stored as 1, so later comparisons with 1
                     // hold.
                     EXPECT_EQ(s.chainActions, 1);
                     EXPECT_EQ(s.fog, 0);
                 }},
        LoadCase{"ModeRangesFallBack", "controlMode = 2\nrsAimMode = 3\nmouseWheelAction = -1\nbloom = 4\n",
                 [](const Settings& s) {
                     // An unknown mode falls back to 0 and is not clamped. With a clamp
                     // controlMode = 2 would end as 1, a valid but different mode.
                     EXPECT_EQ(s.controlMode, 0);
                     EXPECT_EQ(s.rsAimMode, 0);
                     EXPECT_EQ(s.mouseWheelAction, 0);
                     EXPECT_EQ(s.bloom, 0);
                 }},
        LoadCase{"GyroBiasNeedsThreeNumbers", "gyroBias = 0.5 -1 2\ngyroBias = 7 8\n",
                 [](const Settings& s) {
                     // The second gyroBias line has two numbers and is refused whole, so the first
                     // line's values stay. Storing numbers as they are read would leave 7 and 8 in
                     // the first two places.
                     EXPECT_EQ(s.gyroBias[0], 0.5f);
                     EXPECT_EQ(s.gyroBias[1], -1.0f);
                     EXPECT_EQ(s.gyroBias[2], 2.0f);
                 }},
        LoadCase{"MapNames", "vsMap = ../arena\nmissionMap = caves-2\n",
                 [](const Settings& s) {
                     // A name containing a path separator empties the field instead of being
                     // trimmed to its last part.
                     EXPECT_EQ(s.vsMap, "");
                     // A hyphen and digits are allowed in a map name.
                     EXPECT_EQ(s.missionMap, "caves-2");
                 }},
        LoadCase{"MapNameSeparatorsAndLength", "vsMap = a\\b\nmissionMap = " + std::string(64, 'x') + "\n",
                 [](const Settings& s) {
                     // The backslash counts as a separator on each platform, not just on Windows;
                     // the C++ literal puts a single one into the file.
                     EXPECT_EQ(s.vsMap, "");
                     // 64 characters are too many for a map name, and the whole name is dropped,
                     // not shortened as speedrunLsHost is in LongHostIsCut.
                     EXPECT_EQ(s.missionMap, "");
                 }},
        LoadCase{"EmptyPackNameEmptiesIt", "texturePack = hd-4k\ntexturePack =\n",
                 [](const Settings& s) { EXPECT_EQ(s.texturePack, ""); }},
        LoadCase{"EmptyHostKeepsTheOldOne", "speedrunLsHost = 10.0.0.2\nspeedrunLsHost =   \n",
                 [](const Settings& s) { EXPECT_STREQ(s.speedrunLsHost, "10.0.0.2"); }},
        LoadCase{"LongHostIsCut", "speedrunLsHost = " + std::string(80, 'h') + "\n",
                 [](const Settings& s) { EXPECT_EQ(std::string(s.speedrunLsHost), std::string(63, 'h')); }},
        LoadCase{"ModelNames",
                 "budletModelBlue = Leafy-2\nbudletModelRed = two words\nbudletModelYellow = " + k64 + "\n",
                 [](const Settings& s) {
                     EXPECT_EQ(s.budletModelBlue, "Leafy-2");
                     // A blank inside a model name makes it invalid, and the name becomes empty
                     // instead of ending at the first word.
                     EXPECT_EQ(s.budletModelRed, "");
                     EXPECT_EQ(s.budletModelYellow, k64);
                 }},
        LoadCase{"BindingsOutOfRangeAreIgnored", "key_31 = 5\nkey_0 = 600\ngp_0 = -3\ngp_-1 = 4\nkey2_0 = 999\n",
                 [](const Settings& s) {
                     // Whole arrays are compared so that a value stored under a wrong index shows
                     // as well. Actions run from 0 to 30, so key_31 is one past the end and gp_-1
                     // one before the start; 600, 999 and -3 are refused as values.
                     EXPECT_EQ(s.keyBindings, ambrel::settings::defaultKeyBindings());
                     EXPECT_EQ(s.padBindings, ambrel::settings::defaultPadBindings());
                     EXPECT_EQ(s.keyBindings2, ambrel::settings::defaultKeyBindings2());
                 }},
        LoadCase{"BindingsTaken", "gp_3 = 1011\ngp2_4 = -2\nkey_30 = 520\nkey2_7 = 0\ngp_1 = 20\n",
                 [](const Settings& s) {
                     // 1011 is the highest value accepted in the upper group of pad bindings;
                     // PadBindingGapIsRefused shows 1012 being ignored.
                     EXPECT_EQ(s.padBindings[3], 1011);
                     EXPECT_EQ(s.padBindings2[4], -2);
                     // Key bindings reach past the 512 SDL scancodes, up to at least 520.
                     EXPECT_EQ(s.keyBindings[30], 520);
                     EXPECT_EQ(s.keyBindings2[7], 0);
                     // 20 is the top of the lower group: 21 and 999 fall in the refused gap
                     // between the two groups.
                     EXPECT_EQ(s.padBindings[1], 20);
                     // gp_3 and gp2_3 are separate keys; setting the first must leave the second
                     // at -1.
                     EXPECT_EQ(s.padBindings2[3], -1);
                 }},
        LoadCase{"PadBindingGapIsRefused", "gp_2 = 21\ngp_5 = 999\ngp_6 = 1012\n",
                 [](const Settings& s) { EXPECT_EQ(s.padBindings, ambrel::settings::defaultPadBindings()); }},
        LoadCase{"SkippedLines",
                 "   # windowWidth = 100\n= 640\nWindowWidth = 100\nwindowWidth 100\n\t \nlanguage = de\n",
                 [](const Settings& s) { EXPECT_EQ(s.windowWidth, 1280); }},
        LoadCase{"DuplicateKeyTakesTheLast", "budlLimit = 200\nbudlLimit = 300\nwindowWidth = 800\n",
                 [](const Settings& s) {
                     EXPECT_EQ(s.budlLimit, 300);
                     EXPECT_EQ(s.windowWidth, 800);
                 }},
        LoadCase{"BlanksAroundKeyAndValue", "\t  fpsMode \t=\t 2 \t\r\n",
                 [](const Settings& s) { EXPECT_EQ(s.fpsMode, 2); }},
        LoadCase{"LastLineWithoutLineFeed", "shadows = 2", [](const Settings& s) { EXPECT_EQ(s.shadows, 2); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Loads the same content with both line endings and compares the text each result would be saved
// as, which covers the written fields in one comparison.
TEST_F(SettingsTest, CarriageReturnsLoadLikeLineFeeds) {
    const std::string unix =
        "# comment\nwindowWidth = 1600\nvsMap = arena\nspeedrunLsHost = example\ngyroBias = 1 2 3\n"
        "texturePack = pack\nrefreshRate = 143.9\nkey_3 = 9\n\n";
    std::string dos;
    // Puts a carriage return before each line feed and copies the other characters, so the two
    // files differ in nothing else.
    for (const char c : unix) dos += c == '\n' ? std::string("\r\n") : std::string(1, c);
    writeSettingsFile(unix);
    load();
    const std::string fromUnix = ambrel::settings::fileText(current);
    writeSettingsFile(dos);
    load();
    EXPECT_EQ(ambrel::settings::fileText(current), fromUnix);
    // Text values are the telling ones. A number would hide a leftover carriage return, since text
    // after an integer is ignored, but a string would keep it at its end.
    EXPECT_EQ(current.vsMap, "arena");
    EXPECT_STREQ(current.speedrunLsHost, "example");
    // Exact equality with the double literal: passing the value through a float on the way would
    // make this fail.
    EXPECT_EQ(current.refreshRate, 143.9);
}

// An empty file is not a missing one: both texts lead to defaults, but fileFound is true.
TEST_F(SettingsTest, EmptyOrCommentOnlyFileGivesDefaultsAndCountsAsFound) {
    for (const char* text : {"", "# only a comment\n   # another\n"}) {
        writeSettingsFile(text);
        // Moves the field off its default first. Otherwise the check for 100 would also pass if
        // load left old values in place.
        current.budlLimit = 500;
        load();
        EXPECT_TRUE(ambrel::settings::fileFound);
        EXPECT_EQ(current.budlLimit, 100);
        EXPECT_EQ(current.keyBindings[0], 44);
    }
}

// Without a file, load still resets the settings, except for fields such as these that the reset
// leaves alone. Each is given a value unlike its default, so that a reset would show.
TEST_F(SettingsTest, MissingFileKeepsDefaultsAndTheFieldsAResetLeaves) {
    current.missionMap = "caves";
    current.speedrunLsPort = 4000;
    std::strcpy(current.speedrunLsHost, "timer");
    current.onlineStun = 0;
    // The counterpart to the fields above: this one must go back to 100, which proves that the
    // reset did run.
    current.budlLimit = 500;
    // The helper returns what load printed, so the message can be compared word for word.
    const std::string printed = load();
    EXPECT_FALSE(ambrel::settings::fileFound);
    EXPECT_EQ(printed, "[PC Settings] No config file (budlet_settings.conf); using defaults.\n");
    EXPECT_EQ(current.budlLimit, 100);
    EXPECT_EQ(current.missionMap, "caves");
    EXPECT_EQ(current.speedrunLsPort, 4000);
    EXPECT_STREQ(current.speedrunLsHost, "timer");
    EXPECT_EQ(current.onlineStun, 0);
}

TEST_F(SettingsTest, LoadReportsTheDisplayValues) {
    writeSettingsFile("windowWidth = 1024\nwindowHeight = 600\ndisplayMode = 2\nvsync = 0\nrefreshRate = 143.6\n");
    // The refresh rate is rounded in the message, 143.6 to 144, and vsync is printed as 0 or 1.
    EXPECT_EQ(load(), "[PC Settings] Loaded budlet_settings.conf: 1024x600 mode=2 vsync=0 refresh=144\n");
}

// Pins the file's layout: one comment line, 100 settings, then four bindings for each of the 31
// actions, 1 + 100 + 124 = 225 lines.
TEST_F(SettingsTest, SaveWritesEveryKeyInItsPlaceWithTheBindingsLast) {
    std::string printed;
    ASSERT_TRUE(save(&printed));
    EXPECT_EQ(printed, "[PC Settings] Saved budlet_settings.conf\n");
    const auto lines = linesOf(settingsFile());
    // Stops the test here on a mismatch, because the code below indexes up to entry 224.
    ASSERT_EQ(lines.size(), 225u);
    EXPECT_EQ(lines[0], "# Free Ambrel settings (F1 or backtick in-game to change)");
    // The order is the order in the file. Adding a setting means inserting it here and raising the
    // count of 100, the total of 225 and the fixed positions of the binding lines.
    const std::vector<std::string> keys = {"windowWidth",
                                           "windowHeight",
                                           "displayMode",
                                           "aspectRatioMode",
                                           "refreshRate",
                                           "vsync",
                                           "language",
                                           "renderScale",
                                           "fpsMode",
                                           "chainActions",
                                           "holdToPluck",
                                           "betterPathfinding",
                                           "bluesOnlyWater",
                                           "idleCounter",
                                           "naviHealthPct",
                                           "tekiHealthPct",
                                           "infiniteDay",
                                           "freeCamera",
                                           "faceCursor",
                                           "whistleRadiusPct",
                                           "throwSpeedPct",
                                           "throwCancelB",
                                           "quickGrab",
                                           "noTrip",
                                           "whistlePluck",
                                           "bombControl",
                                           "bombRespawnSec",
                                           "breakableGates",
                                           "freeCamPadPct",
                                           "p2Selection",
                                           "eternalNight",
                                           "fireflies",
                                           "hideVellickText",
                                           "speedrunIntroHidden",
                                           "speedrunCategory",
                                           "speedrunSplitsShown",
                                           "speedrunLiveSplit",
                                           "speedrunLsHideClock",
                                           "speedrunLsHost",
                                           "speedrunLsPort",
                                           "onlineStun",
                                           "onionStep10",
                                           "instantWhistle",
                                           "budlInvincible",
                                           "allFlowers",
                                           "carrySpeedPct",
                                           "naviSpeedPct",
                                           "unlockZones",
                                           "noDayAdvance",
                                           "allOnions",
                                           "vsDuration",
                                           "vsRocketWin",
                                           "vsRocketHp",
                                           "vsBigPiece",
                                           "vsBudlLimit",
                                           "vsPellets",
                                           "vsMap",
                                           "missionMap",
                                           "lockOn",
                                           "charge",
                                           "throwWhileMoving",
                                           "firstPerson",
                                           "mouseWheelAction",
                                           "budlLimit",
                                           "dayLength",
                                           "coopPlayers",
                                           "coopSplit",
                                           "coopMergeCamera",
                                           "quickSave",
                                           "antialiasing",
                                           "fog",
                                           "perPixelLighting",
                                           "shadows",
                                           "bloom",
                                           "ssao",
                                           "dof",
                                           "anisotropy",
                                           "colourGrading",
                                           "gamma",
                                           "brightness",
                                           "saturation",
                                           "debugKeys",
                                           "texturePack",
                                           "texturePackEnabled",
                                           "hdModelsDisabled",
                                           "budletModelBlue",
                                           "budletModelRed",
                                           "budletModelYellow",
                                           "controlMode",
                                           "padScheme",
                                           "rsAimMode",
                                           "rsAimSens",
                                           "mouseSensitivity",
                                           "gyroEnabled",
                                           "gyroSensitivity",
                                           "gyroInvert",
                                           "gyroBias",
                                           "stickDeadZone",
                                           "stickInvert",
                                           "cStickInvert"};
    ASSERT_EQ(keys.size(), 100u);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(lines[1 + i].substr(0, lines[1 + i].find(" = ")), keys[i]) << "line " << i + 2;
    }
    // The two key bindings of an action stand side by side: key_n is entry 101 + 2n and key2_n the
    // one after, so key2_30 is entry 162.
    EXPECT_EQ(lines[101], "key_0 = 44");
    EXPECT_EQ(lines[102], "key2_0 = 513");
    EXPECT_EQ(lines[103], "key_1 = 224");
    EXPECT_EQ(lines[162], "key2_30 = 0");
    // Controller bindings are grouped instead: all 31 gp_ lines from entry 163 to 193, then all
    // gp2_ lines from 194 to 224.
    EXPECT_EQ(lines[163], "gp_0 = -1");
    EXPECT_EQ(lines[193], "gp_30 = -1");
    EXPECT_EQ(lines[194], "gp2_0 = -1");
    EXPECT_EQ(lines[224], "gp2_30 = -1");
}

TEST_F(SettingsTest, SaveWritesTheValueForms) {
    current.renderScale = 0.25f;
    // 1.1 has no exact float form; it must be written as 1.1 and not with the extra digits that a
    // longer print would show.
    current.mouseSensitivity = 1.1f;
    current.refreshRate = 59.94;
    current.vsync = true;
    current.gyroBias[0] = 0.5f;
    current.gyroBias[2] = -2.0f;
    current.naviHealthPct = -1;
    ASSERT_TRUE(save());
    const std::string text = settingsFile();
    // The line feeds at both ends make each match a whole line: "brightness = 0" alone would also
    // be found in "brightness = 0.5". The comment line at the top gives even the first setting a
    // line feed before it.
    for (const char* line :
         {"\nrenderScale = 0.25\n", "\nmouseSensitivity = 1.1\n", "\nrefreshRate = 59.94\n", "\nvsync = 1\n",
          "\ngamma = 1\n", "\nbrightness = 0\n", "\ngyroBias = 0.5 0 -2\n", "\nnaviHealthPct = -1\n",
          "\nlanguage = en\n", "\nvsMap = \n", "\nspeedrunLsHost = 127.0.0.1\n", "\nspeedrunLsPort = 16834\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

// Values must be ones that load accepts, or they come back changed: a gamma of 3, for example,
// would return as 1.
TEST_F(SettingsTest, SaveThenLoadGivesBackEveryField) {
    Settings& s = current;
    s.windowWidth = 1600, s.windowHeight = 900, s.displayMode = 2, s.refreshRate = 144, s.vsync = false;
    s.renderScale = 1.5f, s.aspectRatioMode = 3, s.fpsMode = 3, s.controlMode = 1, s.padScheme = 1;
    s.rsAimMode = 2, s.rsAimSens = 2.5f, s.mouseSensitivity = 0.3f, s.gyroEnabled = 1, s.gyroSensitivity = 4.5f;
    s.gyroInvert = 2, s.gyroBias[0] = 0.125f, s.gyroBias[1] = -3, s.gyroBias[2] = 7, s.stickDeadZone = 20;
    s.stickInvert = 1, s.cStickInvert = 3, s.naviHealthPct = 300, s.tekiHealthPct = 25, s.whistleRadiusPct = 250;
    s.throwSpeedPct = 150, s.bombRespawnSec = 120, s.speedrunCategory = 2, s.speedrunSplitsShown = 7;
    std::strcpy(s.speedrunLsHost, "splits.local");
    s.speedrunLsPort = 9000, s.onlineStun = 0, s.carrySpeedPct = 250, s.naviSpeedPct = 500, s.freeCamPadPct = 25;
    s.vsDuration = 4, s.vsRocketWin = 0, s.vsRocketHp = 2, s.vsBigPiece = 3, s.vsBudlLimit = 0, s.vsPellets = 3;
    s.vsMap = "arena-9", s.missionMap = "caves", s.lockOn = 2, s.charge = 1, s.budlLimit = 777, s.dayLength = 45;
    s.coopPlayers = 2, s.shadows = 3, s.bloom = 2, s.ssao = 1, s.dof = 3, s.anisotropy = 8, s.gamma = 1.75f;
    s.brightness = -0.25f, s.saturation = 0.5f, s.texturePack = "hd-1080p", s.hdModelsDisabled = 42;
    s.budletModelBlue = "a", s.budletModelRed = "b-2", s.budletModelYellow = "C3", s.fog = 0, s.eternalNight = 1;
    // The formulas stay inside the accepted ranges: keys 100 to 130 and 512 to 520, pad values 0
    // to 20 and 1000 to 1011. Together they reach both ends of each pad group.
    for (int n = 0; n < ambrel::settings::kActionCount; ++n) {
        s.keyBindings[n] = n + 100, s.keyBindings2[n] = 512 + n % 9, s.padBindings[n] = n % 21;
        s.padBindings2[n] = 1000 + n % 12;
    }
    // Taken before saving, as the reset below wipes the values it records.
    const std::string before = ambrel::settings::fileText(current);
    ASSERT_TRUE(save());
    // Without this reset the comparison would pass even if load did nothing, since the settings
    // would still hold the saved values.
    ambrel::test::resetSettingsWorld();
    load();
    EXPECT_EQ(ambrel::settings::fileText(current), before);
    // Loading must not alter the file either.
    EXPECT_EQ(settingsFile(), before);
}

TEST_F(SettingsTest, FailedSaveIsReportedAndNothingIsLeftBehind) {
    // A folder where the file should be: it cannot be replaced.
    ASSERT_TRUE(ambrel::platform::createDirectories(path(ambrel::settings::kFileName)));
    std::string printed;
    EXPECT_FALSE(save(&printed));
    EXPECT_EQ(printed, "[PC Settings] Failed to write budlet_settings.conf\n");
    // The folder in the way is the sole entry, so the failed save has removed any temporary file
    // it made and has not touched the obstacle.
    EXPECT_EQ(ambrel::platform::listDirectory(dir()), std::vector<std::string>{ambrel::settings::kFileName});
}

TEST_F(SettingsTest, SaveReplacesTheOldFileWhole) {
    // Far longer than a saved file, so writing over the old content without cutting it would leave
    // a tail of # characters.
    writeSettingsFile(std::string(100000, '#'));
    ASSERT_TRUE(save());
    EXPECT_EQ(settingsFile(), ambrel::settings::fileText(current));
    // One entry means the settings file alone, with no temporary file left beside it.
    EXPECT_EQ(ambrel::platform::listDirectory(dir()).size(), 1u);
}

}  // namespace
