// The file select's direct boots and setup menus, its answers and the new run's rules, on a test
// system object with a menu input source and a new or continued file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "game/custom/campaign_request.h"
#include "game/custom/current_custom_map.h"
#include "game/custom/custom_map_run_state.h"
#include "game/custom/mission_play.h"
#include "game/custom/vs_map_selection.h"
#include "game/port/card/game_state.h"
#include "game/port/card/memory_card_folders.h"
#include "game/port/card/save_layout.h"
#include "game/port/card/save_requests.h"
#include "game/port/coop_direct_start.h"
#include "game/port/coop_state.h"
#include "game/port/hard_mode.h"
#include "game/port/menus/captain_select.h"
#include "game/port/menus/menu_hooks.h"
#include "game/port/menus/new_game_menu.h"
#include "game/port/next_run_rules.h"
#include "game/port/progression/day_images.h"
#include "game/port/quick_save.h"
#include "game/port/randomizer_run.h"
#include "game/port/randomizer_seed.h"
#include "game/port/randomizer_slots.h"
#include "game/port/speedrun_mode.h"
#include "game/port/speedrun_timer.h"
#include "game/port/versus_match.h"
#include "game/screens/card_worker.h"
#include "game/screens/effect_tables.h"
#include "game/screens/file_chk_sel_mgr.h"
#include "game/world/flow/app_heaps.h"
#include "game/world/flow/card_select_section.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_prefs.h"
#include "game/world/flow/one_player_section.h"
#include "game/world/flow/save_file_loader.h"
#include "game/world/flow/stage_info.h"
#include "game/world/player_state.h"
#include "maplib/document/map_doc.h"
#include "maplib/document/map_json.h"
#include "platform/files.h"
#include "src/sysBrisel/stream/stream.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/be_writer.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/screen_effect_writer.h"
#include "tests/support/screen_layouts.h"
#include "tests/support/stage_text_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"
#include "tests/support/texture_writer.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace ambrel::test {
namespace {

// Eight shifted left by twenty bits is 8388608 bytes, the size of the app heap that both SetUp and
// fresh hand to the system object.
constexpr std::size_t kHeapBytes = std::size_t(8) << 20;
// The section keeps its forced successor in the upper half of a 32-bit word, so kExit is moved up
// 16 bits and the lower half stays zero. A forcedNext of plain 0 means that nothing was forced.
constexpr std::uint32_t kExitNext = std::uint32_t(kExit) << 16;

using Menu = CardSelectSetupSection::Menu;

// Fixture that gives each test a live system object, the synthetic screens and effects the menus
// load, and process-wide game state set back to neutral. SetUp writes the assets and ends in
// prepare; a test that needs several clean starts calls fresh, which tears the system down and
// prepares it again without rewriting the asset files.
class CardSelectTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The menus' opening guards count from a clock of the test's own: the process clock of a
        // whole test run is far past any time the steps below give.
        menu::captainMenuClock = [] { return std::uint32_t(0); };
        // A saved day that an earlier test left in the play state would go into this test's saves.
        PlayState& play = playState();
        play.state = play.second = play.third = play.fileIndex = 0;
        std::fill(std::begin(play.values), std::end(play.values), 0);
        // Nor does a running game's day or header: a whole game wired in an earlier test leaves
        // its save hooks installed.
        savedSaveHooks_ = card::saveHooks();
        savedGameStateHooks_ = card::gameStateHooks();
        // The empty hooks go in after both current sets have been copied. With the order turned
        // round, the copies would hold the empty sets and TearDown would put those back instead of
        // the earlier ones.
        card::setSaveHooks({});
        card::setGameStateHooks({});
        // Everything below reads folder names through gsys, so the system object has to exist
        // before the first asset is written.
        system_.emplace(kHeapBytes, flow::kAppHeap);
        // The file select's screens.
        ASSERT_TRUE(writeBigFont("assets/dataDir"));
        for (const char* name :
             {"black.blo", "data_m.blo", "data_pf.blo", "wait_char.blo", "data1.blo", "data2.blo", "data3.blo",
              "data1_n.blo", "data2_n.blo", "data3_n.blo", "data_b.blo", "data_i.blo", "data_t1.blo", "data_t2.blo"}) {
            ASSERT_TRUE(writeScreenLayout("assets/dataDir", name, gsys->screenLayoutFolder)) << name;
        }
        // Two textures for each digit, a face and a shadow: digit 3 gives 3_64.bti and
        // 3_sha64.bti, twenty files in all. The longest name is eleven characters, well inside the
        // buffer.
        for (int d = 0; d < 10; ++d) {
            for (const char* pattern : {"%d_64.bti", "%d_sha64.bti"}) {
                char name[32];
                std::snprintf(name, sizeof name, pattern, d);
                const std::vector<std::uint8_t> bytes = btiFile(BtiHeader{});
                BeWriter writer;
                writer.bytes(bytes.data(), bytes.size());
                ASSERT_TRUE(writer.saveTo("assets/dataDir/" + std::string(gsys->textureFolder) + name));
            }
        }
        // The file select's and card check's particles.
        const std::vector<std::uint8_t> pcr = screenEffectPcr();
        const std::vector<std::uint8_t> texture = btiFile(BtiHeader{});
        // Reports success as a bool instead of asserting itself, because gtest's ASSERT macros
        // return without a value and so cannot stand in a lambda that returns one. The callers
        // assert on the result.
        const auto save = [](const std::string& path, const std::vector<std::uint8_t>& bytes) {
            BeWriter writer;
            writer.bytes(bytes.data(), bytes.size());
            return writer.saveTo("assets/dataDir/" + path);
        };
        // Every row gets the same particle bytes and the same texture bytes under its own file
        // names. A row may leave either texture name null, and that one is skipped.
        for (const zen::EffectTableRow& row : zen::kScreenEffectTable) {
            ASSERT_TRUE(save(std::string(zen::kPcrFolder) + row.pcr + zen::kPcrExtension, pcr)) << row.pcr;
            for (const char* name : {row.texture, row.secondTexture}) {
                if (name != nullptr) {
                    ASSERT_TRUE(save(std::string(zen::kTextureFolder) + name + zen::kTextureExtension, texture));
                }
            }
        }
        prepare();
    }

    void TearDown() override {
        // reset works on the heap through gsys and therefore has to run while the system object
        // still stands. The optional is empty if SetUp failed before creating it, and then there
        // is nothing to reset.
        if (system_) reset();
        system_.reset();
        menu::captainMenuClock = nullptr;
        card::setSaveHooks(savedSaveHooks_);
        card::setGameStateHooks(savedGameStateHooks_);
        TempDirTest::TearDown();
    }

    // The part of the setup shared by SetUp and fresh. The input source it installs reports no
    // signals, so a section's own update never moves a menu; tests drive the menus by calling
    // their step functions with signals of their own.
    void prepare() {
        gsys->debugPrint = 0;
        menu::MenuHooks hooks;
        hooks.readSignals = [] { return menu::MenuSignals{}; };
        menu::setMenuHooks(hooks);
        // The list is emptied first because prepare runs again after every fresh, and the two
        // stages below should be its only entries.
        stageList().clear();
        const std::string text = stageListText(
            {{true, "Impact", "stages/practice.ini", 0, 7, {}}, {true, "Arena", "stages/vsarena.ini", 5, 0, {}}});
        // The stream takes a pointer to writable characters, so the text is copied into a string
        // that lives until parse has returned.
        std::string bytes = text;
        RamStream stream(bytes.data(), int(bytes.size()));
        stageList().parse(stream);
    }

    // A fresh system object: the screens' textures go with the heap.
    void fresh() {
        // Same order as TearDown: the globals and both heap sides are reset through the old system
        // object, which is then destroyed before a new one is built. Building the new one in place
        // while the old one lived would skip that separation.
        reset();
        system_.reset();
        system_.emplace(kHeapBytes, flow::kAppHeap);
        prepare();
    }

    // Puts back the process-wide state that sections, menus and run modes leave behind. A test
    // that changes a global not listed here, such as the quick load's state, has to restore it
    // itself.
    void reset() {
        menu::setMenuHooks({});
        menu::resetNewGameMenus();
        menu::resetCaptainMenus();
        forgetStoryRecords();
        gsys->resetHeapSide(gsys->currentHeap, StdSystem::kBottomUpSide);
        gsys->resetHeapSide(gsys->currentHeap, StdSystem::kTopDownSide);
        GameFlow& flow = gameflow();
        flow.nextSubSection = 0;
        flow.gamePrefs.saveFileInUse = 0;
        flow.saveFileBlock = 0;
        flow.challengeMode = 0;
        gsys->sectionChangeRequested = 0;
        speedrun::setActive(false);
        // The returned value is dropped on purpose: the call is made to use up a request that a
        // test may have left pending. The same goes for the co-op setup flag below.
        speedrun::takeRestartRequest();
        coop::setTwoPlayers(false);
        coop::setSecondCaptainPending(false);
        coop::takeSetupChanged();
        coop::directStart = {};
        setMissionMode(false);
        missionRequest = kMissionStartNone, missionCounter = 0, missionPath.clear(), missionId.clear(),
        missionMapState = kMissionToLoad, missionPlayerCount = 1, campaignZoneFlag = false;
        campaignRequest = {};
        vs::vsMapSelection = {};
        arenaStore = ArenaStore{};
        runmodes::setNextRunPermadeath(false);
        runmodes::setNextRunHard(false);
        runmodes::setHard(false);
        randomizer::setEnabledForNewRun(false);
        randomizer::clearSlotInfo();
        card::cardCheck().runRules = {};
        // NewRunRulesTest points this global at a member of its fixture, which is destroyed soon
        // after TearDown, so the pointer must not outlive the test.
        playerState = nullptr;
    }

    // A new file's answer record: copy 1, slot `index`, no game in progress.
    static void newFileAnswer(std::int32_t (&answer)[10], int index, std::int32_t kind) {
        // The parameter is a reference to an array of ten, so sizeof covers all 40 bytes; with a
        // plain pointer it would clear just the first few.
        std::memset(answer, 0, sizeof answer);
        // The record's layout is the one the choose lambda further down fills from a save summary:
        // copy, slot, kind, day, then parts, colours and sequence, with the checksum last. Kind 1
        // stands for a new file here and kind 2 for one being continued.
        answer[0] = 1;
        answer[1] = index;
        answer[2] = kind;
        answer[3] = 6;
        answer[9] = 0x1234;
    }

    // Held in an optional so that fresh can destroy and rebuild it in the middle of a test, and so
    // that TearDown can end it before the saved hooks go back.
    std::optional<ScopedTestSystem> system_;
    card::SaveHooks savedSaveHooks_;
    card::GameStateHooks savedGameStateHooks_;
};

