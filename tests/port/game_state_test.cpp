/*
 * Checks how the game state is packed into a fixed-size play copy and loaded again, using a fake
 * game behind the hooks. A write puts the header first, then each section as a four-character tag
 * and its data, which must end before the trailer at kRunRulesOffset. A load resets the game, runs
 * the section readers in turn and calls afterLoad when they succeed. The hooks and g_game are
 * global, so the fixture renews them for each test.
 */
#include "game/port/card/game_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "game/port/card/save_layout.h"
#include "src/sysBrisel/stream/checked_ram_stream.h"

namespace ambrel::card {
namespace {

// A small stand-in for the game's records: nine counts and a counted blob.
struct FakeGame {
    bool running = true;
    std::int32_t counts[9] = {};
    std::vector<std::uint8_t> blob;
    std::uint8_t header[kPlayStateHeaderSize] = {};
    // Kept apart from header, so a test can tell what the load delivered from what the save was
    // given.
    std::uint8_t loadedHeader[kPlayStateHeaderSize] = {};
    RunRules rules;
    RunRules loadedRules;
    int resets = 0;
    int afterLoads = 0;
};
// The hooks capture nothing and reach the game through this object.
FakeGame g_game;

constexpr std::size_t kBlobLimit = 0x8000;

GameStateHooks fakeHooks() {
    GameStateHooks hooks;
    hooks.progressExists = [] { return g_game.running; };
    hooks.readPlayState = [](std::uint8_t* header) { std::memcpy(header, g_game.header, kPlayStateHeaderSize); };
    // Clears the values that the sections fill, so a value found after a load was read from the
    // image and is not a leftover.
    hooks.resetForLoad = [] {
        ++g_game.resets;
        std::memset(g_game.counts, 0, sizeof g_game.counts);
        g_game.blob.clear();
    };
    hooks.loadPlayState = [](const std::uint8_t* header) {
        std::memcpy(g_game.loadedHeader, header, kPlayStateHeaderSize);
    };
    hooks.currentRunRules = [] { return g_game.rules; };
    hooks.applyRunRules = [](const RunRules& rules) { g_game.loadedRules = rules; };
    hooks.afterLoad = [] { ++g_game.afterLoads; };
    // Writer and reader must handle the same fields in the same order, because a section stores no
    // field names. Nine counts take 36 bytes.
    hooks.sections[0] = {"cont",
                         [](RandomAccessStream& s, bool) {
                             for (std::int32_t count : g_game.counts) s.writeInt(count);
                         },
                         [](CheckedRamStream& s) {
                             for (std::int32_t& count : g_game.counts) count = s.readInt();
                             return true;
                         }};
    hooks.sections[1] = {"blob",
                         [](RandomAccessStream& s, bool) {
                             s.writeInt(static_cast<int>(g_game.blob.size()));
                             s.write(g_game.blob.data(), static_cast<int>(g_game.blob.size()));
                         },
                         [](CheckedRamStream& s) {
                             const int size = s.readInt();
                             // The size comes from the image, so it is checked before the resize:
                             // a negative size, or one larger than the bytes left, fails the
                             // section. Otherwise a damaged size could ask for gigabytes.
                             if (size < 0 || size > s.getPending()) return false;
                             g_game.blob.resize(static_cast<std::size_t>(size));
                             s.read(g_game.blob.data(), size);
                             return true;
                         }};
    return hooks;
}

class GameState : public ::testing::Test {
protected:
    void SetUp() override {
        g_game = FakeGame{};
        setGameStateHooks(fakeHooks());
        setProgressTotals(nullptr);
    }
    void TearDown() override { setGameStateHooks(GameStateHooks{}); }
    // Byte 0 is the kind of copy and byte 2 the day. kPlaySaved makes the sections count; with
    // kPlayFresh they are neither written nor read.
    static void savedHeader(std::uint8_t day) {
        g_game.header[0] = kPlaySaved;
        g_game.header[1] = 1;
        g_game.header[2] = day;
    }
};

TEST_F(GameState, RoundTrip) {
    savedHeader(9);
    // The values run from -3 to 77, so a negative count makes the trip too.
    for (int i = 0; i < 9; ++i) g_game.counts[i] = i * 10 - 3;
    g_game.blob.assign(300, 0x42);
    g_game.rules.hardMode = true;
    std::vector<std::uint8_t> image(kPlayCopySize);
    ASSERT_TRUE(captureGameStateImage(image.data()));
    EXPECT_EQ(std::memcmp(image.data() + kPlayStateHeaderSize, "cont", 4), 0);
    // The load overwrites g_game, so the expected values are copied first.
    const FakeGame saved = g_game;
    ASSERT_TRUE(loadGameState(image.data()));
    EXPECT_EQ(std::memcmp(g_game.counts, saved.counts, sizeof saved.counts), 0);
    EXPECT_EQ(g_game.blob, saved.blob);
    EXPECT_EQ(g_game.loadedHeader[2], 9);
    EXPECT_TRUE(g_game.loadedRules.hardMode);
    EXPECT_EQ(g_game.afterLoads, 1);
}

TEST_F(GameState, FreshCopyKeepsOnlyTheHeader) {
    g_game.header[0] = kPlayFresh;
    g_game.counts[0] = 5;
    // The 0xCC fill shows that the writer clears the unused space itself. The last 8 bytes are
    // left out of the check below.
    std::vector<std::uint8_t> copy(kPlayCopySize, 0xCC);
    ASSERT_TRUE(writeGameState(copy.data(), g_game.header));
    for (std::size_t i = kPlayStateHeaderSize; i < kPlayCopySize - 8; ++i) ASSERT_EQ(copy[i], 0) << i;
    ASSERT_TRUE(loadGameState(copy.data()));
    EXPECT_EQ(g_game.counts[0], 0);  // reset, not read
    EXPECT_EQ(g_game.afterLoads, 0);
}

TEST_F(GameState, StateThatReachesTheTrailerIsRefused) {
    savedHeader(3);
    // Two tags, nine counts and the blob's size come before the blob; one byte too many.
    g_game.blob.assign(kRunRulesOffset - kPlayStateHeaderSize - (4 + 36 + 4 + 4) + 1, 1);
    std::vector<std::uint8_t> copy(kPlayCopySize);
    EXPECT_FALSE(writeGameState(copy.data(), g_game.header));
    // The limit is inclusive: a state may fill the space up to the trailer's first byte but may
    // not touch it.
    g_game.blob.pop_back();  // now it ends exactly at the trailer
    EXPECT_TRUE(writeGameState(copy.data(), g_game.header));
}

TEST_F(GameState, DamagedSectionStopsTheLoad) {
    savedHeader(4);
    g_game.blob.assign(10, 7);
    std::vector<std::uint8_t> image(kPlayCopySize);
    ASSERT_TRUE(captureGameStateImage(image.data()));
    // The size lies after the header, the first tag (4), the counts (36) and the second tag (4).
    // 0x7FFFFFFF is positive, so it is the check against the bytes left that refuses it.
    writeBigU32(image.data() + kPlayStateHeaderSize + 4 + 36 + 4, 0x7FFFFFFF);  // the blob's size
    EXPECT_FALSE(loadGameState(image.data()));
    // afterLoad must not run on a game that is half loaded.
    EXPECT_EQ(g_game.afterLoads, 0);
}

// Random and mutated images never make the loader read outside the copy (the sanitizers watch).
TEST_F(GameState, LoaderFuzz) {
    // The fixed seed gives the same 400 images on each run, so a failure can be repeated.
    std::mt19937 random(20261219);
    savedHeader(5);
    g_game.blob.assign(1000, 3);
    std::vector<std::uint8_t> valid(kPlayCopySize);
    ASSERT_TRUE(captureGameStateImage(valid.data()));
    std::vector<std::uint8_t> image(kPlayCopySize);
    constexpr int kCases = 400;
    for (int n = 0; n < kCases; ++n) {
        // Even cases are pure noise, with byte 0 set so that the loader goes on to the sections.
        // Odd cases start from a good image.
        if (n % 2 == 0) {
            for (std::uint8_t& byte : image) byte = static_cast<std::uint8_t>(random());
            image[0] = kPlaySaved;
        } else {
            image = valid;
            // n is odd here, so 2 to 16 bytes are overwritten. They fall in the first 128 bytes,
            // where the header comes first.
            for (int flips = 0; flips < 1 + n % 16; ++flips)
                image[random() % 128] = static_cast<std::uint8_t>(random());
        }
        // The result is ignored, since a damaged image may still load. What matters is that the
        // blob stays within its limit.
        loadGameState(image.data());
        ASSERT_LE(g_game.blob.size(), kBlobLimit);
    }
}

}  // namespace
}  // namespace ambrel::card
