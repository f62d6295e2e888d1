/*
 * Supplies the steps from which enemy behaviour is put together: start prepares an enemy, and act,
 * called repeatedly, answers true when the step is over or its condition holds. Judgements choose
 * the target or targetPosition that the turning, walking and flying steps then follow. Motion keys
 * set the pace, with 1 as the moment to strike and 0 as the end. Progress is kept per enemy in its
 * TekiYaiWork, whose aiTimer, aiPhase and groundAttribute are shared by several steps, so two that
 * use the same field disturb each other when run side by side on one enemy.
 */
#include "game/enemies/yai_actions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_actions.h"
#include "game/enemies/teki_mgr.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/teki_personality.h"
#include "game/enemies/yai_strategy.h"
#include "game/enemies/yai_world.h"
#include "game/port/env_switch.h"
#include "game/port/run_mode.h"
#include "game/screens/effect_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/items/interaction.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/maths/nlib_math.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/world/world_hooks.h"

using namespace yai;
using TP = TekiParameters;

namespace {

const ambrel::ModuleLog kMoveLog{"TAIAmove"};
const ambrel::ModuleLog kJudgeLog{"TAIAjudge"};
const ambrel::ModuleLog kEffectLog{"TAIAeffect"};
const ambrel::ModuleLog kMiurinLog{"TAImiurin"};

// Compared with what the budlStateId hook returns, so it has to keep step with the numbering of
// the Budl states.
constexpr int kBudlFlyingState = 14;
constexpr int kTankKind = 15, kMarKind = 16, kDororoKind = 22, kMiurinKind = 24;
constexpr float kLookTime = 0.7f;              // seconds the look-around looks before turning
constexpr float kLookOffsetMin = 0.69813174f;  // 40 degrees
constexpr float kRandomWalkRadius = 200.0f;
constexpr float kDescentLanding = 15.0f;  // height at which a descent ends
constexpr int kFlowerStage = 2;
constexpr int kAttributeShift = 29;             // a triangle's attribute is the top 3 bits of its code
constexpr int kFlowersThatSatisfy = 22;         // the kind's int parameter
constexpr float kBridgeApproach = 20.0f;        // how far before the bridge an eater stands
constexpr float kBridgeSpread = 150.0f * 0.8f;  // how far to either side of its middle

float f(BTeki& teki, int index) { return paramF(teki, index); }

// Heading on the ground plane; height plays no part. x goes in before z, so 0 points along +z,
// which matches the sin for x and cos for z used wherever a point is built from an angle below.
float directionTo(BTeki& teki, const Vector3f& point) {
    return fastAtan2(point.x - teki.position.x, point.z - teki.position.z);
}

// Both vectors are cleared because steps such as TAIAdescent copy targetVelocity into velocity: a
// rest left in targetVelocity would set the enemy moving again.
void stopMoving(BTeki& teki) {
    teki.velocity = Vector3f{};
    teki.targetVelocity = Vector3f{};
}

// Steps that walk with moveToward clear the flag before they walk, while those that use
// turnAndMoveToward set it. A new movement step has to choose one of the two in its start, since
// the flag stays as the previous step left it.
void keepFacing(BTeki& teki, bool on) {
    if (on)
        teki.flags |= kKeepFacing;
    else
        teki.flags &= ~kKeepFacing;
}

// A look offset of 40 to 80 degrees to either side.
float lookOffset() {
    // Two random draws are used, one for the size and one for the side. A first draw of 0.5 gives
    // 60 degrees.
    const float offset = randomFraction() * kLookOffsetMin + kLookOffsetMin;
    return randomFraction() * 10.0f > 5.0f ? offset : -offset;
}

// Finishes the running motion (unless it is finishing) and starts `motion` once no key runs.
void switchMotion(BTeki& teki, int motion) {
    if (!motionFinishing(teki)) finishMotion(teki);
    // Asked again after finishMotion rather than in an else: if the old motion has stopped by now
    // the new one starts in this same call, otherwise a later call gets here.
    if (!motionRunning(teki)) {
        startMotion(teki, motion);
        // Forgets the old motion's key. A 0 left over from its end would be read as the end of the
        // motion that has just begun.
        teki.lastKey = kKeyNothingYet;
    }
}

}  // namespace

// ---- built-in actions ----

bool TAIAdeadCheck::act(BTeki& teki) { return teki.health <= 0.0f; }

// Answers false on every call, so it holds the enemy still for as long as it is run and leaves the
// ending to another step.
bool TAIAstop::act(BTeki& teki) {
    stopMoving(teki);
    return false;
}

// ---- bases ----

void TAIAmotion::start(BTeki& teki) { startMotion(teki, motionNo); }
// Key 0 marks the end of a motion here and in the steps below that wait for one to play through.
bool TAIAmotion::act(BTeki& teki) { return teki.lastKey == 0; }

// Does not cut into a different motion that is still under way: that one is only asked to finish,
// and act starts motionNo once it has stopped. After start the current motion may therefore still
// be the old one.
void TAIAreserveMotion::start(BTeki& teki) {
    const int current = currentMotion(teki);
    if (current == motionNo) {
        // At its end the motion starts over; one asked to end loops on from the frame it stands
        // at; else it simply plays on. A motion without frames is always at its end.
        if (!teki.motionAnimated()) {
            startMotion(teki, motionNo);
        } else if (motionNearEnd(teki)) {
            startMotion(teki, motionNo);
        } else if (motionFinishing(teki)) {
            // Read before startMotion and put back after it, so a motion asked to end at frame 12
            // carries on from frame 12 instead of jumping to its beginning.
            const float frame = teki.motionFrame;
            startMotion(teki, motionNo);
            teki.setMotionFrame(frame);
        }
    } else if (current < 0 || motionNearEnd(teki)) {
        startMotion(teki, motionNo);
    } else {
        finishMotion(teki);
    }
}

// True means that motionNo is now the current motion, not that it has played to its end.
bool TAIAreserveMotion::act(BTeki& teki) {
    if (currentMotion(teki) == motionNo) return true;
    if (motionRunning(teki)) return false;
    startMotion(teki, motionNo);
    teki.lastKey = kKeyNothingYet;
    return true;
}

void TAIAmotionLoop::start(BTeki& teki) {
    TAIAreserveMotion::start(teki);
    work(teki).aiTimer = 0.0f;
}

// Time counts only on calls where motionNo is in place, so the wait for an earlier motion to
// finish is not taken off the period.
bool TAIAmotionLoop::act(BTeki& teki) {
    if (!ensureMotion(teki, motionNo)) return false;
    TekiYaiWork& w = work(teki);
    w.aiTimer += frameTime();
    // The timer is not reset here. It stays above the period, so later calls ask the motion to
    // finish again, and the answer turns true only when none is running any more.
    if (w.aiTimer > getPeriod(teki)) {
        finishMotion(teki);
        return !motionRunning(teki);
    }
    return false;
}

void TAIAtimerReaction::start(BTeki& teki) { work(teki).aiTimer = 0.0f; }

// Keeps answering true once the period has passed, since only start sets the timer back.
// TAIAwait::act resets it on success and so fires once per period.
bool TAIAtimerReaction::act(BTeki& teki) {
    TekiYaiWork& w = work(teki);
    w.aiTimer += frameTime();
    return w.aiTimer > getPeriod(teki);
}

