#include "game/custom/mission_play.h"

namespace ambrel {

namespace {
bool gMissionActive = false;
}  // namespace

bool missionActive() { return gMissionActive; }
void setMissionActive(bool on) { gMissionActive = on; }

}  // namespace ambrel
