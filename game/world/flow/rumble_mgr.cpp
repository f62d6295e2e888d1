/*
 * Keeps the running vibration requests of each pad and turns them into one motor command per pad
 * and frame. The curves are built once: most from a row of shape numbers, four from hand-written
 * tables. A request takes a free entry in its port's table, and the frame update advances that
 * entry, samples its curve and frees it when the curve has run out. The null curve pointer is what
 * marks an entry as free, so stopping a request just means resetting its entry.
 */
#include "game/world/flow/rumble_mgr.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "game/port/env_switch.h"
#include "game/port/run_mode.h"
#include "src/sysBrisel/console/pad_motor.h"
#include "src/sysBrisel/system/system.h"

namespace {

// Sizes both arrays of every made curve. A shape with more points would index past them, which the
// compile-time build of kMade rejects.
constexpr int kMaxPoints = 38;  // the longest curve

// The curves given as tables; the others are made by shapeCurve below.
constexpr float kCurve2Times[] = {0.0f, 0.08f, 0.1f, 0.16f, 0.3f};
constexpr float kCurve2Levels[] = {0.8f, 0.7f, 0.3f, 0.04f, 0.01f};
constexpr float kCurve4Times[] = {0.0f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f};
constexpr float kCurve4Levels[] = {0.9f, 0.9f, 0.1f, 0.3f, 0.3f, 0.0f};
constexpr float kCurve10Times[] = {0.0f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f};
constexpr float kCurve10Levels[] = {0.75f, 0.75f, 0.1f, 0.27f, 0.27f, 0.0f};
constexpr float kCurve19Times[] = {0.0f, 0.08f, 0.1f};
constexpr float kCurve19Levels[] = {1.0f, 0.9f, 0.0f};

// Per curve: its point count, its length in seconds and its first level. The lengths lie between
// 0.1 s and 1.7 s.
struct CurveShape {
    int count;
    float seconds;
    float peak;
};
// The index is the curve kind. Rows 2, 4, 10 and 19 are shaped too, but kCurves then replaces them
// with the hand-written tables, so editing those rows alone changes nothing that plays.
constexpr CurveShape kShapes[RumbleMgr::kCurveCount] = {
    {11, 0.5f, 0.8f}, {24, 1.2f, 0.6f},  {5, 0.3f, 0.8f},  {28, 1.4f, 0.7f},  {6, 0.3f, 0.9f},
    {21, 1.0f, 0.5f}, {20, 0.9f, 0.6f},  {20, 0.9f, 0.4f}, {10, 0.45f, 0.9f}, {11, 0.5f, 0.7f},
    {6, 0.3f, 0.75f}, {14, 0.65f, 0.6f}, {25, 1.2f, 0.8f}, {14, 0.65f, 0.5f}, {8, 0.35f, 1.0f},
    {6, 0.25f, 0.6f}, {27, 1.3f, 0.7f},  {38, 1.7f, 0.9f}, {15, 0.7f, 0.8f},  {3, 0.1f, 1.0f},
};

// Points past the shape's count stay 0 and are not reached, because the curve carries its own
// count.
struct CurveData {
    std::array<float, kMaxPoints> times{};
    std::array<float, kMaxPoints> levels{};
};

// A falling level that throbs: even points at the falling envelope, odd ones a quarter lower,
// the last point 0.
constexpr CurveData shapeCurve(const CurveShape& shape) {
    CurveData data;
    // At least two points are needed, since the position along the curve is divided by this. Shape
    // 0 (11 points, 0.5 s, peak 0.8) gives point 1 at 0.05 s with 0.72 * 0.75 = 0.54, and point 2
    // at 0.1 s with 0.64.
    const int last = shape.count - 1;
    for (int i = 0; i <= last; ++i) {
        const float along = float(i) / float(last);
        data.times[i] = shape.seconds * along;
        const float envelope = shape.peak * (1.0f - along);
        data.levels[i] = i % 2 == 0 ? envelope : envelope * 0.75f;
    }
    return data;
}

// Kept at namespace scope because kCurves stores pointers into these arrays, which must live as
// long as the program.
constexpr auto kMade = [] {
    std::array<CurveData, RumbleMgr::kCurveCount> made{};
    for (int k = 0; k < RumbleMgr::kCurveCount; ++k) made[k] = shapeCurve(kShapes[k]);
    return made;
}();

const std::array<RumbleCurve, RumbleMgr::kCurveCount> kCurves = [] {
    std::array<RumbleCurve, RumbleMgr::kCurveCount> curves{};
    for (int k = 0; k < RumbleMgr::kCurveCount; ++k) {
        curves[k] = RumbleCurve{kShapes[k].count, kMade[k].times.data(), kMade[k].levels.data()};
    }
    curves[2] = RumbleCurve{5, kCurve2Times, kCurve2Levels};
    curves[4] = RumbleCurve{6, kCurve4Times, kCurve4Levels};
    curves[10] = RumbleCurve{6, kCurve10Times, kCurve10Levels};
    curves[19] = RumbleCurve{3, kCurve19Times, kCurve19Levels};
    return curves;
}();

// The curve's level at `time`, linear between the last point below the time and the next one;
// negative when the time is beyond the last point.
float sample(const RumbleCurve& curve, float time) {
    const int last = curve.count - 1;
    if (time > curve.times[last]) return -1.0f;
    int below = 0;
    while (below + 1 < last && curve.times[below + 1] < time) ++below;
    const float t0 = curve.times[below];
    const float t1 = curve.times[below + 1];
    const float span = t1 - t0;
    // Two points at the same time would divide by zero; the later point's level is taken instead.
    const float along = span > 0.0f ? (time - t0) / span : 1.0f;
    return curve.levels[below] + (curve.levels[below + 1] - curve.levels[below]) * along;
}

float clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

// Test knob: with BUDLET_NETPLAY_TEST_KNOBS=1 and BUDLET_NETPLAY_TEST_RUMBLE=1 every request that
// takes an entry prints its curve, pad and strength, so that a scripted run can be checked for what
// shook the pads (a headless run has no motor to feel).
void reportEntry(int kind, int port, float strength) {
    // Read at the first request only; changing the variables later in the run has no effect.
    static const bool on = ambrel::det::envIsExactlyOne("BUDLET_NETPLAY_TEST_KNOBS") &&
                           ambrel::det::envIsExactlyOne("BUDLET_NETPLAY_TEST_RUMBLE");
    if (!on) return;
    std::printf("[netplay-test] rumble %d on pad %d, strength %.2f, at tick %u\n", kind, port,
                static_cast<double>(strength), ambrel::det::currentTick());
    std::fflush(stdout);
}

}  // namespace

