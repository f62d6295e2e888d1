/*
 * Binds the container counts to the game statistics' own table, so clearing here zeroes those nine
 * counts in place.
 */
#include "game/world/budlet/container_counts.h"

#include "game/world/core/game_stat.h"

static_assert(GameStat::kColours == kContainerColours && GameStat::kColours == kContainerStages);

std::int32_t (&containerBudls)[kContainerColours][kContainerStages] = GameStat::containerStages;

void clearContainerBudls() {
    for (auto& colour : containerBudls) {
        for (std::int32_t& count : colour) count = 0;
    }
}