void TAIAwait::start(BTeki& teki) {
    TAIAreserveMotion::start(teki);
    stopMoving(teki);
    work(teki).aiTimer = 0.0f;
}

bool TAIAwait::act(BTeki& teki) {
    if (!ensureMotion(teki, motionNo)) return false;
    TekiYaiWork& w = work(teki);
    w.aiTimer += frameTime();
    if (w.aiTimer <= getPeriod(teki)) return false;
    w.aiTimer = 0.0f;
    return true;
}

// The manual speed outlives this step: the flag stays set until something clears it, as
// TAIAattackPosture::act does.
void TAIAsetMotionSpeed::start(BTeki& teki) {
    TAIAmotion::start(teki);
    setFlag(teki, BTeki::kManualMotionSpeed);
    teki.manualMotionSpeed = motionSpeed;
}

bool TAIAattackPosture::act(BTeki& teki) {
    if (!ensureMotion(teki, motionNo)) return false;
    clearFlag(teki, BTeki::kManualMotionSpeed);
    return true;
}

float TAIAturnToTarget::getTurnRate(BTeki& teki) { return f(teki, TP::kTurnVelocity); }

void TAIAturnToTarget::start(BTeki& teki) {
    keepFacing(teki, true);
    teki.targetDirection = directionTo(teki, teki.targetPosition);
    // Has to be stored before TAIAreserveMotion::start, which reads it. The number sits in the
    // action object and not in the enemy's work, so act asks chooseTurnMotion anew instead of
    // relying on it.
    motionNo = chooseTurnMotion(teki, turnMotionNoPlus, turnMotionNoMinus);
    TAIAreserveMotion::start(teki);
}

bool TAIAturnToTarget::act(BTeki& teki) {
    const int turn = chooseTurnMotion(teki, turnMotionNoPlus, turnMotionNoMinus);
    // Turns only while the motion for the right side is playing. If the target crosses to the
    // other side during the turn, the choice changes and the other motion is brought in first; if
    // the right motion is already finishing, the call just waits.
    if (turn == currentMotion(teki) && !motionFinishing(teki)) {
        teki.targetVelocity = Vector3f{};
        // Worked out again on each turning call, so the turn follows a targetPosition that moves.
        teki.targetDirection = directionTo(teki, teki.targetPosition);
        // A motion without frames runs no key, so the animator's check has nothing to guard.
        if (!rotateToward(teki, teki.targetDirection, getTurnRate(teki))) return false;
        if (finishWhenFacing) finishMotion(teki);
        return true;
    }
    if (turn != currentMotion(teki)) switchMotion(teki, turn);
    return false;
}

// When prepare refuses, the answer is true no matter whether the range test asks for inside or
// outside, so a state waiting on this judgement is let go.
bool TAIAjudgeOptionalRange::act(BTeki& teki) {
    if (!prepare(teki)) return true;
    return inRange(teki);
}

// When the items appear depends on the kind. Mar and Dororo drop them in finishDying, after the
// motion; the others, Miurin included, drop them here. Mar also keeps its shadow until the end,
// and Miurin gets a dead effect both here and at the end.
void TAIAdying::start(BTeki& teki) {
    TAIAmotion::start(teki);
    clearFlag(teki, BTeki::kAlive);
    teki.health = 0.0f;
    if (teki.tekiType == kMarKind) {
        clearFlag(teki, BTeki::kLifeGauge);
        teki.createDeadEffect();
    } else if (teki.tekiType == kDororoKind) {
        clearFlag(teki, BTeki::kLifeGauge | BTeki::kShadow);
        teki.createDeadEffect();
    } else {
        clearFlag(teki, BTeki::kShadow);
        teki.createDeadEffect();
        teki.spawnItems();
    }
    // Nothing rides on a dying enemy.
    teki.attachments.stop();
}

// Waits for the motion to stop running rather than for a key. The items and effects come before
// die, because they are made from the enemy that die ends.
bool TAIAdying::finishDying(BTeki& teki) {
    if (motionRunning(teki)) return false;
    if (teki.tekiType == kDororoKind) {
        teki.spawnItems();
    } else if (teki.tekiType == kMiurinKind) {
        teki.createDeadEffect();
    } else if (teki.tekiType == kMarKind) {
        clearFlag(teki, BTeki::kShadow);
        teki.spawnItems();
    }
    die(teki);
    return true;
}

bool TAIAdying::act(BTeki& teki) { return finishDying(teki); }

// Hits stop counting here and count again only when act sees key 0, so a state has to let the
// motion reach its end before it moves on.
void TAIAflicking::start(BTeki& teki) {
    TAIAmotion::start(teki);
    stopMoving(teki);
    clearFlag(teki, BTeki::kCountHits);
}

bool TAIAflicking::act(BTeki& teki) {
    if (teki.lastKey != 0) {
        flick(teki);
        return false;
    }
    setFlag(teki, BTeki::kCountHits);
    // Damage gathered before the flick is dropped, so the next flick has to be earned from zero.
    teki.damageCount = 0.0f;
    return true;
}

float TAIAflicking::getFlickDirection(BTeki& /*teki*/) { return BTeki::kNoDirection; }

// Strikes only on key 1. The same interaction serves the Budlets above and below, so both get the
// upper flick and attack powers; TAIAhatch::act uses separate lower ones.
void TAIAflicking::flick(BTeki& teki) {
    if (teki.lastKey != 1) return;
    InteractFlick flick(&teki, f(teki, TP::kUpperFlickPower), f(teki, TP::kUpperAttackPower), getFlickDirection(teki));
    flickUpper(teki, flick);
    flickLower(teki, flick);
}

// ---- judgements ----

bool TAIAoutsideTerritory::act(BTeki& teki) {
    return distance(teki.position, home(teki)) > f(teki, TP::kDangerTerritoryRange);
}

bool TAIAinsideTerritoryRangeNavi::act(BTeki& teki) {
    Creature* navi = closestNavi(teki);
    if (navi == nullptr) return false;
    // Written before the range test, so targetPosition moves to the closest Navi even when the
    // answer is false. The target itself changes only on success.
    teki.targetPosition = navi->position;
    if (distance(navi->position, home(teki)) >= f(teki, TP::kDangerTerritoryRange)) return false;
    setTarget(teki, navi);
    return true;
}

bool TAIAvisibleNavi::act(BTeki& teki) {
    Creature* navi = closestNavi(teki);
    if (navi == nullptr || !visible(teki, *navi)) return false;
    setTarget(teki, navi);
    return true;
}

bool TAIAvisibleBudl::act(BTeki& teki) {
    // The search only reads until it ends at its find: no list of the living is needed. The cell
    // test visible begins with comes first, its range and cell read once: it refuses nearly
    // every Budl without a call.
    const int cells = FastGrid::cellsWithin(paramF(teki, TekiParameters::kVisibleRange));
    const FastGrid at = teki.grid;
    Creature* budl = firstLivingBudl([&](Creature& candidate) {
        // accepts, the part that narrows the search further, comes last and so sees only visible
        // Budl that are not already stuck to this enemy.
        return !at.outOfCells(candidate.grid, cells) && candidate.stickTarget != &teki && visible(teki, candidate) &&
               accepts(teki, candidate);
    });
    if (budl == nullptr) return false;
    setTarget(teki, budl);
    return true;
}

