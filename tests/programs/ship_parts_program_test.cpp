// The ship's parts in the running game: a story whose last part is brought home ends with the
// ship-complete ending, and its final result counts the parts.
#include <gtest/gtest.h>

#include <string>

#include "platform/process.h"
#include "tests/support/environment_skip.h"
#include "tests/support/game_program_test.h"
#include "tests/support/pad_scripts.h"
#include "tests/support/program_output.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace ambrel::test {
namespace {

class ShipPartsProgramTest : public PadScriptProgramTest {
protected:
    void writeDayAssets() {
        ASSERT_NO_FATAL_FAILURE(runAssetsTool("day"));
        // Only the carry stage, where the free Budlets carry the main engine to the ship.
        ASSERT_NO_FATAL_FAILURE(useStage(kCarryStageScene));
    }

    // The named pad script played on the day's assets for as long as it lasts.
    void play(const char* name, platform::ProcessResult& result) {
        const PadScript* script = padScriptNamed(name);
        ASSERT_NE(script, nullptr) << name;
        result = run(replayArgs(*script));
    }
};

// Every other part collected before the day: the main engine, which the free Budlets of the carry
// stage bring to the ship, is the last. The ship's last power-level scene tells the game that the
// ship is complete, and the day ends at once with the ship-complete ending: its evening, night and
// departure scenes (none of an ordinary day's sunset or night) and the final result, which counts
// all thirty parts, then the ship-parts screen behind it.
TEST_F(ShipPartsProgramTest, TheLastPartPlaysTheShipCompleteEndingAndTheResultCountsEveryPart) {
    ASSERT_NO_FATAL_FAILURE(writeDayAssets());
    env_.set("BUDLET_UNLOCK_ALL", "1");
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
