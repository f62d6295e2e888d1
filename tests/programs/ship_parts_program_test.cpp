// The ship's parts in the running game: a story whose last part is brought home ends with the
// ship-complete ending, and its final result counts the parts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/process.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/environment_skip.h"
#include "tests/support/pad_scripts.h"
#include "tests/support/program_output.h"
#include "tests/support/program_run.h"
#include "tests/support/stage_text_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace ambrel::test {
namespace {

class ShipPartsProgramTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
#ifdef _WIN32
        env_.set("SDL_VIDEODRIVER", std::nullopt);  // the display of the CI
#else
        env_.set("SDL_VIDEODRIVER", "offscreen");
#endif
        env_.set("SDL_AUDIODRIVER", "dummy");
        for (const char* name : {"BUDLET_NETPLAY_DETERMINISTIC", "BUDLET_QUICKSAVE", "BUDLET_INPUT_RECORD",
                                 "BUDLET_INPUT_REPLAY", "BUDLET_STATE_HASH_LOG", "BUDLET_NETPLAY_EXIT_AFTER_TICKS",
                                 "BUDLET_LOG_TO_FILE", "AMBREL_LAUNCHER", "BUDLET_KEY_TAPS"}) {
            env_.set(name, std::nullopt);
        }
        env_.set("FREE_AMBREL_NO_DISCORD", "1");
        env_.set("BUDLET_RENDER_SCALE", "0.25");  // the checks read the log, not the pixels
        env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
        env_.set("AMBREL_SAVE_DIR", path("save"));
#if defined(__SANITIZE_ADDRESS__)
        // The GL driver that SDL loads keeps blocks it never frees; the program's own leaks are
        // checked by the start-up tests.
        env_.set("ASAN_OPTIONS", "detect_leaks=0");
#endif
    }

    void writeDayAssets() {
        platform::ProcessOptions options;
        options.workingDirectory = dir();
        options.captureOutput = true;
        const platform::ProcessResult result =
            runPrintingProgram(hostProgram(AMBREL_TEST_ASSETS_EXE), {"day", "assets"}, options);
        ASSERT_TRUE(result.started) << result.output;
        ASSERT_EQ(result.exitCode, 0) << result.output;
        // Only the carry stage, where the free Budlets carry the main engine to the ship.
        const std::string list = stageListText({StageListEntry{true, "Scenario", kCarryStageScene, 0, 0, {}}});
        ASSERT_TRUE(platform::writeFile(path("assets/dataDir/stages/stages.ini"), list.data(), list.size()));
    }

    // The named pad script played on the day's assets for as long as it lasts.
    void play(const char* name, platform::ProcessResult& result) {
        const PadScript* script = padScriptNamed(name);
        ASSERT_NE(script, nullptr) << name;
        const std::vector<std::uint8_t> recording = padRecording(*script);
        const std::string file = std::string(name) + ".rec";
        ASSERT_TRUE(platform::writeFile(path(file), recording.data(), recording.size()));
        std::vector<std::string> args(script->args.begin(), script->args.end());
        args.insert(args.end(), {"--netplay-deterministic", "--input-replay", file, "--netplay-exit-after-ticks",
                                 std::to_string(padScriptLength(*script))});
        platform::ProcessOptions options;
        options.workingDirectory = dir();
        options.captureOutput = true;
        result = runPrintingProgram(hostProgram(AMBREL_GAME_EXE), args, options);
        result.output = withoutCarriageReturns(result.output);
    }

    ScopedEnv env_;
};

// Every other part collected before the day: the main engine, which the free Budlets of the carry
// stage bring to the ship, is the last. The ship's last power-level scene tells the game that the
// ship is complete, and the day ends at once with the ship-complete ending: its evening, night and
// departure scenes (none of an ordinary day's sunset or night) and the final result, which counts
// all thirty parts, then the ship-parts screen behind it.
TEST_F(ShipPartsProgramTest, TheLastPartPlaysTheShipCompleteEndingAndTheResultCountsEveryPart) {
    ASSERT_NO_FATAL_FAILURE(writeDayAssets());
    env_.set("BUDLET_UNLOCK_ALL", "1");
    env_.set("BUDLET_NETPLAY_TEST_KNOBS", "1");
    env_.set("BUDLET_NETPLAY_TEST_LAST_PART", "ust1");
    env_.set("BUDLET_NETPLAY_TEST_DELIVERIES", "1");
    env_.set("BUDLET_NETPLAY_TEST_RESULTS", "1");
    platform::ProcessResult result;
    ASSERT_NO_FATAL_FAILURE(play("ship-last-part", result));
    if (result.output.find("Could not initialize window/OpenGL!") != std::string::npos) {
        AMBREL_SKIP_WITHOUT_ENVIRONMENT() << "no display for the game window";
    }
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(printsInOrder(
        result.output,
        {"[PC Port] entering the main game on stages/carry.ini (course 0, day 1)\n",
         "[netplay-test] pellet ust1 lifted", "System: Opened file dataDir/cinemas/demo26.cin\n",
         "[netplay-test] pellet ust1 into the ship at tick ", "[PC Port] day 1 is over at ",
         "System: Opened file dataDir/cinemas/demo75.cin\n", "System: Opened file dataDir/cinemas/demo113.cin\n",
         "System: Opened file dataDir/cinemas/demo76.cin\n", "System: Opened file dataDir/cinemas/demo77.cin\n",
         "[netplay-test] final result: 30 parts on day 1, place 0 in the parts "
         "table\n",
         "System: Opened file dataDir/screen/eng_blo/f_result.blo\n",
         "System: Opened file dataDir/screen/eng_blo/ufo_p.blo\n"}));
    for (const char* ordinaryDay : {"dataDir/cinemas/demo28.cin", "dataDir/cinemas/demo36.cin"}) {
        EXPECT_EQ(result.output.find(ordinaryDay), std::string::npos) << ordinaryDay << "\n" << result.output;
    }
}

}  // namespace
}  // namespace ambrel::test
