// Timer, damage and dying actions.
#include "game/enemies/b_teki.h"
#include "game/enemies/teki_actions.h"
#include "game/enemies/teki_condition.h"
#include "game/enemies/teki_parameters.h"
#include "src/sysBrisel/world/creature.h"

namespace {

constexpr int kBudlFlyingState = 14;

// Both values come from this enemy's parameters. TaiSimultaneousDamageAction and
// TaiCounterattackSimultaneousDamageAction call this after applyDamage, so the body shakes without
// a damage motion being started.
void vibrate(BTeki& teki) {
    teki.startVibration(teki.getParameterF(TekiParameters::kDamageMotionPeriod),
                        teki.getParameterF(TekiParameters::kDamageMotionAmplitude));
}

}  // namespace

// The period is drawn anew on each start: with period 10 and rate 0.2 the timer begins between 8
// and 12.
void TaiTimerAction::start(BTeki& teki) { teki.timers[timer] = teki::randomPeriod(period, rate); }
bool TaiTimerAction::act(BTeki& teki) { return teki.timers[timer] <= 0.0f; }

// There is no reload on entry, so the timer keeps whatever it held. Each time it runs out one draw
// is made: at probability 0.25 about one expiry in four succeeds, and a failed draw loads a new
// period before the next try.
bool TaiStartingTimerAction::act(BTeki& teki) {
    if (teki.timers[timer] > 0.0f) return false;
    if (probability > teki::randomFraction()) return true;
    teki.timers[timer] = teki::randomPeriod(period, rate);
    return false;
}

bool TaiTimerElapsedAction::act(BTeki& teki) { return teki.timers[timer] <= 0.0f; }

void TaiWarnAction::start(BTeki& teki) {
    teki.timers[BTeki::kWarningTimer] = teki.getParameterF(TekiParameters::kWarnPeriod);
}

bool TaiDamageAction::act(BTeki& teki) { return teki.damage > 0.0f; }

// Scales the pending damage in place and answers false, so it has to run before whichever action
// applies that damage. Running it twice on the same damage scales it twice.
bool TaiDamageScaleAction::act(BTeki& teki) {
    teki.damage *= scale;
    return false;
}

void TaiDamageCountResetAction::start(BTeki& teki) { teki.damageCount = 0.0f; }

bool TaiDamageCountAction::act(BTeki& teki) { return teki.damageCount >= float(threshold); }

// Takes the amount straight off health, bypassing the pending damage and damageCount. Health may
// drop below zero, which TaiDeadAction accepts because it tests for zero or less.
void TaiLifeDamageAction::start(BTeki& teki) { teki.health -= BTeki::scaledDamage(amount); }

bool TaiSimultaneousDamageAction::act(BTeki& teki) {
    if (!(teki.damage > 0.0f)) return false;
    teki.applyDamage();
    vibrate(teki);
    return true;
}

bool TaiCounterattackSimultaneousDamageAction::act(BTeki& teki) {
    if (!(teki.damage > 0.0f)) return false;
    Creature* assailant = teki.handOverCaptain(BTeki::kAssailant);
    if (teki.nearestAngleTarget(assailant)) teki.references[BTeki::kTarget].set(assailant);
    teki.applyDamage();
    vibrate(teki);
    return true;
}

// Damage is applied in start, so one entry takes it once however long the motion plays.
void TaiDamagingAction::start(BTeki& teki) {
    TaiMotionAction::start(teki);
    teki.applyDamage();
}

bool TaiTargetNearestAssailantAction::act(BTeki& teki) {
    if (!(teki.damage > 0.0f)) return false;
    Creature* assailant = teki.handOverCaptain(BTeki::kAssailant);
    if (assailant == nullptr) {
        teki.nearestAngleTarget(nullptr);  // reports the missing assailant
        return true;
    }
    Creature* target = teki.handOverCaptain(BTeki::kTarget);
    if (target != nullptr) {
        // An assailant that can't be attacked never displaces an existing target. The answer is
        // still true, because it reports the hit and not a change of target.
        if (target == assailant || !teki.attackableTest(*assailant)) return true;
        // The target is kept unless the assailant lies at a strictly smaller angle: 0.5 against
        // 1.2 switches, equal angles do not. A target that is no longer attackable loses without
        // the angles being compared.
        if (teki.attackableTest(*target) && !(teki.angleTo(assailant->position) < teki.angleTo(target->position)))
            return true;
    }
    teki.references[BTeki::kTarget].set(assailant);
    return true;
}

bool TaiTargetNearestCollisionAction::actByEvent(TekiEvent& event) {
    if (event.eventType != TekiEvent::kCollided || event.other == nullptr) return false;
    Creature& other = *event.other;
    TekiNaviBudlCondition naviBudl;
    if (!TekiRecognitionCondition::recognised(other) || !naviBudl.satisfy(other)) return false;
    BTeki& teki = *event.teki;
    // The collision counts as handled even when nearestAngleTarget keeps the old target, so true
    // doesn't mean that the target changed.
    if (teki.nearestAngleTarget(&other)) teki.references[BTeki::kTarget].set(&other);
    return true;
}

bool TaiSmashedAction::actByEvent(TekiEvent& event) {
    if (event.eventType != TekiEvent::kCollided || event.other == nullptr) return false;
    TekiBudlStateCondition flying(kBudlFlyingState);
    return flying.satisfy(*event.other);
}

void TaiBeingPressedAction::start(BTeki& teki) {
    teki.setOptions(BTeki::kPressed);
    teki.clearOptions(BTeki::kAlive | BTeki::kCollision);
}

bool TaiDeadAction::act(BTeki& teki) { return teki.health <= 0.0f; }

void TaiLifeZeroAction::start(BTeki& teki) { teki.health = 0.0f; }

void TaiDyeAction::start(BTeki& teki) { teki.requestDeath(); }

// Clearing kAlive and zeroing health at once makes TaiDeadAction hold from the first frame, while
// the death request waits in act until the motion has stopped.
void TaiDyingAction::start(BTeki& teki) {
    TaiMotionAction::start(teki);
    teki.clearOptions(BTeki::kAlive);
    teki.health = 0.0f;
}

bool TaiDyingAction::act(BTeki& teki) {
    if (!teki.motionStopped) return false;
    teki.requestDeath();
    return true;
}

void TaiStartDyingAction::start(BTeki& teki) {
    teki.spawnItems();
    teki.createDeadEffect();
    // Nothing rides on a dying enemy.
    teki.attachments.stop();
    teki.clearOptions(BTeki::kShadow);
}

void TaiSpawnItemsAction::start(BTeki& teki) { teki.spawnItems(); }
