/*
 * Holds the permadeath and hard mode choices for the next run and copies them into the card's run
 * rules when that run starts. Separately it keeps the same two flags for each save slot, which
 * change only through their setters and clearSlotFlags.
 */
#include "game/port/next_run_rules.h"

#include <cstdio>

#include "game/port/card/run_rules.h"
#include "game/port/card/save_requests.h"
#include "game/port/hard_mode.h"

namespace ambrel::runmodes {

namespace {
bool gPermadeath = false;
bool gHard = false;

constexpr int kSlots = 3;
std::uint8_t gSlotPermadeath[kSlots] = {};
std::uint8_t gSlotHard[kSlots] = {};

bool inRange(int slot) { return slot >= 0 && slot < kSlots; }
}  // namespace

void setNextRunPermadeath(bool on) { gPermadeath = on; }
bool nextRunPermadeath() { return gPermadeath; }
void setNextRunHard(bool on) { gHard = on; }
bool nextRunHard() { return gHard; }

// The choice is copied and not cleared, so later runs start the same way until the setter changes
// it.
void startRunPermadeath() {
    card::cardCheck().runRules.permadeath = gPermadeath;
    std::printf("permadeath: new run starts %s\n", gPermadeath ? "PERMADEATH" : "normal");
    std::fflush(stdout);
}

void startRunHard() {
    // The mode in force and the saved rule are set from the same value, so they agree when the run
    // starts.
    setHard(gHard);
    card::cardCheck().runRules.hardMode = gHard;
    std::printf("hardmode: new run starts %s\n", gHard ? "HARD" : "normal");
    std::fflush(stdout);
}

bool isPermadeath() { return card::cardCheck().runRules.permadeath; }

void setSlotPermadeath(int slot, bool value) {
    if (inRange(slot)) gSlotPermadeath[slot] = value ? 1 : 0;
}

void setSlotHard(int slot, bool value) {
    if (inRange(slot)) gSlotHard[slot] = value ? 1 : 0;
}

// A slot outside 0 to 2 reads as false, and the setters ignore it.
bool slotIsPermadeath(int slot) { return inRange(slot) && gSlotPermadeath[slot] != 0; }
bool slotIsHard(int slot) { return inRange(slot) && gSlotHard[slot] != 0; }

void clearSlotFlags() {
    for (int slot = 0; slot < kSlots; ++slot) gSlotPermadeath[slot] = gSlotHard[slot] = 0;
}

bool readSlotPermadeath(const std::uint8_t* copy) { return card::readRunRules(copy).permadeath; }
bool readSlotHard(const std::uint8_t* copy) { return card::readRunRules(copy).hardMode; }

}  // namespace ambrel::runmodes
