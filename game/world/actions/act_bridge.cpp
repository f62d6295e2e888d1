/*
 * Drives two jobs as small state machines that exec steps once per call, returning kContinue until
 * the job is done or has failed. The builder walks to the bridge's front, picks the first
 * unfinished stage, presses against it and reports its work; when a stage is finished it picks the
 * next, until none is left. The breaker walks at a gate until a collision message fixes its spot,
 * then hammers there. In both, an animation message raises a key flag that a later exec turns into
 * one report, and a WorkBeat gives the time sent with that report.
 */
#include "game/world/actions/act_bridge.h"

#include <cmath>

#include "game/world/actions/act_move.h"
#include "game/world/actions/act_work_search.h"
#include "game/world/actions/ai_perf.h"
#include "game/world/budlet/budl.h"
#include "game/world/core/game_core_section.h"
#include "game/world/flow/stage_info.h"
#include "game/world/items/bridge.h"
#include "game/world/items/interaction.h"
#include "game/world/items/sluice_gate.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/shape/bani_animator.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"aiBridge"};

constexpr float kWalkRatio = 0.7f;
constexpr float kPressRatio = 0.5f;
// With a unit normal, contact counts as the front within about 37 degrees of head-on, since the
// cosine of 143 degrees is about -0.8.
constexpr float kFrontNormal = -0.8f;
constexpr float kOnTopNormal = 0.7f;
constexpr std::uint32_t kSkipMovement = 1u << 18;
constexpr int kBuildSparks = 39;  // the build motion's effect key
// The game effect table's entry of a hammer blow, by gate: soft, hard, and the two bomb gates.
constexpr int kGateHitEntries[] = {11, 13, 14, 14};

// The wait is counted in exec calls and scaled by the frame factor, so it lasts equally long at a
// higher tick rate: a draw of 0.6 gives int(2.4) = 2, which at factor 2 becomes 4 calls. A draw
// below 0.25 gives no wait at all.
std::uint8_t drawWait() { return static_cast<std::uint8_t>(int(4.0f * ai::rand()) * ai::frameFactor()); }

float dt() { return gsys != nullptr ? gsys->frameDt : 0.0f; }

bool hasBuildKeys(Budl& budl, int motion) { return budl.lowerAnimator.hasMotion(motion); }

}  // namespace

// --- building

int ActBridge::init(Creature* target) {
    budl->actionState = 2;
    budl->emotion = 0;
    bridge = nullptr;
    // The type is tested before the cast. Anything that is not a bridge leaves the pointer null,
    // and the first exec then fails.
    if (target != nullptr && target->objType == WorkObject::kObjectType && static_cast<WorkObject*>(target)->isBridge())
        bridge = static_cast<Bridge*>(target);
    state = kApproach;
    stage = -1;
    // Drawn once per action: work counts it down before the first build motion, and later stages
    // start without a wait.
    waitStart = drawWait();
    buildKey = false;
    lostContact = 0;
    motionDone = false;
    return 0;
}

bool ActBridge::touchingFront() const {
    Vector3f n;
    if (bridge == nullptr || !work_search::touches(*budl, *bridge, &n)) return false;
    const float a = bridge->rotation.y;
    // Takes the horizontal part of the normal along the bridge's facing. At rotation 0, a normal
    // of (0, 0, -1) gives -1 and passes, while (0.7, 0, -0.7) gives -0.7 and does not.
    return n.x * std::sin(a) + n.z * std::cos(a) < kFrontNormal;
}

void ActBridge::chooseStage() {
    state = kGo;
    // Becomes -1 when no stage is left unfinished, which go turns into kDone.
    stage = static_cast<std::int16_t>(bridge->firstUnfinishedStage());
    // A share of the stage's width from -0.5 to 0.5, so that builders spread out: a draw of 0.9
    // gives 0.4, and go heads 60 units to the side of the work point.
    offset = ai::rand() - 0.5f;
    budl->startMotion(BudlMotion::kWalk, BudlMotion::kWalk);
}

void ActBridge::startBuildMotion() {
    buildKey = false;
    lostContact = 0;
    state = kWork;
    sinceBuild.start();
    budl->startMotion(kBuildMotion, kBuildMotion);
    // Cleared after startMotion, so that only an end reported from here on can send a builder
    // without contact back to the approach.
    motionDone = false;
    // The debug menu's "Bridge Opt" keeps a builder in place while it works.
    if (AIPerf::bridgeOpt) budl->flags |= kSkipMovement;
}