// An enemy that has no target answers true at once, the same as one whose target can no longer be
// seen, so a state that follows a target is left in both cases.
bool TAIAunvisibleTarget::act(BTeki& teki) {
    if (target(teki) == nullptr) return true;
    Creature* creature = retargetDeadNavi(teki, BTeki::kTarget);
    if (creature != nullptr && visible(teki, *creature)) return false;
    kJudgeLog.print("creature is lost ---------------!!!! \n");
    return true;
}

// Answers true without a target, so the step that follows cannot take one for granted. It also
// refreshes targetPosition, which attackable measures the distance to; calling attackable alone
// would use an old place.
bool TAIAattackableTarget::act(BTeki& teki) {
    if (target(teki) == nullptr) return true;
    Creature* creature = retargetDeadNavi(teki, BTeki::kTarget);
    teki.targetPosition = creature->position;
    return attackable(teki);
}

bool TAIAattackableTarget::attackable(BTeki& teki) {
    if (distance(teki.position, teki.targetPosition) >= f(teki, TP::kAttackableRange)) return false;
    Creature* creature = retargetDeadNavi(teki, BTeki::kTarget);
    // The parameter is the full width of the cone in degrees, so half of it is allowed to either
    // side: a value of 60 accepts a target up to 30 degrees, about 0.52 radians, off the facing
    // direction.
    return facingAngleTo(teki, creature->position) < f(teki, TP::kAttackableAngle) * 0.5f * kRadiansPerDegree;
}

// Looks at the angle alone, so a target in front of the enemy counts however far away it is.
bool TAIAattackableAngleTarget::attackable(BTeki& teki) {
    Creature* creature = retargetDeadNavi(teki, BTeki::kTarget);
    return facingAngleTo(teki, creature->position) < f(teki, TP::kAttackableAngle) * 0.5f * kRadiansPerDegree;
}

// This test and its outside counterpart are both strict: with a range of 100, an enemy exactly 100
// away is neither inside nor outside.
bool TAIAinsideOptionalRange::inRange(BTeki& teki) {
    return distance(teki.position, teki.targetPosition) < getRange(teki);
}

bool TAIAoutsideOptionalRange::inRange(BTeki& teki) {
    return distance(teki.position, teki.targetPosition) > getRange(teki);
}

// Returns false and leaves targetPosition untouched when there is no target.
bool prepareTargetPosition(BTeki& teki) {
    if (target(teki) == nullptr) return false;
    teki.targetPosition = retargetDeadNavi(teki, BTeki::kTarget)->position;
    return true;
}

// Here aiTimer holds an angle in radians, the turn summed up so far, and not a time. A timed step
// run alongside would spoil the sum.
void TAIAcheckTurnAngle::start(BTeki& teki) {
    work(teki).aiTimer = 0.0f;
    work(teki).lastFacing = teki.faceDirection;
}

bool TAIAcheckTurnAngle::act(BTeki& teki) {
    TekiYaiWork& w = work(teki);
    float step = teki.faceDirection - w.lastFacing;
    // Brings a step across the seam of the circle back to the short way round: going from 3.1 to
    // -3.1 gives -6.2, which becomes about +0.08. Without this a tiny turn would count as nearly a
    // full one.
    if (step > kPi) step -= kTwoPi;
    if (step < -kPi) step += kTwoPi;
    float turned;
    // Counted both ways, turns in opposite directions cancel: 0.5 followed by -0.2 leaves 0.3.
    // With oneWay a turn back starts the sum over, so the same two steps leave 0.2 for the new
    // direction.
    if (!oneWay) {
        w.aiTimer += step;
        turned = std::fabs(w.aiTimer);
    } else if (step > 0.0f) {
        w.aiTimer = w.aiTimer < 0.0f ? step : w.aiTimer + step;
        turned = w.aiTimer;
    } else {
        if (w.aiTimer > 0.0f) w.aiTimer = 0.0f;
        w.aiTimer += step;
        turned = std::fabs(w.aiTimer);
    }
    w.lastFacing = teki.faceDirection;
    return turned > turnAngle;
}

float TAIAcheckInsideRangeBudl::getRange(BTeki& teki) { return f(teki, TP::kAttackRange); }

// The distance test is strict, while the count may just equal getCount. With a count of 0 the
// judgement holds even when no Budl is near.
bool TAIAcheckInsideRangeBudl::act(BTeki& teki) {
    const float range = getRange(teki);
    const int n = countLivingBudl([&](const Creature& budl) { return distance(budl.position, teki.position) < range; });
    return n >= getCount(teki);
}

namespace {

// Test knob: under the enemy deaths' knobs (BUDLET_NETPLAY_TEST_KNOBS=1 and
// BUDLET_NETPLAY_TEST_ENEMY_DEATHS=1) an enemy struck by a flying Budlet says so, so that a scripted
// run can tell a death by a thrown Budlet from one by the Budlets' blows.
void reportFlyingHit(const BTeki* teki) {
    // Read once, at the first call, and kept for the rest of the run; changing the environment
    // later has no effect.
    static const bool on = ambrel::det::envIsExactlyOne("BUDLET_NETPLAY_TEST_KNOBS") &&
                           ambrel::det::envIsExactlyOne("BUDLET_NETPLAY_TEST_ENEMY_DEATHS");
    if (!on || teki == nullptr) return;
    std::printf("[netplay-test] enemy %s (kind %d) hit by a flying Budlet at tick %u\n",
                TekiMgr::getKindName(teki->tekiType), teki->tekiType, ambrel::det::currentTick());
    // Flushed at once so that a script reading the output through a pipe sees the line without
    // waiting for the buffer to fill.
    std::fflush(stdout);
}

}  // namespace

// Answers only to collision events, and says no when the budlStateId hook is not installed, since
// the flying state cannot be told without it. The enemy itself is not changed here.
bool TAIAhitCheckFlyingBudl::actByEvent(TekiEvent& event) {
    if (event.eventType != TekiEvent::kCollided || event.other == nullptr) return false;
    Creature& other = *event.other;
    if (other.objType != ObjectKind::Budl || worldHooks().budlStateId == nullptr) return false;
    if (worldHooks().budlStateId(other) != kBudlFlyingState) return false;
    reportFlyingHit(event.teki);
    return true;
}

namespace {

// The damage count the Budlets around the enemy select.
int flickThreshold(BTeki& teki) {
    // The size factor holds the kind's scale already.
    const float r = teki.sizeFactor() * f(teki, TP::kLowerRange);
    const int n = countLivingBudl([&](const Creature& budl) {
        // The coarse grid test goes first and spares the exact distance for Budl that are clearly
        // too far away.
        return !teki.grid.outOfRange(budl.grid, r) && distance(budl.position, teki.position) <= r;
    });
    // The three Budl counts cut the crowd into four bands. If they were 5, 10 and 20, then 4 Budl
    // would select the first damage count, 8 the second, 15 the third and 21 the fourth. The
    // counts have to rise in this order for every band to be reachable.
    if (n <= paramI(teki, TP::kFlickBudlCount1)) return paramI(teki, TP::kFlickDamageCount1);
    if (n <= paramI(teki, TP::kFlickBudlCount2)) return paramI(teki, TP::kFlickDamageCount2);
    if (n > paramI(teki, TP::kFlickBudlCount3)) return paramI(teki, TP::kFlickDamageCount4);
    return paramI(teki, TP::kFlickDamageCount3);
}

}  // namespace

