#pragma once
// The actions the enemy strategies share: judgement and attack, motion, keys and turning,
// timers, damage and dying, and moving. Each is built once per kind by a strategy and keeps
// nothing of an enemy: what changes lives in the enemy.
#include <new>
#include <vector>

#include "game/enemies/teki_strategy.h"
#include "game/enemies/yai_actions.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/iterator.h"

class Creature;

namespace teki {

// A random fraction: one draw of the simulation stream over its maximum (0 to 1 inclusive).
float randomFraction();
// p + p q (2r - 1).
float randomPeriod(float period, float rate);
// The direction of a horizontal difference, in [0, 2pi); 0 for no difference.
float directionOf(float dx, float dz);

}  // namespace teki

// The enemies' motion numbers.
namespace tekimotion {
enum Motion : int {
    kDead,
    kDamage,
    kWait1,
    kWait2,
    kWaitAction1,
    kWaitAction2,
    kMove1,
    kMove2,
    kAttack,
    kFlick,
    kType1,
    kType2,
    kType3,
    kType4,
    kType5,
};
constexpr int kCount = kType5 + 1;
// The motion's name as the viewers show it ("DEAD" to "TYPE_5"); "" for a number that is no motion.
const char* name(int motion);
}  // namespace tekimotion

// Generic actions.
class TaiOnceAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& /*teki*/) override { return true; }
};

class TaiStopMoveAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override;
};

// Judgement.
class TaiOutsideTerritoryAction final : public TaiAction {
public:
    TaiOutsideTerritoryAction(int next, float range) : TaiAction(next), range(range) {}
    bool act(BTeki& teki) override;
    float range;
};

class TaiInsideTerritoryAction final : public TaiAction {
public:
    TaiInsideTerritoryAction(int next, float range) : TaiAction(next), range(range) {}
    bool act(BTeki& teki) override;
    float range;
};

class TaiTargetVisibleNaviAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

// The closest visible (or attackable) captain or Budl becomes the target.
class TaiTargetVisibleNaviBudlAction : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
    virtual bool qualifies(BTeki& teki, Creature& creature);
    // The cells out of which qualifies refuses every creature: an override of one overrides both.
    virtual Condition::CellReach reach(BTeki& teki);

protected:
    // The closest captain or Budl the condition accepts (the condition answering as qualifies).
    bool chooseTarget(BTeki& teki, Condition& condition);
};

class TaiAttackableNaviBudlAction final : public TaiTargetVisibleNaviBudlAction {
public:
    using TaiTargetVisibleNaviBudlAction::TaiTargetVisibleNaviBudlAction;
    // One attackable condition for the whole search.
    bool act(BTeki& teki) override;
    bool qualifies(BTeki& teki, Creature& creature) override;
    // None: the reach grows with each creature's own size.
    Condition::CellReach reach(BTeki&) override { return {}; }
};

class TaiVisibleTargetAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

class TaiTargetLostAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

class TaiContactTargetAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

class TaiSeparateTargetAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

class TaiHasStickersInMouthAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

class TaiHasStickersOnBodyAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

class TaiSetOptionAction final : public TaiAction {
public:
    TaiSetOptionAction(int next, unsigned bits, bool set) : TaiAction(next), bits(bits), set(set) {}
    void start(BTeki& teki) override;
    unsigned bits;
    bool set;
};

class TaiPlaySoundAction final : public TaiAction {
public:
    TaiPlaySoundAction(int next, int sound) : TaiAction(next), sound(sound) {}
    void start(BTeki& teki) override;
    int sound;
};

class TaiStopSoundAction final : public TaiAction {
public:
    TaiStopSoundAction(int next, int sound) : TaiAction(next), sound(sound) {}
    void start(BTeki& teki) override;
    int sound;
};

// Starts a particle effect of its kind at the enemy's position.
class TaiEffectAction final : public TaiAction {
public:
    TaiEffectAction(int next, int effect) : TaiAction(next), effect(effect) {}
    void start(BTeki& teki) override;
    int effect;
};

