// The world's step of a frame: the clock and the light hour with the day settings, the quarter-day
// signals, the opt level, the update tables, and which managers run while paused or during a cut scene.
#include "game/world/flow/world_update_pass.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/audio/system_sounds.h"
#include "game/port/chat_presence.h"
#include "game/port/input_hook.h"
#include "game/port/run_mode.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/core/demo_flags.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_stat.h"
#include "game/world/core/menu.h"
#include "game/world/flow/game_movie_interface.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/map_parts.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/dyn_coll_shape.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/update_mgr.h"
#include "tests/support/output_capture.h"
#include "tests/support/recording_graphics.h"
#include "tests/world/main_game_fixture.h"

namespace {

// A manager that counts its passes.
template <typename Base>
class Counting : public Base {
public:
    using Base::Base;
    Creature* getObject(int /*index*/) override { return nullptr; }
    int getFirst() override { return 0; }
    int getNext(int index) override { return index + 1; }
    bool isDone(int /*index*/) override { return true; }
    void update() override { ++updates; }
    void postUpdate() override { ++postUpdates; }
    int updates = 0;
    int postUpdates = 0;
};

struct DaySettings {
    static inline int infinite = 0;
    static inline int night = 0;
    static inline int length = 0;
    static inline std::vector<int> sounds;
};

class WorldUpdatePass : public ambrel::test::MainGameFixture {
protected:
    void SetUp() override {
        MainGameFixture::SetUp();
        DaySettings::infinite = DaySettings::night = DaySettings::length = 0;
        DaySettings::sounds.clear();
        ambrel::MainGameHooks hooks = ambrel::mainGameHooks();
        hooks.infiniteDay = [] { return DaySettings::infinite; };
        hooks.eternalNight = [] { return DaySettings::night; };
        hooks.dayLength = [] { return DaySettings::length; };
        ambrel::setMainGameHooks(hooks);
        vaudio::SystemSoundHooks sounds;
        sounds.playSystemSe = [](int id) { DaySettings::sounds.push_back(id); };
        sounds.playSysSeByIndex = [](int row) { DaySettings::sounds.push_back(1000 + row); };
        vaudio::setSystemSoundHooks(sounds);

        GameFlow& flow = gameflow();
        flow.gameInterface = &messages;
        flow.secondsPerHour = 10.0f;
        flow.secondsIntoHour = 0.0f;
        flow.hour = 7;
        flow.day = 5;
        flow.timeOfDay = flow.previousTimeOfDay = 7.0f;
        flow.pauseMenuOpen = 0;
        flow.paused = 0;
        section.modeFlags = kModeSimulate | kModeClock;
        gsys->frameDt = 1.0f / 60.0f;
        playerState = &storyState;
        naviMgr = &navis;
        budlMgr = &budlets;
        itemMgr = &items;
        dayTekiMgr = &enemies;
        dayBossMgr = &bosses;
        worldpass::lightHour = worldpass::kStartLightHour;
        worldpass::optLevel = worldpass::kStartOptLevel;
    }
    void TearDown() override {
        vaudio::setSystemSoundHooks(vaudio::SystemSoundHooks{});
        playerState = nullptr;
        naviMgr = nullptr;
        budlMgr = nullptr;
        itemMgr = nullptr;
        dayTekiMgr = nullptr;
        dayBossMgr = nullptr;
        for (UpdateMgr*& table : GameCoreSection::updateTables) table = nullptr;
        GameStat::map.clear();
        MainGameFixture::TearDown();
    }

