// What the command line and the custom-map menus ask for: a versus map, a mission with its player
// count, a campaign with its zone and state text, and whether a mission is being played.
#include <gtest/gtest.h>

#include "game/custom/campaign_request.h"
#include "game/custom/custom_map_files.h"
#include "game/custom/custom_map_run_state.h"
#include "game/custom/mission_play.h"
#include "game/custom/vs_map_selection.h"

namespace ambrel {
namespace {

// The requests are globals that outlive a test. TearDown has to clear the counters in particular,
// since the tests expect exact counts from zero, such as 2 after two versus maps.
class CustomRequestsTest : public ::testing::Test {
protected:
    void TearDown() override {
        vs::vsMapSelection = {};
        missionRequest = kMissionStartNone, missionCounter = 0, missionPath.clear(), missionId.clear(),
        missionMapState = kMissionToLoad, missionPlayerCount = 1, campaignZoneFlag = false;
        campaignRequest = {};
        setMissionActive(false);
    }
};

TEST_F(CustomRequestsTest, ANewVsMapDocumentClearsTheChosenIdAndMovesTheCounter) {
    vs::vsMapSelection.vsMapId = "builtin";
    vs::selectVsMapDocument("first.json");
    vs::selectVsMapDocument("second.json");
    EXPECT_EQ(vs::vsMapSelection.vsMapPath, "second.json");
    EXPECT_EQ(vs::vsMapSelection.vsMapId, "");
    EXPECT_EQ(vs::vsMapSelection.vsMapCounter, 2u);
}

TEST_F(CustomRequestsTest, AMissionStartsWithOneOrTwoPlayers) {
    // Of these numbers only 2 gives two players; the others fall back to one instead of being
    // clamped, so 3 gives 1.
    const std::pair<int, int> cases[] = {{2, 2}, {1, 1}, {0, 1}, {3, 1}, {-2, 1}};
    std::uint32_t counter = 0;
    for (const auto& [asked, players] : cases) {
        // Set again in each round, because the request before has cleared it.
        missionId = "builtin";
        requestMissionStart("caves.json", asked);
        EXPECT_EQ(missionPlayerCount, players) << asked;
        EXPECT_EQ(missionPath, "caves.json");
        EXPECT_EQ(missionId, "");
        // The same path is asked for five times and the counter still moves each time, so a
        // repeated request can be told from the old one.
        EXPECT_EQ(missionCounter, ++counter);
        EXPECT_EQ(missionRequest, kMissionStartRequested);
    }
}

TEST_F(CustomRequestsTest, ACampaignRequestKeepsItsFolderZoneAndState) {
    // A request already taken must not block a new one: the state goes back to
    // kCampaignStartRequested.
    campaignRequest.request = kCampaignBootTaken;
    requestCampaignStart("tales", "", "");
    EXPECT_EQ(campaignRequest.folder, "tales");
    EXPECT_EQ(campaignRequest.zone, "");
    EXPECT_EQ(campaignRequest.stateText, "");
    EXPECT_EQ(campaignRequest.request, kCampaignStartRequested);
    // The state text is stored as given, without being parsed.
    requestCampaignStart("tales", "z3", "day=3;parts=2");
    EXPECT_EQ(campaignRequest.zone, "z3");
    EXPECT_EQ(campaignRequest.stateText, "day=3;parts=2");
}

TEST_F(CustomRequestsTest, MissionPlayFlagAndNoArenaFilesYet) {
    // This check needs the flag clear, which TearDown sees to after each test.
    EXPECT_FALSE(missionActive());
    setMissionActive(true);
    EXPECT_TRUE(missionActive());
    // Only the arena slot's names are served from memory.
    for (const char* path : {"stages/arena/map.mod", "", "x"}) EXPECT_EQ(openVirtualStageFile(path), nullptr) << path;
}

}  // namespace
}  // namespace ambrel
