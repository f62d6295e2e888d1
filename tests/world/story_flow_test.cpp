// The story's stage list, the loading of a save file at the file select and the one-player
// section's choice of sub-section, on a test system object and synthetic stage lists and saves.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "game/port/card/game_state.h"
#include "game/port/card/save_layout.h"
#include "game/port/coop_direct_start.h"
#include "game/port/progression/repair_state.h"
#include "game/port/speedrun_mode.h"
#include "game/port/speedrun_timer.h"
#include "game/screens/effect_mgr.h"
#include "game/world/budlet/container_counts.h"
#include "game/world/core/game_stat.h"
#include "game/world/core/menu.h"
#include "game/world/flow/app_heaps.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/intro_game_section.h"
#include "game/world/flow/map_select_section.h"
#include "game/world/flow/one_player_section.h"
#include "game/world/flow/save_file_loader.h"
#include "game/world/flow/stage_info.h"
#include "game/world/generator_cache.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/stream/checked_ram_stream.h"
#include "src/sysBrisel/stream/stream.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/module_prints.h"
#include "tests/support/output_capture.h"
#include "tests/support/stage_text_writer.h"
#include "tests/support/story_save_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace ambrel::test {
namespace {

// The shift is done in std::size_t: 8 << 20 is 8,388,608 bytes, the heap size of the test system
// in all cases except the intro ones, which need more.
constexpr std::size_t kHeapBytes = std::size_t(8) << 20;

// Shared base of the suites here except the intro's. The stage list, gameflow() and gsys are
// reached through globals that outlive a fixture, so SetUp empties the list and TearDown puts back
// the flow fields the cases write. A derived SetUp has to call this one first and parse
// afterwards, or its stages would be cleared again.
class StoryFlowTest : public ::testing::Test {
protected:
    StoryFlowTest() : system_(kHeapBytes, flow::kAppHeap) {}

    void SetUp() override {
        stageList().clear();
        gsys->debugPrint = 0;
    }
    void TearDown() override {
        forgetStoryRecords();
        // The sections made here own resources of their own (the day manager's menus): the heap's
        // reset runs their destructors, as a section change does in the program.
        gsys->resetHeapSide(gsys->currentHeap, StdSystem::kBottomUpSide);
        gsys->resetHeapSide(gsys->currentHeap, StdSystem::kTopDownSide);
        // These fields steer chooseNextSection and the one-player section. A case that leaves
        // challengeMode or saveFileInUse at 1 would otherwise send the next case's choice down
        // another branch.
        GameFlow& flow = gameflow();
        flow.nextSubSection = 0;
        flow.gamePrefs.saveFileInUse = 0;
        flow.saveFileBlock = 0;
        flow.challengeMode = 0;
        gsys->sectionChangeRequested = 0;
    }

    // Feeds a text to the stage list as if it were the file. The bytes are a local copy that dies
    // with the call, so the names the cases check afterwards must live outside this buffer. The
    // length is passed along, so no terminating zero is needed.
    void parse(const std::string& text) {
        std::vector<char> bytes(text.begin(), text.end());
        RamStream stream(bytes.data(), int(bytes.size()));
        stageList().parse(stream);
    }

