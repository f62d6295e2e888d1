// Object sound voice slots: slot choice with and without group limits, drops, and the command ring.
#include "game/audio/object_se_slots.h"

#include <gtest/gtest.h>

#include <vector>

namespace vaudio {
namespace {

class ObjectSeSlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A row holds flags, priority, group, a field left at zero, and the command number.
        table.assign(64, SoundTableRow{0, 5, 0, 0, 0x001});
        event.type = 1;
        event.baseNumber = 0;
        event.ring.size = kCommandRingCapacity;
        sys = {&event, 1, table.data(), static_cast<int>(table.size()), 0, 0, 100};
    }
    void busy(int slot, std::uint16_t sound, std::uint8_t group, std::uint32_t start = 50) {
        event.slots[slot] = {sound, group, start};
    }
    // Works only after a push: an empty ring has no last entry, and the index would fall before
    // read.
    std::uint16_t lastCommand() const {
        return event.ring.entries[(event.ring.read + event.ring.count - 1) % kCommandRingCapacity];
    }

    std::vector<SoundTableRow> table;
    ObjectSeEvent event{};
    ObjectSeSystem sys{};
};

TEST_F(ObjectSeSlotsTest, LowerPriorityIsDroppedWhenAllSlotsPlayHigherOnes) {
    table[1] = {0, 5, 9, 0, 0x011};
    // Groups 20 and up differ from slot to slot and from the new sound's 3, so the same-group rule
    // cannot free a slot and priority alone decides, 4 against 5.
    for (int i = 0; i < kObjectSeSlots; ++i) busy(i, 1, static_cast<std::uint8_t>(20 + i));
    table[2] = {0, 4, 3, 0, 0x022};
    assignObjectSeSlot(sys, 0, 2);
    EXPECT_EQ(sys.dropped, 1u);
    EXPECT_EQ(sys.posted, 0u);
}

TEST_F(ObjectSeSlotsTest, SameGroupReplacesItsSlotEvenWithFreeSlots) {
    busy(3, 1, 7);
    table[2] = {0, 5, 7, 0, 0x123};
    assignObjectSeSlot(sys, 0, 2);
    EXPECT_EQ(event.slots[3].sound, 2);
    // The command carries the slot in its top four bits: slot 3 gives 0x3123.
    EXPECT_EQ(lastCommand(), (3 << 12) | 0x123);
    table[4] = {0, 5, 8, 0, 0x044};
    assignObjectSeSlot(sys, 0, 4);  // no slot of its group: the highest-numbered free slot
    EXPECT_EQ(event.slots[15].sound, 4);
}

TEST_F(ObjectSeSlotsTest, GroupLimitReplacesTheVictimOrDrops) {
    table[1] = {0, 5, 2, 0, 0x001};
    busy(0, 1, 2, 10);
    busy(1, 1, 2, 90);
    // The low bits of the flags set a limit of 2 for the group, which the two voices already fill.
    // With 0x20 added further down, the new sound is dropped instead of replacing one.
    table[3] = {0x10 | 2, 5, 2, 0, 0x033};
    assignObjectSeSlot(sys, 0, 3);
    EXPECT_EQ(event.slots[0].sound, 3);  // the oldest of equal priority
    event.slots[0] = {1, 2, 10};
    table[3].flags |= 0x20;
    assignObjectSeSlot(sys, 0, 3);
    EXPECT_EQ(sys.dropped, 1u);
}

TEST_F(ObjectSeSlotsTest, FullRingDropsTheOldestCommandAndFreeEventsTakeNothing) {
    for (int i = 0; i < kCommandRingCapacity; ++i) pushCommand(event.ring, static_cast<std::uint16_t>(i));
    // 99 pushes out command 0, so reading starts at 1 and the count stays at the capacity.
    pushCommand(event.ring, 99);
    EXPECT_EQ(event.ring.count, kCommandRingCapacity);
    EXPECT_EQ(event.ring.entries[event.ring.read], 1);
    EXPECT_EQ(lastCommand(), 99);
    assignObjectSeSlot(sys, -1, 1);
    event.type = 0;
    assignObjectSeSlot(sys, 0, 1);
    EXPECT_EQ(sys.posted + sys.dropped, 0u);
}

}  // namespace
}  // namespace vaudio
