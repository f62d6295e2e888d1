#pragma once
// The fixture of the tests that start the real game in a temporary game folder: the environment
// the runs share (offscreen video, dummy audio, none of the run modes' variables the host may
// have set, a quarter render scale, the save folder in the test's folder, leak checks), the run
// itself, the assets tool that writes the synthetic data and the replay of a pad script. For the
// program tests only: the programs' paths come from their build.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/process.h"
#include "platform/system_info.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/environment_skip.h"
#include "tests/support/pad_scripts.h"
#include "tests/support/program_output.h"
#include "tests/support/program_run.h"
#include "tests/support/stage_text_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace ambrel::test {

// The build hands in the program's path as CMake knows it; under wine a host path is reached
// through the drive that maps the host's root.
inline std::string gameProgram() { return hostProgram(AMBREL_GAME_EXE); }
inline std::string assetsTool() { return hostProgram(AMBREL_TEST_ASSETS_EXE); }

class GameProgramTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
#ifdef _WIN32
        env_.set("SDL_VIDEODRIVER", std::nullopt);  // no offscreen driver there: the display of the CI
#else
        env_.set("SDL_VIDEODRIVER", "offscreen");
#endif
        env_.set("SDL_AUDIODRIVER", "dummy");
        for (const char* name :
             {"BUDLET_NETPLAY_DETERMINISTIC", "BUDLET_NETPLAY_UNTHROTTLED", "BUDLET_QUICKSAVE", "BUDLET_INPUT_RECORD",
              "BUDLET_INPUT_REPLAY", "BUDLET_STATE_HASH_LOG", "BUDLET_NETPLAY_EXIT_AFTER_TICKS", "BUDLET_LOG_TO_FILE",
              "AMBREL_LAUNCHER", "BUDLET_AUDIO_TEST_NO_DEVICE", "BUDLET_KEY_TAPS", "BUDLET_NETPLAY_TEST_NAVI_TO_BOSS",
              "BUDLET_NETPLAY_TEST_BOSS_POSITIONS"}) {
            env_.set(name, std::nullopt);
        }
        env_.set("FREE_AMBREL_NO_DISCORD", "1");
        // The checks read what the game does, not its pixels: a quarter of the console's lines keeps
        // every draw call but spares the software rasteriser, most of a run's time. The screenshot
        // check draws at the full size.
        env_.set("BUDLET_RENDER_SCALE", "0.25");
        // Without it the game keeps its card beside the program, in the build folder.
        env_.set("AMBREL_SAVE_DIR", path("save"));
#if defined(__SANITIZE_ADDRESS__)
        // Every run is leak-checked, but the report does not decide the exit code: the GL driver
        // that SDL loads keeps blocks it never frees, and a full unwind of every allocation (needed
        // to see past the driver's frames) can deadlock inside the unwinder. run() reads the report
        // and fails on every leak but the driver's own.
        const std::string asan = platform::getEnv("ASAN_OPTIONS").value_or("");
        env_.set("ASAN_OPTIONS", asan + (asan.empty() ? "" : ":") + "detect_leaks=1");
        env_.set("LSAN_OPTIONS", "exitcode=0");
#endif
    }

    platform::ProcessResult run(const std::vector<std::string>& args, const std::string& folder = {}) {
        platform::ProcessOptions options;
        options.workingDirectory = folder.empty() ? dir() : folder;
        options.captureOutput = true;
        platform::ProcessResult result = runPrintingProgram(program_.empty() ? gameProgram() : program_, args, options);
        result.output = withoutCarriageReturns(result.output);
        expectNoLeaksButTheDrivers(result.output);
        return result;
    }
    std::string program_;  // empty: the USA program

    // The assets folder as the test tooling's program writes it.
    void runAssetsTool(const std::string& profile) {
        platform::ProcessOptions options;
        options.workingDirectory = dir();
        options.captureOutput = true;
        const platform::ProcessResult result = runPrintingProgram(assetsTool(), {profile, "assets"}, options);
        ASSERT_TRUE(result.started) << result.output;
        ASSERT_EQ(result.exitCode, 0) << result.output;
    }

    // The stage list names only the given stage of the day profile.
    void useStage(const char* scene) {
        const std::string list = stageListText({StageListEntry{true, "Scenario", scene, 0, 0, {}}});
        ASSERT_TRUE(platform::writeFile(path("assets/dataDir/stages/stages.ini"), list.data(), list.size()));
    }

    // The script's recording, written as `<name>.rec`, and the arguments that replay it to its end
    // after the script's own; `ticks` and `args`, when given, stand for its length and its arguments.
    std::vector<std::string> replayArgs(const PadScript& script, std::optional<int> ticks = std::nullopt,
                                        const std::vector<std::string>* args = nullptr) {
        const std::string file = std::string(script.name) + ".rec";
        const std::vector<std::uint8_t> recording = padRecording(script);
        EXPECT_TRUE(platform::writeFile(path(file), recording.data(), recording.size())) << file;
        std::vector<std::string> all =
            args != nullptr ? *args : std::vector<std::string>(script.args.begin(), script.args.end());
        all.insert(all.end(), {"--netplay-deterministic", "--input-replay", file, "--netplay-exit-after-ticks",
                               std::to_string(ticks.value_or(padScriptLength(script)))});
        return all;
    }

    // The assets of the script's profile and the mission map it lists, then its recording and the
    // arguments that replay it to its end.
    std::vector<std::string> prepareScript(const PadScript& script) {
        runAssetsTool(script.profile);
        if (script.missionMap != nullptr) {
            std::string map;
            EXPECT_TRUE(writeListedMissionMap(dir(), script.missionMap, map));
        }
        return replayArgs(script);
    }

    // The rest of each line of the output that starts with the prefix, in order.
    static std::vector<std::string> reportLines(const std::string& output, const std::string& prefix) {
        std::vector<std::string> found;
        for (const std::string& line : lines(output)) {
            if (line.starts_with(prefix)) found.push_back(line.substr(prefix.size()));
        }
        return found;
    }

    // Tests that open the window need a display: always there off Windows (the offscreen driver);
    // under wine only with an X server.
    bool windowAvailable() {
#ifdef _WIN32
        static const bool available = [this] {
            const std::string probe = path("display-probe");
            platform::createDirectories(probe);
            writeAssetProfile(AssetProfile::Boot, platform::joinPath(probe, "assets"));
            const platform::ProcessResult result = run({"--quick-load", "probe"}, probe);
            return result.output.find("Could not initialize window/OpenGL!") == std::string::npos;
        }();
        return available;
#else
        return true;
#endif
    }

    ScopedEnv env_;
};

// Runs that play a pad script as fast as the host allows and print the test knobs' lines.
class PadScriptProgramTest : public GameProgramTest {
protected:
    void SetUp() override {
        GameProgramTest::SetUp();
        env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
        env_.set("BUDLET_NETPLAY_TEST_KNOBS", "1");
    }
};

#define SKIP_WITHOUT_WINDOW()                                                  \
    if (!windowAvailable()) {                                                  \
        AMBREL_SKIP_WITHOUT_ENVIRONMENT() << "no display for the game window"; \
    }

}  // namespace ambrel::test
