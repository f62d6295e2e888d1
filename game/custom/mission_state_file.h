#pragma once
// A mission's saved day: user/saves/maps/<map id>/solo.txt (coop.txt for two players), holding
// the state text with a line feed after each item. Missions started from a path and campaign
// zones never use it. Main thread only.
#include <string>

#include "game/custom/mission_state.h"

namespace ambrel {

std::string missionStatePath();
// Reads the saved file into `state`; true when it was written for this map and its day can be
// continued (after day 1, within the day limit and the saved extra days).
bool loadMissionState(MissionState& state);
// Writes a whole text file (the saved day, the records), creating its folders. The old file is
// only replaced once the new one is complete; a failure is logged and keeps it.
bool saveMissionText(const std::string& path, const std::string& text);

}  // namespace ambrel
