#include "game/port/randomizer_seed.h"

namespace ambrel::randomizer {

namespace {
bool gChosen = false;
}  // namespace

bool isChosenForNewRun() { return gChosen; }
void setEnabledForNewRun(bool on) { gChosen = on; }

}  // namespace ambrel::randomizer
