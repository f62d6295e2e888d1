#pragma once
// Fighting: the attack keeps a Budl on one target until it dies or is lost; its one child closes
// in, swings from the ground or leaps on, clings to the target and hits it while clinging, and
// climbs the climbable platforms of large targets.
#include <cstdint>

#include "game/world/actions/action.h"
#include "src/sysBrisel/world/creature_ref.h"

class CollPart;
class Navi;

class ActJumpAttack : public Action {
public:
    enum State : std::int32_t {
        kApproach = 0,
        kLeap = 1,
        kLeapAim = 2,
        kGroundAttack = 4,
        kStuckAttack = 5,
        kClimb = 6
    };
    enum Phase : std::int32_t { kNone = 0, kActionKey = 1, kHitLanded = 2, kMotionEnded = 4 };

    explicit ActJumpAttack(Budl* budl) : Action(budl, "jumpAttack") {}
    int init(Creature* target) override;
    int exec() override;
    void cleanup() override;
    void procBounceMsg(Budl& owner, Msg& msg) override;
    void procStickMsg(Budl& owner, Msg& msg) override;
    void procCollideMsg(Budl& owner, Msg& msg) override;
    void procAnimMsg(Budl& owner, Msg& msg) override;
    void getInfo(char* buffer, int size) override;

    // The damage of one hit: the Budl's attack power, or next to none under the debug switch.
    static float hitDamage(Budl& budl);
    // A Budl target this Budl may fight (a mushroom Budl, or a rival in two-captain play).
    static bool mayAttackBudl(Budl& budl, Budl& target);
    // The target's attack part (second code letter 't', no platform) nearest to the point.
    static CollPart* nearestAttackPart(Creature& target, const Vector3f& from);
    // The stand-in for the action key the synthetic motions lack: a swing or cling that reported
    // no key for this long strikes and ends.
    static constexpr float kKeyWaitSeconds = 1.0f;

    CreatureRef target;
    CollPart* aimPart = nullptr;
    std::int32_t state = kApproach;
    std::int32_t phase = kNone;
    bool preferLeap = false;
    bool missed = false;
    float keyWait = 0.0f;

private:
    bool keyOverdue();
    int approach();
    int leapAim();
    int groundAttack();
    int stuckAttack();
    int climb();
    void startStuckAttack(bool log);
    // One try of the ground swing (the swing's key window).
    void trySwing();
    // One try of the hit on what the Budl clings to; false when that is nothing to hit.
    bool tryStuckHit();
    bool sendHit(Creature& victim, CollPart* part);
    Vector3f aimPoint();
    float aimRadius();
};

class ActAttack : public AndAction {
public:
    static constexpr int kCannotReachMotion = 65;  // SAGASU2

    explicit ActAttack(Budl* budl) : AndAction(budl, "attack") {}
    int init(Creature* target) override;
    int exec() override;
    void cleanup() override;
    void resume() override { waiting = false; }
    void restart() override;
    bool resumable() override { return true; }
    void procAnimMsg(Budl& owner, Msg& msg) override;

    // The enemy kind of a creature of the enemy type (the enemies fill it in; the palm's first
    // attack marks its demo flag).
    static inline int (*tekiKindOf)(Creature& teki) = nullptr;

    CreatureRef target;
    Navi* commander = nullptr;
    bool commanded = false;
    bool waiting = false;
    bool waitDone = false;
};