// A getCount of 0 or more is a fixed threshold; a negative one means that the threshold depends on
// how many Budl are around.
bool TAIAflickCheck::act(BTeki& teki) {
    int threshold = getCount(teki);
    if (threshold < 0) {
        // Spares the count of the Budl when the damage settles the matter. With a range of 3 to
        // 10, a damage of 2 fails and 12 succeeds whatever the crowd, and only something like 5
        // needs flickThreshold. This holds as long as the range spans the damage counts that
        // flickThreshold can pick.
        const TaiFlickAction::DamageRange range = TaiFlickAction::damageRange(teki);
        if (teki.damageCount < float(range.least)) return false;
        threshold = teki.damageCount >= float(range.most) ? range.most : flickThreshold(teki);
    }
    if (teki.damageCount < float(threshold)) return false;
    // Cleared on success, so that the same damage does not set off a second flick.
    teki.damageCount = 0.0f;
    return true;
}

bool TAIAcheckFlowerBudlet::act(BTeki& teki) {
    const int threshold = paramI(teki, kFlowersThatSatisfy);
    const float range = f(teki, TP::kSafetyTerritoryRange);
    int flowers = 0;
    bool satisfied = false;
    // Judged after each sprout: with a threshold of 0 the first sprout of the list satisfies.
    eachSprout([&](ItemCreature& sprout) {
        // The walk is not broken off; once the answer is settled the remaining sprouts are merely
        // passed over. If there is no sprout to visit the answer stays false, even with a
        // threshold of 0.
        if (satisfied) return;
        if (sprout.flowerStage == kFlowerStage && distance(sprout.position, teki.position) < range) ++flowers;
        satisfied = flowers >= threshold;
    });
    if (!satisfied) return false;
    kMiurinLog.print("Flower budlets are more than %d.\n", threshold);
    kMiurinLog.print("SATISFY! \n");
    return true;
}

// Finds the nearest bridge that still has a stage standing and leaves it in workObject, where
// TAIAsetTargetPointWorkObject::start picks it up. The field is cleared first, so a failed search
// does not leave an earlier bridge behind.
bool TAIAsearchWorkObject::act(BTeki& teki) {
    TekiYaiWork& w = work(teki);
    w.workObject = nullptr;
    if (workObjectMgr == nullptr) return false;
    float reach = f(teki, TP::kDangerTerritoryRange);
    for (int i = workObjectMgr->getFirst(); !workObjectMgr->isDone(i); i = workObjectMgr->getNext(i)) {
        Bridge* bridge = asBridge(workObjectMgr->getObject(i));
        if (bridge == nullptr || highestStandingStage(*bridge) < 0) continue;
        const float d = distance(bridge->position, teki.position);
        if (d >= reach) continue;
        // The search radius shrinks to the best find so far, so a later bridge has to be strictly
        // nearer; of two at the same distance the first one is kept.
        reach = d;
        w.workObject = bridge;
    }
    return w.workObject != nullptr;
}

// Takes one frame's worth of damage for a landing on water. It does not touch the remembered
// ground attribute, so act still sees the step into the water as new.
bool TAIAinWater::actByEvent(TekiEvent& event) {
    if (event.eventType != TekiEvent::kLanded || event.teki == nullptr) return false;
    if (event.teki->groundAttribute() != BTeki::kWaterAttribute) return false;
    event.teki->health -= BTeki::scaledDamage(frameTime() * damageRate);
    return true;
}

// Damages the enemy on each call in water. With trackEntry it also compares the ground with that
// of the previous call and splashes when the enemy steps in or out; the remembered attribute has
// to be updated after that comparison.
bool TAIAinWater::act(BTeki& teki) {
    TekiYaiWork& w = work(teki);
    const int ground = teki.groundAttribute();
    if (ground < 0) {
        // Over no ground the memory is wiped without a splash, so coming down on water afterwards
        // counts as a fresh entry.
        if (trackEntry) w.groundAttribute = -1;
        return false;
    }
    // The splash where it steps into the water or out of it.
    const auto splash = [&] {
        teki.startEffect(15, teki.position);
        teki.playSound(167);
    };
    if (ground == BTeki::kWaterAttribute) {
        teki.health -= BTeki::scaledDamage(frameTime() * damageRate);
        if (!trackEntry) return true;
        if (w.groundAttribute != BTeki::kWaterAttribute) splash();
        w.groundAttribute = BTeki::kWaterAttribute;
        return true;
    }
    if (!trackEntry) return false;
    if (w.groundAttribute == BTeki::kWaterAttribute) splash();
    w.groundAttribute = ground;
    return false;
}

// ---- movement ----

float TAIAgoTarget::getSpeed(BTeki& teki) { return f(teki, TP::kWalkVelocity); }

void TAIAgoTarget::start(BTeki& teki) {
    TAIAreserveMotion::start(teki);
    keepFacing(teki, false);
}

bool TAIAgoTarget::act(BTeki& teki) {
    if (!ensureMotion(teki, motionNo)) return false;
    // The walk velocity doubles as the arrival distance: at 60, the enemy has arrived within 60
    // units. This stays so even where getSpeed gives another speed.
    if (distance(teki.position, teki.targetPosition) <= f(teki, TP::kWalkVelocity)) return true;
    moveToward(teki, teki.targetPosition, getSpeed(teki));
    return false;
}

bool TAIAgoTargetPriorityFaceDir::arrived(BTeki& teki) {
    return distance(teki.position, teki.targetPosition) <= f(teki, TP::kWalkVelocity);
}
float TAIAgoTargetPriorityFaceDir::getSpeed(BTeki& teki) { return f(teki, TP::kWalkVelocity); }

void TAIAgoTargetPriorityFaceDir::start(BTeki& teki) {
    TAIAreserveMotion::start(teki);
    keepFacing(teki, true);
}

bool TAIAgoTargetPriorityFaceDir::act(BTeki& teki) {
    if (!ensureMotion(teki, motionNo)) return false;
    if (arrived(teki)) return true;
    turnAndMoveToward(teki, teki.targetPosition.x, teki.targetPosition.z, getSpeed(teki), f(teki, TP::kTurnVelocity));
    return false;
}

// True covers both reaching the target and losing it, whether it is gone, dead or out of the
// visible range, so the next state has to find out which of them happened.
bool TAIAgoTargetBudl::act(BTeki& teki) {
    if (target(teki) == nullptr) return true;
    Creature* creature = retargetDeadNavi(teki, BTeki::kTarget);
    if (!creature->isAlive() || distance(teki.position, creature->position) >= f(teki, TP::kVisibleRange)) return true;
    teki.targetPosition = creature->position;
    return TAIAgoTargetPriorityFaceDir::act(teki);
}

float TAIAapproachTargetPriorityFaceDir::getSpeed(BTeki& teki) { return f(teki, TP::kWalkVelocity); }

void TAIAapproachTargetPriorityFaceDir::start(BTeki& teki) {
    TAIAreserveMotion::start(teki);
    keepFacing(teki, true);
}

