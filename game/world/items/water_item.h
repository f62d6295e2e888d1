#pragma once
// Water for the Budlets to drink: the puddle (object type 1) that splashes when a captain walks
// into it and vanishes once drunk, and the falling drop (object type 6) that a dying enemy leaves,
// which lands and leaves a puddle behind. Neither has its model yet: every motion a state starts
// runs out on the next frame.
#include <cstdint>

#include "game/world/items/item_mgr.h"

class CollEvent;

// What the two kinds share: the state, the motion that runs out and the step of the states.
class WaterItemBase : public ItemCreature {
public:
    explicit WaterItemBase(CreatureProp* props) : ItemCreature(props) {}
    void doAI() override;
    // Leaves the state it is in for `state` and starts that state's motion.
    void transit(int state);

protected:
    // The motion of the state ended; answers whether the state changed.
    virtual void motionDone() = 0;
    // The state's entry action.
    virtual void enter() = 0;
    void startMotion(int next);

    std::uint8_t motionRunning = 0;
};

class MizuItem final : public WaterItemBase {
public:
    enum State : std::int32_t { kIdle = 0, kSplash = 1, kVanish = 2, kAppear = 3, kGone = 4 };
    static constexpr int kObjectType = 1;
    static constexpr int kUserDrunk = 0;

    explicit MizuItem(CreatureProp* props) : WaterItemBase(props) { objType = kObjectType; }

    // It appears (state 3).
    void startAI(int mode) override;
    void update() override;
    void collisionCallback(CollEvent& event) override;
    // User 0: a Budlet has drunk it, so it vanishes.
    void sendUserEvent(int event) override;
    // Not while it vanishes or is gone.
    bool isAlive() override { return aiState != kVanish && aiState != kGone; }

    Creature* lastCollider = nullptr;

private:
    void motionDone() override;
    void enter() override;
};

class FallWaterItem final : public WaterItemBase {
public:
    enum State : std::int32_t { kStart = 0, kFalling = 1, kLanded = 2, kEmit = 3, kDisappear = 4 };
    static constexpr int kObjectType = 6;

    explicit FallWaterItem(CreatureProp* props) : WaterItemBase(props) { objType = kObjectType; }

    void startAI(int mode) override;
    // It falls while in the air; once landed it only runs its states.
    void update() override;
    void bounceCallback() override;
    bool isAlive() override { return false; }

private:
    void motionDone() override;
    void enter() override;
    void landed();
};
