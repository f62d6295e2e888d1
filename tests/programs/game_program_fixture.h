#pragma once
// The real game started on the assets tool's synthetic data in a temporary folder, with a pad script
// replayed, for the program tests that read the game's test-only report lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/process.h"
#include "platform/system_info.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/pad_scripts.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir_test.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace ambrel::test {

class PadScriptProgramTest : public TempDirTest {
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
             {"BUDLET_NETPLAY_DETERMINISTIC", "BUDLET_INPUT_RECORD", "BUDLET_INPUT_REPLAY",
              "BUDLET_NETPLAY_EXIT_AFTER_TICKS", "BUDLET_LOG_TO_FILE", "AMBREL_LAUNCHER", "BUDLET_KEY_TAPS"}) {
            env_.set(name, std::nullopt);
        }
        env_.set("FREE_AMBREL_NO_DISCORD", "1");
        env_.set("BUDLET_RENDER_SCALE", "0.25");  // every draw call, a quarter of the pixels
        env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
        env_.set("AMBREL_SAVE_DIR", path("save"));
        env_.set("BUDLET_NETPLAY_TEST_KNOBS", "1");
#if defined(__SANITIZE_ADDRESS__)
        // The GL driver that SDL loads keeps blocks it never frees; the program start tests read the
        // leak reports, these runs only their report lines.
        const std::string asan = platform::getEnv("ASAN_OPTIONS").value_or("");
        env_.set("ASAN_OPTIONS", asan + (asan.empty() ? "" : ":") + "detect_leaks=0");
#endif
    }

    platform::ProcessResult runGame(const std::vector<std::string>& args) {
        platform::ProcessOptions options;
        options.workingDirectory = dir();
        options.captureOutput = true;
        platform::ProcessResult result = runPrintingProgram(hostProgram(AMBREL_GAME_EXE), args, options);
        result.output.erase(std::remove(result.output.begin(), result.output.end(), '\r'), result.output.end());
        return result;
    }

    // The assets of the script's profile, the mission map it lists and its recording (`<name>.rec`);
    // the arguments that replay it to its end.
    std::vector<std::string> prepareScript(const PadScript& script) {
        platform::ProcessOptions options;
        options.workingDirectory = dir();
        options.captureOutput = true;
        const platform::ProcessResult assets =
            runPrintingProgram(hostProgram(AMBREL_TEST_ASSETS_EXE), {script.profile, "assets"}, options);
        EXPECT_EQ(assets.exitCode, 0) << assets.output;
        if (script.missionMap != nullptr) {
            std::string map;
            EXPECT_TRUE(writeListedMissionMap(dir(), script.missionMap, map));
        }
        const std::string file = std::string(script.name) + ".rec";
        const std::vector<std::uint8_t> recording = padRecording(script);
        EXPECT_TRUE(platform::writeFile(path(file), recording.data(), recording.size()));
        std::vector<std::string> args(script.args.begin(), script.args.end());
        args.insert(args.end(), {"--netplay-deterministic", "--input-replay", file, "--netplay-exit-after-ticks",
                                 std::to_string(padScriptLength(script))});
        return args;
    }

    // The rest of each line of the output that starts with the prefix, in order.
    static std::vector<std::string> reportLines(const std::string& output, const std::string& prefix) {
        std::vector<std::string> found;
        std::size_t start = 0;
        for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = output.substr(start, end - start);
            if (line.starts_with(prefix)) found.push_back(line.substr(prefix.size()));
        }
        return found;
    }

    ScopedEnv env_;
};

}  // namespace ambrel::test
