/*
 * Keeps the chosen mission and a start request that passes through its steps in order:
 * requestMissionStart sets it, takeMissionStartRequest takes it and takeMissionBootRequest then
 * takes it on, so a boot request is refused until the start was taken.
 */
#include "game/custom/custom_map_run_state.h"

namespace ambrel {

std::int32_t missionRequest = kMissionStartNone;
std::uint32_t missionCounter = 0;
std::string missionPath;
std::string missionId;
std::int32_t missionMapState = kMissionToLoad;
std::int32_t missionPlayerCount = 1;
bool campaignZoneFlag = false;
std::string missionErrorText;
std::string missionZoneStateText;

namespace {
constexpr int kTwoPlayers = 2;
}  // namespace

void requestMissionStart(const std::string& path, int players) {
    missionPath = path;
    missionId.clear();
    campaignZoneFlag = false;
    missionPlayerCount = players == kTwoPlayers ? kTwoPlayers : 1;
    // The counter advances even for the same path again, so a repeated request still differs from
    // the last one.
    ++missionCounter;
    missionMapState = kMissionToLoad;
    missionRequest = kMissionStartRequested;
}

bool takeMissionStartRequest() {
    if (missionRequest != kMissionStartRequested) return false;
    missionRequest = kMissionStartTaken;
    return true;
}

bool takeMissionBootRequest() {
    if (missionRequest != kMissionStartTaken) return false;
    missionRequest = kMissionBootTaken;
    return true;
}

int missionPlayers() { return missionPlayerCount == kTwoPlayers ? kTwoPlayers : 1; }

std::string& missionError() { return missionErrorText; }

}  // namespace ambrel