    GameMovieInterface messages{&section};
    PlayerState storyState;
    Counting<NaviMgr> navis{1};
    Counting<BudlMgr> budlets{nullptr, 0};
    Counting<ItemMgr> items;
    Counting<ObjectMgr> enemies;
    Counting<ObjectMgr> bosses;
};

TEST_F(WorldUpdatePass, SignalsFireAtTheirHoursOnePerFrame) {
    struct Step {
        int hour;
        std::vector<int> sounds;
    };
    for (const Step& s : {Step{9, {}}, Step{10, {29}}, Step{12, {}}, Step{13, {21}}, Step{16, {1299}}}) {
        DaySettings::sounds.clear();
        gameflow().hour = s.hour;
        worldpass::daySignals();
        EXPECT_EQ(DaySettings::sounds, s.sounds) << s.hour;
    }
    EXPECT_TRUE(storyState.demoFlags.isFlag(31));
    ASSERT_EQ(messages.queuedMessages(), 1);
    EXPECT_EQ(messages.messages[0].value, 31);

    core.quarterDaySignal = core.halfDaySignal = core.threeQuarterDaySignal = false;
    gameflow().hour = 18;  // a jump over all three: one per frame
    for (int frame = 0; frame < 3; ++frame) {
        DaySettings::sounds.clear();
        worldpass::daySignals();
        EXPECT_EQ(DaySettings::sounds.size(), 1u);
    }
}

TEST_F(WorldUpdatePass, ClockAdvancesAndTheLightFollows) {
    for (int i = 0; i < 600; ++i) worldpass::advanceClock(1.0f / 60.0f, true);
    EXPECT_EQ(gameflow().hour, 8);
    EXPECT_NEAR(gameflow().timeOfDay, 8.0f, 0.01f);
    EXPECT_NEAR(worldpass::lightHour, gameflow().timeOfDay, 1e-6f);
    worldpass::advanceClock(1.0f, false);  // a cut scene: the clock stands
    EXPECT_NEAR(gameflow().timeOfDay, 8.0f, 0.01f);
}

TEST_F(WorldUpdatePass, InfiniteDayCyclesOnlyTheLight) {
    DaySettings::infinite = 1;
    for (int i = 0; i < 240 * 60; ++i) worldpass::advanceClock(1.0f / 60.0f, true);
    EXPECT_EQ(gameflow().hour, 7);
    EXPECT_NEAR(worldpass::lightHour, 7.0f, 0.05f);  // once round the whole day
    DaySettings::night = 1;
    worldpass::advanceClock(1.0f / 60.0f, true);
    EXPECT_EQ(worldpass::lightHour, 0.0f);
}

TEST_F(WorldUpdatePass, EternalNightKeepsTheLightAtMidnight) {
    DaySettings::night = 1;
    for (int i = 0; i < 100; ++i) worldpass::advanceClock(0.5f, true);
    EXPECT_EQ(worldpass::lightHour, 0.0f);
    EXPECT_GT(gameflow().timeOfDay, 7.0f);
}

TEST_F(WorldUpdatePass, OptLevelFollowsTheBudletsInPlay) {
    struct Case {
        int budlets, level;
    };
    for (const Case& c : {Case{30, 0}, Case{31, 1}, Case{50, 1}, Case{51, 2}, Case{0, 0}}) {
        worldpass::updateOptLevel(c.budlets);
        EXPECT_EQ(worldpass::optLevel, c.level) << c.budlets;
    }
}

TEST_F(WorldUpdatePass, PauseRunsOnlyTheCaptains) {
    gameflow().paused = 1;
    worldpass::run(section);
    EXPECT_EQ(navis.updates, 1);
    EXPECT_EQ(navis.postUpdates, 1);
    EXPECT_EQ(budlets.updates + items.updates + enemies.updates + bosses.updates, 0);
    EXPECT_EQ(budlets.postUpdates + enemies.postUpdates, 0);
    EXPECT_NEAR(gameflow().timeOfDay, 7.0f, 1e-6f);  // nor the clock
}

TEST_F(WorldUpdatePass, CutSceneStopsEnemiesAndBossesButNotBudlets) {
    player.playing = 1;
    worldpass::run(section);
    EXPECT_EQ(budlets.updates, 1);
    EXPECT_EQ(budlets.postUpdates, 1);
    EXPECT_EQ(enemies.updates + enemies.postUpdates + bosses.updates + bosses.postUpdates, 0);
    core.cutSceneFlags = GameCoreSection::kCutSceneKeepsEnemies;
    worldpass::run(section);
    EXPECT_EQ(bosses.updates, 1);
    EXPECT_EQ(enemies.postUpdates, 1);
}

TEST_F(WorldUpdatePass, UpdateTablesAdvanceAndWrap) {
    UpdateMgr two(2);
    UpdateMgr three(3);
    GameCoreSection::updateTables[3] = &two;
    GameCoreSection::updateTables[4] = &three;
    for (int i = 0; i < 4; ++i) worldpass::run(section);
    EXPECT_EQ(two.current, 0);
    EXPECT_EQ(three.current, 1);
    section.modeFlags = kModeClock;  // the world does not simulate this frame
    worldpass::run(section);
    EXPECT_EQ(three.current, 1);
}

struct Keys {
    static inline int pressed = 0;
};

TEST_F(WorldUpdatePass, DebugKeysSetTheLightHourOutsideDeterministicMode) {
    ambrel::MainGameHooks hooks = ambrel::mainGameHooks();
    hooks.debugKeys = [] { return 1; };
    hooks.keyToggled = [](int slot) { return slot == Keys::pressed; };
    ambrel::setMainGameHooks(hooks);
    struct Case {
        int key;
        float light;
    };
    for (const Case& c : {Case{3, 7.0f}, Case{4, 12.0f}, Case{5, 18.4f}}) {
        Keys::pressed = c.key;
        worldpass::debugKeys();
        EXPECT_NEAR(worldpass::lightHour, c.light, 1e-5f) << c.key;
    }
    ambrel::det::setRunModes(true, false);
    Keys::pressed = 4;
    worldpass::lightHour = 1.0f;
    worldpass::debugKeys();
    EXPECT_EQ(worldpass::lightHour, 1.0f);
}

// A moving collision shape is left as it is while its owner's AI rests near occupied cells (no AI
// grid here: nothing is known clear): marked owners outside deterministic play, sluices and work
// objects; others are rebuilt every frame.
TEST_F(WorldUpdatePass, MovingShapesOfRestingOwnersAreLeftAsTheyAre) {
    struct Resting : ItemCreature {
        using ItemCreature::ItemCreature;
        bool isAIActive() override { return false; }
    };
    CreatureProp props;
    struct Case {
        bool owned, resting;
        int type;
        std::uint32_t flags;
        bool deterministic, rests;
    };
    const Case cases[] = {
        {false, false, 38, 0, false, false},
        {true, false, 38, 0, false, false},
        {true, true, 38, 0, false, true},
        {true, true, 23, 0, false, true},
        {true, true, 5, 0, false, false},
        {true, true, 5, Creature::kResetMark, false, true},
        {true, true, 5, Creature::kResetMark, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " resting " << c.resting << " det " << c.deterministic);
        ambrel::det::setRunModes(c.deterministic, false);
        ItemCreature active(&props);
        Resting resting(&props);
        ItemCreature& owner = c.resting ? resting : active;
        owner.objType = c.type;
        owner.flags = c.flags;
        DynCollShape shape(nullptr);
        shape.owner = c.owned ? &owner : nullptr;
        EXPECT_EQ(worldpass::shapeRests(shape), c.rests);
    }
}

// The map's moving shapes count the creatures standing on them from their own update on: a
// slider reads the riders since its last update and the count starts again (kept, it would never
// fall to 0, and a slider at its end would never come back).
TEST_F(WorldUpdatePass, AMovingShapeReadsItsRidersOnceAndCountsAgain) {
    MapMgr map(static_cast<BaseShape*>(nullptr));
    MapSlider slider(nullptr);
    slider.hasRoute = true;
    slider.route = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 60.0f}};
    slider.settings[0] = 1;
    slider.waitAtStart = -1.0f;
    slider.init();
    map.addDynShape(slider);
    worldpass::updateDynShapes(map);
    EXPECT_EQ(slider.motion, MapSlider::kWaiting) << "nobody on it";
    slider.standingCount = 2;
    worldpass::updateDynShapes(map);
    EXPECT_EQ(slider.motion, MapSlider::kToEnd);
    EXPECT_EQ(slider.standingCount, 0);
    slider.remove();
}

