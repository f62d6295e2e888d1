// The swallows (swallow, swallob): large biters that sleep at home, wake when something comes
// near, bumps or hurts them or a ruzidi cries, turn (faster with Budlets at their feet), chase and
// bite, flick off what piles on them, and go home to sleep again.
#include <algorithm>
#include <cmath>
#include <vector>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_actions.h"
#include "game/enemies/teki_condition.h"
#include "game/enemies/teki_kinds_first.h"
#include "game/enemies/teki_parameters.h"
#include "game/screens/particle_generator.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/items/interaction.h"

namespace {

using TP = TekiParameters;

// The swallow's own float parameters follow the common ones; the next five are offsets from this
// index, so their order must match the order in which the parameters are laid out.
constexpr int kNoticeDistance = TP::kCommonFloatCount;
constexpr int kLowerDamageRate = kNoticeDistance + 1;
constexpr int kLowerDamageCountRate = kNoticeDistance + 2;
constexpr int kTurnFunctionMaxCount = kNoticeDistance + 3;
constexpr int kTurnFunctionMaxRate = kNoticeDistance + 4;
constexpr int kFlickLowerAngle = kNoticeDistance + 5;
constexpr int kSnoreEffect = 101;

using namespace tekimotion;

// Any message event fires it, whoever sent it. The sleeping states use it to wake into state 2.
class TaiSwallowReceiveMessageAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool actByEvent(TekiEvent& event) override { return event.eventType == TekiEvent::kMessage; }
};

// Narrows the inherited target search to the notice distance. The test and the cell reach are
// built from the same condition and must be changed together, so that the area searched fits the
// distance accepted.
class TaiSwallowNoticeAction final : public TaiTargetVisibleNaviBudlAction {
public:
    using TaiTargetVisibleNaviBudlAction::TaiTargetVisibleNaviBudlAction;
    bool qualifies(BTeki& teki, Creature& creature) override {
        TekiDistanceCondition near(&teki, teki.getParameterF(kNoticeDistance));
        return near.satisfy(creature);
    }
    Condition::CellReach reach(BTeki& teki) override {
        return TekiDistanceCondition(&teki, teki.getParameterF(kNoticeDistance)).cellReach();
    }
};

// Walks all the Budlets on each call and counts those that are recognised and meet the lower
// condition for this enemy. Without a Budlet manager the count is 0.
int budletsAtFeet(BTeki& teki) {
    int count = 0;
    if (budlMgr == nullptr) return 0;
    TekiLowerCondition lower(&teki);
    for (int i = budlMgr->getFirst(); !budlMgr->isDone(i); i = budlMgr->getNext(i)) {
        Creature* budl = budlMgr->getObject(i);
        if (budl != nullptr && TekiRecognitionCondition::recognised(*budl) && lower.satisfy(*budl)) ++count;
    }
    return count;
}

// Turns toward the target at a speed that depends on the number of Budlets at the feet, and fires
// when turnTo reports true.
class TaiSwallowTurningAction final : public TaiContinuousMotionAction {
public:
    TaiSwallowTurningAction(int next, int motion, float speed)
        : TaiContinuousMotionAction(next, motion), speed(speed) {}
    bool act(BTeki& teki) override {
        if (!gate(teki)) return false;
        Creature* target = teki.handOverCaptain(BTeki::kTarget);
        // With no usable target it fires at once, so state 4 moves on to 5 instead of turning
        // toward nothing.
        if (target == nullptr || !TekiRecognitionCondition::recognised(*target)) return true;
        const float count = teki.getParameterF(kTurnFunctionMaxCount);
        const float rate = teki.getParameterF(kTurnFunctionMaxRate);
        // The factor runs from 1 with no Budlets to the rate at the full count. With a rate of 3
        // and a count of 20 the slope is 0.1, so 5 Budlets give 1.5. A count near zero would
        // divide by zero, so the slope is then 1.
        const float slope = std::fabs(count) <= 0.0001f ? 1.0f : (rate - 1.0f) / count;
        // The clamp holds the factor at the rate beyond the full count: 30 Budlets in the example
        // give 4, cut to 3. The rate may also be below 1, and std::clamp needs its lower bound
        // first, hence min and max.
        const float factor =
            std::clamp(1.0f + float(budletsAtFeet(teki)) * slope, std::min(rate, 1.0f), std::max(rate, 1.0f));
        teki.targetDirection =
            teki::directionOf(target->position.x - teki.position.x, target->position.z - teki.position.z);
        return teki.turnTo(teki.targetDirection, factor * speed);
    }
    float speed;
};

