#include "game/port/speedrun_mode.h"

namespace ambrel::speedrun {

namespace {
bool gActive = false;
}  // namespace

bool isActive() { return gActive; }
void setActive(bool on) { gActive = on; }

}  // namespace ambrel::speedrun
