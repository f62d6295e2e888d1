#pragma once
// The pole that Budlets extend from its base: building on the base raises the pole's progress
// from 50 to its target of 200, with a construction effect that dies down 30 base updates after
// the last build step; a finished pole stays finished, also after loading.
#include <cstdint>

#include "game/world/items/item_mgr.h"

namespace zen {
class particleGenerator;
}  // namespace zen

class BoBaseItem;

class KusaItem : public ItemCreature {
public:
    static constexpr int kObjectType = 29;  // "kusa"
    static constexpr float kStartProgress = 50.0f;
    static constexpr float kTarget = 200.0f;

    explicit KusaItem(CreatureProp* props) : ItemCreature(props) {}

    // Stands on the ground where it is placed, progress 50 of 200, with a base of its own when
    // the item manager has one to give.
    void startAI(int mode) override;
    // Held at its home; a creature's update unless the world is frozen.
    void update() override;
    // The progress, four bytes big-endian.
    void doSave(Stream& stream) override;
    void doLoad(Stream& stream) override;
    bool ignoresCollision(Creature& other) override;
    // Drawn lowered by what is left to build (target - progress).
    void refresh(Graphics& gfx) override;

    // The progress and target are the creature's health words.
    float progress() const { return health; }
    BoBaseItem* base = nullptr;
};

class BoBaseItem : public ItemCreature {
public:
    static constexpr int kObjectType = 35;  // "<bo base>"
    static constexpr std::int8_t kHitFrames = 30;

    explicit BoBaseItem(CreatureProp* props) : ItemCreature(props) {}

    void startAI(int mode) override;
    bool isAlive() override { return building != 0; }
    // Drawn only while it can be built on or its hit timer runs.
    void refresh(Graphics& gfx) override;
    bool isDrawn() const { return building != 0 || hitTimer > 0; }
    // While it can be built on it stays at its home and moves as a creature; the hit timer
    // counts down every update and at 0 the construction effect is asked to finish.
    void update() override;
    bool ignoresCollision(Creature& other) override;
    // A build step of that amount raises the pole by 0.4 of it; false without a pole.
    bool build(float amount);

    KusaItem* pole = nullptr;
    std::uint8_t building = 1;
    std::int8_t hitTimer = 0;
    zen::particleGenerator* construction = nullptr;
};