    // Being a base class member, it is built before the members of a derived fixture and destroyed
    // after them. TearDown runs earlier still, so the heap resets there find the system alive.
    ScopedTestSystem system_;
};

// One stage list text per case; each line of `expect` is one stage.
TEST_F(StoryFlowTest, StageListCases) {
    // One expected stage. A null name or file means that the text gave none; the comparison treats
    // it the same as an empty string.
    struct Stage {
        const char* name;
        const char* file;
        int visible, course, challenge, genFiles;
    };
    struct Case {
        const char* what;
        std::string text;
        std::vector<Stage> expect;
    };
    // The word after new_map is read as the visibility, and one more word is then taken as the
    // opening brace. In "new_map { name Cave id 3 }" the brace is therefore the visibility (not
    // "visible", so 0), "name" is taken for the brace, "Cave" is an unknown word and is skipped,
    // and id 3 is read. The stage ends up nameless, hidden, with course 3 and the default
    // challenge id 7.
    const std::vector<Case> cases = {
        {"a visible and a hidden stage with ids",
         stageListText({{true, "Impact", "stages/practice.ini", 0, 7, {{"a.gen", 0, 255, 3}, {"b.gen", 2, 4, 0}}},
                        {false, "Arena", "stages/vsarena.ini", 5, 0, {}}}),
         {{"Impact", "stages/practice.ini", 1, 0, 7, 2}, {"Arena", "stages/vsarena.ini", 0, 5, 0, 0}}},
        {"missing id and chid keep 5 and 7",
         "new_map visible {\n name Forest\n file stages/stage1.ini\n}\n",
         {{"Forest", "stages/stage1.ini", 1, 5, 7, 0}}},
        {"missing name and file stay empty; other words ignored",
         "// a comment\nnew_map visible { id 2 colour red chid 3 }\n",
         {{nullptr, nullptr, 1, 2, 3, 0}}},
        {"keys are case-sensitive and exact",
         "new_map visible { Name X ids 4 id 1 }\n",
         {{nullptr, nullptr, 1, 1, 7, 0}}},
        {"the brace taken as the visibility word swallows the first key",
         "new_map { name Cave id 3 }\n",
         {{nullptr, nullptr, 0, 3, 7, 0}}},
        {"a non-number id reads 0; a top-level brace ends the file",
         "new_map visible { id abc chid 2 }\n}\nnew_map visible { id 4 }\n",
         {{nullptr, nullptr, 1, 0, 2, 0}}},
        {"no stages", "nothing here\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stageList().clear();
        parse(c.text);
        // A fatal check, because the loop below indexes the list by the expected size and would
        // run past its end if fewer stages were read.
        ASSERT_EQ(stageList().count(), int(c.expect.size()));
        for (std::size_t i = 0; i < c.expect.size(); ++i) {
            const StageInfo& stage = *stageList().at(int(i));
            const Stage& want = c.expect[i];
            // The index is the position in the file counted from 0, hidden stages included.
            EXPECT_EQ(stage.index, i);
            // EXPECT_STREQ tells a null pointer from an empty string, so both sides are folded to
            // "" first.
            EXPECT_STREQ(stage.stageName != nullptr ? stage.stageName : "", want.name != nullptr ? want.name : "");
            EXPECT_STREQ(stage.fileName != nullptr ? stage.fileName : "", want.file != nullptr ? want.file : "");
            EXPECT_EQ(stage.visible, want.visible);
            EXPECT_EQ(stage.courseId, want.course);
            EXPECT_EQ(stage.challengeId, want.challenge);
            EXPECT_EQ(stage.genFileCount(), want.genFiles);
            // A stage that has just been parsed has nothing buried: its whole pool is still on the
            // free list.
            EXPECT_EQ(stage.buriedBudls.getFreeCount(), StageInfo::kBuriedBudls);
        }
    }
    stageList().clear();
    parse(stageListText({{true, "Impact", "stages/practice.ini", 0, 7, {{"a.gen", 0, 255, 3}}}}));
    // The list links its entries through a base type, so the cast holds only because genFiles
    // contains nothing but GenFileInfo records. The three numbers of the entry are first day, last
    // day and day limit, in that order.
    const auto* gen = static_cast<const GenFileInfo*>(stageList().first()->genFiles.child);
    ASSERT_NE(gen, nullptr);
    EXPECT_STREQ(gen->fileName, "a.gen");
    EXPECT_EQ(gen->firstDay, 0);
    EXPECT_EQ(gen->lastDay, 255);
    EXPECT_EQ(gen->dayLimit, 3);
}

TEST_F(StoryFlowTest, StageFileNamesAreCopiedWithinTheirBuffers) {
    parse(stageListText({{true, "Impact", "stages/practice.ini", 0, 7, {}}}));
    StageList& stages = stageList();
    // Without a second argument the stage's own file goes into both name buffers; with one, the
    // given name is used instead.
    ASSERT_TRUE(stages.makeCurrent(stages.first()));
    EXPECT_STREQ(stages.fileNames[0], "stages/practice.ini");
    EXPECT_STREQ(stages.fileNames[1], "stages/practice.ini");

    // The buffer also has to hold the terminating zero, so the longest name that fits is one
    // character shorter than kFileNameSize. The name of exactly kFileNameSize characters below is
    // the first that is refused.
    const std::string longest(StageList::kFileNameSize - 1, 'a');
    EXPECT_TRUE(stages.makeCurrent(stages.first(), longest.c_str()));
    EXPECT_EQ(std::strlen(stages.fileNames[1]), longest.size());
    const std::string tooLong(StageList::kFileNameSize, 'b');
    EXPECT_FALSE(stages.makeCurrent(stages.first(), tooLong.c_str()));
    EXPECT_EQ(std::string(stages.fileNames[0]), longest) << "a refused name changes nothing";

    // The day is set up from the buffers: the arena is played on the first stage's record.
    ASSERT_TRUE(stages.makeCurrent(stages.first(), "stages/vsarena.ini"));
    EXPECT_STREQ(stages.stageFile(), "stages/vsarena.ini");
    // Emptying buffer 0 is enough for the fallback. The stage record itself was never changed by
    // the arena's name, so its own file is still there to return.
    stages.fileNames[0][0] = '\0';
    EXPECT_STREQ(stages.stageFile(), "stages/practice.ini") << "without a buffer, the stage's own file";
}

// Adds a player, a generator cache and two stages to the base, then drives the card code in both
// directions: load() goes through the file select's choice, while other cases call writeGameState
// and loadGameState on a plain byte vector. Only Impact, stage 0, has a generator file, so its
// flags are the ones the cases look at.
class SaveLoadTest : public StoryFlowTest {
protected:
    void SetUp() override {
        StoryFlowTest::SetUp();
        parse(stageListText({{true, "Impact", "stages/practice.ini", 0, 7, {{"a.gen", 0, 255, 0}}},
                             {true, "Forest", "stages/stage1.ini", 1, 7, {}}}));
        playerState = &player_;
        // Points the first stage's generator flags at the fixture's own byte, so that a case can
        // set the flags before a save and read them after a load without going through the player.
        player_.genFileFlags[0] = {genFlags_, 1, 1};
        player_.initGame();
        clearContainerBudls();  // process-wide: a load by an earlier case leaves its counts there
        GeneratorCache::instance = &cache_;
        flow::installGameStateHooks();
    }

    // Puts the block into copy 0 of the card image and leaves the file select with it.
    void load(const StorySave& save) {
        const std::vector<std::uint8_t> block = storySaveBlock(save);
        std::memcpy(card::playCopy(0), block.data(), block.size());
        GameFlow& flow = gameflow();
        // This flag makes chooseNextSection read the card. With it at 0 the same call starts a new
        // game, as the new-game case below relies on.
        flow.gamePrefs.saveFileInUse = 1;
        flow.saveFileBlock = 1;
        flow::chooseNextSection(false);
    }

    PlayerState player_;
    GeneratorCache cache_;
    std::uint8_t genFlags_[1] = {};
};

// One bad value must cost only the data it governs. The first stage's count is refused, yet its
// generator flags and visit count still arrive and the second stage's records are read from the
// right place.
TEST_F(SaveLoadTest, AnOversizedBuriedCountSkipsThatStageAndReadsTheNext) {
    StorySave save;
    save.day = 4;
    // The nine counts fill a three by three table: the first lands in [0][0] and the ninth in
    // [2][2], which is the one checked below.
    save.containers = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    SavedStage first;
    first.countOverride = 4097;
    first.genFileFlags = {0x5};
    first.visited = 1;
    SavedStage second;
    // The last number packs colour and stage: colour in the low two bits, stage in the next two.
    // 0x09 is binary 1001, so colour 1 and stage 2. 0x0F gives 3 and 3, both out of range, and
    // each is stored as 0.
    second.buried = {{-12, 0, 40, 0x09}, {5, 1, 6, 0x0F}};
    save.stages = {first, second};
    // States 1 and 2 are kept; 3 and 7 are out of range and become 0. The refused ship level after
    // them does not disturb partsCollected, which still reads 4.
    save.partStates = {1, 2, 3, 7};
    save.shipLevel = 9;
    save.partsCollected = 4;
    load(save);

    const StageList& stages = stageList();
    EXPECT_EQ(stages.at(0)->buriedBudls.getActiveCount(), 0);
    ASSERT_EQ(stages.at(1)->buriedBudls.getActiveCount(), 2);
    const auto* budl = static_cast<const BBudlInf*>(stages.at(1)->buriedBudls.activeList.child);
    EXPECT_FLOAT_EQ(budl->pos.x, -12.0f);
    EXPECT_EQ(budl->colour, 1);
    EXPECT_EQ(budl->stage, 2);
    // The active list keeps the order of the records in the save, so the next link leads to the
    // second one.
    const auto* second_ = static_cast<const BBudlInf*>(budl->next);
    EXPECT_EQ(second_->colour, 0) << "colour 3 becomes blue";
    EXPECT_EQ(second_->stage, 0) << "stage 3 becomes a leaf";

    EXPECT_EQ(containerBudls[2][2], 9);
    EXPECT_EQ(player_.parts[0].state, 1);
    EXPECT_EQ(player_.parts[2].state, 0) << "a part state of 3 or more is stored as 0";
    EXPECT_EQ(player_.parts[3].state, 0);
    EXPECT_EQ(player_.shipLevel, 0) << "a ship level above 5 is refused";
    EXPECT_EQ(player_.partsCollected, 4);
    EXPECT_EQ(genFlags_[0], 0x5);
    EXPECT_EQ(stages.at(0)->visitCount, 1);
    EXPECT_EQ(stages.at(1)->visitCount, 0);
    EXPECT_EQ(gameflow().day, 4);
    // A loaded game continues at the map select, not at the intro or directly in a day.
    EXPECT_EQ(gameflow().nextSubSection, kMapSelect);
}

TEST_F(SaveLoadTest, EachSectionIsNamedBeforeItsIdIsRead) {
    StorySave save;
    save.day = 2;
    save.stages = {SavedStage{}};
    // The capture has to exist before the load, since the lines are printed while the sections are
    // being read.
    StdoutCapture out;
    load(save);
    const std::string text = out.take();
    const std::size_t named = text.find("**************** LOAD CARD (Container Budl) ****************\n");
    const std::size_t id = text.find("___ CARD * <cont> BLOCK ___\n");
    // Both finds must be checked before the positions are compared: a missing id would give npos,
    // the largest value, and the "less than" below would pass.
    ASSERT_NE(named, std::string::npos);
    ASSERT_NE(id, std::string::npos);
    EXPECT_LT(named, id);
    EXPECT_NE(text.find("LOAD CARD (Player State)"), std::string::npos);
    EXPECT_NE(text.find("___ CARD * <visf> BLOCK ___"), std::string::npos) << "every section's id is logged";
}

// The save's log says where the cache buffer, the progress counters and the visit flags went in
// the copy, how many buried Budlets each course kept and which courses were visited.
TEST_F(SaveLoadTest, TheSaveLogsWhereItsSectionsGo) {
    stageList().at(0)->visitCount = 1;
    // allocInf moves a record from the pool's free list to its active list, which is why Forest
    // logs one buried Budlet and Impact none.
    stageList().at(1)->buriedBudls.allocInf()->colour = 1;
    player_.firstWords[0] = 11;
    player_.firstWords[1] = 22;
    player_.firstWords[2] = 33;
    // Byte 2 is the day, which a load hands back as playState().second. Byte 3 is left at 0 here,
    // because the writer fills in the number of collected parts in the copy.
    std::uint8_t header[card::kPlayStateHeaderSize] = {card::kPlaySaved, 0, 3, 0};
    std::vector<std::uint8_t> copy(card::kPlayCopySize);
    ambrel::test::ModulePrints prints;
    StdoutCapture out;
    ASSERT_TRUE(card::writeGameState(copy.data(), header));
    const std::string text = out.take();
    // The header, "cont" with nine counts, "cach" with used and free: the buffer starts at 72.
    constexpr int kHeapAt = card::kPlayStateHeaderSize + 4 + 9 * 4 + 4 + 8;
    // Going back 12 bytes from the buffer passes the two 4-byte counts and the 4-byte id: with the
    // buffer at 72, "cach" starts at 60.
    ASSERT_EQ(std::memcmp(&copy[kHeapAt - 12], "cach", 4), 0);
    // The order matters: each text is searched from the end of the one before. Two entries stop
    // just before a position that the log prints, so the case does not depend on its value.
    const std::string lines[] = {
        "heap saved @ " + std::to_string(kHeapAt) + "\n",
        "saved 0 buried budls\n",
        "saved 1 buried budls\n",
        "**** SAVING @ ",
        " (11,22,33)\n",
        "SAVE VISIT FLAGS FROM ",
        "STAGE 0 : VISITED\n",
        "STAGE 1 : NEVER VISITED\n",
    };
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " after " << at << " in\n" << text;
        at = found + line.size();
    }
    // The visit flags' position is the start of the "limg" section's bytes.
    const std::size_t flags = text.find("SAVE VISIT FLAGS FROM ") + std::strlen("SAVE VISIT FLAGS FROM ");
    // stoi stops at the first character that is not a digit, so the rest of the log does no harm.
    // The loop above has already proved that the phrase is present.
    const int limg = std::stoi(text.substr(flags));
    EXPECT_EQ(std::memcmp(&copy[static_cast<std::size_t>(limg) - 4], "limg", 4), 0);
}

// A save whose numbers are all out of range must still load, each field falling back by itself:
// the day is clamped, while the container count and the parts collected become 0.
TEST_F(SaveLoadTest, CountsAndDaysOutOfRangeAreRefused) {
    StorySave save;
    save.day = 200;
    save.containers = {-5, 0, 0, 0, 0, 0, 0, 0, 0};
    save.stages = {SavedStage{}, SavedStage{}};
    save.stages[0].genFileFlags = {0};
    save.partStates = {2};
    // The count claims far more states than there are bytes left. None is read at all, so part 0
    // stays at 0 although the stored state 2 would be a valid one.
    save.partCountOverride = 0x7fffffff;
    save.partsCollected = 31;
    load(save);
    EXPECT_EQ(gameflow().day, flow::kLastDay) << "the day is kept inside the 30-day tables";
    EXPECT_EQ(containerBudls[0][0], 0);
    EXPECT_EQ(player_.savedPartStates, 0) << "a part-state count past the pending bytes reads no states";
    EXPECT_EQ(player_.parts[0].state, 0);
    EXPECT_EQ(player_.partsCollected, 0);
    EXPECT_EQ(flow::checkedDay(0), flow::kFirstDay);
    EXPECT_EQ(flow::checkedDay(30), 30);
}

// What the Onions took in during the day (the statistics' container counts) is what the day-end
// card save stores, and a loaded file gives those Onions back.
TEST_F(SaveLoadTest, TheOnionsContentsGoIntoTheSaveAndComeBackWithTheLoad) {
    GameStat::containerStages[0][1] = 5;
    GameStat::containerStages[2][0] = 3;
    std::uint8_t header[card::kPlayStateHeaderSize] = {card::kPlaySaved, 0, 6, 0};
    std::vector<std::uint8_t> copy(card::kPlayCopySize);
    ASSERT_TRUE(card::writeGameState(copy.data(), header));
    // Empties the counts between save and load, so that the 5 and the 3 found afterwards can only
    // have come from the copy.
    clearContainerBudls();
    EXPECT_EQ(GameStat::containerStages[0][1], 0) << "the file select empties the Onions";
    ASSERT_TRUE(card::loadGameState(copy.data()));
    EXPECT_EQ(GameStat::containerStages[0][1], 5);
    EXPECT_EQ(GameStat::containerStages[2][0], 3);
    EXPECT_EQ(containerBudls[0][1], 5);
    // The counts are process-wide and the base TearDown does not clear them itself, so the case
    // empties them here.
    clearContainerBudls();
}

TEST_F(SaveLoadTest, WhatASaveWritesTheLoadReadsBack) {
    containerBudls[1][2] = 17;
    StageInfo& impact = *stageList().at(0);
    StageInfo& forest = *stageList().at(1);
    BBudlInf* sprout = forest.buriedBudls.allocInf();
    // The fractions are there for the rounding check: -12.7 comes back as -12, where rounding down
    // would give -13.
    sprout->pos = Vector3f{-12.7f, 3.0f, 99.9f};
    sprout->colour = 2;
    sprout->stage = 1;
    impact.visitCount = 1;
    player_.shipLevel = 3;
    player_.partsCollected = 12;
    player_.registeredParts = 2;
    player_.parts[1].state = 2;
    player_.courseMask = 0x1f;
    player_.demoFlags.setFlagOnly(5);
    player_.partTables[31] = 7;
    genFlags_[0] = 0x3;

    std::uint8_t header[card::kPlayStateHeaderSize] = {card::kPlaySaved, 0, 6, 0};
    std::vector<std::uint8_t> copy(card::kPlayCopySize);
    ASSERT_TRUE(card::writeGameState(copy.data(), header));
    EXPECT_EQ(copy[3], 12) << "the header's part count";
    // The total is the sum over the red row, here 0 + 0 + 17, stored with the high byte first. An
    // Onion not yet found is written as all ones, which keeps it distinct from a found one that is
    // empty.
    EXPECT_EQ(card::readBigU32(&copy[4]), 17u) << "the red Onion is found: its total";
    EXPECT_EQ(card::readBigU32(&copy[8]), 0xffffffffu) << "the yellow one is not";
    // Wipes what the load is to restore. The generator flags live in the fixture's own array, so
    // they are zeroed by hand.
    player_.initGame();
    clearContainerBudls();
    genFlags_[0] = 0;
    ASSERT_TRUE(card::loadGameState(copy.data()));

    EXPECT_EQ(containerBudls[1][2], 17);
    // The case does not release the old sprout itself, so a count of exactly 1 also rules out a
    // load that adds a second one beside it.
    ASSERT_EQ(forest.buriedBudls.getActiveCount(), 1);
    const auto* back = static_cast<const BBudlInf*>(forest.buriedBudls.activeList.child);
    EXPECT_FLOAT_EQ(back->pos.x, -12.0f) << "stored truncated towards zero";
    EXPECT_EQ(back->colour, 2);
    EXPECT_EQ(back->stage, 1);
    EXPECT_EQ(impact.visitCount, 1);
    EXPECT_EQ(forest.visitCount, 0);
    EXPECT_EQ(player_.shipLevel, 3);
    EXPECT_EQ(player_.partsCollected, 12);
    EXPECT_EQ(player_.parts[1].state, 2);
    EXPECT_EQ(player_.courseMask, 0x1f);
    EXPECT_TRUE(player_.demoFlags.isFlag(5));
    EXPECT_EQ(player_.partTables[31], 7);
    EXPECT_EQ(player_.tutorialMode, 0) << "the tutorial flag is never stored as on";
    EXPECT_EQ(genFlags_[0], 0x3);
    EXPECT_EQ(playState().second, 6);
}

TEST_F(SaveLoadTest, CardSaveEndsTheTutorialQuickCaptureDoesNotAndLoadsSettleTheDay) {
    player_.tutorialMode = 1;
    playState().state = card::kPlaySaved;
    // A day past the 30-day limit, taken into the image from playState() since the capture gets no
    // header. The load at the end has to bring it back into range.
    playState().second = 40;
    std::vector<std::uint8_t> image(card::kPlayCopySize);
    // The capture must come before writeGameState, which clears the tutorial flag in the running
    // game as a side effect; in the other order the first check could not hold.
    ASSERT_TRUE(card::captureGameStateImage(image.data()));
    EXPECT_EQ(player_.tutorialMode, 1) << "the quick-save image leaves the running game alone";
    std::uint8_t header[card::kPlayStateHeaderSize] = {card::kPlaySaved, 0, 7, 0};
    std::vector<std::uint8_t> copy(card::kPlayCopySize);
    ASSERT_TRUE(card::writeGameState(copy.data(), header));
    EXPECT_EQ(player_.tutorialMode, 0) << "a card save ends the tutorial";

    // Set to a day that differs from the expected one, so that the last check proves the load
    // itself wrote gameflow().day.
    gameflow().day = 1;
    ASSERT_TRUE(card::loadGameState(image.data()));
    EXPECT_EQ(gameflow().day, flow::kLastDay) << "a load settles the current day by itself";
}

TEST_F(SaveLoadTest, ALoadedFileStaysKeptForTheBackupBeforeTheNextSave) {
    StorySave save;
    save.day = 4;
    save.stages = {SavedStage{}, SavedStage{}};
    load(save);
    const std::vector<std::uint8_t> block = storySaveBlock(save);
    // The sizes are compared first and fatally, because std::equal with three iterators never
    // checks the length of the second range.
    ASSERT_EQ(pc::progression::repairState().keptImage.size(), block.size())
        << "the load's new-game reset must not drop the image kept for the repair backup";
    EXPECT_TRUE(std::equal(block.begin(), block.end(), pc::progression::repairState().keptImage.begin()));
}

// Goes through the new-game branches in turn: tutorial on, tutorial skipped by the argument, co-op
// direct start, and a file that exists but was never played. Clearing the current stage in between
// makes each call start without one.
TEST_F(SaveLoadTest, NewGamesChooseTheIntroOrTheFirstDay) {
    GameFlow& flow = gameflow();
    flow.gamePrefs.saveFileInUse = 0;
    flow::chooseNextSection(false);
    EXPECT_EQ(flow.nextSubSection, kIntro);
    EXPECT_EQ(stageList().current, stageList().first()) << "the tutorial starts on the first stage";
    EXPECT_STREQ(stageList().fileNames[0], "stages/practice.ini");

    stageList().current = nullptr;
    flow::chooseNextSection(true);
    EXPECT_EQ(flow.nextSubSection, kMainGame) << "the skipped tutorial goes straight to the day";

    // The co-op direct start skips the opening even without the tutorial.
    player_.tutorialMode = 0;
    stageList().current = nullptr;
    coop::directStart.request = coop::kDirectStartDone;
    flow::chooseNextSection(false);
    // The request is a global, so it is put back straight after the call and before the check;
    // left set, it would affect later new games.
    coop::directStart.request = coop::kDirectStartNone;
    EXPECT_EQ(flow.nextSubSection, kMainGame);

    // A file created but never played becomes day 1 of a game in progress.
    StorySave created;
    created.kind = 1;
    // The stored day is ignored for a file of this kind: 9 goes in, and the game starts at day 1.
    created.day = 9;
    load(created);
    EXPECT_EQ(playState().state, card::kPlaySaved);
    EXPECT_EQ(playState().second, 1);
}

TEST_F(SaveLoadTest, ChallengeModeOpensEverything) {
    GameFlow& flow = gameflow();
    flow.challengeMode = 1;
    // No save file is in use here, so the map select is reached through challenge mode alone. The
    // choice also writes into the player: the mode is copied over, the tutorial goes off and all
    // eight bits of containerFlag are set.
    flow::chooseNextSection(false);
    EXPECT_EQ(flow.nextSubSection, kMapSelect);
    EXPECT_EQ(player_.challengeMode, 1);
    EXPECT_TRUE(player_.demoFlags.isFlag(62));
    EXPECT_EQ(player_.containerFlag, 0xff);
    EXPECT_EQ(player_.tutorialMode, 0);
}

// The five stages give each filter something to reject: one is hidden, and two share course 5 but
// carry the challenge ids 0 and 1. The story stages keep challenge id 7, which none of the
// challenge masks here covers.
class MapSelectTest : public StoryFlowTest {
protected:
    void SetUp() override {
        StoryFlowTest::SetUp();
        parse(stageListText({{true, "Impact", "stages/practice.ini", 0, 7, {}},
                             {true, "Forest", "stages/stage1.ini", 1, 7, {}},
                             {false, "Hidden", "stages/hidden.ini", 2, 7, {}},
                             {true, "Arena", "stages/vsarena.ini", 5, 0, {}},
                             {true, "Course", "stages/cha_1.ini", 5, 1, {}}}));
        // Bit n of this mask opens course n; 0x7, used below, opens courses 0, 1 and 2.
        playState().values[3] = 0x1;  // course 0 open
        gameflow().challengeMode = 0;
        gameflow().challengeCourseMask = 0;
    }

