#pragma once
// How the GL back end reaches the program's tick statistics, which live above it: the start-up
// fills the hooks in; without them nothing is measured.

namespace ambrel::gl {

struct PerfHooks {
    bool (*tickStatsEnabled)() = nullptr;                     // per-tick statistics are collected
    void (*pushSample)(int channel, double value) = nullptr;  // one sample into a tick-statistics channel
};

PerfHooks& perfHooks();

inline bool tickStatsEnabled() { return perfHooks().tickStatsEnabled && perfHooks().tickStatsEnabled(); }
inline void pushSample(int channel, double value) {
    if (perfHooks().pushSample && value >= 0) perfHooks().pushSample(channel, value);
}

}  // namespace ambrel::gl
