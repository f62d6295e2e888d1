// The gameplay options in force under the run modes, and the recording aids' console look.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/shell/settings_test_support.h"

namespace {

namespace s = ambrel::settings;
using ambrel::test::SettingsTest;

// Every gameplay extra switched away from the console game's value.
void chooseEveryExtra() {
    // These values must agree with the "chosen" column of expectations(): a percentage here
    // appears there as a scale where the accessor gives one, such as throwSpeedPct 150 as 1.5. A
    // setting added here needs its row there to be checked.
    auto& c = s::current;
    c.fpsMode = 2, c.chainActions = 1, c.betterPathfinding = 1, c.bluesOnlyWater = 1, c.naviHealthPct = 300;
    c.tekiHealthPct = 50, c.infiniteDay = 1, c.faceCursor = 1, c.freeCamera = 1, c.whistleRadiusPct = 200;
    c.throwSpeedPct = 150, c.throwCancelB = 1, c.quickGrab = 1, c.noTrip = 1, c.whistlePluck = 1;
    c.hideVellickText = 1, c.breakableGates = 1, c.p2Selection = 1, c.eternalNight = 1, c.fireflies = 1;
    c.bombControl = 1, c.bombRespawnSec = 60, c.onionStep10 = 1, c.budlInvincible = 1, c.allFlowers = 1;
    c.carrySpeedPct = 300, c.naviSpeedPct = 200, c.unlockZones = 1, c.noDayAdvance = 1, c.allOnions = 1;
    c.instantWhistle = 1, c.lockOn = 2, c.throwWhileMoving = 1, c.charge = 1, c.holdToPluck = 1;
    c.mouseWheelAction = 0, c.budlLimit = 150, c.dayLength = 20, c.coopSplit = 1, c.shadows = 2;
    c.coopMergeCamera = 1, c.debugKeys = 1;
}

// One accessor with the value it must give in three situations, all with the settings of
// chooseEveryExtra() in place.
struct Expectation {
    const char* name;
    // Returning float lets whole-number accessors and scales share one table; the lambdas convert
    // the integers.
    std::function<float()> accessor;
    float chosen;    // with every extra chosen and no run mode
    float speedrun;  // the same in speedrun mode
    float hard;      // the same in hard mode
};

// The table is built once, but its lambdas read the settings and run modes when called, so the
// same rows serve before and after a mode change. A row with the same number in all three columns
// is a choice that neither mode touches, such as shadows. Hard mode is narrower than speedrun: it
// resets naviHealthPct from 300 to 100 but leaves whistleRadiusPct at 200.
const std::vector<Expectation>& expectations() {
    static const std::vector<Expectation> table = {
        {"fpsMode", [] { return s::fpsMode(); }, 2, 0, 2},
        {"chainActions", [] { return s::chainActions(); }, 1, 0, 1},
        {"betterPathfinding", [] { return s::betterPathfinding(); }, 1, 0, 1},
        {"bluesOnlyWater", [] { return s::bluesOnlyWater(); }, 1, 0, 1},
        {"naviHealthPct", [] { return s::naviHealthPct(); }, 300, 100, 100},
        {"infiniteDay", [] { return s::infiniteDay(); }, 1, 0, 0},
        {"faceCursor", [] { return s::faceCursor(); }, 1, 1, 1},
        {"freeCamera", [] { return s::freeCamera(); }, 1, 0, 1},
        {"whistleRadiusPct", [] { return s::whistleRadiusPct(); }, 200, 100, 200},
        {"throwSpeedScale", [] { return s::throwSpeedScale(); }, 1.5f, 1, 1.5f},
        {"throwCancelB", [] { return s::throwCancelB(); }, 1, 0, 1},
        {"quickGrab", [] { return s::quickGrab(); }, 1, 0, 1},
        {"noTrip", [] { return s::noTrip(); }, 1, 0, 1},
        {"whistlePluck", [] { return s::whistlePluck(); }, 1, 0, 1},
        {"hideVellickText", [] { return s::hideVellickText(); }, 1, 0, 1},
        {"breakableGates", [] { return s::breakableGates(); }, 1, 0, 0},
        {"p2Selection", [] { return s::p2Selection(); }, 1, 1, 1},
        {"eternalNight", [] { return s::eternalNight(); }, 1, 1, 1},
        {"fireflies", [] { return s::fireflies(); }, 1, 1, 1},
        {"bombControl", [] { return s::bombControl(); }, 1, 0, 1},
        {"bombRespawnSec", [] { return s::bombRespawnSec(); }, 60, 0, 60},
        {"onionStep10", [] { return s::onionStep10(); }, 1, 0, 1},
        {"budlInvincible", [] { return s::budlInvincible(); }, 1, 0, 0},
        {"allFlowers", [] { return s::allFlowers(); }, 1, 0, 0},
        {"carrySpeedScale", [] { return s::carrySpeedScale(); }, 3, 1, 1},
        {"naviSpeedScale", [] { return s::naviSpeedScale(); }, 2, 1, 1},
        {"unlockZones", [] { return s::unlockZones(); }, 1, 0, 0},
        {"noDayAdvance", [] { return s::noDayAdvance(); }, 1, 0, 0},
        {"allOnions", [] { return s::allOnions(); }, 1, 0, 0},
        {"instantWhistle", [] { return s::instantWhistle(); }, 1, 0, 1},
        {"lockOn", [] { return s::lockOn(); }, 2, 0, 2},
        {"throwWhileMoving", [] { return s::throwWhileMoving(); }, 1, 0, 1},
        {"charge", [] { return s::charge(); }, 1, 0, 1},
        {"holdToPluck", [] { return s::holdToPluck(); }, 1, 0, 1},
        {"mouseWheelAction", [] { return s::mouseWheelAction(); }, 0, 1, 0},
        {"budlLimit", [] { return s::budlLimit(); }, 150, 100, 80},
        {"dayLength", [] { return s::dayLength(); }, 20, 0, 8},
        {"coopSplit", [] { return s::coopSplit(); }, 1, 1, 1},
        {"shadows", [] { return s::shadows(); }, 2, 2, 2},
        {"coopMergeCamera", [] { return s::coopMergeCamera(); }, 1, 1, 1},
        {"debugKeys", [] { return s::debugKeys(); }, 1, 0, 1},
        {"tekiDamageScale", [] { return s::tekiDamageScale(10.0f); }, 20, 10, 10},
    };
    return table;
}

// The choices are made once and the modes switched around them. The hard column still finds values
// such as 200 for whistleRadiusPct after speedrun has been on, so a mode must change what an
// accessor returns and not what is stored.
TEST_F(SettingsTest, AccessorsFollowTheRunModes) {
    chooseEveryExtra();
    for (const auto& e : expectations()) EXPECT_FLOAT_EQ(e.accessor(), e.chosen) << e.name;
    ambrel::speedrun::setActive(true);
    for (const auto& e : expectations()) EXPECT_FLOAT_EQ(e.accessor(), e.speedrun) << e.name << " (speedrun)";
    ambrel::runmodes::setHard(true);  // speedrun decides first
    for (const auto& e : expectations()) EXPECT_FLOAT_EQ(e.accessor(), e.speedrun) << e.name << " (both)";
    ambrel::speedrun::setActive(false);
    for (const auto& e : expectations()) EXPECT_FLOAT_EQ(e.accessor(), e.hard) << e.name << " (hard)";
}

TEST_F(SettingsTest, HardModeCapsCreaturesAndDayLength) {
    ambrel::runmodes::setHard(true);
    // The limit is a ceiling of 80, not a fixed value: 150 comes down to 80, while 60 stays.
    const std::pair<int, int> limits[] = {{150, 80}, {60, 60}, {80, 80}};
    for (const auto& [setting, expected] : limits) {
        s::current.budlLimit = setting;
        EXPECT_EQ(s::budlLimit(), expected) << setting;
    }
    // A day length of 0 becomes 8 and does not pass as the smallest number, so taking the lower of
    // setting and 8 would be wrong for it. From 5 to 8 the player's value stands.
    const std::pair<int, int> days[] = {{0, 8}, {5, 5}, {8, 8}, {20, 8}};
    for (const auto& [setting, expected] : days) {
        s::current.dayLength = setting;
        EXPECT_EQ(s::dayLength(), expected) << setting;
    }
}

TEST_F(SettingsTest, TwoCaptainsKeepTheDayEndlessAndTheViewsApart) {
    ambrel::coop::setTwoPlayers(true);
    ambrel::coop::setSecondCaptainPending(true);
    // The mode takes effect through this commit, after the player count and the second captain
    // have been asked for. The checks below mean nothing without it, hence the ASSERT.
    ASSERT_TRUE(ambrel::coop::commitMode());
    s::current.infiniteDay = 0;
    s::current.coopMergeCamera = 1;
    EXPECT_EQ(s::infiniteDay(), 1);
    // The stored choice is 1, yet the accessor gives 0 while two captains play.
    EXPECT_EQ(s::coopMergeCamera(), 0);
    ambrel::runmodes::setHard(true);
    EXPECT_EQ(s::infiniteDay(), 1);  // two captains decide before hard mode
    // Speedrun comes before the two captains, so the order for the day is speedrun, then two
    // captains, then hard mode.
    ambrel::speedrun::setActive(true);
    EXPECT_EQ(s::infiniteDay(), 0);
}

// Plays the part of the mission for the settings. The callbacks read the static values at each
// call, so a test can change a modifier after setHost(). Statics outlive a test, so a test that
// uses them should set both first.
struct MissionStub {
    static inline std::int32_t enemyHealth = 100;
    static inline std::int32_t carrySpeed = 100;
    static ambrel::settings::Host host() {
        ambrel::settings::Host h;
        h.missionEnemyHealthPct = [] { return enemyHealth; };
        h.missionCarrySpeedPct = [] { return carrySpeed; };
        return h;
    }
};

TEST_F(SettingsTest, MissionModifiersReplaceThePlayersChoice) {
    s::setHost(MissionStub::host());
    ambrel::setMissionActive(true);
    // The player's choices differ from the mission's, so a mix-up shows: 200 percent health would
    // turn 3 damage into 1.5, and 500 percent speed would give a scale of 5.
    s::current.tekiHealthPct = 200;
    s::current.infiniteDay = 1;
    s::current.carrySpeedPct = 500;
    MissionStub::enemyHealth = 50;
    MissionStub::carrySpeed = 150;
    // Less health is expressed as more damage: 3 * 100 / 50 = 6.
    EXPECT_FLOAT_EQ(s::tekiDamageScale(3.0f), 6.0f);
    EXPECT_FLOAT_EQ(s::carrySpeedScale(), 1.5f);
    // The player asked for an endless day, but an active mission turns it off.
    EXPECT_EQ(s::infiniteDay(), 0);
    ambrel::runmodes::setHard(true);
    EXPECT_FLOAT_EQ(s::tekiDamageScale(3.0f), 6.0f);  // the mission decides before hard mode
    EXPECT_FLOAT_EQ(s::carrySpeedScale(), 1.5f);
    MissionStub::enemyHealth = -1;
    // A health of -1 gives this fixed, huge damage whatever the hit was.
    EXPECT_FLOAT_EQ(s::tekiDamageScale(0.5f), 1000000.0f);
    MissionStub::enemyHealth = 0;
    // With 0 the damage passes through unchanged; the formula would divide by zero.
    EXPECT_FLOAT_EQ(s::tekiDamageScale(0.5f), 0.5f);
}

TEST_F(SettingsTest, EnemyHealthOutsideMissions) {
    // Damage is scaled by 100 / percent: 10 becomes 5 at 200 percent and 40 at 25 percent.
    const std::pair<int, float> cases[] = {{200, 5.0f}, {100, 10.0f}, {25, 40.0f}, {-1, 1000000.0f}};
    for (const auto& [percent, damage] : cases) {
        s::current.tekiHealthPct = percent;
        EXPECT_FLOAT_EQ(s::tekiDamageScale(10.0f), damage) << percent;
    }
    ambrel::runmodes::setHard(true);
    // The loop leaves the setting at -1, so the plain 10 shows that hard mode sets aside even that
    // choice.
    EXPECT_FLOAT_EQ(s::tekiDamageScale(10.0f), 10.0f);
}

TEST_F(SettingsTest, ChargeNeedsLockOn) {
    s::current.charge = 1;
    s::current.lockOn = 0;
    // The stored charge stays 1 while lock-on is off; only the answer is 0, and it comes back once
    // lock-on is on.
    EXPECT_EQ(s::charge(), 0);
    s::current.lockOn = 1;
    EXPECT_EQ(s::charge(), 1);
}

TEST_F(SettingsTest, FirstPersonOffTakesBothPlayersOutOfIt) {
    s::current.firstPerson = 1;
    s::firstPersonView[0] = 1;
    s::firstPersonView[1] = 1;
    EXPECT_EQ(s::firstPersonActive(1), 1);
    // An index past the two entries still gets an answer.
    EXPECT_EQ(s::firstPersonActive(7), 1);
    EXPECT_EQ(s::firstPersonActiveFirst(), 1);
    s::current.firstPerson = 0;
    // Asking while the option is off is not a plain read: it clears the flags of both players, not
    // just the one asked about. That is why both are still out of the view when the option is on
    // again below.
    EXPECT_EQ(s::firstPersonActive(1), 0);
    s::current.firstPerson = 1;
    EXPECT_EQ(s::firstPersonActive(0), 0);
    EXPECT_EQ(s::firstPersonActive(1), 0);
}

// Fog, hdModelsDisabled, bloom and anisotropy are given values that the console look changes, so
// the tests can tell the player's graphics from the look's.
void chooseGraphics(s::Settings& c) {
    c.colourGrading = 1, c.antialiasing = 1, c.fog = 0, c.perPixelLighting = 1, c.shadows = 3;
    c.hdModelsDisabled = 5, c.bloom = 2, c.ssao = 3, c.dof = 1, c.anisotropy = 16;
}

TEST_F(SettingsTest, ConsoleLookOnTwiceAndOffOnceRestoresTheGraphics) {
    s::headless = true;  // no GL back end here
    chooseGraphics(s::current);
    // The file text covers the settings in one string, so a single comparison at the end finds a
    // value that was not put back.
    const std::string before = s::fileText(s::current);
    ambrel::test::StderrCapture err;
    s::setConsoleLook(true);
    EXPECT_EQ(s::current.fog, 1);
    EXPECT_EQ(s::current.hdModelsDisabled, 63);
    EXPECT_EQ(s::current.anisotropy, 0);
    // The second call must not remember the graphics again: they are the console look's by now,
    // and switching off would then restore those instead of the player's. The message is printed
    // all the same.
    s::setConsoleLook(true);
    s::setConsoleLook(false);
    EXPECT_EQ(err.take(), "[RECORD] graphics: original\n[RECORD] graphics: original\n[RECORD] graphics: Free Ambrel\n");
    EXPECT_EQ(s::fileText(s::current), before);
}

TEST_F(SettingsTest, SavingDuringTheConsoleLookKeepsThePlayersGraphics) {
    chooseGraphics(s::current);
    // A changed setting that is not part of the graphics must reach the file too.
    s::current.budlLimit = 300;
    // Taken before the look is switched on, this is the text the save has to produce.
    const std::string players = s::fileText(s::current);
    {
        // The capture ends with this block, so it swallows the look's message and nothing from the
        // save.
        ambrel::test::StderrCapture quiet;
        s::setConsoleLook(true);
    }
    ASSERT_TRUE(save());
    EXPECT_EQ(settingsFile(), players);
    EXPECT_EQ(s::current.bloom, 0);  // the look itself stays in force
}

}  // namespace