    static std::vector<std::string> listedNames() {
        std::vector<std::string> names;
        // Building a std::string from a null pointer is not allowed, so this relies on every stage
        // in the fixture's list having a name.
        for (StageInfo* stage : MapSelectSetupSection::listedStages()) names.emplace_back(stage->stageName);
        return names;
    }
};

TEST_F(MapSelectTest, StoryAndChallengeFilters) {
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"Impact"}));
    // Course 2 is open now as well, but its only stage is the hidden one, so the list grows by
    // Forest alone.
    playState().values[3] = 0x7;
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"Impact", "Forest"})) << "hidden and arena stages never";

    gameflow().challengeMode = 1;
    EXPECT_TRUE(listedNames().empty()) << "no challenge course open";
    // The challenge mask works by challenge id, not by course: bit 1 opens the stage with id 1.
    // Opening all sets bits 0 to 4, which adds the arena with id 0.
    gameflow().challengeCourseMask = 0x2;
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"Course"}));
    MapSelectSetupSection::openAllChallengeMaps();
    EXPECT_EQ(gameflow().challengeCourseMask, 0x1f);
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"Arena", "Course"}));
}

TEST_F(MapSelectTest, OpenAllMapsStartsTheWorldMapAtTheHighestNewCourse) {
    // Courses 0 to 3 are open beforehand, so the call newly opens 4 and 5, and the higher of them
    // becomes the world map's start.
    playState().values[3] = 0xf;
    gameflow().mainGameStage[1] = 0;
    MapSelectSetupSection::openAllMaps();
    EXPECT_EQ(playState().values[3] & 0x3f, 0x3f);
    EXPECT_EQ(gameflow().mainGameStage[1], 5);
    MapSelectSetupSection::openAllMaps();
    EXPECT_EQ(gameflow().mainGameStage[1], 5) << "unchanged when all were open";
    // The flow object outlives the fixture and TearDown does not touch this field, so the case
    // resets it.
    gameflow().mainGameStage[1] = -1;
}