// Does not test for arrival: it answers true only when there is no target. Another judgement, such
// as a range test, has to end the approach.
bool TAIAapproachTargetPriorityFaceDir::act(BTeki& teki) {
    if (!ensureMotion(teki, motionNo)) return false;
    if (target(teki) == nullptr) return true;
    Creature* creature = retargetDeadNavi(teki, BTeki::kTarget);
    turnAndMoveToward(teki, creature->position.x, creature->position.z, getSpeed(teki), f(teki, TP::kTurnVelocity));
    return false;
}

void TAIAgoingHome::start(BTeki& teki) {
    TAIAreserveMotion::start(teki);
    keepFacing(teki, false);
}

bool TAIAgoingHome::act(BTeki& teki) {
    if (!ensureMotion(teki, motionNo)) return false;
    // Going home ends at the edge of the safety range and not at the home point itself.
    if (distance(teki.position, home(teki)) <= f(teki, TP::kSafetyTerritoryRange)) return true;
    moveToward(teki, home(teki), f(teki, TP::kRunVelocity));
    return false;
}

void TAIAgoingHomePriorityFaceDir::start(BTeki& teki) {
    TAIAreserveMotion::start(teki);
    keepFacing(teki, true);
}

bool TAIAgoingHomePriorityFaceDir::act(BTeki& teki) {
    if (!ensureMotion(teki, motionNo)) return false;
    if (distance(teki.position, home(teki)) <= f(teki, TP::kSafetyTerritoryRange)) return true;
    turnAndMoveToward(teki, home(teki).x, home(teki).z, f(teki, TP::kRunVelocity), f(teki, TP::kTurnVelocity));
    return false;
}

// Walks to a random point at most 200 units away: a second draw of 0.5 gives 100. A point that
// falls within the walk velocity of the enemy counts as reached on the first act with the motion
// in place.
void TAIArandomWalk::start(BTeki& teki) {
    TAIAreserveMotion::start(teki);
    const float a = randomFraction() * kTwoPi;
    const float r = randomFraction() * kRandomWalkRadius;
    keepFacing(teki, false);
    teki.targetPosition =
        Vector3f{teki.position.x + std::sin(a) * r, teki.position.y, teki.position.z + std::cos(a) * r};
    work(teki).faceTurnRate = 0.1f;
}

bool TAIArandomWalk::act(BTeki& teki) {
    if (!ensureMotion(teki, motionNo)) return false;
    if (distance(teki.position, teki.targetPosition) <= f(teki, TP::kWalkVelocity)) return true;
    moveToward(teki, teki.targetPosition, f(teki, TP::kWalkVelocity));
    return false;
}

void TAIAlookAround::start(BTeki& teki) {
    TAIAreserveMotion::start(teki);
    TekiYaiWork& w = work(teki);
    w.lookTimer = 0.0f;
    w.aiPhase = 2;
    teki.targetDirection = wrap(teki.faceDirection + lookOffset());
}

// Phase 2 waits for the look motion, phase 1 looks for 0.7 seconds, phase 0 turns, and then 1 and
// 0 alternate. The answer is false throughout, so another judgement has to end the looking around.
bool TAIAlookAround::act(BTeki& teki) {
    TekiYaiWork& w = work(teki);
    switch (w.aiPhase) {
        case 2:
            if (TAIAreserveMotion::act(teki)) w.aiPhase = 1;
            break;
        case 1:
            if (currentMotion(teki) == motionNo && !motionFinishing(teki)) {
                w.lookTimer += frameTime();
                if (w.lookTimer > kLookTime) {
                    w.lookTimer = 0.0f;
                    w.aiPhase = 0;
                    teki.targetDirection = wrap(teki.faceDirection + lookOffset());
                    // Only asks the look motion to end; switchMotion in the turning phase brings
                    // in the turn once it has stopped.
                    finishMotion(teki);
                }
            } else if (currentMotion(teki) != motionNo) {
                switchMotion(teki, motionNo);
            }
            break;
        default: {
            const int turn =
                wrapSigned(teki.targetDirection - teki.faceDirection) > 0.0f ? turnMotionNoPlus : turnMotionNoMinus;
            if (currentMotion(teki) == turn && !motionFinishing(teki)) {
                if (rotateToward(teki, teki.targetDirection, f(teki, TP::kTurnVelocity))) {
                    finishMotion(teki);
                    w.lookTimer = 0.0f;
                    w.aiPhase = 1;
                }
            } else {
                switchMotion(teki, turn);
            }
            break;
        }
    }
    return false;
}

void TAIAsetTargetPointCircle::start(BTeki& teki) { act(teki); }

// Places the goal on the circle around home, ahead of the enemy's own bearing by one to two
// stepAngles. With a step of 30 degrees, an enemy at 90 is sent to somewhere between 120 and 150,
// so repeated calls lead it round in one direction. start calls this too, and each further call
// draws a new goal.
bool TAIAsetTargetPointCircle::act(BTeki& teki) {
    const Vector3f& centre = home(teki);
    const float a =
        randomFraction() * stepAngle + stepAngle + fastAtan2(teki.position.x - centre.x, teki.position.z - centre.z);
    const float r = f(teki, TP::kSafetyTerritoryRange);
    const float x = centre.x + std::sin(a) * r, z = centre.z + std::cos(a) * r;
    teki.targetPosition = Vector3f{x, groundHeight(x, z), z};
    return true;
}

// Draws a point anywhere within the danger range, not on the circle's edge, and takes its height
// from the ground there.
void TAIAsetTargetPointCircleRandom::start(BTeki& teki) {
    const float a = randomFraction() * kTwoPi;
    const float r = randomFraction() * f(teki, TP::kDangerTerritoryRange);
    const Vector3f& centre = home(teki);
    const float x = centre.x + std::sin(a) * r, z = centre.z + std::cos(a) * r;
    teki.targetPosition = Vector3f{x, groundHeight(x, z), z};
}

void TAIAsetTargetPointWorkObject::start(BTeki& teki) {
    // Without a bridge the enemy stays where it is; with one it goes before it, somewhere across.
    teki.targetPosition = teki.position;
    Bridge* bridge = asBridge(work(teki).workObject);
    if (bridge == nullptr) return;
    // The draw is centred on zero first, so the spread of 120 reaches at most 60 to either side of
    // the middle: a draw of 0.75 puts the enemy 30 off it.
    const float across = (randomFraction() - 0.5f) * kBridgeSpread;
    teki.targetPosition =
        bridge->position - bridge->getForwardVector() * kBridgeApproach + bridge->getSideVector() * across;
}

float TAIAdescent::getSpeed(BTeki& teki) { return f(teki, TP::kWalkVelocity); }

void TAIAdescent::start(BTeki& teki) {
    TAIAreserveMotion::start(teki);
    // Gravity is switched off so that act controls the sinking until the gravity delay has passed.
    // kLanded is cleared for the same time.
    teki.flags = (teki.flags & ~kLanded) | kNoGravity | kKeepFacing;
    work(teki).aiTimer = 0.0f;
    teki.targetPosition = Vector3f{teki.position.x, groundHeight(teki.position.x, teki.position.z), teki.position.z};
}