RumbleMgr::CaptainPosition RumbleMgr::captainPosition = nullptr;

// Does not check the range; start rejects a bad kind before it asks for the curve.
const RumbleCurve& RumbleMgr::curve(int kind) { return kCurves[static_cast<std::size_t>(kind)]; }

// Only the first kChannelPorts ports get storage. The other pointers stay null, which is why the
// loops over kPorts test for null.
RumbleMgr::RumbleMgr() {
    for (int port = 0; port < kChannelPorts; ++port) {
        padStore_[port].port = port;
        pads[port] = &padStore_[port];
        channels[port] = &channelStore_[port];
    }
}

void RumbleMgr::reset() {
    level = 0.0f;
    boostTime = 0.0f;
    for (ChannelTable* table : channels) {
        if (table == nullptr) continue;
        table->level = 0.0f;
        for (Entry& entry : table->entries) entry = Entry{};
    }
    for (PadChannel* pad : pads) {
        if (pad != nullptr) ambrel::pad::controlMotor(pad->port, kMotorStopHard);
    }
    paused = false;
}

void RumbleMgr::stopAll() {
    for (ChannelTable* table : channels) {
        if (table == nullptr) continue;
        for (Entry& entry : table->entries) entry = Entry{};
    }
}

void RumbleMgr::stopForPlayer(int kind, int player) {
    if (player < 0 || player >= kPorts || channels[player] == nullptr) return;
    for (Entry& entry : channels[player]->entries) {
        // The same curve can run in several entries at once, as start does not look for
        // duplicates, so the search goes on after a match.
        if (entry.curve != nullptr && entry.kind == kind) entry = Entry{};
    }
}

