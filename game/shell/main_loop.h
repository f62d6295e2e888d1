#pragma once
// The main loop of the game program and its frame timing: each pass services audio and the
// memory-card folders and either runs one simulation tick (input, pad correction, frame time,
// one application frame, the per-tick hooks) or sleeps until the next one is due. It ends on
// the quit request and then shuts the window down.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "src/sysBrisel/system/frame_time_smoothing.h"

class System;
class AppFrame;
struct PadRecord;

namespace ambrel::input {

// Octagon clamp of one stick, in place: `limit` along an axis, `diagonalLimit` on each axis of a
// full diagonal.
void clampPad(std::int8_t& x, std::int8_t& y, int limit, int diagonalLimit);

}  // namespace ambrel::input

namespace ambrel::shell {

// The loop's own frame counters (frameDt and frameRateMode live in System).
struct FrameTiming {
    std::uint32_t lastClock = 0;       // console clock at the previous tick
    std::uint32_t lastDeltaTicks = 0;  // console clock ticks between the previous tick and this one
    float fps = 0.0f;                  // ticks per second over the last window of at least one second
    std::uint32_t fpsWindowStart = 0;
    std::uint32_t frameCount = 0;  // ticks run so far
    std::uint32_t fpsWindowFrames = 0;
    std::uint32_t tickCount = 0;  // incremented with frameCount; read by game code
};
extern FrameTiming frameTiming;

// Dead zone, octagon clamp and trigger range of one pad record; a record with an error is left alone.
void correctPad(PadRecord& pad);
// Console clock ticks as a frame time: seconds, clamped to 0..1/30 s.
float frameDtFromTicks(std::uint32_t deltaTicks);
void advanceSmoothing(FrameTimeSmoothing& smoothing, float dt);

// Notices a buffer swap that does not wait for vsync: more ticks in half a second than the target
// rate allows turns monitor pacing off.
struct VsyncWatchdog {
    float accumulated = 0.0f;
    int ticks = 0;
    // True when it turned monitor pacing off.
    bool step(float dt, double targetRefreshRate);
};
extern VsyncWatchdog vsyncWatchdog;

struct TextureCounts {
    std::size_t live = 0, bytesInUse = 0, peakBytes = 0, made = 0, freed = 0;
};
struct RendererCounts {
    int peakMatrices = 0, matrixCapacity = 0, peakShapes = 0, shapeCapacity = 0;
};

// What the loop calls of other subsystems, under their owners' names; the program's wiring fills
// each entry from its owner. An empty entry is skipped (a query answers false, 0 or null). The tick statistics of
// this shell (ambrel::perf) are called directly.
struct MainLoopHooks {
    // Every pass.
    std::function<void()> audioFrame;         // vaudio::frameUpdate
    std::function<void()> ensureCardFolders;  // ambrel::card::ensureSlotADir, ambrel::card::ensureSlotBDir

    // Every tick, in this order.
    std::function<void()> pollInput;            // ambrel::input::pollFrame
    PadRecord* pads = nullptr;                  // the four pad records it fills; corrected here
    std::function<void()> inputHook;            // ambrel::det::inputHook; exits with its code when it gives one
    std::function<void(bool)> setReplayTest;    // ambrel::gx::setReplayTest
    std::function<void()> countTick;            // ambrel::det::countTick
    std::function<void()> endTick;              // ambrel::det::endTickInput
    std::function<void()> stateHashLog;         // ambrel::det::stateHashLog; its tick limit requests the quit
    std::function<void()> quicksaveTick;        // ambrel::quicksave::tick
    std::function<bool()> replayRecordedFrame;  // ambrel::gl::replayRecordedFrame

    // Deterministic mode.
    std::function<bool()> isDeterministic;        // ambrel::det::isDeterministic
    std::function<bool()> tickEveryPass;          // ambrel::det::tickEveryPass
    std::function<float(int mode)> fixedStep;     // ambrel::det::fixedStep
    std::function<std::uint32_t()> currentTick;   // ambrel::det::currentTick
    std::function<const char*()> profileLogPath;  // ambrel::det::profileLogPath

    // Statistics line.
    std::function<void()> reportAudioStats;                                         // ambrel::audio::reportStats
    std::function<void(bool& specialised, std::size_t& programs)> tevProgramStats;  // ambrel::gx::tevProgramStats
    std::function<void(TextureCounts&)> textureStats;                               // ambrel::gx::textureStats
    std::function<bool(RendererCounts&)> rendererCounts;  // the renderer's counters; false: no renderer
    std::function<void()> allocatorReport;                // the allocator's statistics report
};

// Time as the loop sees it. The real one reads the console clock and the steady clock.
struct LoopClock {
    std::function<std::uint32_t()> consoleTicks;      // 40.5 MHz, wraps
    std::function<std::int64_t()> steadyNanoseconds;  // monotonic
    std::function<void(double seconds)> sleep;
    std::function<void()> yield;
    static LoopClock real();
};

// Runs until a quit is requested; returns the result of ambrel::window::shutdown.
int runMainLoop(System& system, AppFrame& app, const MainLoopHooks& hooks, const LoopClock& clock = LoopClock::real());

}  // namespace ambrel::shell
