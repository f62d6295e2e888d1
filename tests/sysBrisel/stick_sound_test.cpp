/*
 * Checks which stick vector SeMgr::setPlayerSoundVector passes on to SeMgr::stickInput when
 * several players report one. The stickInput hook appends to gFed and the currentTick hook returns
 * gTick, so a test sets the tick, makes a call and looks at the last vector fed. Player entries,
 * hooks and both globals are shared state, which reset() brings to a known start before and after
 * a test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/world/stick_sound_vector.h"

namespace {

using Vector = std::pair<int, int>;

std::uint32_t gTick = 0;
std::vector<Vector> gFed;

class StickSoundTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        for (SeMgr::PlayerEntry& e : SeMgr::players) e = SeMgr::PlayerEntry{};
        SeMgr::stickInput = [](int x, int y) { gFed.emplace_back(x, y); };
        // This clears the whole set of queries, so the tick hook has to be installed after it.
        ambrel::runModeQueries = {};
        ambrel::runModeQueries.currentTick = [] { return gTick; };
        gTick = 0;
        gFed.clear();
    }
};

TEST_F(StickSoundTest, TheStrongestRecentVectorIsFed) {
    struct Call {
        std::uint32_t tick;
        int player;
        int x;
        int y;
        Vector fed;
    };
    struct Case {
        const char* name;
        std::vector<Call> calls;
    };
    // An entry counts up to an age of 2 ticks, taken as an unsigned difference: 1 - 0xFFFFFFFF
    // wraps to 2, so the entry still counts.
    const Case cases[] = {
        {"one player", {{5, 0, 30, -40, {30, -40}}}},
        {"a stronger player wins", {{5, 0, 30, 0, {30, 0}}, {5, 2, 0, -60, {0, -60}}}},
        {"equal strength: the lower player wins", {{5, 1, 50, 0, {50, 0}}, {5, 3, 0, 50, {50, 0}}}},
        {"player 0 first among equals", {{5, 2, 0, 50, {0, 50}}, {5, 0, -50, 0, {-50, 0}}}},
        {"two ticks old still counts", {{5, 1, 90, 0, {90, 0}}, {7, 0, 10, 0, {90, 0}}}},
        {"three ticks old no longer counts", {{5, 1, 90, 0, {90, 0}}, {8, 0, 10, 0, {10, 0}}}},
        {"strength is clamped but the fed vector is not",
         {{5, 1, 127, 0, {127, 0}}, {5, 2, 500, 0, {127, 0}}, {5, 0, 300, 0, {300, 0}}}},
        {"all players still", {{5, 0, 0, 0, {0, 0}}, {5, 1, 0, 0, {0, 0}}}},
        {"a still player 0 gives way to any other", {{5, 1, 1, 0, {1, 0}}, {5, 0, 0, 0, {1, 0}}}},
        {"ticks wrap", {{0xFFFFFFFFu, 1, 90, 0, {90, 0}}, {1, 0, 10, 0, {90, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the player entries, and a vector left at tick 5 would compete in the
        // next one.
        reset();
        for (const Call& call : c.calls) {
            gTick = call.tick;
            SeMgr::setPlayerSoundVector(call.player, call.x, call.y);
            ASSERT_FALSE(gFed.empty());
            EXPECT_EQ(gFed.back(), call.fed) << "player " << call.player << " at tick " << call.tick;
        }
    }
}

TEST_F(StickSoundTest, PlayersOutsideTheFourFeedTheirOwnVectorAndStoreNothing) {
    gTick = 5;
    SeMgr::setPlayerSoundVector(0, 100, 0);
    SeMgr::setPlayerSoundVector(4, 3, 4);
    SeMgr::setPlayerSoundVector(-1, 5, 6);
    EXPECT_EQ(gFed, (std::vector<Vector>{{100, 0}, {3, 4}, {5, 6}}));
    // Player 0's entry survived the two outside calls, so this weaker vector at the same tick
    // still feeds (100, 0).
    SeMgr::setPlayerSoundVector(1, 1, 1);
    EXPECT_EQ(gFed.back(), Vector(100, 0));
}

}  // namespace
