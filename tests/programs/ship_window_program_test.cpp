// A ship part handed over at the ship in the real program: the window that follows the part's scene
// shows that part's own message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game_program_test.h"
#include "tests/support/pad_scripts.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace ambrel::test {
namespace {

// The main engine is the first entry of the ship's part table; the windows of the parts' own
// messages start at 62.
TEST_F(PadScriptProgramTest, AShipPartHandedOverOpensTheWindowOfItsOwnMessage) {
    constexpr int kMainEngineMessage = 62;
    env_.set("BUDLET_NETPLAY_TEST_WINDOWS", "1");
    const PadScript* script = padScriptNamed("hand-over");
    ASSERT_NE(script, nullptr);
    const std::vector<std::string> args = prepareScript(*script);
    ASSERT_NO_FATAL_FAILURE(useStage(kHandOverStageScene));
    const auto played = run(args);
    ASSERT_EQ(played.exitCode, 0) << played.output;
    const std::vector<std::string> windows = reportLines(played.output, "[netplay-test] tutorial window ");
    const std::string own = std::to_string(kMainEngineMessage) + " (context 0, kind 1) at tick ";
    bool shown = false;
    for (const std::string& line : windows) shown = shown || line.starts_with(own);
    EXPECT_TRUE(shown) << played.output;
}

}  // namespace
}  // namespace ambrel::test