void ActBridge::backToApproach() {
    state = kApproach;
    budl->startMotion(BudlMotion::kWalk, BudlMotion::kWalk);
    kLog.print("approach init\n");
    // The hold on movement must go, or the Budl could not walk round to the front again.
    budl->flags &= ~kSkipMovement;
}

int ActBridge::exec() {
    if (bridge == nullptr) {
        kLog.print("no bridge!\n");
        budl->emotion = 1;
        return kFailed;
    }
    // A bridge without stages keeps the builder waiting rather than failing.
    if (bridge->stageCount <= 0) return kContinue;
    sinceBuild.advance(dt());
    switch (state) {
        case kApproach:
            return approach();
        case kGo:
            return go();
        default:
            return work();
    }
}

int ActBridge::approach() {
    if (touchingFront()) {
        kLog.print("approach -> go:blocker found\n");
        chooseStage();
        return kContinue;
    }
    const Vector3f f = bridge->getForwardVector();
    const Vector3f side = bridge->getSideVector();
    const Vector3f start = bridge->position - f * 20.0f;
    // Far off, it walks straight to a point 20 units behind the bridge's origin; the finer
    // steering below starts within 300 units of that point.
    if (ai::flatDistance(budl->position, start) >= kApproachReach) {
        budl->setSpeed(kWalkRatio, ai::directionTo(budl->position, start));
        return kContinue;
    }
    float x = 0.0f, z = 0.0f;
    bridge->toLocal(budl->position, x, z);
    const int first = bridge->firstUnfinishedStage();
    if (first < 0) {
        kLog.print("** newExeApp: SUCCESS * fstStage = -1!\n");
        return kDone;
    }
    float ex = 0.0f, e = 0.0f;
    bridge->toLocal(bridge->getWorkPoint(first), ex, e);
    // Negative while the Budl is still short of the work point, positive once it is past it.
    const float dz = z - e;
    if (std::fabs(x) < kLineHalfWidth) {
        // In line with the bridge but past the work point, walking forward could never bring it to
        // the front, so the job fails.
        if (dz > 0.0f) {
            kLog.print("z:%.1f > 0 : bridge app failed\n", double(dz));
            budl->emotion = 1;
            return kFailed;
        }
        budl->setSpeed(kWalkRatio, f);
        return kContinue;
    }
    // Off to the side, it first backs up until it is 10 units short of the work point, then walks
    // sideways into line. At x = 100 and dz = 5 it walks backwards to dz = -10, then against the
    // side vector until x is under 60, then forward to the front.
    if (dz > -10.0f) {
        budl->setSpeed(kWalkRatio, f * -1.0f);
    } else {
        budl->setSpeed(kWalkRatio, x <= 0.0f ? side : side * -1.0f);
    }
    return kContinue;
}

int ActBridge::go() {
    if (stage < 0) {
        kLog.print("stage = -1\n");
        return kDone;
    }
    // Others may finish the stage while this Budl is still walking, so the check is repeated on
    // each call here and in work.
    if (bridge->checkStage(stage)) {
        kLog.print("stage %d is finished\n", int(stage));
        chooseStage();
        return kContinue;
    }
    if (!touchingFront()) {
        const Vector3f place = bridge->getWorkPoint(stage) + bridge->getSideVector() * (kPlaceWidth * offset);
        budl->setSpeed(kWalkRatio, ai::directionTo(budl->position, place));
        return kContinue;
    }
    buildKey = false;
    lostContact = 0;
    state = kWork;
    sinceBuild.start();
    // With a wait still to run, the state is already kWork but the motion is not started; work
    // starts it when the count reaches zero.
    if (waitStart == 0) startBuildMotion();
    return kContinue;
}

