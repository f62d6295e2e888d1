/*
 * Asks missionActive at every call and keeps no state here.
 */
#include "game/custom/custom_map_running.h"

#include "game/custom/mission_play.h"

namespace ambrel::custom {

bool isRunning() { return missionActive(); }

}  // namespace ambrel::custom
