// The ship's parts as the player's progress records them: the level after each part count, the
// courses that open, the diary flags, the achievements, and what a duplicate changes (nothing).
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "game/port/achievements.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_prefs.h"
#include "game/world/flow/movie_game_hooks.h"
#include "game/world/flow/stage_info.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"

namespace {

namespace t = ambrel::test;
constexpr int kCourseMaskValue = 3;

class ShipPartsTest : public t::TempDirTest {
protected:
    void SetUp() override {
        t::TempDirTest::SetUp();
        ambrel::achievements::resetForTests();
        gsys->debugPrint = 1;  // the progress lines are read
        player_.initGame();
        stage_.courseId = 2;
        stageList().current = &stage_;
        playState().values[kCourseMaskValue] = 1;
        gameflow().mainGameStage[1] = 0;
        gameflow().day = 1;
        // Thirty parts of the day, none of them optional.
        for (int i = 0; i < PlayerState::kShipParts; ++i) player_.addPartRecord(partId(i), FourCharId{"mdl0"}, nullptr);
    }
    void TearDown() override {
        stageList().current = nullptr;
        playState().values[kCourseMaskValue] = 0;
        gameflow().mainGameStage[1] = -1;  // the world map of a later test opens no course
        gameflow().day = 0;
        ambrel::achievements::resetForTests();
        t::TempDirTest::TearDown();
    }
    static FourCharId partId(int i) {
        // "p" and three digits, written out: snprintf into four characters warns in an optimised build.
        const char id[5] = {'p', char('0' + i / 100 % 10), char('0' + i / 10 % 10), char('0' + i % 10), '\0'};
        return FourCharId{id};
    }

    t::ScopedTestSystem system_;
    PlayerState player_;
    StageInfo stage_;
};

// The level after each count of parts, the course each count opens and the flags it sets.
TEST_F(ShipPartsTest, TheShipLevelFollowsThePartCounts) {
    struct Step {
        int count;  // parts collected after this step
        int level;
        int courseOpenedLast;
    };
    const Step steps[] = {{1, 1, 1}, {5, 1, 1}, {6, 2, 2}, {11, 2, 2}, {12, 3, 3}, {28, 3, 3}, {29, 4, 4}, {30, 5, 4}};
    int registered = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.count);
        t::StdoutCapture out;
        while (registered < s.count) player_.registerUfoPart(partId(registered++), false);
        const std::string log = out.take();
        EXPECT_EQ(player_.partsCollected, s.count);
        EXPECT_EQ(player_.shipLevel, s.level);
        EXPECT_EQ(gameflow().mainGameStage[1], s.courseOpenedLast);
        EXPECT_EQ(playState().values[kCourseMaskValue] & (1 << s.courseOpenedLast), 1 << s.courseOpenedLast);
        EXPECT_EQ(log.find("PERFECT !") != std::string::npos, s.count == 30);
    }
    EXPECT_EQ(player_.resultFlags.state(5), ResultFlags::kOn);     // level 2
    EXPECT_EQ(player_.resultFlags.state(7), ResultFlags::kOn);     // level 3
    EXPECT_EQ(player_.resultFlags.state(21), ResultFlags::kSeen);  // level 4, then 25 and 29 parts
    EXPECT_EQ(player_.resultFlags.state(11), ResultFlags::kSeen);  // on at 25, seen at 29
    EXPECT_EQ(player_.resultFlags.state(12), ResultFlags::kOn);
    EXPECT_EQ(player_.courseBytes[2], 30);
    EXPECT_EQ(player_.requiredPartCount, 30);
}

// A duplicate is logged and changes nothing; a part kept off the ship leaves no part waiting.
TEST_F(ShipPartsTest, ADuplicateChangesNothing) {
    player_.registerUfoPart(partId(0), true);
    EXPECT_EQ(player_.parts[0].state, 2);
    EXPECT_EQ(player_.lastPart, -1);
    player_.registerUfoPart(partId(1), false);
    EXPECT_EQ(player_.lastPart, 1);
    const int before = player_.partsCollected;
    const std::uint8_t level = player_.shipLevel;
    const std::uint8_t stageCount = player_.courseBytes[2];
    t::StdoutCapture out;
    player_.registerUfoPart(partId(1), false);
    EXPECT_NE(out.take().find("Ignoring duplicate UFO part collection p001"), std::string::npos);
    EXPECT_EQ(player_.partsCollected, before);
    EXPECT_EQ(player_.shipLevel, level);
    EXPECT_EQ(player_.courseBytes[2], stageCount);
}

// An id that is no ship part changes no count, level or course; a registered part unlocks its
// achievement.
TEST_F(ShipPartsTest, TheAchievementFollowsARegisteredPart) {
    int achievement = -1;
    for (int a = 0; a < ambrel::achievements::kCount && achievement < 0; ++a) {
        if (ambrel::achievements::table[std::size_t(a)].partId != 0) achievement = a;
    }
    ASSERT_GE(achievement, 0);
    const FourCharId part{ambrel::achievements::table[std::size_t(achievement)].partId};
    player_.clearPartRecords();
    player_.addPartRecord(FourCharId{"p000"}, FourCharId{"mdl0"}, nullptr);
    t::StdoutCapture out;
    player_.registerUfoPart(FourCharId{"zzzz"}, false);
    EXPECT_EQ(player_.partsCollected, 0);
    EXPECT_EQ(player_.shipLevel, 0);
    EXPECT_EQ(player_.courseBytes[2], 0);
    EXPECT_EQ(playState().values[kCourseMaskValue], 1);
    player_.addPartRecord(part, FourCharId{"mdl1"}, nullptr);
    player_.registerUfoPart(part, false);
    out.take();
    EXPECT_TRUE(ambrel::achievements::isUnlocked(achievement));
    EXPECT_EQ(player_.partsCollected, 1);
}

