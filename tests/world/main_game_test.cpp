// A day of the main game over the synthetic day data, run by the real application object: the
// direct co-op start builds the day on the first stage, the game core's managers and tables, the
// captains and cameras, and the clock drives the day's signals to the day end.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/audio/scene_audio_state.h"
#include "game/audio/sound_scenes.h"
#include "game/audio/system_sounds.h"
#include "game/enemies/boss_mgr.h"
#include "game/enemies/enemy_generator.h"
#include "game/enemies/teki_mgr.h"
#include "game/gx/backends/gl_suppress.h"
#include "game/gx/frame/view_mapping.h"
#include "game/port/card/game_state.h"
#include "game/port/card/save_layout.h"
#include "game/port/coop_direct_start.h"
#include "game/port/coop_state.h"
#include "game/port/quick_save.h"
#include "game/port/quicksave/day_capture.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/draw_account.h"
#include "game/screens/draw_container.h"
#include "game/screens/draw_controller.h"
#include "game/screens/draw_game_info.h"
#include "game/screens/draw_hurry_up.h"
#include "game/screens/effect_mgr.h"
#include "game/screens/movie_player.h"
#include "game/screens/number_pic_callback.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/radar_info.h"
#include "game/world/actions/action.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/budl_motion_table.h"
#include "game/world/budlet/fader_list.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi_container_state.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/captains/navi_state.h"
#include "game/world/core/bcam_camera_manager.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/game_stat.h"
#include "game/world/core/key_config.h"
#include "game/world/core/menu.h"
#include "game/world/core/spawn_watch.h"
#include "game/world/core/stage_init.h"
#include "game/world/core/world_hash.h"
#include "game/world/flow/app_heaps.h"
#include "game/world/flow/day_over_screens.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/main_game_hooks.h"
#include "game/world/flow/mode_state.h"
#include "game/world/flow/new_budl_game_setup_section.h"
#include "game/world/flow/save_file_loader.h"
#include "game/world/flow/stage_info.h"
#include "game/world/generator.h"
#include "game/world/generator_cache.h"
#include "game/world/items/bridge.h"
#include "game/world/items/budl_head_item.h"
#include "game/world/items/game_effects.h"
#include "game/world/items/goal_item.h"
#include "game/world/items/hinder_rock.h"
#include "game/world/items/interaction.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/key_door.h"
#include "game/world/items/sluice_gate.h"
#include "game/world/player_state.h"
#include "game/world/plug_budl_app.h"
#include "platform/files.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/mem_stat.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/path_finder.h"
#include "src/sysBrisel/world/route_mgr.h"
#include "src/sysBrisel/world/stick_sound_vector.h"
#include "src/sysBrisel/world/update_mgr.h"
#include "tests/support/big_font_writer.h"
#include "tests/support/gen_file_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/stage_text_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"
#include "tests/world/day_only_section.h"

namespace ambrel::test {
namespace {

constexpr std::size_t kSystemHeapBytes = std::size_t(96) << 20;
constexpr float kStep = 0.5f;  // seconds of one harness frame

struct Sound {
    int id;
    bool seTableRow;
    int hour;
};
std::vector<Sound> gSounds;

class MainGameTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_TRUE(writeAssetProfile(AssetProfile::Day, path("assets")));
        // The program builds the big font at its start; the screens' text boxes of the day use it.
        ASSERT_TRUE(writeBigFont(path("assets") + "/dataDir"));
        system_.emplace(kSystemHeapBytes);
        // No GL context here: the HUD's screens draw through the graphics layer, which only counts.
        gx::setGlSuppressed(true);
        gsys->makeTransferBlocks();
        gsys->archiveRegion =
            AramRegion{System::kArchiveRegionBase, System::kArchiveRegionBase, System::kArchiveRegionSize};
        gsys->gfx = &gfx_;
        gsys->renderer = nullptr;
        gsys->busyDrawing = 0;
        saved_ = GameFlow::sectionKind(kOnePlayerSection);
        GameFlow::registerSection(kOnePlayerSection, "OnePlayerSection", DayOnlySection::build);
        savedHooks_ = gameCoreHooks();
        GameCoreHooks hooks;
        vaudio::SystemSoundHooks sounds;
        sounds.playSystemSe = [](int id) { gSounds.push_back({id, false, gameflow().hour}); };
        sounds.playSysSeByIndex = [](int row) { gSounds.push_back({row, true, gameflow().hour}); };
        vaudio::setSystemSoundHooks(sounds);
        hooks.makeEnemyMgr = []() -> ObjectMgr* {
            tekiMgr = heapObject<TekiMgr>(0);
            return tekiMgr;
        };
        hooks.makeBossMgr = []() -> ObjectMgr* { return bossMgr = heapObject<BossMgr>(); };
        hooks.tekiFactoryMember = GenObjectTeki::factoryMember;
        setGameCoreHooks(hooks);
        savedPlacement_ = generatorHooks().placeFirstCaptain;
        generatorHooks().placeFirstCaptain = placeFirstCaptain;
        gSounds.clear();
        coop::directStart.request = coop::kDirectStartRequested;
        gameflow().day = 0;
    }
    void TearDown() override {
        gx::resetGlSuppression();
        app_.reset();
        if (gsys->loaderRunning.load() != 0) gsys->endLoadingScreen();
        flow::releaseOwnedHeaps();
        GameFlow::registerSection(kOnePlayerSection, saved_.name, saved_.build);
        setGameCoreHooks(savedHooks_);
        vaudio::setSystemSoundHooks(vaudio::SystemSoundHooks{});
        generatorHooks().placeFirstCaptain = savedPlacement_;
        coop::directStart = {};
        coop::setTwoPlayers(false);
        coop::commitMode();
        // What lived on this test's heaps is gone with them (the parameter record's text among them).
        if (GamePrms* parameters = gameflow().parameters) {
            parameters->unusedText.value.text = parameters->unusedTextBuffer;
        }
        KeyConfig::instance = nullptr;
        DayOnlySection::forget();
        globalGeneratorList() = nullptr;
        gsys->frameCounter = nullptr;
        gsys->rootBlockCache = nullptr;
        gsys->sectionChangeRequested = 0;
        GamePrefs::rumbleMgr = nullptr;
        system_.reset();
        TempDirTest::TearDown();
    }

    // The application with the direct start: its first frame builds the day.
    std::string startDay() {
        StdoutCapture out;
        StderrCapture err;
        app_.emplace();
        gameflow().nextSectionType = kOnePlayerSection;
        app_->idle();
        return out.take() + err.take();
    }

    // The main stage's default file becomes the party's alone (its blue Onion and buried Budlets):
    // for paths that want the day without its red Onion.
    void usePartyDefaultFile() {
        const std::vector<std::uint8_t> party =
            platform::readFile(path("assets/dataDir/stages/pebbles/default.gen")).value_or(std::vector<std::uint8_t>{});
        ASSERT_FALSE(party.empty());
        ASSERT_TRUE(
            platform::writeFile(path("assets/dataDir/stages/practice/default.gen"), party.data(), party.size()));
    }

    // How often the day's start pins the settings that change the game, with Quick Save on or off.
    int settingsLocksAtDayStart(bool quickSave) {
        static int locks = 0;
        locks = 0;
        GameCoreHooks hooks = gameCoreHooks();
        hooks.lockSimSettings = [] { ++locks; };
        setGameCoreHooks(hooks);
        ambrel::quicksave::setActive(quickSave);
        startDay();
        ambrel::quicksave::setActive(false);
        ambrel::quicksave::endDay();
        EXPECT_NE(GameCoreSection::current, nullptr);
        return locks;
    }

    void frame(float dt = kStep) {
        gsys->frameDt = dt;
        gfx_.beginFrame();  // the renderer's frame start, as the program's window renderer does
        app_->idle();
    }

    RecordingGraphics gfx_;
    std::optional<ScopedTestSystem> system_;
    std::optional<PlugBudlApp> app_;
    GameFlow::SectionKind saved_;
    GameCoreHooks savedHooks_;
    bool (*savedPlacement_)(const Vector3f&, float) = nullptr;
};

// Each Onion of the day (blue and red from the default file, yellow from the daily one) hangs a
// fulcrum at the top of each leg of its model and, from it, a rope down to the leg's foot, as long
// as the leg and owned by the Onion; a Budlet leaving the Onion slides down one of them.
TEST_F(MainGameTest, EveryOnionOfTheDayHangsItsLegsFromItsModelsLegParts) {
    startDay();
    ASSERT_NE(itemMgr, nullptr);
    constexpr FourCharId kTops[3] = {FourCharId{"leg1"}, FourCharId{"leg2"}, FourCharId{"leg3"}};
    constexpr FourCharId kFeet[3] = {FourCharId{"lgf1"}, FourCharId{"lgf2"}, FourCharId{"lgf3"}};
    for (int colour = 0; colour < 3; ++colour) {
        SCOPED_TRACE(colour);
        ItemCreature* onion = itemMgr->findGoalItem(colour);
        ASSERT_NE(onion, nullptr);
        ASSERT_NE(onion->collInfo, nullptr);
        for (int leg = 0; leg < 3; ++leg) {
            SCOPED_TRACE(leg);
            CollPart* top = onion->collInfo->getSphere(kTops[leg]);
            ASSERT_NE(top, nullptr);
            CollPart* foot = top->childAt(0);
            ASSERT_NE(foot, nullptr);
            EXPECT_EQ(foot->id, kFeet[leg]);
            // The model puts the leg's top at height 40 above the Onion, its foot on the ground.
            EXPECT_NEAR(top->centre.y - onion->position.y, 40.0f, 1e-3f);
            EXPECT_NEAR(foot->centre.y - onion->position.y, 0.0f, 1e-3f);
            ItemCreature* fulcrum = onion->legFulcrums[leg];
            RopeItem* rope = onion->legRopes[leg];
            ASSERT_NE(fulcrum, nullptr);
            ASSERT_NE(rope, nullptr);
            EXPECT_EQ(fulcrum->objType, ItemMgr::kFulcrum);
            EXPECT_EQ(rope->objType, RopeItem::kObjectType);
            EXPECT_LT((fulcrum->position - top->centre).length(), 1e-3f);
            EXPECT_LT((rope->position - foot->centre).length(), 1e-3f);
            EXPECT_EQ(rope->link, fulcrum);
            EXPECT_EQ(rope->owner, onion);
            EXPECT_NEAR(rope->length, (top->centre - foot->centre).length(), 1e-3f);
            for (int other = 0; other < leg; ++other) EXPECT_NE(onion->legRopes[other], rope);
        }
    }
}

