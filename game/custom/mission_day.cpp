/*
 * Reads typed fields out of a trigger action's flat 32-bit values, and keeps the address of the
 * current mission map, handing it out only while a mission is active.
 */
#include "game/custom/mission_day.h"

#include <cstring>

namespace ambrel {

namespace {

constexpr int kValueX = 10;  // trigger action record fields
constexpr int kValueZ = 11;
constexpr int kSpawnFirst = 15;

struct MissionDay {
    const MissionMapData* map = nullptr;
};

MissionDay& day() {
    static MissionDay state;
    return state;
}

float asFloat(std::int32_t value) {
    float f = 0.0f;
    // Copies the bits unchanged: the integer 0x3F800000 reads as 1.0f, where a cast would give
    // 1065353216.
    std::memcpy(&f, &value, sizeof f);
    return f;
}

}  // namespace

float MissionTriggerAction::x() const { return asFloat(values[kValueX]); }
float MissionTriggerAction::z() const { return asFloat(values[kValueZ]); }
MapSpawnSpec MissionTriggerAction::spawn() const {
    const std::int32_t* v = values + kSpawnFirst;
    return MapSpawnSpec{v[0], static_cast<std::uint32_t>(v[1]), v[2], v[3], v[4], asFloat(v[5])};
}

const MissionMapData* missionMapData() { return missionActive() ? day().map : nullptr; }
// Only the address is kept, so the map must outlive its use here.
void setMissionMapData(const MissionMapData* map) { day().map = map; }

}  // namespace ambrel