TEST_F(MapSelectTest, WorldMapResultsLeadOnOrBack) {
    MapSelectSetupSection section;
    // The result is a course number; it picks the stage with that course id and makes it current,
    // file name included.
    section.takeWorldMapResult(1);
    EXPECT_EQ(stageList().current, stageList().at(1));
    EXPECT_STREQ(stageList().fileNames[0], "stages/stage1.ini");
    // The chosen sub-section sits in the upper 16 bits of next, hence the shift.
    EXPECT_EQ(section.next >> 16, std::uint32_t(kMainGame));
    EXPECT_EQ(section.state, MapSelectSetupSection::kLeaving);

    MapSelectSetupSection back;
    back.takeWorldMapResult(MapSelectSetupSection::kWorldMapFileSelect);
    EXPECT_EQ(back.next >> 16, std::uint32_t(kCardSelect));
    MapSelectSetupSection titles;
    titles.takeWorldMapResult(MapSelectSetupSection::kWorldMapTitles);
    EXPECT_EQ(titles.next >> 16, std::uint32_t(kExit));
    MapSelectSetupSection none;
    // The list has courses 0, 1, 2 and 5, so course 4 finds nothing and the section stays in its
    // choosing state.
    none.takeWorldMapResult(4);
    EXPECT_EQ(none.state, MapSelectSetupSection::kChoosing) << "a course with no stage keeps choosing";
}

