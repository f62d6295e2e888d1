/*
 * Feeds made-up clock times to the frame scheduler and checks how many periods it reports as due,
 * what remainder it keeps and when the next period ends. The table test initialises and starts one
 * State per case and then passes it through a list of calls in order, so a call's expected values
 * depend on the calls before it. The remaining tests cover the initial state, the length of a
 * period and the settings outside State. The target refresh rate is shared by the whole process,
 * so tests that change it put it back to 120.
 */
#include "game/shell/frame_scheduler.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ambrel::frameScheduler::Result;
using ambrel::frameScheduler::State;

constexpr double kTol = 1e-9;
constexpr double k60 = 1.0 / 60.0;

// One call and what it must leave behind. In each row accumulator and nextDueAfter add up to one
// period of the mode.
struct Call {
    // On the same clock as startAt, not an offset from it.
    double at;  // seconds
    int mode;
    int due;
    double accumulator;   // after the call
    double nextDueAfter;  // nextDue - at
};

struct Case {
    const char* name;
    double startAt;
    int startMode;
    std::vector<Call> calls;
};

class FrameSchedulerTable : public ::testing::TestWithParam<Case> {
protected:
    // The mode zero row expects a period of 1/120 s, whatever rate an earlier test left.
    void SetUp() override { ambrel::setTargetRefreshRate(120.0); }
};

TEST_P(FrameSchedulerTable, ReportsDuePeriodsAndNextDueTime) {
    const Case& c = GetParam();
    State state;
    ambrel::frameScheduler::init(state);
    ambrel::frameScheduler::start(state, c.startAt, c.startMode);
    for (std::size_t i = 0; i < c.calls.size(); ++i) {
        const Call& call = c.calls[i];
        SCOPED_TRACE(testing::Message() << "call " << i << " at " << call.at);
        const Result r = ambrel::frameScheduler::due(state, call.at, call.mode);
        EXPECT_EQ(r.due, call.due);
        EXPECT_NEAR(state.accumulator, call.accumulator, 1e-6);
        EXPECT_NEAR(r.nextDue - call.at, call.nextDueAfter, 1e-6);
        // The result must repeat the state's own values, so these compare exactly, with no
        // tolerance.
        EXPECT_EQ(r.nextDue, state.nextDue);
        EXPECT_EQ(r.period, state.period);
        // A call a hair short of a whole period still counts, and the near check above would let a
        // tiny negative remainder pass.
        EXPECT_GE(state.accumulator, 0.0);
    }
}

// Times built by repeated addition fall a hair short of whole periods; they must still count.
std::vector<Call> sixtyHzCalls() {
    std::vector<Call> calls;
    // Equals the case's startAt, so the first call comes one period after the start.
    double t = 10.0;
    for (int i = 0; i < 6; ++i) {
        t += k60;
        calls.push_back({t, 1, 1, 0.0, k60});
    }
    return calls;
}

