/*
 * Keeps a mark and a seed for each file slot in two parallel arrays, with every access by slot
 * number range-checked, so that an invalid slot is ignored on writing and reads as 0.
 */
#include "game/port/randomizer_slots.h"

namespace ambrel {

namespace {

std::uint8_t gMarks[randomizer::kSlotCount] = {};
std::uint64_t gSeeds[randomizer::kSlotCount] = {};

bool validSlot(int slot) { return slot >= 0 && slot < randomizer::kSlotCount; }

}  // namespace

void setSlotRunModeInfo(int slot, std::uint8_t mark, std::uint64_t value) {
    if (!validSlot(slot)) return;
    gMarks[slot] = mark;
    // A zero mark also wipes the seed, so no seed from an earlier run stays behind in an unmarked
    // slot.
    gSeeds[slot] = mark != 0 ? value : 0;
}

namespace randomizer {

std::uint8_t slotHasRandomizer(int slot) { return validSlot(slot) ? gMarks[slot] : 0; }

std::uint64_t slotSeed(int slot) { return validSlot(slot) ? gSeeds[slot] : 0; }

void clearSlotInfo() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        gMarks[slot] = 0;
        gSeeds[slot] = 0;
    }
}

}  // namespace randomizer
}  // namespace ambrel
