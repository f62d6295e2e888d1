// The jumping enemies (frog, frow): wait, wash and turn at home, leap at what they see, hang in
// the air, drop and crush what is below, and shake off the Budlets on their backs.
#include <algorithm>
#include <cmath>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_actions.h"
#include "game/enemies/teki_condition.h"
#include "game/enemies/teki_kinds_first.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/teki_personality.h"
#include "game/screens/particle_generator.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/items/interaction.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/stream/ai_constant.h"

namespace {

using TP = TekiParameters;

// These indexes follow the common float parameters and each is an offset from the first, so their
// order has to match the parameter data.
constexpr int kDropVelocity = TP::kCommonFloatCount;
constexpr int kAttackStartHeight = kDropVelocity + 1;
constexpr int kWaitingWashPeriod = kDropVelocity + 2;
constexpr int kWaitingWashProbability = kDropVelocity + 3;
constexpr int kWaitingTurnPeriod = kDropVelocity + 4;
constexpr int kWaitingTurnProbability = kDropVelocity + 5;
constexpr int kImpassablePeriod = kDropVelocity + 6;
constexpr int kImpassableDistance = kDropVelocity + 7;
constexpr int kMissMinCount = kDropVelocity + 8;
constexpr int kMissMaxCount = kDropVelocity + 9;
constexpr int kMissMinProbability = kDropVelocity + 10;
constexpr int kMissMaxProbability = kDropVelocity + 11;

using namespace tekimotion;

constexpr float kLaunchLimit = 1000.0f;
constexpr int kSoundHighJump = 13;   // SE_FLOG_HIJUMP
constexpr int kSoundWaterJump = 20;  // SE_FLOG_WATERJUMP
constexpr int kPressVibration = 3, kPressRumble = 4;
constexpr int kLandDustA = 81, kLandDustB = 82, kDripWater = 84, kDripGround = 83;

float groundBelow(const BTeki& teki) {
    return mapMgr != nullptr ? mapMgr->getMinY(teki.position.x, teki.position.z, true) : 0.0f;
}

// Puts the enemy back into its grounded state: not flying, bit 1 set, ballistic motion off. The
// drop, the press and the attack can each call it for the same landing, so it has to stay harmless
// when repeated.
void land(BTeki& teki) {
    teki.flags &= ~Creature::kFlying;
    teki.flags |= 1u << 1;
    teki.clearOptions(BTeki::kBallistic);
}

class TaiOtimotiFlickAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    // Making its own position the target and dropping the reference turns the coming leap into a
    // jump on the spot: TaiOtimotiJumpingAction::start then finds a distance of 0 and goes
    // straight up, which shakes off the riders without chasing anybody.
    bool act(BTeki& teki) override {
        if (!TaiFlickAction::reached(teki)) return false;
        teki.targetPosition = teki.position;
        teki.references[BTeki::kTarget].reset();
        return true;
    }
};

class TaiOtimotiFailToJumpAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    // Compares the chance with a random fraction, so a chance of 0 does not fail the jump, and a
    // higher one fails it more often.
    bool act(BTeki& teki) override { return probability(teki) > teki::randomFraction(); }

    // The line through the two points of the miss function at the Budlets under the enemy.
    static float probability(BTeki& teki) {
        // Counts only recognised Budlets that meet the lower condition, so the crowd beneath is
        // what holds the jump back.
        int count = 0;
        if (budlMgr != nullptr) {
            TekiLowerCondition lower(&teki);
            for (int i = budlMgr->getFirst(); !budlMgr->isDone(i); i = budlMgr->getNext(i)) {
                Creature* budl = budlMgr->getObject(i);
                if (budl != nullptr && TekiRecognitionCondition::recognised(*budl) && lower.satisfy(*budl)) ++count;
            }
        }
        const float x0 = teki.getParameterF(kMissMinCount), x1 = teki.getParameterF(kMissMaxCount);
        const float y0 = teki.getParameterF(kMissMinProbability), y1 = teki.getParameterF(kMissMaxProbability);
        // Equal counts would divide by zero, so the slope becomes 1 and the clamp below settles
        // the result. As an example of the usual case, counts 0 and 10 with chances 0 and 0.5 give
        // a slope of 0.05: 4 Budlets make 0.2, and 20 make 1.0, cut to 0.5.
        const float slope = std::fabs(x1 - x0) <= 0.0001f ? 1.0f : (y1 - y0) / (x1 - x0);
        const float p = y0 + slope * (float(count) - x0);
        // The bounds are sorted first because std::clamp needs the lower one first, and the
        // parameters may describe a chance that falls as the count grows.
        return std::clamp(p, std::min(y0, y1), std::max(y0, y1));
    }
};

}  // namespace

