// The game started for real in places it cannot write: it says at start which folder cannot be
// written and what would be lost there.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/process.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir_test.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace ambrel::test {
namespace {

class UnwritableFoldersTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
#ifdef _WIN32
        GTEST_SKIP() << "the game's window needs the offscreen video driver, which wine's SDL lacks";
#endif
        env_.set("SDL_VIDEODRIVER", "offscreen");
        env_.set("SDL_AUDIODRIVER", "dummy");
        env_.set("FREE_AMBREL_NO_DISCORD", "1");
        env_.set("BUDLET_RENDER_SCALE", "0.25");
        // The GL driver keeps blocks it never frees; leaks do not decide the exit code.
        env_.set("LSAN_OPTIONS", "exitcode=0");
        ASSERT_TRUE(writeAssetProfile(AssetProfile::Boot, path("assets")));
    }

    platform::ProcessResult run() {
        platform::ProcessOptions options;
        options.workingDirectory = dir();
        options.captureOutput = true;
        return runPrintingProgram(hostProgram(AMBREL_GAME_EXE),
                                  {"--netplay-deterministic", "--netplay-exit-after-ticks", "2"}, options);
    }

    ScopedEnv env_;
};

TEST_F(UnwritableFoldersTest, ASaveFolderThatCannotBeWrittenIsNamedAtStart) {
    // A file stands where the save folder would be made: nobody can write there, not even root.
    ASSERT_TRUE(platform::writeFile(path("blocked"), "x", 1));
    const struct {
        const char* saves;
        bool warned;
    } cases[] = {{"save", false}, {"blocked/save", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saves);
        env_.set("AMBREL_SAVE_DIR", path(c.saves));
        const platform::ProcessResult result = run();
        ASSERT_TRUE(result.started);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        const std::string warning =
            "[PC Port Warning] Cannot write in " + path(c.saves) + ": the memory cards and saves will not be kept.";
        EXPECT_EQ(result.output.find(warning) != std::string::npos, c.warned) << result.output;
        // The working folder can be written: its settings and crash log are not named.
        EXPECT_EQ(result.output.find("budlet_settings.conf) and the crash log"), std::string::npos) << result.output;
    }
}

}  // namespace
}  // namespace ambrel::test