TEST_F(MainGameTest, TheDirectStartBuildsTheDayOnTheFirstStage) {
    const std::string printed = startDay();
    EXPECT_EQ(gameflow().currentSectionType, kOnePlayerSection);
    for (const char* line : {"[PC Route] group 0: id='main' points=3\n", "[PC Route] group 1: id='test' points=6\n",
                             "[PC Generator] default: read 55 generators, 55 fully recognised\n",
                             "[PC Generator] daily: read 10 generators, 10 fully recognised\n",
                             "[PC Generator] init: read 6 generators, 6 fully recognised\n",
                             // The two containers, the buried Budlets, the bridge, the hinder rock, the gates, the
                             // sluice and the key (no enemy or boss manager here); the map parts birth none.
                             "[PC Generator] default: initialised 55 recognised generators, spawned 12 creatures\n"}) {
        EXPECT_NE(printed.find(line), std::string::npos) << line << printed;
    }
    GameCoreSection* core = GameCoreSection::current;
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(gameflow().day, 1);
    EXPECT_FLOAT_EQ(gameflow().timeOfDay, 7.0f);

    // The key is shown and sparkles; both gates stand closed, as big as a gate is.
    ASSERT_NE(itemMgr, nullptr);
    int keys = 0, gates = 0, sluices = 0;
    for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
        Creature* item = itemMgr->getObject(i);
        if (auto* key = dynamic_cast<KeyItem*>(item)) {
            ++keys;
            EXPECT_TRUE(key->isVisible());
        }
        if (auto* gate = dynamic_cast<DoorItem*>(item)) {
            ++gates;
            EXPECT_EQ(gate->state, DoorItem::kClosed);
            EXPECT_FLOAT_EQ(gate->getBoundingRadius(), 80.0f);
        }
        // The sluice closes a way point of its own, linked to nothing, not one of the carry route.
        if (auto* sluiceGate = dynamic_cast<BuildingItem*>(item)) {
            ++sluices;
            ASSERT_NE(sluiceGate->blocked, nullptr);
            EXPECT_EQ(sluiceGate->blocked->index, 5);
            EXPECT_EQ(sluiceGate->blocked->enabled, 0);
            EXPECT_EQ(sluiceGate->blocked->links[0], WayPoint::kNoLink);
        }
    }
    EXPECT_EQ(keys, 1);
    EXPECT_EQ(gates, 2);
    EXPECT_EQ(sluices, 1);

    // The work objects stand on their models: the bridge's two stages come from its model's parts,
    // and finishing one moves the objects' component of the state hash.
    ASSERT_NE(workObjectMgr, nullptr);
    Bridge* bridge = nullptr;
    HinderRock* rock = nullptr;
    for (CoreNode* n = workObjectMgr->firstNode(); n != nullptr; n = n->next) {
        Creature* c = static_cast<CreatureNode*>(n)->creature;
        if (auto* w = static_cast<WorkObject*>(c); w->isBridge()) bridge = static_cast<Bridge*>(w);
        if (auto* w = static_cast<WorkObject*>(c); w->isHinderRock()) rock = static_cast<HinderRock*>(w);
    }
    ASSERT_NE(bridge, nullptr);
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(bridge->stageCount, 2);
    EXPECT_NE(bridge->shape, nullptr);
    EXPECT_NE(rock->shape, nullptr);
    EXPECT_FLOAT_EQ(rock->goal.x, -130.0f);
    const std::uint64_t before = ItemMgr::stateHash();
    InteractBuild build(nullptr, 0, bridge->maxHealth);  // a whole stage's work
    EXPECT_TRUE(bridge->acceptInteraction(build));
    for (int i = 0; i < Bridge::kCompletionLock; ++i) bridge->update();
    EXPECT_TRUE(bridge->checkStage(0));
    EXPECT_NE(ItemMgr::stateHash(), before) << "a finished stage is in the objects' hash";

    // One player: one captain with the main camera, none of the second player's records.
    ASSERT_NE(naviMgr, nullptr);
    EXPECT_EQ(naviMgr->numNavis(), 1);
    ASSERT_NE(core->firstNavi, nullptr);
    EXPECT_EQ(core->firstNavi->camera, core->mainCamera);
    EXPECT_EQ(core->secondNavi, nullptr);
    EXPECT_EQ(core->secondCamera, nullptr);
    EXPECT_EQ(core->secondCameraMgr, nullptr);
    // The default file's start.
    EXPECT_FLOAT_EQ(core->firstNavi->position.x, 50.0f);
    EXPECT_FLOAT_EQ(core->firstNavi->position.z, 20.0f);

    // The tables of the day, before any frame has run: the creatures the generators birthed hold
    // update slots in the creatures' table, and every pooled Budl (entered when it was made, once
    // only however often it is born) one in each of the three Budl tables.
    ASSERT_NE(budlMgr, nullptr);
    for (int i = 0; i < GameCoreSection::kUpdateTableCount; ++i) {
        SCOPED_TRACE(i);
        const UpdateMgr* table = GameCoreSection::updateTables[i];
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->slotCount, GameCoreSection::kUpdateTableSlots[i]);
        if (i == GameCoreSection::kCreature) {
            EXPECT_GT(table->total, 0);
        } else if (i == GameCoreSection::kBudlFirst || i == GameCoreSection::kBudlSecond ||
                   i == GameCoreSection::kBudlContext) {
            EXPECT_EQ(table->total, budlMgr->maxObjects);
        } else {
            EXPECT_EQ(table->total, 0);
        }
        EXPECT_EQ(table->current, 0);
    }
    EXPECT_EQ(UpdateMgr::creatureMgr, GameCoreSection::updateTables[GameCoreSection::kCreature]);
    ASSERT_NE(GameCoreSection::particlePool, nullptr);
    EXPECT_EQ(GameCoreSection::particlePool->freeCount(), DynParticlePool::kParticleCount);
    EXPECT_EQ(GameCoreSection::particlePool->useParticles, nullptr);
    EXPECT_FLOAT_EQ(gameflow().parameters->dayMinutes.value, 27.0f);  // dayLength 0
    ASSERT_NE(KeyConfig::instance, nullptr);
    EXPECT_EQ(KeyConfig::instance->keys[KeyConfig::kMenu].mask, 0x8000u);
    ASSERT_NE(GameCoreSection::routeMgr, nullptr);
    EXPECT_NE(GameCoreSection::routeMgr->getPathFinder(FourCharId("main")), nullptr);
    EXPECT_TRUE(core->defaultRead && core->dailyRead && core->initRead && core->plantsRead);
    // The Budl pool: the creature limit and two more; the day file's free Budlets (two to four)
    // and two in the captain's formation are born from it.
    ASSERT_NE(budlMgr, nullptr);
    EXPECT_EQ(budlMgr->getMax(), 102);
    EXPECT_GE(budlMgr->getSize(), 4);
    EXPECT_LE(budlMgr->getSize(), 6);
    EXPECT_NE(tekiMgr, nullptr);
    EXPECT_NE(bossMgr, nullptr);
    // The world's passes see the same enemy and boss managers.
    EXPECT_EQ(dayTekiMgr, tekiMgr);
    EXPECT_EQ(dayBossMgr, bossMgr);
    EXPECT_TRUE(gameCorePresent);

    // The screens and debug records of the day: player one's HUD and controller screen, the
    // account screen, the debug menu's switches, the sound labels, the motion table and the faders.
    ASSERT_NE(core->gameInfo[0], nullptr);
    EXPECT_EQ(core->gameInfo[1], nullptr);
    ASSERT_NE(core->controllerScreens[0], nullptr);
    EXPECT_EQ(core->controllerScreens[0]->controllerNumber, 1);
    EXPECT_EQ(core->controllerScreens[1], nullptr);
    ASSERT_NE(core->accountScreen, nullptr);
    EXPECT_EQ(core->accountScreen->active, 0);
    ASSERT_NE(core->debugMenu, nullptr);
    EXPECT_EQ(core->debugMenu->x, 320);
    EXPECT_EQ(core->debugMenu->itemCount, 17);  // the AI-performance page
    ASSERT_NE(SeMgr::current, nullptr);
    EXPECT_EQ(SeMgr::current->infoCount, 12);
    EXPECT_STREQ(SeMgr::current->label(7), "Breakup");
    EXPECT_STREQ(SeMgr::current->label(0x8005), "Budl Called");
    ASSERT_NE(BudlMotionTable::shared, nullptr);
    EXPECT_EQ(BudlMotionTable::shared->count, 90);
    ASSERT_NE(core->faderList, nullptr);
    EXPECT_EQ(core->faderList->count, 3);
    EXPECT_NE(core->faderList->find(0x636C6F74), nullptr);  // 'clot'
    EXPECT_EQ(core->faderList->mode, FaderList::kIdle);
    // The screen flash (the captain's fall) draws the map's screen capture, as the faders do.
    ASSERT_NE(core->mapManager, nullptr);
    EXPECT_NE(core->flashTexture, nullptr);
    EXPECT_EQ(core->flashTexture, core->mapManager->blurTextures[0]);
    // The plants file's clover has its model; no other kind is loaded.
    ASSERT_NE(plantMgr, nullptr);
    EXPECT_NE(plantMgr->kindShapes[0], nullptr);
    EXPECT_EQ(plantMgr->kindShapes[1], nullptr);
}

// The day takes the run's creature limit into the AI constants and its Budl pool, builds the
// section's big font (21 cells across, 36 down), the hurry-up banner, the generator list's head and
// the radar's empty list of ship-part holders before the first frame.
TEST_F(MainGameTest, TheDayTakesTheCreatureLimitAndBuildsItsFontAndBanner) {
    GameCoreHooks hooks = gameCoreHooks();
    hooks.budlLimit = [] { return 60; };
    setGameCoreHooks(hooks);
    startDay();
    GameCoreSection* core = GameCoreSection::current;
    ASSERT_NE(core, nullptr);
    ASSERT_NE(AIConstant::instance, nullptr);
    EXPECT_EQ(AIConstant::instance->parms.p15.value, 60);
    ASSERT_NE(budlMgr, nullptr);
    EXPECT_EQ(budlMgr->getMax(), 62);
    ASSERT_NE(core->bigFont, nullptr);
    EXPECT_EQ(core->bigFont->columns, 21);
    EXPECT_EQ(core->bigFont->rows, 36);
    EXPECT_NE(core->bigFont->texture, nullptr);
    ASSERT_NE(core->hurryUp, nullptr);
    EXPECT_EQ(core->hurryUp->running, 0);
    ASSERT_NE(globalGeneratorList(), nullptr);
    EXPECT_EQ(globalGeneratorList()->fromFile, 1);
    // The day's one ship part, the main engine, shows on the radar.
    ASSERT_NE(RadarInfo::current, nullptr);
    ASSERT_NE(RadarInfo::current->alive.child, nullptr);
    EXPECT_EQ(RadarInfo::current->alive.child->next, nullptr);
}

// With Quick Save on every day is recorded, so each day's start pins those settings; without it
// nothing is pinned.
TEST_F(MainGameTest, ADayRecordedByQuickSavePinsItsSettings) { EXPECT_EQ(settingsLocksAtDayStart(true), 1); }
TEST_F(MainGameTest, WithoutQuickSaveADayPinsNoSettings) { EXPECT_EQ(settingsLocksAtDayStart(false), 0); }

// A captain at the day's Onion opens its container window with the Onion's stock and the squad's
// Budlets of its colour; the number the window ends with goes from the squad into the Onion, and
// the captain walks again.
TEST_F(MainGameTest, TheDayStartsItsStagesSoundSceneWithoutAnEarlierDaysScreens) {
    vaudio::sceneAudio().currentScene = -1;
    // Screens an earlier day left (its heaps are gone): never drawn again.
    alignas(8) static std::uint8_t stale[64];
    MainGameRecords& records = mainGame();
    records.challengeResult = records.accountScreen = records.finalResult = reinterpret_cast<DayOverScreen*>(stale);
    startDay();
    EXPECT_EQ(vaudio::sceneAudio().currentScene, vaudio::kGameSoundScene);
    EXPECT_EQ(records.challengeResult, nullptr);
    EXPECT_EQ(records.accountScreen, nullptr);
    EXPECT_EQ(records.finalResult, nullptr);
}

