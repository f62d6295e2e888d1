#pragma once
// A fixed-step, seeded clock for game-logic tests: each tick writes the step into the system
// object's frame time, the run mode reads as deterministic (unless asked otherwise), and draws
// come from a seeded stream that gives the same values on every machine. The previous frame time
// and run-mode queries are put back when the clock ends.
#include <cstdint>
#include <random>

#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::test {

class TestClock {
public:
    static constexpr float kThirtyHz = 1.0f / 30.0f;

    explicit TestClock(float step = kThirtyHz, std::uint32_t seed = 1, bool deterministic = true)
        : step_(step),
          stream_(seed),
          savedDt_(gsys->frameDt),
          savedQuery_(runModeQueries.isDeterministic),
          savedForceOn_(runModeQueries.forceOnWhenDeterministic) {
        deterministicFlag() = deterministic;
        runModeQueries.isDeterministic = [] { return deterministicFlag(); };
        runModeQueries.forceOnWhenDeterministic = [](int value) { return deterministicFlag() ? 1 : value; };
        gsys->frameDt = step_;
    }
    ~TestClock() {
        gsys->frameDt = savedDt_;
        runModeQueries.isDeterministic = savedQuery_;
        runModeQueries.forceOnWhenDeterministic = savedForceOn_;
    }
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    // One tick: the frame time is the step.
    void tick() {
        ++ticks_;
        gsys->frameDt = step_;
    }
    void setDeterministic(bool on) { deterministicFlag() = on; }

    // The next value of the seeded stream, 0 .. bound - 1.
    std::uint32_t draw(std::uint32_t bound) { return static_cast<std::uint32_t>(stream_() % bound); }
    // A value in [low, high) from the seeded stream.
    float drawIn(float low, float high) {
        constexpr std::uint32_t kSteps = 1u << 16;
        return low + (high - low) * static_cast<float>(draw(kSteps)) / static_cast<float>(kSteps);
    }

    float step() const { return step_; }
    std::uint32_t ticks() const { return ticks_; }

private:
    static bool& deterministicFlag() {
        static bool flag = true;
        return flag;
    }

    float step_;
    std::minstd_rand stream_;  // fully specified by the standard: the same draws everywhere
    std::uint32_t ticks_ = 0;
    float savedDt_;
    bool (*savedQuery_)();
    int (*savedForceOn_)(int);
};

}  // namespace ambrel::test