TEST_F(MapSelectTest, TheStageMenuListsTheStagesAndOpensAllMaps) {
    MapSelectSetupSection section;
    ASSERT_NE(section.stageMenu, nullptr);
    std::vector<std::string> texts;
    // The menu is a ring whose head is no entry itself: the walk starts after the head and ends on
    // coming back to it. The entry with empty text is the separator.
    for (MenuItem* item = section.stageMenu->head.next; item != &section.stageMenu->head; item = item->next) {
        texts.emplace_back(item->text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Impact", "", "Open All Maps"}));
    // "Open All Maps" shows a fresh menu with the newly opened stages.
    section.openAllFromMenu(*section.stageMenu);
    EXPECT_EQ(section.openMenu, section.stageMenu);
    int entries = 0;
    for (MenuItem* item = section.stageMenu->head.next; item != &section.stageMenu->head; item = item->next) ++entries;
    // Course 5 is open by now too, yet the arena and the challenge course with that id stay out of
    // the story's list.
    EXPECT_EQ(entries, 4) << "Impact and Forest, the separator and Open All Maps";
    // Moves the cursor to the second entry, Forest, in place of key presses.
    section.stageMenu->current = section.stageMenu->head.next->next;
    section.selectFromMenu(*section.stageMenu);
    EXPECT_EQ(stageList().current, stageList().at(1));
    EXPECT_EQ(section.next >> 16, std::uint32_t(kMainGame));
}

TEST_F(MapSelectTest, ChallengeChoicesAndTheSpeedrunResetHold) {
    gameflow().challengeMode = 1;
    MapSelectSetupSection back;
    back.takeCourseSelectResult(MapSelectSetupSection::kChallengeBack);
    EXPECT_EQ(back.next >> 16, std::uint32_t(kExit)) << "back from the course select leaves for the titles";

    // The 200-creature challenge starts its clock when a challenge stage is entered.
    speedrun::setActive(true);
    speedrun::setCategory(3);
    MapSelectSetupSection chosen;
    // The result is a challenge id. Id 1 belongs to the last stage in the list, index 4.
    chosen.takeCourseSelectResult(1);
    EXPECT_EQ(stageList().current, stageList().at(4));
    EXPECT_TRUE(speedrun::runState().running);

    // A reset held past a second sends the run back to the file select.
    MapSelectSetupSection reset;
    // The time is read once and the hold is reported as begun 1200 ms earlier, so the one-second
    // limit is passed without waiting.
    const std::uint32_t now = speedrun::tickMs();
    speedrun::updateResetHold(true, now - 1200);
    speedrun::updateResetHold(true, now);
    reset.update();
    EXPECT_EQ(reset.next >> 16, std::uint32_t(kCardSelect));
    EXPECT_TRUE(speedrun::takeRestartRequest());
    // The speedrun state is global and TearDown does not cover it: the hold, the active flag and
    // the category are all put back for later cases.
    speedrun::updateResetHold(false, now);
    speedrun::setActive(false);
    speedrun::setCategory(0);
}

// Adds nothing to the base; it only gives these cases a suite name of their own.
class OnePlayerInitTest : public StoryFlowTest {};

// init corrects the number to kExit and builds the child for it. That child's first update resets
// the sub-section to kSetup and names the titles as the next section, so an unknown number cannot
// leave the story without a way on.
TEST_F(OnePlayerInitTest, ANumberPastExitLeavesTheStoryInsteadOfWaiting) {
    OnePlayerSection section;
    gameflow().nextSubSection = 12;
    section.init();
    EXPECT_EQ(gameflow().nextSubSection, kExit);
    ASSERT_NE(section.child, nullptr);
    EXPECT_EQ(section.child->next, nullptr) << "exactly one child";
    static_cast<Node*>(section.child)->update();
    EXPECT_EQ(gameflow().nextSubSection, kSetup);
    EXPECT_EQ(gameflow().nextSectionType, kTitlesSection);
}

TEST_F(OnePlayerInitTest, StageClearAndCreditsLeadToTheExit) {
    for (int number : {int(kStageClear), int(kCredits)}) {
        SCOPED_TRACE(number);
        OnePlayerSection section;
        gameflow().nextSubSection = number;
        // The first pass leaves the request at 1, so without this the second pass would succeed
        // even if its child asked for nothing.
        gsys->sectionChangeRequested = 0;
        section.init();
        ASSERT_NE(section.child, nullptr);
        static_cast<Node*>(section.child)->update();
        EXPECT_EQ(gameflow().nextSubSection, kExit);
        EXPECT_EQ(gsys->sectionChangeRequested, 1);
    }
}

// No stage is made current here, so init has to fall back to the first in the list. When the list
// is empty there is nothing to fall back to, and the sub-section turns into kExit.
TEST_F(OnePlayerInitTest, TheMainGameNeverRunsWithoutAStage) {
    parse(stageListText({{true, "Forest", "stages/stage1.ini", 5, 7, {}}}));
    OnePlayerSection section;
    gameflow().nextSubSection = kMainGame;
    section.init();
    EXPECT_EQ(stageList().current, stageList().first());
    ASSERT_NE(section.child, nullptr);
    EXPECT_STREQ(section.child->name, "<NewBudlGameSection>");

    stageList().clear();
    OnePlayerSection empty;
    gameflow().nextSubSection = kMainGame;
    empty.init();
    EXPECT_EQ(gameflow().nextSubSection, kExit) << "no stage at all: back to the titles";
}

TEST_F(OnePlayerInitTest, IntroMapWithoutItsStageBuildsTheMainGameOnTheCurrentOne) {
    // The stage's file is not the one the intro map looks for, so the search fails and the stage
    // made current on the next line is kept.
    parse(stageListText({{true, "Forest", "stages/other.ini", 5, 7, {}}}));
    stageList().makeCurrent(stageList().first());
    // This is not a real texture: the pointer serves only as a non-null value and must not be read
    // through. It is therefore set back to null right after init, before anything could draw it.
    gameflow().bannerTexture = reinterpret_cast<Texture*>(&system_);  // a banner is up: none is loaded
    OnePlayerSection section;
    gameflow().nextSubSection = kIntroMap1;
    section.init();
    gameflow().bannerTexture = nullptr;
    EXPECT_EQ(gameflow().nextSubSection, kMainGame);
    // The return section still names the intro's second map, although the main game was built on a
    // stage other than the intro's.
    EXPECT_EQ(gameflow().returnSection, kIntroMap2);
    EXPECT_EQ(stageList().current, stageList().first());
    ASSERT_NE(section.child, nullptr);
    EXPECT_STREQ(section.child->name, "<NewBudlGameSection>");
}

}  // namespace
// The intro loads the effect manager's files: it runs over the day data in a temporary folder.
class IntroSectionTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_TRUE(writeAssetProfile(AssetProfile::Day, path("assets")));
        system_.emplace(kIntroHeapBytes, flow::kAppHeap);
        gsys->debugPrint = 0;
    }
    void TearDown() override {
        // The order matters: the heaps are emptied while the system still exists, then the system
        // goes, and the base class cleans up last.
        gsys->resetHeapSide(gsys->currentHeap, StdSystem::kBottomUpSide);
        gsys->resetHeapSide(gsys->currentHeap, StdSystem::kTopDownSide);
        gameflow().nextSubSection = 0;
        gsys->sectionChangeRequested = 0;
        system_.reset();
        TempDirTest::TearDown();
    }

    // 32 << 20 is 33,554,432 bytes, four times the heap of the other cases.
    static constexpr std::size_t kIntroHeapBytes = std::size_t(32) << 20;
    std::optional<ScopedTestSystem> system_;
};

