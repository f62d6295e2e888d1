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
#include "tests/shell/scoped_env.h"
#include "tests/support/environment_skip.h"
#include "tests/support/pad_scripts.h"
#include "tests/support/program_run.h"
#include "tests/support/stage_text_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace ambrel::test {
namespace {

std::vector<std::string> linesStartingWith(const std::string& output, const std::string& prefix) {
    std::vector<std::string> found;
    std::size_t start = 0;
    for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = output.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    }
    return found;
}

class EnemyEventsProgramTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
#ifdef _WIN32
        env_.set("SDL_VIDEODRIVER", std::nullopt);
#else
        env_.set("SDL_VIDEODRIVER", "offscreen");
#endif
        env_.set("SDL_AUDIODRIVER", "dummy");
        env_.set("FREE_AMBREL_NO_DISCORD", "1");
        env_.set("BUDLET_RENDER_SCALE", "0.25");  // the checks read the knobs' lines, not pixels
        env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
        env_.set("AMBREL_SAVE_DIR", path("save"));
        env_.set("BUDLET_NETPLAY_TEST_KNOBS", "1");
        for (const char* name : {"BUDLET_NETPLAY_DETERMINISTIC", "BUDLET_INPUT_RECORD", "BUDLET_INPUT_REPLAY",
                                 "BUDLET_STATE_HASH_LOG", "BUDLET_NETPLAY_EXIT_AFTER_TICKS", "AMBREL_LAUNCHER"}) {
            env_.set(name, std::nullopt);
        }
        // The GL driver keeps blocks it never frees; the leak report does not decide the exit code.
        env_.set("LSAN_OPTIONS", "exitcode=0");
    }

    void writeAssets(const char* profile) {
        platform::ProcessOptions options;
        options.workingDirectory = dir();
        options.captureOutput = true;
        const platform::ProcessResult result =
            runPrintingProgram(hostProgram(AMBREL_TEST_ASSETS_EXE), {profile, "assets"}, options);
        ASSERT_EQ(result.exitCode, 0) << result.output;
    }
    // The stage list names only that scene.
    void useStage(const std::string& scene) {
        const std::string list = stageListText({StageListEntry{true, "Scenario", scene, 0, 0, {}}});
        ASSERT_TRUE(platform::writeFile(path("assets/dataDir/stages/stages.ini"), list.data(), list.size()));
    }
    // The named pad script replayed for `ticks` ticks, with its own arguments or `args`; the run
    // ends normally and its output comes back in `output`.
    void play(const char* name, int ticks, std::string& output, const std::vector<std::string>* args = nullptr) {
        const PadScript* script = padScriptNamed(name);
        ASSERT_NE(script, nullptr) << name;
        const std::vector<std::uint8_t> recording = padRecording(*script);
        ASSERT_TRUE(platform::writeFile(path("script.rec"), recording.data(), recording.size()));
        std::vector<std::string> all =
            args != nullptr ? *args : std::vector<std::string>(script->args.begin(), script->args.end());
        all.insert(all.end(), {"--netplay-deterministic", "--input-replay", "script.rec", "--netplay-exit-after-ticks",
                               std::to_string(ticks)});
        platform::ProcessOptions options;
        options.workingDirectory = dir();
        options.captureOutput = true;
        const platform::ProcessResult result = runPrintingProgram(hostProgram(AMBREL_GAME_EXE), all, options);
        output = result.output;
        if (output.find("Could not initialize window/OpenGL!") != std::string::npos) {
            AMBREL_SKIP_WITHOUT_ENVIRONMENT() << "no display for the game window";
        }
        ASSERT_EQ(result.exitCode, 0) << output;
    }

    ScopedEnv env_;
};

// The Pom's stage: the captain throws his four red followers into the open bloom beside him; when
// its time is up it closes and turns them. Every Budlet it turns comes out as one of its sprouts:
// none of them counts as dead, and none leaves a sprout of its own in the ground.
TEST_F(EnemyEventsProgramTest, ThePomTurnsEveryThrownBudletIntoOneSproutAndNoneDies) {
    constexpr int kTicks = 700;  // the bloom closes on them about tick 530
    ASSERT_NO_FATAL_FAILURE(writeAssets("boss"));
    ASSERT_NO_FATAL_FAILURE(useStage(bossStageScene(kPomBossKind)));
    env_.set("BUDLET_NETPLAY_TEST_POM", "1");
    std::string output;
    ASSERT_NO_FATAL_FAILURE(play("pom-throws", kTicks, output));
    const std::vector<std::string> rounds = linesStartingWith(output, "[netplay-test] pom round ");
    ASSERT_EQ(rounds.size(), 1u) << output;
    int round = 0, converted = 0, shot = 0, deaths = 0, buried = 0;
    unsigned tick = 0;
    ASSERT_EQ(std::sscanf(rounds[0].c_str(),
                          "[netplay-test] pom round %d at tick %u: %d Budlets converted, %d sprouts shot, %d deaths "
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
    ASSERT_NO_FATAL_FAILURE(writeAssets("day"));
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
    const std::vector<std::string> placed = linesStartingWith(output, "[netplay-test] enemy ");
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
    ASSERT_NO_FATAL_FAILURE(writeAssets("day"));
    ASSERT_NO_FATAL_FAILURE(useStage(kSluiceStageScene));
    env_.set("BUDLET_NETPLAY_TEST_CAMERA_EVENTS", "1");
    std::string output;
    ASSERT_NO_FATAL_FAILURE(play("sluice", kTicks, output));
    std::vector<std::string> seen;
    for (const std::string& line : linesStartingWith(output, "[")) {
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
