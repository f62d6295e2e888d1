// The kinoko: waits at home, turns away from captains it sees and runs off along its territory,
// turns over when enough hits pile up, and when it gets up shakes off its Budlets and bursts
// spores on those around it.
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

namespace {

using TP = TekiParameters;

// The kind's own parameters start right after the common ones, with ints and floats counted
// separately. These constants are indices into the parameter set; the values come from
// getParameterI, getParameterF, getI or getF, so a shifted index silently reads another value.
constexpr int kTurningOverDamageCount = TP::kCommonIntCount;
constexpr int kFlickLoopCount = kTurningOverDamageCount + 1;
constexpr int kTurningAwayPeriod = TP::kCommonFloatCount;
constexpr int kRunningAwayPeriod = kTurningAwayPeriod + 1;
constexpr int kFlickPeriod = kTurningAwayPeriod + 2;
constexpr int kStandingDamageRate = kTurningAwayPeriod + 4;
constexpr int kChargeEffect = 150, kEyeEffect = 156, kSporeRumble = 6;
constexpr int kLeftEyeJoint = 22, kRightEyeJoint = 17;
constexpr int kWaitingPeriod = kTurningAwayPeriod + 7;
constexpr int kSlowTurnVelocity = kTurningAwayPeriod + 8;
constexpr int kGoingHomeTerritoryRange = kTurningAwayPeriod + 9;

using namespace tekimotion;

// Shared by the turning over and by key 1 of the spore motions, so both throw with the same upper
// flick power.
void flickUp(BTeki& teki) {
    InteractFlick upper(&teki, teki.getParameterF(TP::kUpperFlickPower), 0.0f, InteractFlick::kOwnFacing);
    teki.flickUpper(upper);
}

class TaiKinokoTurningOverAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override {
        // Angles run from +z towards +x: a face direction of 0 gives (0, 0, 100), and a quarter
        // turn gives (100, 0, 0). The kinoko is thus pushed ahead at 100 while it tips over.
        teki.targetVelocity = Vector3f{std::sin(teki.faceDirection), 0.0f, std::cos(teki.faceDirection)} * 100.0f;
        flickUp(teki);
    }
};

}  // namespace

bool TaiKinokoDischargingSporesAction::act(BTeki& teki) {
    if (teki.motionStopped) return false;
    // Each key of the motion sets one bit. The branches exclude each other within a call: with
    // bits 1 and 3 both set, the flick runs and the spores are left out.
    if ((teki.keyBits & (1u << 1)) != 0) {
        flickUp(teki);
    } else if ((teki.keyBits & (1u << 3)) != 0) {
        // The reach grows with the enemy: an attack range of 50 at a size factor of 2 takes in
        // creatures up to 100 away.
        TekiDistanceCondition near(&teki, teki.sizeFactor() * teki.getParameterF(TP::kAttackRange));
        // The casts give both pointers one type, which the braced list needs. A stage without
        // captains or Budlets leaves that manager null, and the other is still handled.
        for (ObjectMgr* mgr : {static_cast<ObjectMgr*>(naviMgr), static_cast<ObjectMgr*>(budlMgr)}) {
            if (mgr == nullptr) continue;
            for (int i = mgr->getFirst(); !mgr->isDone(i); i = mgr->getNext(i)) {
                Creature* creature = mgr->getObject(i);
                if (creature == nullptr || !TekiRecognitionCondition::recognised(*creature) || !near.satisfy(*creature))
                    continue;
                InteractSpore spore(&teki);
                creature->acceptInteraction(spore);
            }
        }
        // Runs once per burst, after both managers, whether or not the spores reached a creature.
        teki::rumbleNear(kSporeRumble, teki.position);
    }
    return false;
}

// Corrects targetDirection when the run leads too far from home. It returns false throughout, so
// it steers without changing the state; the running action listed after it in state 4 does the
// moving.
bool TaiKinokoTerritoryRunningAwayAction::act(BTeki& teki) {
    const Vector3f d = teki.position - teki.personality->homePosition;
    const float b = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The second test covers a range parameter of 0 with the kinoko exactly at home, where 1 / b
    // below would divide by zero.
    if (b < teki.getParameterF(kGoingHomeTerritoryRange) || b <= 0.0f) return false;
    const Vector3f n = d * (1.0f / b);
    const Vector3f f{std::sin(teki.faceDirection), 0.0f, std::cos(teki.faceDirection)};
    // The cosine of the angle between the outward direction n and the facing: 1 is straight away
    // from home, and 0 or less is sideways or homeward, which needs no correction.
    const float h = n.x * f.x + n.y * f.y + n.z * f.z;
    if (h <= 0.0f) return false;
    // The level direction at right angles to n. The sign of s tells which side the kinoko already
    // faces, so it bends towards that side; a tie takes +p.
    const Vector3f p{-n.z, 0.0f, n.x};
    const float s = p.x * f.x + p.z * f.z;
    Vector3f way;
    // Beyond the danger range it runs along the circle around home. With home at the origin, the
    // kinoko at (100, 0, 0) and facing +x, n is (1, 0, 0), p is (0, 0, 1) and s is 0, so way is p
    // and the target direction 0, along +z.
    if (b > teki.getParameterF(TP::kDangerTerritoryRange)) {
        way = s >= 0.0f ? p : p * -1.0f;
    } else {
        // 0.7071 is the cosine of 45 degrees: a heading already that far off the outward line is
        // kept. Otherwise n plus or minus p gives 45 degrees; in the example above way is (1, 0,
        // 1), a direction of pi / 4.
        if (h <= 0.70710677f) return false;
        way = s >= 0.0f ? n + p : n - p;
    }
    teki.targetDirection = std::atan2(way.x, way.z);
    return false;
}