// Pauses the enemy's generator in its slot, if it still has one.
class TaiStopGenParticleGeneratorAction final : public TaiAction {
public:
    TaiStopGenParticleGeneratorAction(int next, int slot) : TaiAction(next), slot(slot) {}
    void start(BTeki& teki) override;
    int slot;
};

// Dust where a foot (or the snout) comes down: the splash on water, nothing without ground, else
// the kind's dust and its second dust; the kind's sound, and while rumble is allowed its rumble
// for the captains near. -1: none. The ground is the one the enemy stands on.
class TaiJointEffectAction : public TAIAeffCloudOfDust {
public:
    struct Kind {
        const FourCharId* parts;
        int partCount;
        int dust, secondDust, sound, rumble;
        int dustWithoutGround = -1;  // the frog's dust also rises where no ground is found
    };
    // The first family's feet and snouts.
    static const Kind kRuzidiLegs, kCollecLegs, kSwallowLegs, kSwallowSnout, kKinokoLegs, kOtimotiLegs;

    TaiJointEffectAction(int next, const Kind& kind);
    // The splash on water, the kind's dust (and its second) on other ground, the frog's also
    // where there is none.
    Dust chooseDust(BTeki& teki, Vector3f& at, int attribute) override;
    int dust, secondDust, dustWithoutGround;

protected:
    bool needsGround() const override { return false; }
};

// The kinds' foot and snout watches by their own names.
template <const TaiJointEffectAction::Kind& Watched>
class TaiKindJointEffectAction final : public TaiJointEffectAction {
public:
    explicit TaiKindJointEffectAction(int next) : TaiJointEffectAction(next, Watched) {}
};
using TaiCollecLegEffectAction = TaiKindJointEffectAction<TaiJointEffectAction::kCollecLegs>;
using TaiRuzidiLegEffectAction = TaiKindJointEffectAction<TaiJointEffectAction::kRuzidiLegs>;
using TaiSwallowLegEffectAction = TaiKindJointEffectAction<TaiJointEffectAction::kSwallowLegs>;
using TaiSwallowMissAttackingEffectAction = TaiKindJointEffectAction<TaiJointEffectAction::kSwallowSnout>;
using TaiKinokoLegEffectAction = TaiKindJointEffectAction<TaiJointEffectAction::kKinokoLegs>;
using TaiOtimotiLegEffectAction = TaiKindJointEffectAction<TaiJointEffectAction::kOtimotiLegs>;

// The bite: flicks the stickers, takes what stands in the mouth sphere.
class TaiAnimationSwallowingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    void finish(BTeki& teki) override;
};

// Fires when the damage count reaches the threshold the Budlets at the feet select.
class TaiFlickAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
    static int threshold(BTeki& teki);
    // The damage count is at the threshold; the Budlets are counted only when their count can
    // change the answer.
    static bool reached(BTeki& teki);
    // The least and the greatest of the four damage counts a threshold is chosen from: a damage
    // count below the least, or at the greatest, gives the same answer for every count of Budlets.
    struct DamageRange {
        int least;
        int most;
    };
    static DamageRange damageRange(BTeki& teki);
};

// Sets the kind's result flag in the player's records while the enemy is in view.
class TaiTypeNaviWatchResultOnAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override;
    static int resultFlag(int kind);
};

// The base of the actions that fire on a collision with some creature.
class TaiCreatureCollisionAction : public TaiAction {
public:
    using TaiAction::TaiAction;
};

class TaiBudlCollisionAction final : public TaiCreatureCollisionAction {
public:
    using TaiCreatureCollisionAction::TaiCreatureCollisionAction;
    bool actByEvent(TekiEvent& event) override;
};

class TaiTekiTypeCollisionAction final : public TaiCreatureCollisionAction {
public:
    TaiTekiTypeCollisionAction(int next, int kind) : TaiCreatureCollisionAction(next), kind(kind) {}
    bool actByEvent(TekiEvent& event) override;
    int kind;
};

