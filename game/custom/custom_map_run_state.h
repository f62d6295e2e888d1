#pragma once
// Which mission map or campaign zone is chosen and how far it got: the command line's start
// request, the selection (a map path or a catalogue id, with its counter and load state), the
// players and the last mission error. Global for the run, main thread only.
#include <cstdint>
#include <string>

namespace ambrel {

// Start-request states of --mission-map.
constexpr std::int32_t kMissionStartNone = 0;
constexpr std::int32_t kMissionStartRequested = 1;  // given on the command line
constexpr std::int32_t kMissionStartTaken = 2;      // by the title
constexpr std::int32_t kMissionBootTaken = 3;       // by the file select

// Load states of the selected mission map.
constexpr std::int32_t kMissionToLoad = 0;
constexpr std::int32_t kMissionLoaded = 1;
constexpr std::int32_t kMissionLoadFailed = -1;

extern std::int32_t missionRequest;
// Advanced by every mission or campaign-zone selection.
extern std::uint32_t missionCounter;
// The selected map: a map.json path (the command line's or a zone's), else the catalogue id's.
extern std::string missionPath;
extern std::string missionId;
extern std::int32_t missionMapState;
// 2 means co-op; anything else is one player.
extern std::int32_t missionPlayerCount;
// The mission being set up or played is a zone of the loaded campaign.
extern bool campaignZoneFlag;
extern std::string missionErrorText;
// The saved state text of the campaign zone being entered, handed over by the campaign; empty
// when the zone starts fresh.
extern std::string missionZoneStateText;

// --mission-map: the path becomes the selection, for two players when `players` is 2 (else one),
// and the title is asked to start it.
void requestMissionStart(const std::string& path, int players);
// requested -> taken by the title: true once.
bool takeMissionStartRequest();
// taken by the title -> taken by the file select: true once.
bool takeMissionBootRequest();
// 1 or 2.
int missionPlayers();
std::string& missionError();

}  // namespace ambrel