namespace {

// The spores gather on the charge's cue.
class TaiKinokoChargingSporesAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override {
        // Key 2 belongs to this action, keys 1 and 3 to the discharging one, so states 8 and 12
        // can list both for the same motion.
        if ((teki.keyBits & (1u << 2)) != 0) teki.startEffect(kChargeEffect, teki.position);
        return false;
    }
};

class TaiKinokoStrategy final : public TaiStrategy {
public:
    // The two eyes take effect slots 0 and 1, the slots placeEffects reads. They start at the
    // origin and get their real place there.
    void start(BTeki& teki) override {
        teki.startEffect(kEyeEffect, Vector3f{}, 0);
        teki.startEffect(kEyeEffect, Vector3f{}, 1);
        TaiStrategy::start(teki);
    }
    // The puffs and dust of its motions, by key value.
    void createEffect(BTeki& teki, int key) override {
        // One row per key value, with -1 for no second effect: key 0 starts 151 alone, key 1
        // starts 154 and 152.
        static constexpr int kEffects[4][2] = {{151, -1}, {154, 152}, {155, 153}, {148, 149}};
        if (key < 0 || key > 3) return;
        for (int id : kEffects[key])
            if (id != -1) teki.startEffect(id, teki.position);
    }
    // The eyes glow on their joints, a little ahead, while the kinoko is shown.
    void placeEffects(BTeki& teki) override {
        if (teki.effect(0) == nullptr) return;
        const bool shown = (teki.options & BTeki::kVisible) != 0;
        const Vector3f ahead{5.0f * std::sin(teki.faceDirection), 0.0f, 5.0f * std::cos(teki.faceDirection)};
        const int joints[2] = {kLeftEyeJoint, kRightEyeJoint};
        for (int i = 0; i < 2; ++i) {
            // A hidden kinoko has its eyes paused and left where they were; once it is shown they
            // resume and follow the joints again.
            teki.pauseEffect(i, !shown);
            if (zen::particleGenerator* eye = teki.effect(i); eye != nullptr && shown)
                eye->position = teki.jointPosition(joints[i]) + ahead;
        }
    }