bool TAIAdescent::act(BTeki& teki) {
    const float height = teki.position.y - groundHeight(teki.position.x, teki.position.z);
    kMoveLog.print("descent height %f \n", height);
    if (!ensureMotion(teki, motionNo)) return false;
    TekiYaiWork& w = work(teki);
    w.aiTimer += frameTime();
    if (w.aiTimer > getGravityDelay(teki)) teki.flags = (teki.flags & ~kNoGravity) | kLanded;
    // Ends a little above the ground, and is asked before any more speed is added. The height is
    // the one measured at the top of the call.
    if (height <= kDescentLanding) return true;
    const float v = getSpeed(teki);
    const float limit = 0.1f * v;
    // A steady pull down together with a pull back over the target point. At a speed of 100 the
    // downward part is 5, and the whole step is cut to a length of 10, so a large sideways error
    // leaves less of the step for sinking. The sum of the steps is then held to 100.
    Vector3f step{teki.targetPosition.x - teki.position.x, -0.05f * v, teki.targetPosition.z - teki.position.z};
    const float length = std::sqrt(step.x * step.x + step.y * step.y + step.z * step.z);
    if (length > limit && length > 0.0f) step = step * (limit / length);
    teki.targetVelocity = teki.targetVelocity + step;
    const float speed = std::sqrt(dot(teki.targetVelocity, teki.targetVelocity));
    if (speed > v && speed > 0.0f) teki.targetVelocity = teki.targetVelocity * (v / speed);
    teki.velocity = teki.targetVelocity;
    return false;
}

void TAIAflyingInTerritory::pickGoal(BTeki& teki) {
    Vector3f u{randomFraction() * 2.0f - 1.0f, 0.0f, randomFraction() * 2.0f - 1.0f};
    const float length = std::sqrt(u.x * u.x + u.z * u.z);
    // A draw of exactly zero cannot be normalised and is left alone, which puts the goal above
    // home itself.
    if (length > 0.0f) u = u * (1.0f / length);
    const float r = f(teki, TP::kSafetyTerritoryRange);
    // The height of this goal is counted from the ground and not from the world's origin. act
    // therefore converts the enemy's height in the same way before it compares the two.
    teki.targetPosition = Vector3f{home(teki).x + u.x * r, f(teki, TP::kFlightHeight), home(teki).z + u.z * r};
    work(teki).faceTurnRate = faceTurnRate;
}

void TAIAflyingInTerritory::start(BTeki& teki) {
    teki.flags = (teki.flags & ~(kKeepFacing | kLanded)) | kNoGravity;
    pickGoal(teki);
}

// Circles for good: reaching a goal only picks the next one, and the answer is always false.
bool TAIAflyingInTerritory::act(BTeki& teki) {
    const float d = f(teki, TP::kWalkVelocity);
    const Vector3f at{teki.position.x, teki.position.y - groundHeight(teki.position.x, teki.position.z),
                      teki.position.z};
    if (distance(at, teki.targetPosition) <= d) pickGoal(teki);
    // Scales the push with the frame time: 1 at a thirtieth of a second, 0.25 at a sixtieth.
    const float k = (30.0f * frameTime()) * (30.0f * frameTime());
    Vector3f step{teki.targetPosition.x - teki.position.x, 0.0f, teki.targetPosition.z - teki.position.z};
    const float length = std::sqrt(step.x * step.x + step.z * step.z);
    if (length > 0.1f * d && length > 0.0f) step = step * (0.1f * d / length);
    teki.targetVelocity.x += step.x * k;
    teki.targetVelocity.z += step.z * k;
    // The speed tested includes the climb, but only x and z are scaled down, because the vertical
    // part is steered by TAIAflyingBase::act. With a limit of 50, a sideways 40 and a climb of 30
    // just fit.
    const float speed = std::sqrt(dot(teki.targetVelocity, teki.targetVelocity));
    if (speed > d && speed > 0.0f) {
        teki.targetVelocity.x *= d / speed;
        teki.targetVelocity.z *= d / speed;
    }
    teki.velocity = teki.targetVelocity;
    return false;
}

void TAIAturnHome::start(BTeki& teki) {
    teki.targetPosition = home(teki);
    teki.targetDirection = directionTo(teki, home(teki));
    motionNo = chooseTurnMotion(teki, turnMotionNoPlus, turnMotionNoMinus);
    TAIAreserveMotion::start(teki);
    stopMoving(teki);
}

bool TAIAturnHome::act(BTeki& teki) {
    if (!ensureMotion(teki, motionNo)) return false;
    teki.targetDirection = directionTo(teki, teki.targetPosition);
    return rotateToward(teki, teki.targetDirection, f(teki, TP::kTurnVelocity));
}

void TAIAturnFocusCreature::start(BTeki& teki) {
    if (target(teki) != nullptr)
        teki.targetDirection = directionTo(teki, retargetDeadNavi(teki, BTeki::kTarget)->position);
    else
        teki.targetDirection = teki.faceDirection;
    keepFacing(teki, false);
    motionNo = chooseTurnMotion(teki, turnMotionNoPlus, turnMotionNoMinus);
    TAIAreserveMotion::start(teki);
    stopMoving(teki);
}

bool TAIAturnFocusCreature::act(BTeki& teki) {
    if (target(teki) == nullptr) return true;
    // TAIAturnToTarget::act reads targetPosition and not the target, so the creature's place has
    // to be copied over before each call for the turn to follow it.
    teki.targetPosition = retargetDeadNavi(teki, BTeki::kTarget)->position;
    return TAIAturnToTarget::act(teki);
}

// Way points are stored as shares of the danger range around home: an entry of 0.5 along x with a
// range of 300 lies 150 units from home.
Vector3f TAIApatrol::wayPoint(BTeki& teki, int index) {
    const float r = f(teki, TP::kDangerTerritoryRange);
    return home(teki) + wayPoints[index] * r;
}

// Starts over at way point 0 and in phase 1, the turn; phase 0 is the walk. The direction and the
// turn motion are set up here because TAIAturnToTarget::start is not called.
void TAIApatrol::start(BTeki& teki) {
    TekiYaiWork& w = work(teki);
    w.wayPointIndex = 0;
    teki.targetPosition = wayPoint(teki, 0);
    w.aiTimer = 0.0f;
    keepFacing(teki, true);
    teki.targetDirection = directionTo(teki, teki.targetPosition);
    motionNo = chooseTurnMotion(teki, turnMotionNoPlus, turnMotionNoMinus);
    TAIAreserveMotion::start(teki);
    w.aiPhase = 1;
    teki.targetVelocity = Vector3f{};
}

