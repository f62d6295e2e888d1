/*
 * Converts clock readings in seconds into the number of whole frame periods that have become due.
 * The caller keeps a State and passes it to due with the current time; time short of a period is
 * carried over in its accumulator. The target rate is shared by all states and sets the period of
 * mode 0.
 */
#include "game/shell/frame_scheduler.h"

#include <algorithm>
#include <cmath>

namespace ambrel {

namespace {

constexpr double kConsoleFieldRate = 60.0;  // Hz; frame-rate modes count periods in 1/60 s
constexpr double kMinTargetRate = 30.0;
constexpr double kMaxTargetRate = 360.0;
constexpr double kInitialTargetRate = 120.0;
// A sum of elapsed times that falls short of a whole period only by rounding still counts.
constexpr double kRoundingSlack = 1e-12;

double gTargetRefreshRate = kInitialTargetRate;
bool gMonitorPacing = false;

}  // namespace

namespace frameScheduler {

// Mode 3, for example, gives 3 / 60 = 0.05 s.
double periodOf(int mode) {
    switch (mode) {
        case 0:
            return 1.0 / gTargetRefreshRate;
        case 1:
            return 1.0 / kConsoleFieldRate;
        case 2:
            return 1.0 / (kConsoleFieldRate / 2.0);
        default:
            return static_cast<double>(mode) / kConsoleFieldRate;
    }
}

void init(State& state) { state = State{}; }

double start(State& state, double now, int mode) {
    state.started = true;
    state.mode = mode;
    state.period = periodOf(mode);
    state.accumulator = 0.0;
    state.lastTime = now;
    state.nextDue = now + state.period;
    return state.period;
}

Result due(State& state, double now, int mode) {
    const double period = periodOf(mode);
    // A changed mode or target rate, or a clock that ran backwards, restarts the timing with no
    // period due.
    if (!state.started || state.mode != mode || state.period != period || state.lastTime > now) {
        start(state, now, mode);
        return {0, state.period, state.nextDue};
    }

    const double elapsed = now - state.lastTime;
    state.lastTime = now;
    if (elapsed >= state.stallGap) {
        // After a stall the phase restarts without catching up.
        state.accumulator = 0.0;
        state.nextDue = now + state.period;
        return {0, state.period, state.nextDue};
    }

    const double total = elapsed + state.accumulator;
    // With a 1/60 s period, 0.040 s elapsed and 0.005 s carried over make 0.045 s: two periods,
    // about 0.0117 s left, next due in 0.005 s.
    const int periods = static_cast<int>(std::floor((total + kRoundingSlack) / state.period));
    const double remainder = total - periods * state.period;
    // The rounding slack can count a period slightly early, leaving a tiny negative remainder that
    // must not be carried over.
    if (remainder < 0.0) {
        state.accumulator = 0.0;
        state.nextDue = now + state.period;
    } else {
        state.accumulator = remainder;
        state.nextDue = now + (state.period - remainder);
    }
    return {periods, state.period, state.nextDue};
}

}  // namespace frameScheduler

// Rates outside 30 to 360 Hz are clamped, so the mode 0 period is never a division by zero.
void setTargetRefreshRate(double hz) { gTargetRefreshRate = std::clamp(hz, kMinTargetRate, kMaxTargetRate); }

double targetRefreshRate() { return gTargetRefreshRate; }

void setMonitorPacing(bool on) { gMonitorPacing = on; }

bool monitorPacing() { return gMonitorPacing; }

}  // namespace ambrel
