#pragma once
// The progress of a mission map or campaign zone between days, and the state text it is stored
// in. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "game/custom/mission_mods.h"

namespace ambrel {

// The progress of a mission map or campaign zone between days. Each list has one entry per
// element of the map's list of the same kind, sized when the state is cleared for the map.
struct MissionState {
    std::int32_t day = 1;
    std::vector<std::uint8_t> parts;     // per story ship part: collected
    std::vector<std::uint8_t> pellets;   // per pellet: delivered
    std::vector<std::uint8_t> objects;   // per object: finished or gone
    std::vector<std::uint8_t> triggers;  // per trigger: finished
    std::vector<std::int32_t> triggerCounts;
    std::vector<std::int32_t> enemyDeathDays;  // first death day, 0 while none
    std::vector<std::string> objectStates;     // lowercase hexadecimal, empty when none
    std::string generatorCache;                // lowercase hexadecimal, empty when none
    std::int32_t onionTotals[3] = {0, 0, 0};   // blue, red, yellow
    std::int32_t onionStages[9] = {};          // colour * 3 + stage (leaf, bud, flower)
    std::uint8_t onionStagesValid = 0;         // the stages came from saved data
    std::uint8_t onionFound[3] = {0, 0, 0};
    std::uint8_t modifiersRecorded = 0;
    MissionMods modifiers;
};

// The live record of the mission being played.
extern MissionState currentMissionState;
// Set by the mission map's load from its map.json text; the state text carries it.
extern std::uint64_t missionMapFingerprint;
// The active modifiers of the run: those chosen in the custom-maps menu for a mission, the slot's
// from a campaign zone's start. The state text carries them.
extern MissionMods missionModifiers;

// The mission's result (won or failed) is decided; undecided again from each day's set-up.
bool missionEnded();

// A complete copy of the live record.
MissionState captureMissionState();
// The live record as "key=value" items, each followed by `separator` (a line feed for a file of
// its own, a semicolon inside a campaign slot's progress).
std::string missionStateText(char separator);
// Reads a state text (items separated by semicolons when it has any, else by line feeds) into
// `state` as far as each item goes; list lengths never change. True only when its map item
// matches missionMapFingerprint.
bool parseMissionState(const std::string& text, MissionState& state);

}  // namespace ambrel