TEST_F(MainGameTest, ACaptainAtAnOnionOpensItsContainerWindowAndPutsTheChosenBudletsIn) {
    startDay();
    frame(1.0f / 60.0f);  // the day's final set-up
    GameCoreSection* core = GameCoreSection::current;
    ASSERT_NE(core, nullptr);
    Navi& navi = *core->firstNavi;
    navi.stateId = 0;  // walking, as after the opening scene
    ItemCreature* onion = nullptr;
    for (int c = 0; c < 3 && onion == nullptr; ++c) onion = itemMgr->findGoalItem(c);
    ASSERT_NE(onion, nullptr);
    onion->stored[0] = 4, onion->stored[1] = 1, onion->stored[2] = 0;
    int squad = 0;
    forEachBudl([&](Budl& budl) {
        if (budl.leader == &navi && budl.mode == Budl::kFormation) budl.colour = onion->colour, ++squad;
    });
    ASSERT_GE(squad, 2);
    NaviContainerState& state = NaviContainerState::of(navi);
    {
        StdoutCapture quiet;
        state.enter(navi, *onion);
    }
    EXPECT_EQ(navi.stateId, NaviContainerState::kStateId);
    zen::DrawContainer* screen = core->containers[0];
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->active);
    EXPECT_EQ(screen->type, onion->colour);
    EXPECT_EQ(screen->inContainer, 5);
    EXPECT_EQ(screen->containerMax, NaviContainerState::kContainerMax);
    EXPECT_EQ(screen->inSquad, squad);
    EXPECT_EQ(screen->squadMax, 100);
    EXPECT_EQ(screen->fieldMax, 100);

    // The player chose one to put in and confirmed: the window slides away, then one Budlet of the
    // squad starts into the Onion and the captain walks again.
    screen->moved = 1;
    screen->mode = zen::DrawContainer::kClosing;
    screen->timer = 0.0f;
    det::setGlSuppressed(1);  // the window's text draws need a GL context; this test has none
    for (int f = 0; f < 120 && navi.stateId == NaviContainerState::kStateId; ++f) {
        StdoutCapture quiet;
        frame(1.0f / 60.0f);
    }
    det::setGlSuppressed(0);
    EXPECT_EQ(navi.stateId, 0);
    EXPECT_FALSE(screen->active);
    EXPECT_EQ(state.result, 1);
    EXPECT_EQ(state.listened, NaviContainerState::kPutIn);
    int entering = 0, climbing = 0;
    forEachBudl([&](Budl& budl) {
        entering += budl.mode == BudlMode::kIntoOnion ? 1 : 0;
        climbing += budl.aiAction != nullptr && budl.aiAction->current == TopAction::kEnter ? 1 : 0;
    });
    EXPECT_EQ(entering, 1);
    EXPECT_EQ(climbing, 1) << "the chosen Budlet walks to the Onion and climbs in";
}

// The window counts what the Onions are still to spit out: off the Onion's stock, onto the field.
// A Budlet of the squad that is buried, dying, drowning, being absorbed or falling is never sent in;
// the chosen ones walk again in the normal state, and the Onion lights the captain once more.
TEST_F(MainGameTest, TheContainerWindowCountsPendingEmissionsAndSendsOnlyStandingBudletsIn) {
    startDay();
    frame(1.0f / 60.0f);
    GameCoreSection* core = GameCoreSection::current;
    ASSERT_NE(core, nullptr);
    Navi& navi = *core->firstNavi;
    navi.stateId = 0;
    ItemCreature* onion = itemMgr->findGoalItemForPlayer(0, navi.playerIndex);
    for (int c = 1; c < 3 && onion == nullptr; ++c) onion = itemMgr->findGoalItemForPlayer(c, navi.playerIndex);
    ASSERT_NE(onion, nullptr);
    onion->stored[0] = 6, onion->stored[1] = 1, onion->stored[2] = 0;
    onion->pendingEmit = 2;
    std::vector<Budl*> squad;
    forEachBudl([&](Budl& budl) {
        if (budl.leader == &navi && budl.mode == Budl::kFormation) budl.colour = onion->colour, squad.push_back(&budl);
    });
    ASSERT_GE(squad.size(), 2u);
    NaviContainerState& state = NaviContainerState::of(navi);
    StdoutCapture quiet;
    GameStat::update();
    const int field = GameStat::formation.total() + GameStat::free.total() + GameStat::work.total();
    state.enter(navi, *onion);
    zen::DrawContainer* screen = core->containers[0];
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->inContainer, 5) << "seven stored, two of them already asked out";
    EXPECT_EQ(screen->onField, field + 2);

    const int stricken[] = {BudlStateId::kBury,  BudlStateId::kDying,  BudlStateId::kDead,
                            BudlStateId::kDrown, BudlStateId::kAbsorb, BudlStateId::kFallTolm};
    for (std::size_t i = 0; i + 1 < squad.size() && i < std::size(stricken); ++i) squad[i]->stateId = stricken[i];
    const std::size_t standing = squad.size() > std::size(stricken) ? squad.size() - std::size(stricken) : 1;
    EXPECT_EQ(state.putIn(navi, 999), int(standing));
    for (std::size_t i = 0; i < squad.size(); ++i) {
        SCOPED_TRACE(i);
        const bool chosen = i + 1 >= squad.size() || i >= std::size(stricken);
        EXPECT_EQ(squad[i]->mode == BudlMode::kIntoOnion, chosen);
        if (chosen) {
            EXPECT_EQ(squad[i]->currentStateId(), BudlStateId::kNormal);
        }
    }
    onion->spotActive = 0;
    navi.transit(0);
    EXPECT_EQ(onion->spotActive, 1);
}

// The A button opens the window only within reach of an Onion; Budlets taken out are spat out for
// the captain's player.
TEST_F(MainGameTest, TheAButtonAtAnOnionOpensItsWindowAndBudletsTakenOutComeOut) {
    startDay();
    frame(1.0f / 60.0f);
    GameCoreSection* core = GameCoreSection::current;
    ASSERT_NE(core, nullptr);
    Navi& navi = *core->firstNavi;
    navi.stateId = 0;
    ItemCreature* onion = nullptr;
    for (int c = 0; c < 3 && onion == nullptr; ++c) onion = itemMgr->findGoalItem(c);
    ASSERT_NE(onion, nullptr);
    onion->stored[0] = 3, onion->stored[1] = 0, onion->stored[2] = 0;
    StdoutCapture quiet;
    navi.position = onion->position + Vector3f{200.0f, 0.0f, 0.0f};
    EXPECT_FALSE(NaviContainerState::openAtOnion(navi));
    EXPECT_EQ(navi.stateId, 0);
    navi.position = onion->position + Vector3f{NaviContainerState::kFootReach * 0.5f, 0.0f, 0.0f};
    ASSERT_TRUE(NaviContainerState::openAtOnion(navi));
    EXPECT_EQ(navi.stateId, NaviContainerState::kStateId);
    zen::DrawContainer* screen = core->containers[0];
    ASSERT_NE(screen, nullptr);
    screen->moved = -2;
    screen->mode = zen::DrawContainer::kClosing;
    screen->timer = 0.0f;
    det::setGlSuppressed(1);
    for (int f = 0; f < 120 && navi.stateId == NaviContainerState::kStateId; ++f) frame(1.0f / 60.0f);
    det::setGlSuppressed(0);
    EXPECT_EQ(navi.stateId, 0);
    EXPECT_EQ(NaviContainerState::of(navi).result, -2);
    EXPECT_EQ(onion->emitPlayer, navi.playerIndex);
    EXPECT_EQ(onion->stored[0] - onion->pendingEmit, 1) << "two of three asked out (some may be out already)";
}

// The Onion whose window the captain opened becomes his current Onion, and a cut scene that holds
// the captain switches its beam off.
TEST_F(MainGameTest, ACutSceneSwitchesOffTheBeamOfTheCaptainsOnion) {
    startDay();
    frame(1.0f / 60.0f);
    GameCoreSection* core = GameCoreSection::current;
    ASSERT_NE(core, nullptr);
    Navi& navi = *core->firstNavi;
    navi.stateId = 0;
    ItemCreature* onion = nullptr;
    for (int c = 0; c < 3 && onion == nullptr; ++c) onion = itemMgr->findGoalItem(c);
    ASSERT_NE(onion, nullptr);
    StdoutCapture quiet;
    navi.position = onion->position + Vector3f{NaviContainerState::kFootReach * 0.5f, 0.0f, 0.0f};
    ASSERT_TRUE(NaviContainerState::openAtOnion(navi));
    EXPECT_EQ(navi.currentOnion, onion);
    EXPECT_EQ(onion->spotActive, 1);
    navi.transit(NaviStateId::kDemoWait);
    EXPECT_EQ(onion->spotActive, 0);
}

TEST_F(MainGameTest, TwoPlayersStartWithTwoCaptainsAndASecondCamera) {
    coop::setTwoPlayers(true);
    startDay();
    GameCoreSection* core = GameCoreSection::current;
    ASSERT_NE(core, nullptr);
    ASSERT_NE(core->secondNavi, nullptr);
    EXPECT_EQ(naviMgr->numNavis(), 2);
    ASSERT_NE(core->secondCamera, nullptr);
    EXPECT_EQ(core->secondNavi->camera, core->secondCamera);
    ASSERT_NE(core->secondCameraMgr, nullptr);
    EXPECT_EQ(BcamCameraManager::secondCameraMgr, core->secondCameraMgr);
    // 30 units to the side of the first captain, facing the same way.
    const Navi& one = *core->firstNavi;
    const Navi& two = *core->secondNavi;
    EXPECT_NEAR(one.position.distance(two.position), 30.0f, 1e-3f);
    EXPECT_FLOAT_EQ(two.faceDirection, one.faceDirection);
    // Player two's HUD and controller screen, on controller 2.
    ASSERT_NE(core->gameInfo[1], nullptr);
    EXPECT_EQ(core->gameInfo[1]->player, 1);
    ASSERT_NE(core->controllerScreens[1], nullptr);
    EXPECT_EQ(core->controllerScreens[1]->controllerNumber, 2);
    EXPECT_EQ(BcamCameraManager::gameCameraMgr->keepInViewCount, 0) << "each player has a camera";
    // The second player gone, a camera started again keeps both captains in view.
    coop::setTwoPlayers(false);
    coop::commitMode();
    ASSERT_FALSE(coop::modeChosenForRun());
    BcamCameraManager::gameCameraMgr->startCamera(core->firstNavi, 1);
    ASSERT_EQ(BcamCameraManager::gameCameraMgr->keepInViewCount, 2);
    EXPECT_EQ(BcamCameraManager::gameCameraMgr->keepInView[1], core->secondNavi);
}

// Both cameras are started on their captains and updated once before the first frame: the
// second one as the first.
TEST_F(MainGameTest, TheStageStartUpdatesBothCamerasOnce) {
    static std::vector<const void*> updated;
    updated.clear();
    GameCoreHooks hooks = gameCoreHooks();
    hooks.takeLookReset = [] {
        updated.push_back(GameCoreSection::current);
        return false;
    };
    setGameCoreHooks(hooks);
    coop::setTwoPlayers(true);
    startDay();
    GameCoreSection* core = GameCoreSection::current;
    ASSERT_NE(core, nullptr);
    ASSERT_NE(core->secondCameraMgr, nullptr);
    EXPECT_EQ(std::count(updated.begin(), updated.end(), core), 2);
}

// The HUD of both players grows in once however often it is shown and grows out only while shown;
// player two's HUD grows in from the start again after a finished zoom out.
TEST_F(MainGameTest, TheHudGrowsInOnceAndOutOnlyWhileShown) {
    coop::setTwoPlayers(true);
    startDay();
    GameCoreSection* core = GameCoreSection::current;
    ASSERT_NE(core, nullptr);
    ASSERT_NE(core->gameInfo[1], nullptr);
    zen::HudScreen& first = *core->gameInfo[0]->captainScreen;
    zen::HudScreen& second = *core->gameInfo[1]->captainScreen;
    MainGameRecords& records = mainGame();
    records.hudEnabled = 1;
    records.hudShown = 0;

    showGameHud(true, 0.5f);
    EXPECT_EQ(first.state, zen::HudScreen::kZoomingIn);
    EXPECT_FLOAT_EQ(first.duration, 0.5f);
    first.time = 0.3f;
    showGameHud(true, 0.5f);
    EXPECT_FLOAT_EQ(first.time, 0.3f) << "a second show does not start it again";

    showGameHud(false, 0.5f);
    EXPECT_EQ(first.state, zen::HudScreen::kZoomingOut);
    EXPECT_EQ(second.state, zen::HudScreen::kZoomingOut);
    EXPECT_EQ(records.hudShown, 0);
    first.time = 0.2f;
    showGameHud(false, 0.5f);
    EXPECT_FLOAT_EQ(first.time, 0.2f) << "hiding a hidden HUD does nothing";

    // Player two's zoom out has run to its end; the next show grows it in from the start.
    second.time = second.duration;
    second.state = zen::HudScreen::kHidden;
    showGameHud(true, 0.5f);
    EXPECT_EQ(second.state, zen::HudScreen::kZoomingIn);
    EXPECT_FLOAT_EQ(second.time, 0.0f);
    EXPECT_FLOAT_EQ(second.duration, 0.5f);
}

