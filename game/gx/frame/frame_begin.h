#pragma once
// The start of every rendered frame: per-frame resets of the view modes and the projection
// tracking, the performance statistics and their periodic report, the sizing and binding of the
// scene render target from the window, the render scale and the aspect preset, the recycling of
// the streaming vertex buffer and the frame's GPU timer query, whose results are collected later
// without ever waiting for the GPU. Main thread with the GL context current.
#include <cstdint>

namespace ambrel::gl {

inline constexpr int kGpuTimerSlots = 8;
inline constexpr int kAspectPresets = 5;  // 0 the window's own shape, then 4:3, 16:10, 16:9, 21:9

struct GpuTimerSlot {
    std::uint32_t sceneQuery = 0;
    std::uint32_t blitQuery = 0;
    bool pending = false;  // both queries were issued and their results are not collected yet
};

struct GpuTimers {
    GpuTimerSlot slots[kGpuTimerSlots];
    int currentSlot = 0;
    bool sceneQueryRunning = false;
    bool gpuTimingOn = false;                            // recomputed each frame
    std::uint64_t sceneNs = 0, blitNs = 0, samples = 0;  // since the last report
    // The timed frame the application opened: its number, whether it is open, and how many timing
    // records were begun (one per frame number, however many passes draw it).
    std::uint64_t timedFrame = 0;
    bool frameOpen = false;
    std::uint64_t timedFrames = 0;
};
GpuTimers& gpuTimers();

// Opens the timed frame of that number when GPU timer queries are available; a number other than
// the last one begins a new timing record.
void gpuTimerBeginFrame(std::uint64_t frame);
// Marks the timed frame closed.
void gpuTimerEndFrame();

// Incremented once per begun frame.
std::uint64_t& frameNumber();

// The streaming buffer's use in the last frame and its peak (bytes).
std::uint64_t& streamUsageLastFrame();
std::uint64_t& streamUsagePeak();

// Hands the frame start to the current backend; the OpenGL backend runs beginGlFrame.
void beginFrame();
void beginGlFrame();
void readGpuTimers();

// The aspect a preset stands for; presets other than 1..4 give the window's own aspect.
float presetAspect(int preset, float windowAspect);

struct TargetSize {
    int width = 0, height = 0;
    float aspect = 0;
};
// The scene target's size for a drawable, a preset, a render scale and the 480-line flag.
TargetSize fitSceneTarget(int windowWidth, int windowHeight, int preset, float scale, bool consoleLines);

// Re-specifies the target's attachments at a new size (frame begin does this when the fitted size changes).
void resizeSceneTarget(int width, int height, float aspect);

// BUDLET_PERF_STATS (any value), read once.
bool perfStatsSwitch();
// Prints the report to standard error and clears the counters it covers.
void printPerfReport();

}  // namespace ambrel::gl
