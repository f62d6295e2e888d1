#include "game/custom/mission_selection.h"

namespace ambrel {

MissionSelection missionSelection;

namespace {
constexpr int kTwoPlayers = 2;
}  // namespace

void requestMissionStart(const std::string& path, int players) {
    missionSelection.path = path;
    missionSelection.missionId.clear();
    ++missionSelection.counter;
    missionSelection.players = players == kTwoPlayers ? kTwoPlayers : 1;
    missionSelection.request = kMissionStartRequested;
}

}  // namespace ambrel