// Which HUD screens grow in and out: the time bar stays away in the tutorial, and the second
// player's HUD (which never draws its time bar) shows and hides its captain and its counts, also
// when the day ends at once.
TEST_F(MainGameTest, TheHudScreensOfEachPlayerGrowInAndOut) {
    coop::setTwoPlayers(true);
    startDay();
    GameCoreSection* core = GameCoreSection::current;
    ASSERT_NE(core, nullptr);
    ASSERT_NE(core->gameInfo[1], nullptr);
    ASSERT_NE(playerState, nullptr);
    zen::DrawGameInfo& one = *core->gameInfo[0];
    zen::DrawGameInfo& two = *core->gameInfo[1];
    zen::HudScreen* screens[6] = {one.timeScreen.get(), one.captainScreen.get(), one.countsScreen.get(),
                                  two.timeScreen.get(), two.captainScreen.get(), two.countsScreen.get()};
    const auto states = [&] {
        std::vector<int> out;
        for (const zen::HudScreen* s : screens) out.push_back(s->state);
        return out;
    };
    const auto setAll = [&](int state) {
        for (zen::HudScreen* s : screens) s->state = state;
    };
    constexpr int H = zen::HudScreen::kHidden, I = zen::HudScreen::kZoomingIn, S = zen::HudScreen::kShown,
                  O = zen::HudScreen::kZoomingOut;
    const struct {
        bool tutorial;
        std::vector<int> shown, hidden;
    } cases[] = {
        {false, {I, I, I, H, I, I}, {O, O, O, S, O, O}},
        {true, {H, I, I, H, I, I}, {S, O, O, S, O, O}},
    };
    MainGameRecords& records = mainGame();
    records.hudEnabled = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tutorial);
        playerState->tutorialMode = c.tutorial ? 1 : 0;
        ASSERT_EQ(playerState->inTutorial(), c.tutorial);
        setAll(H);
        records.hudShown = 0;
        showGameHud(true, 0.5f);
        EXPECT_EQ(states(), c.shown);
        setAll(S);
        showGameHud(false, 0.5f);
        EXPECT_EQ(states(), c.hidden);
    }
    // The day ended at once: the first HUD's three screens and the second HUD's two go.
    setAll(S);
    auto* section = static_cast<NewBudlGameSetupSection*>(core->parent);
    ASSERT_NE(section, nullptr);
    {
        StderrCapture quiet;
        ambrel::heapObject<DayOverModeState>(section, 1);
    }
    EXPECT_EQ(states(), (std::vector<int>{O, O, O, S, O, O}));
}

// The debug keys: Ctrl+6 births Budlets into the captain's formation up to the limit, F6 moves the
// clock one hour on once per press.
TEST_F(MainGameTest, DebugKeysAddBudletsAndMoveTheClock) {
    startDay();
    GameCoreSection* core = GameCoreSection::current;
    ASSERT_NE(core, nullptr);
    static bool ctrlSix = false;
    static bool fSix = false;
    const MainGameHooks saved = mainGameHooks();
    MainGameHooks hooks = saved;
    hooks.debugKeys = [] { return 1; };
    hooks.keyToggled = [](int slot) { return slot == 6 && ctrlSix; };
    hooks.functionKeyDown = [](int n) { return n == 6 && fSix; };
    setMainGameHooks(hooks);

    const int before = GameStat::all.total();
    ctrlSix = true;
    StderrCapture err;
    core->update();
    ctrlSix = false;
    EXPECT_GT(GameStat::all.total(), before);
    EXPECT_EQ(GameStat::all.total(), 100);  // up to the creature limit
    // The sprouts in the field count toward the limit.
    EXPECT_EQ(budlMgr->getSize(), 100 - GameStat::me.total());
    EXPECT_NE(err.take().find("[RECORD] +"), std::string::npos);

    const float start = gameflow().timeOfDay;
    fSix = true;
    core->update();
    core->update();  // held: one step per press
    fSix = false;
    EXPECT_NEAR(gameflow().timeOfDay, start + 1.0f, 1e-3f);
    setMainGameHooks(saved);
}

// F5 stocks the red Onion with twenty red leaves, fewer near the creature limit, none at it.
TEST_F(MainGameTest, TheStockingKeyFillsTheRedOnionUpToTheLimit) {
    ASSERT_NO_FATAL_FAILURE(usePartyDefaultFile());
    startDay();
    GameCoreSection* core = GameCoreSection::current;
    ASSERT_NE(core, nullptr);
    static bool fFive = false;
    const MainGameHooks saved = mainGameHooks();
    MainGameHooks hooks = saved;
    hooks.debugKeys = [] { return 1; };
    hooks.keyToggled = [](int) { return false; };
    hooks.functionKeyDown = [](int n) { return n == 5 && fFive; };
    setMainGameHooks(hooks);
    const auto press = [&] {
        StderrCapture err;
        fFive = true;
        core->update();
        core->update();  // held: one step per press
        fFive = false;
        core->update();
        return err.take();
    };
    ASSERT_EQ(itemMgr->findGoalItem(1), nullptr);
    EXPECT_NE(press().find("[DEBUG] no red Onion in this stage\n"), std::string::npos);

    ItemCreature* onion = itemMgr->birth(ItemMgr::kGoal);
    ASSERT_NE(onion, nullptr);
    onion->colour = 1;
    GameStat::containerStages[1][0] = GameStat::containerStages[1][1] = GameStat::containerStages[1][2] = 0;
    GameStat::update();
    GameStat::container.values[1] += 75 - GameStat::all.total();  // 75 of the limit of 100 in play
    GameStat::update();
    struct Case {
        int total;  // Budlets after the press
        const char* line;
    };
    for (const Case& c : {Case{95, "[DEBUG] +20 red Budlet in the Onion (holding 20)\n"},
                          Case{100, "[DEBUG] +5 red Budlet in the Onion (holding 25)\n"},
                          Case{100, "[DEBUG] already at the 100 limit\n"}}) {
        EXPECT_NE(press().find(c.line), std::string::npos) << c.line;
        EXPECT_EQ(GameStat::all.total(), c.total);
    }
    EXPECT_EQ(GameStat::containerStages[1][0], 25);
    EXPECT_EQ(onion->stored[0], 25);

    // F7 ends the day with the main engine recovered (at the limit nothing more is stocked), once.
    static bool fSeven = false;
    hooks.functionKeyDown = [](int n) { return n == 7 && fSeven; };
    setMainGameHooks(hooks);
    for (const char* line :
         {"[DEBUG] tutorial skipped: Main Engine recovered, ending the day\n", "[DEBUG] the day is already ending\n"}) {
        StderrCapture err;
        fSeven = true;
        core->update();
        fSeven = false;
        core->update();
        EXPECT_NE(err.take().find(line), std::string::npos) << line;
        EXPECT_EQ(gameflow().dayEndRequested, 1);
        EXPECT_TRUE(playerState->hasUfoPart(FourCharId{"ust5"}));
        EXPECT_EQ(GameStat::all.total(), 100);
    }
    setMainGameHooks(saved);
}

// The game's camera stands still while a cut scene has the camera: it is not one of the section's
// child nodes, the day update runs it.
TEST_F(MainGameTest, TheGameCameraWaitsWhileACutScenePlays) {
    startDay();
    GameCoreSection* core = GameCoreSection::current;
    ASSERT_NE(core, nullptr);
    BcamCameraManager* camera = BcamCameraManager::gameCameraMgr;
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(gameflow().moviePlayer, nullptr);
    const auto playing = std::exchange(gameflow().moviePlayer->playing, 1);
    const auto update = [core] {
        StdoutCapture quiet;
        StderrCapture quietErr;
        core->update();
    };
    camera->zoomRequest = 1;
    update();
    EXPECT_EQ(camera->zoomRequest, 1) << "updated during the cut scene";
    gameflow().moviePlayer->playing = 0;
    update();
    EXPECT_EQ(camera->zoomRequest, 0);
    gameflow().moviePlayer->playing = playing;
}

// The tutorial skip waits for a safe moment, printing each reason that holds it once, then
// recovers the main engine, tops the red Budlets up to 20 and ends Day 1; outside the tutorial
// the choice is cleared.
TEST_F(MainGameTest, TheTutorialSkipWaitsForASafeMomentThenEndsDayOne) {
    ASSERT_NO_FATAL_FAILURE(usePartyDefaultFile());
    startDay();
    GameCoreSection* core = GameCoreSection::current;
    ASSERT_NE(core, nullptr);
    static int skip = 1;
    const MainGameHooks saved = mainGameHooks();
    MainGameHooks hooks = saved;
    hooks.skipTutorial = [] { return skip; };
    setMainGameHooks(hooks);
    const DayOverHooks savedDayOver = dayOverHooks();
    dayOverHooks().clearSkipTutorial = [] { skip = 0; };
    playerState->tutorialMode = 1;
    const auto count = [](const std::string& text, const std::string& line) {
        int n = 0;
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
        return n;
    };
    {
        // The day's opening cut scene plays first, then a tutorial window is open, then no red Onion.
        StderrCapture err;
        ASSERT_NE(gameflow().moviePlayer, nullptr);
        ASSERT_NE(gameflow().moviePlayer->playing, 0);
        core->update();
        core->update();
        const auto playing = std::exchange(gameflow().moviePlayer->playing, 0);
        gameflow().tutorialWindowOpen = 1;
        core->update();
        core->update();
        gameflow().tutorialWindowOpen = 0;
        core->update();
        core->update();
        const std::string text = err.take();
        for (const char* line : {"[PC] tutorial skip blocked: movie\n", "[PC] tutorial skip blocked: tutorial text\n",
                                 "[PC] tutorial skip blocked: no red onion\n"}) {
            EXPECT_EQ(count(text, line), 1) << line;
        }
        EXPECT_EQ(gameflow().dayEndRequested, 0);
        gameflow().moviePlayer->playing = playing;
    }
    gameflow().moviePlayer->playing = 0;
    ItemCreature* onion = itemMgr->birth(ItemMgr::kGoal);
    ASSERT_NE(onion, nullptr);
    onion->colour = 1;
    onion->aiState = 3;
    GameStat::update();
    GameStat::container.values[1] += 12 - GameStat::all.values[1];  // 12 red Budlets
    GameStat::update();
    const int leaves = GameStat::containerStages[1][0];
    {
        StderrCapture err;
        core->update();
        EXPECT_NE(err.take().find("[PC] tutorial skipped: Main Engine recovered, 20 red Budlet, ending Day 1\n"),
                  std::string::npos);
    }
    EXPECT_EQ(GameStat::all.values[1], 20);
    EXPECT_EQ(GameStat::containerStages[1][0], leaves + 8);
    EXPECT_EQ(gameflow().dayEndRequested, 1);
    EXPECT_TRUE(playerState->hasUfoPart(FourCharId{"ust5"}));
    EXPECT_TRUE(playerState->demoFlags.isFlag(30));
    EXPECT_EQ(playerState->containerFlag & 0x02, 0x02);
    EXPECT_EQ(playerState->courseMask & 0x12, 0x12);
    EXPECT_EQ(onion->aiState, 0);

    // Day 2 is no tutorial: the choice is cleared.
    playerState->tutorialMode = 0;
    {
        StderrCapture err;
        core->update();
        EXPECT_NE(err.take().find("[PC] tutorial skip blocked: challenge or not tutorial (cleared)\n"),
                  std::string::npos);
    }
    EXPECT_EQ(skip, 0);
    dayOverHooks() = savedDayOver;
    setMainGameHooks(saved);
}

