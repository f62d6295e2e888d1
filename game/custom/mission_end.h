#pragma once
// The end of a mission or zone day: the result with its reason, the medal, the map's best results
// in its records file, the removal of a finished mission's saved day, the result line and the
// player's end action. Main thread only.
#include <cstdint>
#include <string>

namespace ambrel {

// Fail reasons.
inline constexpr std::int32_t kFailOutOfTime = 0;
inline constexpr std::int32_t kFailNoBudlet = 1;
inline constexpr std::int32_t kFailBudletLost = 2;
inline constexpr std::int32_t kFailByRule = 3;

// A map's best results for one player mode and modifier set.
struct MissionRecords {
    std::int32_t wins = 0;
    std::int32_t medal = -1;
    std::int32_t budlet = 0;
    std::int32_t days = 0;  // fewest days of a win, 0 while none
};

// Records a result: 1 won, 2 day ended, 0 failed with `reason`.
void endMission(std::int32_t result, std::int32_t reason);
void failMission(std::int32_t reason);
// user/saves/maps/<id>/solo-records.txt ("coop" for two players, "-mods" before "-records" while
// any active modifier differs from its default).
std::string missionRecordsPath(const std::string& mapId, int players);
// The value of the first "key=" line, or `fallback` when the file or the line is missing.
std::int32_t readRecordValue(const std::string& path, const std::string& key, std::int32_t fallback);
MissionRecords readMissionRecords(const std::string& mapId, int players);
// The player's end action, once: 0 while none is chosen or no decided mission is played.
std::int32_t takeMissionEndAction();
// The mission again from day 1 with the active modifiers as they are.
void retryMissionDay();
// Receives the result menu's choice.
void setMissionEndAction(std::int32_t action);

}  // namespace ambrel