// Plays the flick motion, and from key 1 on throws off the creatures on and around the swallow.
// Hits aren't counted while it runs.
class TaiSwallowFlickingAction final : public TaiMotionAction {
public:
    using TaiMotionAction::TaiMotionAction;
    void start(BTeki& teki) override {
        TaiMotionAction::start(teki);
        // While this option is off, interact passes damage on at full strength and leaves
        // damageCount alone, so hits during the flick can't add up to the next one.
        teki.clearOptions(BTeki::kCountHits);
    }
    bool act(BTeki& teki) override {
        // Checked before the key, so the last step only ends the action and throws nobody.
        if (teki.motionStopped) {
            teki.setOptions(BTeki::kCountHits);
            return true;
        }
        // Nothing is thrown until the motion has reached key 1.
        if ((teki.keyBits & (1u << 1)) == 0) return false;
        // The upper flick has power but a damage of 0; only the lower one below hurts.
        InteractFlick upper(&teki, teki.getParameterF(TP::kUpperFlickPower), 0.0f, InteractFlick::kOwnFacing);
        teki.flickUpper(upper);
        TekiStickingCondition sticking;
        TekiDistanceCondition near(&teki, teki.sizeFactor() * teki.getParameterF(TP::kLowerRange));
        TekiAngleCondition ahead(&teki, teki.getParameterF(kFlickLowerAngle));
        // A creature must pass all four tests: not sticking, recognised, within the size-scaled
        // lower range and within the flick angle. The cheap rejection of sticking ones comes
        // first.
        auto reaches = [&](Creature& c) {
            return !sticking.satisfy(c) && TekiRecognitionCondition::recognised(c) && near.satisfy(c) &&
                   ahead.satisfy(c);
        };
        const float power = teki.getParameterF(TP::kLowerFlickPower);
        const float damage = teki.getParameterF(TP::kLowerAttackPower);
        for (ObjectMgr* mgr : {static_cast<ObjectMgr*>(naviMgr), static_cast<ObjectMgr*>(budlMgr)}) {
            if (mgr == nullptr) continue;
            for (int i = mgr->getFirst(); !mgr->isDone(i); i = mgr->getNext(i)) {
                Creature* creature = mgr->getObject(i);
                if (creature == nullptr || !reaches(*creature)) continue;
                InteractFlick lower(&teki, power, damage, InteractFlick::kOwnFacing);
                creature->acceptInteraction(lower);
            }
        }
        // The count starts afresh after the flick, so the hits that led to it aren't used again.
        teki.damageCount = 0.0f;
        return false;
    }
    // Covers leaving the state before the motion stops, for instance through the dead action;
    // without it the option would stay off and hits would no longer be counted.
    void finish(BTeki& teki) override { teki.setOptions(BTeki::kCountHits); }
};

// The snore bubbles run while the swallow sleeps.
class TaiSwallowSnoreAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    // Runs once on entering a sleeping state, and finish pauses the bubbles whichever action ends
    // the sleep.
    void start(BTeki& teki) override { teki.pauseEffect(0, false); }
    void finish(BTeki& teki) override { teki.pauseEffect(0, true); }
};