// The HUD's party figure is the Budlets that follow the captain, as they join, are dismissed and
// die during the day; the field figure keeps every Budlet once.
TEST_F(MainGameTest, TheHudCountsThePartyAsItChanges) {
    startDay();
    GameCoreSection* core = GameCoreSection::current;
    ASSERT_NE(core, nullptr);
    Navi* captain = naviMgr->getNavi(0);
    ASSERT_NE(captain, nullptr);
    std::vector<Budl*> living;
    forEachBudl([&](Budl& budl) {
        if (budl.isAlive()) living.push_back(&budl);
    });
    ASSERT_GE(living.size(), 3u) << "the day file's Budlets";
    const auto following = [] {
        int n = 0;
        forEachBudl([&](Budl& budl) { n += budl.crowdAction() != nullptr ? 1 : 0; });
        return n;
    };
    core->update();
    const int field = core->gameInfo[0]->counts.field;
    EXPECT_EQ(core->gameInfo[0]->counts.party, following());
    for (Budl* budl : living) budl->startFormation(captain);
    core->update();
    const int party = following();
    EXPECT_EQ(core->gameInfo[0]->counts.party, party);
    EXPECT_GE(party, 3);
    EXPECT_EQ(core->gameInfo[0]->counts.field, field) << "joining moves a Budlet, it does not add one";
    living[0]->startFree(captain);
    living[1]->startFree(captain);
    core->update();
    EXPECT_EQ(core->gameInfo[0]->counts.party, party - 2);
    EXPECT_EQ(core->gameInfo[0]->counts.field, field);
    living[2]->kill(false);  // dies in the party
    core->update();
    EXPECT_EQ(core->gameInfo[0]->counts.party, party - 3);
    EXPECT_EQ(core->gameInfo[0]->counts.field, field - 1);
}

// The HUD's throw icon names the Budlet the captain would throw next: its colour, flower stage and
// whether it carries a bomb rock; no such Budlet (or a dead one) shows the empty icon.
TEST_F(MainGameTest, TheHudsThrowIconNamesTheBudletThrownNext) {
    startDay();
    GameCoreSection* core = GameCoreSection::current;
    ASSERT_NE(core, nullptr);
    Navi* captain = naviMgr->getNavi(0);
    ASSERT_NE(captain, nullptr);
    std::vector<Budl*> living;
    forEachBudl([&](Budl& budl) {
        if (budl.isAlive()) living.push_back(&budl);
    });
    ASSERT_GE(living.size(), 2u);
    Budl& next = *living[0];
    const struct {
        bool chosen;
        int colour;
        int stage;
        bool bomb;
        int icon;
    } cases[] = {
        {false, 0, 0, false, 0}, {true, 0, 0, false, 1}, {true, 1, 1, false, 8}, {true, 2, 2, false, 15},
        {true, 0, 0, true, 4},   {true, 2, 2, true, 18}, {true, 1, 5, false, 9}, {true, 3, 0, false, 1},
    };
    for (const auto& c : cases) {
        captain->wheelBudl = c.chosen ? &next : nullptr;
        next.colour = c.colour;
        next.flowerStage = c.stage;
        next.heldObject = c.bomb ? living[1] : nullptr;
        zen::HudCounts counts;
        core->updateGameInfo(counts, captain);
        EXPECT_EQ(counts.icon, c.icon) << "colour " << c.colour << " stage " << c.stage << " bomb " << c.bomb;
    }
    next.heldObject = nullptr;
    next.colour = 0;
    next.flowerStage = 0;
    captain->wheelBudl = &next;
    next.kill(false);
    zen::HudCounts counts;
    core->updateGameInfo(counts, captain);
    EXPECT_EQ(counts.icon, 0) << "a dead Budlet is thrown no more";
    captain->wheelBudl = nullptr;
}

// With two captains the input layer learns whose captain is in charge (nobody's with one) and each
// HUD counts its own captain's and player's Budlets.
TEST_F(MainGameTest, TwoCaptainsTellTheInputLayerAndTheirHudsWhatIsTheirs) {
    static int active = -2;
    GameCoreHooks hooks = gameCoreHooks();
    hooks.setActivePlayer = [](int player) { active = player; };
    setGameCoreHooks(hooks);
    coop::setTwoPlayers(true);
    startDay();
    GameCoreSection* core = GameCoreSection::current;
    ASSERT_NE(core, nullptr);
    ASSERT_NE(core->secondNavi, nullptr);
    core->update();
    EXPECT_EQ(active, naviMgr->getActiveNavi()->playerIndex);
    EXPECT_EQ(active, 0);
    // Each HUD counts the living Budlets that follow its own captain and, in two-captain play,
    // those of its own player.
    int given = 0;
    forEachBudl([&](Budl& budl) {
        if (given == 2) {
            budl.health = 0.0f;  // the day file's other Budlets are not alive
            return;
        }
        budl.startFormation(core->secondNavi);
        budl.player = 1;
        budl.health = 1.0f;  // living
        ++given;
    });
    ASSERT_EQ(given, 2);
    core->update();
    EXPECT_EQ(core->gameInfo[1]->counts.party, 2);
    EXPECT_EQ(core->gameInfo[0]->counts.party, 0);
    coop::setSecondCaptainPending(true);
    ASSERT_TRUE(coop::commitMode());
    core->update();
    EXPECT_EQ(core->gameInfo[1]->counts.field, 2);
    EXPECT_EQ(core->gameInfo[1]->counts.total, 2);
    EXPECT_EQ(core->gameInfo[0]->counts.field, 0);  // the others are not alive
    // What a player's own Onion holds counts in that player's total only.
    ItemCreature* onion = itemMgr != nullptr ? itemMgr->findGoalItem(0) : nullptr;
    if (onion == nullptr) onion = itemMgr != nullptr ? itemMgr->birth(ItemMgr::kGoal) : nullptr;
    ASSERT_NE(onion, nullptr);
    onion->player = 1;
    onion->stored[0] = 3;
    onion->stored[2] = 1;
    core->update();
    EXPECT_EQ(core->gameInfo[1]->counts.field, 2);
    EXPECT_EQ(core->gameInfo[1]->counts.total, 6);
    EXPECT_EQ(core->gameInfo[0]->counts.total, 0);
    coop::setSecondCaptainPending(false);

    // Without the second captain nobody's captain is in charge for the input layer.
    Navi* second = std::exchange(core->secondNavi, nullptr);
    core->update();
    EXPECT_EQ(active, -1);
    core->secondNavi = second;
}

// From a new game that is not in the tutorial, the clock runs from 7.0: the quarter signals sound at

// With both players on one captain the second half's HUD takes a share of the second captain's
// tint (the first half none), and the tint is lifted again before the next layer.
TEST_F(MainGameTest, OnlyTheSecondHalfsHudIsTintedWhenBothPlayersChoseOneCaptain) {
    class TintRecorder : public RecordingGraphics {
    public:
        void setOrthoRect(Matrix4f& projection, const RectArea& area) override {
            std::array<float, 3> m{};
            view::colourMultiplier(m[0], m[1], m[2]);
            seen.push_back(m);
            RecordingGraphics::setOrthoRect(projection, area);
        }
        std::vector<std::array<float, 3>> seen;
    };
    coop::setTwoPlayers(true);
    coop::setCaptainFirstPlayer(0);
    coop::setCaptainSecondPlayer(0);
    ASSERT_TRUE(coop::sameCaptainChosen());
    startDay();
    const coop::Tint tint = coop::secondCaptainTint();
    const auto share = [](std::uint8_t c) { return 1.0f - (1.0f - float(c) / 255.0f) * 0.4f; };
    const std::array<float, 3> tinted{share(tint.red), share(tint.green), share(tint.blue)};
    const std::array<float, 3> rest{1.0f, 1.0f, 1.0f};
    ASSERT_NE(tinted, rest);
    TintRecorder tints;
    gsys->gfx = &tints;
    bool seen = false;
    for (int i = 0; i < 400 && !seen; ++i) {
        gsys->frameDt = kStep;
        tints.beginFrame();
        app_->idle();
        seen = std::find(tints.seen.begin(), tints.seen.end(), tinted) != tints.seen.end();
    }
    gsys->gfx = &gfx_;
    EXPECT_TRUE(seen);
    for (const std::array<float, 3>& m : tints.seen) EXPECT_TRUE(m == rest || m == tinted);
    std::array<float, 3> after{};
    view::colourMultiplier(after[0], after[1], after[2]);
    EXPECT_EQ(after, rest);
}

// The day panel is built with the first drawn HUD and shows the day: one centred digit below day
// 10, else the tens and the units on the left and right panes.
TEST_F(MainGameTest, TheDayPanelShowsTheDayNumber) {
    startDay();
    GameCoreSection* core = GameCoreSection::current;
    ASSERT_NE(core, nullptr);
    ASSERT_NE(core->gameInfo[0], nullptr);
    // The running state draws it once the day's start has played.
    for (int i = 0; i < 100 && core->gameInfo[0]->spareDayScreen == nullptr; ++i) frame();
    ASSERT_NE(core->gameInfo[0]->spareDayScreen, nullptr);
    Q2DScreen& panel = core->gameInfo[0]->spareDayScreen->screen;
    const auto shown = [&](const char* tag) {
        const Q2DPane* pane = panel.search(Q2DPane::tagOf(tag), false);
        return pane != nullptr && pane->isVisible();
    };
    struct Case {
        int day;
        bool centre, sides;
    };
    for (const Case& c : {Case{7, true, false}, Case{12, false, true}}) {
        gameflow().day = c.day;
        frame();
        EXPECT_EQ(shown("dc_c"), c.centre) << c.day;
        EXPECT_EQ(shown("dcsc"), c.centre) << c.day;
        EXPECT_EQ(shown("dc_l"), c.sides) << c.day;
        EXPECT_EQ(shown("dcsr"), c.sides) << c.day;
    }
    const auto* units = static_cast<const Q2DPicture*>(panel.search(Q2DPane::tagOf("dc_r"), true));
    EXPECT_EQ(units->texture, zen::digitTexture(2, false));
}

// The stage's scene sets the day's clock speed; the screens the section builds are charged to the
// memory statistics under "gui", each under its own name.
TEST_F(MainGameTest, TheScenesDayMultiplySetsTheClockSpeed) {
    const std::string scene = stageSceneText({kDayStageMap, 2.0f});
    ASSERT_TRUE(platform::writeFile(path(std::string("assets/dataDir/") + kDayStageScene), scene.data(), scene.size()));
    MemStat::create();
    struct Drop {
        ~Drop() { MemStat::destroy(); }
    } drop;
    startDay();
    EXPECT_FLOAT_EQ(gameflow().clockSpeed, 2.0f);
    MemInfo* gui = MemStat::root()->find("gui");
    ASSERT_NE(gui, nullptr);
    std::vector<std::string> screens;
    for (const CoreNode* n = gui->child; n != nullptr; n = n->next) screens.emplace_back(n->name);
    EXPECT_EQ(screens, (std::vector<std::string>{"pause", "gameover", "countdown"}));
    EXPECT_NE(MemStat::root()->find("animCacher"), nullptr);
    EXPECT_NE(MemStat::root()->find("effects"), nullptr);
}

