#include "game/world/core/day_end.h"

namespace {
int gForced = 0;
}

void forceDayEnd() { ++gForced; }
int forcedDayEnds() { return gForced; }
