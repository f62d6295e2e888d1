// The mission state text a mission's progress is stored in between days: the items in their
// order, the separator after each, the object states and the fingerprint's form.
#include <gtest/gtest.h>

#include "game/custom/campaign_slots.h"
#include "game/custom/custom_map_run_state.h"
#include "game/custom/mission_state.h"

namespace ambrel {
namespace {

// Writes the live mission progress to text, copies it, and parses text back. The fixture fills
// three globals: the state, the map's fingerprint and the modifiers. missionStateText takes only a
// separator, so a test changes those globals before calling it. parseMissionState fills a state
// the caller passes in and returns whether the text's map item matches the global fingerprint, so
// that must be set before parsing too.
class MissionStateTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        MissionState& s = currentMissionState;
        s = MissionState{};
        s.day = 3;
        // The lengths matter as much as the values: parsing fills lists within the size they
        // already have, here four parts, three enemies and two object states.
        s.parts = {0, 1, 0, 0};
        s.objects = {0, 0};
        s.triggers = {1};
        s.triggerCounts = {2};
        s.enemyDeathDays = {0, 2, 0};
        s.objectStates = {"", ""};
        s.onionTotals[0] = 10;
        s.onionTotals[1] = 5;
        // Three stages to a colour: slots 0 to 2 add up to the first total, 10, and slots 3 to 5
        // to the second, 5.
        s.onionStages[0] = 10;
        s.onionStages[3] = 5;
        s.onionFound[0] = 1;
        s.onionFound[1] = 1;
        missionMapFingerprint = 0x0123456789abcdefull;
        missionModifiers = MissionMods{};
    }
    void TearDown() override {
        currentMissionState = MissionState{};
        missionMapFingerprint = 0;
    }
};