// The section decides in its constructor what to do with a boot request, so each row arranges the
// globals, builds a section and reads the outcome at once, without an update.
TEST_F(CardSelectTest, DirectBootsLeaveOrOpenTheirMenu) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; all they change
        // is global state and files.
        void (*arrange)();
        std::int32_t state;
        std::uint32_t forcedNext;
        Menu menu;
    };
    const Case cases[] = {
        {"a VS map that does not build returns to the titles",
         [] {
             gameflow().challengeMode = 1;
             coop::setSecondCaptainPending(true);
             vs::requestVsMap();
             vs::takeVsMapStart();
             vs::selectVsMapId("broken");  // no such map
         },
         CardSelectSetupSection::kLeaving, kExitNext, Menu::None},
        {"a VS map that builds goes on to the day",
         [] {
             gameflow().challengeMode = 1;
             coop::setSecondCaptainPending(true);
             vs::requestVsMap();
             vs::takeVsMapStart();
             // A failed ASSERT in this lambda leaves the lambda alone. The loop still builds the
             // section afterwards, so one cause can show up as several failures.
             ASSERT_TRUE(test::writeBuildableArena("."));
             vs::selectVsMapId("");  // the built-in arena
         },
         CardSelectSetupSection::kLeaving, 0, Menu::None},
        {"a campaign that cannot be read returns to the titles",
         [] {
             gameflow().challengeMode = 1;
             setMissionMode(true);
             requestCampaignStart("/nonexistent/campaign", "", "");
             takeCampaignStartRequest();
         },
         CardSelectSetupSection::kLeaving, kExitNext, Menu::None},
        {"a mission map starts its first day",
         [] {
             const MapDoc map = test::customMissionMapDoc();
             ASSERT_TRUE(platform::createDirectories("maps"));
             // Files outlast fresh, which resets memory only. The unreadable case below therefore
             // asks for a different name, one that is never written.
             ASSERT_TRUE(platform::replaceFile("maps/one.json", writeMapJson(map)));
             gameflow().challengeMode = 1;
             setMissionMode(true);
             requestMissionStart("maps/one.json", 2);
             takeMissionStartRequest();
         },
         CardSelectSetupSection::kLeaving, 0, Menu::None},
        {"a mission map that cannot be read returns to the titles",
         [] {
             gameflow().challengeMode = 1;
             setMissionMode(true);
             requestMissionStart("maps/none.json", 2);
             takeMissionStartRequest();
         },
         CardSelectSetupSection::kLeaving, kExitNext, Menu::None},
        {"the co-op boot starts a new run",
         [] {
             coop::setTwoPlayers(true);
             coop::directStart.request = coop::kDirectStartTaken;
         },
         CardSelectSetupSection::kLeaving, 0, Menu::None},
        {"speedrun mode without a new setup is left", [] { speedrun::setActive(true); },
         CardSelectSetupSection::kLeaving, kExitNext, Menu::None},
        {"a new two-player setup asks for the controllers",
         [] {
             coop::setTwoPlayers(true);
             multi::markModeChanged();
         },
         CardSelectSetupSection::kRunning, 0, Menu::Controllers},
        {"challenge mode asks for the players", [] { gameflow().challengeMode = 1; }, CardSelectSetupSection::kRunning,
         0, Menu::Players},
        {"the story asks for the captain", [] {}, CardSelectSetupSection::kRunning, 0, Menu::Captain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        // Set after fresh, because reset clears it. Each boot then starts with a leftover
        // permadeath choice, and the separate check after the loop shows that the co-op boot drops
        // it.
        runmodes::setNextRunPermadeath(true);
        c.arrange();
        CardSelectSetupSection section;
        EXPECT_EQ(section.state, c.state);
        EXPECT_EQ(section.forcedNext, c.forcedNext);
        EXPECT_EQ(section.menu, c.menu);
    }
    // The co-op boot's run is a plain one; leaving speedrun mode switches it off.
    fresh();
    runmodes::setNextRunPermadeath(true);
    coop::setTwoPlayers(true);
    coop::directStart.request = coop::kDirectStartTaken;
    { CardSelectSetupSection section; }
    EXPECT_FALSE(runmodes::nextRunPermadeath());
    // There is no fresh in between, so speedrun mode is switched on over the two-player state of
    // the step above.
    speedrun::setActive(true);
    { CardSelectSetupSection section; }
    EXPECT_FALSE(speedrun::isActive());
}