// Motions and keys.
class TaiMotionAction : public TaiAction {
public:
    TaiMotionAction(int next, int motion) : TaiAction(next), motion(motion) {}
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    int motion;
};

class TaiFlickingUpperAction final : public TaiMotionAction {
public:
    using TaiMotionAction::TaiMotionAction;
    bool act(BTeki& teki) override;
};

class TaiFlickingAction final : public TaiMotionAction {
public:
    using TaiMotionAction::TaiMotionAction;
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    void finish(BTeki& teki) override;
};

class TaiSwitchMotionAction final : public TaiMotionAction {
public:
    using TaiMotionAction::TaiMotionAction;
    void start(BTeki& teki) override;
};

class TaiFinishMotionAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
};

// Keeps its motion playing; the base of the actions that move or turn while it plays.
class TaiContinuousMotionAction : public TaiAction {
public:
    TaiContinuousMotionAction(int next, int motion) : TaiAction(next), motion(motion) {}
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    virtual bool motionHook(BTeki& teki);
    int motion;

protected:
    // Whether the action's own work may go on this step (its motion is the one playing).
    bool gate(BTeki& teki);
};

class TaiAnimationKeyAction final : public TaiAction {
public:
    TaiAnimationKeyAction(int next, unsigned mask) : TaiAction(next), mask(mask) {}
    bool act(BTeki& teki) override;
    unsigned mask;
};

class TaiCountLoopAction final : public TaiAction {
public:
    TaiCountLoopAction(int next, int count) : TaiAction(next), count(count) {}
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    int count;
};

class TaiRandomSetAnimationCounterAction final : public TaiAction {
public:
    TaiRandomSetAnimationCounterAction(int next, int first, int second)
        : TaiAction(next), first(first), second(second) {}
    void start(BTeki& teki) override;
    int first, second;
};

class TaiOutsideKeyStopMoveAction final : public TaiAction {
public:
    TaiOutsideKeyStopMoveAction(int next, int first, int second) : TaiAction(next), first(first), second(second) {}
    bool act(BTeki& teki) override;
    int first, second;
};

class TaiKeySendMessageAction final : public TaiAction {
public:
    TaiKeySendMessageAction(int next, unsigned mask) : TaiAction(next), mask(mask) {}
    bool act(BTeki& teki) override;
    unsigned mask;
};

class TaiStoppingMoveAction final : public TaiAction {
public:
    TaiStoppingMoveAction(int next, int motion) : TaiAction(next), motion(motion) {}
    bool act(BTeki& teki) override;
    int motion;
};

class TaiFinishStoppingMoveAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override;
};

// Turning.
class TaiRotatingAction final : public TaiAction {
public:
    TaiRotatingAction(int next, float speed) : TaiAction(next), speed(speed) {}
    bool act(BTeki& teki) override;
    float speed;
};

class TaiTurningAction : public TaiContinuousMotionAction {
public:
    TaiTurningAction(int next, int motion, float speed) : TaiContinuousMotionAction(next, motion), speed(speed) {}
    bool act(BTeki& teki) override;
    float speed;

protected:
    virtual float turnOffset() const { return 0.0f; }
    virtual bool traces() const { return false; }
};

class TaiTurningAwayAction final : public TaiTurningAction {
public:
    using TaiTurningAction::TaiTurningAction;

protected:
    float turnOffset() const override;
};

class TaiTraceTurningAction final : public TaiTurningAction {
public:
    using TaiTurningAction::TaiTurningAction;

protected:
    bool traces() const override { return true; }
};

class TaiTurningToTargetPositionAction final : public TaiContinuousMotionAction {
public:
    TaiTurningToTargetPositionAction(int next, int motion, float speed)
        : TaiContinuousMotionAction(next, motion), speed(speed) {}
    bool act(BTeki& teki) override;
    float speed;
};

