// The finished game's record for the end-of-game results: the player state's figures entered into
// the preferences' high-score tables first, the places it took, the updated tables, and an empty
// lost entry shown as -1.
#include <gtest/gtest.h>

#include "game/world/flow/day_over_screens.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_prefs.h"
#include "game/world/player_state.h"
#include "tests/support/output_capture.h"
#include "tests/support/test_system.h"

namespace ambrel::test {
namespace {

TEST(FinalResultRecord, TheGameIsEnteredIntoTheTablesBeforeTheRecordCopiesThem) {
    ScopedTestSystem system;
    StdoutCapture quiet;
    PlayerState player;
    player.partsCollected = 30;
    player.budletBorn = 700;
    player.budletDied = 3;
    PlayerState* saved = playerState;
    playerState = &player;
    gameflow().day = 25;
    GamePrefs prefs;
    prefs.total = 4321;
    const std::int32_t parts[5] = {30, 25, 20, 10, 0};
    const std::int32_t days[5] = {20, 30, 30, 30, 0};
    const std::int32_t born[5] = {900, 800, 600, 500, 0};
    const std::int32_t lost[5] = {0, 9999, 9999, 9999, 9999};
    for (int i = 0; i < 5; ++i) {
        prefs.parts[i] = parts[i], prefs.days[i] = days[i], prefs.born[i] = born[i], prefs.lost[i] = lost[i];
    }
    const zen::FinalResultRecord r = finishedGameRecord(prefs);
    playerState = saved;

    EXPECT_EQ(r.parts, 30);
    EXPECT_EQ(r.day, 25);
    EXPECT_EQ(r.born, 700);
    EXPECT_EQ(r.lost, 3);
    EXPECT_EQ(r.total, 4321);
    EXPECT_EQ(r.partsRank, 1) << "all parts on day 25 ranks below all parts on day 20";
    EXPECT_EQ(r.bornRank, 2);
    EXPECT_EQ(r.lostRank, 1) << "a complete ship enters the lost table";
    EXPECT_EQ(r.tableParts[1], 30);
    EXPECT_EQ(r.tableDays[1], 25);
    EXPECT_EQ(r.tableBorn[2], 700);
    EXPECT_EQ(r.tableBorn[3], 600) << "the lower entries moved down";
    EXPECT_EQ(r.tableLost[1], 3);
    EXPECT_EQ(r.tableLost[2], -1) << "an empty entry shows as -1";
}

}  // namespace
}  // namespace ambrel::test