TEST_F(CardSelectTest, TheNewGameOptionsStartTheChosenFileWithTheirRules) {
    CardSelectSetupSection section;
    std::int32_t answer[10];
    newFileAnswer(answer, 1, 1);
    // The chosen file is passed twice, as the offset from kFirstFile and as slot 1 inside the
    // record. Because it is a new file and menu hooks are installed, the section opens the options
    // instead of leaving.
    section.takeFileAnswer(zen::uxScrFileChkSelMgr::kFirstFile + 1, answer);
    ASSERT_EQ(section.menu, Menu::NewGameOptions);
    EXPECT_EQ(section.state, CardSelectSetupSection::kRunning) << "the run waits for the options";
    // Hard, permadeath, then start.
    menu::MenuSignals right, confirm, down;
    right.right = true;
    confirm.confirm = true;
    down.down = true;
    // One signal per step, eight steps. Right and confirm set the first row, down moves on, right
    // and confirm set the second, and two downs lead to the start row, where the last confirm ends
    // the menu.
    for (const menu::MenuSignals& in : {right, confirm, down, right, confirm, down, down, confirm}) {
        menu::newGameStep(in);
    }
    // Stepping the menu changes only the menu's own result. The section acts on it here, which is
    // why its state was still kRunning before.
    section.takeMenuResult();
    EXPECT_EQ(section.menu, Menu::None);
    EXPECT_EQ(section.state, CardSelectSetupSection::kLeaving);
    EXPECT_TRUE(runmodes::nextRunPermadeath());
    EXPECT_TRUE(runmodes::nextRunHard());
    const GameFlow& flow = gameflow();
    EXPECT_EQ(flow.gamePrefs.saveFileInUse, 1);
    EXPECT_EQ(flow.fileIndex, 1);
    // Block and current copy are counted from 1 while the record counts copies from 0, so copy 1
    // becomes 2 in both. The file index is taken over as it is, and day 6 comes from the fourth
    // entry.
    EXPECT_EQ(flow.saveFileBlock, 2);
    EXPECT_EQ(card::cardCheck().loadedChecksum, 0x1234u);
    EXPECT_EQ(card::saveCounters().currentCopy, 2);
    EXPECT_EQ(flow.day, 6);

    // Backing out of the options opens the file select again.
    CardSelectSetupSection again;
    again.takeFileAnswer(zen::uxScrFileChkSelMgr::kFirstFile, answer);
    menu::MenuSignals back;
    back.back = true;
    menu::newGameStep(back);
    again.takeMenuResult();
    EXPECT_NE(again.fileSelect, nullptr);
    EXPECT_EQ(again.state, CardSelectSetupSection::kRunning);
}

