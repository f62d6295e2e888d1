#include "tests/support/teki_parameter_writer.h"

#include <cstddef>
#include <initializer_list>
#include <iterator>

#include "tests/support/be_writer.h"

namespace ambrel::test {

namespace {

constexpr std::size_t kIdCount = 8;
constexpr std::size_t kCommonInts = 20;
constexpr std::size_t kCommonFloats = 50;
constexpr std::size_t kOldIntEnd = 17;         // integers 17-19 came with version 8
constexpr std::size_t kOldFloatEnd = 39;       // floats 39-49 came with version 8 ...
constexpr std::size_t kVersion8FloatEnd = 40;  // ... of which 39 only

void writeRange(BeWriter& out, const std::vector<std::int32_t>& values, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && i < values.size(); ++i) out.s32(values[i]);
}
void writeRange(BeWriter& out, const std::vector<float>& values, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && i < values.size(); ++i) out.f32(values[i]);
}

}  // namespace

Bytes tekiParameterFile(const TekiParameterDesc& desc) {
    BeWriter out;
    out.s32(desc.version);
    for (std::size_t i = 0; i < kIdCount; ++i) out.id(i < desc.ids.size() ? desc.ids[i] : "none");
    const std::size_t ints = desc.ints.size();
    const std::size_t floats = desc.floats.size();
    if (desc.version <= 7) {
        out.s32(0).s32(0);
        writeRange(out, desc.ints, 0, kOldIntEnd);
        writeRange(out, desc.ints, kCommonInts, ints);
        writeRange(out, desc.floats, 0, kOldFloatEnd);
        writeRange(out, desc.floats, kCommonFloats, floats);
    } else if (desc.version == 8) {
        writeRange(out, desc.ints, 0, ints);
        writeRange(out, desc.floats, 0, kVersion8FloatEnd);
        writeRange(out, desc.floats, kCommonFloats, floats);
    } else {
        writeRange(out, desc.ints, 0, ints);
        writeRange(out, desc.floats, 0, floats);
    }
    return out.data();
}

TekiParameterDesc plainTekiParameters(int intCount, int floatCount, std::int32_t version) {
    TekiParameterDesc desc;
    desc.version = version;
    desc.ints.assign(static_cast<std::size_t>(intCount), 0);
    desc.floats.assign(static_cast<std::size_t>(floatCount), 0.0f);
    desc.ints[3] = -1;  // SPAWN_TYPE: none
    desc.ints[9] = 3;   // SWALLOW_COUNT
    // FLICK_BUDL_COUNT_1-3 and FLICK_DAMAGE_COUNT_1-4: more Budlets at the feet, sooner a flick.
    const std::int32_t flickTable[] = {3, 6, 9, 12, 9, 6, 3};
    for (std::size_t i = 0; i < std::size(flickTable); ++i) desc.ints[10 + i] = flickTable[i];
    const struct {
        std::size_t index;
        float value;
    } floatsSet[] = {
        {0, 100.0f},    // LIFE
        {1, 1.0f},      // SCALE
        {2, 1.0f},      // WEIGHT
        {3, 40.0f},     // WALK_VELOCITY
        {4, 80.0f},     // RUN_VELOCITY
        {5, 3.0f},      // TURN_VELOCITY
        {6, 200.0f},    // VISIBLE_RANGE
        {7, 90.0f},     // VISIBLE_ANGLE
        {8, 30.0f},     // ATTACKABLE_RANGE
        {9, 60.0f},     // ATTACKABLE_ANGLE
        {10, 20.0f},    // ATTACK_RANGE
        {11, 15.0f},    // ATTACK_HIT_RANGE
        {12, 10.0f},    // ATTACK_POWER
        {15, 300.0f},   // DANGER_TERRITORY_RANGE
        {16, 200.0f},   // SAFETY_TERRITORY_RANGE
        {17, 30.0f},    // LIFE_GAUGE_OFFSET
        {18, 20.0f},    // SHADOW_SIZE
        {20, 10.0f},    // CORPSE_SIZE
        {21, 10.0f},    // CORPSE_HEIGHT
        {26, 150.0f},   // MESSAGE_RANGE
        {27, 2.0f},     // WARN_PERIOD
        {28, 1000.0f},  // VISIBLE_HEIGHT
        {30, 0.5f},     // DAMAGE_MOTION_PERIOD
        {31, 0.2f},     // DAMAGE_MOTION_AMPLITUDE
        {32, 0.5f},     // FLICK_PROBABILITY
        {33, 150.0f},   // UPPER_FLICK_POWER
        {34, 100.0f},   // LOWER_FLICK_POWER
        {36, 5.0f},     // LOWER_ATTACK_POWER
        {38, 60.0f},    // TRACE_ANGLE
        {43, 1.0f},     // BOMB_DAMAGE_RATE
        {44, 16.0f},    // COLLISION_RADIUS
        {45, 20.0f},    // LOWER_RANGE
    };
    for (const auto& f : floatsSet) {
        if (f.index < desc.floats.size()) desc.floats[f.index] = f.value;
    }
    return desc;
}