// In late_call_then_on_time a mode 2 period is 1/30 s: 0.1167 s holds three of them and leaves
// 1/60 s, so a call 1/60 s later completes the fourth. In mode_change_restarts 0.05 s would be
// three mode 1 periods, but the schedule was started in mode 2, so nothing is due and the phase
// begins again at that call.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameSchedulerTable,
    ::testing::Values(Case{"calls_one_period_apart", 10.0, 1, sixtyHzCalls()},
                      // 40 ms in 1/60 s periods: two due, 6.67 ms kept, the next one ends 10 ms later.
                      Case{"late_call_two_periods", 0.0, 1, {{0.040, 1, 2, 0.040 - 2 * k60, 3 * k60 - 0.040}}},
                      // Periods beyond one are reported, and only the remainder is carried on.
                      Case{"late_call_then_on_time",
                           0.0,
                           2,
                           {{0.1 + 1.0 / 60.0, 2, 3, k60, k60}, {0.1 + 1.0 / 60.0 + k60, 2, 1, 0.0, 1.0 / 30.0}}},
                      Case{"early_call_nothing_due", 0.0, 1, {{0.005, 1, 0, 0.005, k60 - 0.005}}},
                      // A stall restarts the phase without catching up.
                      Case{"stall_restarts_phase", 0.0, 1, {{0.6, 1, 0, 0.0, k60}, {0.6 + k60, 1, 1, 0.0, k60}}},
                      Case{"stall_at_exactly_half_a_second", 0.0, 1, {{0.5, 1, 0, 0.0, k60}}},
                      Case{"mode_change_restarts", 0.0, 2, {{0.05, 1, 0, 0.0, k60}, {0.05 + k60, 1, 1, 0.0, k60}}},
                      Case{"clock_backwards_restarts", 5.0, 1, {{4.0, 1, 0, 0.0, k60}, {4.0 + k60, 1, 1, 0.0, k60}}},
                      Case{"mode_five_period",
                           0.0,
                           5,
                           {{0.05, 5, 0, 0.05, 5 * k60 - 0.05}, {5 * k60 + 0.001, 5, 1, 0.001, 5 * k60 - 0.001}}},
                      Case{"mode_zero_follows_target_rate", 0.0, 0, {{1.0 / 120.0, 0, 1, 0.0, 1.0 / 120.0}}}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(FrameScheduler, StartsFromInitialState) {
    State state;
    // Dirty values first, so the checks below show that init resets them.
    state.started = true;
    state.accumulator = 3.0;
    ambrel::frameScheduler::init(state);
    EXPECT_FALSE(state.started);
    EXPECT_EQ(state.mode, 1);
    EXPECT_EQ(state.stallGap, 0.5);
    EXPECT_EQ(state.accumulator, 0.0);
    // The first call of a schedule that never started only starts it.
    const Result r = ambrel::frameScheduler::due(state, 2.0, 1);
    EXPECT_EQ(r.due, 0);
    EXPECT_TRUE(state.started);
    EXPECT_NEAR(r.nextDue, 2.0 + k60, kTol);
}

// Mode 0 takes its period from the target rate; the other modes checked last that many sixtieths
// of a second.
TEST(FrameScheduler, PeriodOfMode) {
    ambrel::setTargetRefreshRate(144.0);
    EXPECT_DOUBLE_EQ(ambrel::frameScheduler::periodOf(0), 1.0 / 144.0);
    EXPECT_DOUBLE_EQ(ambrel::frameScheduler::periodOf(1), 1.0 / 60.0);
    EXPECT_DOUBLE_EQ(ambrel::frameScheduler::periodOf(2), 1.0 / 30.0);
    EXPECT_DOUBLE_EQ(ambrel::frameScheduler::periodOf(5), 5.0 / 60.0);
    ambrel::setTargetRefreshRate(120.0);
}

TEST(FrameScheduler, TargetRefreshRateIsClampedAndRestartsModeZero) {
    // Rates are held to 30 through 360, both ends included.
    struct {
        double asked, stored;
    } const rates[] = {{20.0, 30.0}, {500.0, 360.0}, {144.0, 144.0}, {30.0, 30.0}, {360.0, 360.0}};
    for (const auto& r : rates) {
        ambrel::setTargetRefreshRate(r.asked);
        EXPECT_EQ(ambrel::targetRefreshRate(), r.stored) << r.asked;
    }

    ambrel::setTargetRefreshRate(120.0);
    State state;
    ambrel::frameScheduler::init(state);
    ambrel::frameScheduler::start(state, 0.0, 0);
    // Changed after the start, so the running schedule still has the 1/120 s period.
    ambrel::setTargetRefreshRate(60.0);
    const Result r = ambrel::frameScheduler::due(state, 0.02, 0);
    EXPECT_EQ(r.due, 0);  // restarted, though 0.02 s is more than one 1/120 s period
    EXPECT_DOUBLE_EQ(r.period, 1.0 / 60.0);
    EXPECT_NEAR(r.nextDue, 0.02 + k60, kTol);
    ambrel::setTargetRefreshRate(120.0);
}

TEST(FrameScheduler, MonitorPacingFlag) {
    ambrel::setMonitorPacing(true);
    EXPECT_TRUE(ambrel::monitorPacing());
    ambrel::setMonitorPacing(false);
    EXPECT_FALSE(ambrel::monitorPacing());
}

}  // namespace