TEST_F(CardSelectTest, FileAnswersOfSpeedrunsAndMismatchedRandomizerFiles) {
    // A randomizer file is refused outside a randomizer run: the file select starts again.
    CardSelectSetupSection section;
    std::int32_t answer[10];
    newFileAnswer(answer, 0, 2);
    // Marks slot 0 as a randomizer file while the coming run is not a randomizer run, which is the
    // mismatch the section has to refuse.
    setSlotRunModeInfo(0, 1, 77);
    section.takeFileAnswer(zen::uxScrFileChkSelMgr::kFirstFile, answer);
    EXPECT_NE(section.fileSelect, nullptr);
    EXPECT_EQ(section.state, CardSelectSetupSection::kRunning);
    EXPECT_EQ(gameflow().gamePrefs.saveFileInUse, 0);

    // The same file in a randomizer run is continued.
    randomizer::setEnabledForNewRun(true);
    // The same section takes the second answer: a refusal leaves it running and able to go on. The
    // slot's mark is still in place, and only the run's mode has changed.
    section.takeFileAnswer(zen::uxScrFileChkSelMgr::kFirstFile, answer);
    EXPECT_EQ(section.state, CardSelectSetupSection::kLeaving);
    EXPECT_EQ(gameflow().gamePrefs.saveFileInUse, 1);

    // A speedrun's new file starts at once, its timer running for categories 0 and 1.
    CardSelectSetupSection run;
    run.menu = Menu::None;  // the captain was chosen; the file select answers
    // Switched on after the section is built. A section constructed while speedrun mode is active
    // without a new setup leaves for the titles, as the direct boot cases show.
    speedrun::setActive(true);
    speedrun::setCategory(0);
    // A hard choice left from earlier must not leak into a speedrun, so it is set here to prove
    // that the start clears it.
    runmodes::setNextRunHard(true);
    newFileAnswer(answer, 2, 1);
    run.takeFileAnswer(zen::uxScrFileChkSelMgr::kFirstFile + 2, answer);
    EXPECT_EQ(run.menu, Menu::None);
    EXPECT_EQ(run.state, CardSelectSetupSection::kLeaving);
    EXPECT_FALSE(runmodes::nextRunHard());
    EXPECT_TRUE(speedrun::runState().running);
    EXPECT_EQ(gameflow().fileIndex, 2);
}