TEST_F(MissionStateTextTest, TheDaysProgressIsWrittenItemByItem) {
    // Both object states and the generator cache are empty here, so ostate has no value and there
    // is no gcache item at all.
    const std::string lines =
        "map=0123456789abcdef\nday=3\nparts=0100\npellets=\nobjects=00\ntriggers=1\nonions=10 5 0\n"
        "onst=10 0 0 5 0 0 0 0 0\nfound=1 1 0\ndead=0,2,0\ntcount=2\nmods=100 0 0 100\nostate=\n";
    EXPECT_EQ(missionStateText('\n'), lines);
    std::string oneLine = lines;
    for (char& c : oneLine) c = c == '\n' ? ';' : c;
    EXPECT_EQ(missionStateText(';'), oneLine);

    // Only filled object states are written, each after its index, so slots 1 and 3 of four give
    // 1:a1,3:0f.
    currentMissionState.objectStates = {"", "a1", "", "0f"};
    currentMissionState.generatorCache = "00ff";
    missionMapFingerprint = 255;
    missionModifiers = MissionMods{150, 2, true, 200};
    const std::string text = missionStateText('\n');
    // Searching backwards from position 0 can match only at the very start, so the map item must
    // come first, with 255 padded to sixteen hex digits.
    EXPECT_EQ(text.rfind("map=00000000000000ff\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nmods=150 2 1 200\nostate=1:a1,3:0f\ngcache=00ff\n"), std::string::npos) << text;

    // A campaign zone's text carries the active modifiers, its slot's.
    campaignZoneFlag = true;
    missionModifiers = MissionMods{50, 1, false, 150};
    EXPECT_NE(missionStateText(';').find(";mods=50 1 0 150;"), std::string::npos);
    // EXPECT does not leave the test, so the flag is cleared for later tests even when the check
    // above fails.
    campaignZoneFlag = false;
    missionModifiers = MissionMods{};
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

TEST_F(MissionStateTextTest, ATextReadsBackIntoTheStateItWasWrittenFrom) {
    currentMissionState.objectStates = {"", "a:1"};
    currentMissionState.generatorCache = "00ff";
    missionModifiers = MissionMods{150, 2, true, 200};
    const MissionState written = currentMissionState;
    for (const char separator : {'\n', ';'}) {
        const std::string text = missionStateText(separator);
        MissionState read = written;
        // The lists keep their lengths but lose their values, so the matches below can come only
        // from parsing.
        read.day = 1, read.parts.assign(4, 0), read.enemyDeathDays.assign(3, 0), read.triggerCounts = {0};
        read.objectStates = {"", ""}, read.generatorCache.clear(), read.onionFound[0] = 0;
        ASSERT_TRUE(parseMissionState(text, read)) << text;
        EXPECT_EQ(read.day, 3);
        EXPECT_EQ(read.parts, written.parts);
        EXPECT_EQ(read.enemyDeathDays, written.enemyDeathDays);
        EXPECT_EQ(read.triggerCounts, written.triggerCounts);
        EXPECT_EQ(read.objectStates, written.objectStates);
        EXPECT_EQ(read.generatorCache, "00ff");
        EXPECT_EQ(read.onionFound[0], 1);
        // All nine stages and all four modifiers were in the text, which sets both marks; the
        // short items in the last test leave them 0.
        EXPECT_EQ(read.onionStagesValid, 1);
        EXPECT_EQ(read.modifiersRecorded, 1);
        EXPECT_EQ(read.modifiers, missionModifiers);
    }
    MissionState other = written;
    missionMapFingerprint = 1;
    EXPECT_FALSE(parseMissionState(missionStateText('\n') + "map=2\n", other)) << "the last map item decides";
    // A leading space and a 0x prefix are accepted, and the map item alone is enough for success.
    EXPECT_TRUE(parseMissionState("map=2\nmap= 0x1\n", other));
}

TEST_F(MissionStateTextTest, EachItemIsReadAsFarAsItGoes) {
    const struct {
        const char* text;
        void (*check)(const MissionState&);
    } cases[] = {
        // Flags beyond a short value keep what the state had.
        {"parts=1\n",
         [](const MissionState& s) {
             EXPECT_EQ(s.parts, (std::vector<std::uint8_t>{1, 1, 0, 0}));
         }},
        {"parts=01x01\n",
         [](const MissionState& s) {
             EXPECT_EQ(s.parts, (std::vector<std::uint8_t>{0, 1, 0, 0}));
         }},
        {"dead=3,,5,9\n",
         [](const MissionState& s) {
             // The empty entry reads as 0, replacing the 2 set before, and 9 has no fourth enemy
             // to go to.
             EXPECT_EQ(s.enemyDeathDays, (std::vector<std::int32_t>{3, 0, 5}));
         }},
        {"bosses=1x1\n",
         [](const MissionState& s) {
             EXPECT_EQ(s.enemyDeathDays, (std::vector<std::int32_t>{1, 0, 1}));
         }},
        {"tcount=\n", [](const MissionState& s) { EXPECT_EQ(s.triggerCounts, (std::vector<std::int32_t>{0})); }},
        {"mods=150 2 1\n",
         [](const MissionState& s) {
             EXPECT_EQ(s.modifiers, (MissionMods{150, 2, true, 100}));
             EXPECT_EQ(s.modifiersRecorded, 0);
         }},
        {"onions=7 8 9\nonst=1 2 3 4 5 6 7 8\n",
         [](const MissionState& s) {
             // Eight stages of nine are incomplete, so the totals 7, 8 and 9 overwrite slots 0, 3
             // and 6, while slot 1 keeps the 2 just read.
             EXPECT_EQ(s.onionStagesValid, 0);
             EXPECT_EQ(s.onionStages[0], 7);  // each colour's first stage takes its Onion's count
             EXPECT_EQ(s.onionStages[1], 2);
             EXPECT_EQ(s.onionStages[3], 8);
             EXPECT_EQ(s.onionStages[6], 9);
         }},
        {"onions=4 x\n", [](const MissionState& s) { EXPECT_EQ(s.onionTotals[1], 5) << "unread values stay"; }},
        {"found=0 2\n",
         [](const MissionState& s) {
             EXPECT_EQ(s.onionFound[0], 0);
             EXPECT_EQ(s.onionFound[1], 1);
         }},
        {"ostate=1:a:b,2:zz,-1:q,x,0:\n",
         [](const MissionState& s) {
             // Only the first colon splits, giving a:b. Index 2 is past the two objects, -1 is
             // below them, x has no colon and 0 gets an empty text.
             EXPECT_EQ(s.objectStates, (std::vector<std::string>{"", "a:b"}));
         }},
        {"day\nDay=9\nday=x\n", [](const MissionState& s) { EXPECT_EQ(s.day, 0); }},
        // A semicolon anywhere makes it the separator.
        {"day=4;parts=0001\n;",
         [](const MissionState& s) {
             EXPECT_EQ(s.day, 4);
             EXPECT_EQ(s.parts, (std::vector<std::uint8_t>{0, 0, 0, 1}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        MissionState state = currentMissionState;
        state.parts = {0, 1, 0, 0};
        // False reports the missing map item, not unread text: the other items are still stored,
        // which the check that follows relies on.
        EXPECT_FALSE(parseMissionState(c.text, state)) << "no map item";
        c.check(state);
    }
}

}  // namespace
}  // namespace ambrel