// 10, 13 and 16, the hurry-up alert at 16.0, and the day end is asked for at 19.0.
TEST_F(MainGameTest, TheClockSignalsTheQuartersAndEndsTheDayAt19) {
    // The console's day length (the profile's stage shortens it), so each harness frame is a small
    // part of an hour.
    const std::string scene = stageSceneText({kDayStageMap, std::nullopt});
    ASSERT_TRUE(platform::writeFile(path(std::string("assets/dataDir/") + kDayStageScene), scene.data(), scene.size()));
    // The day's tutorial windows wait for the player; this day runs without them.
    const MainGameHooks savedMainHooks = mainGameHooks();
    MainGameHooks skipping = savedMainHooks;
    skipping.skipTutorial = [] { return 1; };
    setMainGameHooks(skipping);
    struct Restore {
        MainGameHooks hooks;
        ~Restore() { setMainGameHooks(hooks); }
    } restore{savedMainHooks};
    startDay();
    ASSERT_NE(playerState, nullptr);
    ASSERT_FALSE(playerState->inTutorial());
    GameFlow& flow = gameflow();
    float endedAt = -1.0f;
    for (int i = 0; i < 4000 && endedAt < 0.0f; ++i) {
        frame();
        if (flow.timeOfDay < 19.0f) {
            ASSERT_EQ(flow.dayEnding | flow.dayEndRequested, 0) << "at " << flow.timeOfDay;
        }
        if (flow.dayEnding != 0) endedAt = flow.timeOfDay;
    }
    ASSERT_GE(endedAt, 19.0f);
    EXPECT_LT(endedAt, 19.0f + 2.0f * kStep / flow.secondsPerHour);
    // The running state hands the main game to the day-over mode on the next frame.
    auto* mainGame = static_cast<NewBudlGameSetupSection*>(GameCoreSection::current->parent);
    ASSERT_NE(mainGame, nullptr);
    frame();
    EXPECT_NE(dynamic_cast<DayOverModeState*>(mainGame->modeState), nullptr);

    const std::vector<std::pair<int, bool>> expected = {{29, false}, {21, false}, {4, false}, {299, true}};
    ASSERT_EQ(gSounds.size(), expected.size());
    const int hours[] = {10, 13, 16, 16};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gSounds[i].id, expected[i].first);
        EXPECT_EQ(gSounds[i].seTableRow, expected[i].second);
        EXPECT_EQ(gSounds[i].hour, hours[i]);
    }
    GameCoreSection* core = GameCoreSection::current;
    EXPECT_TRUE(core->quarterDaySignal && core->halfDaySignal && core->threeQuarterDaySignal);
    EXPECT_TRUE(core->hurryUpStarted);
    EXPECT_EQ(playerState->demoFlags.isFlag(31), true);
    EXPECT_EQ(playerState->demoFlags.isFlag(19), true);  // the hurry-up banner ran to its end
    // Each frame moves every update table on by one.
    for (const UpdateMgr* table : GameCoreSection::updateTables) EXPECT_LT(table->current, table->slotCount);
}

// In the tutorial the clock stands and no signal sounds (the tutorial's own windows may type).
TEST_F(MainGameTest, TheTutorialClockStandsAndStaysSilent) {
    startDay();
    playerState->tutorialMode = 1;
    for (int i = 0; i < 200; ++i) frame();
    EXPECT_FLOAT_EQ(gameflow().timeOfDay, 7.0f);
    for (const Sound& sound : gSounds) {
        const bool signal = sound.seTableRow ? sound.id == 299 : sound.id == 29 || sound.id == 21 || sound.id == 4;
        EXPECT_FALSE(signal) << sound.id << " at " << sound.hour;
    }
    EXPECT_EQ(gameflow().dayEndRequested, 0);
}

// A second day: the key configuration is not read again, the day's managers are new and the
// enemy heap holds only the new day's (its block is given back, not kept beside a new one).
TEST_F(MainGameTest, ANewDayStartsAfreshOnTheSameHeaps) {
    startDay();
    const KeyConfig* keys = KeyConfig::instance;
    const int enemyHeapUsed = gsys->heaps[flow::kEnemyHeap].used;
    const int enemyHeapSize = gsys->heaps[flow::kEnemyHeap].size;
    for (int day = 2; day <= 3; ++day) {
        SCOPED_TRACE(day);
        gameflow().day = day;
        gsys->sectionChangeRequested = 1;
        StdoutCapture out;
        StderrCapture err;
        app_->idle();
        const std::string printed = out.take() + err.take();
        EXPECT_NE(printed.find("[PC Route] group 0: id='main' points=3\n"), std::string::npos) << printed;
        ASSERT_NE(GameCoreSection::current, nullptr);
        EXPECT_EQ(KeyConfig::instance, keys);
        EXPECT_EQ(gsys->heaps[flow::kEnemyHeap].used, enemyHeapUsed);
        EXPECT_EQ(gsys->heaps[flow::kEnemyHeap].size, enemyHeapSize);
        // Day 2 reads 1.gen, which the stage does not have.
        EXPECT_FALSE(GameCoreSection::current->dailyRead);
    }
}

// A demo flag the day before left waiting is dropped when the next day starts.
TEST_F(MainGameTest, ANewDayDropsAWaitingDemoFlag) {
    startDay();
    ASSERT_NE(playerState, nullptr);
    playerState->setDelayedDemoFlag(12, 3.0f, nullptr);
    gameflow().day = 2;
    gsys->sectionChangeRequested = 1;
    {
        StdoutCapture out;
        StderrCapture err;
        app_->idle();
    }
    EXPECT_EQ(playerState->delayedDemoFlag, -1);
    EXPECT_EQ(playerState->delayedDemoTime, 0.0f);
}

// Every day registers the stage's ship parts afresh: a collected part's state goes through the
// day-end card save and its load, and leaving each day through the quitting state empties the
// table, so a week of days (more registrations than the table holds) never stops the program.
TEST_F(MainGameTest, EachDayRegistersTheShipPartsAndTheCardKeepsTheirStates) {
    const FourCharId dayParts[] = {FourCharId{"ust1"}, FourCharId{"ust2"}, FourCharId{"ust3"},
                                   FourCharId{"ust4"}, FourCharId{"ust5"}, FourCharId{"uf01"}};
    constexpr int kDayParts = 6;
    constexpr int kDays = 7;
    static_assert(kDays * kDayParts > PlayerState::kShipParts);
    const card::GameStateHooks savedHooks = card::gameStateHooks();
    flow::installGameStateHooks();
    struct Restore {
        card::GameStateHooks hooks;
        ~Restore() { card::setGameStateHooks(hooks); }
    } restore{savedHooks};
    startDay();
    ASSERT_NE(playerState, nullptr);
    playerState->registerUfoPart(FourCharId{"ust2"}, true);
    std::vector<std::uint8_t> copy(card::kPlayCopySize);
    std::uint8_t engine = 0;
    for (int day = 1; day <= kDays; ++day) {
        SCOPED_TRACE(day);
        ASSERT_EQ(playerState->registeredParts, kDayParts);
        for (int i = 0; i < kDayParts; ++i) {
            EXPECT_EQ(playerState->parts[i].index, i);
            EXPECT_EQ(playerState->parts[i].id, dayParts[i]);
            EXPECT_EQ(playerState->parts[i].modelId, dayParts[i]);
            // The profile builds the main engine's model alone: the day's own record of it.
            const PelletAnimInfo* model = i == 0 && pelletMgr != nullptr ? pelletMgr->anims.find(dayParts[0]) : nullptr;
            if (i == 0) {
                EXPECT_NE(model, nullptr);
            }
            EXPECT_EQ(playerState->parts[i].shape, model);
        }
        EXPECT_EQ(playerState->parts[1].state, 2) << "registration keeps the collected state";

        // The day-end save.
        std::uint8_t header[card::kPlayStateHeaderSize] = {card::kPlaySaved, 0, static_cast<std::uint8_t>(day), 0};
        ASSERT_TRUE(card::writeGameState(copy.data(), header));
        engine = playerState->parts[4].state;  // the day's setup collects the main engine outside the tutorial

        // The day is left through the quitting state; the next one starts.
        auto* mainGame = static_cast<NewBudlGameSetupSection*>(GameCoreSection::current->parent);
        ASSERT_NE(mainGame, nullptr);
        playerState->parts[0].shape = reinterpret_cast<PelletAnimInfo*>(mainGame);  // a stale day's object
        gsys->sectionChangeRequested = 0;
        QuittingGameModeState quitting(mainGame);
        quitting.afterFade();
        EXPECT_EQ(playerState->registeredParts, 0);
        EXPECT_EQ(playerState->parts[0].shape, nullptr);
        gameflow().day = day + 1;
        ASSERT_EQ(gsys->sectionChangeRequested, 1);
        StdoutCapture out;
        StderrCapture err;
        app_->idle();
        ASSERT_NE(GameCoreSection::current, nullptr);
    }

    // The last day's save, loaded into a fresh game, gives the part states back.
    playerState->initGame();
    ASSERT_EQ(playerState->parts[1].state, 0);
    ASSERT_TRUE(card::loadGameState(copy.data()));
    EXPECT_EQ(playerState->parts[1].state, 2);
    EXPECT_EQ(playerState->parts[4].state, engine);
}

// The day files repeat every 30 days; a limited-time file is read on the days of its window, once
// per save and course, and its generators stop after its day limit.
TEST_F(MainGameTest, TheDayFilesCycleAndTheLimitedFilesKeepTheirWindow) {
    const std::string stageDir = path("assets/dataDir/stages/practice/");
    const std::vector<std::uint8_t> dayFile =
        platform::readFile(stageDir + "0.gen").value_or(std::vector<std::uint8_t>{});
    ASSERT_FALSE(dayFile.empty());
    ASSERT_TRUE(platform::writeFile(stageDir + "29.gen", dayFile.data(), dayFile.size()));
    ASSERT_TRUE(platform::writeFile(stageDir + "extra.gen", dayFile.data(), dayFile.size()));
    const std::string list =
        stageListText({StageListEntry{true, "Practice", kDayStageScene, 0, 0, {StageGenFile{"extra.gen", 2, 5, 9}}}});
    ASSERT_TRUE(platform::writeFile(path("assets/dataDir/stages/stages.ini"), list.data(), list.size()));

    struct Day {
        int day;
        bool dailyRead;
        bool extraRead;
    };
    startDay();
    for (const Day& d : {Day{30, true, false}, Day{31, true, false}, Day{2, false, false}, Day{3, false, true},
                         Day{4, false, false}, Day{7, false, false}}) {
        SCOPED_TRACE(d.day);
        gameflow().day = d.day;
        playerState->clearPartRecords();  // as the quitting state leaves each day
        gsys->sectionChangeRequested = 1;
        {
            StdoutCapture out;
            StderrCapture err;
            app_->idle();
        }
        GameCoreSection* core = GameCoreSection::current;
        ASSERT_NE(core, nullptr);
        EXPECT_EQ(core->dailyRead, d.dailyRead);
        auto* extra = static_cast<GeneratorMgr*>(GameCoreSection::generatorMgrs[GameCoreSection::kLimitGen]->child);
        EXPECT_EQ(extra != nullptr, d.extraRead);
        if (extra != nullptr) {
            ASSERT_NE(extra->generators, nullptr);
            EXPECT_EQ(extra->generators->dayLimit, 10);
        }
    }
}

