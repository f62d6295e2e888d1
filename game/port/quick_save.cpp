#include "game/port/quick_save.h"

#include "game/port/coop_direct_start.h"
#include "game/port/quicksave/day_capture.h"
#include "game/port/quicksave/save_record.h"

namespace ambrel::quicksave {

QuickLoadRequest quickLoadRequest;

namespace {
bool gActive = false;
}  // namespace

constexpr std::int32_t kLoadTaken = 4;

bool loadPending() { return quickLoadRequest.state == kLoadDayRequested; }

bool takeLoadAtTitle() {
    if (quickLoadRequest.state != kLoadDayRequested) return false;
    quickLoadRequest.state = kLoadTaken;
    // The loaded day decides the players; a co-op start asked for beside it is used up.
    coop::takeDirectStartAtTitle();
    return true;
}

void setActive(bool on) { gActive = on; }
bool active() { return gActive; }

bool readFile(const std::string& path, FileHeader& header, bool& versus, std::string& reason) {
    SaveRecord record;
    ModeInfo mode;
    versus = false;
    if (!readFile(path, record, mode, reason)) return false;
    header.day = static_cast<std::int32_t>(record.day);
    header.stage = static_cast<std::int32_t>(record.stage);
    header.slot = static_cast<std::int32_t>(record.fileSlot);
    header.tickCount = record.tickCount;
    header.stateHash = record.stateHash;
    versus = mode.vs != 0;
    return true;
}

// After every tick: a quick save asked for during the tick is written now.
void tick() {
    if (saveRequested()) save();
    endTickInPlay();
}

}  // namespace ambrel::quicksave
