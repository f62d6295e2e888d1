/*
 * Keeps one hard-mode flag and scales values by it: 100 becomes about 133, or 150.
 */
#include "game/port/hard_mode.h"

namespace ambrel::runmodes {

namespace {
bool gHard = false;
}  // namespace

bool isHard() { return gHard; }
void setHard(bool on) { gHard = on; }
float hardScale133(float value) { return gHard ? value * 1.33f : value; }
float hardScale150(float value) { return gHard ? value * 1.5f : value; }

}  // namespace ambrel::runmodes
