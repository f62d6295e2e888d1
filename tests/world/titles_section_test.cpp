// The logo's banner timing and the title banner's fade, which moves once per deterministic tick.
#include "game/world/flow/titles_section.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "game/custom/campaign_request.h"
#include "game/custom/custom_map_run_state.h"
#include "game/custom/mission_play.h"
#include "game/port/coop_direct_start.h"
#include "game/port/coop_state.h"
#include "game/port/quick_save.h"
#include "game/port/two_pass_tick.h"
#include "game/port/versus_match.h"
#include "game/world/flow/game_flow.h"
#include "tests/support/output_capture.h"
#include "tests/support/test_system.h"

namespace {

TEST(LogoBanner, FadesInHoldsAndFadesOut) {
    struct Case {
        float t, alpha;
    };
    for (const Case& c : {Case{0.0f, 0.0f}, Case{0.25f, 0.5f}, Case{0.5f, 1.0f}, Case{2.0f, 1.0f}, Case{2.25f, 0.5f},
                          Case{2.5f, 0.0f}, Case{3.0f, 0.0f}}) {
        EXPECT_FLOAT_EQ(logoBannerAlpha(c.t), c.alpha) << c.t;
    }
}

TEST(TitleBanner, FadeMovesOnlyInTheFirstDrawPass) {
    GameFlow& flow = gameflow();
    const float savedAlpha = flow.bannerAlpha;
    const int savedLogo = flow.logoBanner;
    flow.bannerAlpha = 1.0f;
    flow.logoBanner = 1;

    ambrel::det::beginTick();
    EXPECT_FLOAT_EQ(advanceTitleBanner(0.25f), 0.75f);
    ambrel::det::beginSecondPass();
    EXPECT_FLOAT_EQ(advanceTitleBanner(0.25f), 0.75f);  // the presentation pass draws, it does not fade
    ambrel::det::endSecondPass();

    ambrel::det::beginTick();
    EXPECT_FLOAT_EQ(advanceTitleBanner(1.0f), 0.0f);
    EXPECT_EQ(flow.logoBanner, 0);
    EXPECT_FLOAT_EQ(advanceTitleBanner(1.0f), 0.0f);

    flow.bannerAlpha = savedAlpha;
    flow.logoBanner = savedLogo;
}

}  // namespace

namespace ambrel::test {
namespace {

// The command line's start requests at the title, taken in their order: a due quick load first
// (using up a co-op start beside it), then a mission or campaign, a Versus map, a co-op start.
class TitleStartRequests : public ::testing::Test {
protected:
    void SetUp() override {
        system_.emplace(std::size_t(8) << 20);
        quicksave::quickLoadRequest = quicksave::QuickLoadRequest{};
        missionRequest = kMissionStartNone;
        campaignRequest.request = kCampaignStartNone;
        coop::directStart = coop::DirectStart{};
        setMissionMode(false);
    }
    void TearDown() override {
        quicksave::quickLoadRequest = quicksave::QuickLoadRequest{};
        missionRequest = kMissionStartNone, missionCounter = 0, missionPath.clear(), missionId.clear(),
        missionMapState = kMissionToLoad, missionPlayerCount = 1, campaignZoneFlag = false;
        campaignRequest.request = kCampaignStartNone;
        coop::directStart = coop::DirectStart{};
        coop::setTwoPlayers(false);
        // The Versus map leaves a second captain pending and the mission a challenge: neither
        // outlives the test (the Windows runtime runs the later tests in this process).
        coop::setSecondCaptainPending(false);
        gameflow().challengeMode = 0;
        setMissionMode(false);
        system_.reset();
    }
    // One title frame; the section it leaves for (-1 while it stays), with the challenge flag.
    static std::pair<int, int> titleFrame() {
        StdoutCapture quiet;
        TitleSetupSection setup;
        setup.update();
        if (setup.exitState != TitleSetupSection::kLeaving) return {-1, -1};
        return {setup.nextSectionType, gameflow().challengeMode};
    }

    std::optional<ScopedTestSystem> system_;
};

TEST_F(TitleStartRequests, AreTakenInTheirOrderOneAFrame) {
    quicksave::quickLoadRequest.state = quicksave::kLoadDayRequested;
    missionRequest = kMissionStartRequested;
    missionPlayerCount = 2;
    vs::requestVsMap();
    coop::directStart.request = coop::kDirectStartRequested;

    EXPECT_EQ(titleFrame(), std::make_pair(int(kOnePlayerSection), 0));  // the quick load
    EXPECT_EQ(quicksave::quickLoadRequest.state, 4);
    EXPECT_EQ(coop::directStart.request, coop::kDirectStartTaken);  // used up with it
    EXPECT_FALSE(missionMode());

    EXPECT_EQ(titleFrame(), std::make_pair(int(kOnePlayerSection), 1));  // the mission
    EXPECT_EQ(missionRequest, kMissionStartTaken);
    EXPECT_TRUE(missionMode());
    EXPECT_TRUE(coop::twoPlayersChosen());

    EXPECT_EQ(titleFrame(), std::make_pair(int(kOnePlayerSection), 1));  // the Versus map
    EXPECT_FALSE(missionMode());
    EXPECT_TRUE(coop::secondCaptainPending());

    coop::setTwoPlayers(false);
    coop::directStart.request = coop::kDirectStartRequested;
    EXPECT_EQ(titleFrame(), std::make_pair(int(kOnePlayerSection), 0));  // the co-op start
    EXPECT_TRUE(coop::twoPlayersChosen());
    EXPECT_EQ(gameflow().gamePrefs.saveFileInUse, 0);
}

TEST_F(TitleStartRequests, ACampaignStartsAsAMission) {
    campaignRequest.request = kCampaignStartRequested;
    EXPECT_EQ(titleFrame(), std::make_pair(int(kOnePlayerSection), 1));
    EXPECT_EQ(campaignRequest.request, kCampaignStartTaken);
    EXPECT_TRUE(missionMode());
}

}  // namespace
}  // namespace ambrel::test
