/*
 * Keeps the chosen mission map and moves its start request through fixed steps, from requested to
 * taken at the title to taken at the file select.
 */
#include "game/custom/mission_selection.h"

#include "game/custom/mission_list.h"

namespace ambrel {

MissionSelection missionSelection;

namespace {
constexpr int kTwoPlayers = 2;
}  // namespace

void requestMissionStart(const std::string& path, int players) {
    missionSelection.path = path;
    // A document replaces any built-in mission chosen before.
    missionSelection.missionId.clear();
    ++missionSelection.counter;
    missionSelection.players = players == kTwoPlayers ? kTwoPlayers : 1;
    missionSelection.request = kMissionStartRequested;
    // The mission request loads the command line's map path.
    requestMission(std::string(), path, false, missionSelection.players);
}

bool takeMissionStartRequest() {
    // Each step is accepted only from the one before it, so a repeated call returns false.
    if (missionSelection.request != kMissionStartRequested) return false;
    missionSelection.request = kMissionStartTaken;
    return true;
}

bool takeMissionBootRequest() {
    if (missionSelection.request != kMissionStartTaken) return false;
    missionSelection.request = kMissionBootTaken;
    return true;
}

int missionPlayers() { return missionSelection.players == kTwoPlayers ? kTwoPlayers : 1; }

}  // namespace ambrel
