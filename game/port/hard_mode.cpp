#include "game/port/hard_mode.h"

namespace ambrel::runmodes {

namespace {
bool gHard = false;
}  // namespace

bool isHard() { return gHard; }
void setHard(bool on) { gHard = on; }

}  // namespace ambrel::runmodes
