// CI's strict mode: a test that needs an OpenGL context skips without one on a developer's machine
// and fails under AMBREL_STRICT_TESTS=1. Checked by running a graphics test program where no
// context can be made (SDL's dummy video driver has no OpenGL).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/process.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/environment_skip.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::test {
namespace {

#ifdef AMBREL_GX_TESTS_EXE
std::string gxTestsProgram() { return hostProgram(AMBREL_GX_TESTS_EXE); }

constexpr const char* kGlTest = "--gtest_filter=BcnDriverMatchTest.Bc7MatchesTheDriverBitForBitInEveryMode";

class StrictEnvironmentTest : public TempDirTest {
protected:
    platform::ProcessResult runGlTest() {
        // The child runs its one test whatever shard of the suite this run is.
        for (const char* name : {"GTEST_SHARD_INDEX", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_STATUS_FILE"}) {
            env_.set(name, std::nullopt);
        }
        platform::ProcessOptions options;
        options.workingDirectory = dir();
        options.captureOutput = true;
        return runPrintingProgram(gxTestsProgram(), {kGlTest}, options);
    }
    ScopedEnv env_;
};

TEST_F(StrictEnvironmentTest, AGlTestWithoutAContextSkipsOutsideCiAndFailsInIt) {
    env_.set("SDL_VIDEODRIVER", "dummy");
    env_.set(kStrictTestsVariable, std::nullopt);
    const auto loose = runGlTest();
    ASSERT_TRUE(loose.started);
    EXPECT_EQ(loose.exitCode, 0) << loose.output;
    EXPECT_NE(loose.output.find("[  SKIPPED ] 1 test"), std::string::npos) << loose.output;
    EXPECT_NE(loose.output.find("no OpenGL context on this machine"), std::string::npos) << loose.output;

    env_.set(kStrictTestsVariable, "1");
    const auto strict = runGlTest();
    ASSERT_TRUE(strict.started);
    EXPECT_NE(strict.exitCode, 0) << strict.output;
    EXPECT_NE(strict.output.find("[  FAILED  ] 1 test"), std::string::npos) << strict.output;
    EXPECT_NE(strict.output.find("AMBREL_STRICT_TESTS=1"), std::string::npos) << strict.output;
}

TEST(StrictEnvironment, OnlyTheValueOneIsStrict) {
    ScopedEnv env;
    const std::vector<std::pair<std::optional<std::string>, bool>> cases = {
        {std::nullopt, false}, {"", false}, {"0", false}, {"yes", false}, {"1", true}};
    for (const auto& [value, strict] : cases) {
        env.set(kStrictTestsVariable, value);
        EXPECT_EQ(strictEnvironment(), strict) << value.value_or("(unset)");
        EXPECT_EQ(environmentSkipType(),
                  strict ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip);
    }
}
#endif

}  // namespace
}  // namespace ambrel::test