// Sleep is state 15 at first and 1 later; 2 wakes and 3 takes damage. State 4 turns to the target,
// 5 decides, 6 waits, 7 and 8 turn and chase, 9 bites and 14 follows the bite. State 10 flicks, 11
// to 13 lead home, and 0 is death.
class TaiSwallowStrategy final : public TaiStrategy {
public:
    explicit TaiSwallowStrategy(TekiParameters& p) : TaiStrategy(16, 15) {
        // Both speeds are read once here and handed to the actions, so a later parameter change
        // has no effect on them.
        const float run = p.getF(TP::kRunVelocity);
        const float turn = p.getF(TP::kTurnVelocity);
        // The actions named here are shared by several states; what they need to remember has to
        // live in the enemy. Each has one fixed next state, which is why the collision action
        // exists twice: with -1 it leaves the state alone, with 4 it starts a turn.
        auto* dead = tekiNew<TaiDeadAction>(0);
        auto* flick = tekiNew<TaiFlickAction>(10);
        auto* assailant = tekiNew<TaiTargetNearestAssailantAction>(-1);
        auto* damage = tekiNew<TaiSimultaneousDamageAction>(-1);
        auto* collision = tekiNew<TaiTargetNearestCollisionAction>(-1);
        auto* collisionTurn = tekiNew<TaiTargetNearestCollisionAction>(4);
        auto* visibleChase = tekiNew<TaiTargetVisibleNaviBudlAction>(7);
        auto* attackable = tekiNew<TaiAttackableNaviBudlAction>(9);
        auto* stopping = tekiNew<TaiStoppingMoveAction>(-1, kMove2);
        // Builds a fresh list for each sleeping state. The assailant action precedes the damage
        // action, whose transition to 3 would otherwise end the step before it ran. Only the first
        // sleep gets the random animation counter.
        auto asleep = [&](bool first) {
            std::vector<TaiAction*> actions = {dead,
                                               flick,
                                               assailant,
                                               tekiNew<TaiDamageAction>(3),
                                               tekiNew<TaiTargetNearestCollisionAction>(2),
                                               tekiNew<TaiMotionAction>(-1, kFlick),
                                               tekiNew<TaiSwallowSnoreAction>(-1),
                                               tekiNew<TaiSwallowReceiveMessageAction>(2),
                                               tekiNew<TaiSwallowNoticeAction>(2)};
            if (first) actions.push_back(tekiNew<TaiRandomSetAnimationCounterAction>(-1, 0, 1));
            return tekiState(actions);
        };
        // No action here names a next state, so none of them leads out of death.
        setState(0, tekiState({tekiNew<TaiStopMoveAction>(-1), tekiNew<TaiStartDyingAction>(-1),
                               tekiNew<TaiDyingAction>(-1, kDead)}));
        setState(1, asleep(false));
        setState(2, tekiState({stopping, dead, flick, tekiNew<TaiWarnAction>(-1), assailant, damage, collision,
                               tekiNew<TaiFinishMotionAction>(4)}));
        setState(3, tekiState({tekiNew<TaiWarnAction>(-1), tekiNew<TaiStopMoveAction>(-1), dead,
                               tekiNew<TaiDamagingAction>(4, kDamage)}));
        auto* legs = tekiNew<TaiSwallowLegEffectAction>(-1);
        // The bite is asked before the turn, so a creature in reach is attacked without finishing
        // the turn. Both a separated target and a finished turn lead to 5.
        setState(4, tekiState({stopping, dead, flick, assailant, damage, attackable, collision,
                               tekiNew<TaiSeparateTargetAction>(5),
                               tekiNew<TaiSwallowTurningAction>(5, kWaitAction1, turn), legs}));
        // The crossroads, settled by list order: bite (9), turn to a collision (4), go home when
        // outside the danger range (11), chase what is visible (7), and otherwise wait (6).
        setState(5, tekiState({stopping, dead, flick, assailant, damage, attackable, collisionTurn,
                               tekiNew<TaiOutsideTerritoryAction>(11, p.getF(TP::kDangerTerritoryRange)), visibleChase,
                               tekiNew<TaiOnceAction>(6)}));
        // Repeats the checks of 5 except the territory one while the waiting motion plays; when
        // that ends with nothing found, the swallow heads home through 11.
        setState(6, tekiState({stopping, dead, flick, assailant, damage, attackable, collisionTurn, visibleChase,
                               tekiNew<TaiContinuousMotionAction>(11, kWait2)}));
        // Lines up before running: a finished turn leads to 8, contact to 4, a lost target to 5.
        setState(7, tekiState({stopping, dead, flick, assailant, damage, attackable, collision,
                               tekiNew<TaiContactTargetAction>(4), tekiNew<TaiTargetLostAction>(5),
                               tekiNew<TaiTraceTurningAction>(8, kWaitAction1, turn), legs}));
        // The two moving actions have next state -1 and stand first, so the swallow moves even in
        // the step that leaves the chase. The visible-target action also has -1 here: it may fire
        // without breaking off the run. Leaving the trace angle returns to 7.
        setState(8, tekiState({tekiNew<TaiFinishStoppingMoveAction>(-1), tekiNew<TaiTracingAction>(-1, kMove2, run),
                               dead, flick, assailant, damage, attackable, tekiNew<TaiContactTargetAction>(4),
                               collision, tekiNew<TaiOutsideTerritoryAction>(11, p.getF(TP::kDangerTerritoryRange)),
                               tekiNew<TaiTargetLostAction>(5), tekiNew<TaiTargetVisibleNaviBudlAction>(-1),
                               tekiNew<TaiOutOfTraceAngleAction>(7), legs}));
        // There is no flick action in this list, so a bite isn't broken off for one. A swallow
        // that fires leads to 14; otherwise the end of the attack motion leads to 5.
        setState(9, tekiState({stopping, dead, assailant, damage, tekiNew<TaiAnimationSwallowingAction>(14),
                               tekiNew<TaiContinuousMotionAction>(5, kAttack),
                               tekiNew<TaiTypeNaviWatchResultOnAction>(-1)}));
        // The shared flick action is left out, since it would lead back into this same state.
        setState(10, tekiState({tekiNew<TaiStopMoveAction>(-1), dead, assailant, damage,
                                tekiNew<TaiSwallowFlickingAction>(5, kType1)}));
        // The nest is made the target before the turn is asked. Collisions and visible creatures
        // no longer divert the swallow here, though one within attack reach still does.
        setState(11, tekiState({stopping, dead, flick, assailant, damage, attackable, tekiNew<TaiTargetNestAction>(-1),
                                tekiNew<TaiTurningToTargetPositionAction>(12, kWaitAction1, turn), legs}));
        // The walk ends by the safety range, while the chase is broken off by the danger range.
        // With 100 and 300, a swallow that turns back at 300 walks on until it is within 100, so
        // it doesn't waver at one border.
        setState(12, tekiState({tekiNew<TaiFinishStoppingMoveAction>(-1), tekiNew<TaiGoingHomeAction>(-1, kMove2, run),
                                dead, flick, assailant, damage, attackable, collisionTurn,
                                tekiNew<TaiInsideTerritoryAction>(13, p.getF(TP::kSafetyTerritoryRange)), legs}));
        // A last wait at home with the chase still possible; if nothing comes, it leads to 1, the
        // later sleep.
        setState(13, tekiState({stopping, dead, flick, assailant, damage, attackable, collisionTurn, visibleChase,
                                tekiNew<TaiContinuousMotionAction>(1, kWait2)}));
        setState(14, tekiState({dead, assailant, damage, tekiNew<TaiSwitchMotionAction>(5, kWaitAction2),
                                tekiNew<TaiSwallowMissAttackingEffectAction>(-1)}));
        // No list here names 15 as a next state, so this sleep happens once and the swallow
        // returns to 1 afterwards.
        setState(15, asleep(true));
    }

