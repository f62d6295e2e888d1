/*
 * Feeds known samples into the per-channel rings and checks the figures worked out from them:
 * count, mean, percentiles, worst value and share over budget. Further tests check the text built
 * on those figures, in the full report and in the periodic deterministic line, and the rule that
 * switches the statistics on. Because samples stay in the rings between tests, a new test needs a
 * channel that no other test here fills.
 */
#include "game/shell/tick_stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/output_capture.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::perf {
namespace {

// The rings live for the process, so each test uses channels of its own.

TEST(TickStats, PercentilesFollowTheRoundedRank) {
    for (int i = 1; i <= 20; ++i) pushSample(kGlUniforms, i);
    const Summary s = profileLine(kGlUniforms, 15.0);
    EXPECT_EQ(s.n, 20u);
    EXPECT_DOUBLE_EQ(s.mean, 10.5);
    // The rank is q x n: 0.5 x 20 picks the 10th sample, and for p99 0.99 x 20 = 19.8 picks the
    // 20th.
    EXPECT_DOUBLE_EQ(s.p50, 10);
    EXPECT_DOUBLE_EQ(s.p95, 19) << "q x n = 19 exactly picks the 19th sample";
    EXPECT_DOUBLE_EQ(s.p99, 20);
    EXPECT_DOUBLE_EQ(s.worst, 20);
    // Samples 16 to 20 lie above the budget of 15, which is 5 of 20. The sample equal to 15 does
    // not count.
    EXPECT_DOUBLE_EQ(s.overBudget, 0.25);

    pushSample(kGlVbo, 7.5);
    const Summary one = profileLine(kGlVbo, kFrameBudgetMs);
    EXPECT_EQ(one.n, 1u);
    // With one sample the rank 0.5 still has to land on the first, so every percentile is that
    // sample.
    EXPECT_DOUBLE_EQ(one.p50, 7.5);
    EXPECT_DOUBLE_EQ(one.p99, 7.5);
    EXPECT_EQ(profileLine(kGlDraw, kFrameBudgetMs).n, 0u);
}

TEST(TickStats, NegativeAndNotANumberAreDropped) {
    pushSample(kGlDisplayListParse, -0.5);
    pushSample(kGlDisplayListParse, std::nan(""));
    pushSample(kGlDisplayListParse, 0);
    pushSample(kChannelCount, 1);  // no such channel
    // Only the zero is kept: it is a valid measurement, unlike the negative value and the NaN.
    EXPECT_EQ(profileLine(kGlDisplayListParse, kFrameBudgetMs).n, 1u);
}

TEST(TickStats, RingsKeepTheLatestSamples) {
    for (int i = 0; i < 5000; ++i) pushSample(kGlStateKey, i);
    const Summary all = profileLine(kGlStateKey, kFrameBudgetMs);
    EXPECT_EQ(all.n, 2048u);
    EXPECT_DOUBLE_EQ(all.worst, 4999);
    // The ring holds 2048 samples, so 2952 to 4999 remain of the 5000 pushed, with a mean of
    // 3975.5.
    EXPECT_DOUBLE_EQ(all.mean, (5000 - 2048 + 4999) / 2.0);
    const Summary recent = recentSummary(kGlStateKey);
    // The recent summary covers the last 120 samples at most, here 4880 to 4999. With fewer in the
    // ring, as with the 50 below, it takes what there is.
    EXPECT_EQ(recent.n, 120u);
    EXPECT_DOUBLE_EQ(recent.mean, (4880 + 4999) / 2.0);
    EXPECT_DOUBLE_EQ(recent.overBudget, 1.0);

    for (int i = 0; i < 50; ++i) pushSample(kGlProgram, 20);
    EXPECT_EQ(recentSummary(kGlProgram).n, 50u);
}

TEST(TickStats, ReportListsEveryChannel) {
    // Needs the kTick ring still empty, so no other test in this process may push to that channel.
    EXPECT_EQ(tickProfilerReport(), "[PC tick] no samples yet\n");
    pushSample(kTick, 10);
    pushSample(kTick, 20);
    std::istringstream report(tickProfilerReport());
    std::vector<std::string> lines;
    for (std::string line; std::getline(report, line);) lines.push_back(line);
    // A heading, one row per channel and a closing line, which puts the row of channel c at index
    // 1 + c.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kChannelCount + 2));
    EXPECT_EQ(lines.front(), "[PC tick] last 2 ticks, budget 16.7 ms (ms, except the gl: rows marked as counts)");
    EXPECT_EQ(lines[1 + kTick],
              "           tick             mean    15.00  p50    10.00  p95    20.00  p99    20.00  worst    20.00");
    EXPECT_EQ(lines[1 + kGlStateBreakPercent].substr(0, 32), "             gl:%breaks=glstate ");
    // Of the ticks 10 and 20 only the second is above 16.7, hence one half.
    EXPECT_EQ(lines.back(), "           50.0% of ticks exceeded 16.7 ms");
}

TEST(TickStats, SwitchRule) {
    struct Case {
        const char* tickStats;
        bool hud;
        const char* profileLog;
        bool deterministic;
        bool on;
    };
    // The display switch alone is enough, while a profile log counts only in deterministic mode.
    const Case cases[] = {
        {"1", false, nullptr, false, true},      {"1x", false, nullptr, false, true},
        {"0", false, nullptr, false, false},     {"", false, nullptr, false, false},
        {nullptr, true, nullptr, false, true},   {nullptr, false, "p.log", true, true},
        {nullptr, false, "p.log", false, false}, {nullptr, false, "", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tickStatsSwitch(c.tickStats, c.hud, c.profileLog, c.deterministic), c.on)
            << (c.tickStats ? c.tickStats : "-") << " " << c.hud << " " << (c.profileLog ? c.profileLog : "-");
    }
}

class DeterministicProfileTest : public test::TempDirTest {};

TEST_F(DeterministicProfileTest, EverySixHundredTicksALineToOutputAndLog) {
    pushSample(kWorldSim, 2);
    pushSample(kWorldSim, 4);
    test::StdoutCapture capture;
    // The first three calls must write nothing: 599 is no multiple of 600, tick 0 is left out, and
    // the third has no log path.
    writeDeterministicProfileLine(599, "profile.log");
    writeDeterministicProfileLine(0, "profile.log");
    writeDeterministicProfileLine(600, nullptr);
    writeDeterministicProfileLine(600, "profile.log");
    writeDeterministicProfileLine(1200, "profile.log");
    const std::string printed = capture.take();

    std::ifstream in("profile.log");
    const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(printed, logged);
    const Summary world = profileLine(kWorldSim, 2000.0 / 60.0);
    const Summary whole = profileLine(kTick, 2000.0 / 60.0);
    char tail[160];
    std::snprintf(tail, sizeof tail, " world_sim_ms_p50=%.3f p95=%.3f n=%u whole_ms_p50=%.3f p95=%.3f n=%u\n",
                  world.p50, world.p95, world.n, whole.p50, whole.p95, whole.n);
    // The first line has no earlier one to measure from, so its rate is 0.0; the second may show
    // any rate. Dots in the tail are escaped so that they match only dots. Both lines share one
    // tail because no samples arrive between them.
    const std::string expected = "\\[netplay-det\\] tick=600 ticks_per_sec=0\\.0" +
                                 std::regex_replace(std::string(tail), std::regex("[.]"), "\\.") +
                                 "\\[netplay-det\\] tick=1200 ticks_per_sec=[0-9]+\\.[0-9]" +
                                 std::regex_replace(std::string(tail), std::regex("[.]"), "\\.");
    EXPECT_TRUE(std::regex_match(printed, std::regex(expected))) << printed;
}

}  // namespace
}  // namespace ambrel::perf