// The day's diary entry: the pending row with the lowest result number, its pages up to the next
// row's flag; the other pending rows become seen, go off or stay on by their kind; with nothing
// pending the filler entries come round again, the first of them first.
TEST_F(ShipPartsTest, TheDiaryTakesThePendingEntryWithTheLowestResultNumber) {
    ResultFlags& flags = player_.resultFlags;
    flags.setOn(5);   // result 9, becomes seen
    flags.setOn(13);  // result 5, goes off
    flags.setOn(14);  // result 4, the first
    flags.setOn(19);  // result 16, stays on
    struct Pick {
        int turnOn;  // a flag set on before the pick (0 none)
        int day;
        int flag;
        int pages;
    };
    // The third pick's day is the game flow's day before (day 3).
    const Pick picks[] = {{0, 0, 14, 1}, {8, 1, 8, 2}, {0, -1, 19, 1}, {0, 3, 58, 1}};
    gameflow().day = 3;
    for (const Pick& p : picks) {
        if (p.turnOn != 0) flags.setOn(p.turnOn);
        int pages = 0;
        EXPECT_EQ(flags.pickDiaryPage(pages, p.day), p.flag) << p.day;
        EXPECT_EQ(pages, p.pages) << p.day;
        EXPECT_EQ(flags.state(p.flag), ResultFlags::kSeen);
        if (p.flag == 14) {
            EXPECT_EQ(flags.state(13), ResultFlags::kOff) << "not chosen, and its kind goes off";
            EXPECT_EQ(flags.state(5), ResultFlags::kSeen);
            EXPECT_EQ(flags.state(19), ResultFlags::kOn);
            EXPECT_EQ(flags.state(59), ResultFlags::kOn) << "the filler entries stay on";
        }
    }
    EXPECT_EQ(flags.dayEntries[0], 14);
    EXPECT_EQ(flags.dayEntries[1], 8);
    EXPECT_EQ(flags.dayEntries[2], 19);
    EXPECT_EQ(flags.dayEntries[3], 58);
    EXPECT_TRUE(flags.groupTaken(1));
    EXPECT_FALSE(flags.groupTaken(5));

    // Every filler entry seen and nothing else pending: they all come round again.
    for (int id = 58; id <= 84; ++id) flags.setPassed(id);
    int pages = 0;
    EXPECT_EQ(flags.pickDiaryPage(pages, 40), 58) << "a day beyond the diary keeps no entry";
    EXPECT_EQ(flags.state(84), ResultFlags::kOn);
}

// The courses open by the course mask; the colours shown by their bit, logged.
TEST_F(ShipPartsTest, CoursesOpenByTheMaskAndColoursShowByTheirBit) {
    playState().values[kCourseMaskValue] = 0b1010;
    for (int course = 0; course <= 7; ++course)
        EXPECT_EQ(player_.isCourseOpen(course), course == 1 || course == 3) << course;
    t::StdoutCapture out;
    EXPECT_TRUE(PlayerState::isColourShown(0x5, 2));
    EXPECT_FALSE(PlayerState::isColourShown(0x5, 1));
    EXPECT_NE(out.take().find("color 2 : 5 is on\n"), std::string::npos);
    player_.openCourse(0);
    EXPECT_EQ(player_.courseMask, 0x3) << "red from the new game, blue now";
    EXPECT_EQ(player_.getCurrParts(), 0);
    player_.registerUfoPart(partId(0), false);
    EXPECT_EQ(player_.getCurrParts(), 1);
}

// A movie's sound start reads how many of the three capability parts (radar, both horns) are
// collected, and whether the ship-part movie asked for last brings the next power level.
TEST_F(ShipPartsTest, TheMovieSoundReadsTheCapabilityPartsAndTheShipPartMovieType) {
    const zen::MovieHooks hooks = ambrel::flow::movieGameHooks();
    ASSERT_NE(hooks.shipPartFlags, nullptr);
    ASSERT_NE(hooks.soundVariant, nullptr);
    PlayerState* const saved = playerState;
    playerState = &player_;
    player_.clearPartRecords();
    const FourCharId parts[] = {FourCharId{"uf02"}, FourCharId{"uf10"}, FourCharId{"uf01"}, FourCharId{"uf11"}};
    const int counts[] = {0, 1, 2, 3};
    t::StdoutCapture out;
    EXPECT_EQ(hooks.shipPartFlags(), 0);
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        player_.addPartRecord(parts[i], FourCharId{"mdl0"}, nullptr);
        player_.registerUfoPart(parts[i], false);
        EXPECT_EQ(hooks.shipPartFlags(), counts[i]) << i;
    }
    playerState = saved;

    struct Case {
        int movie;
        int type;
        bool variant;
    };
    const Case cases[] = {{79, 2, true},  {21, 2, true},  {24, 2, true},  {79, 0, false},
                          {22, 0, false}, {25, 2, false}, {20, 2, false}, {40, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movie);
        gameflow().tutorialKind = static_cast<std::int16_t>(c.type);
        EXPECT_EQ(hooks.soundVariant(c.movie), c.variant);
    }
    gameflow().tutorialKind = 0;
}

}  // namespace
