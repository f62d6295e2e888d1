// The day's final setup: the route lengths to the Onions and the ship, the Onions' contents in the
// statistics, the captains' starting places and the tutorial's opening close-up.
#include <gtest/gtest.h>

#include "game/world/budlet/budl_mgr.h"
#include "game/world/core/day_end_gathering.h"
#include "game/world/core/game_stat.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/path_finder.h"
#include "src/sysBrisel/world/route_mgr.h"
#include "tests/world/main_game_fixture.h"

namespace ambrel::test {
namespace {

class FinalSetupTest : public MainGameFixture {
protected:
    void SetUp() override {
        MainGameFixture::SetUp();
        GameStat::clearDay();
        for (auto& stages : GameStat::containerStages) stages[0] = stages[1] = stages[2] = 0;
        savedPlayer = playerState;
        playerState = &player;
        items = new ItemMgr();
        itemMgr = items;
        BcamCameraManager::gameCameraMgr = &firstCameraMgr;
    }
    void TearDown() override {
        BcamCameraManager::gameCameraMgr = nullptr;
        delete items;
        itemMgr = nullptr;
        playerState = savedPlayer;
        GameStat::clearDay();
        for (auto& stages : GameStat::containerStages) stages[0] = stages[1] = stages[2] = 0;
        MainGameFixture::TearDown();
    }
    ItemCreature& onion(int colour, int a, int b, int c) {
        ItemCreature& item = *items->birth(ItemMgr::kGoal);
        item.colour = colour;
        GameStat::containerStages[colour][0] = a;
        GameStat::containerStages[colour][1] = b;
        GameStat::containerStages[colour][2] = c;
        return item;
    }

