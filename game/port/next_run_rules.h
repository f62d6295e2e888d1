#pragma once
// The run rules chosen for the next new story file (permadeath and hard mode), remembered from the
// new-game menu until the new run starts, and their start as the current run's rules. The current
// permadeath flag is the running game's saved rules record (the card state), the current hard flag
// hard mode's own. Main thread only.

#include <cstdint>

namespace ambrel::runmodes {

void setNextRunPermadeath(bool on);
bool nextRunPermadeath();
void setNextRunHard(bool on);
bool nextRunHard();

// A new file starts: the current permadeath (then hard) flag becomes the next-run choice, logged
// as "permadeath: new run starts ..." ("hardmode: ...").
void startRunPermadeath();
void startRunHard();
// The current run's permadeath flag.
bool isPermadeath();

// The file slots' flags (slots 0..2) as the card scan found them, for the file-select screens.
// Slots outside 0..2 are ignored and read false.
void setSlotPermadeath(int slot, bool value);
void setSlotHard(int slot, bool value);
bool slotIsPermadeath(int slot);
bool slotIsHard(int slot);
void clearSlotFlags();
// The permadeath or hard field of a play-state copy's rules block; false without the block.
bool readSlotPermadeath(const std::uint8_t* copy);
bool readSlotHard(const std::uint8_t* copy);

}  // namespace ambrel::runmodes
