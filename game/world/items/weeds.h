#pragma once
// A patch of pebbles or grass tufts round one point: many small entries that live, collide and
// save as one item. The Budlets' stone and weed work clears the entries one by one.
#include <cstdint>

#include "game/world/items/item_mgr.h"

class Stream;

// One pebble or tuft. A pebble's bytes are its rotation, model variant and hit points (0 once
// broken); a tuft's are its alive mark, model variant (always 0) and rotation.
struct PatchEntry {
    Vector3f position;
    std::uint8_t bytes[3] = {};
    std::uint8_t pad = 0;
};
static_assert(sizeof(PatchEntry) == 16);

class PatchItem : public ItemCreature {
public:
    static constexpr float kNearest = 30.0f;  // entries closer than this in XZ are moved apart

    explicit PatchItem(CreatureProp* props) : ItemCreature(props) {}

    // Scatters `totalCount` entries round the position within `radius`, then spreads them out.
    void scatter(bool pebbles);
    float getBoundingRadius() override { return radius; }
    bool isAlive() override { return aliveCount != 0; }
    void update() override;
    // Each live entry's model at the entry's place and turn; none while the patch's centre lies
    // more than four times its radius outside the view.
    void refresh(Graphics& gfx) override;
    // Whether the entry is still there: a pebble with hit points, a tuft with its alive mark.
    bool entryAlive(const PatchEntry& entry) const;
    // Passes (four in a scatter) in which each entry and each later one standing too near it
    // step 15 towards each other.
    static void relax(PatchEntry* entries, int count, int passes = kRelaxPasses);
    static constexpr int kRelaxPasses = 4;
    // A pebble broken or a tuft pulled: one entry fewer alive (the port prints what is left).
    void entryCleared();

    PatchEntry* entries = nullptr;
    Matrix4f* entryViews = nullptr;  // the renderer keeps a pointer to each entry's matrix
    int capacity = 0;
    std::uint16_t aliveCount = 0;
    std::uint16_t totalCount = 0;
    float radius = 0.0f;
    std::int32_t workers = 0;  // the Budlets clearing the patch
};

class RockGen final : public PatchItem {
public:
    static constexpr int kObjectType = 33;  // "rockgen"
    enum Byte { kRotation = 0, kVariant = 1, kHitPoints = 2 };

    explicit RockGen(CreatureProp* props) : PatchItem(props) { objType = kObjectType; }

    void startAI(int mode) override;
    void doSave(Stream& stream) override;
    // The entries of a new scatter stay; those beyond the saved survivors are broken.
    void doLoad(Stream& stream) override;
};

class GrassGen final : public PatchItem {
public:
    static constexpr int kObjectType = 34;  // "grassgen"
    enum Byte { kAlive = 0, kVariant = 1, kRotation = 2 };

    explicit GrassGen(CreatureProp* props) : PatchItem(props) { objType = kObjectType; }

    void startAI(int mode) override;
};
