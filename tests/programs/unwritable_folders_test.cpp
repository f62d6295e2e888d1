// The game started for real in places it cannot write: it says at start which folder cannot be
// written and what would be lost there.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/process.h"
#include "tests/support/game_program_test.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace ambrel::test {
namespace {

class UnwritableFoldersTest : public GameProgramTest {
protected:
    void SetUp() override {
        GameProgramTest::SetUp();
#ifdef _WIN32
        GTEST_SKIP() << "the game's window needs the offscreen video driver, which wine's SDL lacks";
#endif
        ASSERT_TRUE(writeAssetProfile(AssetProfile::Boot, path("assets")));
    }

    // A start that ends at once.
    platform::ProcessResult run() {
        return GameProgramTest::run({"--netplay-deterministic", "--netplay-exit-after-ticks", "2"});
    }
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
