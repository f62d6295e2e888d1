#pragma once
// Water for the Budlets to drink: the puddle (object type 1) that splashes when a captain walks
// into it and vanishes once drunk, and the falling drop (object type 6) that a dying enemy leaves,
// which lands and leaves a puddle behind. Each runs its kind's state graph; neither has its model
// yet, so every motion a state starts runs out on the next frame.
#include <cstdint>

#include "game/world/items/item_mgr.h"

class MizuItem final : public ItemCreature {
public:
    enum State : std::int32_t { kIdle = 0, kSplash = 1, kVanish = 2, kAppear = 3, kGone = 4 };
    static constexpr int kObjectType = 1;
    static constexpr int kUserDrunk = 0;

    explicit MizuItem(CreatureProp* props) : ItemCreature(props) { objType = kObjectType; }

    // It appears (state 3).
    void startAI(int mode) override;
    void update() override { doAI(); }
    void doAI() override { runAIFrame(); }
    // Not while it vanishes or is gone.
    bool isAlive() override { return aiState != kVanish && aiState != kGone; }
};

class FallWaterItem final : public ItemCreature {
public:
    enum State : std::int32_t { kStart = 0, kFalling = 1, kLanded = 2, kEmit = 3, kDisappear = 4 };
    static constexpr int kObjectType = 6;

    explicit FallWaterItem(CreatureProp* props) : ItemCreature(props) { objType = kObjectType; }

    void startAI(int mode) override;
    // It falls while in the air, touching the ground is its ground message; once landed it only
    // runs its states.
    void update() override;
    // The landing motion, held at its last frame, ends with its action key.
    void doAI() override { runAIFrame(aiState == kLanded ? 1u : 0u); }
    bool isAlive() override { return false; }
};

// The puddle's and the drop's graphs, built on first use.
class WaterAI : public StateWordAI {
public:
    WaterAI();
    static WaterAI& instance();
};

class FallWaterAI : public StateWordAI {
public:
    FallWaterAI();
    static FallWaterAI& instance();
};
