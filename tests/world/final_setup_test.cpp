// The day's final setup: the Onions' contents in the statistics, the one empty-Onion notice, the
// captains' starting places and the tutorial's opening close-up.
#include <gtest/gtest.h>

#include <vector>

#include "game/world/core/game_stat.h"
#include "game/world/flow/game_interface.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "tests/world/main_game_fixture.h"

namespace ambrel::test {
namespace {

class MovieRequests : public GameInterface {
public:
    int movie(int index, int /*value*/, Creature* creature, const Vector3f* position, const Vector3f* rotation,
              int flags, bool /*sound*/) override {
        requests.push_back(Request{index, creature, position, rotation, flags});
        return static_cast<int>(requests.size());
    }
    struct Request {
        int index;
        Creature* creature;
        const Vector3f* position;
        const Vector3f* rotation;
        int flags;
    };
    std::vector<Request> requests;
};

class FinalSetupTest : public MainGameFixture {
protected:
    void SetUp() override {
        MainGameFixture::SetUp();
        GameStat::clearDay();
        savedPlayer = playerState;
        playerState = &player;
        player.demoFlags.entries[kEmptyOnionFlag].name = "empty onion";
        player.demoFlags.entries[kEmptyOnionFlag].index = kEmptyOnionFlag;
        player.demoFlags.entries[kEmptyOnionFlag].cutScene = kEmptyOnionScene;
        gameflow().gameInterface = &movies;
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
        GameStat::container.clear();
        MainGameFixture::TearDown();
    }
    ItemCreature& onion(int colour, int a, int b, int c) {
        ItemCreature& item = *items->birth(ItemMgr::kGoal);
        item.colour = colour;
        item.stored[0] = a;
        item.stored[1] = b;
        item.stored[2] = c;
        return item;
    }

    static constexpr int kEmptyOnionFlag = 17;
    static constexpr int kEmptyOnionScene = 23;
    PlayerState player;
    PlayerState* savedPlayer = nullptr;
    MovieRequests movies;
    ItemMgr* items = nullptr;  // its records on the fixture's game heap
};

TEST_F(FinalSetupTest, OnionContentsCountAndAFoundEmptyOnionIsNoticedOnce) {
    onion(0, 1, 2, 3);
    onion(1, 0, 0, 0);
    player.containerFlag = 0x3;  // blue and red found
    core.finalSetup();
    EXPECT_EQ(GameStat::container.values[0], 6);
    EXPECT_EQ(GameStat::all.values[0], 6);
    EXPECT_EQ(GameStat::maximum, 6);
    // Red was found and has no Budlet: its first notice plays the flag's own cut scene.
    EXPECT_TRUE(player.demoFlags.isFlag(kEmptyOnionFlag));
    ASSERT_EQ(movies.requests.size(), 1u);
    EXPECT_EQ(movies.requests[0].index, kEmptyOnionScene);
    EXPECT_EQ(movies.requests[0].position, nullptr);

    // While the notice flag stays set nothing more comes; once cleared, the repeat notice plays.
    core.finalSetup();
    EXPECT_EQ(movies.requests.size(), 1u);
    player.emptyOnionNoticed = 0;
    core.finalSetup();
    ASSERT_EQ(movies.requests.size(), 2u);
    EXPECT_EQ(movies.requests[1].index, 64);
    EXPECT_EQ(movies.requests[1].creature, nullptr);
    EXPECT_EQ(movies.requests[1].flags, -1);
}

TEST_F(FinalSetupTest, NoNoticeInTheTutorialOrWhenEveryFoundOnionHasBudlets) {
    struct Case {
        std::uint8_t found;
        std::uint8_t tutorial;
        bool noticed;
    };
    const Case cases[] = {{0x1, 0, false}, {0x4, 0, true}, {0x4, 1, false}};
    for (const Case& c : cases) {
        movies.requests.clear();
        player.demoFlags.clearFlags();
        player.emptyOnionNoticed = 0;
        player.containerFlag = c.found;
        player.tutorialMode = c.tutorial;
        if (items->findGoalItem(0) == nullptr) onion(0, 0, 5, 0);
        core.finalSetup();
        EXPECT_EQ(!movies.requests.empty(), c.noticed) << int(c.found) << " tutorial " << int(c.tutorial);
        EXPECT_EQ(player.emptyOnionNoticed != 0, c.noticed);
    }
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

TEST_F(FinalSetupTest, TheTutorialDayCanOpenWithACloseUpBlend) {
    player.tutorialMode = 1;
    for (const std::uint8_t closeUp : {0, 1}) {
        player.closeUpStart = closeUp;
        core.finalSetup();
        const BcamCameraManager& cam = firstCameraMgr;
        EXPECT_EQ(cam.zoom, 0);
        EXPECT_EQ(cam.zoomEnabled, closeUp == 0);
        EXPECT_EQ(cam.fromPreset.distance, cam.presets[0].distance);
        EXPECT_EQ(cam.toPreset.watchAdjustment,
                  closeUp != 0 ? cam.attentionPreset.watchAdjustment : cam.presets[0].watchAdjustment);
        EXPECT_EQ(cam.toPreset.blur, closeUp != 0 ? cam.attentionPreset.blur : cam.presets[0].blur);
        EXPECT_EQ(cam.changeTimer, cam.parameters[BcamGameParameters::kChangingMotionPeriod]);
        EXPECT_NE(navi1.stateId, Navi::kStartingState) << "the tutorial's captain keeps its state";
    }
}

}  // namespace
}  // namespace ambrel::test
