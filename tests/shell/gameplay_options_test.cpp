// The gameplay options of the command line: what each one requests, which values they take from
// anywhere on the line, and how a value is stepped over.
#include "game/shell/gameplay_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/content/texture_replacement.h"
#include "game/custom/campaign_request.h"
#include "game/custom/custom_map_run_state.h"
#include "game/custom/vs_map_selection.h"
#include "game/port/coop_direct_start.h"
#include "game/port/coop_state.h"
#include "game/port/run_mode.h"
#include "game/port/versus_match.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::test {
namespace {

// Puts the process-wide requests that the option scan writes back to idle. They are globals, so a
// request left by one test, or by one case of a loop, would satisfy or spoil the checks of the
// next; hence the calls in SetUp, in TearDown and inside the loops.
void resetRequests() {
    det::resetProcessState();
    vs::vsMapSelection = {};
    // The zeroed counter is what lets the mission cases expect exactly 1 after a single scan.
    missionRequest = kMissionStartNone, missionCounter = 0, missionPath.clear(), missionId.clear(),
    missionMapState = kMissionToLoad, missionPlayerCount = 1, campaignZoneFlag = false;
    campaignRequest = {};
    coop::directStart = {};
    coop::setTwoPlayers(false);
    coop::setCaptainFirstPlayer(0);
    coop::setCaptainSecondPlayer(0);
    texpack::textureReplacement.replacementOn = false;
}

// Keeps the two co-op variables of the caller's environment out of the tests and starts each test
// with idle requests. Tests go through scan(), which builds a command line and hands back the
// printed text, and then read the request globals.
class GameplayOptionsTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        env_.set("BUDLET_COOP", std::nullopt);
        env_.set("BUDLET_COOP_CAPTAINS", std::nullopt);
        resetRequests();
    }
    void TearDown() override {
        resetRequests();
        TempDirTest::TearDown();
    }
    // Runs the scan over the arguments (the program name first); returns what it printed.
    static std::string scan(std::vector<std::string> args) {
        // The insertion has to come before the pointers are taken, because it moves the strings
        // that argv will point into.
        args.insert(args.begin(), "ambrel");
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        // The terminating null is left out of the count, as for main: for "--vs-map arena.json"
        // the scan gets a count of 3 and an array of 4 pointers.
        argv.push_back(nullptr);
        StdoutCapture out;
        shell::applyGameplayOptions(static_cast<int>(args.size()), argv.data());
        return out.take();
    }
    ScopedEnv env_;
};

TEST_F(GameplayOptionsTest, VsMapSelectsTheDocumentAndRequestsTheMatch) {
    // A leftover id shows that naming a document by path also clears the id; otherwise the
    // selection would hold both.
    vs::vsMapSelection.vsMapId = "builtin";
    // The counter is compared with its earlier value, so the test doesn't depend on where it
    // starts.
    const std::uint32_t counter = vs::vsMapSelection.vsMapCounter;
    scan({"--vs-map", "arena.json"});
    EXPECT_EQ(vs::vsMapSelection.vsMapPath, "arena.json");
    EXPECT_EQ(vs::vsMapSelection.vsMapId, "");
    EXPECT_EQ(vs::vsMapSelection.vsMapCounter, counter + 1);
    EXPECT_TRUE(vs::vsMapRequested());
}

TEST_F(GameplayOptionsTest, AnOptionInTheLastPlaceHasNoValueAndDoesNothing) {
    // Each option stands alone at index 1 of a two-entry line, so there is no following argument
    // to take as its value.
    for (const char* option : {"--vs-map", "--mission-map", "--campaign"}) {
        SCOPED_TRACE(option);
        resetRequests();
        scan({option});
        EXPECT_FALSE(vs::vsMapRequested());
        EXPECT_EQ(missionRequest, kMissionStartNone);
        EXPECT_EQ(campaignRequest.request, kCampaignStartNone);
    }
}

TEST_F(GameplayOptionsTest, MissionPlayersComeFromTheLastOccurrenceAnywhere) {
    struct Case {
        std::vector<std::string> args;
        int players;
    };
    // The fourth row shows that the last occurrence decides even when its number isn't accepted: 3
    // gives one player and does not fall back to the earlier 2.
    const std::vector<Case> cases = {
        {{"--mission-map", "caves.json"}, 1},
        {{"--mission-map", "caves.json", "--mission-players", "2"}, 2},
        {{"--mission-players", "2", "--mission-map", "caves.json"}, 2},
        {{"--mission-players", "2", "--mission-map", "caves.json", "--mission-players", "3"}, 1},
        {{"--mission-map", "caves.json", "--mission-players", "2x"}, 2},  // read as an integer
        {{"--mission-map", "caves.json", "--mission-players"}, 1},        // no value in the last place
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        resetRequests();
        scan(c.args);
        EXPECT_EQ(missionPath, "caves.json");
        EXPECT_EQ(missionRequest, kMissionStartRequested);
        EXPECT_EQ(missionPlayerCount, c.players);
        // One request per scan: the player count, before or after the map, doesn't raise the
        // counter a second time.
        EXPECT_EQ(missionCounter, 1u);
    }
}