// Turns towards a way point, walks to it, then turns to the next, without ever reporting an end.
bool TAIApatrol::act(BTeki& teki) {
    TekiYaiWork& w = work(teki);
    switch (w.aiPhase) {
        case 1:
            if (TAIAturnToTarget::act(teki)) {
                keepFacing(teki, false);
                w.aiPhase = 0;
            }
            return false;
        case 0:
            if (currentMotion(teki) == walkMotionNo && !motionFinishing(teki)) {
                w.aiTimer += frameTime();
                // A way point is given up when getTimeout has passed, so an enemy that is held
                // back does not push at one spot forever. The time runs only while the walk motion
                // plays and starts afresh for each point.
                if (distance(teki.position, teki.targetPosition) > f(teki, TP::kWalkVelocity) &&
                    w.aiTimer <= getTimeout(teki)) {
                    moveToward(teki, teki.targetPosition, f(teki, TP::kWalkVelocity));
                    return false;
                }
                // Goes back to the first point after the last: with four points the order is 0, 1,
                // 2, 3, 0.
                w.wayPointIndex = w.wayPointIndex + 1 >= wayPointCount ? 0 : w.wayPointIndex + 1;
                teki.targetPosition = wayPoint(teki, w.wayPointIndex);
                w.aiTimer = 0.0f;
                finishMotion(teki);
                keepFacing(teki, true);
                w.aiPhase = 1;
                teki.targetVelocity = Vector3f{};
            } else if (currentMotion(teki) != walkMotionNo) {
                switchMotion(teki, walkMotionNo);
            }
            return false;
        default:
            kMoveLog.error("unknown status %d \n", w.aiPhase);
    }
}

// ---- reactions and toggles ----

void TAIAinvincibleOn::start(BTeki& teki) { setFlag(teki, BTeki::kInvincible); }
void TAIAinvincibleOff::start(BTeki& teki) { clearFlag(teki, BTeki::kInvincible); }

// The life gauge is switched together with the shadow, here and in TAIAshadowOff.
void TAIAshadowOn::start(BTeki& teki) {
    setFlag(teki, BTeki::kLifeGauge);
    setFlag(teki, BTeki::kShadow);
}

void TAIAshadowOff::start(BTeki& teki) {
    clearFlag(teki, BTeki::kLifeGauge);
    clearFlag(teki, BTeki::kShadow);
}

void TAIAdisableStick::start(BTeki& teki) { disableStick(teki); }

bool TAIAdamage::act(BTeki& teki) {
    if (teki.damage <= 0.0f) return false;
    // Answers true although the damage is refused: the enemy was struck, but applyDamage, the
    // shaking and the sound are left out.
    if (!accepts(teki)) return true;
    teki.applyDamage();
    if (shakeOnDamage) teki.startVibration(f(teki, TP::kDamageMotionPeriod), f(teki, TP::kDamageMotionAmplitude));
    if (teki.tekiType == kTankKind) teki.playSound(64);
    return true;
}

// Takes the first Navi, not the closest. With none present the target is cleared.
void TAIAwatchNavi::start(BTeki& teki) {
    setTarget(teki, naviMgr != nullptr && naviMgr->numNavis() > 0 ? naviMgr->getObject(0) : nullptr);
}

void TAIAeatBudl::eatSound(BTeki& teki) { teki.playSound(125); }

bool TAIAeatBudl::act(BTeki& teki) {
    if (currentMotion(teki) != motionNo) {
        if (!motionRunning(teki)) {
            startMotion(teki, motionNo);
            teki.lastKey = kKeyNothingYet;
        }
        return false;
    }
    // The bite happens on key 1. The answer is then true even if nothing was in the mouth.
    if (teki.lastKey != 1) return false;
    eatSound(teki);
    // The mouth is gathered before anyone is killed, because a kill may take a creature off the
    // sticker list that the loop is walking.
    std::vector<Creature*> mouth;
    for (Creature* c = teki.stickers; c != nullptr; c = c->nextSticker)
        if ((c->flags & kStuckInMouth) != 0) mouth.push_back(c);
    // The bite's splash only shows, so it takes the draw-only effects.
    constexpr int kEatenEffects[] = {47, 48};
    EffectMgr* effects = EffectMgr::instance();
    for (Creature* c : mouth) {
        InteractKill kill(&teki, 0);
        c->acceptInteraction(kill);
        if (effects != nullptr)
            for (int id : kEatenEffects) effects->createDrawOnly(id, c->position);
    }
    return true;
}

// Checks three parts of the body on each call: a Navi in reach is attacked, a Budl is killed. The
// answer is always false, so it can run beside other steps.
bool TAIAkillTouchBudl::act(BTeki& teki) {
    // An enemy without collision parts (no model yet) touches nothing.
    if (teki.collInfo == nullptr) return false;
    for (FourCharId code : {FourCharId{"cent"}, FourCharId{"kb01"}, FourCharId{"mn01"}}) {
        CollPart* p = part(teki, code);
        if (p == nullptr) {
            const std::uint32_t v = code.value;
            ambrel::ModuleLog{"TAIAreaction"}.error("CollPart [%c%c%c%c] is not found.\n", char(v >> 24), char(v >> 16),
                                                    char(v >> 8), char(v));
        }
        // Reach extends half a radius beyond the part: a radius of 20 gives 30. The parts are
        // handled one after another, so a Navi near two of them is attacked by both.
        const float reach = 1.5f * p->radius;
        for (Creature* navi : livingNavi()) {
            if (distance(navi->position, p->centre) >= reach) continue;
            InteractAttack attack(&teki, f(teki, TP::kAttackPower), nullptr, 0);
            navi->acceptInteraction(attack);
        }
        // Most parts touch no Budlet: a walk that only reads finds out without the list the
        // kills walk (taken at once, since a kill may change who else is alive).
        const WithinReach within(reach);
        const auto touched = [&](const Creature& budl) { return within(budl.position, p->centre); };
        if (firstLivingBudl(touched) == nullptr) continue;
        for (Creature* budl : livingBudl()) {
            if (!touched(*budl)) continue;
            InteractKill kill(&teki, 0);
            budl->acceptInteraction(kill);
        }
    }
    return false;
}

constexpr int kHatchVibration = 2, kHatchRumble = 11;

// The shell cannot be damaged or climbed while it hatches.
void TAIAhatch::start(BTeki& teki) {
    TAIAmotion::start(teki);
    disableStick(teki);
    setFlag(teki, BTeki::kInvincible);
}

bool TAIAhatch::act(BTeki& teki) {
    if (teki.lastKey == 1) {
        // Used twice on key 1, before the shell loses its collision and again after the new enemy
        // has been spawned. Those on top are thrown with an attack power of 0, those below with
        // the lower attack power.
        auto flicks = [&teki] {
            InteractFlick upper(&teki, f(teki, TP::kUpperFlickPower), 0.0f, BTeki::kNoDirection);
            flickUpper(teki, upper);
            InteractFlick lower(&teki, f(teki, TP::kLowerFlickPower), f(teki, TP::kLowerAttackPower),
                                BTeki::kNoDirection);
            flickLower(teki, lower);
        };
        const Vector3f shell{teki.position.x, teki.position.y + 35.0f, teki.position.z};
        for (int id : {169, 170}) teki.startEffect(id, shell);
        flicks();
        clearFlag(teki, BTeki::kAlive | BTeki::kCollision);
        // Nothing rides on a hatched shell.
        teki.attachments.stop();
        teki.spawnTeki(paramI(teki, TP::kSpawnType));
        teki.playSound(154);
        teki::shakeCamera(kHatchVibration, teki.position);
        teki::rumbleNear(kHatchRumble, teki.position);
        flicks();
        return false;
    }
    // The shell stays until its motion ends, although it stopped counting as alive on key 1.
    if (teki.lastKey != 0) return false;
    die(teki);
    return true;
}

