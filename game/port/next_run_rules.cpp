#include "game/port/next_run_rules.h"

namespace ambrel::runmodes {

namespace {
bool gPermadeath = false;
bool gHard = false;
}  // namespace

void setNextRunPermadeath(bool on) { gPermadeath = on; }
bool nextRunPermadeath() { return gPermadeath; }
void setNextRunHard(bool on) { gHard = on; }
bool nextRunHard() { return gHard; }

}  // namespace ambrel::runmodes
