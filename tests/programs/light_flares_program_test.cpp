// The light flares in the real program: the numbers of the work gauge over a pellet being carried
// are queued as flares while the day's view is drawn and are drawn over it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/frame_dumps.h"
#include "tests/support/game_program_test.h"
#include "tests/support/pad_scripts.h"

namespace ambrel::test {
namespace {

// A gauge's digits as they reach the screen: the digit texture is plain white, so each digit is a
// flat square of the gauge's colour, red (255, 32, 32) or blue (32, 32, 255), darkened a little by
// the flares' fog. The two low channels stay alike, unlike any Budlet's or lit surface's.
bool isGaugeColour(int r, int g, int b) {
    constexpr int kLowFrom = 12, kLowTo = 48, kSpread = 6, kHighFrom = 150, kRatio = 4;
    const auto gauge = [&](int high, int low1, int low2) {
        return high >= kHighFrom && low1 >= kLowFrom && low1 <= kLowTo && std::abs(low1 - low2) <= kSpread &&
               high >= kRatio * low1;
    };
    return gauge(r, g, b) || gauge(b, r, g);
}

int gaugePixels(const RgbaImage& frame) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < frame.pixels.size(); i += 4) {
        if (isGaugeColour(frame.pixels[i], frame.pixels[i + 1], frame.pixels[i + 2])) ++n;
    }
    return n;
}

// The `carry` script on the carry stage: once the Budlets take the pellets up, the numbers of
// their gauges show in the dumped frames.
TEST_F(GameProgramTest, TheWorkGaugesOfCarriedPelletsShowTheirNumbers) {
    constexpr int kTicks = 480;       // the first pellets are taken up near tick 400
    constexpr int kDigitPixels = 40;  // a digit is a square of some 100 pixels at this render scale
    runAssetsTool("day");
    SKIP_WITHOUT_WINDOW();
    ASSERT_NO_FATAL_FAILURE(useStage(kCarryStageScene));
    const PadScript* script = padScriptNamed("carry");
    ASSERT_NE(script, nullptr);
    ASSERT_TRUE(platform::createDirectories(path("frames")));
    env_.set("BUDLET_NETPLAY_UNTHROTTLED", "1");
    env_.set("BUDLET_FRAME_DUMP", path("frames"));
    const auto played = run(replayArgs(*script, kTicks));
    ASSERT_EQ(played.exitCode, 0) << played.output;
    std::string seen;
    int most = 0;
    for (const std::string& name : dumpedFrameNames(path("frames"))) {
        const int pixels = gaugePixels(dumpedFrame(path("frames"), name));
        seen += " " + name + ": " + std::to_string(pixels) + ";";
        if (pixels > most) most = pixels;
    }
    EXPECT_GE(most, kDigitPixels) << "no gauge number drawn:" << seen;
}

}  // namespace
}  // namespace ambrel::test
