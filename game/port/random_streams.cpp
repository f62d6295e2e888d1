#include "game/port/random_streams.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <thread>

#include "game/port/env_switch.h"
#include "game/port/module_resets.h"
#include "game/port/run_mode.h"

namespace ambrel::det {

namespace {

constexpr std::uint32_t kSimulationStart = 1;
constexpr std::uint32_t kScreenStart = 0x00C05E77;
constexpr std::uint32_t kDrawStart = 0x00D7A3E5;
constexpr std::uint32_t kLcgMultiplier = 1103515245u;
constexpr std::uint32_t kLcgIncrement = 12345u;
constexpr int kDrawShift = 16;                         // a draw is bits 16..30 of the new state
constexpr std::uint32_t kScreenSeedXor = 0x9E3779B9u;  // keeps the screen stream apart from the simulation's
constexpr std::uint32_t kDrawSeedXor = 0x7F4A7C15u;    // and the draw-only stream apart from both
constexpr std::uint32_t kFnv32Offset = 0x811C9DC5u;
constexpr std::uint32_t kFnv32Prime = 0x01000193u;

// A draw is a few instructions and almost never contended (the main thread draws nearly all), so
// a spin lock costs far less than a mutex on the thousands of draws of a busy frame.
class SpinLock {
public:
    void lock() {
        while (flag_.test_and_set(std::memory_order_acquire)) {
            while (flag_.test(std::memory_order_relaxed)) std::this_thread::yield();
        }
    }
    void unlock() { flag_.clear(std::memory_order_release); }

private:
    std::atomic_flag flag_;
};

struct Streams {
    SpinLock spin;
    std::uint32_t simulation = kSimulationStart;
    std::uint32_t screen = kScreenStart;
    std::uint32_t draw = kDrawStart;
    std::thread::id mainThread;
    bool mainThreadRecorded = false;
    bool offThreadReported = false;
};

Streams& streams() {
    static Streams instance;
    return instance;
}

// Caller holds the lock.
int drawLocked(Streams& s, std::uint32_t& state) {
    if (s.mainThreadRecorded && !s.offThreadReported && std::this_thread::get_id() != s.mainThread) {
        s.offThreadReported = true;
        std::fputs("[netplay-det] RNG draw from a non-main thread\n", stderr);
    }
    state = state * kLcgMultiplier + kLcgIncrement;
    return static_cast<int>((state >> kDrawShift) & static_cast<std::uint32_t>(randMax()));
}

void fnvAdd(std::uint32_t& hash, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        hash ^= (value >> (8 * i)) & 0xFFu;
        hash *= kFnv32Prime;
    }
}

}  // namespace

// The runtime library's generator kept to 0..randMax(), as on the console (RAND_MAX is wider on Linux).
static int runtimeRand() { return std::rand() % (randMax() + 1); }

int rand() {
    if (!isDeterministic()) return runtimeRand();
    Streams& s = streams();
    const std::lock_guard lock(s.spin);
    return drawLocked(s, s.simulation);
}

int randUi() {
    if (!isDeterministic()) return runtimeRand();
    Streams& s = streams();
    const std::lock_guard lock(s.spin);
    return drawLocked(s, s.screen);
}

int randDraw() {
    if (!isDeterministic()) return runtimeRand();
    Streams& s = streams();
    const std::lock_guard lock(s.spin);
    return drawLocked(s, s.draw);
}

void markMainThread() {
    Streams& s = streams();
    const std::lock_guard lock(s.spin);
    s.mainThread = std::this_thread::get_id();
    s.mainThreadRecorded = true;
}

std::uint32_t sessionSeed() {
    const auto value = envValue("BUDLET_NETPLAY_SEED");
    if (!value || value->empty()) return 0;
    errno = 0;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(value->c_str(), &end, 0);
    const bool valid = (*value)[0] != '-' && errno == 0 && end != nullptr && *end == '\0' &&
                       parsed <= std::numeric_limits<std::uint32_t>::max();
    if (!valid) {
        std::fprintf(stderr, "[netplay-det] invalid %s='%s', using %u\n", "BUDLET_NETPLAY_SEED", value->c_str(), 0u);
        return 0;
    }
    return static_cast<std::uint32_t>(parsed);
}

void reseedDay(std::int32_t day, std::int32_t stage) {
    if (!isDeterministic()) return;
    const std::uint32_t seed = sessionSeed();
    std::uint32_t hash = kFnv32Offset;
    fnvAdd(hash, seed);
    fnvAdd(hash, static_cast<std::uint32_t>(day));
    fnvAdd(hash, static_cast<std::uint32_t>(stage));
    Streams& s = streams();
    {
        const std::lock_guard lock(s.spin);
        s.simulation = hash;
    }
    {
        const std::lock_guard lock(s.spin);
        s.screen = hash ^ kScreenSeedXor;
        s.draw = hash ^ kDrawSeedXor;
    }
    std::printf("[netplay-det] reseed day=%d stage=%d sessionSeed=%u hash=0x%08x tick=%u\n", day, stage, seed, hash,
                currentTick());
    std::fflush(stdout);
}

std::uint16_t angleToU16(float radians) {
    if (!std::isfinite(radians)) return 0;
    constexpr float kTwoPi = 6.2831855f;
    constexpr float kNoFractionFrom = 8388608.0f;  // 2^23: floats this large have no fractional part
    constexpr float kTurnsPerCircle = 65536.0f;
    const float turns = radians / kTwoPi;
    float fraction = 0.0f;
    if (std::fabs(turns) < kNoFractionFrom) {
        fraction = turns - std::floor(turns);
        if (fraction >= 1.0f) fraction -= 1.0f;
    }
    // Rounded by adding a half in single precision and truncating, as every build must.
    const auto steps =
        static_cast<std::uint32_t>(fraction * kTurnsPerCircle + 0.5f);  // NOLINT(bugprone-incorrect-roundings)
    return static_cast<std::uint16_t>(steps);                           // a full turn (65536) wraps to 0
}

std::uint32_t simulationStreamState() {
    Streams& s = streams();
    const std::lock_guard lock(s.spin);
    return s.simulation;
}

std::uint32_t screenStreamState() {
    Streams& s = streams();
    const std::lock_guard lock(s.spin);
    return s.screen;
}

std::uint32_t drawStreamState() {
    Streams& s = streams();
    const std::lock_guard lock(s.spin);
    return s.draw;
}

void advanceSimulationStream() {
    Streams& s = streams();
    const std::lock_guard lock(s.spin);
    drawLocked(s, s.simulation);
}

namespace detail {
void resetRandomStreams() {
    Streams& s = streams();
    const std::lock_guard lock(s.spin);
    s.simulation = kSimulationStart;
    s.screen = kScreenStart;
    s.draw = kDrawStart;
    s.mainThread = {};
    s.mainThreadRecorded = false;
    s.offThreadReported = false;
}
}  // namespace detail

}  // namespace ambrel::det
