#pragma once
// What the last card scan found for each of the three file slots: whether the slot's newest saved
// game is a randomizer run, and that run's seed. The card loader clears the records at the start
// of every scan and fills them while it reads the slots; the file-slot badges and the file select
// read them back. Main thread only.
#include <cstdint>

namespace ambrel {

// For a slot 0..2 stores the mark and, as the seed, `value` when the mark is not 0 (else 0);
// any other slot is ignored.
void setSlotRunModeInfo(int slot, std::uint8_t mark, std::uint64_t value);

namespace randomizer {

constexpr int kSlotCount = 3;

// The mark and the seed recorded for a slot 0..2; 0 for any other slot.
std::uint8_t slotHasRandomizer(int slot);
std::uint64_t slotSeed(int slot);
// Every mark and seed becomes 0.
void clearSlotInfo();

}  // namespace randomizer
}  // namespace ambrel