    void start(BTeki& teki) override {
        // The snore takes effect slot 0, which the snore action and placeEffects both use. It
        // begins paused and the first sleeping state resumes it; if no generator was made, the
        // swallow just has no bubbles.
        if (zen::particleGenerator* snore = teki.startEffect(kSnoreEffect, Vector3f{}, 0))
            snore->state |= zen::GeneratorParams::kPaused;
        TaiStrategy::start(teki);
    }
    // The bubbles rise before a sleeping swallow that is shown; hidden, it has none.
    void placeEffects(BTeki& teki) override {
        zen::particleGenerator* snore = teki.effect(0);
        if (snore == nullptr) return;
        if ((teki.options & BTeki::kVisible) == 0) {
            teki.pauseEffect(0, true);
        } else if (teki.tekiState == 15 || teki.tekiState == 1) {
            // Resumed at every update, because the snore action does so only on entering the state
            // and the pause for a hidden swallow would otherwise last until the next sleep.
            teki.pauseEffect(0, false);
            // A unit vector on the ground plane along the facing: a direction of 0 gives (0, 0,
            // 1).
            snore->emitDirection = Vector3f{std::sin(teki.faceDirection), 0.0f, std::cos(teki.faceDirection)};
            snore->position = teki.spawnPoint();
        }
    }

    // Hits away from part 1 are weaker while the swallow counts hits.
    bool interact(BTeki& teki, TekiInteractionKey& key) override {
        // The cast to InteractAttack below holds only for attack keys, so hit effects leave here
        // for the default handling.
        if (key.keyType != TekiInteractionKey::kAttack) return teki.interactDefault(key);
        // Refused before anything is recorded: no damage, no count and no new assailant.
        if ((teki.options & BTeki::kInvincible) != 0) return false;
        auto& attack = static_cast<InteractAttack&>(*key.interaction);
        const int part = attack.getHitPartIndex();
        float damage = attack.damage;
        if ((teki.options & BTeki::kCountHits) != 0) {
            if (part == 1) {
                teki.damageCount += 1.0f;
            } else {
                // With a rate of 0.5 and a count rate of 0.2, a hit of 10 away from part 1 does 5
                // damage and adds 0.2 to the count, so five of them count as much as one hit on
                // part 1.
                damage *= teki.getParameterF(kLowerDamageRate);
                teki.damageCount += teki.getParameterF(kLowerDamageCountRate);
            }
        }
        teki.hitPartIndex = part;
        // Added rather than assigned, so several hits between two AI steps sum up. The part index
        // and the assailant, in contrast, keep only the latest hit.
        teki.damage += damage;
        teki.references[BTeki::kAssailant].set(attack.sender);
        return true;
    }
};

}  // namespace

TekiStrategy* makeSwallowStrategy(TekiParameters& parameters) { return tekiNew<TaiSwallowStrategy>(parameters); }
