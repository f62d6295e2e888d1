/*
 * Keeps the latest samples of each channel in a ring and turns them into mean, percentiles, worst
 * value and share over budget on request. pushSample writes the rings; recentSummary and
 * profileLine copy samples out and hand them to summarise, so reading never disturbs a ring. The
 * text report and the deterministic profile line are both built on profileLine. The environment
 * switches are evaluated on first use and then stay fixed for the life of the process.
 */
#include "game/shell/tick_stats.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/system_info.h"

namespace ambrel::perf {

namespace {

// Indexed by Channel, so the order must follow the enum. A channel added without a name here
// leaves a null pointer at the end of the array, which channelName and the report would pass on.
constexpr std::array<const char*, kChannelCount> kChannelNames = {
    "update",
    "renderall",
    "doneRender",
    "tick",
    "  world sim",
    "  gl:uniforms",
    "  gl:vbo",
    "  gl:draw",
    "  gl:dl parse+xform",
    "    gl:statekey",
    "    gl:program",
    "    gl:texbind",
    "  gl:mesh draws/frame",
    "  gl:mesh verts/frame",
    "  gl:shader build",
    "  gl:mesh builds/frame",
    "  gl:draws/frame",
    "  gl:verts/draw",
    "  gl:prims/frame",
    "  gl:prims/batch",
    "  gl:longest run",
    "  gl:%breaks=glstate",
    "  gx:dl DESYNC/frame",
    "  gx:bad mtxidx/frame",
    "  gx:wild verts/frame",
    "gpu:scene",
    "gpu:blit",
};

constexpr double kTwoFrameBudgetMs = 2000.0 / 60.0;  // two 60 Hz frames
constexpr double kPercentileRounding = 0.999999;     // rounds q x n up unless it is whole
constexpr std::size_t kProfileLineBufferSize = 288;

// `next` is the slot to be written next and, once the ring is full, also the oldest sample.
// `count` grows to kRingSize and stays there.
struct Ring {
    double samples[kRingSize];
    int next = 0;
    int count = 0;
};

std::array<Ring, kChannelCount> gRings{};

DeterministicModeQuery gDeterministicQuery = nullptr;

bool validChannel(int channel) { return channel >= 0 && channel < kChannelCount; }

// Nearest-rank percentile: k is the 1-based rank, q x n rounded up and held within 1..n. For n =
// 10 and q = 0.95, 9.5 + 0.999999 truncates to 10, the largest sample; for n = 120 it is rank 114.
// Adding slightly less than 1 keeps a tiny floating-point excess over a whole product from raising
// the rank. `sorted` must be ascending and not empty.
double percentile(const std::vector<double>& sorted, double q) {
    const auto n = static_cast<long long>(sorted.size());
    const auto k = static_cast<long long>(q * static_cast<double>(n) + kPercentileRounding);
    return sorted[static_cast<std::size_t>(std::min(n, std::max(k, 1LL)) - 1)];
}

// Takes its own copy of the samples because it sorts them. No samples give an all-zero Summary,
// and a sample exactly equal to the budget does not count as over it.
Summary summarise(std::vector<double> samples, double budgetMs) {
    Summary summary;
    if (samples.empty()) return summary;
    summary.n = static_cast<std::uint32_t>(samples.size());
    double sum = 0;
    std::size_t over = 0;
    for (double v : samples) {
        sum += v;
        if (v > budgetMs) ++over;
    }
    summary.mean = sum / summary.n;
    summary.overBudget = static_cast<double>(over) / summary.n;
    std::sort(samples.begin(), samples.end());
    summary.p50 = percentile(samples, 0.5);
    summary.p95 = percentile(samples, 0.95);
    summary.p99 = percentile(samples, 0.99);
    summary.worst = samples.back();
    return summary;
}

bool envBeginsWithOne(const char* name) {
    const auto value = platform::getEnv(name);
    return value && !value->empty() && (*value)[0] == '1';
}

}  // namespace

bool perfHudEnabled() {
    static const bool enabled = envBeginsWithOne("BUDLET_PERF_HUD");
    return enabled;
}

void setDeterministicModeQuery(DeterministicModeQuery query) { gDeterministicQuery = query; }
DeterministicModeQuery deterministicModeQuery() { return gDeterministicQuery; }

// An empty profile log path counts as not set, and a path alone is not enough without
// deterministic mode.
bool tickStatsSwitch(const char* tickStats, bool perfHud, const char* profileLog, bool deterministic) {
    if (tickStats && tickStats[0] == '1') return true;
    if (perfHud) return true;
    return profileLog && profileLog[0] && deterministic;
}

bool tickStatsEnabled() {
    static const bool enabled = [] {
        const auto tickStats = platform::getEnv("BUDLET_TICK_STATS");
        const auto profileLog = platform::getEnv("BUDLET_NETPLAY_PROFILE_LOG");
        return tickStatsSwitch(tickStats ? tickStats->c_str() : nullptr, perfHudEnabled(),
                               profileLog ? profileLog->c_str() : nullptr,
                               gDeterministicQuery && gDeterministicQuery());
    }();
    return enabled;
}

void pushSample(int channel, double value) {
    // The negated comparison also catches NaN, for which `value >= 0` is false.
    if (!validChannel(channel) || !(value >= 0)) return;
    Ring& ring = gRings[static_cast<std::size_t>(channel)];
    ring.samples[ring.next] = value;
    ring.next = (ring.next + 1) % kRingSize;
    if (ring.count < kRingSize) ++ring.count;
}

Summary recentSummary(int channel) {
    if (!validChannel(channel)) return {};
    const Ring& ring = gRings[static_cast<std::size_t>(channel)];
    std::vector<double> samples;
    if (ring.count > kRecentSamples) {
        samples.reserve(kRecentSamples);
        // Walks back from the newest sample at next - 1. Adding kRingSize keeps the index from
        // going negative: with next = 5 and i = 10 it is slot 2043.
        for (int i = 1; i <= kRecentSamples; ++i)
            samples.push_back(ring.samples[(ring.next - i + kRingSize) % kRingSize]);
    } else {
        samples.assign(ring.samples, ring.samples + ring.count);
    }
    return summarise(std::move(samples), kFrameBudgetMs);
}

Summary profileLine(int channel, double budgetMs) {
    if (!validChannel(channel)) return {};
    const Ring& ring = gRings[static_cast<std::size_t>(channel)];
    // The first `count` slots are the filled ones, whether or not the ring has wrapped. After a
    // wrap they are not in time order, which does not matter to a summary that sorts them.
    return summarise(std::vector<double>(ring.samples, ring.samples + ring.count), budgetMs);
}

const char* channelName(int channel) { return validChannel(channel) ? kChannelNames[channel] : ""; }

std::string tickProfilerReport() {
    const Summary tick = profileLine(kTick, kFrameBudgetMs);
    // Only the tick channel decides whether there is a report; other channels without samples
    // appear as rows of zeros.
    if (tick.n == 0) return "[PC tick] no samples yet\n";
    std::string report;
    char line[256];
    std::snprintf(line, sizeof line,
                  "[PC tick] last %u ticks, budget %.1f ms (ms, except the gl: rows marked as counts)\n", tick.n,
                  kFrameBudgetMs);
    report += line;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        const Summary s = profileLine(channel, kFrameBudgetMs);
        // The width pads short names but does not cut long ones, so a name over 16 characters
        // shifts its row to the right.
        std::snprintf(line, sizeof line, "           %-16s mean %8.2f  p50 %8.2f  p95 %8.2f  p99 %8.2f  worst %8.2f\n",
                      kChannelNames[channel], s.mean, s.p50, s.p95, s.p99, s.worst);
        report += line;
    }
    std::snprintf(line, sizeof line, "           %.1f%% of ticks exceeded %.1f ms\n", 100.0 * tick.overBudget,
                  kFrameBudgetMs);
    report += line;
    return report;
}

