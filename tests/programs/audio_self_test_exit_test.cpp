// The audio self-test's exit code: the launcher and scripts read 0 (passed), 1 (failed) and 77
// (skipped) and nothing else, however many of its checks fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/process.h"
#include "platform/system_info.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::test {
namespace {

class AudioSelfTestExitTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        env_.set("SDL_AUDIODRIVER", "dummy");
        env_.set("BUDLET_AUDIO_TEST_NO_DEVICE", std::nullopt);
        env_.set("BUDLET_LOG_TO_FILE", std::nullopt);
        env_.set("AMBREL_LAUNCHER", std::nullopt);
#if defined(__SANITIZE_ADDRESS__)
        // The sound driver SDL loads keeps blocks it never frees; the exit code is what is checked.
        const std::string asan = platform::getEnv("ASAN_OPTIONS").value_or("");
        env_.set("ASAN_OPTIONS", asan + (asan.empty() ? "" : ":") + "detect_leaks=0");
#endif
    }

    platform::ProcessResult selfTest() {
        platform::ProcessOptions options;
        options.workingDirectory = dir();
        options.captureOutput = true;
        return runPrintingProgram(hostProgram(AMBREL_GAME_EXE), {"--audio-self-test"}, options);
    }

    ScopedEnv env_;
};

// An empty sound data folder fails several checks at once (the boot sequences, the music, the
// stream): the program still ends with 1, not with their count, which would read as another exit
// code of the game (7 is an irreproducible quick load) or, at 256 failures, as success.
TEST_F(AudioSelfTestExitTest, SeveralFailedChecksEndWithOne) {
    ASSERT_TRUE(platform::createDirectories(path("assets/dataDir/SndData")));
    const auto result = selfTest();
    EXPECT_EQ(result.exitCode, 1) << result.output;
    const std::string prefix = "[vaudio-test] failures=";
    const std::size_t total = result.output.find(prefix);
    ASSERT_NE(total, std::string::npos) << result.output;
    EXPECT_GT(std::stoi(result.output.substr(total + prefix.size())), 1) << "the fixture must fail several checks";
}

}  // namespace
}  // namespace ambrel::test