class TaiWaitTurningAction final : public TaiAction {
public:
    TaiWaitTurningAction(int next, int motion) : TaiAction(next), motion(motion) {}
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    int motion;
};

class TaiWatchOffTerritoryCenterAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

class TaiOutOfTraceAngleAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

// Timers.
class TaiTimerAction : public TaiAction {
public:
    TaiTimerAction(int next, int timer, float period, float rate)
        : TaiAction(next), timer(timer), period(period), rate(rate) {}
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    int timer;
    float period;
    float rate;
};

class TaiResetTimerAction final : public TaiTimerAction {
public:
    using TaiTimerAction::TaiTimerAction;
    bool act(BTeki& /*teki*/) override { return false; }
};

class TaiStartingTimerAction final : public TaiTimerAction {
public:
    TaiStartingTimerAction(int next, int timer, float period, float rate, float probability)
        : TaiTimerAction(next, timer, period, rate), probability(probability) {}
    bool act(BTeki& teki) override;
    float probability;
};

class TaiTimerElapsedAction final : public TaiAction {
public:
    TaiTimerElapsedAction(int next, int timer) : TaiAction(next), timer(timer) {}
    bool act(BTeki& teki) override;
    int timer;
};

class TaiWarnAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override;
};

// Damage.
class TaiDamageAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

class TaiDamageScaleAction final : public TaiAction {
public:
    TaiDamageScaleAction(int next, float scale) : TaiAction(next), scale(scale) {}
    bool act(BTeki& teki) override;
    float scale;
};

class TaiDamageCountResetAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override;
};

class TaiDamageCountAction final : public TaiAction {
public:
    TaiDamageCountAction(int next, int threshold) : TaiAction(next), threshold(threshold) {}
    bool act(BTeki& teki) override;
    int threshold;
};

class TaiLifeDamageAction final : public TaiAction {
public:
    TaiLifeDamageAction(int next, float amount) : TaiAction(next), amount(amount) {}
    void start(BTeki& teki) override;
    float amount;
};

class TaiSimultaneousDamageAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

class TaiCounterattackSimultaneousDamageAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

class TaiDamagingAction final : public TaiMotionAction {
public:
    using TaiMotionAction::TaiMotionAction;
    void start(BTeki& teki) override;
};

class TaiTargetNearestAssailantAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

class TaiTargetNearestCollisionAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool actByEvent(TekiEvent& event) override;
};

class TaiSmashedAction : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool actByEvent(TekiEvent& event) override;
};

class TaiPressedAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool actByEvent(TekiEvent& event) override { return event.eventType == TekiEvent::kPressed; }
};

class TaiBeingPressedAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override;
};

// Dying.
class TaiDeadAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

class TaiLifeZeroAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override;
};

class TaiDyeAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override;
};

class TaiDyingAction final : public TaiMotionAction {
public:
    using TaiMotionAction::TaiMotionAction;
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
};

class TaiStartDyingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override;
};

class TaiSpawnItemsAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override;
};

// Flying, velocity and heights (over the enemy's next position, velocity and acceleration).
class TaiStartFlyingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override;
};

class TaiFinishFlyingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override;
};

class TaiMakingNextVelocityAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

// One step of each motion event.
class TaiAccelerationAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

class TaiHorizontalSinWaveAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

class TaiParabolaAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

class TaiCircleMoveAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

namespace teki {

// A frog's landing under the enemy: the water splash and its sound on water; else the land effects
// (-1: none) and the land sound; without ground under it the land, after a log line.
void landingSplash(BTeki& teki, int landEffect, int secondLandEffect);
// The ground under the enemy is water; without ground a log line and false.
bool overWater(BTeki& teki);
// A rumble of that type for the captains near the point, while the game's rumble is allowed.
void rumbleNear(int type, const Vector3f& at);
// Camera vibration event n at the point, on the game's camera when there is one.
void shakeCamera(int event, const Vector3f& at);

// Starts the parabola event at the enemy's position with that velocity (kept within the limit)
// and acceleration.
void startParabola(BTeki& teki, const Vector3f& velocity, float limit, const Vector3f& acceleration);
// Starts the circle event round the next velocity (the centre) from the next position.
void startCircle(BTeki& teki, float radius, float speed, float duration);
// Sets up the horizontal sine-wave event (its phase at the start phase) and advances it one step.
void startSineWave(BTeki& teki, const Vector3f& velocity, float baseHeight, float amplitude, float phase,
                   float angularSpeed);
}  // namespace teki