// Three half-second frames pass without a request although the intro is already in its quitting
// state; the fourth completes the fade and asks for the section change. Without a banner, the fade
// is the only thing that holds it back.
TEST_F(IntroSectionTest, TheIntroLeavesForTheFirstDayOnlyOnceFadedIn) {
    HeadlessGraphics gfx;
    gfx.screenWidth = 320;
    gfx.screenHeight = 240;
    IntroGameSetupSection* intro = IntroGameSetupSection::create();
    ASSERT_NE(EffectMgr::instance(), nullptr) << "the intro makes the effect manager";
    EXPECT_EQ(EffectMgr::instance()->cullSwitch, 0) << "before any scene starts its sound";
    gsys->frameDt = 0.5f;  // the fade-in takes four frames
    gsys->sectionChangeRequested = 0;
    gameflow().nextSubSection = kIntro;
    gameflow().bannerTexture = nullptr;
    for (int frame = 0; frame < 3; ++frame) {
        intro->draw(gfx);
        EXPECT_EQ(gsys->sectionChangeRequested, 0) << frame;
    }
    EXPECT_NE(dynamic_cast<QuittingModeState*>(intro->mode), nullptr) << "no scene plays: the intro quits";
    intro->draw(gfx);
    EXPECT_EQ(gsys->sectionChangeRequested, 1);
    EXPECT_EQ(gameflow().nextSubSection, kMainGame);
}