    PlayerState player;
    PlayerState* savedPlayer = nullptr;
    ItemMgr* items = nullptr;  // its records on the fixture's game heap
};

TEST_F(FinalSetupTest, TheOnionsContentsCountInTheStatistics) {
    onion(0, 1, 2, 3);
    GameStat::containerStages[1][0] = 9;  // no red Onion on this stage: not counted
    core.finalSetup();
    EXPECT_EQ(GameStat::container.values[0], 6);
    EXPECT_EQ(GameStat::container.values[1], 0);
    EXPECT_EQ(GameStat::all.values[0], 6);
    EXPECT_EQ(GameStat::maximum, 6);
}

TEST_F(FinalSetupTest, StoryCaptainsStartAndTheSecondStandsBesideTheShip) {
    addSecondCaptain();
    ItemCreature& ship = *items->birth(ObjectKind::Ufo);
    ship.faceDirection = 1.5707964f;  // facing +x: sideways is -z
    navi2.position = Vector3f{100.0f, 0.0f, 200.0f};
    core.finalSetup();
    EXPECT_EQ(navi1.stateId, Navi::kStartingState);
    EXPECT_EQ(navi2.stateId, Navi::kStartingState);
    EXPECT_NEAR(navi2.position.x, 100.0f, 1e-3f);
    EXPECT_NEAR(navi2.position.z, 170.0f, 1e-3f);
    EXPECT_EQ(navi2.lastPosition.z, navi2.position.z);
    EXPECT_EQ(firstCameraMgr.target, &navi1);
    EXPECT_EQ(secondCameraMgr.target, &navi2);
}

// A new story's tutorial day opens with the close-up; once the first Onion has booted (which
// clears the new game's ship effect bit) it opens on the captain's own view.
TEST_F(FinalSetupTest, TheTutorialDayOpensWithACloseUpBlendUntilTheFirstBoot) {
    for (const bool booted : {false, true}) {
        player.initGame();
        if (booted) player.shipEffectBits &= std::uint8_t(~PlayerState::kNewGameBit);
        ASSERT_TRUE(player.inTutorial());
        const bool closeUp = !booted;
        core.finalSetup();
        const BcamCameraManager& cam = firstCameraMgr;
        EXPECT_EQ(cam.zoom, 0);
        EXPECT_EQ(cam.zoomEnabled, !closeUp);
        EXPECT_EQ(cam.fromPreset.distance, cam.presets[0].distance);
        EXPECT_EQ(cam.toPreset.watchAdjustment,
                  closeUp ? cam.attentionPreset.watchAdjustment : cam.presets[0].watchAdjustment);
        EXPECT_EQ(cam.toPreset.blur, closeUp ? cam.attentionPreset.blur : cam.presets[0].blur);
        EXPECT_EQ(cam.changeTimer, cam.parameters[BcamGameParameters::kChangingMotionPeriod]);
        EXPECT_NE(navi1.stateId, Navi::kStartingState) << "the tutorial's captain keeps its state";
    }
}

TEST_F(FinalSetupTest, EveryWayPointLearnsItsRouteLengthsToTheOnionsAndTheShip) {
    // 0 - 1 - 2 - 3 along x, ten apart, and 4 off to the side of 1 (a dead end). The blue Onion
    // stands at 3, the ship at 0; the red and yellow Onions are missing.
    WayPoint points[5];
    const float xs[5] = {0.0f, 10.0f, 20.0f, 30.0f, 10.0f};
    for (int i = 0; i < 5; ++i) {
        points[i].index = i;
        points[i].position = Vector3f{xs[i], 0.0f, i == 4 ? 25.0f : 0.0f};
    }
    const auto link = [&](int a, int slotA, int b, int slotB) {
        points[a].links[slotA] = b;
        points[b].links[slotB] = a;
    };
    link(0, 0, 1, 0);
    link(1, 1, 2, 0);
    link(2, 1, 3, 0);
    link(1, 2, 4, 0);
    RouteMgr routes(1, 16);
    ASSERT_TRUE(routes.addGroup(RouteMgr::kDefaultGroup, points, 5));
    GameCoreSection::routeMgr = &routes;
    onion(0, 1, 0, 0).wayPoint = 3;
    items->birth(ObjectKind::Ufo)->wayPoint = 0;
    gsys->retracesSinceFrameStart = 5;
    core.finalSetup();
    EXPECT_EQ(gsys->retracesSinceFrameStart, 0);
    GameCoreSection::routeMgr = nullptr;

    const auto length = [&](int point, int slot, int target) { return points[point].routeLengths[slot * 4 + target]; };
    constexpr int kBlue = 0;
    constexpr int kRed = 1;
    constexpr int kShip = 3;
    EXPECT_EQ(length(0, 0, kBlue), 30);
    EXPECT_EQ(length(1, 1, kBlue), 20);
    EXPECT_EQ(length(2, 1, kBlue), 10);
    EXPECT_EQ(length(4, 0, kBlue), 45) << "25 to 1, then 20";
    EXPECT_EQ(length(1, 0, kBlue), -2) << "back through 0 leads nowhere";
    EXPECT_EQ(length(1, 2, kBlue), -2) << "the dead end";
    EXPECT_EQ(length(3, 0, kShip), 30);
    EXPECT_EQ(length(1, 0, kShip), 10);
    EXPECT_EQ(length(2, 1, kShip), -2);
    EXPECT_EQ(length(0, 0, kRed), -2) << "no red Onion";
    EXPECT_EQ(length(0, 5, kBlue), -2) << "an empty link";
}

// At the day end a free Budlet near any Onion goes into the Onion of its own colour, which the
// first captain designates; one near the ship alone goes in through the ship; one far off stays.
TEST_F(FinalSetupTest, TheDayEndSendsFreeBudletsIntoTheOnionOfTheirColour) {
    ItemCreature& blue = onion(0, 0, 0, 0);
    blue.position = Vector3f{1000.0f, 0.0f, 0.0f};
    onion(1, 0, 0, 0).position = Vector3f{0.0f, 0.0f, 0.0f};
    items->birth(ObjectKind::Ufo)->position = Vector3f{0.0f, 0.0f, 3000.0f};
    NaviMgr navis(1);
    Navi* captain = navis.birthNavi();
    ASSERT_NE(captain, nullptr);
    NaviMgr* savedNavis = naviMgr;
    naviMgr = &navis;
    budlMgr = new BudlMgr(nullptr, 4);
    const auto free = [](float x, float z) -> Budl& {
        Budl& budl = *budlMgr->birthBudl();
        budl.health = 10.0f;
        budl.mode = BudlMode::kFree;
        budl.colour = 0;
        budl.position = Vector3f{x, 0.0f, z};
        return budl;
    };
    Budl& byRedOnion = free(10.0f, 0.0f);
    Budl& byShip = free(0.0f, 3050.0f);
    Budl& farOff = free(5000.0f, 0.0f);
    enterFreeBudlets();
    for (const Budl* budl : {&byRedOnion, &byShip}) {
        EXPECT_EQ(budl->mode, BudlMode::kIntoOnion);
        EXPECT_EQ(budl->link, &blue);
    }
    EXPECT_EQ(farOff.mode, BudlMode::kFree);
    EXPECT_EQ(farOff.link, nullptr);
    EXPECT_EQ(captain->enteringTarget, &blue);
    delete budlMgr;
    budlMgr = nullptr;
    naviMgr = savedNavis;
}

}  // namespace
}  // namespace ambrel::test
