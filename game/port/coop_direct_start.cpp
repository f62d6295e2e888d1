/*
 * Holds one start request that moves from requested to taken, so only the first take succeeds.
 */
#include "game/port/coop_direct_start.h"

namespace ambrel::coop {

DirectStart directStart;

bool coopStartPending() { return directStart.request == kDirectStartRequested; }

bool takeCoopStart() {
    if (directStart.request != kDirectStartRequested) return false;
    directStart.request = kDirectStartTaken;
    return true;
}

}  // namespace ambrel::coop
