// The extended controls of a deterministic replay in the real program: the captain takes the
// camera's aim from the aim bits and the lock and bomb keys from the action switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game_program_test.h"
#include "tests/support/pad_scripts.h"
#include "tests/support/program_output.h"

namespace ambrel::test {
namespace {

using ExtendedControlsProgramTest = PadScriptProgramTest;

// The camera-aim script: its aim puts the cursor 240 along the recorded yaw (0: down -z), where it
// still is when the lock key, then the bomb key, come; the extended-control log shows each key's
// switch, and the lock-on log shows that the lock key reached the captain.
TEST_F(ExtendedControlsProgramTest, TheCaptainTakesTheCameraAimAndTheLockAndBombKeysFromTheirOwnBytes) {
    const PadScript* script = padScriptNamed("camera-aim");
    ASSERT_NE(script, nullptr);
    ASSERT_NO_FATAL_FAILURE(runAssetsTool(script->profile));
    SKIP_WITHOUT_WINDOW();
    env_.set("BUDLET_NETPLAY_DEBUG_EXT", "1");
    env_.set("AMBREL_LOCKON_DEBUG", "1");
    const auto result = run(replayArgs(*script));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(printsInOrder(result.output,
                              {"navi=0 input ext=0x02 rotate=0 cursor=(0.00 -240.00)",
                               "[lock-on] tecla leida  mod=", "navi=0 input ext=0x01 rotate=0 cursor=(0.00 -240.00)"}))
        << result.output;
    std::vector<std::string> inputLines;
    for (const std::string& line : lines(result.output))
        if (line.starts_with("[EXT] tick=") && line.find(" input ext=") != std::string::npos)
            inputLines.push_back(line);
    EXPECT_EQ(inputLines.size(), 2u) << testing::PrintToString(inputLines);
}

}  // namespace
}  // namespace ambrel::test