void TAIAeffCloudOfDust::start(BTeki& teki) {
    TekiYaiWork& w = work(teki);
    w.groundAttribute = -1;
    for (int i = 0; i < partCount && i < TekiYaiWork::kFeet; ++i) {
        if (CollPart* p = part(teki, partIds[i]); p != nullptr) w.footHeights[i] = p->centre.y;
        // Bits from 7 upwards in actionFlags mark the feet in the air, foot 0 as bit 7 and foot 1
        // as bit 8, so other flags have to keep off them. Every foot starts as raised, and its
        // first touch can raise dust.
        w.actionFlags |= 1u << (7 + i);
    }
}

// Lowers the place to the ground, so the effect does not start at the centre of the foot. An
// effect number of -1 means none.
TAIAeffCloudOfDust::Dust TAIAeffCloudOfDust::chooseDust(BTeki& /*teki*/, Vector3f& at, int /*attribute*/) {
    at.y = groundHeight(at.x, at.z);
    return Dust{effectKind, -1};
}

bool TAIAeffCloudOfDust::act(BTeki& teki) {
    if (teki.collInfo == nullptr) return false;  // no model: no feet to watch
    TekiYaiWork& w = work(teki);
    for (int i = 0; i < partCount && i < TekiYaiWork::kFeet; ++i) {
        CollPart* p = part(teki, partIds[i]);
        if (p == nullptr) {
            if (!failOnMissingPart) continue;
            const std::uint32_t v = partIds[i].value;
            kEffectLog.print("collPart [%c%c%c%c] is not found.\n", char(v >> 24), char(v >> 16), char(v >> 8),
                             char(v));
            kEffectLog.error("collPart is not found.\n");
        }
        const float y = p->centre.y, y0 = w.footHeights[i], r = p->radius;
        const std::uint32_t inAir = 1u << (7 + i);
        // A raised foot is watched for touching down and a standing one for rising, so one step
        // raises dust once, however long the foot rests.
        if ((w.actionFlags & inAir) != 0) {
            const float ground = groundHeight(p->centre.x, p->centre.z);
            // A foot over no ground raises no dust and stays in the air.
            const CollTriangle* under =
                mapMgr != nullptr ? mapMgr->getGroundTriangle(p->centre.x, p->centre.z) : nullptr;
            // The foot counts as down when its lowest point is below the ground: centre 8 with
            // radius 10 over ground 0 reaches -2. Its change in height since the last call must
            // also be under fallThreshold, which compares against the height stored at the end of
            // that call.
            if (ground > y - r && teki.position.y > y - r && y - y0 < fallThreshold &&
                (under != nullptr || !needsGround())) {
                // The dust, the sound and the rumble all start where the foot came down.
                Vector3f at = p->centre;
                const Dust dust = chooseDust(teki, at, teki.groundAttribute());
                if (dust.first != -1) teki.startEffect(dust.first, at);
                if (dust.second != -1) teki.startEffect(dust.second, at);
                if (soundId != -1) teki.playSound(soundId);
                if (rumbleType != -1) teki::rumbleNear(rumbleType, at);
                w.groundAttribute =
                    under != nullptr ? int(static_cast<std::uint32_t>(under->mapCode) >> kAttributeShift) : 0;
                w.actionFlags &= ~inAir;
            }
        } else if (y - y0 > 0.0f) {
            w.actionFlags |= inAir;
        }
        w.footHeights[i] = y;
    }
    return false;
}

// ---- sticking count, reserved flick, flight height ----

bool TAIAstickingBudl::act(BTeki& teki) { return countStuckBudl(teki) >= getCount(teki); }
int TAIAstickingBudlParameter::getCount(BTeki& teki) { return paramI(teki, index); }

// Stops the sideways movement but leaves the vertical velocity alone, unlike TAIAflicking::start.
// Hits stay uncounted until act sees key 0.
void TAIAflickingReserveMotion::start(BTeki& teki) {
    TAIAreserveMotion::start(teki);
    teki.velocity.x = teki.velocity.z = 0.0f;
    teki.targetVelocity = Vector3f{};
    clearFlag(teki, BTeki::kCountHits);
}

float TAIAflickingReserveMotion::getFlickDirection(BTeki& /*teki*/) { return BTeki::kNoDirection; }

bool TAIAflickingReserveMotion::act(BTeki& teki) {
    if (currentMotion(teki) != motionNo) {
        if (!motionRunning(teki)) {
            startMotion(teki, motionNo);
            teki.lastKey = kKeyNothingYet;
        }
        // flick is called even while an earlier motion is still running out, so picking the right
        // moment is left to flick itself.
        flick(teki);
        return false;
    }
    if (teki.lastKey == 0) {
        setFlag(teki, BTeki::kCountHits);
        teki.damageCount = 0.0f;
        return true;
    }
    flick(teki);
    return false;
}

// Clears the mark for having reached the flight height, which act only ever sets.
void TAIAflyingBase::start(BTeki& teki) {
    work(teki).actionFlags &= ~kAtFlightHeight;
    teki.flags = (teki.flags & ~kLanded) | kNoGravity;
}

// Steers the height only, yet copies the whole targetVelocity, so sideways speed set by another
// step takes effect here as well.
bool TAIAflyingBase::act(BTeki& teki) {
    const float v = getVerticalSpeed(teki);
    const float dt = frameTime();
    const float above = teki.position.y - groundHeight(teki.position.x, teki.position.z);
    // The pull towards the flight height is held to a twentieth of the vertical speed. With a
    // speed of 100, an enemy 20 too low gets 5, and one 2 too low gets 2, so it eases in near its
    // height. At a frame time of a thirtieth of a second the factor in the next step is 1.
    const float e = std::clamp(f(teki, TP::kFlightHeight) - above, -0.05f * v, 0.05f * v);
    teki.targetVelocity.y = std::clamp(teki.targetVelocity.y + e * 900.0f * dt * dt, -v, v);
    teki.velocity = teki.targetVelocity;
    if (teki.position.y - groundHeight(teki.position.x, teki.position.z) > f(teki, TP::kFlightHeight))
        work(teki).actionFlags |= kAtFlightHeight;
    return false;
}

// ---- what the actions look up among the items ----

namespace yai {

// Keeps pointers to the sprouts that are in range at this moment. One that moves away later stays
// in the list.
CreatureSnapshot::CreatureSnapshot(SproutsNear near) : list_(&own_) {
    takeBuffer();
    eachSprout([&](ItemCreature& sprout) {
        if (distance(sprout.position, near.teki.position) < near.range) list_->push_back(&sprout);
    });
}

// Accepts null and objects of other types and answers null for them, so callers can pass
// workObject unchecked. The type has to be tested before the cast, which checks nothing itself.
Bridge* asBridge(Creature* object) {
    if (object == nullptr || object->objType != WorkObject::kObjectType) return nullptr;
    auto* work = static_cast<WorkObject*>(object);
    return work->isBridge() ? static_cast<Bridge*>(work) : nullptr;
}

// Searches from the top down, so gaps below do not matter: with stages 0 and 2 built the answer is
// 2. A result of -1 means nothing stands, and TAIAsearchWorkObject passes over such a bridge.
int highestStandingStage(const Bridge& bridge) {
    // Stages outside the bridge count as built: only its own are asked.
    for (int n = bridge.stageCount - 1; n >= 0; --n)
        if (bridge.checkStage(n)) return n;
    return -1;
}

}  // namespace yai
