// The application object's frame as the program runs it before the sections exist: the renderer's
// frame is begun, recorded for the frame replay, counted and measured, and handed back unbusy.
#include <gtest/gtest.h>

#include <bitset>

#include "game/gx/draw_path.h"
#include "game/gx/frame_replay.h"
#include "game/gx/perf_hooks.h"
#include "game/world/plug_budl_app.h"
#include "src/sysBrisel/system.h"

namespace ambrel::test {
namespace {

constexpr std::uint64_t kFrame = 7;
constexpr int kChannels = 27;  // the tick statistics' channels

std::bitset<kChannels> pushed;

class ApplicationFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedPerf_ = gl::perfHooks;
        savedFrameNumber_ = gl::applicationFrameNumber;
        gl::applicationFrameNumber = [] { return kFrame; };
        gl::frameRecorder = {};
        pushed.reset();
    }
    void TearDown() override {
        gl::perfHooks = savedPerf_;
        gl::applicationFrameNumber = savedFrameNumber_;
        gl::frameRecorder = {};
    }

    gl::PerfHooks savedPerf_;
    std::uint64_t (*savedFrameNumber_)() = nullptr;
};

TEST_F(ApplicationFrameTest, EachFrameIsCountedRecordedAndLeftUnbusy) {
    gl::setFrameReplay(true);
    const std::uint64_t before = gl::frameCounter;
    PlugBudlApp app;
    EXPECT_TRUE(app.idle());
    EXPECT_EQ(gl::frameCounter, before + 1);
    ASSERT_TRUE(gl::frameRecorder.current.has_value());
    EXPECT_EQ(gl::frameRecorder.current->frame, kFrame);
    EXPECT_FALSE(gl::frameRecorder.recording) << "recording ends with the frame's drawing";
    EXPECT_EQ(gsys->busyDrawing, 0);
    EXPECT_TRUE(pushed.none()) << "nothing is measured without tick statistics";

    gl::perfHooks = {[] { return true; }, [](int channel, double) { pushed.set(channel); }};
    app.idle();
    EXPECT_EQ(gl::frameCounter, before + 2);
    constexpr int kWorldSim = 4;  // the game section's, not the frame's
    for (int channel = 0; channel <= 24; ++channel) EXPECT_EQ(pushed.test(channel), channel != kWorldSim) << channel;
}

}  // namespace
}  // namespace ambrel::test