void writeDeterministicProfileLine(std::uint32_t tick, const char* profileLogPath) {
    // Tick 0 is a multiple of the interval too, so it is excluded by name.
    if (!profileLogPath || tick == 0 || tick % kProfileLineInterval != 0) return;
    static std::uint32_t previousTick = 0;
    static double previousTime = 0;
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // The rate covers the time since the previous line: 600 ticks in 5 s give 120.0. The first
    // line has no predecessor and reports 0.0.
    const double ticksPerSecond =
        previousTime > 0 && previousTime < now ? (tick - previousTick) / (now - previousTime) : 0.0;
    previousTick = tick;
    previousTime = now;
    const Summary world = profileLine(kWorldSim, kTwoFrameBudgetMs);
    const Summary whole = profileLine(kTick, kTwoFrameBudgetMs);
    char line[kProfileLineBufferSize];
    std::snprintf(line, sizeof line,
                  "[netplay-det] tick=%u ticks_per_sec=%.1f world_sim_ms_p50=%.3f p95=%.3f n=%u whole_ms_p50=%.3f "
                  "p95=%.3f n=%u\n",
                  tick, ticksPerSecond, world.p50, world.p95, world.n, whole.p50, whole.p95, whole.n);
    std::fputs(line, stdout);
    std::fflush(stdout);
    // Opened and closed for every line, so earlier lines are already handed to the system if the
    // program stops abruptly. If the file cannot be opened, the line still reaches standard
    // output.
    if (std::FILE* log = std::fopen(profileLogPath, "a")) {
        std::fputs(line, log);
        std::fclose(log);
    }
}

}  // namespace ambrel::perf
