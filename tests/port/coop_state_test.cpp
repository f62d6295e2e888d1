/*
 * Drives the shared co-op state through its setters and checks what the getters report. The mode
 * choice is first pending, then commitMode() fixes it for the run and clearCommitted() drops it,
 * so the order of set, commit and read matters. Captain choices need no commit: captainOf() and
 * the tint follow the setters at once. The last test checks the fixed per-captain tables,
 * including ids outside them.
 */
#include "game/port/coop_state.h"

#include <gtest/gtest.h>

#include "tests/port/port_test.h"

namespace ambrel::test {
namespace {

using CoopStateTest = PortTest;

TEST_F(CoopStateTest, CommitTakesThePendingChoice) {
    struct Case {
        bool twoPlayers, secondCaptain;
        bool committedTwo, twoCaptains;
    };
    // The second captain counts when there are two players: with one player, a pending true still
    // commits as false, false. The last two columns are what modeChosenForRun() and
    // isTwoCaptainMode() report after the commit.
    const Case cases[] = {{false, false, false, false},
                          {true, false, true, false},
                          {false, true, false, false},
                          {true, true, true, true}};
    for (const Case& c : cases) {
        coop::setTwoPlayers(c.twoPlayers);
        coop::setSecondCaptainPending(c.secondCaptain);
        EXPECT_EQ(coop::commitMode(), c.twoCaptains);
        EXPECT_EQ(coop::modeChosenForRun(), c.committedTwo);
        EXPECT_EQ(coop::isTwoCaptainMode(), c.twoCaptains);
    }
    coop::setTwoPlayers(false);
    EXPECT_TRUE(coop::isTwoCaptainMode());  // pending changes wait for the next day
    coop::clearCommitted();
    EXPECT_FALSE(coop::isTwoCaptainMode());
    EXPECT_FALSE(coop::modeChosenForRun());
}

TEST_F(CoopStateTest, SetupChangeIsTakenOnce) {
    EXPECT_FALSE(coop::takeSetupChanged());
    multi::markModeChanged();
    EXPECT_TRUE(coop::takeSetupChanged());
    EXPECT_FALSE(coop::takeSetupChanged());
    coop::setSecondCaptainPending(true);
    // The pending second captain must go as well, or the old choice would reach the next commit.
    multi::resetMode();
    EXPECT_FALSE(coop::secondCaptainPending());
}

TEST_F(CoopStateTest, CaptainsAndTheirLimit) {
    EXPECT_EQ(coop::captainOf(0), 0);
    EXPECT_EQ(coop::captainOf(1), 1);
    EXPECT_EQ(coop::captainOf(2), 0);
    EXPECT_EQ(coop::captainOf(-1), 0);
    // 54 is kept but 55 is not: the second captain then reads as 0, not as the 1 it had before.
    coop::setCaptainFirstPlayer(54);
    coop::setCaptainSecondPlayer(55);
    EXPECT_EQ(coop::captainOf(0), 54);
    EXPECT_EQ(coop::captainOf(1), 0);
}

TEST_F(CoopStateTest, SecondCaptainTint) {
    struct Case {
        int first, second;
        coop::Tint tint;
    };
    // Equal captains give a tint, blue for 0 and 3, red for 1 and 4. Different captains give plain
    // white.
    const Case cases[] = {{0, 0, {90, 150, 255}},
                          {1, 1, {255, 120, 110}},
                          {4, 4, {255, 120, 110}},
                          {3, 3, {90, 150, 255}},
                          {0, 1, {255, 255, 255}}};
    for (const Case& c : cases) {
        coop::setCaptainFirstPlayer(c.first);
        coop::setCaptainSecondPlayer(c.second);
        EXPECT_EQ(coop::sameCaptainChosen(), c.first == c.second);
        EXPECT_EQ(coop::secondCaptainTint(), c.tint) << c.first << "/" << c.second;
    }
}

TEST_F(CoopStateTest, CaptainIdTables) {
    struct Row {
        int id;
        int budletColour;
        bool small;
        int modelColour;
        int modelSlot;
    };
    // In the colour and slot columns -1 means no value. The tables do not move together: 9 has a
    // small body and model colour 3 but no slot, while 5 has slot 11 and no small body.
    const Row rows[] = {
        {0, -1, false, -1, -1}, {1, -1, false, -1, -1}, {2, 1, true, 1, -1},     {3, 2, true, 2, -1},
        {4, 0, true, 0, -1},    {5, -1, false, -1, 11}, {6, -1, true, 1, 12},    {7, -1, true, 1, 13},
        {8, -1, true, 1, 14},   {9, -1, true, 3, -1},   {10, -1, false, -1, -1}, {-1, -1, false, -1, -1},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(coop::budletColourOfCaptain(r.id), r.budletColour) << r.id;
        EXPECT_EQ(coop::usesSmallBody(r.id), r.small) << r.id;
        EXPECT_EQ(coop::modelColourOfCaptain(r.id), r.modelColour) << r.id;
        EXPECT_EQ(coop::characterModelSlot(r.id), r.modelSlot) << r.id;
    }
}

}  // namespace
}  // namespace ambrel::test
