#pragma once
// Pulling a buried Budl out of the ground: walk to it, line up, then pull until it comes out.
#include <cstdint>

#include "game/world/actions/action.h"
#include "src/sysBrisel/world/creature_ref.h"

// Goes from sprout to sprout near the Budl and pulls each out; waits beside its captain while
// the captain plucks after an earlier pull was cut short.
class ActPullout : public AndAction {
public:
    static constexpr float kSearchRange = 300.0f;
    static constexpr int kMaxCandidates = 100;

    explicit ActPullout(Budl* budl) : AndAction(budl, "pullout") {}
    // A null argument searches a buried Budl within 300 and takes one of them at random.
    int init(Creature* arg) override;
    int exec() override;
    void cleanup() override;

    CreatureRef target;
};

class ActPulloutCreature : public Action {
public:
    enum Phase : std::int32_t { kTurning = 0, kPulling = 1, kPulled = 2 };
    static constexpr float kFacedWithin = 0.1f;

    explicit ActPulloutCreature(Budl* budl) : Action(budl, "pulloutCreature") {}
    int init(Creature* target) override;
    int exec() override;
    // A sprout let go before it came loose goes back into the ground.
    void cleanup() override;
    void procAnimMsg(Budl& owner, Msg& msg) override;

    CreatureRef target;
    std::int32_t phase = kTurning;
    float pullTime = 0.0f;
    bool released = false;
};
