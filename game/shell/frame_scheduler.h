#pragma once
// When the next simulation tick is due while the buffer swap does not pace the loop, and the
// two process-wide pacing settings the main loop consults (target refresh rate, monitor pacing).
//
// The scheduler never reads a clock itself: every call is given `now`, so the main loop can
// hand it the steady clock and tests can hand it any sequence of times.

namespace ambrel {

namespace frameScheduler {

struct State {
    bool started = false;
    int mode = 1;           // frame-rate mode of the running schedule
    double stallGap = 0.5;  // seconds; a gap this long between two calls restarts the phase
    double period = 1.0 / 60.0;
    double lastTime = 0.0;     // seconds, time of the previous call
    double accumulator = 0.0;  // seconds gathered towards the next period, never negative
    double nextDue = 0.0;      // seconds, when the next period completes
};

struct Result {
    int due = 0;  // whole periods that have passed
    double period = 0.0;
    double nextDue = 0.0;
};

// Tick period of a frame-rate mode: 0 follows the target refresh rate, 1 is 60 Hz, 2 is 30 Hz,
// any other n is n/60 s.
double periodOf(int mode);

void init(State& state);
// Starts a schedule at `now`; returns its period.
double start(State& state, double now, int mode);
Result due(State& state, double now, int mode);

}  // namespace frameScheduler

// Clamped to 30..360 Hz.
void setTargetRefreshRate(double hz);
double targetRefreshRate();

// True: in frame-rate mode 0 the main loop ticks once per pass and the vsync wait of the swap paces it.
void setMonitorPacing(bool on);
bool monitorPacing();

}  // namespace ambrel
