#pragma once
// The update-slot manager that spreads creature work over frames: every creature registers in
// the least-loaded slot and the game core moves the current slot on once per frame. The
// creatures' manager is made by the game core section with 9 slots; the engine reads it for
// the registration of a new creature and for the sliced neighbour search.
#include <cstdint>

class UpdateMgr;

// A creature's registration: the manager, the slot (-1 when none) and whether it counts as a Budl.
struct UpdateContext {
    UpdateMgr* mgr = nullptr;
    int index = -1;
    std::uint8_t countedAsBudl = 0;

    bool isRegistered() const { return mgr != nullptr && index != -1; }
    // Leaves the slot: its counts and the manager's total go down by one.
    void exit();
};

class UpdateMgr {
public:
    static constexpr int kSlotLimit = 10000;  // a slot with this many registrations takes no more

    // `slotCount` slots with their counts, from the current game heap.
    explicit UpdateMgr(int slotCount);

    // Registers in the slot with the smallest count below the limit (the first of equal ones);
    // leaves the context's slot as it was when every slot is full.
    void enter(UpdateContext& context, bool countAsBudl);
    // The next slot becomes the current one (once per frame).
    void nextSlot() { current = current + 1 >= slotCount ? 0 : current + 1; }
    bool isCurrent(const UpdateContext& context) const { return context.mgr == this && context.index == current; }

    // The manager creatures register with; null until the game core makes it.
    static UpdateMgr* creatureMgr;

    int slotCount = 0;
    int total = 0;
    int* counts = nullptr;
    int* budlCounts = nullptr;
    int current = 0;
    int spare = 0;
};
