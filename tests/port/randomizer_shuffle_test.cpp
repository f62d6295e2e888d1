// The randomizer's enemy and boss choices: their pools, and the worked rolls of one run seed.
#include "game/port/randomizer_shuffle.h"

#include <gtest/gtest.h>

#include <set>

#include "game/port/randomizer_run.h"
#include "tests/support/output_capture.h"
#include "tests/support/randomizer_run_scope.h"

namespace ambrel::randomizer {
namespace {

// Keeps a randomizer run open for the length of each test, starting with flags 0. A test that
// needs other flags writes them to runHeader() before it seeds a stream.
class RandomizerShuffleTest : public ::testing::Test {
protected:
    test::RandomizerRunScope run_{0};

    // The pool a choice draws from, found by drawing from many streams.
    template <typename Pick>
    static std::set<int> pool(Pick pick) {
        // Each key opens its own stream and gives one pick, and the set drops repeats. 2000
        // streams are far more than the largest pool here, 25 kinds, so every member turns up. The
        // keys are fixed, so the picks do not vary between calls.
        std::set<int> seen;
        for (std::uint32_t key = 0; key < 2000; ++key) {
            RngState state;
            seedStream(state, kEnemyGenerator, 0, 0, key);
            seen.insert(pick(state));
        }
        return seen;
    }
};

TEST_F(RandomizerShuffleTest, EachChoiceDrawsFromItsPool) {
    const std::set<int> hazard{12, 23}, water{10, 25, 30}, airborne{5, 11, 16, 20};
    const std::set<int> ground{0, 3, 4, 7, 8, 9, 15, 17, 18, 19, 21, 22, 24, 31, 32, 33};
    EXPECT_EQ(pool([](RngState& s) { return pickEnemyKind(s, 1, false, true); }), hazard);  // Boulder Spawner
    EXPECT_EQ(pool([](RngState& s) { return pickEnemyKind(s, 25, false, true); }), water);
    EXPECT_EQ(pool([](RngState& s) { return pickEnemyKind(s, 5, false, true); }), airborne);  // itself included
    EXPECT_EQ(pool([](RngState& s) { return pickEnemyKind(s, 40, false, true); }), ground);   // past the table
    std::set<int> all = hazard;
    all.insert(water.begin(), water.end());
    all.insert(airborne.begin(), airborne.end());
    all.insert(ground.begin(), ground.end());
    // With the last argument false the kind's own group no longer limits the choice. The size of
    // 25 is 2 + 3 + 4 + 16, which also shows that no kind sits in two groups.
    EXPECT_EQ(pool([](RngState& s) { return pickEnemyKind(s, 3, false, false); }).size(), 25u);
    EXPECT_EQ(pool([](RngState& s) { return pickEnemyKind(s, 3, false, false); }), all);
    // Passing true as the third argument, for an enemy that carries a part, takes five kinds out
    // of the 25 and leaves 20. Both hazards, 12 and 23, are among them, which is why the hazard
    // case below ends up with an empty pool.
    std::set<int> carriers = all;
    for (int notCarrier : {12, 23, 30, 5, 21}) carriers.erase(notCarrier);
    EXPECT_EQ(pool([](RngState& s) { return pickEnemyKind(s, 3, true, false); }), carriers);

    // A hazard that carries a part has no candidate: it keeps its kind and draws nothing.
    RngState state;
    seedStream(state, kEnemyGenerator, 0, 0, 0);
    const RngState before = state;
    EXPECT_EQ(pickEnemyKind(state, 1, true, true), 1);
    EXPECT_EQ(state.s0, before.s0);

    EXPECT_EQ(pool([](RngState& s) { return pickBossKind(s, 1, false, true); }), (std::set<int>{0, 1, 2, 3, 7}));
    EXPECT_EQ(pool([](RngState& s) { return pickBossKind(s, 1, true, true); }), (std::set<int>{0, 1, 2, 3, 7}));
    EXPECT_EQ(pool([](RngState& s) { return pickBossKind(s, 1, true, false); }), (std::set<int>{0, 1, 2, 3, 5, 7}));
    // Boss 5 needs the wide choice, and boss 4 needs both the wide choice and no part to carry.
    EXPECT_EQ(pool([](RngState& s) { return pickBossKind(s, 1, false, false); }), (std::set<int>{0, 1, 2, 3, 4, 5, 7}));
    EXPECT_STREQ(enemyName(35), "?");
    EXPECT_STREQ(bossName(10), "?");
    EXPECT_STREQ(bossName(4), "Iridescent Glintbug");
}

TEST_F(RandomizerShuffleTest, TheWorkedSeedsRolls) {
    // Bits 1 and 2 of the flags hold the enemy mode, and mode 1 keeps a pick within its group.
    // 0x213 gives (0x213 >> 1) & 3 = 1, so its roll of 8 is a ground kind; 0x215 gives 2, the wide
    // choice.
    const auto enemy = [this](std::uint32_t flags, const char* file, int day) {
        runHeader().randomizerFlags = flags;
        RngState state;
        seedGeneratorStream(state, kEnemyGenerator, 1, file, 0, day);
        return pickEnemyKind(state, 3, false, ((flags >> 1) & 3) == 1);  // a Dwarf Grumpet, no part
    };
    EXPECT_EQ(enemy(0x215, "init.gen", 1), 9);
    EXPECT_EQ(enemy(0x213, "init.gen", 1), 8);
    // 0x315 is 0x215 plus the daily flag 0x100, so days 2 and 3 roll differently here, while 0x215
    // below gives 10 on each day.
    EXPECT_EQ(enemy(0x315, "3.gen", 2), 25);
    EXPECT_EQ(enemy(0x315, "3.gen", 3), 7);
    for (int day : {1, 2, 3}) EXPECT_EQ(enemy(0x215, "3.gen", day), 10) << day;

    // The boss mode sits in bits 3 and 4: 0x20d gives 1, the narrow pool, and 0x215 gives 2, which
    // makes boss 4 possible.
    const auto boss = [this](std::uint32_t flags) {
        runHeader().randomizerFlags = flags;
        RngState state;
        seedGeneratorStream(state, kBossGenerator, 0, "init.gen", 7, 1);
        return pickBossKind(state, 1, false, ((flags >> 3) & 3) == 1);  // a Burrowing Hookneck, no part
    };
    EXPECT_EQ(boss(0x20d), 3);
    EXPECT_EQ(boss(0x215), 4);
}

TEST_F(RandomizerShuffleTest, ASwapIsLoggedOnStandardError) {
    runHeader().randomizerFlags = 0x15;  // no spoiler: no append file is opened
    test::StderrCapture err;
    logSwap(1, "init.gen", 4, "Dwarf Grumpet", "Sporecap", 2);
    EXPECT_EQ(err.take(), "[RND] stage 1 init.gen #4: Dwarf Grumpet -> Sporecap\n");
}

}  // namespace
}  // namespace ambrel::randomizer
