#pragma once
// The part of the progression repair's state (one per process) that the save and load code share:
// the unrepaired image kept since the last load or successful save, whether a repair changed the
// game since, and where its backup went.
#include <cstdint>
#include <string>
#include <vector>

#include "game/port/progression/progression_diagnosis.h"

namespace pc::progression {

struct RepairState {
    bool pendingNotice = false;  // a repair applied something since the kept image was taken
    bool backupDone = false;     // the kept image is safely on disk
    std::int32_t noticeSlot = 0;
    std::int32_t noticeDay = 0;
    std::vector<std::uint8_t> keptImage;  // 32 KB, or empty
    std::string backupPath;
    // Every action applied since the repair notice was last built (or the last load or new game).
    std::vector<RepairAction> applied;
    // The repair notice: distinct texts for the player, their characters, when they were posted and
    // whether the overlay has still to show them.
    std::vector<std::string> noticeLines;
    std::vector<const char*> noticePointers;
    std::uint32_t noticeStart = 0;
    bool noticeShown = false;
};
RepairState& repairState();

// Empties the kept image, the flags and the backup path: a new game starts.
void resetRepairState();
// Keeps a byte copy of a loaded 32 KB play-state copy; empties the applied list and the repair
// notice and clears the pending notice.
void keepLoadedImage(const std::uint8_t* image);

}  // namespace pc::progression