int ActBridge::work() {
    if (bridge->checkStage(stage)) {
        kLog.print("**** STAGE IS FINISHED *** WORK\n");
        chooseStage();
        budl->flags &= ~kSkipMovement;
        return kContinue;
    }
    if (touchingFront()) {
        lostContact = 0;
    } else {
        // Contact may flicker, so losing it is answered in steps: the Budl stands still, is free
        // to move from the fourth call in a row, and returns to the approach from the sixteenth,
        // once its motion has also ended.
        budl->targetVelocity = Vector3f{};
        ++lostContact;
        if (lostContact > 3) budl->flags &= ~kSkipMovement;
        if (lostContact > 15 && motionDone) backToApproach();
        return kContinue;
    }
    if (!bridge->isWorkable(budl->position)) {
        budl->emotion = 1;
        budl->flags &= ~kSkipMovement;
        return kFailed;
    }
    if (waitStart > 0) {
        if (--waitStart == 0) startBuildMotion();
        return kContinue;
    }
    // A build motion without keys in the animation data reports at a steady pace.
    if (!hasBuildKeys(*budl, kBuildMotion) && sinceBuild.elapsed >= kKeylessReport) buildKey = true;
    // The reading wraps each second: 0.5 s gives 30 and reports 0.5, while 1.25 s gives 15 and
    // reports 0.25. At a reading of 0 the key stays raised for the next call.
    const int t = sinceBuild.sixtieths();
    if (t > 0 && buildKey) {
        InteractBuild build(budl, stage, float(t) / 60.0f);
        bridge->acceptInteraction(build);
        buildKey = false;
        // Restarted with each report, so no stretch of time is reported twice.
        sinceBuild.start();
    }
    const Vector3f f = bridge->getForwardVector();
    const Vector3f side = bridge->getSideVector();
    const Vector3f d = bridge->getWorkPoint(stage) - budl->position;
    // Only the distance along the bridge counts here: within 24 units of the work point the Budl
    // is held in place, beyond that it may press on.
    if (std::fabs(dot(d, f)) <= 24.0f) {
        budl->flags |= kSkipMovement;
    } else {
        budl->flags &= ~kSkipMovement;
    }
    // The sideways distance, positive when the work point lies towards the side vector. Up to 45
    // it presses straight ahead, up to 75 it leans back towards the middle (at 60 along f + side,
    // at -60 along f - side), and beyond that it approaches afresh.
    const float h = dot(d, side);
    if (std::fabs(h) > 75.0f) {
        kLog.print("work : x is out of range\n");
        backToApproach();
        return kContinue;
    }
    Vector3f along = f;
    if (std::fabs(h) > 45.0f) {
        along = h >= 0.0f ? f + side : f - side;
        along.normalise();
    }
    budl->setSpeed(kPressRatio, along);
    return kContinue;
}

// Work can end with the hold on movement set, so it is dropped here for whatever action follows.
void ActBridge::cleanup() { budl->flags &= ~(kSkipMovement | Creature::kNoGravity); }

void ActBridge::procAnimMsg(Budl& /*owner*/, Msg& msg) {
    if (msg.value == BaniKeyEvent::kFinished) motionDone = true;
    // The end of each motion loop is what earns a report; the end of the whole motion only matters
    // after lost contact.
    if (msg.value == BaniKeyEvent::kLoopEnd) buildKey = true;
    if (msg.value == BaniKeyEvent::kEventKey1 && budl->effectVisible()) Budl::playEffect(kBuildSparks, budl->position);
}

void ActBridge::dump() {
    // Indexed by the state's value, which is 0, 2 or 4; the empty names fill the gaps.
    static const char* const kNames[] = {"approach", "", "go", "", "work"};
    kLog.print("state : %s  bridge stage : %d\n", state >= 0 && state <= kWork ? kNames[state] : "?", int(stage));
    if (bridge != nullptr && stage >= 0) {
        const Vector3f d = budl->position - bridge->getWorkPoint(stage);
        kLog.print("zdist is %.1f\n", double(dot(d, bridge->getForwardVector())));
    }
}

// --- breaking gates

void ActBreakWall::drawDelay() { delay = drawWait(); }

int ActBreakWall::init(Creature* target) {
    misses = 0;
    budl->actionState = 2;
    budl->emotion = 0;
    hitKey = false;
    state = kGoing;
    // The range test also protects later steps: the cast to ItemCreature in exec and the index
    // into kGateHitEntries both rely on it.
    gate = target != nullptr && target->objType >= sluice::kFirstGate && target->objType <= sluice::kLastGate ? target
                                                                                                              : nullptr;
    budl->wantToStick = 0;
    drawDelay();
    // Three to five refused hits, drawn per Budl so that a group does not give up all at once.
    missLimit = static_cast<std::uint8_t>(3 + int(3.0f * ai::rand()));
    budl->startMotion(BudlMotion::kWalk, BudlMotion::kWalk);
    return 0;
}

