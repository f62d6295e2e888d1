// The randomizer's streams, seeds and share codes against worked values, so that a share code
// made by one build plays the same world in another.
#include "game/port/randomizer_streams.h"

#include <gtest/gtest.h>

#include <string>

#include "game/port/randomizer_manifest.h"
#include "game/port/randomizer_run.h"
#include "game/port/randomizer_seed.h"
#include "game/port/run_mode.h"
#include "tests/port/port_test.h"
#include "tests/support/randomizer_run_scope.h"

namespace ambrel::randomizer {
namespace {

class RandomizerStreamsTest : public ::testing::Test {
protected:
    test::RandomizerRunScope run_{0x215};
};

TEST_F(RandomizerStreamsTest, TheManifestStreamOfTheWorkedSeed) {
    RngState state;
    seedStream(state, kPartManifest, 0, 0, 0);
    EXPECT_EQ(state.s0, 0xa125e2fd57fa75a0ull);
    EXPECT_EQ(state.s1, 0xb64772c5807c23deull);
    RngState copy = state;
    EXPECT_EQ(next(state), 0xd473443b835690a2ull);
    EXPECT_EQ(below(copy, 29), 24u);
    // One draw each: a bound of 1 always answers 0.
    RngState again;
    seedStream(again, kPartManifest, 0, 0, 0);
    EXPECT_EQ(below(again, 1), 0u);
    EXPECT_NE(again.s0, 0xa125e2fd57fa75a0ull);
}

TEST_F(RandomizerStreamsTest, GeneratorStreamsFollowTheirKeysAndTheDailyFlag) {
    const auto draw = [](std::uint32_t purpose, int stage, const char* file, std::uint32_t index, int day) {
        RngState state;
        seedGeneratorStream(state, purpose, stage, file, index, day);
        return next(state);
    };
    const std::uint64_t base = draw(kEnemyGenerator, 1, "3.gen", 0, 2);
    EXPECT_EQ(draw(kEnemyGenerator, 1, "3.gen", 0, 2), base);  // the same keys, the same stream
    EXPECT_NE(draw(kBossGenerator, 1, "3.gen", 0, 2), base);
    EXPECT_NE(draw(kEnemyGenerator, 2, "3.gen", 0, 2), base);
    EXPECT_NE(draw(kEnemyGenerator, 1, "4.gen", 0, 2), base);
    EXPECT_NE(draw(kEnemyGenerator, 1, "3.gen", 1, 2), base);
    EXPECT_EQ(draw(kEnemyGenerator, 1, "3.gen", 0, 3), base);  // without the daily flag days share rolls
    EXPECT_EQ(draw(kEnemyGenerator, 1, "", 0, 2), draw(kEnemyGenerator, 1, nullptr, 0, 2));

    runHeader().randomizerFlags |= 0x100;
    EXPECT_NE(draw(kEnemyGenerator, 1, "3.gen", 0, 3), draw(kEnemyGenerator, 1, "3.gen", 0, 2));
    for (const char* fixed : {"default.gen", "init.gen", "plants.gen"}) {
        EXPECT_EQ(draw(kEnemyGenerator, 1, fixed, 0, 3), draw(kEnemyGenerator, 1, fixed, 0, 2)) << fixed;
    }
    runHeader().randomizer = false;  // the daily flag counts only in a randomizer run
    EXPECT_EQ(draw(kEnemyGenerator, 1, "3.gen", 0, 3), draw(kEnemyGenerator, 1, "3.gen", 0, 2));
}

std::uint32_t fourCc(const char* text) {
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
           (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

TEST_F(RandomizerStreamsTest, TheWorkedSeedsManifestMovesThePartsOnItsFirstAttempt) {
    const ManifestCache& cache = currentManifest();
    EXPECT_EQ(cache.attempts, 1u);
    EXPECT_EQ(cache.manifest[0], 0u);
    EXPECT_EQ(cache.manifest[1], fourCc("un04"));
    EXPECT_EQ(cache.manifest[2], fourCc("uf05"));
    EXPECT_EQ(cache.manifest[29], fourCc("uf11"));
    EXPECT_EQ(cache.hash, 0x97a84f179b4c2891ull);
    EXPECT_EQ(&currentManifest(), &cache);

    runHeader().randomizerFlags = 0x214;  // parts vanilla: a rebuild, each row its own part, still hashed
    const ManifestCache& vanilla = currentManifest();
    EXPECT_EQ(vanilla.attempts, 0u);
    for (int row = 1; row < kCatalogRows; ++row) EXPECT_EQ(vanilla.manifest[row], partCatalog[row].partId) << row;
    EXPECT_NE(vanilla.hash, 0x97a84f179b4c2891ull);
    EXPECT_NE(vanilla.hash, 0u);
    EXPECT_STREQ(idText(fourCc("un04")).text, "un04");
    EXPECT_STREQ(idText(0x41000a7fu).text, "A...");
}

TEST(RandomizerSeedTest, TheShareCodesOfTheWorkedSeeds) {
    const struct {
        std::uint64_t seed;
        std::uint32_t flags;
        const char* code;
    } cases[] = {
        {0, 0x215, "RND-28AG00-000000-0000NC"},
        {0x0123456789ABCDEFull, 0x215, "RND-28AG28-T5CY4T-QKFF8C"},
        {1, 0, "RND-200000-000000-00015C"},
        {~0ull, 0x3ff, "RND-2FZZZZ-ZZZZZZ-ZZZZ84"},
        {~0ull, 0xfffffbff, "RND-2FZZZZ-ZZZZZZ-ZZZZ84"},  // bits above the ten are dropped, check included
    };
    for (const auto& c : cases) {
        char out[25];
        EXPECT_EQ(formatShareCode(c.seed, c.flags, out, sizeof out), 24);
        EXPECT_STREQ(out, c.code);
    }
    char shortBuffer[8];
    EXPECT_EQ(formatShareCode(1, 0, shortBuffer, sizeof shortBuffer), 24);  // the length the code needs
    EXPECT_STREQ(shortBuffer, "RND-200");

    nextRun() = RunSeed{};
    EXPECT_TRUE(parseShareCode("RND-28AG28-T5CY4T-QKFF8D"));  // only the unexamined lowest bit differs
    EXPECT_EQ(nextRun().seed, 0x0123456789ABCDEFull);
    EXPECT_EQ(nextRun().flags, 0x215u);
    nextRun() = RunSeed{};
}

TEST(RandomizerSeedTest, ANewRunStartsFromTheDefaultFlagsAndAFreshSeedEachTimeItIsChosen) {
    EXPECT_EQ(RunSeed{}.flags, 0x215u);
    EXPECT_EQ(RunSeed{}.seed, 0u);
    for (int i = 0; i < 100; ++i) EXPECT_NE(freshSeed(), 0u);
    setEnabledForNewRun(true);
    const std::uint64_t first = nextRun().seed;
    setEnabledForNewRun(true);
    EXPECT_NE(nextRun().seed, first);
    EXPECT_TRUE(isChosenForNewRun());
    setEnabledForNewRun(false);
    EXPECT_FALSE(isChosenForNewRun());
    nextRun() = RunSeed{};
}

// A recording played with deterministic mode asked for must start the same randomizer run each
// time: the fresh seed then follows the session seed and the tick, and nothing of the host.
class RandomizerFreshSeedTest : public test::PortTest {};

TEST_F(RandomizerFreshSeedTest, InRequestedDeterministicModeAFreshSeedFollowsTheSessionSeedAndTheTick) {
    setEnv("BUDLET_NETPLAY_SEED", "1234");
    start({"--netplay-deterministic"});
    ASSERT_TRUE(det::isRequestedDeterministic());
    det::setCurrentTick(1091);
    const std::uint64_t first = freshSeed();
    EXPECT_NE(first, 0u);
    EXPECT_EQ(freshSeed(), first);
    det::setCurrentTick(1121);
    EXPECT_NE(freshSeed(), first);
    det::setCurrentTick(1091);
    setEnv("BUDLET_NETPLAY_SEED", "99");
    EXPECT_NE(freshSeed(), first);

    // Switched on by quick-save recording, or by a tool without the start-up, the mode was not
    // asked for: the host's entropy stays, so players recording quick saves do not share seeds.
    det::resetProcessState();
    start({});
    det::enterDeterministicForQuickSave();
    EXPECT_FALSE(det::isRequestedDeterministic());
    EXPECT_NE(freshSeed(), freshSeed());
    det::setRunModes(true, false);
    EXPECT_FALSE(det::isRequestedDeterministic());
}

}  // namespace
}  // namespace ambrel::randomizer