// The captain select opens over the backdrop: its glow and seven sparks run once a tick.
TEST_F(CardSelectTest, TheSetupMenusBackdropRunsItsEffects) {
    CardSelectSetupSection section;
    ASSERT_EQ(section.menu, Menu::Captain);
    ASSERT_NE(section.backdropScreen, nullptr);
    zen::particleManager& particles = section.backdropScreen->select.particles.manager;
    // One glow and seven sparks make the eight generators.
    EXPECT_EQ(particles.activeGenerators(), 8);
    // At a sixtieth of a second per tick, the 30 updates below cover half a second, enough for the
    // generators to take particles from the free pool. The pool is compared with its size before
    // the first update, so no exact emission count is assumed.
    gsys->frameDt = 1.0f / 60.0f;
    const int freeBefore = particles.freeParticles();
    for (int f = 0; f < 30; ++f) section.update();
    EXPECT_LT(particles.freeParticles(), freeBefore) << "the effects emit as the section updates";
}

// A quick load accepted at the card select takes the file select back to the title only once no
// card message and no copy or erase prompt is open in it.
TEST_F(CardSelectTest, AQuickLoadLeavesTheFileSelectOnlyWhenNothingIsOpenInIt) {
    CardSelectSetupSection section;
    std::int32_t answer[10];
    newFileAnswer(answer, 0, 2);
    setSlotRunModeInfo(0, 1, 77);
    section.takeFileAnswer(zen::uxScrFileChkSelMgr::kFirstFile, answer);  // refused: the file select again
    ASSERT_NE(section.fileSelect, nullptr);
    section.menu = Menu::None;
    // The section owns this screen. The reference is good for as long as fileSelect is set and
    // must not be used after the last update of this test, which closes it.
    zen::uxScrFileChkSelMgr& screen = *section.fileSelect;
    screen.state = zen::uxScrFileChkSelMgr::kRunning;
    quicksave::setLoadState(quicksave::LoadState::BackToTitle);
    struct Case {
        const char* name;
        std::int32_t check;
        std::uint8_t selecting;
        std::int32_t mode;
    };
    // Each row blocks the exit for one reason. In the first the card check is not ready; in the
    // other two it is ready, and the mode of the select screen alone holds the load back.
    for (const Case& c :
         {Case{"a card message", zen::uxScrMemChkMgr::kErrNoCard, 0, 0},
          Case{"the erase prompt", zen::uxScrMemChkMgr::kReady, 1, zen::uxScrFileSelectMgr::kEraseConfirm},
          Case{"card work after a copy", zen::uxScrMemChkMgr::kReady, 1, zen::uxScrFileSelectMgr::kCardWait}}) {
        SCOPED_TRACE(c.name);
        screen.check.state = c.check;
        screen.select.selecting = c.selecting;
        screen.select.mode = c.mode;
        section.update();
        EXPECT_EQ(section.fileSelect, &screen);
        EXPECT_EQ(quicksave::loadState(), quicksave::LoadState::BackToTitle);
    }
    // The check state and the selecting flag keep their values from the last row, so the change of
    // mode is the one thing that lets the next update leave.
    screen.select.mode = zen::uxScrFileSelectMgr::kSelecting;
    section.update();
    EXPECT_EQ(section.fileSelect, nullptr);
    EXPECT_EQ(section.forcedNext, kExitNext);
    EXPECT_EQ(quicksave::loadState(), quicksave::LoadState::AtTitle);
    // The load state is global and reset does not touch it, so it is set to idle by hand for the
    // tests that follow.
    quicksave::setLoadState(quicksave::LoadState::Idle);
}