// Leaves the ground and aims the leap so that its highest point comes at the end of the planned
// distance. The Budlets below are flicked first. With no live target, the position stored earlier
// in targetPosition is used.
void TaiOtimotiJumpingAction::start(BTeki& teki) {
    teki.flags &= ~(1u << 1);
    teki.flags |= Creature::kFlying;
    teki.flickLower(teki.getParameterF(TP::kLowerFlickPower), teki.getParameterF(TP::kLowerAttackPower));
    if (Creature* target = teki.handOverCaptain(BTeki::kTarget); target != nullptr)
        teki.targetPosition = target->position;
    float dx = teki.targetPosition.x - teki.position.x, dz = teki.targetPosition.z - teki.position.z;
    float length = std::sqrt(dx * dx + dz * dz);
    const float reach = teki.sizeFactor() * teki.getParameterF(TP::kAttackableRange);
    // Caps the leap at the enemy's reach while keeping its direction. With a target 200 away and a
    // reach of 150, the length becomes 150, and 105 after the factor below.
    if (length > reach && length > 0.0f) {
        dx *= reach / length;
        dz *= reach / length;
        length = reach;
    }
    // Only 70 percent of the way is covered by the leap itself. The horizontal speed left at the
    // top carries the enemy somewhat further while TaiOtimotiAirWaitingAction brakes it.
    dx *= 0.7f;
    dz *= 0.7f;
    length *= 0.7f;
    // The upward speed that just reaches kFlightHeight under gravity. Dividing it by gravity gives
    // the time to the top, from which the horizontal speed follows. For example, gravity 800 and
    // height 100 give 400 up and 0.5 time units, so a length of 105 needs a speed of 210.
    const float launch = std::sqrt(2.0f * AIConstant::gravity() * teki.getParameterF(TP::kFlightHeight));
    const float speed = launch > 0.0f ? length / (launch / AIConstant::gravity()) : 0.0f;
    const float ux = length > 0.0f ? dx / length : 0.0f, uz = length > 0.0f ? dz / length : 0.0f;
    teki::startParabola(teki, Vector3f{ux * speed, launch, uz * speed}, kLaunchLimit,
                        Vector3f{0.0f, -AIConstant::gravity(), 0.0f});
    teki.playSound(teki::overWater(teki) ? kSoundWaterJump : kSoundHighJump);
}

bool TaiOtimotiJumpingAction::act(BTeki& teki) {
    // Ends the leap at the top, when the upward speed is used up. The horizontal part is handed on
    // in ballisticVelocity, from which the air wait starts.
    if (teki.parabolaVelocity.y > 0.0f) return false;
    teki.ballisticVelocity = Vector3f{teki.parabolaVelocity.x, 0.0f, teki.parabolaVelocity.z};
    return true;
}

namespace {

// Brakes the leftover drift, holds the enemy in the air, and leaves for the drop when the motion
// gives its key event.
class TaiOtimotiAirWaitingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override {
        teki.nextPosition = teki.position;
        teki.nextVelocity = teki.ballisticVelocity;
        const Vector3f& b = teki.ballisticVelocity;
        const float length = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
        // Pulls against the drift with a strength of 1000, whatever its speed. After a jump on the
        // spot the drift is zero and so is the pull.
        teki.nextAcceleration = (length > 0.0001f ? b * (1.0f / length) : b) * -1000.0f;
    }
    bool act(BTeki& teki) override {
        const Vector3f& b = teki.ballisticVelocity;
        const Vector3f& v = teki.nextVelocity;
        const float bl = std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z);
        const float vl = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        // Once braking has stopped or turned the motion, the cosine between the present and the
        // first velocity falls to 0.1 or less, and the enemy is held still so that it does not
        // slide backwards. State 10 runs this after TaiMakingNextVelocityAction, so the zeros
        // replace the speed set there.
        if (bl <= 0.0001f || vl <= 0.0f || (v.x * b.x + v.y * b.y + v.z * b.z) / (vl * bl) <= 0.1f) {
            teki.velocity = Vector3f{};
            teki.targetVelocity = Vector3f{};
        }
        // Key 1 stops both drips without ending the wait; key 6 ends it and lets the drop begin.
        if ((teki.keyBits & (1u << 1)) != 0) {
            teki.pauseEffect(0, true);
            teki.pauseEffect(1, true);
            return false;
        }
        return (teki.keyBits & (1u << 6)) != 0;
    }
};

class TaiOtimotiDroppingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    // Replaces the hover with a straight fall at kDropVelocity. The flying flag is cleared before
    // the ground is reached, and kBallistic stays on until land clears it.
    void start(BTeki& teki) override {
        teki.flags &= ~Creature::kFlying;
        teki.flags |= 1u << 1;
        teki.ballisticVelocity = Vector3f{0.0f, -teki.getParameterF(kDropVelocity), 0.0f};
        teki.setOptions(BTeki::kBallistic);
    }
    bool act(BTeki& teki) override {
        // Ends the step at a set height above the ground, so the attack motion of the next step
        // can start before the impact.
        return teki.position.y - groundBelow(teki) <= teki.getParameterF(kAttackStartHeight);
    }
    bool actByEvent(TekiEvent& event) override {
        if (event.eventType == TekiEvent::kLanded) land(*event.teki);
        return false;
    }
};

class TaiOtimotiBouncingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    // Ends at once: it is the last step of the drop, and finishing it lets the series lead on to
    // state 12.
    bool act(BTeki& /*teki*/) override { return true; }
};

class TaiOtimotiAttackingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override {
        const float ground = groundBelow(teki);
        // The margin of 1.0 catches an enemy resting just above the ground. Setting it on the
        // ground and calling land covers the case where no landing event has done so.
        if (teki.position.y <= ground + 1.0f) {
            teki.position.y = ground;
            land(teki);
        }
        return teki.motionStopped || teki.motionFinishing;
    }
};

class TaiOtimotiAttackingEffectAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override { teki::landingSplash(teki, kLandDustA, kLandDustB); }
};

// The water it carries drips as it jumps: the splash kind over water, the other elsewhere.
class TaiOtimotiStartDroppingWaterAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override { teki.pauseEffect(teki::overWater(teki) ? 0 : 1, false); }
};

// Ties the actions into a cycle: waiting, washing and turning (2 to 4), aiming (5), the chance to
// fail (6 and 7), the jump and air wait (8 to 10), the drop and recovery (11 to 13), and the walk
// home (14 to 16).
class TaiOtimotiStrategy final : public TaiStrategy {
public:
    void start(BTeki& teki) override {
        const int drips[2] = {kDripWater, kDripGround};
        // The array index is also the effect slot: 0 is the water drip and 1 the ground drip. The
        // actions that start and pause the drips rely on these numbers.
        for (int i = 0; i < 2; ++i) {
            if (zen::particleGenerator* drip = teki.startEffect(drips[i], Vector3f{}, i))
                drip->state |= zen::GeneratorParams::kPaused;
        }
        TaiStrategy::start(teki);
    }
    // The drips fall from the frog, along its facing.
    void placeEffects(BTeki& teki) override {
        for (int i = 0; i < 2; ++i) {
            if (zen::particleGenerator* drip = teki.effect(i)) {
                drip->emitDirection = Vector3f{std::sin(teki.faceDirection), 0.0f, std::cos(teki.faceDirection)};
                drip->position = teki.position;
            }
        }
    }

