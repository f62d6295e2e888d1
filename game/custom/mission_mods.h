#pragma once
// The run modifiers of a mission or campaign game, chosen in the custom-maps menu; one active
// instance serves the run being played (missionModifiers).
#include <cstdint>

namespace ambrel {

struct MissionMods {
    std::int32_t enemyHealth = 100;  // percent: 50, 75, 100, 150 or 200
    std::int32_t extraDays = 0;      // 0..5, added to the day limit
    bool noLosses = false;           // lost when one Budlet falls
    std::int32_t carrySpeed = 100;   // percent: 100, 150 or 200
    friend bool operator==(const MissionMods&, const MissionMods&) = default;
};

}  // namespace ambrel
