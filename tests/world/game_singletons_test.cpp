// The game flow's singletons as static initialisation leaves them, before main.
#include <gtest/gtest.h>

#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_prefs.h"

namespace ambrel::test {
namespace {

TEST(GameSingletonsTest, TheGameFlowAndThePlayStateExistBeforeMain) {
    const GameFlow& flow = gameflow();
    EXPECT_STREQ(flow.memoryCard.name, "memoryCard");
    EXPECT_EQ(flow.memoryCard.saveSize, 0x26000);
    EXPECT_STREQ(flow.gamePrefs.name, "gamePrefs");
    for (int i = 0; i < GamePrefs::kEntries; ++i) {
        EXPECT_EQ(flow.gamePrefs.parts[i], 0);
        EXPECT_EQ(flow.gamePrefs.days[i], 30);
        EXPECT_EQ(flow.gamePrefs.lost[i], 9999);
    }
    EXPECT_STREQ(playState().name, "playState");
    EXPECT_EQ(&gameflow(), &flow);  // one object for the whole run
}

}  // namespace
}  // namespace ambrel::test
