#include "game/port/coop_direct_start.h"

namespace ambrel::coop {

DirectStart directStart;

namespace {
bool advance(std::int32_t from, std::int32_t to) {
    if (directStart.request != from) return false;
    directStart.request = to;
    return true;
}
}  // namespace

bool directStartRequested() { return directStart.request != kDirectStartNone; }
bool directStartPendingAtTitle() { return directStart.request == kDirectStartRequested; }
bool takeDirectStartAtTitle() { return advance(kDirectStartRequested, kDirectStartTaken); }
bool takeDirectStartAtCardSelect() { return advance(kDirectStartTaken, kDirectStartDone); }
bool directStartApplied() { return directStart.request == kDirectStartDone; }
int directStartFile() { return 0; }

}  // namespace ambrel::coop
