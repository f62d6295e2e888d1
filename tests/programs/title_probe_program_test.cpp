// The title's crop probe in the running game: with its switch set, the title's draw tells its view
// modes, GL boxes and a pixel scan at each of its stages once a second.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/game_program_test.h"
#include "tests/support/program_output.h"

namespace ambrel::test {
namespace {

class TitleProbeProgramTest : public GameProgramTest {};

TEST_F(TitleProbeProgramTest, TheTitleDrawProbesEachOfItsStagesOnItsHeartbeatFrames) {
    constexpr int kPastTheLogo = 500;  // the logo's 300 ticks, the title's build and over a second of it
    runAssetsTool("title");
    SKIP_WITHOUT_WINDOW();
    env_.set("BUDLET_TITLE_DEBUG", "1");
    const auto result = run({"--netplay-deterministic", "--netplay-exit-after-ticks", std::to_string(kPastTheLogo)});
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const std::string announce =
        "[PC Port] BUDLET_TITLE_DEBUG: title crop probe on (heartbeat 1 Hz; extra on black sides)\n";
    const std::size_t first = result.output.find(announce);
    ASSERT_NE(first, std::string::npos) << result.output;
    EXPECT_EQ(result.output.find(announce, first + 1), std::string::npos) << "announced twice";
    // One heartbeat frame probes every stage in the draw's order, each with its three lines.
    std::vector<std::string> lines;
    for (const char* stage :
         {"after_clear", "after_3d", "after_begin_menu", "after_ortho", "after_start", "after_title"}) {
        lines.push_back(std::string("[PC Port] TITLE ") + stage + ": ui43=");
        lines.push_back(std::string("[PC Port] TITLE ") + stage + ": gl vp=(");
        lines.push_back(std::string("[PC Port] TITLE ") + stage + " scan y=");
    }
    EXPECT_TRUE(printsInOrder(result.output, lines)) << result.output;
}

}  // namespace
}  // namespace ambrel::test
