#include "game/port/random_streams.h"

#include <array>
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

// Off the main thread a draw is rare (and reported), so it may take a spin lock; the main thread's
// thousands of draws a busy frame take none.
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

// The states are atomics so that a draw off the main thread races with none of the main thread's:
// the lock serialises draws of other threads with each other, and the main thread stores its new
// state without a locked instruction (a concurrent draw elsewhere may then give a value twice, in
// a run already reported as non-reproducible).
struct Streams {
    SpinLock spin;
    std::atomic<std::uint32_t> simulation{kSimulationStart};
    std::atomic<std::uint32_t> screen{kScreenStart};
    std::atomic<std::uint32_t> draw{kDrawStart};
    // The recorded main thread, as the address of its own `threadMark`; null while none is recorded.
    std::atomic<const void*> mainThread{nullptr};
    // The main thread while deterministic mode is on, else null: the one test of the usual draw.
    std::atomic<const void*> fastThread{nullptr};
    bool offThreadReported = false;  // under the lock
};

constinit Streams gStreams;
thread_local constinit char threadMark = 0;  // its address tells one thread from another cheaply

std::uint32_t step(std::uint32_t state) { return state * kLcgMultiplier + kLcgIncrement; }
// The stream's step taken n times is again a multiply and an add (mod 2^32): the pairs for n up to
// kJumpLimit, so that skipping the draws of a particle walk costs one step instead of one a draw.
struct Jump {
    std::uint32_t multiplier;
    std::uint32_t increment;
};
constexpr int kJumpLimit = 64;
constexpr std::array<Jump, kJumpLimit + 1> kJumps = [] {
    std::array<Jump, kJumpLimit + 1> jumps{};
    jumps[0] = {1u, 0u};
    for (int n = 1; n <= kJumpLimit; ++n)
        jumps[n] = {jumps[n - 1].multiplier * kLcgMultiplier, jumps[n - 1].increment * kLcgMultiplier + kLcgIncrement};
    return jumps;
}();
static_assert(kJumps[1].multiplier == kLcgMultiplier && kJumps[1].increment == kLcgIncrement);
std::uint32_t stepMany(std::uint32_t state, int count) {
    for (; count > kJumpLimit; count -= kJumpLimit)
        state = state * kJumps[kJumpLimit].multiplier + kJumps[kJumpLimit].increment;
    const Jump& last = kJumps[count > 0 ? count : 0];
    return state * last.multiplier + last.increment;
}

int valueOf(std::uint32_t state) {
    return static_cast<int>((state >> kDrawShift) & static_cast<std::uint32_t>(randMax()));
}

[[gnu::noinline]] int drawOffThread(std::atomic<std::uint32_t>& state) {
    Streams& s = gStreams;
    const std::lock_guard lock(s.spin);
    if (s.mainThread.load(std::memory_order_relaxed) != nullptr && !s.offThreadReported) {
        s.offThreadReported = true;
        std::fputs("[netplay-det] RNG draw from a non-main thread\n", stderr);
    }
    std::uint32_t old = state.load(std::memory_order_relaxed);
    while (!state.compare_exchange_weak(old, step(old), std::memory_order_relaxed)) {
    }
    return valueOf(step(old));
}

int drawFrom(std::atomic<std::uint32_t>& state) {
    if (gStreams.mainThread.load(std::memory_order_relaxed) != &threadMark) return drawOffThread(state);
    const std::uint32_t next = step(state.load(std::memory_order_relaxed));
    state.store(next, std::memory_order_relaxed);
    return valueOf(next);
}

// The runtime library's generator kept to 0..randMax(), as on the console (RAND_MAX is wider on Linux).
int runtimeRand() { return std::rand() % (randMax() + 1); }

[[gnu::noinline]] int drawChecked(std::atomic<std::uint32_t>& state) {
    if (!isDeterministic()) return runtimeRand();
    return drawFrom(state);
}

// A draw of the main thread in deterministic mode (thousands a busy frame) asks the run mode nothing.
int drawInMode(std::atomic<std::uint32_t>& state) {
    if (gStreams.fastThread.load(std::memory_order_relaxed) != &threadMark) return drawChecked(state);
    const std::uint32_t next = step(state.load(std::memory_order_relaxed));
    state.store(next, std::memory_order_relaxed);
    return valueOf(next);
}

void fnvAdd(std::uint32_t& hash, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        hash ^= (value >> (8 * i)) & 0xFFu;
        hash *= kFnv32Prime;
    }
}

}  // namespace

int rand() { return drawInMode(gStreams.simulation); }

int randUi() { return drawInMode(gStreams.screen); }

int randDraw() { return drawInMode(gStreams.draw); }

Stream streamOf(int (*draw)()) {
    return draw == &rand       ? Stream::kSimulation
           : draw == &randUi   ? Stream::kScreen
           : draw == &randDraw ? Stream::kDraw
                               : Stream::kOther;
}

void skipDraws(Stream stream, int (*draw)(), int count) {
    Streams& s = gStreams;
    std::atomic<std::uint32_t>* state = stream == Stream::kSimulation ? &s.simulation
                                        : stream == Stream::kScreen   ? &s.screen
                                        : stream == Stream::kDraw     ? &s.draw
                                                                      : nullptr;
    if (state == nullptr || s.fastThread.load(std::memory_order_relaxed) != &threadMark) {
        for (int i = 0; i < count; ++i) draw();
        return;
    }
    state->store(stepMany(state->load(std::memory_order_relaxed), count), std::memory_order_relaxed);
}

void skipDraws(int (*draw)(), int count) { skipDraws(streamOf(draw), draw, count); }

void markMainThread() {
    gStreams.mainThread.store(&threadMark, std::memory_order_relaxed);
    runModeChanged();
}

void runModeChanged() {
    Streams& s = gStreams;
    s.fastThread.store(isDeterministic() ? s.mainThread.load(std::memory_order_relaxed) : nullptr,
                       std::memory_order_relaxed);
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
    gStreams.simulation.store(hash, std::memory_order_relaxed);
    gStreams.screen.store(hash ^ kScreenSeedXor, std::memory_order_relaxed);
    gStreams.draw.store(hash ^ kDrawSeedXor, std::memory_order_relaxed);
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

std::uint32_t simulationStreamState() { return gStreams.simulation.load(std::memory_order_relaxed); }

std::uint32_t screenStreamState() { return gStreams.screen.load(std::memory_order_relaxed); }

std::uint32_t drawStreamState() { return gStreams.draw.load(std::memory_order_relaxed); }

void advanceSimulationStream() { drawFrom(gStreams.simulation); }

namespace detail {
void resetRandomStreams() {
    Streams& s = gStreams;
    const std::lock_guard lock(s.spin);
    s.simulation.store(kSimulationStart, std::memory_order_relaxed);
    s.screen.store(kScreenStart, std::memory_order_relaxed);
    s.draw.store(kDrawStart, std::memory_order_relaxed);
    s.mainThread.store(nullptr, std::memory_order_relaxed);
    s.fastThread.store(nullptr, std::memory_order_relaxed);
    s.offThreadReported = false;
}
}  // namespace detail

}  // namespace ambrel::det