struct Aids {
    static inline int hud = 0;
    static inline int look = 0;
    static inline int worldFrames = 0;
};

// Ctrl+1 and Ctrl+2 reach the recording aids, which print their own lines: the pass adds none.
TEST_F(WorldUpdatePass, TheHudAndGraphicsLookKeysCallTheirAidsOnce) {
    Aids::hud = Aids::look = 0;
    ambrel::MainGameHooks hooks = ambrel::mainGameHooks();
    hooks.debugKeys = [] { return 1; };
    hooks.keyToggled = [](int slot) { return slot == Keys::pressed; };
    hooks.toggleHud = [] { ++Aids::hud; };
    hooks.toggleGraphicsLook = [] { ++Aids::look; };
    ambrel::setMainGameHooks(hooks);
    ambrel::test::StderrCapture err;
    Keys::pressed = 1;
    worldpass::debugKeys();
    Keys::pressed = 2;
    worldpass::debugKeys();
    EXPECT_EQ(Aids::hud, 1);
    EXPECT_EQ(Aids::look, 1);
    EXPECT_EQ(err.take(), "");
    ambrel::det::setRunModes(true, false);  // no debug keys in deterministic play
    worldpass::debugKeys();
    EXPECT_EQ(Aids::look, 1);
}

// The settings overlay hears of every frame in which the world steps, not of held ones.
TEST_F(WorldUpdatePass, TheSettingsOverlayHearsOfWorldFramesThatAreNotHeld) {
    Aids::worldFrames = 0;
    ambrel::MainGameHooks hooks = ambrel::mainGameHooks();
    hooks.noteWorldFrame = [] { ++Aids::worldFrames; };
    ambrel::setMainGameHooks(hooks);
    GameFlow& flow = gameflow();
    worldpass::run(section);
    flow.paused = 1;
    worldpass::run(section);
    flow.paused = 0;
    flow.pauseMenuOpen = 1;
    worldpass::run(section);
    flow.pauseMenuOpen = 0;
    worldpass::run(section);
    EXPECT_EQ(Aids::worldFrames, 2);
}

