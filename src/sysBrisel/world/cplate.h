#pragma once
// The formation plate a captain drags behind it: one slot per following Budl on an ellipse
// behind the captain, handed to the Budl's formation actions and kept compact when one leaves.
#include <cstdint>

#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/node/core_node.h"
#include "src/sysBrisel/stream/parameters.h"
#include "src/sysBrisel/world/creature_ref.h"
#include "src/sysBrisel/world/iterator.h"

class Graphics;

// What a formation action hears when its slot moves: the slot's new index.
class SlotChangeListener {
public:
    virtual void inform(int index) { slotIndex = index; }

    std::int32_t slotIndex = -1;

protected:
    ~SlotChangeListener() = default;
};

class CPlate : public Traversable, public Node {
public:
    static constexpr int kSpareSlots = 10;           // beyond the creature limit
    static constexpr int kColourCount = 3;           // blue, red, yellow
    static constexpr float kSlowSpeed = 5.0f;        // up to this the plate keeps its distance
    static constexpr int kBigLimit = 100;            // above this creature limit the plate may grow ...
    static constexpr float kBigLimitDepth = 400.0f;  // ... to this depth

    struct Parms : Parameters {
        Parm<float> distance{this, "p00", 30.0f};  // from the anchor while it moves slowly
        Parm<float> maxDepth{this, "p01", 150.0f};
        Parm<float> spacing{this, "p02", 12.0f};
    };

    struct Slot {
        Vector3f localOffset;
        Vector3f rotatedOffset;  // the local offset turned by the plate's angle about y
        CreatureRef owner;
        SlotChangeListener* listener = nullptr;
    };

    // Slots for the creature limit in force (plus spares), from the current game heap.
    explicit CPlate(int creatureLimit);

    void place(Vector3f& anchorPosition, float direction, Vector3f& velocity);
    // The layout for `members` slots; stretch 0 is round, 1 a column.
    void arrange(int members, float stretch);
    void releaseSlot(Creature* budl, int colour, int index);
    // Slots i and j change owners and listeners; each listener learns its new index.
    void swapSlots(int i, int j);
    // Debug drawing, only while drawDebug is on.
    void draw(Graphics& gfx) override;
    void read(Stream& stream) override { parms.read(stream); }
    // The plate is moved by its captain, never by the node tree.
    void update() override {}

    // The owner of the index-th slot; null outside the slots made or when the slot is free.
    Creature* get(int index);
    Creature* getObject(int index) override { return get(index); }
    int getFirst() override { return 0; }
    int getNext(int index) override { return index + 1; }
    bool isDone(int index) override { return index >= slotCount; }

    // The AI debug menu's plate switch.
    static bool drawDebug;

    Parms parms;
    Vector3f roundCentre;
    float depth = 10.0f;
    float width = 10.0f;
    float roundRadius = 0.0f;
    std::int32_t slotCount = 0;
    std::int32_t memberCount = 0;
    std::int32_t assignedCount = 0;
    std::int32_t capacity = 0;
    Slot* slots = nullptr;
    Vector3f anchor;
    Vector3f centre;
    Vector3f anchorVelocity;
    float angle = 0.0f;
    Vector3f layoutOrigin;
    std::int32_t colourCount[kColourCount] = {};
    std::uint8_t placed = 0;
    std::int32_t creatureLimit;
};
