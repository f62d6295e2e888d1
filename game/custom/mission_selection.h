#pragma once
// The mission map chosen to be played: from the command line (--mission-map) or the mission
// menus. Main thread only.
#include <cstdint>
#include <string>

namespace ambrel {

// Start-request states.
constexpr std::int32_t kMissionStartNone = 0;
constexpr std::int32_t kMissionStartRequested = 1;  // by --mission-map
constexpr std::int32_t kMissionStartTaken = 2;      // by the title
constexpr std::int32_t kMissionBootTaken = 3;       // by the file select

struct MissionSelection {
    std::string path;           // the map document
    std::string missionId;      // the chosen built-in mission; empty when a document is chosen
    std::uint32_t counter = 0;  // advanced on every new choice
    std::int32_t players = 1;   // 1 or 2
    std::int32_t request = kMissionStartNone;
};
extern MissionSelection missionSelection;

// A mission map document to be started with one or two players (any count but 2 gives 1).
void requestMissionStart(const std::string& path, int players);
// Takes a waiting start request (requested -> taken at the title): true once.
bool takeMissionStartRequest();
// Takes the request the title took (taken -> taken at the file select): true once.
bool takeMissionBootRequest();
// Players of the chosen mission: 1 or 2.
int missionPlayers();

}  // namespace ambrel
