/*
 * Holds the state that lets one tick be drawn twice: which pass is running, the camera to give
 * back after the simulation pass, and the matrix pointers that shapes had before the presentation
 * pass. useFixedCamera and restoreCamera bracket the first pass and switch GL suppression on and
 * off with the camera. preparePresentationPass, saveShapeMatrix and restoreSavedShapes bracket the
 * second. Everything sits in one static state without locking, and the calls rely on the order
 * given in the header.
 */
#include "game/port/two_pass_tick.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "game/gx/backends/gl_suppress.h"
#include "game/port/env_switch.h"
#include "game/port/module_resets.h"
#include "game/port/run_mode.h"
#include "platform/threads.h"

namespace ambrel::det {

namespace {

constexpr std::size_t kSavedShapeReserve = 256;
// The slot count has to stay a power of two, because slots - 1 serves as the index mask; growSeen
// only doubles it.
constexpr std::size_t kSeenSlotsFirst = 2 * kSavedShapeReserve;  // kept at most half full
constexpr std::uint32_t kStatisticsPeriod = 600;                 // ticks between two statistics lines
// Differs from 0 so that the environment is read once, at the first presentation pass, and not
// again when the knob is off.
constexpr int kStallUnread = -1;

struct SeenShape {
    const Shape* shape = nullptr;
    std::uint32_t pass = 0;
};

struct TwoPassState {
    bool secondPass = false;
    std::uint64_t framesStarted = 0;
    std::uint64_t savedShapeCount = 0;
    std::vector<SavedShape> savedShapes;
    // The shapes of savedShapes by address, for the once-per-pass test: open addressing, a slot
    // counting only while its pass mark is the current one, so that emptying the list is one increment.
    std::vector<SeenShape> seen;
    // Starts at 1 because a blank slot carries pass 0 and must not count as taken.
    std::uint32_t seenPass = 1;
    const Graphics* cameraOwner = nullptr;
    Camera* previousCamera = nullptr;
    int presentStallMs = kStallUnread;  // 0: knob off
    int presentStallEvery = 0;
};

TwoPassState state;

void identity(Matrix4f& m) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) m.m[r][c] = r == c ? 1.0f : 0.0f;
    }
}

std::unique_ptr<Camera> makeFixedCamera() {
    constexpr float kFieldOfView = 60.0f;  // degrees, vertical
    constexpr float kAspect = 1.7777778f;  // 16:9
    constexpr float kNear = 100.0f;
    constexpr float kFar = 10000.0f;
    constexpr float kPi = 3.14159265f;
    constexpr float kDegreesPerHalfTurn = 180.0f;
    auto camera = std::make_unique<Camera>();
    camera->fov = kFieldOfView;
    camera->aspect = kAspect;
    camera->vNear = kNear;
    camera->vFar = kFar;
    identity(camera->view);
    identity(camera->inverseView);
    // Half of 60 degrees is 30, so cot is about 1.732 and the horizontal scale about 0.974.
    const float cot = 1.0f / std::tan(kFieldOfView * kPi / kDegreesPerHalfTurn * 0.5f);
    Matrix4f& p = camera->projection;
    p = Matrix4f{};
    p.m[0][0] = cot / kAspect;
    p.m[1][1] = cot;
    // The view looks down -z and depth runs from -1 to 1. At z = -100 the clip z is -100 and w is
    // 100, giving -1; at z = -10000 both are 10000, giving 1.
    p.m[2][2] = -(kFar + kNear) / (kFar - kNear);
    p.m[2][3] = -2.0f * kFar * kNear / (kFar - kNear);
    p.m[3][2] = -1.0f;
    return camera;
}

Camera& fixedCameraInstance() {
    static const std::unique_ptr<Camera> instance = makeFixedCamera();
    return *instance;
}

void readPresentStallKnob() {
    // Off before any check, so each early return below leaves the knob read and disabled.
    state.presentStallMs = 0;
    const auto value = envValue("BUDLET_NETPLAY_TEST_PRESENT_STALL");
    if (!envIsExactlyOne("BUDLET_NETPLAY_TEST_KNOBS") || !value) return;
    int ms = 0;
    int every = 0;
    // "50:4" sleeps 50 ms on each tick divisible by 4. Both numbers must be above 0, which also
    // keeps the later modulo from dividing by zero.
    if (std::sscanf(value->c_str(), "%d:%d", &ms, &every) != 2 || ms <= 0 || every <= 0) return;
    state.presentStallMs = ms;
    state.presentStallEvery = every;
    std::printf("[netplay] test: presentation stall %d ms every %d ticks\n", ms, every);
    std::fflush(stdout);
}

std::size_t seenSlotOf(const Shape* shape, std::size_t slots) {
    // Fibonacci hashing of the address; shapes are at least 16 bytes apart.
    constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;
    // The low four address bits hold nothing to tell shapes apart, so they are dropped before the
    // multiplication.
    const auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(shape)) >> 4;
    return static_cast<std::size_t>((key * kGolden) >> 32) & (slots - 1);
}

// Marks the shape as seen this pass; false when it already was.
bool markSeen(const Shape* shape) {
    std::vector<SeenShape>& seen = state.seen;
    std::size_t i = seenSlotOf(shape, seen.size());
    // Linear probing ends at the first slot not marked in this pass. The table must be non-empty
    // and have such a slot, which saveShapeMatrix ensures by growing it beforehand.
    while (seen[i].pass == state.seenPass) {
        if (seen[i].shape == shape) return false;
        i = (i + 1) & (seen.size() - 1);
    }
    seen[i] = {shape, state.seenPass};
    return true;
}

