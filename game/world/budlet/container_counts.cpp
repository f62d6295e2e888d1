#include "game/world/budlet/container_counts.h"

std::int32_t containerBudls[kContainerColours][kContainerStages] = {};

void clearContainerBudls() {
    for (auto& colour : containerBudls) {
        for (std::int32_t& count : colour) count = 0;
    }
}
