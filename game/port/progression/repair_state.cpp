/*
 * Holds the one repair state that the load, repair and save steps share, created at its first use.
 */
#include "game/port/progression/repair_state.h"

#include "game/port/card/save_layout.h"

namespace pc::progression {

RepairState& repairState() {
    static RepairState state;
    return state;
}

void resetRepairState() { repairState() = RepairState{}; }

// The caller must supply at least kPlayCopySize readable bytes.
void keepLoadedImage(const std::uint8_t* image) {
    RepairState& state = repairState();
    state.keptImage.assign(image, image + ambrel::card::kPlayCopySize);
    state.pendingNotice = false;
    state.applied.clear();
    state.noticeLines.clear();
    state.noticePointers.clear();
    state.noticeShown = false;
}

}  // namespace pc::progression