// A table twice the size, refilled from the list (which holds every shape seen this pass).
void growSeen() {
    const std::size_t slots = state.seen.empty() ? kSeenSlotsFirst : 2 * state.seen.size();
    // The fresh slots carry pass 0, so the pass number can restart at 1 before the list is entered
    // again.
    state.seen.assign(slots, SeenShape{});
    state.seenPass = 1;
    for (const SavedShape& entry : state.savedShapes) markSeen(entry.shape);
}

void forgetSeen() {
    state.savedShapes.clear();
    if (++state.seenPass == 0) {  // after 2^32 passes the old marks could count again
        std::fill(state.seen.begin(), state.seen.end(), SeenShape{});
        state.seenPass = 1;
    }
}

}  // namespace

void beginTick() {
    state.secondPass = false;
    ++state.framesStarted;
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    // The milliseconds are cut to 32 bits and wrap after about 49.7 days, so they serve for
    // differences and not as a date.
    decideFastForwardPresent(
        static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count()));
}
std::uint64_t framesStarted() { return state.framesStarted; }

void beginSecondPass() { state.secondPass = true; }
void endSecondPass() { state.secondPass = false; }
bool isFirstDrawPass() { return !state.secondPass; }
bool isNotSecondPass() { return !isDeterministic() || !state.secondPass; }
bool isDeterministicFirstPass() { return isDeterministic() && !state.secondPass; }
bool skipPresentationPass() { return false; }

bool glSuppressed() { return gx::glSuppressed(); }
void setGlSuppressed(int on) { gx::setGlSuppressed((on & 1) != 0); }
void countSkippedDraw() { gx::countSkippedDraw(); }
void countSuppressedGlCall() { gx::countSuppressedGlCall(); }
std::uint64_t skippedDraws() { return gx::skippedDraws(); }
std::uint64_t suppressedGlCalls() { return gx::suppressedGlCalls(); }
std::uint64_t savedShapeCount() { return state.savedShapeCount; }

const Camera& fixedCamera() { return fixedCameraInstance(); }

Camera* useFixedCamera(const Graphics* graphics, Camera* current) {
    Camera& fixed = fixedCameraInstance();
    state.cameraOwner = graphics;
    state.previousCamera = current;
    gx::setGlSuppressed(true);
    return &fixed;
}

std::optional<Camera*> restoreCamera(const Graphics* graphics) {
    gx::setGlSuppressed(false);
    std::optional<Camera*> previous;
    // An empty result means there is nothing to give back; a result holding a null pointer means
    // the previous camera was null. The null test keeps a null `graphics` from matching a cleared
    // owner.
    if (graphics != nullptr && graphics == state.cameraOwner) previous = state.previousCamera;
    state.cameraOwner = nullptr;
    state.previousCamera = nullptr;
    return previous;
}

void preparePresentationPass() {
    if (state.presentStallMs == kStallUnread) readPresentStallKnob();
    if (state.presentStallMs > 0 && currentTick() % static_cast<std::uint32_t>(state.presentStallEvery) == 0) {
        platform::sleepMilliseconds(static_cast<unsigned>(state.presentStallMs));
    }
    // Leftover entries are written back before the list is reused, or their shapes would keep the
    // presentation matrices.
    restoreSavedShapes();
    if (state.savedShapes.capacity() == 0) state.savedShapes.reserve(kSavedShapeReserve);
    if (state.seen.empty()) growSeen();
    // Reset here and not in restoreSavedShapes, so printTwoPassStatistics can still report the
    // pass after its list is emptied.
    state.savedShapeCount = 0;
}

void saveShapeMatrix(Shape* shape, Matrix4f* matrices) {
    if (shape == nullptr) return;
    // Tested before the lookup, counting the entry about to be added: with 512 slots the table
    // grows once the list holds 256 shapes. An empty table grows here too.
    if (2 * (state.savedShapes.size() + 1) > state.seen.size()) growSeen();
    // The first pointer saved in a pass wins; a later one could already belong to the presentation
    // pass.
    if (!markSeen(shape)) return;
    if (state.savedShapes.capacity() == 0) state.savedShapes.reserve(kSavedShapeReserve);
    state.savedShapes.push_back({shape, matrices});
    ++state.savedShapeCount;
}

std::size_t savedShapeListSize() { return state.savedShapes.size(); }

SavedShape savedShapeEntry(std::size_t index) {
    if (index >= state.savedShapes.size()) return {};
    return state.savedShapes[index];
}

void restoreSavedShapes() {
    for (const SavedShape& entry : state.savedShapes) entry.shape->animMatrices = entry.matrices;
    forgetSeen();
}

// Dropped entries cannot be restored later: their shapes keep whatever matrices they have now.
void clearSavedShapes() { forgetSeen(); }

void printTwoPassStatistics() {
    const std::uint32_t tick = currentTick();
    if (tick % kStatisticsPeriod != 0) return;
    std::printf("[netplay] two-pass tick=%u null_attempted=%llu null_gl=%llu saved_shapes=%llu\n", tick,
                static_cast<unsigned long long>(skippedDraws()), static_cast<unsigned long long>(suppressedGlCalls()),
                static_cast<unsigned long long>(state.savedShapeCount));
    std::fflush(stdout);
}

namespace detail {
void resetTwoPassTick() {
    // The stall knob becomes unread again and is taken anew from the environment. The fixed camera
    // is not part of this state and survives.
    state = {};
    gx::resetGlSuppression();
}
}  // namespace detail

}  // namespace ambrel::det