    // The 17 matches states 0 to 16 below and has to grow with them. Shared actions keep no data
    // of one enemy.
    explicit TaiOtimotiStrategy(TekiParameters& p) : TaiStrategy(17, 2) {
        auto* dead = tekiNew<TaiDeadAction>(0);
        auto* flick = tekiNew<TaiOtimotiFlickAction>(6);
        auto* damage = tekiNew<TaiSimultaneousDamageAction>(-1);
        auto* counter = tekiNew<TaiCounterattackSimultaneousDamageAction>(5);
        auto* stop = tekiNew<TaiStopMoveAction>(-1);
        auto* collision = tekiNew<TaiTargetNearestCollisionAction>(5);
        auto* visible = tekiNew<TaiTargetVisibleNaviBudlAction>(5);
        const float turn = p.getF(TP::kTurnVelocity);
        setState(0, tekiState({stop, tekiNew<TaiStartDyingAction>(-1), tekiNew<TaiDyingAction>(-1, kDead)}));
        setState(1, tekiState({dead, flick, damage, tekiNew<TaiDamagingAction>(2, kDamage)}));
        setState(
            2, tekiState({stop, dead, flick, tekiNew<TaiOutsideTerritoryAction>(14, p.getF(TP::kDangerTerritoryRange)),
                          counter, collision, visible,
                          tekiNew<TaiStartingTimerAction>(3, 1, p.getF(kWaitingTurnPeriod), 0.5f,
                                                          p.getF(kWaitingTurnProbability)),
                          tekiNew<TaiStartingTimerAction>(4, 0, p.getF(kWaitingWashPeriod), 0.5f,
                                                          p.getF(kWaitingWashProbability)),
                          tekiNew<TaiMotionAction>(-1, kWait1)}));
        setState(3,
                 tekiState({dead, flick, counter, collision, visible, tekiNew<TaiWaitTurningAction>(2, kWaitAction1)}));
        setState(4, tekiState({dead, flick, counter, collision, visible, tekiNew<TaiMotionAction>(2, kWaitAction2)}));
        // The three searches lead nowhere by themselves and only set the target; the checks after
        // them then attack, give up or leave the enemy turning towards it.
        setState(5,
                 tekiState({dead, stop, flick, tekiNew<TaiWarnAction>(-1), tekiNew<TaiTargetNearestAssailantAction>(-1),
                            tekiNew<TaiTargetNearestCollisionAction>(-1), tekiNew<TaiTargetVisibleNaviBudlAction>(-1),
                            damage, tekiNew<TaiAttackableNaviBudlAction>(6), tekiNew<TaiTargetLostAction>(2),
                            tekiNew<TaiTurningAction>(-1, kWaitAction1, turn)}));
        // A failed jump plays the damage motion in state 7 and returns to waiting; otherwise the
        // jump goes ahead.
        setState(6, tekiState({stop, dead, damage, tekiNew<TaiOtimotiFailToJumpAction>(7), tekiNew<TaiOnceAction>(8)}));
        setState(7, tekiState({dead, damage, tekiNew<TaiMotionAction>(2, kDamage)}));
        setState(8,
                 tekiState({damage, tekiNew<TaiMotionAction>(-1, kFlick), tekiNew<TaiAnimationKeyAction>(9, 1u << 1)}));
        // The parabola is advanced before the jump action tests it, so the top is judged on the
        // present speed.
        setState(9, tekiState({damage, tekiNew<TaiParabolaAction>(-1), tekiNew<TaiMakingNextVelocityAction>(-1),
                               tekiNew<TaiOtimotiJumpingAction>(10), tekiNew<TaiOtimotiStartDroppingWaterAction>(-1),
                               tekiNew<TaiTypeNaviWatchResultOnAction>(-1)}));
        setState(10, tekiState({damage, tekiNew<TaiMotionAction>(-1, kWait2), tekiNew<TaiAccelerationAction>(-1),
                                tekiNew<TaiMakingNextVelocityAction>(-1), tekiNew<TaiOtimotiAirWaitingAction>(11)}));
        auto* drop = tekiNew<TaiSerialAction>(12, 3);
        drop->setAction(0, tekiNew<TaiOtimotiDroppingAction>(-1));
        drop->setAction(1, tekiNew<TaiOtimotiPressingAction>(-1));
        drop->setAction(2, tekiNew<TaiOtimotiBouncingAction>(-1));
        setState(11, tekiState({stop, damage, tekiNew<TaiMotionAction>(-1, kType1), drop}));
        setState(12, tekiState({dead, damage, tekiNew<TaiOtimotiAttackingAction>(13),
                                tekiNew<TaiOtimotiAttackingEffectAction>(-1)}));
        // The open moment after an attack: for kUnguardedPeriod no new target is sought, though
        // enough Budlets on its back can still make it jump.
        setState(13, tekiState({dead, flick, damage, tekiNew<TaiTimerAction>(2, 0, p.getF(TP::kUnguardedPeriod), 0.0f),
                                tekiNew<TaiMotionAction>(-1, kWait1)}));
        setState(14, tekiState({dead, stop, flick, damage, tekiNew<TaiTargetNestAction>(-1),
                                tekiNew<TaiTurningToTargetPositionAction>(15, kWaitAction1, turn)}));
        // It sets off beyond kDangerTerritoryRange but stops within kSafetyTerritoryRange, so two
        // separate limits govern the trip. Making no headway ends it as well, so a blocked path
        // does not hold it here.
        setState(15, tekiState(
                         {dead, flick, damage, tekiNew<TaiInsideTerritoryAction>(16, p.getF(TP::kSafetyTerritoryRange)),
                          tekiNew<TaiGoingHomeAction>(-1, kMove1, p.getF(TP::kRunVelocity)),
                          tekiNew<TaiImpassableAction>(16, 0, p.getF(kImpassablePeriod), p.getF(kImpassableDistance)),
                          tekiNew<TaiOutsideKeyStopMoveAction>(-1, 2, 3), tekiNew<TaiOtimotiLegEffectAction>(-1)}));
        setState(16, tekiState({dead, flick, damage, tekiNew<TaiFinishMotionAction>(2),
                                tekiNew<TaiOutsideKeyStopMoveAction>(-1, 2, 3)}));
    }
};

}  // namespace