// A limited-time file registers the needs of its generators only when they have not expired by
// the day limit it gives them; an expired one births nothing either.
TEST_F(MainGameTest, LimitedFilesRegisterTheNeedsOfTheirUnexpiredGenerators) {
    const std::string stageDir = path("assets/dataDir/stages/practice/");
    for (const auto& [file, kind] : {std::pair{"soft.gen", "sluice soft"}, std::pair{"hard.gen", "sluice hard"}}) {
        GenFileDesc desc;
        GenRecord sluice;
        sluice.object = genItem(kind);
        sluice.area = genPointArea();
        sluice.type = genOneType();
        desc.generators = {sluice};
        const std::vector<std::uint8_t> bytes = genFile(desc);
        ASSERT_TRUE(platform::writeFile(stageDir + file, bytes.data(), bytes.size()));
    }
    // Both are read on day 2; the first gives its generators day 1 and has expired.
    const std::string list =
        stageListText({StageListEntry{true,
                                      "Practice",
                                      kDayStageScene,
                                      0,
                                      0,
                                      {StageGenFile{"soft.gen", 1, 5, 0}, StageGenFile{"hard.gen", 1, 5, 9}}}});
    ASSERT_TRUE(platform::writeFile(path("assets/dataDir/stages/stages.ini"), list.data(), list.size()));
    startDay();
    gameflow().day = 2;
    gsys->sectionChangeRequested = 1;
    {
        StdoutCapture out;
        StderrCapture err;
        app_->idle();
    }
    ASSERT_NE(itemMgr, nullptr);
    constexpr int kSoft = 22, kHard = 23;
    EXPECT_EQ(itemMgr->useList[kSoft], 0);
    EXPECT_EQ(itemMgr->useList[kHard], 1);
    int soft = 0, hard = 0;
    for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
        soft += itemMgr->getObject(i)->objType == kSoft ? 1 : 0;
        hard += itemMgr->getObject(i)->objType == kHard ? 1 : 0;
    }
    EXPECT_EQ(soft, 0);
    EXPECT_EQ(hard, 1);
}

// Each stage start prepares the player state's display afresh: its two effects made and paused at
// once, and its two animators on the captain's model with the shared motion table, playing motion
// 88 at speed 30.
TEST_F(MainGameTest, TheStageStartPreparesThePlayerStatesDisplay) {
    startDay();
    for (int day = 1; day <= 2; ++day) {
        SCOPED_TRACE(day);
        ASSERT_NE(playerState, nullptr);
        ASSERT_NE(naviMgr, nullptr);
        for (int i = 0; i < PlayerState::kStageDisplays; ++i) {
            SCOPED_TRACE(i);
            const zen::particleGenerator* effect = playerState->stageEffects[i];
            ASSERT_NE(effect, nullptr);
            EXPECT_NE(effect->state & zen::GeneratorParams::kPaused, 0u);
            ASSERT_NE(EffectMgr::instance(), nullptr);
            EXPECT_TRUE(EffectMgr::instance()->activeContains(effect));
            const BaniBudlAnimator& animator = playerState->stageAnimators[i];
            EXPECT_EQ(animator.mgr, naviMgr->shapeObjects[0]->animMgr);
            EXPECT_EQ(animator.motionTable, BudlMotionTable::shared);
            EXPECT_EQ(animator.context, &playerState->stageAnimContexts[i]);
            EXPECT_EQ(animator.motionNumber, 88);
            EXPECT_FLOAT_EQ(playerState->stageAnimContexts[i].speed, 30.0f);
        }
        playerState->clearPartRecords();
        gameflow().day = day + 1;
        gsys->sectionChangeRequested = 1;
        StdoutCapture out;
        StderrCapture err;
        app_->idle();
    }
}

// The randomiser's pass over each generator file is told the stage's index in the stage list, not
// its course id; a limited-time file that is missing makes no manager.
TEST_F(MainGameTest, TheRandomiserPassGetsTheStageIndex) {
    const std::string list = stageListText({StageListEntry{true, "Practice", kDayStageScene, 3, 0, {}},
                                            StageListEntry{true, "Other", kDayStageScene, 0, 0, {}}});
    ASSERT_TRUE(platform::writeFile(path("assets/dataDir/stages/stages.ini"), list.data(), list.size()));
    static std::vector<std::pair<int, std::string>> passes;
    passes.clear();
    struct Restore {
        GeneratorHooks hooks = generatorHooks();
        ~Restore() { generatorHooks() = hooks; }
    } restore;
    generatorHooks().applyToGenerators = [](int stage, const char* file, GeneratorMgr*) {
        passes.emplace_back(stage, file);
    };
    startDay();
    ASSERT_NE(stageList().current, nullptr);
    ASSERT_EQ(stageList().current->courseId, 3);
    ASSERT_EQ(stageList().current->index, 0);
    ASSERT_FALSE(passes.empty());
    EXPECT_EQ(passes[0], (std::pair<int, std::string>{0, "default.gen"}));
    for (const auto& [stage, file] : passes) EXPECT_EQ(stage, 0) << file;
}

// The story's cache is not emptied before its preload: a course the cache holds gets its one-shot
// generators back from it on the next visit, without reading its one-shot file again.
TEST_F(MainGameTest, AStoryStageTakesItsOneShotGeneratorsFromTheCache) {
    startDay();
    ASSERT_NE(GeneratorCache::instance, nullptr);
    GameCoreSection* core = GameCoreSection::current;
    ASSERT_NE(core, nullptr);
    ASSERT_TRUE(core->initRead);
    const int course = stageList().current->courseId;
    int oneShots = 0;
    for (Generator* g = GameCoreSection::generatorMgrs[GameCoreSection::kInitGen]->generators; g != nullptr;
         g = g->nextGenerator, ++oneShots) {
        g->generatorFlags |= Generator::kSaveToCache;
    }
    ASSERT_GT(oneShots, 0);
    {
        StdoutCapture out;
        GeneratorCache::instance->beginSave(course);
        GeneratorCache::instance->saveMarkedGenerators();
        GeneratorCache::instance->endSave();
    }
    ASSERT_NE(GeneratorCache::instance->findAlive(static_cast<std::uint32_t>(course)), nullptr);
    playerState->clearPartRecords();
    gameflow().day = 2;
    gsys->sectionChangeRequested = 1;
    std::string printed;
    {
        StdoutCapture out;
        StderrCapture err;
        app_->idle();
        printed = out.take() + err.take();
    }
    core = GameCoreSection::current;
    ASSERT_NE(core, nullptr);
    EXPECT_FALSE(core->initRead) << printed;
    EXPECT_EQ(printed.find("Stage cache unavailable"), std::string::npos) << printed;
    int restored = 0;
    forEachGlobalGenerator([&restored](Generator& g) { restored += g.fromFile == 0 ? 1 : 0; });
    EXPECT_EQ(restored, oneShots);
}

// The day-end clean-up switches every Onion's light beam off and finishes the captains' water
// ripples.
TEST_F(MainGameTest, TheDayEndSwitchesTheOnionsBeamsOffAndEndsTheRipples) {
    startDay();
    GameCoreSection* core = GameCoreSection::current;
    ASSERT_NE(core, nullptr);
    ASSERT_NE(itemMgr, nullptr);
    std::vector<ItemCreature*> onions;
    for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
        auto* item = static_cast<ItemCreature*>(itemMgr->getObject(i));
        if (item->objType != ItemMgr::kGoal) continue;
        GoalItem::setSpotActive(*item, true);
        onions.push_back(item);
    }
    ASSERT_FALSE(onions.empty());
    Navi& navi = *core->firstNavi;
    ASSERT_NE(navi.rippleEffect, nullptr);
    navi.rippleEffect->emit(navi.position);
    ASSERT_TRUE(navi.rippleEffect->running());
    {
        StdoutCapture out;
        StderrCapture err;
        core->cleanupDayEnd();
    }
    for (const ItemCreature* onion : onions) EXPECT_EQ(onion->spotActive, 0) << onion->colour;
    EXPECT_FALSE(navi.rippleEffect->running());
}

// A Budlet that holds a bomb at the day end lets go of it both ways, and only the sprouts, Onions,
// fulcrums, ropes and the ship stay among the items, also on a day that never saw the sunset.
TEST_F(MainGameTest, TheDayEndLetsGoOfHeldBombsAndClearsTheItems) {
    startDay();
    GameCoreSection* core = GameCoreSection::current;
    ASSERT_NE(core, nullptr);
    ASSERT_NE(itemMgr, nullptr);
    ASSERT_NE(budlMgr, nullptr);
    Budl* holder = nullptr;
    for (int i = budlMgr->getFirst(); !budlMgr->isDone(i) && holder == nullptr; i = budlMgr->getNext(i)) {
        holder = static_cast<Budl*>(budlMgr->getObject(i));
    }
    ASSERT_NE(holder, nullptr);
    holder->mode = BudlMode::kFormation;  // a Budlet in formation stays through the night
    ItemCreature* bomb = nullptr;
    {
        StdoutCapture out;
        bomb = itemMgr->birth(ObjectKind::Bomb);
        ASSERT_NE(bomb, nullptr);
        InteractGrab grab(holder);
        ASSERT_TRUE(bomb->acceptInteraction(grab));
        core->cleanupDayEnd();
    }
    EXPECT_EQ(holder->heldObject, nullptr);
    EXPECT_EQ(holder->holding.get(), nullptr);
    for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
        const Creature* item = itemMgr->getObject(i);
        const bool stays = (item->objType >= ItemMgr::kSprout && item->objType <= ObjectKind::Rope) ||
                           item->objType == ObjectKind::Ufo;
        EXPECT_TRUE(stays) << "item of type " << item->objType << " is still in play";
    }
}

// The ship parts lying in the field at the day end wait in the course's cache for the next visit;
// a part the player already has is not kept.
TEST_F(MainGameTest, TheDayEndKeepsTheShipPartsLyingInTheField) {
    startDay();
    GameCoreSection* core = GameCoreSection::current;
    ASSERT_NE(core, nullptr);
    ASSERT_NE(GeneratorCache::instance, nullptr);
    ASSERT_NE(stageList().current, nullptr);
    const FourCharId lying{"ust1"};
    const FourCharId collected{"ust3"};
    {
        StdoutCapture out;
        for (const FourCharId id : {lying, collected})
            ASSERT_NE(newPelletAt(id.value, Vector3f{20.0f, 0.0f, 20.0f}), nullptr);
        PlayerState::UfoPart* had = playerState->findPartRecord(collected);
        ASSERT_NE(had, nullptr);
        had->state = 2;
        core->cleanupDayEnd();
    }
    const int course = stageList().current->courseId;
    EXPECT_TRUE(GeneratorCache::instance->holdsShipPart(course, lying));
    EXPECT_FALSE(GeneratorCache::instance->holdsShipPart(course, collected));
}

// Game over waits for the first Budlet of the game, and for a captain out of the states that hold it.
TEST_F(MainGameTest, GameOverComesWhenTheLastBudletIsGone) {
    startDay();
    for (int i = 0; i < 4; ++i) frame();
    Navi& captain = *GameCoreSection::current->firstNavi;
    EXPECT_NE(captain.stateId, Navi::kGameOverState) << "the day file's Budlets are in the field";
    // Every Budlet is lost.
    GameStat::clearDay();
    frame();
    EXPECT_NE(captain.stateId, Navi::kGameOverState) << "no Budlet: the maximum is 0";
    GameStat::maximum = 5;
    // The day's opening scenes are over first: the end of one hands the captain back to walking.
    if (MoviePlayer* movies = gameflow().moviePlayer) movies->endAllMovies();
    frame();
    captain.stateId = 25;
    frame();
    EXPECT_EQ(captain.stateId, 25) << "state 25 holds game over back";
    captain.stateId = 0;
    frame();
    EXPECT_EQ(captain.stateId, Navi::kGameOverState);
    EXPECT_EQ(playerState->resultFlags.state(14), ResultFlags::kOn);
    // The maximum never falls.
    GameStat::free.values[1] = 2;
    EXPECT_EQ(GameStat::update(), 2);
    EXPECT_EQ(GameStat::maximum, 5);
    GameStat::clearDay();
}