TEST_F(CardSelectTest, AMenuResultLeadsToTheNextMenuOrTheExit) {
    // Captain select: back leaves (and ends mission mode), done opens the file select.
    CardSelectSetupSection section;
    ASSERT_EQ(section.menu, Menu::Captain);
    setMissionMode(true);
    menu::MenuSignals back;
    back.back = true;
    constexpr std::uint32_t kLateMs = 100000;  // past the menu's opening guard
    // Four steps at most: the loop stops as soon as the menu has a result, and the bound keeps a
    // menu that never answers from hanging the run. The fixture's clock reads 0, so the time given
    // here counts as 100 seconds since opening.
    for (int i = 0; i < 4 && menu::captainSelectResult() == menu::kMenuPending; ++i)
        menu::captainSelectStep(back, kLateMs);
    ASSERT_EQ(menu::captainSelectResult(), 0);
    section.takeMenuResult();
    EXPECT_EQ(section.forcedNext, kExitNext);
    EXPECT_FALSE(missionMode());
}

// The answer claims one day and the slot's flag asks for another. The test follows the picked day
// from its stored image into the spare copy and on to the flow that plays it.
TEST_F(CardSelectTest, ADayPickedOnTheFileGoesBackIntoTheSpareCopyBeforeItIsPlayed) {
    ScopedEnv env;
    env.set("AMBREL_SAVE_DIR", path("save"));
    card::resetSaveFolderForTests();
    card::buildDefaultImage();
    card::SaveSlotSummary table[card::kSummaryCount];
    card::loadBestSave(table);
    const std::int32_t spare = card::saveCounters().spareCopy;
    // The spare is numbered from 1 while playCopy counts from 0, hence the spare - 1 below. A
    // spare of 0 would index before the first copy, so the test stops here in that case.
    ASSERT_GE(spare, 1);
    // File 1's image of day 7, a game in progress.
    std::vector<std::uint8_t> image(card::playCopy(table[0].copy), card::playCopy(table[0].copy) + card::kPlayCopySize);
    // The first three bytes of a play copy are its saved mark, its slot and its day, the same
    // places the save lambda in the next test writes slot and day to.
    image[0] = card::kPlaySaved;
    image[1] = 0;
    image[2] = 7;
    saveslot::writeDayImage(0, 7, image.data());
    // A nonzero flag names the day picked for this slot; 0 means no request, which is what the
    // last check expects once the section has used it.
    saveslot::setSlotFlag(0, 7);

    CardSelectSetupSection section;
    std::int32_t answer[10];
    newFileAnswer(answer, 0, 2);
    answer[0] = table[0].copy;
    // Day 9 differs from the image's day 7 on purpose, so the result tells whether the restored
    // day or the answer's own day was taken.
    answer[3] = 9;
    section.takeFileAnswer(zen::uxScrFileChkSelMgr::kFirstFile, answer);
    EXPECT_EQ(section.state, CardSelectSetupSection::kLeaving);
    EXPECT_EQ(gameflow().day, 7) << "the picked day is played";
    EXPECT_EQ(gameflow().saveFileBlock, spare) << "from the spare copy it was restored into";
    EXPECT_EQ(card::playCopy(spare - 1)[2], 7);
    EXPECT_TRUE(card::playCopyValid(spare - 1)) << "the restored copy is sealed";
    EXPECT_EQ(saveslot::slotFlag(0), 0) << "the request is taken once";
    card::resetSaveFolderForTests();
}

