// What a quick load writes back into the story at its day's start: the card block it carries, the
// clock words, the tutorial flag and the saved stage, and the exact buried Budlet, checked stage by
// stage against the game's before any is changed.
#include "game/world/flow/quick_save_day.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/port/card/game_state.h"
#include "game/port/card/save_layout.h"
#include "game/port/progression/repair_state.h"
#include "game/world/flow/app_heaps.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/one_player_section.h"
#include "game/world/flow/save_file_loader.h"
#include "game/world/flow/stage_info.h"
#include "game/world/generator_cache.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/stream/stream.h"
#include "tests/support/stage_text_writer.h"
#include "tests/support/test_system.h"

namespace ambrel::test {
namespace {

// Eight shifted left by 20 bits is 8,388,608 bytes, or 8 MiB, for the application heap of each
// test.
constexpr std::size_t kHeapBytes = std::size_t(8) << 20;

// Every test starts with a fresh two-stage list, player and generator cache, and reaches them
// through the game's globals. The stage list and game flow outlive a test, so SetUp clears the
// list before parsing and TearDown undoes the rest.
class QuickSaveDayTest : public ::testing::Test {
protected:
    QuickSaveDayTest() : system_(kHeapBytes, flow::kAppHeap) {}

    void SetUp() override {
        stageList().clear();
        gsys->debugPrint = 0;
        // Position 0 is the practice stage and position 1 the Forest. Two are needed: a test makes
        // one current and sees whether a load moves to the other, and the precision block must
        // cover both.
        const std::string text = stageListText({{true, "Impact", "stages/practice.ini", 0, 7, {{"a.gen", 0, 255, 0}}},
                                                {true, "Forest", "stages/stage1.ini", 1, 7, {}}});
        std::vector<char> bytes(text.begin(), text.end());
        RamStream stream(bytes.data(), int(bytes.size()));
        stageList().parse(stream);
        playerState = &player_;
        player_.genFileFlags[0] = {genFlags_, 1, 1};
        player_.initGame();
        GeneratorCache::instance = &cache_;
        flow::installGameStateHooks();
    }
    // The globals point at members of this fixture, which is destroyed after each test, so they
    // are cleared here before they can dangle.
    void TearDown() override {
        forgetStoryRecords();
        playerState = nullptr;
        GeneratorCache::instance = nullptr;
        gameflow().day = 0;
    }

    // Declared first, so it is built before the player and cache and destroyed after them.
    ScopedTestSystem system_;
    PlayerState player_;
    GeneratorCache cache_;
    std::uint8_t genFlags_[1] = {};
};

TEST_F(QuickSaveDayTest, TheSavedDayIsEnteredFromItsCardBlockAndKeepsItForTheDaysSave) {
    StageInfo& forest = *stageList().at(1);
    GameFlow& flow = gameflow();
    flow.timeOfDay = 9.25f;
    flow.hour = 9;
    flow.day = 3;
    quicksave::SaveRecord record;
    // Copies the clock as it stands now, so it must come after 9.25, 9 and day 3 are set and
    // before the clock is moved on.
    flow::dayClockWords(record.clock);
    // The capture below gets only a raw pointer and no length, so the block must already have its
    // full size.
    record.cardBlock.assign(card::kPlayCopySize, 0);
    playState().state = card::kPlaySaved;
    playState().second = 3;
    ASSERT_TRUE(card::captureGameStateImage(record.cardBlock.data()));
    record.stage = std::uint32_t(forest.index);
    record.tutorialFlag = 1;

    // Clock and stage are moved away from the record, so the checks on them pass only if the load
    // writes them back.
    flow.timeOfDay = 15.0f;
    flow.hour = 15;
    stageList().makeCurrent(stageList().at(0));
    ASSERT_TRUE(flow::enterSavedDay(record));
    EXPECT_EQ(stageList().current, &forest);
    EXPECT_EQ(flow.timeOfDay, 9.25f);
    EXPECT_EQ(flow.hour, 9);
    EXPECT_EQ(flow.day, 3);
    EXPECT_EQ(player_.tutorialMode, 1);
    // The day's end backs up the image loaded at its start before it saves.
    EXPECT_EQ(pc::progression::repairState().keptImage, record.cardBlock);

    // No stage has that id: the refused load changes nothing.
    record.stage = 99;
    // Live and recorded values now differ: flag 1 against 0, time 15 against 9.25, second 5
    // against the card block's 3. Any part written before the refusal would show.
    record.tutorialFlag = 0;
    flow.timeOfDay = 15.0f;
    flow.hour = 15;
    playState().second = 5;
    stageList().makeCurrent(stageList().at(0));
    EXPECT_FALSE(flow::enterSavedDay(record));
    EXPECT_EQ(stageList().current, stageList().at(0));
    EXPECT_EQ(flow.timeOfDay, 15.0f);
    EXPECT_EQ(flow.hour, 15);
    EXPECT_EQ(player_.tutorialMode, 1);
    EXPECT_EQ(playState().second, 5);
}

TEST_F(QuickSaveDayTest, BuriedBudletAreCheckedToTheUnitThenCopiedExactly) {
    StageInfo& forest = *stageList().at(1);
    BBudlInf* sprout = forest.buriedBudls.allocInf();
    // The fractions matter: they are what the precision block carries beyond whole units.
    sprout->pos = Vector3f{12.75f, 3.0f, -99.5f};
    sprout->colour = 2;
    sprout->stage = 1;
    std::vector<std::uint8_t> bytes;
    // Taken while the exact position is still in place; the later steps coarsen the live one and
    // compare it with this.
    flow::dayPrecisionBlock(bytes);
    quicksave::PrecisionBlock block;
    ASSERT_TRUE(quicksave::parsePrecisionBlock(bytes, block));
    // One area for each listed stage, even the practice stage with nothing buried.
    ASSERT_EQ(block.areas.size(), 2u);

    sprout->pos = Vector3f{12.0f, 3.0f, -99.0f};  // as the card block keeps it
    EXPECT_EQ(flow::applyPrecisionBlock(block), quicksave::kPrecisionApplied);
    EXPECT_EQ(sprout->pos.x, 12.75f);
    EXPECT_EQ(sprout->pos.z, -99.5f);

    // The saved 12.75 has the whole unit 12, so 13 counts as another Budlet's place and is
    // refused.
    sprout->pos.x = 13.0f;
    EXPECT_EQ(flow::applyPrecisionBlock(block), quicksave::kPrecisionBuriedDiffer);
    EXPECT_EQ(sprout->pos.x, 13.0f) << "nothing is changed when a stage differs";
    // Back to a matching position, so that only the colour, 0 against the saved 2, can cause the
    // next refusal.
    sprout->pos.x = 12.0f;
    sprout->colour = 0;
    EXPECT_EQ(flow::applyPrecisionBlock(block), quicksave::kPrecisionBuriedDiffer);
    sprout->colour = 2;

    block.areas[0].stage = 42;
    EXPECT_EQ(flow::applyPrecisionBlock(block), quicksave::kPrecisionAreasDiffer);
    // The remaining area names a listed stage again, but one area for two stages is still a
    // mismatch.
    block.areas.pop_back();
    block.areas[0].stage = std::uint32_t(stageList().at(0)->index);
    EXPECT_EQ(flow::applyPrecisionBlock(block), quicksave::kPrecisionAreasDiffer);
}

}  // namespace
}  // namespace ambrel::test
