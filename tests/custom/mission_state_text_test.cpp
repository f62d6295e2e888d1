// The mission state text a mission's progress is stored in between days: the items in their
// order, the separator after each, the object states and the fingerprint's form.
#include <gtest/gtest.h>

#include "game/custom/campaign_slots.h"
#include "game/custom/custom_map_run_state.h"
#include "game/custom/mission_state.h"

namespace ambrel {
namespace {

class MissionStateTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        MissionState& s = currentMissionState;
        s = MissionState{};
        s.day = 3;
        s.parts = {0, 1, 0, 0};
        s.objects = {0, 0};
        s.triggers = {1};
        s.triggerCounts = {2};
        s.enemyDeathDays = {0, 2, 0};
        s.objectStates = {"", ""};
        s.onionTotals[0] = 10;
        s.onionTotals[1] = 5;
        s.onionStages[0] = 10;
        s.onionStages[3] = 5;
        s.onionFound[0] = 1;
        s.onionFound[1] = 1;
        missionMapFingerprint = 0x0123456789abcdefull;
        missionModifiers = MissionModifiers{};
    }
    void TearDown() override {
        currentMissionState = MissionState{};
        missionMapFingerprint = 0;
    }
};

TEST_F(MissionStateTextTest, TheDaysProgressIsWrittenItemByItem) {
    const std::string lines =
        "map=0123456789abcdef\nday=3\nparts=0100\npellets=\nobjects=00\ntriggers=1\nonions=10 5 0\n"
        "onst=10 0 0 5 0 0 0 0 0\nfound=1 1 0\ndead=0,2,0\ntcount=2\nmods=100 0 0 100\nostate=\n";
    EXPECT_EQ(missionStateText('\n'), lines);
    std::string oneLine = lines;
    for (char& c : oneLine) c = c == '\n' ? ';' : c;
    EXPECT_EQ(missionStateText(';'), oneLine);

    currentMissionState.objectStates = {"", "a1", "", "0f"};
    currentMissionState.generatorCache = "00ff";
    missionMapFingerprint = 255;
    missionModifiers = MissionModifiers{150, 2, true, 200};
    const std::string text = missionStateText('\n');
    EXPECT_EQ(text.rfind("map=00000000000000ff\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nmods=150 2 1 200\nostate=1:a1,3:0f\ngcache=00ff\n"), std::string::npos) << text;

    // A campaign zone plays with its slot's modifiers.
    campaignZoneFlag = true;
    campaignRunModifiers = MissionModifiers{50, 1, false, 150};
    EXPECT_NE(missionStateText(';').find(";mods=50 1 0 150;"), std::string::npos);
    campaignZoneFlag = false;
    campaignRunModifiers = MissionModifiers{};
}

TEST_F(MissionStateTextTest, ASnapshotCopiesEveryFieldAtItsLength) {
    currentMissionState.objectStates = {"", "a1"};
    currentMissionState.generatorCache = "beef";
    const MissionState copy = captureMissionState();
    EXPECT_EQ(copy.parts, currentMissionState.parts);
    EXPECT_EQ(copy.enemyDeathDays, currentMissionState.enemyDeathDays);
    EXPECT_EQ(copy.objectStates, currentMissionState.objectStates);
    EXPECT_EQ(copy.generatorCache, "beef");
    EXPECT_EQ(copy.onionStages[3], 5);
    EXPECT_EQ(copy.day, 3);
}

}  // namespace
}  // namespace ambrel