TEST_F(GameplayOptionsTest, CampaignTakesTheLastZoneAndStateFromAnywhere) {
    // The zone is given once before and once after the campaign, so z2 can win only if the whole
    // line is searched. The state text is kept as one string, semicolon included.
    scan({"--zone", "z1", "--campaign", "tales", "--campaign-state", "day=2;parts=1", "--zone", "z2"});
    EXPECT_EQ(campaignRequest.folder, "tales");
    EXPECT_EQ(campaignRequest.zone, "z2");
    EXPECT_EQ(campaignRequest.stateText, "day=2;parts=1");
    EXPECT_EQ(campaignRequest.request, kCampaignStartRequested);

    // Zone and state are optional: without them the request is still raised, and both texts stay
    // empty.
    resetRequests();
    scan({"--campaign", "tales"});
    EXPECT_EQ(campaignRequest.zone, "");
    EXPECT_EQ(campaignRequest.stateText, "");
    EXPECT_EQ(campaignRequest.request, kCampaignStartRequested);
}

TEST_F(GameplayOptionsTest, AValueIsSteppedOverAndNotReadAsAnOption) {
    // The map document is named like an option: it is the value, not a second request.
    scan({"--vs-map", "--texture-pack"});
    EXPECT_EQ(vs::vsMapSelection.vsMapPath, "--texture-pack");
    EXPECT_FALSE(texpack::textureReplacement.replacementOn);
    resetRequests();
    // "--zone" takes "--coop-direct" as its value even though no campaign is asked for. The scan
    // goes on after that value, so "--texture-pack" is read as an option again.
    scan({"--zone", "--coop-direct", "--texture-pack"});
    EXPECT_FALSE(coop::directStart.direct);
    EXPECT_TRUE(texpack::textureReplacement.replacementOn);
}

// One start with "--coop-direct": the two environment values, the further arguments, and the
// captains and text expected from them. An environment value without content stands for a variable
// that isn't set.
struct CoopCase {
    const char* name;
    std::optional<std::string> coop;      // BUDLET_COOP
    std::optional<std::string> captains;  // BUDLET_COOP_CAPTAINS
    std::vector<std::string> args;
    // Captains are expected by index: vellick is 0 and duffo is 1, so "duffo,vellick" gives 1 and
    // 0.
    int first;
    int second;
    std::string printed;
};

TEST_F(GameplayOptionsTest, CoopDirectStartsTwoPlayersWithTheirCaptains) {
    const std::string warnEnv = "[NETPLAY] coop_switch: invalid captains 'nobody', using vellick,duffo\n";
    // A bad pair from the environment is reported only when BUDLET_COOP is on, while a bad
    // argument is reported without it. In the last row the faulty argument still outranks the
    // valid "duffo,duffo" of the environment: the result is the default pair 0 and 1, not 1 and 1.
    const std::vector<CoopCase> cases = {
        {"Defaults", {}, {}, {}, 0, 1, ""},
        {"FromTheEnvironment", {}, "duffo,vellick", {}, 1, 0, ""},
        {"InvalidEnvironmentSilentWithoutCoop", {}, "nobody", {}, 0, 1, ""},
        {"InvalidEnvironmentWarnsWithCoop", "yes", "nobody", {}, 0, 1, warnEnv},
        {"InvalidEnvironmentSilentWithCoopOff", "Off", "nobody", {}, 0, 1, ""},
        {"ArgumentWinsOverTheEnvironment", {}, "duffo,vellick", {"--coop-captains=vellick,vellick"}, 0, 0, ""},
        {"LastArgumentWins", {}, {}, {"--coop-captains=duffo,duffo", "--coop-captains=duffo,vellick"}, 1, 0, ""},
        {"ASingleNameWarnsAndTakesTheDefaults",
         {},
         "duffo,duffo",
         {"--coop-captains=duffo"},
         0,
         1,
         "[NETPLAY] coop_switch: invalid captains 'duffo', using vellick,duffo\n"},
    };
    for (const CoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Captains and the direct start persist between cases, so without this a row could pass on
        // the result of the row before.
        resetRequests();
        env_.set("BUDLET_COOP", c.coop);
        env_.set("BUDLET_COOP_CAPTAINS", c.captains);
        std::vector<std::string> args = {"--coop-direct"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(scan(args), c.printed);
        EXPECT_TRUE(coop::twoPlayersChosen());
        EXPECT_TRUE(coop::directStart.direct);
        EXPECT_EQ(coop::directStart.request, coop::kDirectStartRequested);
        EXPECT_EQ(coop::captainOf(0), c.first);
        EXPECT_EQ(coop::captainOf(1), c.second);
    }
}

TEST_F(GameplayOptionsTest, CaptainPairWithoutCoopDirectChangesNothing) {
    scan({"--coop-captains=duffo,duffo"});
    EXPECT_FALSE(coop::directStart.direct);
    EXPECT_FALSE(coop::twoPlayersChosen());
    // The pair would have made player one captain 1, so 0 shows that it was not applied.
    EXPECT_EQ(coop::captainOf(0), 0);
}

}  // namespace
}  // namespace ambrel::test
