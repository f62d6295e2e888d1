// The carry stage's day as the day-end program check plays it, headless: the captain stands by the
// ship at the start and A is pressed every tenth tick, while the free Budlets carry the main engine
// beside the start into the ship by themselves.
#include <gtest/gtest.h>

#include <string>

#include "game/world/flow/stage_info.h"
#include "game/world/player_state.h"
#include "platform/system_info.h"
#include "tests/support/pad_scripts.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"
#include "tests/world/synthetic_day.h"

namespace ambrel::test {
namespace {

// The carry stage's generator files in place of the day's stage.
SyntheticDay::Options carryStage() {
    SyntheticDay::Options options;
    for (const char* file : {"default.gen", "0.gen", "init.gen"}) {
        const std::string from = std::string("dataDir/stages/carry/") + file;
        for (const RequiredAsset& row : requiredAssets()) {
            if (from == row.path) options.dataFiles.emplace_back(std::string("stages/practice/") + file, row.write());
        }
    }
    return options;
}

// Outside the tutorial, as the program check runs the day. The game reads the switch once, so it is
// read again on each change: the cases after this one see it off.
struct UnlockAll {
    UnlockAll() {
        platform::setEnv("BUDLET_UNLOCK_ALL", "1");
        flow::rereadUnlockAllForTests();
    }
    ~UnlockAll() {
        platform::unsetEnv("BUDLET_UNLOCK_ALL");
        flow::rereadUnlockAllForTests();
    }
};

TEST(CarryStageShipTest, TheFreeBudletsBringTheMainEngineIntoTheShipWhileTheCaptainPressesA) {
    constexpr int kTicks = 900;
    constexpr int kFirstPress = 270;  // past the day's intro, as the check's presses start
    SyntheticDay::Options options = carryStage();
    ASSERT_EQ(options.dataFiles.size(), 3u);
    PadScript script{"carry-a", "day", {}, {}};
    for (int t = 0; t < kTicks; ++t) {
        const bool press = t >= kFirstPress && t % 10 == 0;
        script.rows.push_back({1, press ? PadButton::kA : std::uint16_t(0), 0, 0});
    }
    options.replay = padRecording(script);
    const UnlockAll unlock;
    SyntheticDay day(options);
    ASSERT_TRUE(day.ready());
    ASSERT_NE(playerState, nullptr);
    const FourCharId mainEngine{"ust1"};
    ASSERT_FALSE(playerState->isPartCollected(mainEngine));
    for (int t = 0; t < kTicks && !playerState->isPartCollected(mainEngine); ++t) day.tick();
    EXPECT_TRUE(playerState->isPartCollected(mainEngine)) << "the main engine never reached the ship";
    const PlayerState::UfoPart* record = playerState->findPartRecord(mainEngine);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->state, 2) << "collected, with no place on the ship's model";
}

}  // namespace
}  // namespace ambrel::test