class TaiClampMinVelocityYAction final : public TaiAction {
public:
    TaiClampMinVelocityYAction(int next, float minimum) : TaiAction(next), minimum(minimum) {}
    bool act(BTeki& teki) override;
    float minimum;
};

class TaiClampMaxHeightAction final : public TaiAction {
public:
    TaiClampMaxHeightAction(int next, float height) : TaiAction(next), height(height) {}
    bool act(BTeki& teki) override;
    float height;
};

class TaiClampMinHeightAction final : public TaiAction {
public:
    TaiClampMinHeightAction(int next, float height) : TaiAction(next), height(height) {}
    bool act(BTeki& teki) override;
    float height;
};

class TaiMakeVelocityDirectionAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

class TaiMakeAccelerationDirectionAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

class TaiMakingNextDriveAction final : public TaiAction {
public:
    TaiMakingNextDriveAction(int next, float speed) : TaiAction(next), speed(speed) {}
    bool act(BTeki& teki) override;
    float speed;
};

// Home, territory and chase.
class TaiTargetNestAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override;
};

class TaiMoveNestPositionAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override;
};

class TaiImpassableAction final : public TaiAction {
public:
    TaiImpassableAction(int next, int timer, float period, float distance)
        : TaiAction(next), timer(timer), period(period), distance(distance) {}
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    int timer;
    float period;
    float distance;
};

class TaiGoingHomeAction final : public TaiContinuousMotionAction {
public:
    TaiGoingHomeAction(int next, int motion, float speed) : TaiContinuousMotionAction(next, motion), speed(speed) {}
    bool act(BTeki& teki) override;
    float speed;
};

class TaiRunningAwayToTargetDirectionAction final : public TaiContinuousMotionAction {
public:
    TaiRunningAwayToTargetDirectionAction(int next, int motion, float speed)
        : TaiContinuousMotionAction(next, motion), speed(speed) {}
    bool act(BTeki& teki) override;
    float speed;
};

class TaiTracingAction final : public TaiContinuousMotionAction {
public:
    TaiTracingAction(int next, int motion, float speed) : TaiContinuousMotionAction(next, motion), speed(speed) {}
    bool act(BTeki& teki) override;
    float speed;
};

class TaiHeadOnCollisionAvoidanceAction final : public TaiAction {
public:
    TaiHeadOnCollisionAvoidanceAction(int next, float speed) : TaiAction(next), speed(speed) {}
    bool actByEvent(TekiEvent& event) override;
    float speed;
};

class TaiRandomWanderingRouteAction final : public TaiContinuousMotionAction {
public:
    TaiRandomWanderingRouteAction(int next, int motion, float speed)
        : TaiContinuousMotionAction(next, motion), speed(speed) {}
    void start(BTeki& teki) override;
    bool act(BTeki& teki) override;
    // A route from the way point nearest the enemy to a random one of its route group; none
    // when the group is missing or empty.
    static void makeRandomRoute(BTeki& teki);
    float speed;
};

// Building a strategy: its objects live on the game heap with the stage.
template <typename T, typename... Args>
T* tekiNew(Args&&... args) {
    return new (gsys->alloc(sizeof(T))) T(static_cast<Args&&>(args)...);
}

class TekiState final : public TaiState {
public:
    using TaiState::TaiState;
};

// A state of the actions in priority order.
TaiState* tekiState(const std::vector<TaiAction*>& actions);
