/*
 * Runs the game's outer loop: each pass services audio, decides whether a tick is due, and then
 * either runs one tick or waits. A tick polls and corrects the pads, measures its time step, runs
 * the application and calls the closing hooks. Pacing comes from the swap's vsync wait, from the
 * frame scheduler, or from nothing at all in deterministic runs that tick every pass. The vsync
 * watchdog ties these together: when ticks come too fast it turns monitor pacing off, and the
 * following passes use the scheduler. Time comes through LoopClock and most outside work through
 * optional hooks, so the loop can be driven without the real clock.
 */
#include "game/shell/main_loop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "game/gx/pad_record.h"
#include "game/shell/frame_scheduler.h"
#include "game/shell/tick_stats.h"
#include "game/shell/window.h"
#include "game/world/app_frame.h"
#include "platform/system_info.h"
#include "src/sysBrisel/console/os.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::input {

// Limits the stick to an octagon with corners at (limit, 0) and (diagonalLimit, diagonalLimit),
// scaling both axes alike to keep the direction. With 72 and 46 the edge is 46 * 72 = 3312. For
// (100, 100), d = 46 * 100 + 26 * 100 = 7200, so each axis becomes 100 * 3312 / 7200 = 46. Points
// inside the octagon are unchanged.
void clampPad(std::int8_t& x, std::int8_t& y, int limit, int diagonalLimit) {
    if (x == 0 && y == 0) return;
    const int signX = x < 0 ? -1 : 1;
    const int signY = y < 0 ? -1 : 1;
    // Widened to int first because the magnitude of -128 does not fit in eight bits.
    int ax = std::abs(static_cast<int>(x));
    int ay = std::abs(static_cast<int>(y));
    const int d = diagonalLimit * ax < diagonalLimit * ay ? diagonalLimit * ay + (limit - diagonalLimit) * ax
                                                          : diagonalLimit * ax + (limit - diagonalLimit) * ay;
    const int edge = diagonalLimit * limit;
    if (d > edge) {
        ax = ax * edge / d;
        ay = ay * edge / d;
    }
    x = static_cast<std::int8_t>(signX * ax);
    y = static_cast<std::int8_t>(signY * ay);
}

}  // namespace ambrel::input

