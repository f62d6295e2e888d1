/*
 * Holds the single quick-load request and the Quick Save switch. The load state is kept in the
 * request as an integer, which loadState and setLoadState convert.
 */
#include "game/port/quick_save.h"

#include "game/port/quicksave/quick_load.h"
#include "game/port/quicksave/save_record.h"

namespace ambrel::quicksave {

QuickLoadRequest quickLoadRequest;

namespace {
bool gActive = false;
}  // namespace

LoadState loadState() { return static_cast<LoadState>(quickLoadRequest.state); }
// Keeps pending in step with the state, so a direct write to state would leave the two
// disagreeing.
void setLoadState(LoadState state) {
    quickLoadRequest.state = static_cast<std::int32_t>(state);
    quickLoadRequest.pending = state != LoadState::Idle;
}

bool loadPending() { return loadState() == LoadState::AtTitle; }
bool takeLoadAtTitle() { return takeTitleStart(); }

void setActive(bool on) { gActive = on; }
bool active() { return gActive; }

// On failure the header is left untouched and versus is false.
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

}  // namespace ambrel::quicksave