// The intro paints its fade from black over the scenes, and a stage banner that is still up fades
// out before the first day is asked for.
TEST_F(IntroSectionTest, TheIntroFadesInFromBlackAndWaitsForTheBannerToFadeOut) {
    // Stands in for the screen and records two calls. fillRect receives only an area, so the
    // colour is taken from primaryColour at the moment of the call; textured rectangles are merely
    // counted.
    struct Recording : HeadlessGraphics {
        void fillRect(const RectArea&) override { veils.push_back(primaryColour); }
        void drawTexturedRect(const RectArea&, const RectArea&, const Vector3f*) override { ++banners; }
        std::vector<Colour> veils;
        int banners = 0;
    } gfx;
    gfx.screenWidth = 320;
    gfx.screenHeight = 240;
    IntroGameSetupSection* intro = IntroGameSetupSection::create();
    gsys->frameDt = 0.5f;  // the fade-in takes four frames, the banner five
    gsys->sectionChangeRequested = 0;
    gameflow().nextSubSection = kIntro;
    // A local object, so it has to outlive every draw. The intro itself clears the flow's pointer
    // in the banner's last frame, which leaves nothing pointing here when the case ends.
    Texture banner;
    banner.width = 64;
    banner.height = 32;
    gameflow().bannerTexture = &banner;
    // At 0.5 a frame, 2.5 lasts five frames: 2.0, 1.5, 1.0, 0.5, then 0. That is one frame longer
    // than the fade-in, so the two waits can be told apart.
    gameflow().bannerAlpha = 2.5f;
    // The veil loses a quarter each frame and the fraction is cut off: 255 times 0.75, 0.5 and
    // 0.25 is 191.25, 127.5 and 63.75.
    const std::uint8_t veilAlphas[] = {191, 127, 63};
    for (int frame = 0; frame < 4; ++frame) {
        // Emptied each frame so that the size below counts one frame's veils. The banner count is
        // left running, which is why it is compared with frame + 1.
        gfx.veils.clear();
        intro->draw(gfx);
        if (frame < 3) {
            ASSERT_EQ(gfx.veils.size(), 1u) << frame;
            EXPECT_EQ(gfx.veils[0].a, veilAlphas[frame]) << frame;
            EXPECT_EQ(gfx.veils[0].r + gfx.veils[0].g + gfx.veils[0].b, 0) << frame;
        } else {
            EXPECT_TRUE(gfx.veils.empty()) << "faded in";
        }
        EXPECT_EQ(gfx.banners, frame + 1);
        // In the last of these frames the fade is over but the banner is still up, so this check
        // shows that the banner alone holds back the request.
        EXPECT_EQ(gsys->sectionChangeRequested, 0) << frame;
    }
    intro->draw(gfx);  // the banner's last frame: gone, and the first day is asked for
    // Still 4 after five draws: in the frame where its alpha runs out, the banner is dropped
    // without being drawn.
    EXPECT_EQ(gfx.banners, 4);
    EXPECT_EQ(gameflow().bannerTexture, nullptr);
    EXPECT_EQ(gsys->sectionChangeRequested, 1);
    EXPECT_EQ(gameflow().nextSubSection, kMainGame);
}

}  // namespace ambrel::test
