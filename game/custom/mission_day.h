#pragma once
// The mission day as the game core's bookkeeping sees it: the mission map's story Onions,
// starting Budlets, ship and story parts, the day's counts and the trigger actions. The missions'
// own code (objectives, triggers, results) fills it in; until then no mission map is available and
// every query answers "nothing". Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "game/custom/map_def.h"
#include "game/custom/mission_play.h"
#include "game/custom/mission_state.h"

namespace ambrel {

struct MissionStoryOnion {
    std::int32_t colour = 0;
    float x = 0.0f, z = 0.0f;
    std::int32_t contents[3] = {0, 0, 0};  // leaf, bud, flower
    bool mustBeFound = false;
};

struct MissionStoryPart {
    float x = 0.0f, z = 0.0f;
    std::uint32_t pelletId = 0;
};

// A trigger action record: 22 32-bit values; the fields the game core reads.
struct MissionTriggerAction {
    static constexpr int kValues = 22;
    std::int32_t values[kValues] = {};

    std::int32_t type() const { return values[0]; }
    float x() const;
    float z() const;
    std::int32_t targetIndex() const { return values[12]; }
    std::int32_t bannerSeconds() const { return values[13]; }
    MapSpawnSpec spawn() const;
};

// A trigger of the mission map: the actions it carries out when it fires.
struct MissionTrigger {
    std::vector<MissionTriggerAction> actions;
};

struct MissionMapData {
    std::vector<MissionStoryOnion> storyOnions;
    std::int32_t startingBudlets[3] = {0, 0, 0};
    std::int32_t progressLevel = 0;
    PlacedPoint ship;
    std::vector<MissionStoryPart> storyParts;
    std::vector<PlacedPoint> captains;  // one or two entries
    std::vector<MissionTrigger> triggers;
};

// The mission map, or null when none is available.
const MissionMapData* missionMapData();
void setMissionMapData(const MissionMapData* map);

}  // namespace ambrel
