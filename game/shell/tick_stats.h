#pragma once
// Tick statistics: the phases of a tick and the drawing code push durations (ms) or counts into
// fixed sample rings, one per channel, and three readers summarise them in percentiles: the tick
// profiler report beside the main loop's statistics line, the performance HUD and the
// deterministic profile line. Nothing is measured unless an environment switch asks for it.
// Only the main thread pushes and reads samples.
#include <cstdint>
#include <string>

namespace ambrel::perf {

enum Channel : int {
    kUpdate,
    kRenderAll,
    kDoneRender,
    kTick,
    kWorldSim,
    kGlUniforms,
    kGlVbo,
    kGlDraw,
    kGlDisplayListParse,
    kGlStateKey,
    kGlProgram,
    kGlTextureBind,
    kGlMeshDraws,
    kGlMeshVerts,
    kGlShaderBuild,
    kGlMeshBuilds,
    kGlDraws,
    kGlVertsPerDraw,
    kGlPrims,
    kGlPrimsPerBatch,
    kGlLongestRun,
    kGlStateBreakPercent,
    kGxDisplayListDesync,
    kGxBadMatrixIndex,
    kGxWildVerts,
    kGpuScene,
    kGpuBlit,
    kChannelCount
};

inline constexpr int kRingSize = 2048;
inline constexpr int kRecentSamples = 120;                  // what the HUD summarises
inline constexpr double kFrameBudgetMs = 1000.0 / 60.0;     // one 60 Hz frame
inline constexpr std::uint32_t kProfileLineInterval = 600;  // ticks between deterministic profile lines

struct Summary {
    std::uint32_t n = 0;
    double mean = 0, p50 = 0, p95 = 0, p99 = 0, worst = 0;
    double overBudget = 0;  // fraction of samples above the budget, 0..1
};

// BUDLET_PERF_HUD begins with '1'; read once.
bool perfHudEnabled();
// BUDLET_TICK_STATS begins with '1', or the HUD is on, or BUDLET_NETPLAY_PROFILE_LOG is set and
// deterministic mode is on at the first call; read once. Producers measure only when it is true.
bool tickStatsEnabled();
// How tickStatsEnabled learns whether deterministic mode is on; set by the program's start-up
// before anything measures. Without it deterministic mode counts as off.
using DeterministicModeQuery = bool (*)();
void setDeterministicModeQuery(DeterministicModeQuery query);
DeterministicModeQuery deterministicModeQuery();
// The rule of tickStatsEnabled over given switch values (null: not set).
bool tickStatsSwitch(const char* tickStats, bool perfHud, const char* profileLog, bool deterministic);

// Appends a sample; negative values (a clock going backwards) and NaN are dropped.
void pushSample(int channel, double value);
// The last 120 samples against a 60 Hz frame, for the HUD.
Summary recentSummary(int channel);
// All stored samples (up to 2048) against the given budget.
Summary profileLine(int channel, double budgetMs);
const char* channelName(int channel);
// The report printed with each statistics line of the main loop.
std::string tickProfilerReport();
// After each tick in deterministic mode: every 600 ticks a "[netplay-det]" line to standard
// output and appended to the profile log. Does nothing without a log path (null).
void writeDeterministicProfileLine(std::uint32_t tick, const char* profileLogPath);

}  // namespace ambrel::perf