    // Builds states 0 to 12. An action's first argument is the state it leads to, -1 for none. One
    // strategy serves every enemy of the kind and several actions sit in more than one state, so
    // an action must keep nothing about a single enemy; timers and the like live in the BTeki.
    // Parameter values passed to actions are read here, so the set has to be loaded first.
    explicit TaiKinokoStrategy(TekiParameters& p) : TaiStrategy(13, 2) {
        const float turn = p.getF(TP::kTurnVelocity);
        auto* dead = tekiNew<TaiDeadAction>(0);
        auto* deadOnBack = tekiNew<TaiDeadAction>(1);
        auto* scale = tekiNew<TaiDamageScaleAction>(-1, p.getF(kStandingDamageRate));
        auto* damage = tekiNew<TaiSimultaneousDamageAction>(-1);
        auto* hitOnBack = tekiNew<TaiSimultaneousDamageAction>(7);
        auto* counter = tekiNew<TaiCounterattackSimultaneousDamageAction>(3);
        auto* seen = tekiNew<TaiTargetVisibleNaviAction>(3);
        auto* stopping = tekiNew<TaiStoppingMoveAction>(-1, kMove1);
        auto* stop = tekiNew<TaiStopMoveAction>(-1);
        auto* charging = tekiNew<TaiKinokoChargingSporesAction>(-1);
        auto* discharging = tekiNew<TaiKinokoDischargingSporesAction>(-1);
        auto* shaking = tekiNew<TaiSerialAction>(2, 2);
        shaking->setAction(0, tekiNew<TaiCountLoopAction>(-1, p.getI(kFlickLoopCount)));
        shaking->setAction(1, tekiNew<TaiFinishMotionAction>(-1));
        // States 0 and 1 differ in the dying motion: 0 is reached from the upright states, 1 from
        // those on its back.
        setState(0, tekiState({stop, tekiNew<TaiStartDyingAction>(-1), tekiNew<TaiDyingAction>(-1, kDead)}));
        setState(1, tekiState({stop, tekiNew<TaiStartDyingAction>(-1), tekiNew<TaiDyingAction>(-1, kDamage)}));
        // Waiting. It sets off for home through state 10 when both halves of the pair hold: the
        // wait is over and it is outside the going-home range. A hit or a visible captain leads to
        // 3 instead.
        setState(
            2,
            tekiState({stopping, dead, scale, counter, seen,
                       tekiNew<TaiAndAction>(10, tekiNew<TaiTimerAction>(-1, 0, p.getF(kWaitingPeriod), 0.4f),
                                             tekiNew<TaiOutsideTerritoryAction>(-1, p.getF(kGoingHomeTerritoryRange))),
                       tekiNew<TaiContinuousMotionAction>(-1, kWait1)}));
        auto* legs = tekiNew<TaiKinokoLegEffectAction>(-1);
        // Turning away. A hit, losing sight of the target, the time limit and the end of the turn
        // all lead to 4, so the kinoko ends up running in each case. It needs its own
        // counterattack action because the shared one leads to 3.
        setState(3, tekiState({stopping, dead, scale, tekiNew<TaiCounterattackSimultaneousDamageAction>(4),
                               tekiNew<TaiNotAction>(4, tekiNew<TaiVisibleTargetAction>(-1)),
                               tekiNew<TaiTimerAction>(4, 0, p.getF(kTurningAwayPeriod), 0.0f),
                               tekiNew<TaiTurningAwayAction>(4, kWaitAction1, turn), legs}));
        // Running. Enough counted hits turn it over (5); running out of time makes it stop and
        // shake (12).
        setState(4,
                 tekiState({tekiNew<TaiFinishStoppingMoveAction>(-1), tekiNew<TaiKinokoTerritoryRunningAwayAction>(-1),
                            tekiNew<TaiRunningAwayToTargetDirectionAction>(-1, kMove1, p.getF(TP::kRunVelocity)), dead,
                            scale, damage, tekiNew<TaiDamageCountAction>(5, p.getI(kTurningOverDamageCount)),
                            tekiNew<TaiDamageCountResetAction>(-1),
                            tekiNew<TaiTimerAction>(12, 0, p.getF(kRunningAwayPeriod), 0.0f), legs}));
        setState(5, tekiState({deadOnBack, scale, damage, tekiNew<TaiAnimationKeyAction>(6, 1u << 1),
                               tekiNew<TaiMotionAction>(-1, kType1), tekiNew<TaiKinokoTurningOverAction>(-1)}));
        setState(6,
                 tekiState({deadOnBack, stop, hitOnBack, tekiNew<TaiTimerAction>(8, 0, p.getF(kFlickPeriod), 0.0f)}));
        // A hit on its back moves 6 to 7. This state takes no period and watches the same timer
        // slot 0, so being hit does not lengthen the time until it gets up in 8.
        setState(7, tekiState({deadOnBack, stop, hitOnBack, tekiNew<TaiTimerElapsedAction>(8, 0)}));
        // Getting up, shaking and bursting spores, then back to 2. No dead action is listed here
        // or in 12, so a kinoko that loses its last health in the middle dies after returning to
        // 2.
        setState(8,
                 tekiState({damage, charging, discharging, shaking, tekiNew<TaiContinuousMotionAction>(-1, kFlick)}));
        auto* rising = tekiNew<TaiSerialAction>(2, 2);
        rising->setAction(0, tekiNew<TaiFinishMotionAction>(-1));
        rising->setAction(1, tekiNew<TaiMotionAction>(-1, kType2));
        setState(9, tekiState({damage, rising}));
        setState(10, tekiState({dead, scale, counter, seen, tekiNew<TaiTargetNestAction>(-1),
                                tekiNew<TaiTurningToTargetPositionAction>(11, kWaitAction1, p.getF(kSlowTurnVelocity)),
                                legs}));
        // Walking home ends inside the safety range, while leaving state 2 depends on the
        // going-home range. Two separate limits let it come well inside before it waits again.
        setState(11,
                 tekiState({tekiNew<TaiFinishStoppingMoveAction>(-1),
                            tekiNew<TaiGoingHomeAction>(-1, kMove1, p.getF(TP::kWalkVelocity)), dead, scale, counter,
                            seen, tekiNew<TaiInsideTerritoryAction>(2, p.getF(TP::kSafetyTerritoryRange)), legs}));
        // The same burst as state 8, reached upright from running: it has to stop first and plays
        // another motion.
        setState(12, tekiState({stopping, damage, charging, discharging, shaking,
                                tekiNew<TaiContinuousMotionAction>(-1, kType3)}));
    }
};

}  // namespace

TekiStrategy* makeKinokoStrategy(TekiParameters& parameters) { return tekiNew<TaiKinokoStrategy>(parameters); }
