// The screens' diagnostic probes in the running game: with its switch set, the title's draw tells its
// view modes, GL boxes and a pixel scan at each of its stages once a second, and the file-select
// screen its draws, its particles' camera and its pixels once a second.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/game_program_test.h"
#include "tests/support/pad_scripts.h"
#include "tests/support/program_output.h"

namespace ambrel::test {
namespace {

class ViewProbesProgramTest : public GameProgramTest {};

TEST_F(ViewProbesProgramTest, TheTitleDrawProbesEachOfItsStagesOnItsHeartbeatFrames) {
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

TEST_F(ViewProbesProgramTest, TheFileSelectScreenProbesItsDrawsItsParticlesAndItsPixelsOnceASecond) {
    // From the title into the file select and out of it: the script's first 1000 ticks.
    constexpr int kThroughTheFileSelect = 1000;
    const PadScript* script = padScriptNamed("title-new-game");
    ASSERT_NE(script, nullptr);
    runAssetsTool(script->profile);
    const std::vector<std::string> args = replayArgs(*script, kThroughTheFileSelect);
    SKIP_WITHOUT_WINDOW();
    env_.set("BUDLET_FILESEL_DEBUG", "1");
    const auto result = run(args);
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const std::string& out = result.output;
    // One heartbeat frame: the stage record and pixel probe, the draws it makes, the particles'
    // camera, and the present's probes before and after its late post-processing.
    EXPECT_TRUE(printsInOrder(
        out, {"[PC Port] BUDLET_FILESEL_DEBUG: file-select stain probe on (once per second)\n",
              "[PC Port] FILESEL post_ortho", "[PC Port] FILESEL before_slots: ", "[PC Port] FILESEL before_slots L=(",
              "[PC Port] FILESEL before_slots R=(", "[PC Port] FILESEL before_slots C=(",
              "[PC Port] FILESEL before_slots scan y=", "[PC Port] FILESEL draw: blend=",
              "[PC Port] FILESEL fxCam: aspect=", "[PC Port] FILESEL pcr: blendFactor=",
              "[PC Port] FILESEL after_ui scan y=", "[PC Port] FILESEL present_before_post: ",
              "[PC Port] FILESEL present_after_post: ", "[PC Port] FILESEL AO: "}))
        << out;
    // Each kind of draw is told once in the run, twelve at most.
    std::size_t draws = 0;
    for (std::size_t at = out.find("FILESEL draw:"); at != std::string::npos; at = out.find("FILESEL draw:", at + 1)) {
        ++draws;
    }
    EXPECT_GE(draws, 1u);
    EXPECT_LE(draws, 12u);
}

}  // namespace
}  // namespace ambrel::test
