#include "game/custom/mission_play.h"

#include "game/custom/mission_list.h"

namespace ambrel {

namespace {
bool gMissionActive = false;
bool gMissionMode = false;
}  // namespace

bool missionActive() { return gMissionActive; }
void setMissionActive(bool on) { gMissionActive = on; }
bool campaignZoneActive() { return missionRequest.campaignZone; }
bool missionMode() { return gMissionMode; }
void setMissionMode(bool on) { gMissionMode = on; }
void beginMissionPlay() { gMissionActive = gMissionMode; }
int customMapMusic() { return 0; }

}  // namespace ambrel
