#pragma once
// Water for the Budlets to drink, one class for both kinds: the puddle (object type 1) that
// splashes when a captain walks into it and vanishes once drunk, and the falling drop (object type
// 6) that a dying enemy leaves, which lands and leaves a puddle behind. Each runs its kind's state
// graph; neither has its model yet, so every motion a state starts runs out on the next frame.
#include <cstdint>

#include "game/world/items/item_mgr.h"

class MizuItem final : public ItemCreature {
public:
    static constexpr int kPuddleType = 1;     // "water"
    static constexpr int kFallWaterType = 6;  // "fall water"
    // The puddle's states.
    enum State : std::int32_t { kIdle = 0, kSplash = 1, kVanish = 2, kAppear = 3, kGone = 4 };
    // The drop's states.
    enum FallState : std::int32_t { kStart = 0, kFalling = 1, kLanded = 2, kEmit = 3, kDisappear = 4 };
    static constexpr int kUserDrunk = 0;

    explicit MizuItem(CreatureProp* props) : ItemCreature(props) {}

    // Its motion back to the first, then a puddle appears (state 3) and a drop starts (state 0).
    void startAI(int mode) override;
    // A creature's update unless the world is frozen; a drop standing on the map tells its AI so
    // (the ground message) every frame.
    void update() override;
    // The drop's landing motion, held at its last frame, ends with its action key.
    void doAI() override { runAIFrame(objType == kFallWaterType && aiState == kLanded ? 1u : 0u); }
    // A drop never is; a puddle is not while it vanishes or is gone.
    bool isAlive() override;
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