// Saving one file, going back to the title and continuing another writes only into the chosen
// file's copies and the spare: the first file's newest copy stays whole however often the other is
// saved, for a new file and for a game in progress alike.
TEST_F(CardSelectTest, AChosenFileIsTheOneTheSavesGoTo) {
    ScopedEnv env;
    env.set("AMBREL_SAVE_DIR", path("save"));
    card::resetSaveFolderForTests();
    card::startWorker();
    card::setCardRequestHooks({card::postRequest, card::waitWorker, card::workerIdle, card::lastRequestResult});
    card::saveCounters() = {};
    card::cardCheck() = {};
    menu::setMenuHooks({});  // no options menu: a new file starts at once
    // The card is read once before the default file is made. Both waits follow because the work is
    // posted to another thread, and the table must not be read while it is unfinished.
    ASSERT_EQ(card::checkAndReadSave(), card::kStatusReady);
    card::makeDefaultFile();
    card::waitWorker();
    card::waitIdle();
    card::SaveSlotSummary table[card::kSummaryCount];
    // Refills the table from the card. Its copies and checksums go stale with every save, so each
    // step scans before choosing and again before checking.
    const auto scan = [&table] {
        ASSERT_EQ(card::checkAndReadSave(), card::kStatusReady);
        ASSERT_GE(card::cardCheck().saveFileNumber, 0);
        card::loadBestSave(table);
    };
    // Builds the record the file select would give for this row, then lets a short-lived section
    // take it. Note the colour order, 1, 2, 0, and that the copy number grows by one on its way
    // into currentCopy.
    const auto choose = [&table](int index) {
        const card::SaveSlotSummary& s = table[index];
        const std::int32_t answer[10] = {
            s.copy,    s.slot,    s.flag,    s.day,      s.parts,
            s.colour1, s.colour2, s.colour0, s.sequence, static_cast<std::int32_t>(s.checksum)};
        CardSelectSetupSection section;
        section.takeFileAnswer(zen::uxScrFileChkSelMgr::kFirstFile + index, answer);
        ASSERT_EQ(section.state, CardSelectSetupSection::kLeaving);
        EXPECT_EQ(card::saveCounters().currentCopy, s.copy + 1);
        EXPECT_EQ(card::cardCheck().loadedSlot, index);
        EXPECT_EQ(card::cardCheck().loadedChecksum, s.checksum);
        EXPECT_TRUE(card::saveCounters().fileLoaded);
    };
    // Slot and day are written into the running play state before the request, since that state is
    // what gets saved. Waiting for idle makes the error flag and the following scan reflect this
    // save.
    const auto save = [](int slot, int day) {
        card::runningPlayState()[1] = static_cast<std::uint8_t>(slot);
        card::runningPlayState()[2] = static_cast<std::uint8_t>(day);
        card::requestSave();
        card::waitIdle();
        ASSERT_EQ(card::cardErrorFlag().load(), 0);
    };
    const auto newest = [&table](int slot) {
        // A negative copy means the table has no save for the slot. An empty vector stands for
        // that, so an absent file that stays absent still compares equal.
        if (table[slot].copy < 0) return std::vector<std::uint8_t>{};
        const std::uint8_t* copy = card::playCopy(table[slot].copy);
        return std::vector<std::uint8_t>(copy, copy + card::kPlayCopySize);
    };
    struct Step {
        int chosen, other;
    };
    // Each step uses two days and advances by two: the steps save days 2 and 3, then 4 and 5, then
    // 6 and 7. The newest save is therefore always recognisable by its day.
    int day = 2;
    for (const Step step : {Step{0, 1}, Step{1, 0}, Step{0, 1}}) {
        SCOPED_TRACE(step.chosen);
        ASSERT_NO_FATAL_FAILURE(scan());
        // Kept by value, because the saves and the second scan rewrite the card image that
        // playCopy points into.
        const std::vector<std::uint8_t> kept = newest(step.other);
        const std::int32_t keptCopy = table[step.other].copy;
        ASSERT_NO_FATAL_FAILURE(choose(step.chosen));
        ASSERT_NO_FATAL_FAILURE(save(step.chosen, day));
        // The second save has to find its place after the first has moved the spare, so a wrong
        // choice of copy gets another chance to hit the other file.
        ASSERT_NO_FATAL_FAILURE(save(step.chosen, day + 1));
        ASSERT_NO_FATAL_FAILURE(scan());
        EXPECT_EQ(table[step.other].copy, keptCopy);
        EXPECT_EQ(newest(step.other), kept) << "the other file's newest copy is whole";
        EXPECT_EQ(table[step.chosen].day, day + 1);
        day += 2;
    }
    card::waitWorker();
    // The hooks are removed once the worker has finished, so no request is cut off and later tests
    // do not post to it.
    card::setCardRequestHooks({});
    card::resetSaveFolderForTests();
}

