// The file slots' permadeath and hard flags that the card scan keeps for the file-select screens.
#include "game/port/next_run_rules.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/port/card/run_rules.h"
#include "game/port/card/save_layout.h"

namespace ambrel::runmodes {
namespace {

// The loop also writes to -1 and 3, the neighbours of the valid range. Those writes must be
// dropped, and reading the same slots must answer false.
TEST(SlotFlags, OnlySlotsZeroToTwoHoldFlags) {
    clearSlotFlags();
    for (const int slot : {-1, 0, 1, 2, 3}) {
        setSlotPermadeath(slot, true);
        // Slot 1 gets permadeath without hard mode, which shows that the two flags are stored
        // apart.
        setSlotHard(slot, slot != 1);
    }
    struct Case {
        int slot;
        bool permadeath;
        bool hard;
    };
    for (const Case c : {Case{-1, false, false}, Case{0, true, true}, Case{1, true, false}, Case{2, true, true},
                         Case{3, false, false}}) {
        EXPECT_EQ(slotIsPermadeath(c.slot), c.permadeath) << c.slot;
        EXPECT_EQ(slotIsHard(c.slot), c.hard) << c.slot;
    }
    clearSlotFlags();
    for (int slot = 0; slot < 3; ++slot) EXPECT_FALSE(slotIsPermadeath(slot) || slotIsHard(slot)) << slot;
}

// The block is written twice into the same copy with the flags exchanged. The second write must
// replace the first entirely, so hard mode has to read false again.
TEST(SlotFlags, ACopysRulesBlockGivesItsFlags) {
    std::vector<std::uint8_t> copy(card::kPlayCopySize, 0);
    // A zeroed copy holds no rules block, and both readers then answer false.
    EXPECT_FALSE(readSlotPermadeath(copy.data())) << "no rules block";
    EXPECT_FALSE(readSlotHard(copy.data()));
    card::RunRules rules;
    rules.hardMode = true;
    card::writeRunRules(copy.data(), rules);
    EXPECT_FALSE(readSlotPermadeath(copy.data()));
    EXPECT_TRUE(readSlotHard(copy.data()));
    rules.permadeath = true;
    rules.hardMode = false;
    card::writeRunRules(copy.data(), rules);
    EXPECT_TRUE(readSlotPermadeath(copy.data()));
    EXPECT_FALSE(readSlotHard(copy.data()));
}

}  // namespace
}  // namespace ambrel::runmodes
