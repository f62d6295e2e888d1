// The audio self-test's exit code: the launcher and scripts read 0 (passed), 1 (failed) and 77
// (skipped) and nothing else, however many of its checks fail.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/process.h"
#include "tests/support/game_program_test.h"

namespace ambrel::test {
namespace {

class AudioSelfTestExitTest : public GameProgramTest {
protected:
    platform::ProcessResult selfTest() { return run({"--audio-self-test"}); }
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
