// A mission's camera focus in the real program: a trigger's camera action turns the camera to the
// creature nearest its place, and the camera goes back to its captain when the action's time is over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game_program_test.h"
#include "tests/support/pad_scripts.h"

namespace ambrel::test {
namespace {

constexpr const char* kFollows = "[netplay-test] camera 0 follows ";

// The focus mission's trigger one second into the day turns the first camera to the red Onion at
// (100, 0) for a second; after it the camera follows its captain again, and the mission is won.
TEST_F(PadScriptProgramTest, AMissionsCameraActionTurnsTheCameraToItsCreatureAndBack) {
    constexpr int kOnion = 16, kCaptain = 54;  // the object types of an Onion and a captain
    env_.set("BUDLET_NETPLAY_TEST_CAMERA_FOCUS", "1");
    env_.set("AMBREL_LANGUAGE", "es");  // as the custom maps menu's own program test plays it
    const PadScript* script = padScriptNamed("mission-focus");
    ASSERT_NE(script, nullptr);
    const auto played = run(prepareScript(*script));
    ASSERT_EQ(played.exitCode, 0) << played.output;
    const std::vector<std::string> turns = reportLines(played.output, kFollows);
    ASSERT_EQ(turns.size(), 2u) << played.output;
    EXPECT_TRUE(turns[0].starts_with("object type " + std::to_string(kOnion) + " at (100.0, 0.0) at tick "))
        << turns[0];
    EXPECT_TRUE(turns[1].starts_with("object type " + std::to_string(kCaptain) + " at (")) << turns[1];
    const std::size_t back = played.output.find(kFollows + turns[1]);
    const std::size_t won = played.output.find("[mission] día 1: ");
    EXPECT_NE(won, std::string::npos) << played.output;
    EXPECT_LT(back, won) << "the camera is back before the mission is won";
}

}  // namespace
}  // namespace ambrel::test