void TaiOtimotiPressingAction::start(BTeki& teki) { teki.startMotion(kAttack); }

// Only ends the step once the body is within 1.0 of the ground, and sets it down exactly. The
// crushing is done in actByEvent, so it depends on the landing event.
bool TaiOtimotiPressingAction::act(BTeki& teki) {
    const float ground = groundBelow(teki);
    if (teki.position.y > ground + 1.0f) return false;
    teki.position.y = ground;
    return true;
}

bool TaiOtimotiPressingAction::actByEvent(TekiEvent& event) {
    if (event.eventType != TekiEvent::kLanded) return false;
    BTeki& teki = *event.teki;
    land(teki);
    // The crushing range grows with the enemy's size, as the leap's reach does.
    TekiDistanceCondition near(&teki, teki.sizeFactor() * teki.getParameterF(TP::kAttackRange));
    TekiStickerCondition sticker(&teki);
    auto pressed = [&](Creature& c) {
        // Those clinging to the enemy are left out of the press, since they sit on it and not
        // beneath it; the upper flick below deals with them.
        return TekiRecognitionCondition::recognised(c) && near.satisfy(c) && !sticker.satisfy(c);
    };
    const float power = teki.getParameterF(TP::kAttackPower);
    if (naviMgr != nullptr) {
        for (int i = naviMgr->getFirst(); !naviMgr->isDone(i); i = naviMgr->getNext(i)) {
            Creature* navi = naviMgr->getObject(i);
            if (navi == nullptr || !pressed(*navi)) continue;
            // A fresh interaction is built for each one pressed, so nothing a receiver does to it
            // carries over to the next.
            InteractPress press(&teki, power);
            navi->acceptInteraction(press);
        }
    }
    if (budlMgr != nullptr) {
        for (int i = budlMgr->getFirst(); !budlMgr->isDone(i); i = budlMgr->getNext(i)) {
            Creature* budl = budlMgr->getObject(i);
            if (budl == nullptr || !pressed(*budl)) continue;
            InteractPress press(&teki, power);
            budl->acceptInteraction(press);
        }
    }
    InteractFlick upper(&teki, teki.getParameterF(TP::kUpperFlickPower), 0.0f, InteractFlick::kOwnFacing);
    teki.flickUpper(upper);
    // The landing has just thrown the riders off, so the count starts from zero again and earlier
    // damage does not add to the next total.
    teki.damageCount = 0.0f;
    teki::shakeCamera(kPressVibration, teki.position);
    teki::rumbleNear(kPressRumble, teki.position);
    return true;
}

TekiStrategy* makeOtimotiStrategy(TekiParameters& parameters) { return tekiNew<TaiOtimotiStrategy>(parameters); }