// The chat presence hears of the day only while the settings overlay is closed: with it open the
// texts go stale, so that the presence soon tells of the menus.
TEST_F(WorldUpdatePass, ThePresenceTextsAreRefreshedOnlyWithTheSettingsOverlayClosed) {
    static bool overlayOpen = false;
    ambrel::MainGameHooks hooks = ambrel::mainGameHooks();
    hooks.settingsOverlayOpen = [] { return overlayOpen; };
    ambrel::setMainGameHooks(hooks);
    ambrel::presence::setText("stale", "key", "state");
    overlayOpen = true;
    worldpass::run(section);
    EXPECT_EQ(ambrel::presence::board().copy().detailsText, "stale") << "the overlay is open";
    overlayOpen = false;
    worldpass::run(section);
    EXPECT_EQ(ambrel::presence::board().copy().detailsText, "Exploring");
}

}  // namespace

namespace {

struct FreeCamera {
    static inline bool on = false;
    static inline ambrel::FreeCameraPose pose;
};

}  // namespace

// The free camera holds the world while it is on and starts at the camera's eye looking where the
// camera looked; the camera follows its pose; switched off it gives back the held words and roll.
TEST_F(WorldUpdatePass, FreeCameraHoldsTheWorldAndTheCameraFollowsIt) {
    FreeCamera::on = false;
    ambrel::MainGameHooks hooks = ambrel::mainGameHooks();
    hooks.freeCameraOn = [] { return FreeCamera::on; };
    hooks.enableFreeCamera = [](float x, float y, float z, float pitch, float yaw) {
        FreeCamera::on = true;
        FreeCamera::pose = ambrel::FreeCameraPose{x, y, z, pitch, yaw, 0.0f};
    };
    hooks.disableFreeCamera = [] { FreeCamera::on = false; };
    hooks.freeCameraPose = [] { return FreeCamera::pose; };
    ambrel::setMainGameHooks(hooks);
    BcamCamera& camera = firstCameraMgr.camera;
    camera.viewpoint = Vector3f{0.0f, 100.0f, 100.0f};
    camera.watchpoint = Vector3f{0.0f, 0.0f, 0.0f};
    camera.roll = 0.25f;
    GameFlow& flow = gameflow();
    flow.paused = 0;
    flow.pauseMenuOpen = 0;

    worldpass::toggleFreeCamera(false);
    EXPECT_FALSE(FreeCamera::on);
    worldpass::toggleFreeCamera(true);
    ASSERT_TRUE(FreeCamera::on);
    EXPECT_EQ(flow.paused, 1);
    EXPECT_EQ(flow.pauseMenuOpen, 1);
    EXPECT_FLOAT_EQ(FreeCamera::pose.y, 100.0f);
    EXPECT_NEAR(FreeCamera::pose.pitch, -0.7853982f, 1e-5f);  // down at 45 degrees
    EXPECT_NEAR(FreeCamera::pose.yaw, 0.0f, 1e-6f);           // toward -z

    FreeCamera::pose.x = 10.0f;
    FreeCamera::pose.roll = 0.5f;
    worldpass::followFreeCamera(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(camera.viewpoint.x, 10.0f);
    EXPECT_NEAR(camera.watchpoint.y, 100.0f - 70.71068f, 1e-3f);
    EXPECT_NEAR(camera.watchpoint.z, 100.0f - 70.71068f, 1e-3f);
    EXPECT_FLOAT_EQ(camera.roll, 0.5f);

    worldpass::toggleFreeCamera(true);
    EXPECT_FALSE(FreeCamera::on);
    EXPECT_EQ(flow.paused, 0);
    EXPECT_EQ(flow.pauseMenuOpen, 0);
    EXPECT_FLOAT_EQ(camera.roll, 0.25f);
}

namespace {

std::uint8_t gExtendedButtons = 0;
void provideExtended(ambrel::det::ExtendedControls& controls) { controls[0].buttons = gExtendedButtons; }

}  // namespace

// A deterministic run toggles the free camera by the tick's recorded toggle bit of player 0, so
// that a replay repeats it; live play by the key.
TEST_F(WorldUpdatePass, TheFreeCameraTogglesByTheRecordedBitInDeterministicRunsAndByTheKeyLive) {
    namespace det = ambrel::det;
    static bool keyPressed = false;
    static int toggles = 0;
    ambrel::MainGameHooks hooks = ambrel::mainGameHooks();
    hooks.freeCameraOn = [] { return false; };
    hooks.enableFreeCamera = [](float, float, float, float, float) { ++toggles; };
    hooks.disableFreeCamera = [] {};
    hooks.freeCameraKey = [] { return keyPressed; };
    ambrel::setMainGameHooks(hooks);
    const auto savedProvider = det::extendedControlsProvider();
    det::setExtendedControlsProvider(provideExtended);
    struct Case {
        const char* what;
        bool deterministic;
        std::uint8_t buttons;
        bool key;
        bool toggles;
    };
    const Case cases[] = {
        {"recorded bit", true, det::kExtFreeCamera, false, true},
        {"key alone in a deterministic run", true, 0, true, false},
        {"other recorded bits", true, 0x0F, false, false},
        {"key in live play", false, 0, true, true},
        {"nothing in live play", false, 0, false, false},
    };
    std::array<PadRecord, det::kPlayerCount> pads{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        det::setRunModes(c.deterministic, false);
        gExtendedButtons = c.buttons;
        keyPressed = c.key;
        toggles = 0;
        ASSERT_FALSE(det::inputHook(pads).has_value());
        worldpass::run(section);
        det::endTickInput();
        EXPECT_EQ(toggles, c.toggles ? 1 : 0);
        gameflow().paused = gameflow().pauseMenuOpen = 0;
    }
    det::setRunModes(false, false);
    det::setExtendedControlsProvider(savedProvider);
}

// The focus is the first captain's distance along the camera's view; behind the camera, without a
// view or during a cut scene it is 0.
TEST_F(WorldUpdatePass, FocusFollowsTheFirstCaptainAlongTheView) {
    NaviMgr captains(1);
    Navi* captain = captains.birthNavi();
    ASSERT_NE(captain, nullptr);
    naviMgr = &captains;
    BcamCamera& camera = firstCameraMgr.camera;
    camera.viewpoint = Vector3f{0.0f, 0.0f, 0.0f};
    camera.watchpoint = Vector3f{0.0f, 0.0f, -10.0f};
    struct Case {
        Vector3f captain;
        float focus;
    };
    for (const Case& c :
         {Case{{0.0f, 0.0f, -50.0f}, 50.0f}, Case{{30.0f, 5.0f, -40.0f}, 40.0f}, Case{{0.0f, 0.0f, 20.0f}, 0.0f}}) {
        captain->position = c.captain;
        EXPECT_FLOAT_EQ(worldpass::focusDistance(), c.focus) << c.captain.z;
    }
    camera.watchpoint = camera.viewpoint;
    EXPECT_FLOAT_EQ(worldpass::focusDistance(), 0.0f);
    naviMgr = &navis;
}

namespace {

// The main-game draw ends with the world's step, held by the System's pause byte, by a debug menu
// open outside a cut scene and in the presentation pass; the first frame runs the final setup instead.
TEST_F(WorldUpdatePass, TheDrawPassEndsWithTheWorldStepUnlessItIsHeld) {
    Menu menu(nullptr, nullptr, false);
    struct Case {
        const char* name;
        bool pauseByte, menuOpen, cutScene, presentation;
        int updates;
    };
    EXPECT_EQ(section.finalSetupPending, 1);
    for (const Case& c :
         {Case{"first frame: the final setup", false, false, false, false, 0},
          Case{"free", false, false, false, false, 1}, Case{"pause byte", true, false, false, false, 0},
          Case{"menu", false, true, false, false, 0}, Case{"menu in a cut scene", false, true, true, false, 1},
          Case{"presentation", false, false, false, true, 0}}) {
        SCOPED_TRACE(c.name);
        navis.updates = 0;
        gsys->paused = c.pauseByte ? 1 : 0;
        section.openMenuPtr = c.menuOpen ? &menu : nullptr;
        player.playing = c.cutScene ? 1 : 0;
        if (c.presentation) {
            ambrel::det::setRunModes(true, false);
            ambrel::det::beginTick();
            ambrel::det::beginSecondPass();
        }
        ambrel::test::RecordingGraphics gfx;
        section.draw(gfx);
        EXPECT_EQ(navis.updates, c.updates);
        EXPECT_EQ(section.finalSetupPending, 0);
        ambrel::det::endSecondPass();
        ambrel::det::setRunModes(false, false);
    }
    gsys->paused = 0;
    section.openMenuPtr = nullptr;
    player.playing = 0;
}

}  // namespace
