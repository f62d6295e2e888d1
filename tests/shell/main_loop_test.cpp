/*
 * Checks the main loop and the helpers it runs on each pass: pad correction, frame time, smoothing
 * and the check on vsync. The loop runs against a fake clock and a fake application, so sleeping
 * costs no real time and every tick can be inspected. Two clocks are kept apart: the console clock
 * gives the frame time, and the steady clock paces the ticks. Timing, quit request and pacing are
 * global, so the fixture resets them before each test. The loop returns once the application has
 * asked to quit.
 */
#include "game/shell/main_loop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/gx/pad_record.h"
#include "game/shell/frame_scheduler.h"
#include "game/shell/window.h"
#include "game/world/app_frame.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/output_capture.h"

namespace {

using ambrel::shell::LoopClock;
using ambrel::shell::MainLoopHooks;

// Ticks of the console clock per second: 1/60 s is 675000 ticks and 1/30 s is 1350000.
constexpr double kConsoleHz = 40500000.0;
constexpr float kMaxDt = 1.0f / 30.0f;

// --- pad correction -------------------------------------------------------------------------------

struct StickCase {
    int x, y, wantX, wantY;
};

class PadStick : public ::testing::TestWithParam<StickCase> {};

// The dead zone works on each axis by itself: 15, 15 is about 21 from the centre and still gives
// zero. Beyond it values are not rescaled, so 16 stays 16. The limit is an octagon that reaches 72
// along an axis and 46, 46 on the diagonal; 40, 30 lies inside it and passes unchanged.
TEST_P(PadStick, DeadZoneAndOctagonClampOnBothSticks) {
    const StickCase& c = GetParam();
    PadRecord pad;
    pad.stickX = pad.cStickX = static_cast<std::int8_t>(c.x);
    pad.stickY = pad.cStickY = static_cast<std::int8_t>(c.y);
    ambrel::shell::correctPad(pad);
    EXPECT_EQ(pad.stickX, c.wantX);
    EXPECT_EQ(pad.stickY, c.wantY);
    EXPECT_EQ(pad.cStickX, c.wantX);
    EXPECT_EQ(pad.cStickY, c.wantY);
}

INSTANTIATE_TEST_SUITE_P(Cases, PadStick,
                         ::testing::Values(StickCase{10, -12, 0, 0}, StickCase{15, 15, 0, 0}, StickCase{16, 0, 16, 0},
                                           StickCase{127, 127, 46, 46}, StickCase{-128, 0, -72, 0},
                                           StickCase{0, 127, 0, 72}, StickCase{-127, -127, -46, -46},
                                           StickCase{40, 30, 40, 30}),
                         [](const testing::TestParamInfo<StickCase>& info) {
                             // Test names cannot contain a minus sign, so m stands for it: 10, -12
                             // becomes x10_ym12. The names must also differ from case to case.
                             char name[32];
                             std::snprintf(name, sizeof name, "x%s%d_y%s%d", info.param.x < 0 ? "m" : "",
                                           std::abs(info.param.x), info.param.y < 0 ? "m" : "", std::abs(info.param.y));
                             return std::string(name);
                         });

// The first 30 steps are dead and the input is capped at 180, so the result is the capped value
// less 30: 31 gives 1, and 180 and 255 both give 150.
TEST(PadCorrection, TriggersBecomeZeroToOneHundredFifty) {
    struct {
        int in, out;
    } const cases[] = {{0, 0}, {30, 0}, {31, 1}, {180, 150}, {200, 150}, {255, 150}};
    for (const auto& c : cases) {
        PadRecord pad;
        pad.triggerL = pad.triggerR = static_cast<std::uint8_t>(c.in);
        ambrel::shell::correctPad(pad);
        EXPECT_EQ(pad.triggerL, c.out) << c.in;
        EXPECT_EQ(pad.triggerR, c.out) << c.in;
    }
}

// Each of these values would change in a good record: the stick would be limited, and 10 and 20
// lie in the dead ranges of stick and trigger.
TEST(PadCorrection, RecordWithErrorIsLeftAlone) {
    PadRecord pad;
    pad.error = -1;
    pad.stickX = 127;
    pad.stickY = 10;
    pad.triggerL = 20;
    ambrel::shell::correctPad(pad);
    EXPECT_EQ(pad.stickX, 127);
    EXPECT_EQ(pad.stickY, 10);
    EXPECT_EQ(pad.triggerL, 20);
}

// --- frame time -----------------------------------------------------------------------------------

TEST(FrameTime, ConsoleTicksAreClampedToOneThirtiethOfASecond) {
    // The tick difference is unsigned, so a clock that went back shows up as a huge number. Values
    // with the top bit set count as negative and give 0; otherwise a step back by one tick would
    // be clamped to a full 1/30 s.
    struct {
        std::uint32_t ticks;
        float want;
    } const cases[] = {
        {0, 0.0f},           {675000, 675000 / 40500000.0f},  // 1/60 s
        {4050000, kMaxDt},                                    // two ticks 0.1 s apart
        {1350000, kMaxDt},                                    // exactly 1/30 s
        {0xFFFFFFFFu, 0.0f},                                  // the clock went back by one tick
        {0x80000000u, 0.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(ambrel::shell::frameDtFromTicks(c.ticks), c.want) << c.ticks;
    EXPECT_EQ(kMaxDt, 0.033333335f);
}

TEST(FrameTime, SmoothingFollowsSteadyFramesAndRestartsOnAJump) {
    ambrel::FrameTimeSmoothing s;
    const float sixty = 1.0f / 60.0f;
    ambrel::shell::advanceSmoothing(s, sixty);  // no average yet: it starts at dt
    EXPECT_EQ(s.average, sixty);
    EXPECT_EQ(s.carry, 0.0f);
    EXPECT_EQ(s.smoothedDt, sixty);
    EXPECT_EQ(s.rawDt, sixty);

    const float slower = 0.018f;  // within the band: the average moves a tenth of the way
    ambrel::shell::advanceSmoothing(s, slower);
    // With numbers: the average goes from 0.016667 to 0.0168, and 0.018 is 0.0012 above it. A
    // tenth of that goes into the smoothed time, 0.01692, and the other 0.00108 is carried over.
    // The 0.0f is the earlier carry. The steps mirror the code's own arithmetic because floats are
    // compared exactly.
    const float average = sixty + 0.1f * (slower - sixty);
    const float d = slower - average + 0.0f;
    EXPECT_EQ(s.average, average);
    EXPECT_EQ(s.carry, d - 0.1f * d);
    EXPECT_EQ(s.smoothedDt, average + 0.1f * d);
    EXPECT_EQ(s.rawDt, slower);

    // 0.0333 is almost twice the average of 0.0168, so the average restarts at the new time and
    // the carry is dropped instead of being paid out over later frames.
    ambrel::shell::advanceSmoothing(s, kMaxDt);  // more than 1.6 times the average
    EXPECT_EQ(s.average, kMaxDt);
    EXPECT_EQ(s.carry, 0.0f);
    EXPECT_EQ(s.smoothedDt, kMaxDt);

    ambrel::shell::advanceSmoothing(s, 0.01f);  // less than 0.6 times the average
    EXPECT_EQ(s.average, 0.01f);
    EXPECT_EQ(s.carry, 0.0f);
}

TEST(FrameTime, WatchdogJudgesHalfSecondWindows) {
    ambrel::shell::VsyncWatchdog paced;
    ambrel::setMonitorPacing(true);
    for (int i = 0; i < 120; ++i) EXPECT_FALSE(paced.step(1.0f / 60.0f, 60.0));  // 60 ticks per second
    EXPECT_TRUE(ambrel::monitorPacing());

    // 1/256 is exact in binary, so the first window closes at exactly 128 ticks, over twice the 30
    // expected at 60 Hz. The 200 steps end at 0.78 s, before a second window can close, hence one
    // report. The step itself switches monitor pacing off.
    ambrel::shell::VsyncWatchdog unpaced;
    ambrel::test::StdoutCapture out;
    int fired = 0;
    for (int i = 0; i < 200; ++i) fired += unpaced.step(1.0f / 256.0f, 60.0) ? 1 : 0;  // 256 ticks per second
    const std::string text = out.take();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(ambrel::monitorPacing());
    EXPECT_NE(text.find("[PC Port] vsync is not pacing the swap (128 ticks in 0.50s); monitor mode falls back to "
                        "the frame scheduler\n"),
              std::string::npos)
        << text;
}

// --- the loop -------------------------------------------------------------------------------------

// Time that moves only when the loop sleeps or yields, and a console clock the test advances.
struct FakeTime {
    std::int64_t steady = 1000000000;
    std::uint32_t console = 0;
    int sleeps = 0;
    int yields = 0;

    // The functions keep a pointer to this object, so it has to stay in place for as long as the
    // clock is in use.
    LoopClock clock() {
        LoopClock c;
        c.consoleTicks = [this] { return console; };
        c.steadyNanoseconds = [this] { return steady; };
        c.sleep = [this](double seconds) {
            ++sleeps;
            steady += static_cast<std::int64_t>(std::ceil(seconds * 1e9));  // a real sleep never returns early
        };
        c.yield = [this] {
            ++yields;
            // Yielding has to move time on, or a loop that yields until a deadline would never
            // reach it.
            steady += 100000;  // 0.1 ms
        };
        return c;
    }
    void advanceConsole(double seconds) { console += static_cast<std::uint32_t>(seconds * kConsoleHz); }
};

class FakeApp : public AppFrame {
public:
    std::function<void(int tick)> onIdle;
    int ticks = 0;
    int quitAfter = 0;
    bool idle() override {
        ++ticks;
        if (onIdle) onIdle(ticks);
        // The count starts at 1, so a quitAfter left at 0 never matches; each test that runs the
        // loop must set it. The quit is requested after onIdle, so the last tick is still seen in
        // full.
        if (ticks == quitAfter) ambrel::requestQuit();
        return true;
    }
};

class MainLoop : public ::testing::Test {
protected:
    void SetUp() override {
        {
            // The inner scope ends this capture before the test starts its own in runLoop.
            ambrel::test::StdoutCapture quiet;  // without a context the driver's refusal is logged
            ambrel::window::applyVsyncSetting(true);
        }
        ambrel::clearQuitRequest();
        ambrel::shell::frameTiming = {};
        ambrel::frameTimeSmoothing = {};
        ambrel::shell::vsyncWatchdog = {};
        ambrel::setMonitorPacing(false);
        ambrel::setTargetRefreshRate(120.0);
    }
    void TearDown() override {
        ambrel::clearQuitRequest();
        ambrel::setMonitorPacing(false);
    }
    int runLoop(const MainLoopHooks& hooks) {
        ambrel::test::StdoutCapture out;
        const int result = ambrel::shell::runMainLoop(system, app, hooks, time.clock());
        output = out.take();
        return result;
    }

    System system;
    FakeApp app;
    FakeTime time;
    std::string output;
};

TEST_F(MainLoop, DeterministicTicksEveryPassWithTheFixedStepInOrder) {
    std::vector<std::string> calls;
    auto log = [&calls](const char* what) { return [&calls, what] { calls.emplace_back(what); }; };
    PadRecord pads[4];
    MainLoopHooks hooks;
    hooks.audioFrame = log("audio");
    hooks.ensureCardFolders = log("card");
    // Pads are corrected in place, so each poll writes the raw values again. Pad 1 reports an
    // error and must reach the application uncorrected.
    hooks.pollInput = [&] {
        calls.emplace_back("poll");
        pads[0].stickX = 127;
        pads[0].stickY = 127;
        pads[0].triggerL = 200;
        pads[1].error = -1;
        pads[1].stickX = 127;
    };
    hooks.pads = pads;
    hooks.inputHook = log("input");
    hooks.setReplayTest = [&](bool on) { calls.emplace_back(on ? "replay on" : "replay off"); };
    hooks.countTick = log("count");
    hooks.endTick = log("end");
    hooks.stateHashLog = log("hash");
    hooks.quicksaveTick = log("quicksave");
    hooks.isDeterministic = [] { return true; };
    hooks.tickEveryPass = [] { return true; };
    // Modes give different steps, so the 1/60 expected below also shows that the loop passes on
    // the system's frame rate mode.
    hooks.fixedStep = [](int mode) { return mode == 1 ? 1.0f / 60.0f : 1.0f / 120.0f; };

    std::vector<float> dts;
    app.quitAfter = 5;
    app.onIdle = [&](int) {
        calls.emplace_back("idle");
        dts.push_back(system.frameDt);
        EXPECT_EQ(pads[0].stickX, 46);  // corrected before the application frame
        EXPECT_EQ(pads[0].triggerL, 150);
        EXPECT_EQ(pads[1].stickX, 127);
        time.advanceConsole(0.25);  // a slow frame changes nothing in deterministic mode
    };
    system.frameRateMode = 1;

    EXPECT_EQ(runLoop(hooks), 0);
    EXPECT_EQ(app.ticks, 5);
    EXPECT_EQ(dts, std::vector<float>(5, 1.0f / 60.0f));
    EXPECT_EQ(ambrel::shell::frameTiming.frameCount, 5u);
    EXPECT_EQ(ambrel::shell::frameTiming.tickCount, 5u);
    EXPECT_EQ(time.sleeps + time.yields, 0);
    EXPECT_EQ(ambrel::frameTimeSmoothing.rawDt, 0.0f);  // smoothing belongs to real time only

    // Input is polled and hooked before the tick is counted, and the state is hashed only after
    // the application frame has ended. The pass that finds the quit request runs neither input nor
    // tick.
    const std::vector<std::string> tick = {"audio", "card", "poll", "input", "replay off",
                                           "count", "idle", "end",  "hash",  "quicksave"};
    std::vector<std::string> want;
    for (int i = 0; i < 5; ++i) want.insert(want.end(), tick.begin(), tick.end());
    want.insert(want.end(), {"audio", "card", "replay off"});  // the pass that sees the quit
    EXPECT_EQ(calls, want);
    EXPECT_NE(output.find("[PC Port] Starting System::run main loop...\n"), std::string::npos);
    EXPECT_NE(output.find("[PC Port] SDL2 window and GL context shut down\n"), std::string::npos);
}

TEST_F(MainLoop, SchedulerPacesTicksAndFrameTimeIsClamped) {
    // Console time between ticks: the first tick measures from clock 0 (0 s).
    const double deltas[] = {1.0 / 60.0, 0.1, 1.0 / 60.0};
    std::vector<float> dts;
    std::vector<std::int64_t> tickTimes;
    app.quitAfter = 4;
    app.onIdle = [&](int tick) {
        dts.push_back(system.frameDt);
        // Steady time moves only when the loop waits, so the gaps between these values are purely
        // the scheduler's work. The console time added below changes the frame time but not the
        // pacing.
        tickTimes.push_back(time.steady);
        // There are three deltas for four ticks; the last tick has no successor to measure.
        if (tick <= 3) time.advanceConsole(deltas[tick - 1]);
    };
    system.frameRateMode = 1;

    runLoop({});
    ASSERT_EQ(app.ticks, 4);
    EXPECT_EQ(dts[0], 0.0f);
    EXPECT_EQ(dts[1], ambrel::shell::frameDtFromTicks(675000));
    EXPECT_EQ(dts[2], kMaxDt);  // 0.1 s between the ticks
    EXPECT_EQ(dts[3], ambrel::shell::frameDtFromTicks(675000));
    EXPECT_EQ(ambrel::frameTimeSmoothing.rawDt, dts[3]);
    EXPECT_GT(time.sleeps, 0);
    // Ticks follow the 1/60 s period of the steady clock: never early, at most a fraction late.
    for (std::size_t i = 1; i < tickTimes.size(); ++i) {
        const double gap = (tickTimes[i] - tickTimes[i - 1]) * 1e-9;
        EXPECT_GE(gap, 1.0 / 60.0 - 1e-6) << i;
        EXPECT_LT(gap, 1.0 / 60.0 + 0.002) << i;
    }
}

TEST_F(MainLoop, ClockRunningBackwardsGivesZeroFrameTime) {
    time.console = 1000000;
    std::vector<float> dts;
    app.quitAfter = 3;
    app.onIdle = [&](int tick) {
        dts.push_back(system.frameDt);
        // The lower reading must become the new starting point. From there the next step is 675000
        // ticks; measured from the old 1000000 it would be just 175000.
        if (tick == 1) time.console -= 500000;
        if (tick == 2) time.advanceConsole(1.0 / 60.0);
    };
    system.frameRateMode = 2;
    runLoop({});
    ASSERT_EQ(dts.size(), 3u);
    EXPECT_EQ(dts[1], 0.0f);
    EXPECT_EQ(dts[2], ambrel::shell::frameDtFromTicks(675000));
}

TEST_F(MainLoop, MonitorPacingFallsBackWhenTheSwapDoesNotWait) {
    ambrel::setMonitorPacing(true);  // vsync is wanted (SetUp)
    system.frameRateMode = 0;
    int ticksWhilePaced = 0;
    // Starts at -1 so that a run that was never monitor paced cannot pass the check for 0 below.
    int sleepsWhilePaced = -1;
    app.quitAfter = 700;
    app.onIdle = [&](int) {
        if (ambrel::monitorPacing()) {
            ++ticksWhilePaced;
            sleepsWhilePaced = time.sleeps + time.yields;
        }
        time.advanceConsole(1.0 / 1000.0);  // a swap that returns at once: 1000 ticks per second
    };
    runLoop({});
    EXPECT_FALSE(ambrel::monitorPacing());
    // One tick per pass without waiting until half a second of frame time had gathered (the
    // first tick measures 0 s), then the scheduler waits between ticks.
    EXPECT_NEAR(ticksWhilePaced, 500, 2);
    EXPECT_EQ(sleepsWhilePaced, 0);
    EXPECT_GT(time.sleeps, 0);
    const auto first = output.find("[PC Port] vsync is not pacing the swap (");
    EXPECT_NE(first, std::string::npos) << output;
    // The first and the last match are the same, so the message appears once although some 200
    // ticks follow the fallback.
    EXPECT_EQ(first, output.rfind("[PC Port] vsync is not pacing the swap ("));
}

// The run of about 2.3 s passes the two-second mark once, so there is one report. Texture sizes
// are handed over in bytes, with 3u << 20 printed as 3 MB, and specialised set to false is what
// prints ubershader.
TEST_F(MainLoop, PrintsStatisticsEveryTwoSeconds) {
    MainLoopHooks hooks;
    hooks.tevProgramStats = [](bool& specialised, std::size_t& programs) {
        specialised = false;
        programs = 12;
    };
    hooks.textureStats = [](ambrel::shell::TextureCounts& t) { t = {7, 3u << 20, 5u << 20, 9, 2}; };
    hooks.rendererCounts = [](ambrel::shell::RendererCounts& r) {
        r = {300, 81920, 40, 10000};
        return true;
    };
    int audioReports = 0;
    hooks.reportAudioStats = [&] { ++audioReports; };
    system.frameRateMode = 2;
    app.quitAfter = 70;  // about 2.3 s at 30 Hz
    app.onIdle = [&](int) { time.advanceConsole(1.0 / 30.0); };
    runLoop(hooks);

    EXPECT_EQ(audioReports, 1);
    EXPECT_NE(output.find("[PC Port] FPS: "), std::string::npos) << output;
    EXPECT_NE(output.find(", DeltaTime: 33.3333ms, clamp: 2, TEV programs: 12 (ubershader), matrices: 300/81920, "
                          "shapes: 40/10000\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("[PC Port] Textures: 7 live, 3 MB (peak 5 MB), 9 made / 2 freed\n"), std::string::npos);
}

// The frame rate the loop measures over each second is the one the frame counters and the
// performance HUD print: none before the first second is over.
TEST_F(MainLoop, TheMeasuredFrameRateReachesTheSystem) {
    std::vector<float> rates;
    app.quitAfter = 70;  // about 2.3 s at 30 Hz
    app.onIdle = [&](int) {
        // Read inside the application frame, so this is the rate the game sees during the tick.
        // Entry 10 falls about 0.33 s into the run, before the first measurement, and the last one
        // after two full seconds.
        rates.push_back(system.measuredFrameRate);
        time.advanceConsole(1.0 / 30.0);
    };
    system.frameRateMode = 2;
    runLoop({});
    ASSERT_EQ(rates.size(), 70u);
    EXPECT_EQ(rates[10], 0.0f);
    EXPECT_NEAR(rates.back(), 30.0f, 1.0f);
    EXPECT_EQ(system.measuredFrameRate, ambrel::shell::frameTiming.fps);
}

// With no hooks set the counts fall back to zero and the shader kind is left out. The console
// clock stands still here and the report still appears, so its interval does not depend on the
// frame time.
TEST_F(MainLoop, StatisticsWithoutRendererShowZeros) {
    system.frameRateMode = 2;
    app.quitAfter = 70;
    runLoop({});
    EXPECT_NE(output.find(", clamp: 2, TEV programs: 0, matrices: 0/0, shapes: 0/0\n"), std::string::npos) << output;
}

}  // namespace
