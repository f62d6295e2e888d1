/*
 * Keeps two maps keyed by object address, one of recent position samples and one of spring states.
 * trailRecord adds a sample and measures speed over the newest ones that fill the window;
 * trailSample turns a position into smoothed velocity, then acceleration, then two spring offsets.
 * Entries stay until one of the two forgetting functions removes them, so those must run when the
 * memory behind the addresses is reused.
 */
#include "src/sysBrisel/world/motion_records.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "src/sysBrisel/world/world_hooks.h"

namespace ambrel {

namespace {

// The margin absorbs rounding: four updates of 1/120 s fill the window even if their sum falls
// just short of 1/30, so a fifth is not drawn in.
constexpr float kWindow = 0.0332333f;  // 1/30 s less 0.0001 s
constexpr float kSameSpot = 0.001f;    // a previous position farther from the last one is a jump
constexpr float kMaxFrameTime = 0.1f;
constexpr float kJumpSpeedSquared = 160000.0f;  // 400 units per second
constexpr float kSmoothing = 0.05f;             // seconds
constexpr float kLeanGain = 0.00012f;           // lean per unit of acceleration
// Critical damping would be 2 x 14 = 28, so 18.2 is a ratio of 0.65 and overshoots a little; the
// sway's 6.6 against 22 is 0.3 and swings for longer.
constexpr float kLeanStiffness = 196.0f;        // 14 per second
constexpr float kLeanDamping = 18.2f;
constexpr float kSwayGain = -0.0005f;     // swings against the acceleration
constexpr float kSwayStiffness = 121.0f;  // 11 per second
constexpr float kSwayDamping = 6.6f;
constexpr std::size_t kFirstRingSize = 8;  // a 1/30 s window at up to 120 updates a second, with room

std::unordered_map<const void*, TrailHistory>& histories() {
    static std::unordered_map<const void*, TrailHistory> map;
    return map;
}

std::unordered_map<const void*, LeanState>& leans() {
    static std::unordered_map<const void*, LeanState> map;
    return map;
}

void limitLength(float& x, float& z, float limit) {
    const float length = std::sqrt(x * x + z * z);
    // Both parts shrink alike, so the direction is kept: (0.3, 0.4) with limit 0.45 becomes (0.27,
    // 0.36). A zero length never reaches the division.
    if (length > limit) {
        x = x / length * limit;
        z = z / length * limit;
    }
}

// One semi-implicit Euler step of a damped spring towards `target`.
void springStep(float& offset, float& rate, float target, float stiffness, float damping, float dt) {
    // The rate is updated first and the offset uses the new value; using the old one would feed
    // energy into the swing.
    rate = rate + ((target - offset) * stiffness - rate * damping) * dt;
    offset = offset + rate * dt;
}

}  // namespace

void TrailHistory::pushFront(const TrailSample& sample) {
    // Also true for an empty ring, which makes the first allocation. Samples are copied newest
    // first, so head restarts at 0.
    if (count == ring.size()) {
        std::vector<TrailSample> grown(ring.empty() ? kFirstRingSize : 2 * ring.size());
        for (std::size_t i = 0; i < count; ++i) grown[i] = at(i);
        ring.swap(grown);
        head = 0;
    }
    // Adding the size before subtracting 1 keeps the unsigned index from underflowing: head 0 in a
    // ring of 8 becomes 7.
    head = (head + ring.size() - 1) % ring.size();
    ring[head] = sample;
    ++count;
}

void LeanState::reset(float x, float z) {
    lastX = x;
    lastZ = z;
    velocityX = velocityZ = 0.0f;
    initialised = true;
    leanX = leanZ = leanRateX = leanRateZ = 0.0f;
    swayX = swayZ = swayRateX = swayRateZ = 0.0f;
}

float trailRecord(const void* creature, float previousX, float previousZ, float currentX, float currentZ,
                  float duration) {
    TrailHistory& history = histories()[creature];
    // An update should start where the last one ended; if it does not, the creature was moved by
    // other means and the older samples would give a false speed.
    if (std::fabs(previousX - history.referenceX) > kSameSpot ||
        std::fabs(previousZ - history.referenceZ) > kSameSpot) {
        history.count = 0;
    }
    history.referenceX = currentX;
    history.referenceZ = currentZ;
    history.pushFront(TrailSample{previousX, previousZ, duration});

    float sum = 0.0f;
    std::size_t walked = 0;
    float fromX = 0.0f;
    float fromZ = 0.0f;
    for (std::size_t i = 0; i < history.count; ++i) {
        const TrailSample& sample = history.at(i);
        sum += sample.duration;
        ++walked;
        fromX = sample.x;
        fromZ = sample.z;
        if (sum >= kWindow) break;
    }
    // Samples older than the window are dropped here, which is what bounds the ring's growth.
    history.count = walked;
    if (sum <= 0.0f) return 0.0f;
    const float dx = currentX - fromX;
    const float dz = currentZ - fromZ;
    // Straight-line distance from the start of the oldest sample kept: four updates of 1/120 s
    // moving 1 unit each give 4 / (4 / 120) = 120 units per second, while a step out and back
    // gives 0.
    return std::sqrt(dx * dx + dz * dz) / sum;
}

LeanState* trailSample(const void* object, float x, float z, float duration, std::int32_t frame) {
    if (worldIsDeterministic() || duration <= 0.0f || duration > kMaxFrameTime) return nullptr;
    LeanState& state = leans()[object];
    if (!state.initialised) {
        state.frame = frame;
        state.reset(x, z);
        return &state;
    }
    // A second call in the same frame must not step the springs again.
    if (state.frame == frame) return &state;
    state.frame = frame;
    const float mx = x - state.lastX;
    const float mz = z - state.lastZ;
    // Squares are compared to avoid a root. At 1/60 s a move over about 6.7 units counts as a jump
    // and restarts at rest, so it causes no burst of acceleration.
    if (mx * mx + mz * mz > kJumpSpeedSquared * duration * duration) {
        state.reset(x, z);
        return &state;
    }
    const float oldX = state.lastX;
    const float oldZ = state.lastZ;
    const float oldVX = state.velocityX;
    const float oldVZ = state.velocityZ;
    state.lastX = x;
    state.lastZ = z;

    // The exponential makes smoothing independent of frame rate: one step of 1/60 s takes up about
    // 28% of the difference, the same as two of 1/120 s.
    const float k = 1.0f - std::exp(-duration / kSmoothing);
    state.velocityX = oldVX + ((x - oldX) / duration - oldVX) * k;
    state.velocityZ = oldVZ + ((z - oldZ) / duration - oldVZ) * k;
    const float ax = (state.velocityX - oldVX) / duration;
    const float az = (state.velocityZ - oldVZ) / duration;

    springStep(state.leanX, state.leanRateX, kLeanGain * ax, kLeanStiffness, kLeanDamping, duration);
    springStep(state.leanZ, state.leanRateZ, kLeanGain * az, kLeanStiffness, kLeanDamping, duration);
    limitLength(state.leanX, state.leanZ, LeanState::kMaxLean);
    springStep(state.swayX, state.swayRateX, kSwayGain * ax, kSwayStiffness, kSwayDamping, duration);
    springStep(state.swayZ, state.swayRateZ, kSwayGain * az, kSwayStiffness, kSwayDamping, duration);
    limitLength(state.swayX, state.swayZ, LeanState::kMaxSway);
    return &state;
}

void resetMotionRecords() {
    histories().clear();
    leans().clear();
}

void forgetMotionRecordsIn(const void* begin, const void* end) {
    const auto inRange = [&](const void* key) {
        // Compared as integers, because ordering pointers into unrelated objects with < is
        // unspecified. A LeanState pointer returned earlier is invalid once its entry is erased.
        const auto at = reinterpret_cast<std::uintptr_t>(key);
        return at >= reinterpret_cast<std::uintptr_t>(begin) && at < reinterpret_cast<std::uintptr_t>(end);
    };
    std::erase_if(histories(), [&](const auto& entry) { return inRange(entry.first); });
    std::erase_if(leans(), [&](const auto& entry) { return inRange(entry.first); });
}

}  // namespace ambrel