namespace ambrel::shell {

FrameTiming frameTiming;
VsyncWatchdog vsyncWatchdog;

namespace {

constexpr std::uint32_t kConsoleTicksPerSecond = 40500000;  // console clock, 40.5 MHz
constexpr float kMaxFrameDt = 1.0f / 30.0f;                 // 0.033333335 as a float
constexpr int kStickDeadZone = 15;
constexpr int kStickLimit = 72;          // full deflection along an axis
constexpr int kStickDiagonalLimit = 46;  // full diagonal, on each axis
constexpr int kTriggerDeadZone = 30;
constexpr int kTriggerFull = 180;  // trigger values become 0..150
constexpr int kPadCount = 4;

constexpr float kSmoothingResetAbove = 1.6f;  // a frame this much longer than the average restarts it
constexpr float kSmoothingResetBelow = 0.6f;
constexpr float kSmoothingRate = 0.1f;

constexpr float kWatchdogWindow = 0.5f;      // seconds of ticks judged at once
constexpr float kWatchdogTolerance = 1.25f;  // ticks allowed beyond the target rate

constexpr double kWaitMargin = 0.001;                // seconds; a tick starts close to its due time
constexpr std::int64_t kStatsInterval = 2001000000;  // nanoseconds between statistics lines
constexpr int kAllocatorReportEvery = 5;             // statistics lines per allocator report
constexpr std::size_t kBytesPerMegabyte = std::size_t{1} << 20;

// Judges the larger axis and clears both or neither: (15, 15) becomes (0, 0), while (16, 3) stays
// whole, so slight tilts off an axis are not lost.
void deadZone(std::int8_t& x, std::int8_t& y) {
    if (std::max(std::abs(static_cast<int>(x)), std::abs(static_cast<int>(y))) <= kStickDeadZone) x = y = 0;
}

// The dead zone is subtracted, so the range starts smoothly: 30 gives 0, 31 gives 1, and anything
// from 180 up gives 150.
std::uint8_t triggerRange(std::uint8_t t) {
    if (t <= kTriggerDeadZone) return 0;
    return static_cast<std::uint8_t>(std::min<int>(t, kTriggerFull) - kTriggerDeadZone);
}

// A hook that was not installed answers with the fallback, which keeps each hook optional.
template <typename R, typename... A>
R ask(const std::function<R(A...)>& query, R fallback, A... args) {
    return query ? query(args...) : fallback;
}

void run(const std::function<void()>& hook) {
    if (hook) hook();
}

// Looks at the first character only: "1" and "10" count as on, "true" and an empty value as off.
bool envStartsWithOne(const char* name) {
    const auto value = platform::getEnv(name);
    return value && !value->empty() && (*value)[0] == '1';
}

void printStatistics(const System& system, const MainLoopHooks& hooks) {
    run(hooks.reportAudioStats);
    bool specialised = true;
    std::size_t programs = 0;
    if (hooks.tevProgramStats) hooks.tevProgramStats(specialised, programs);
    RendererCounts renderer;
    // A query that reports failure may have filled in part of the counts, so they are set back to
    // their defaults.
    if (!hooks.rendererCounts || !hooks.rendererCounts(renderer)) renderer = {};
    std::printf(
        "[PC Port] FPS: %.1f, DeltaTime: %.4fms, clamp: %d, TEV programs: %zu%s, matrices: %d/%d, shapes: %d/%d\n",
        frameTiming.fps, system.frameDt * 1000.0f, system.frameRateMode, programs, specialised ? "" : " (ubershader)",
        renderer.peakMatrices, renderer.matrixCapacity, renderer.peakShapes, renderer.shapeCapacity);
    TextureCounts textures;
    if (hooks.textureStats) hooks.textureStats(textures);
    std::printf("[PC Port] Textures: %zu live, %zu MB (peak %zu MB), %zu made / %zu freed\n", textures.live,
                textures.bytesInUse / kBytesPerMegabyte, textures.peakBytes / kBytesPerMegabyte, textures.made,
                textures.freed);
    if (perf::tickStatsEnabled()) std::fputs(perf::tickProfilerReport().c_str(), stdout);
}

}  // namespace

// Apply once per polled record: the trigger step is not repeatable, and a second pass would turn a
// full 150 into 120. A pad reporting an error is left as it is.
void correctPad(PadRecord& pad) {
    if (pad.error != 0) return;
    deadZone(pad.stickX, pad.stickY);
    input::clampPad(pad.stickX, pad.stickY, kStickLimit, kStickDiagonalLimit);
    deadZone(pad.cStickX, pad.cStickY);
    input::clampPad(pad.cStickX, pad.cStickY, kStickLimit, kStickDiagonalLimit);
    pad.triggerL = triggerRange(pad.triggerL);
    pad.triggerR = triggerRange(pad.triggerR);
}

// Converts a tick difference to seconds, at most 1/30: 675000 ticks give 1/60 s, and from 1350000
// on the result stays at the cap. The signed reading means that a gap of more than 2^31 ticks,
// about 53 s, also counts as negative and gives 0.
float frameDtFromTicks(std::uint32_t deltaTicks) {
    // A clock that ran backwards gives a negative difference, hence 0.
    const float dt = static_cast<float>(static_cast<std::int32_t>(deltaTicks)) / kConsoleTicksPerSecond;
    return std::clamp(dt, 0.0f, kMaxFrameDt);
}

// Evens out frame times without losing any: apart from a restart, smoothedDt plus the new carry
// equals dt plus the old carry. With average 0.016, dt 0.018 and no carry, the average becomes
// 0.0162, d is 0.0018, smoothedDt 0.01638 and the carry 0.00162.
void advanceSmoothing(FrameTimeSmoothing& smoothing, float dt) {
    const float average = smoothing.average;
    float newAverage = 0.0f;
    float carryIn = 0.0f;
    // The first frame or a sudden change of rate starts afresh with dt itself and drops the carry,
    // so old debt does not distort the new rate.
    if (average <= 0.0f || dt > kSmoothingResetAbove * average || dt < kSmoothingResetBelow * average) {
        newAverage = dt;
    } else {
        newAverage = average + kSmoothingRate * (dt - average);
        carryIn = smoothing.carry;
    }
    const float d = dt - newAverage + carryIn;
    const float e = kSmoothingRate * d;
    smoothing.average = newAverage;
    smoothing.carry = d - e;
    smoothing.smoothedDt = newAverage + e;
    smoothing.rawDt = dt;
}

// Counts ticks over at least half a second and compares them with the target rate plus a quarter.
// At 60 Hz a window of 0.5 s allows 60 * 1.25 * 0.5 = 37.5 ticks, so 38 or more mean that the swap
// is not waiting.
bool VsyncWatchdog::step(float dt, double targetRefreshRate) {
    accumulated += dt;
    ticks += 1;
    if (accumulated < kWatchdogWindow) return false;
    const bool unpaced = ticks > static_cast<float>(targetRefreshRate) * kWatchdogTolerance * accumulated;
    if (unpaced) {
        std::printf(
            "[PC Port] vsync is not pacing the swap (%d ticks in %.2fs); monitor mode falls back to the frame "
            "scheduler\n",
            ticks, accumulated);
        // The main loop reads this setting on each pass, so the next one already goes to the
        // scheduler.
        setMonitorPacing(false);
    }
    accumulated = 0.0f;
    ticks = 0;
    return unpaced;
}

LoopClock LoopClock::real() {
    LoopClock clock;
    // Cut to 32 bits, so the value wraps after about 106 s. Users must work with unsigned
    // differences, which stay right across a wrap.
    clock.consoleTicks = [] { return static_cast<std::uint32_t>(os::getTime()); };
    clock.steadyNanoseconds = [] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    clock.sleep = [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); };
    clock.yield = [] { std::this_thread::yield(); };
    return clock;
}