class NewRunRulesTest : public CardSelectTest {
protected:
    void SetUp() override {
        CardSelectTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is checked
        // here before the rest relies on the system object.
        ASSERT_FALSE(HasFatalFailure());
        // The global borrows the fixture's member; reset clears it again during TearDown, before
        // the member is destroyed.
        playerState = &player_;
        player_.initGame();
    }
    PlayerState player_;
};

TEST_F(NewRunRulesTest, ANewFileTakesTheChosenRulesAndAMissionGoesToItsArena) {
    runmodes::setNextRunPermadeath(true);
    runmodes::setNextRunHard(true);
    randomizer::setEnabledForNewRun(true);
    // Every hex digit of the seed is different, so a value cut to 32 bits or with its halves
    // swapped would not pass the comparison.
    randomizer::nextRun().seed = 0x0123456789ABCDEFull;
    randomizer::nextRun().flags = 0x215;
    gameflow().gamePrefs.saveFileInUse = 0;
    // This call turns the choices for the next run into the rules of the current one and copies
    // the randomizer's settings into the card's run rules. With no save file in use it takes the
    // path of a new run.
    flow::chooseNextSection(false);
    EXPECT_TRUE(runmodes::isPermadeath());
    EXPECT_TRUE(runmodes::isHard());
    const card::RunRules& rules = card::cardCheck().runRules;
    EXPECT_TRUE(rules.randomizer);
    EXPECT_EQ(rules.seed, 0x0123456789ABCDEFull);
    EXPECT_EQ(rules.randomizerFlags, 0x215u);
    EXPECT_EQ(rules.algorithmVersion, 1);

    // A plain new run clears what the last one had.
    runmodes::setNextRunPermadeath(false);
    runmodes::setNextRunHard(false);
    randomizer::setEnabledForNewRun(false);
    // Called again without a reset, so the rules of the first run are still set and must be
    // overwritten. The seed has to come out as 0 although nextRun still holds the old one.
    flow::chooseNextSection(false);
    EXPECT_FALSE(runmodes::isPermadeath());
    EXPECT_FALSE(runmodes::isHard());
    EXPECT_FALSE(card::cardCheck().runRules.randomizer);
    EXPECT_EQ(card::cardCheck().runRules.seed, 0u);

    // Mission mode in challenge mode plays the arena stage.
    gameflow().challengeMode = 1;
    setMissionMode(true);
    flow::chooseNextSection(false);
    EXPECT_EQ(gameflow().nextSubSection, kMainGame);
    ASSERT_NE(stageList().current, nullptr);
    // This is the path of the second stage that prepare put in the list, so the arena was chosen
    // over the story's first entry.
    EXPECT_STREQ(stageList().fileNames[0], "stages/vsarena.ini");
}

}  // namespace
}  // namespace ambrel::test
