#pragma once
// Pushing a hinder rock: the Budl walks round to the rock's push face, counts itself among the
// rock's pushers there and presses until the rock is at its goal; it leaves the count when it
// slips off the face, when the rock arrives or when the action ends.
#include <cstdint>

#include "game/world/actions/action.h"

class HinderRock;

class ActPush : public Action {
public:
    enum PushState : std::int16_t { kGoing = 0, kPushing = 1 };
    enum Strain : std::uint8_t { kLoop = 0, kWalking = 1, kNotYet = 2 };
    static constexpr int kPushLoop = 86;  // "osu"
    static constexpr int kPushWalk = 87;  // "osu-walk"

    explicit ActPush(Budl* budl) : Action(budl, "Push") {}
    int init(Creature* target) override;
    int exec() override;
    void cleanup() override;
    void procAnimMsg(Budl& owner, Msg& msg) override;

    HinderRock* rock = nullptr;
    std::int16_t pushState = kGoing;
    std::uint8_t strain = kNotYet;
    bool startLoop = false;
    std::int8_t loopCount = 0;

private:
    void resetLoopCount();
    void leaveCount();
};