int runMainLoop(System& system, AppFrame& app, const MainLoopHooks& hooks, const LoopClock& clock) {
    auto seconds = [&clock] { return static_cast<double>(clock.steadyNanoseconds()) * 1e-9; };
    const bool replayTest = envStartsWithOne("BUDLET_REPLAY_TEST");
    const bool perfStats = platform::getEnv("BUDLET_PERF_STATS").has_value();
    int statisticsLines = 0;

    std::printf("[PC Port] Starting System::run main loop...\n");
    std::int64_t lastStatistics = clock.steadyNanoseconds();
    frameScheduler::State scheduler;
    frameScheduler::init(scheduler);
    frameScheduler::start(scheduler, seconds(), system.frameRateMode);

    for (;;) {
        run(hooks.audioFrame);
        run(hooks.ensureCardFolders);
        // Checked before a tick is chosen, so a quit request seen here starts no further tick.
        if (shouldQuit()) break;

        const double now = seconds();
        const int mode = system.frameRateMode;
        const bool deterministic = ask(hooks.isDeterministic, false);
        const bool everyPass = ask(hooks.tickEveryPass, false);
        bool tickDue = false;
        frameScheduler::Result schedule;
        if (deterministic && everyPass) {
            tickDue = true;
        } else if (mode == 0 && monitorPacing() && window::vsyncWanted() && !deterministic) {
            tickDue = true;  // the vsync wait of the swap paces the loop
        } else {
            schedule = frameScheduler::due(scheduler, now, mode);
            tickDue = schedule.due > 0;  // one tick whatever the number of due periods
        }

        if (tickDue) {
            // Polling comes first, then the correction, so that inputHook and the application see
            // the pads already in console range.
            run(hooks.pollInput);
            if (hooks.pads) std::for_each(hooks.pads, hooks.pads + kPadCount, correctPad);
            run(hooks.inputHook);
            if (hooks.setReplayTest) hooks.setReplayTest(replayTest);

            const std::uint32_t ticks = clock.consoleTicks();
            ++frameTiming.frameCount;
            ++frameTiming.tickCount;
            frameTiming.lastDeltaTicks = ticks - frameTiming.lastClock;
            // Deterministic runs take a fixed step and leave the smoothing and the watchdog alone,
            // so measured time does not reach frameDt.
            if (deterministic) {
                system.frameDt = ask(hooks.fixedStep, 0.0f, mode);
            } else {
                const float dt = frameDtFromTicks(frameTiming.lastDeltaTicks);
                system.frameDt = dt;
                if (mode == 0 && monitorPacing() && window::vsyncWanted() && !everyPass) {
                    vsyncWatchdog.step(dt, targetRefreshRate());
                }
                advanceSmoothing(frameTimeSmoothing, dt);
            }
            const std::uint32_t windowTicks = ticks - frameTiming.fpsWindowStart;
            // The rate is averaged over a window of just over one second: 61 frames in 41175000
            // ticks give 61 * 40500000 / 41175000 = 60.0.
            if (windowTicks > kConsoleTicksPerSecond) {
                frameTiming.fps = static_cast<float>(frameTiming.frameCount - frameTiming.fpsWindowFrames) *
                                  static_cast<float>(kConsoleTicksPerSecond) / static_cast<float>(windowTicks);
                frameTiming.fpsWindowStart = ticks;
                frameTiming.fpsWindowFrames = frameTiming.frameCount;
                system.measuredFrameRate = frameTiming.fps;  // the frame counters' and the perf HUD's rate
            }
            // Holds the time taken at the start of this tick, so the next difference covers the
            // tick's own work as well as the wait after it.
            frameTiming.lastClock = ticks;

            run(hooks.countTick);
            app.idle();

            if (deterministic) {
                perf::writeDeterministicProfileLine(ask(hooks.currentTick, std::uint32_t{0}),
                                                    ask(hooks.profileLogPath, static_cast<const char*>(nullptr)));
            }
            run(hooks.endTick);
            run(hooks.stateHashLog);
            run(hooks.quicksaveTick);
            if (replayTest && ask(hooks.replayRecordedFrame, false)) window::present();
        } else {
            // Sleeps until 1 ms before the due time and yields through the rest, because a sleep
            // may overrun: with 10 ms left it sleeps 9 ms. One sleep never exceeds a period, so
            // audio and the quit check keep getting their turn.
            const double remaining = schedule.nextDue - kWaitMargin - seconds();
            if (remaining <= 0.0) {
                clock.yield();
            } else if (remaining <= schedule.period) {
                clock.sleep(remaining);
            } else if (schedule.period > 0.0) {
                clock.sleep(schedule.period);
            }
        }

        const std::int64_t statisticsNow = clock.steadyNanoseconds();
        if (statisticsNow - lastStatistics >= kStatsInterval) {
            printStatistics(system, hooks);
            // The counter advances only with performance statistics on; every fifth line, roughly
            // every 10 s, adds the allocator report.
            if (perfStats && ++statisticsLines % kAllocatorReportEvery == 0) run(hooks.allocatorReport);
            std::fflush(stdout);
            lastStatistics = statisticsNow;
        }
    }

    // Clears the flag the ticks kept setting before the window goes down; the shutdown's result is
    // the loop's return value.
    if (hooks.setReplayTest) hooks.setReplayTest(false);
    return window::shutdown();
}

}  // namespace ambrel::shell