TekiParameterDesc kindTekiParameters(const std::string& kind, int intCount, int floatCount, std::int32_t version) {
    TekiParameterDesc desc = plainTekiParameters(intCount, floatCount, version);
    const auto setFloats = [&desc](std::size_t from, std::initializer_list<float> values) {
        for (float v : values) {
            if (from < desc.floats.size()) desc.floats[from] = v;
            ++from;
        }
    };
    if (kind == "mizigen") {
        desc.ints[3] = 6;  // SPAWN_TYPE: a qurione
    } else if (kind == "qurione") {
        desc.floats[25] = 3.0f;   // LIFE_PERIOD
        desc.floats[29] = 40.0f;  // FLIGHT_HEIGHT
        // DROP_DISTANCE, PATH_DISTANCE, FLYING_AWAY_VELOCITY and _ACCELERATION, FADE_PERIOD, HIDING_PERIOD
        // and its rate, the flight's height rate, amplitude and its rate, angular velocity and its
        // rate, CRY_PERIOD and its rate.
        setFloats(50, {10.0f, 40.0f, 200.0f, 100.0f, 1.0f, 5.0f, 0.2f, 0.2f, 30.0f, 0.2f, 0.785f, 0.3f, 5.0f, 0.3f});
    } else if (kind == "iwagen") {
        desc.ints[3] = 2;         // SPAWN_TYPE: an iwagon
        desc.floats[13] = 4.0f;   // ATTACK_WAIT_PERIOD
        desc.floats[24] = 60.0f;  // SPAWN_VELOCITY
        setFloats(50, {1.0f});    // the boulder's scale
    } else if (kind == "tamago") {
        desc.ints[3] = 22;  // SPAWN_TYPE: the egg hatches a dororo
    } else if (kind == "tank") {
        // Its keep-away distance, the fire breath's motion speed, its step-back speed and the
        // patrol's time per way point: the kind's own defaults. The breath's speed outlasts the
        // breath when a hit ends it, so at 0 a tank killed mid-breath never finished dying.
        setFloats(50, {0.0f, 50.0f, 50.0f, 5.0f});
    } else if (kind == "beatle") {
        desc.ints[3] = 2;  // SPAWN_TYPE: the rock it spits is an iwagon
        // Its dazed time, how near it comes before the rock attack, the swallow's reach round the
        // mouth and the suction's half-angle and distance ahead: the kind's own defaults.
        setFloats(50, {20.0f, 200.0f, 40.0f, 60.0f, 110.0f});
        desc.floats[15] = 30.0f;  // DANGER_TERRITORY_RANGE: dazed, it keeps to its home
    } else if (kind == "kabekuiA") {
        // The eating point's size, the bridge damage, the time before it dives and its sleep.
        setFloats(50, {8.0f, 0.00000001f, 3.0f, 3.0f});
    } else if (kind == "kabekuiB") {
        setFloats(50, {8.0f, 1.0f, 3.0f, 3.0f, 15.0f, 15.0f});  // and its bite sizes for Budlets and captains
    } else if (kind == "kabekuiC") {
        // As B's, with the life fractions of its take-off and landing and its two vertical speeds first.
        setFloats(50, {8.0f, 1.0f, 0.5f, 0.8f, 20.0f, 70.0f, 3.0f, 3.0f, 15.0f, 15.0f});
    } else if (kind == "iwagon") {
        desc.floats[25] = 3.0f;  // LIFE_PERIOD
    } else if (kind == "collec") {
        if (desc.ints.size() > 20) desc.ints[20] = 2;  // CARRY_POWER
        // BOUNCING_DAMAGE, PRESSED_DAMAGE, GOING_UNDERGROUND_DISTANCE, UNDERGROUND_PERIOD and its rate,
        // FALLING_ROTATION_VELOCITY, DANGER_LIFE, RUNNING_AWAY_PERIOD, IMPASSABLE_PERIOD and _DISTANCE.
        setFloats(50, {40.0f, 20.0f, 6.0f, 3.0f, 0.3f, 12.566f, 0.0f, 6.0f, 8.0f, 10.0f});
    }
    // The kinds that a short scripted fight beats: a life of one Budlet's hit. The frog's body
    // becomes its corpse pellet.
    for (const char* oneHit : {"frog", "tank", "mar", "beatle", "kabekuiA", "kabekuiB", "kabekuiC", "tamago", "dororo",
                               "hibaA", "miurin", "otama"}) {
        if (kind == oneHit) desc.floats[0] = 10.0f;  // LIFE
    }
    if (kind == "frog") desc.ints[0] = 1;  // CORPSE_TYPE
    return desc;
}

TekiParameterDesc flyingMarTekiParameters(int intCount, int floatCount, std::int32_t version) {
    TekiParameterDesc desc = kindTekiParameters("mar", intCount, floatCount, version);
    const auto setInts = [&desc](std::size_t from, std::initializer_list<std::int32_t> values) {
        for (std::int32_t v : values) {
            if (from < desc.ints.size()) desc.ints[from] = v;
            ++from;
        }
    };
    const auto setFloats = [&desc](std::size_t from, std::initializer_list<float> values) {
        for (float v : values) {
            if (from < desc.floats.size()) desc.floats[from] = v;
            ++from;
        }
    };
    setFloats(29, {60.0f});  // FLIGHT_HEIGHT
    // The hits before it shakes Budlets off in the air, and the stuck Budlets that bring it down
    // and that make it take off.
    setInts(20, {30, 10, 10});
    // Its attack offset, the gust's cone angle, the gust's motion speed, its times before shaking
    // off, taking off and a forced descent, and its vertical speed.
    setFloats(50, {90.0f, 0.0f, 30.0f, 3.0f, 7.0f, 0.5f, 40.0f});
    return desc;
}

}  // namespace ambrel::test
