#pragma once
// The game core's parts of the deterministic mode's state hash: the world fields (the clock, the
// day and the player's progress counters) and the extra component of two-captain play, and the
// block every creature adds to its manager's component.
#include <cstdint>

#include "game/port/state_hash.h"

class Creature;

// Position, rotation, velocity, target velocity and facing of a creature.
ambrel::det::CreatureHashBlock creatureHashBlock(const Creature& creature);

namespace ambrel::det {

// The time of day and the day of the game flow, and the four progress counters of the player
// state when it exists.
WorldHashFields worldHashFields();
// 0 outside two-captain mode; else the Versus match's hash followed by the world's counters of the
// match (the game statistics and the day's clock).
std::uint64_t worldExtraHash();

}  // namespace ambrel::det