// The creatures draw their ground shadows with the section's shadow texture.
TEST_F(MainGameTest, TheCreaturesShadowTextureIsTheSections) {
    startDay();
    ASSERT_NE(GameCoreSection::current, nullptr);
    ASSERT_NE(GameCoreSection::current->shadowTexture, nullptr);
    EXPECT_EQ(Creature::shadowTexture, GameCoreSection::current->shadowTexture);
}

// A missing creature shadow texture leaves the day without it.
TEST_F(MainGameTest, AMissingShadowTextureDoesNotStopTheDay) {
    ASSERT_TRUE(platform::removeFile(path("assets/dataDir/effects/shadow.txe")));
    const std::string printed = startDay();
    ASSERT_NE(GameCoreSection::current, nullptr);
    EXPECT_EQ(GameCoreSection::current->shadowTexture, nullptr);
    EXPECT_EQ(Creature::shadowTexture, nullptr);
    EXPECT_NE(printed.find("[PC Port] effects/shadow.txe is missing; creatures are drawn without shadows\n"),
              std::string::npos)
        << printed;
    frame();
    frame();
}

// The day file's Budlets are drawn each frame with their colour's model, and their walk in the state
// hash follows them.
TEST_F(MainGameTest, TheDaysBudletsAreDrawnWithTheirColourModels) {
    startDay();
    for (int i = 0; i < 4; ++i) frame(1.0f / 30.0f);
    ASSERT_NE(budlMgr, nullptr);
    ASSERT_GT(budlMgr->getSize(), 0) << "the generators birth the day's Budlets";
    gfx_.clearRecord();
    std::vector<std::uint32_t> before;
    forEachBudl([&](Budl& budl) { before.push_back(budl.drawCount); });
    const std::uint64_t hash = BudlMgr::stateHash();
    frame(1.0f / 30.0f);
    int index = 0;
    forEachBudl([&](Budl& budl) {
        SCOPED_TRACE(index);
        ASSERT_NE(budl.colourModel, nullptr);
        ASSERT_NE(budl.colourModel->shape, nullptr);
        EXPECT_EQ(budl.colourModel, &BudlMgr::modelSets[budl.colour]);
        EXPECT_GT(budl.drawCount, before[std::size_t(index++)]);
        EXPECT_NE(std::find(gfx_.shapes.begin(), gfx_.shapes.end(), budl.colourModel->shape), gfx_.shapes.end());
    });
    EXPECT_NE(hash, 0u);
    forEachBudl([](Budl& budl) { budl.transit(BudlStateId::kLookAt); });
    EXPECT_NE(BudlMgr::stateHash(), hash);
}

// A custom model chosen for one colour replaces the bodies of that colour only; the others ask for
// their high-definition body (kinds 3 to 5) and, without one, draw their colour model.
TEST_F(MainGameTest, ACustomBudletModelForOneColourReplacesOnlyThatColour) {
    startDay();
    for (int i = 0; i < 4; ++i) frame(1.0f / 30.0f);
    ASSERT_NE(budlMgr, nullptr);
    int index = 0;
    forEachBudl([&](Budl& budl) { budl.setColour(index++ % 3); });
    ASSERT_GE(index, 3);
    static int customDraws[3];
    static int hdBodyAsks[3];
    static const int kCustomModel = 0;
    for (int c = 0; c < 3; ++c) customDraws[c] = hdBodyAsks[c] = 0;
    const BudlModelHooks saved = Budl::modelHooks;
    Budl::modelHooks.selectedBudletModel = [](int colour) -> const void* {
        return colour == Budl::kRed ? &kCustomModel : nullptr;
    };
    Budl::modelHooks.drawCustomModel = [](Graphics&, Shape&, const void* model, const Colour* tint, int, Matrix4f&,
                                          bool&) {
        EXPECT_EQ(model, &kCustomModel);
        EXPECT_EQ(tint, nullptr) << "a model for one colour takes no tint";
        ++customDraws[Budl::kRed];
        return true;
    };
    Budl::modelHooks.drawHdModel = [](Graphics&, Shape&, int kind, const Colour*, int) {
        if (kind >= 3 && kind <= 5) ++hdBodyAsks[kind - 3];
        return false;
    };
    gfx_.clearRecord();
    frame(1.0f / 30.0f);
    Budl::modelHooks = saved;
    EXPECT_GT(customDraws[Budl::kRed], 0);
    EXPECT_EQ(hdBodyAsks[Budl::kRed], 0);
    EXPECT_GT(hdBodyAsks[Budl::kBlue], 0);
    EXPECT_GT(hdBodyAsks[Budl::kYellow], 0);
    const auto drawn = [&](int colour) {
        Shape* shape = BudlMgr::modelSets[colour].shape;
        return std::find(gfx_.shapes.begin(), gfx_.shapes.end(), shape) != gfx_.shapes.end();
    };
    EXPECT_FALSE(drawn(Budl::kRed));
    EXPECT_TRUE(drawn(Budl::kBlue));
    EXPECT_TRUE(drawn(Budl::kYellow));
}

// A captain played as a Budlet character wears that character's Budlet model set, posed by the
// captain's own animators: the chosen installed model, else its own or its colour's HD body, else
// the game's Budlet model, each with the leaf on its stem tip; the mushroom character has no leaf.
// The antenna lights sit on the stem tip.
TEST_F(MainGameTest, ACaptainPlayedAsABudletCharacterWearsItsBudletModelSet) {
    ASSERT_TRUE(writeAssetProfile(AssetProfile::Hd, path("assets")));  // 12-joint Budlet shapes
    startDay();
    for (int i = 0; i < 4; ++i) frame(1.0f / 30.0f);
    ASSERT_NE(naviMgr, nullptr);
    Navi* navi = naviMgr->getNavi(0);
    ASSERT_NE(navi, nullptr);
    ASSERT_NE(gfx_.currentCamera, nullptr);
    Shape* captainShape = naviMgr->shapeObjects[0]->shape;
    struct Draws {
        const void* custom = nullptr;
        Shape* customBody = nullptr;
        std::vector<std::pair<Shape*, int>> hdKinds;
        bool hdDraws = false;
    };
    static Draws draws;
    static const int kInstalledModel = 0;
    struct RestoredAtEnd {
        BudlModelHooks hooks = Budl::modelHooks;
        ~RestoredAtEnd() {
            Budl::modelHooks = hooks;
            coop::setCaptainFirstPlayer(0);
        }
    } restored;
    Budl::modelHooks.selectedBudletModel = [](int colour) -> const void* {
        return colour == Budl::kBlue ? &kInstalledModel : nullptr;
    };
    Budl::modelHooks.drawCustomModel = [](Graphics&, Shape& body, const void* model, const Colour*, int, Matrix4f&,
                                          bool& hasHead) {
        draws.custom = model;
        draws.customBody = &body;
        hasHead = false;
        return true;
    };
    Budl::modelHooks.drawHdModel = [](Graphics&, Shape& shape, int kind, const Colour*, int) {
        draws.hdKinds.emplace_back(&shape, kind);
        return draws.hdDraws;
    };
    struct Case {
        int id;
        int set;
        bool hdDraws;
        bool custom;                  // the installed blue model drawn
        std::vector<int> kindsAsked;  // in order: the body's, then the leaf's
        bool gameBodyDrawn;
        bool gameLeafDrawn;
    };
    const Case cases[] = {
        {4, Budl::kBlue, true, true, {6}, false, false},
        {2, Budl::kRed, true, false, {4, 6}, false, false},
        {6, Budl::kRed, false, false, {12, 4, 6}, true, true},
        {9, 3, false, false, {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        coop::setCaptainFirstPlayer(c.id);
        draws = Draws{};
        draws.hdDraws = c.hdDraws;
        gfx_.clearRecord();
        navi->drawModel(gfx_);
        Shape* body = BudlMgr::modelSets[c.set].shape;
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(navi->hdModelSet, c.set);
        EXPECT_EQ(navi->hdUpperAnimator.context, &BudlMgr::modelSets[c.set].contexts[1]);
        EXPECT_EQ(draws.custom, c.custom ? &kInstalledModel : nullptr);
        EXPECT_EQ(draws.customBody, c.custom ? body : nullptr);
        std::vector<int> kinds;
        for (const auto& [shape, kind] : draws.hdKinds) {
            kinds.push_back(kind);
            EXPECT_EQ(shape, kind == 6 ? BudlMgr::headShapes[0] : body) << kind;
        }
        EXPECT_EQ(kinds, c.kindsAsked);
        const auto drawn = [&](Shape* shape) {
            return std::find(gfx_.shapes.begin(), gfx_.shapes.end(), shape) != gfx_.shapes.end();
        };
        EXPECT_EQ(drawn(body), c.gameBodyDrawn);
        EXPECT_EQ(drawn(BudlMgr::headShapes[0]), c.gameLeafDrawn);
        EXPECT_FALSE(drawn(captainShape)) << "the captain's own body is not drawn";
        // The body follows the captain's animation.
        EXPECT_EQ(navi->hdLowerAnimator.animNumber, navi->lowerAnimator.animNumber);
        // The synthetic mushroom model is a single joint, with no stem tip.
        const bool onTip = body->joints.count > 6;
        EXPECT_EQ(navi->antennaOnTip, onTip);
        if (onTip) {
            EXPECT_EQ(navi->effectAnchors[0].position.x, navi->antennaTip.x);
            EXPECT_EQ(navi->effectAnchors[0].position.y, navi->antennaTip.y);
        }
    }
    // The game's captain ids keep the captain's own body.
    coop::setCaptainFirstPlayer(0);
    gfx_.clearRecord();
    navi->drawModel(gfx_);
    EXPECT_NE(std::find(gfx_.shapes.begin(), gfx_.shapes.end(), captainShape), gfx_.shapes.end());
    EXPECT_FALSE(navi->antennaOnTip);
}

// The state hash's world part follows the clock; the extra part is 0 outside two-captain mode.
TEST_F(MainGameTest, TheWorldHashFollowsTheClock) {
    startDay();
    const det::WorldHashFields start = det::worldHashFields();
    EXPECT_FLOAT_EQ(start.timeOfDay, 7.0f);
    EXPECT_EQ(start.day, 1);
    EXPECT_TRUE(start.hasPlayerState);
    // The red Onion is found but this day has no red Budlet: its notice scene would hold the clock,
    // as would the first ship part's scene when a Budlet stands by the day's engine part.
    playerState->emptyOnionNotice = 1;
    constexpr int kFirstShipPartScene = 12;
    playerState->demoFlags.setFlagOnly(kFirstShipPartScene);
    // The final setup, then the intro state's frame, then the clock runs.
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_GT(det::worldHashFields().timeOfDay, 7.0f);
    EXPECT_NE(det::hashWorldFields(det::worldHashFields()), det::hashWorldFields(start));
    EXPECT_EQ(det::worldExtraHash(), 0u);
    EXPECT_NE(NaviMgr::stateHash(), 0u);
}

}  // namespace
}  // namespace ambrel::test

namespace {

// The file holds disband before menu; the children keep menu before disband.
TEST(KeyConfigFile, TheSixMasksAreReadInTheFilesOrder) {
    std::uint8_t file[6 * 4] = {};
    for (int i = 0; i < 6; ++i) file[i * 4 + 3] = static_cast<std::uint8_t>(i + 1);
    RamStream in(file, sizeof(file));
    KeyConfig keys;
    keys.read(in);
    std::vector<std::uint32_t> masks;
    for (const KeyConfig::Key& key : keys.keys) masks.push_back(key.mask);
    EXPECT_EQ(masks, (std::vector<std::uint32_t>{1, 2, 3, 4, 6, 5}));  // throw .. attack, menu, disband
    EXPECT_STREQ(keys.keys[KeyConfig::kDisband].name, "解散");
}

}  // namespace
