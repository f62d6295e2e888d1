// The course a ship part opens in the real program: the first part carried to the ship on a story's
// first day opens course 1, and the world map after that day starts on its opening.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/game_program_test.h"
#include "tests/support/pad_scripts.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace ambrel::test {
namespace {

// On the carry stage the free Budlets carry the main engine to the ship by themselves; the day's
// message windows and its end take A, pressed every tenth tick once the main game runs.
TEST_F(PadScriptProgramTest, TheCourseAShipPartOpensIsWhereTheWorldMapStartsAfterTheDay) {
    constexpr int kMainGameRuns = 300;
    constexpr int kWorldMapOpen = 3300;  // the whole day, its account and save, and the map select's start
    constexpr int kPressEvery = 10;
    std::vector<PadScriptRow> rows = {{kMainGameRuns}};
    for (int tick = kMainGameRuns; tick < kWorldMapOpen; tick += kPressEvery) {
        rows.push_back({1, PadButton::kA});
        rows.push_back({kPressEvery - 1});
    }
    const PadScript day{"carry-day-to-map", "day", {"--coop-direct"}, rows};
    env_.set("BUDLET_UNLOCK_ALL", "1");
    ASSERT_TRUE(platform::createDirectories(path("save")));
    const std::vector<std::string> args = prepareScript(day);
    ASSERT_NO_FATAL_FAILURE(useStage(kCarryStageScene));
    const auto played = run(args);
    ASSERT_EQ(played.exitCode, 0) << played.output;
    const std::size_t left = played.output.find("[PC Port] leaving the main game for one-player section 6\n");
    ASSERT_NE(left, std::string::npos) << played.output;
    // The world map's start line: the course opened last, then the stage played last.
    EXPECT_NE(played.output.find("MapSelect: opening map window with 1 : 0\n", left), std::string::npos)
        << played.output.substr(left);
}

}  // namespace
}  // namespace ambrel::test
