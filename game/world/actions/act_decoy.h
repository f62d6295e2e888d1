#pragma once
// The decoy: a Budl that lures the nearest enemy away from the captain by keeping just out of its
// reach, and gives up a while after no enemy is left around it.
#include <cstdint>

#include "game/world/actions/action.h"
#include "src/sysBrisel/shape/bani_animator.h"

class Creature;
struct Vector3f;

namespace ai {
// The nearest visible, living enemy horizontally nearer than `range` to `at`, or null.
Creature* nearestEnemy(const Vector3f& at, float range);
}  // namespace ai

class ActDecoy : public Action, public BaniAnimKeyListener {
public:
    enum Phase : std::int16_t { kLuring = 0, kClosingIn = 2, kNoEnemy = 3 };
    static constexpr float kSearchRange = 300.0f;
    static constexpr float kNear = 60.0f;      // closer than this, it runs
    static constexpr float kStandOff = 80.0f;  // between kNear and this, it stands and faces the enemy
    static constexpr float kGiveUpSeconds = 5.0f;

    explicit ActDecoy(Budl* budl) : Action(budl, "decoy") {}
    int init(Creature* arg) override;
    int exec() override;
    void cleanup() override {}
    void onKeyEvent(const BaniKeyEvent& /*event*/) override {}

    std::int16_t phase = kNoEnemy;
    float timer = 0.0f;
};
