// The game program on the synthetic profiles, played by pad scripts: the Pom turning thrown
// Budlets into sprouts, the enemies a custom map places keeping their territory, and a sluice
// gate shaking the camera as it goes down. Each is read from the test knobs' lines of the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "maplib/document/map_doc.h"
#include "maplib/document/map_json.h"
#include "platform/files.h"
#include "platform/process.h"
#include "tests/support/environment_skip.h"
#include "tests/support/game_program_test.h"
#include "tests/support/pad_scripts.h"
#include "tests/support/program_output.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace ambrel::test {
namespace {

class EnemyEventsProgramTest : public PadScriptProgramTest {
protected:
    // The named pad script replayed for `ticks` ticks, with its own arguments or `args`; the run
    // ends normally and its output comes back in `output`.
    void play(const char* name, int ticks, std::string& output, const std::vector<std::string>* args = nullptr) {
        const PadScript* script = padScriptNamed(name);
        ASSERT_NE(script, nullptr) << name;
        const platform::ProcessResult result = run(replayArgs(*script, ticks, args));
        output = result.output;
        if (output.find("Could not initialize window/OpenGL!") != std::string::npos) {
            AMBREL_SKIP_WITHOUT_ENVIRONMENT() << "no display for the game window";
        }
        ASSERT_EQ(result.exitCode, 0) << output;
    }
};

// The Pom's stage: the captain throws his four red followers into the open bloom beside him; when
// its time is up it closes and turns them. Every Budlet it turns comes out as one of its sprouts:
// none of them counts as dead, and none leaves a sprout of its own in the ground.
TEST_F(EnemyEventsProgramTest, ThePomTurnsEveryThrownBudletIntoOneSproutAndNoneDies) {
    constexpr int kTicks = 700;  // the bloom closes on them about tick 530
    ASSERT_NO_FATAL_FAILURE(runAssetsTool("boss"));
    ASSERT_NO_FATAL_FAILURE(useStage(bossStageScene(kPomBossKind)));
    env_.set("BUDLET_NETPLAY_TEST_POM", "1");
    std::string output;
    ASSERT_NO_FATAL_FAILURE(play("pom-throws", kTicks, output));
    const std::vector<std::string> rounds = reportLines(output, "[netplay-test] pom round ");
    ASSERT_EQ(rounds.size(), 1u) << output;
    int round = 0, converted = 0, shot = 0, deaths = 0, buried = 0;
    unsigned tick = 0;
    ASSERT_EQ(std::sscanf(rounds[0].c_str(),
                          "%d at tick %u: %d Budlets converted, %d sprouts shot, %d deaths "
                          "counted, %d sprouts left in the ground",
                          &round, &tick, &converted, &shot, &deaths, &buried),
              6)
        << rounds[0];
    EXPECT_EQ(round, 1);
    EXPECT_EQ(converted, 4) << "all four thrown Budlets were in the bloom";
    EXPECT_EQ(shot, converted);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(buried, 0);
}

// A custom map's guards and enemies (the arena mirrors each to the other side) start with a
// territory of 250 around their spot, not with what their pooled record held.
TEST_F(EnemyEventsProgramTest, TheEnemiesACustomMapPlacesStartWithTheirTerritory) {
    constexpr int kTicks = 60;
    ASSERT_NO_FATAL_FAILURE(runAssetsTool("day"));
    MapDoc doc = customArenaMapDoc();
    MapEnemy flier;
    flier.type = "mar";
    flier.x = -1000;
    flier.z = 200;
    MapEnemy walker;
    walker.type = "frog";
    walker.x = -1000;
    walker.z = -200;
    doc.enemies = {flier, walker};
    MapGuard guard;
    guard.x = -900;
    doc.guards = {guard};
    const std::string map = writeMapJson(doc);
    ASSERT_TRUE(platform::writeFile(path("enemies.json"), map.data(), map.size()));
    env_.set("BUDLET_NETPLAY_TEST_ENEMY_SPAWNS", "1");
    const std::vector<std::string> args{"--vs-map", "enemies.json"};
    std::string output;
    ASSERT_NO_FATAL_FAILURE(play("vs-arena", kTicks, output, &args));
    const std::vector<std::string> placed = reportLines(output, "[netplay-test] enemy ");
    ASSERT_EQ(placed.size(), 6u) << output;
    for (const char* kind : {"swallow (kind 4)", "mar (kind 16)", "frog (kind 0)"}) {
        int seen = 0;
        for (const std::string& line : placed) {
            if (line.find(kind) == std::string::npos) continue;
            ++seen;
            EXPECT_NE(line.find(" with territory 250 "), std::string::npos) << line;
        }
        EXPECT_EQ(seen, 2) << kind << "\n" << output;
    }
}

// The sluice script: as the party breaks the soft gate, each lowering shakes the camera, with the
// standing gate's event (2) for the first two stages and the opening's (4) for the last; the two
// captains' cameras each take it.
TEST_F(EnemyEventsProgramTest, TheSluiceGateShakesTheCameraAsEachStageGoesDown) {
    constexpr int kTicks = 1000;  // the last stage goes down about tick 900
    ASSERT_NO_FATAL_FAILURE(runAssetsTool("day"));
    ASSERT_NO_FATAL_FAILURE(useStage(kSluiceStageScene));
    env_.set("BUDLET_NETPLAY_TEST_CAMERA_EVENTS", "1");
    std::string output;
    ASSERT_NO_FATAL_FAILURE(play("sluice", kTicks, output));
    std::vector<std::string> seen;
    for (const std::string& line : lines(output)) {
        if (line.rfind("[PC Port] sluice: stage ", 0) == 0) seen.push_back(line.substr(0, line.find(" down") + 5));
        if (line.rfind("[netplay-test] camera vibration event ", 0) == 0) {
            seen.push_back(line.substr(0, line.find(" at tick")));
        }
    }
    const std::string standing = "[netplay-test] camera vibration event 2 starts at (250 20)";
    const std::string opening = "[netplay-test] camera vibration event 4 starts at (250 20)";
    const std::vector<std::string> expected{"[PC Port] sluice: stage 1 of 3 down", standing, standing,
                                            "[PC Port] sluice: stage 2 of 3 down", standing, standing,
                                            "[PC Port] sluice: stage 3 of 3 down", opening,  opening};
    EXPECT_EQ(seen, expected) << output;
}

}  // namespace
}  // namespace ambrel::test
