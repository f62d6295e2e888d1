#pragma once
// Guard chains: Budlets in guard mode join hand in hand into a chain held together by springs.
#include <cstdint>

#include "game/world/actions/action.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/world/creature_ref.h"

class ActGuard : public Action {
public:
    static constexpr int kGuardMode = 4;
    static constexpr float kSearchSeconds = 6.0f;
    static constexpr float kReach = 70.0f;        // the first guard reached for is nearer than this
    static constexpr float kSecondReach = 90.0f;  // ... and the one for the other hand
    static constexpr float kHandDistance = 30.0f;

    explicit ActGuard(Budl* budl) : Action(budl, "guard") {}
    int init(Creature* arg) override;
    int exec() override;
    void cleanup() override;
    void dump() override;

    // The guard action of a Budl (its tree's guard child), or null.
    static ActGuard* of(Budl& budl);
    // The guard queries: the neighbours holding the left and right hands of a visible Budl in
    // guard mode that is running its guard action; null for any other Budl.
    static Creature* leftHand(Budl& budl);
    static Creature* rightHand(Budl& budl);
    // Takes the target's hand on `side` (1 its right hand); answers the target's visibility.
    bool takeHand(Budl& target, int side);

    CreatureRef target;
    CreatureRef left;
    CreatureRef right;
    float angle = 0.0f;
    float timer = 0.0f;
    bool wait = false;
    bool ready = false;
    std::int32_t side = 0;
    float handDist = 0.0f;
    Vector3f landPos;

private:
    // The nearest guard this one may reach for, or null.
    Budl* search(float range, const Budl* besides, int freeSide);
    void spring(Creature& neighbour, bool turn);
};