void ActBreakWall::startHammer() {
    // Does nothing while a wait is running; exec calls it again when the count reaches zero.
    if (delay != 0) return;
    Vector3f n;
    const bool onTop = gate != nullptr && work_search::touches(*budl, *gate, &n) && n.y > kOnTopNormal;
    const int motion = onTop ? kOnTopMotion : kHammerMotion;
    budl->startMotion(motion, motion);
}

int ActBreakWall::exec() {
    if (gate == nullptr || !gate->isAlive()) return kFailed;
    sinceHit.advance(dt());
    if (state == kGoing) {
        // Nothing here ends the walk: the collision message moves the state on to kHammering.
        budl->setSpeed(1.0f, ai::directionTo(budl->position, gate->position));
        return kContinue;
    }
    // Pushed more than 5 units from where it touched the gate, it walks up again and needs a new
    // contact.
    if (ai::flatDistance(budl->position, contactPoint) > kStray) {
        state = kGoing;
        return kContinue;
    }
    if (delay > 0) {
        if (--delay == 0) startHammer();
        return kContinue;
    }
    const StageInfo* info = stageList().current;
    // In course 0 each hit carries a fixed 1/60; elsewhere it carries the time since the last one,
    // so 0.5 s gives 0.5.
    int t = info != nullptr && info->courseId == 0 ? 1 : sinceHit.sixtieths();
    const bool keyless = !budl->lowerAnimator.hasMotion(kHammerMotion);
    if (keyless && sinceHit.elapsed >= kKeylessHit) {
        hitKey = true;
        // At exactly one second the beat reads 0, which would hold back the hit just made due.
        if (t == 0) t = 1;
    }
    if (t < 1) {
        budl->velocity = budl->targetVelocity = Vector3f{};
        return kContinue;
    }
    if (hitKey) {
        hitKey = false;
        InteractAttack hit(budl, float(t) / 60.0f, nullptr, 0);
        // A refused hit has two meanings: the gate is already broken, which is success, or it
        // counts as a miss. Misses add up over the whole action, and an accepted hit does not
        // clear them.
        if (!gate->acceptInteraction(hit)) {
            auto* item = static_cast<ItemCreature*>(gate);
            if (sluice::isBroken(sluice::Stages{item->stageCount, item->currStage})) return kDone;
            if (++misses >= missLimit) {
                budl->emotion = 1;
                budl->actionState = 0;
                return kFailed;
            }
        }
        sinceHit.start();
    }
    budl->velocity = budl->targetVelocity = Vector3f{};
    return kContinue;
}

void ActBreakWall::procCollideMsg(Budl& owner, Msg& msg) {
    if (owner.inState(BudlStateId::kLookAt) || gate == nullptr || msg.creature != gate || state == kHammering) return;
    auto* part = static_cast<CollPart*>(msg.part);
    if (part == nullptr || part->id != FourCharId{"gate"} || owner.isStuck()) return;
    contactPoint = owner.position;
    // The delay must be drawn before startHammer, which reads it: a draw of zero starts the motion
    // at once, otherwise exec counts down first.
    drawDelay();
    startHammer();
    state = kHammering;
    sinceHit.start();
}

void ActBreakWall::procAnimMsg(Budl& /*owner*/, Msg& msg) {
    switch (msg.value) {
        case BaniKeyEvent::kFinished:
            // Each finished swing draws a new wait, so the blows of several Budls do not fall into
            // step.
            drawDelay();
            startHammer();
            hitKey = false;
            break;
        case BaniKeyEvent::kFirstCue:
            hitKey = true;
            break;
        // Closes the window opened by the first cue; a hit that exec has not sent by then is
        // dropped.
        case 2:
            hitKey = false;
            break;
        case BaniKeyEvent::kEventKey1:
            if (gate != nullptr && budl->effectVisible() && GameCoreSection::effectTable != nullptr)
                GameCoreSection::effectTable->start(kGateHitEntries[gate->objType - sluice::kFirstGate],
                                                    budl->position);
            break;
        default:
            break;
    }
}