void RumbleMgr::start(int kind, int port, float strength) {
    if (!on || paused || port < 0 || port >= kPorts || channels[port] == nullptr) return;
    if (kind < 0 || kind >= kCurveCount) return;
    for (Entry& entry : channels[port]->entries) {
        // With all 32 entries running, the loop ends without a free one and the request is
        // dropped; no running entry is replaced.
        if (entry.curve != nullptr) continue;
        entry.time = 0.0f;
        entry.value = 0.0f;
        entry.kind = kind;
        entry.curve = &curve(kind);
        entry.strength = strength;
        reportEntry(kind, port, strength);
        return;
    }
}

void RumbleMgr::startForPlayer(int kind, int player) { start(kind, player, 1.0f); }

void RumbleMgr::startForNavis(int kind, const Vector3f& position) {
    if (captainPosition == nullptr) return;
    for (int player = 0; player < kChannelPorts; ++player) {
        Vector3f captain;
        if (!captainPosition(player, captain)) continue;
        const float dx = captain.x - position.x;
        const float dy = captain.y - position.y;
        const float dz = captain.z - position.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        // A captain 250 units away gets strength 0.75. Out of range the request still takes an
        // entry, which plays at strength 0 until its curve ends.
        start(kind, player, distance < kNaviRange ? 1.0f - distance / kNaviRange : 0.0f);
    }
}

void RumbleMgr::update() {
    const float dt = gsys->frameDt;
    for (int port = 0; port < kPorts; ++port) {
        ChannelTable* table = channels[port];
        if (table == nullptr) continue;
        float strongest = 0.0f;
        for (Entry& entry : table->entries) {
            entry.value = 0.0f;
            if (entry.curve == nullptr) continue;
            // Time moves on before sampling, so a new request is first felt at the level one frame
            // into its curve.
            entry.time += dt;
            const float value = sample(*entry.curve, entry.time);
            // Negative is the end mark of sample, not a level; the entry becomes free for the next
            // request.
            if (value < 0.0f) {
                entry = Entry{};
                continue;
            }
            entry.value = value * entry.strength;
            if (entry.value > strongest) strongest = entry.value;
        }
        // The strength is not limited by start, so the scaled level can exceed 1. The pulse
        // generator below relies on at most 1.
        float out = strongest > 1.0f ? 1.0f : strongest;
        table->level = out;
        // Lifts middle levels and leaves 0 and 1 as they are: with boostTime 0.5, a level of 0.5
        // becomes 0.5 * (2 * 0.5 * 0.5 + 1) = 0.75. The table's own level keeps the value from
        // before the boost.
        if (boostTime > 0.0f) out = clamp01(out * (2.0f * boostTime * (1.0f - out) + 1.0f));
        level = out;

        PadChannel* pad = pads[port];
        if (pad == nullptr) continue;
        // The level decides how often the motor pulses: at a steady 0.25 from an empty
        // accumulator, the sum reaches 1 on the fourth frame, which rumbles, and the three before
        // it get a plain stop. Only 1 is taken off per pulse, so the remainder counts toward the
        // next.
        pad->accumulator += out;
        pad->level = out;
        if (out <= 0.0f) {
            ambrel::pad::controlMotor(pad->port, kMotorStopHard);
        } else if (pad->accumulator >= 1.0f) {
            pad->accumulator -= 1.0f;
            ambrel::pad::controlMotor(pad->port, kMotorRumble);
        } else {
            ambrel::pad::controlMotor(pad->port, kMotorStop);
        }
    }
    // Lowered after the port loop, so that both pads use the same boost within a frame.
    if (boostTime > 0.0f) boostTime -= dt;
}
