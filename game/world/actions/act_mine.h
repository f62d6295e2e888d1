#pragma once
// Taking a new bomb out of a bomb store: the Budl looks about, walks up to the store and takes
// the bomb it makes there; the store's stock goes down by one when it is limited.
#include <cstdint>

#include "game/world/actions/action.h"

class BombGenItem;

class ActMine final : public Action {
public:
    enum Step : std::int16_t { kWalk = 0, kTake = 1, kLookAbout = 2 };
    static constexpr int kMode = 14;        // MINE_MODE
    static constexpr int kLookMotion = 65;  // SAGASU2
    static constexpr int kTakeMotion = 4;
    static constexpr float kReach = 15.0f;
    static constexpr float kWalkRatio = 0.7f;
    static constexpr float kKeyWait = 1.0f;  // a motion that sends no keys counts as keyed then

    explicit ActMine(Budl* budl) : Action(budl, "Mine") {}
    int init(Creature* target) override;
    int exec() override;
    void procAnimMsg(Budl& owner, Msg& msg) override;

    BombGenItem* generator = nullptr;
    std::int16_t step = kLookAbout;
    bool pickKey = false;
    float keyWait = 0.0f;

private:
    int take();
};
