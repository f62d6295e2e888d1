/*
 * Drives an enemy through a table of states indexed by `tekiState`: each step goes to the current
 * state, and when that state reports a switch it is finished and the newly selected one started at
 * once. `start` must run before `act`, since it selects the first state and resets the work record
 * that the motion helpers share. The functions in `yai` are the building blocks of the states'
 * actions. A motion without frames reports its end through `pendingKey`, which `startMotion` or
 * `finishMotion` sets and the next `act` moves to `lastKey`. Walks that act on creatures use
 * snapshots, drawn from a small stack of reused buffers.
 */
#include "game/enemies/yai_strategy.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/teki_personality.h"
#include "game/enemies/yai_kinds.h"
#include "game/port/random_streams.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/items/interaction.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/maths/nlib_math.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kCreatureLog{"Creature"};

}  // namespace

// The heap block arrives as raw memory, so each slot is nulled here; `start`, `act` and
// `eventPerformed` take a null slot as a state with nothing to do. `initial` must be a valid index
// below `count`.
YaiStrategy::YaiStrategy(int count, int initial) : stateCount(count), initialState(initial) {
    states = static_cast<TaiState**>(gsys->alloc(sizeof(TaiState*) * static_cast<std::size_t>(count)));
    for (int i = 0; i < count; ++i) states[i] = nullptr;
}

TaiState& YaiStrategy::makeState(int index, int count) {
    auto* state = new (gsys->alloc(sizeof(TaiState))) TaiState(count);
    states[index] = state;
    return *state;
}

// The work record is reset before the first state starts, because that state's actions may start a
// motion and a later reset would wipe it.
void YaiStrategy::start(BTeki& teki) {
    teki.yai = TekiYaiWork{};
    teki.tekiState = initialState;
    teki.stateStartPending = false;
    if (TaiState* state = states[initialState]; state != nullptr) state->start(teki);
}

void YaiStrategy::act(BTeki& teki) {
    TekiYaiWork& w = teki.yai;
    // A key the motion gave outside an AI step (the end of a motion without frames) reaches this one.
    if (w.pendingKey >= 0) {
        // A key already waiting in `lastKey` wins and the pending one is dropped. Clearing
        // `pendingKey` before the state acts leaves room for a motion begun in this step to post
        // its own end key for the next.
        if (teki.lastKey < 0) teki.lastKey = w.pendingKey;
        w.pendingKey = -1;
    }
    // The pointer is taken before acting because a switch changes `tekiState`, and `finish` must
    // still go to the state being left.
    TaiState* state = states[teki.tekiState];
    if (state == nullptr || !state->act(teki)) return;
    // The old state ends and the new one begins in the step that switched (a switch to itself too).
    state->finish(teki);
    if (TaiState* next = states[teki.tekiState]; next != nullptr) next->start(teki);
}

// An event can switch states between steps with the same finish and start sequence as `act`. The
// new state's own `act` waits for the next step, and a pending key stays pending.
void YaiStrategy::eventPerformed(TekiEvent& event) {
    BTeki& teki = *event.teki;
    TaiState* state = states[teki.tekiState];
    if (state == nullptr || !state->eventPerformed(event)) return;
    state->finish(teki);
    if (TaiState* next = states[teki.tekiState]; next != nullptr) next->start(teki);
}

bool YaiStrategy::interact(BTeki& teki, TekiInteractionKey& key) {
    if (key.interaction == nullptr || key.interaction->kind != Interaction::Attack) return teki.interactDefault(key);
    // Invincibility refuses attacks only; other interactions have already gone to the default
    // handler.
    if ((teki.options & BTeki::kInvincible) != 0) return false;
    auto& attack = static_cast<InteractAttack&>(*key.interaction);
    // Hits add up: two attacks of 10 and 5 raise `damage` by 15 and `damageCount` by 2, while the
    // assailant reference keeps just the later sender.
    teki.damage += attack.damage;
    teki.damageCount += 1.0f;
    teki.references[BTeki::kAssailant].set(attack.sender);
    return true;
}

// Kinds 18 to 20 share one maker, which is told the kind. A kind added here must also fall within
// the range that `isYaiKind` tests.
TekiStrategy* makeYaiStrategy(int kind) {
    switch (kind) {
        case 15:
            return makeYaiTankStrategy();
        case 16:
            return makeYaiMarStrategy();
        case 17:
            return makeYaiBeatleStrategy();
        case 18:
        case 19:
        case 20:
            return makeYaiKabekuiStrategy(kind);
        case 21:
            return makeYaiTamagoStrategy();
        case 22:
            return makeYaiDororoStrategy();
        case 23:
            return makeYaiHibaAStrategy();
        case 24:
            return makeYaiMiurinStrategy();
        case 25:
            return makeYaiOtamaStrategy();
        default:
            return nullptr;
    }
}

bool isYaiKind(int kind) { return kind >= 15 && kind <= 25; }

namespace yai {

TekiYaiWork& work(BTeki& teki) { return teki.yai; }
// Without a system the step is zero, so the turning helpers leave the facing where it is.
float frameTime() { return gsys != nullptr ? gsys->frameDt : 0.0f; }
float randomFraction() { return float(ambrel::det::rand()) / float(ambrel::det::randMax()); }
float paramF(BTeki& teki, int index) { return teki.getParameterF(index); }
int paramI(BTeki& teki, int index) { return teki.getParameterI(index); }
Vector3f& home(BTeki& teki) { return teki.personality->position; }
Creature* target(BTeki& teki) { return teki.references[BTeki::kTarget].get(); }
void setTarget(BTeki& teki, Creature* creature) { teki.references[BTeki::kTarget].set(creature); }
Creature* held(BTeki& teki) { return teki.references[BTeki::kHeld].get(); }
void setHeld(BTeki& teki, Creature* creature) { teki.references[BTeki::kHeld].set(creature); }

float wrap(float angle) { return ambrel::maths::wrapTurn(angle); }

// Gives the short way round: 270 degrees becomes -90, while exactly half a turn stays positive.
float wrapSigned(float angle) {
    angle = wrap(angle);
    return angle > kPi ? angle - kTwoPi : angle;
}

// Height is ignored. For offsets 3 and 4 it gives 7 - 1.5 = 5.5 against a true 5; it is never
// shorter than the true distance and at most about 12 percent longer.
float octagonalDistance(const Vector3f& a, const Vector3f& b) {
    const float dx = std::fabs(a.x - b.x), dz = std::fabs(a.z - b.z);
    return dx + dz - std::min(dx, dz) * 0.5f;
}

float groundHeight(float x, float z) { return mapMgr != nullptr ? mapMgr->getMinY(x, z, true) : 0.0f; }

// Reads the number kept in the work record, since `teki.currentMotion` is -1 for a motion without
// an animation.
int currentMotion(BTeki& teki) { return teki.yai.motionNo; }
// A motion the kind has an animation of runs in the enemy's animator until that stops.
bool motionRunning(BTeki& teki) { return teki.motionAnimated() ? !teki.motionStopped : teki.yai.motionRunning; }
bool motionFinishing(BTeki& teki) { return teki.yai.motionFinishing; }

bool motionNearEnd(BTeki& teki) {
    // Two frames short of the end count as the end: the next step would reach it anyway.
    constexpr int kEndFrames = 2;
    // A looping motion without frames counts as running, so it is not near its end until
    // `finishMotion` is called.
    if (!teki.motionAnimated()) return !teki.yai.motionRunning;
    // With 30 frames this holds from frame 28 on; a motion of two frames or fewer is near its end
    // from the start.
    return teki.motionStopped || teki.motionFrame >= float(teki.motionFrameCount() - kEndFrames);
}

void startMotion(BTeki& teki, int motion) {
    TekiYaiWork& w = teki.yai;
    w.motionNo = motion;
    w.motionFinishing = false;
    w.motionFrame = 0.0f;
    if (teki.hasAnimation(motion)) {
        // Its keys come from the animator.
        teki.startMotion(motion);
        w.motionRunning = true;
        // An end key left by the previous motion must not be taken for one of this motion.
        w.pendingKey = -1;
        return;
    }
    // Nothing plays in the enemy's own motion player.
    teki.animatedMotion = false;
    teki.currentMotion = -1;
    // A looping motion has no end of its own here: it runs until `finishMotion` stops it and posts
    // key 0.
    if (w.motionsLoop) {
        w.motionRunning = true;
        w.pendingKey = -1;
    } else {
        // No animation data: the motion has no frames and stands at its end.
        w.motionRunning = false;
        w.pendingKey = 0;
    }
}

void finishMotion(BTeki& teki) {
    TekiYaiWork& w = teki.yai;
    // Actions may ask again on later steps; without this test each call would post another end
    // key.
    if (w.motionFinishing) return;
    w.motionFinishing = true;
    if (teki.motionAnimated()) {
        teki.finishMotion();
        return;
    }
    // The motion plays to its end; its end key reaches the next step.
    w.motionRunning = false;
    w.pendingKey = 0;
}

// Returns true for the requested motion even when it has already stopped, so calling it every step
// does not restart it. On false nothing has changed and the caller has to try again later.
bool ensureMotion(BTeki& teki, int motion) {
    if (currentMotion(teki) == motion) return true;
    if (motionRunning(teki)) return false;
    startMotion(teki, motion);
    // Replaces whatever key the previous motion left, so the rest of this step does not read it as
    // the new motion's.
    teki.lastKey = kKeyNothingYet;
    return true;
}

bool captainNear(BTeki& teki, float range) {
    Creature* navi = closestNavi(teki);
    if (navi == nullptr) return false;
    if (!ambrel::runModeQueries.deterministic() && (teki.flags & kOutOfView) != 0) return false;
    return range > octagonalDistance(teki.position, navi->position);
}

void noteMeeting(BTeki& teki, int resultFlag) {
    if (playerState != nullptr && captainNear(teki, paramF(teki, TekiParameters::kVisibleRange)))
        playerState->resultFlags.setOn(resultFlag);
}

void noteBeaten(int resultFlag) {
    if (playerState != nullptr) playerState->resultFlags.setPassed(resultFlag);
}

Creature* closestNavi(BTeki& teki) {
    if (naviMgr == nullptr || naviMgr->numNavis() == 0) return nullptr;
    return naviMgr->findClosestNavi(teki.position);
}

// Null, creatures other than captains and living captains come back unchanged. The range is
// inclusive, and of two captains equally far the earlier in the list is kept.
Creature* retargetDeadNavi(BTeki& teki, int reference) {
    CreatureRef& ref = teki.references[reference];
    Creature* creature = ref.get();
    if (creature == nullptr || creature->objType != ObjectKind::Navi || creature->isAlive()) return creature;
    const float range = paramF(teki, TekiParameters::kVisibleRange);
    Creature* best = nullptr;
    float bestDistance = 0.0f;
    for (Creature* navi : livingNavi()) {
        if (navi == creature) continue;
        const float d = horizontalDistance(navi->position, teki.position);
        if (d > range || (best != nullptr && d >= bestDistance)) continue;
        best = navi;
        bestDistance = d;
    }
    // With no living captain in range the reference still holds the dead one, which is then
    // returned, so callers cannot take the result to be alive.
    if (best != nullptr) ref.set(best);
    return ref.get();
}

// Angles run from +z toward +x, hence x before z in the arctangent. The result lies in [0, pi]
// whichever side the point is on: facing 350 degrees with the point at 10 gives 20.
float facingAngleTo(BTeki& teki, const Vector3f& point) {
    const float facing = wrap(teki.faceDirection);
    const float toward = fastAtan2(point.x - teki.position.x, point.z - teki.position.z);
    return std::fabs(wrapSigned(toward - facing));
}

bool rotateToward(BTeki& teki, float angle, float rate) {
    teki.faceDirection = wrap(teki.faceDirection);
    float goal = angle;
    // Shifts the goal by a full turn so the enemy takes the short way: facing 350 with goal 10
    // makes the goal 370, leaving +20. One shift is enough for an angle in [0, 2pi).
    if (goal - teki.faceDirection > kPi) goal -= kTwoPi;
    if (teki.faceDirection - goal > kPi) goal += kTwoPi;
    const float step = rate * frameTime();
    const float remaining = goal - teki.faceDirection;
    // The comparison is strict, so a step that lands exactly on the goal reports false and the
    // next call with a positive step reports true.
    const bool reached = step > std::fabs(remaining);
    // The step is capped at what remains, so it cannot overshoot. The facing may pass 2pi here and
    // is wrapped on the next call.
    teki.faceDirection += std::copysign(std::min(step, std::fabs(remaining)), remaining);
    teki.rotation = Vector3f{0.0f, teki.faceDirection, 0.0f};
    return reached;
}

void turnAndMoveToward(BTeki& teki, float x, float z, float speed, float turnVelocity) {
    teki.targetDirection = fastAtan2(x - teki.position.x, z - teki.position.z);
    const float d = wrapSigned(teki.targetDirection - teki.faceDirection);
    // The turn is proportional to the angle left: 1 radian off at turn velocity 3 and a step of
    // 1/30 turns 0.1 radian, so it slows as it lines up.
    teki.faceDirection = wrap(teki.faceDirection + turnVelocity * d * frameTime());
    teki.rotation = Vector3f{0.0f, teki.faceDirection, 0.0f};
    // `f` is the error before this turn as a share of a quarter turn: 45 degrees off gives 0.5 and
    // half speed, 90 degrees gives 1 and no speed.
    const float f = 2.0f * std::fabs(d) / kPi;
    if (f <= 1.0f) speed *= 1.0f - f;
    // Velocity follows the new facing, not the straight line to the point, so the enemy walks a
    // curve. Its y part is left alone, unlike in `moveToward`.
    teki.targetVelocity.x = std::sin(teki.faceDirection) * speed;
    teki.targetVelocity.z = std::cos(teki.faceDirection) * speed;
}

void turnAndMoveToward(BTeki& teki, float x, float z, float speed) {
    turnAndMoveToward(teki, x, z, speed, paramF(teki, TekiParameters::kTurnVelocity));
}

void moveToward(BTeki& teki, const Vector3f& point, float speed) {
    Vector3f d{point.x - teki.position.x, 0.0f, point.z - teki.position.z};
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    // An enemy exactly on the point has no direction; it gets zero velocity rather than a division
    // by zero.
    if (length > 0.0f) {
        d.x /= length;
        d.z /= length;
    }
    teki.targetVelocity = Vector3f{d.x * speed, 0.0f, d.z * speed};
}

int chooseTurnMotion(BTeki& teki, int plus, int minus) {
    // Relies on `targetDirection` being set beforehand. Facing 350 with the target at 10 gives 20
    // and the plus motion; a difference of exactly 0 or pi gives minus.
    const float d = wrap(teki.targetDirection - teki.faceDirection);
    return d > 0.0f && d < kPi ? plus : minus;
}

namespace {

// Deeper than any strategy nests its walks; the buffers keep their room from tick to tick.
constexpr int kSnapshotBuffers = 4;
// One set serves all enemies. `taken` works as a stack pointer: lists below it are in use.
struct SnapshotBuffers {
    std::vector<Creature*> lists[kSnapshotBuffers];
    int taken = 0;
};
SnapshotBuffers& snapshotBuffers() {
    static SnapshotBuffers buffers;
    return buffers;
}

}  // namespace

CreatureSnapshot::CreatureSnapshot(MonoObjectMgr* first, MonoObjectMgr* second) : list_(&own_) {
    takeBuffer();
    addLiving(first);
    addLiving(second);
}

// Unlike the pool lists, this one does not test whether the creatures are alive.
CreatureSnapshot::CreatureSnapshot(StuckOn stuck) : list_(&own_) {
    takeBuffer();
    for (Creature* c = stuck.target.stickers; c != nullptr; c = c->nextSticker) list_->push_back(c);
}

void CreatureSnapshot::takeBuffer() {
    SnapshotBuffers& buffers = snapshotBuffers();
    // A fifth snapshot nested inside four others keeps `list_` on its own vector, which costs an
    // allocation but works the same.
    if (buffers.taken < kSnapshotBuffers) {
        list_ = &buffers.lists[buffers.taken++];
        list_->clear();
        shared_ = true;
    }
}

// The buffers are given back in the order they were taken: a snapshot lives in its own scope.
CreatureSnapshot::~CreatureSnapshot() {
    // Only the count drops, so snapshots must end in reverse order of their making. If the first
    // of two went first, the next one made would clear and refill the second's list while it was
    // still in use.
    if (shared_) --snapshotBuffers().taken;
}

void CreatureSnapshot::addLiving(MonoObjectMgr* pool) {
    if (pool == nullptr) return;
    pool->forEachLive([this](Creature& creature) {
        if (creature.isAlive()) list_->push_back(&creature);
    });
}

// Returned without a copy or move, as guaranteed elision builds it in the caller's variable;
// `list_` may point into the object itself, so it must not be relocated.
CreatureSnapshot livingBudl() { return CreatureSnapshot(budlMgr); }
CreatureSnapshot livingNavi() { return CreatureSnapshot(naviMgr); }
CreatureSnapshot livingNaviAndBudl() { return CreatureSnapshot(naviMgr, budlMgr); }
MonoObjectMgr* budlPool() { return budlMgr; }

bool visible(BTeki& teki, Creature& creature) {
    // The cell test first: it is the cheapest and refuses most creatures.
    const float range = paramF(teki, TekiParameters::kVisibleRange);
    if (teki.grid.outOfRange(creature.grid, range)) return false;
    if (!creature.isVisible() || !creature.isAlive() || creature.isBuried()) return false;
    // Height is limited only upward; a creature far below still passes this test.
    if (creature.position.y > teki.position.y + paramF(teki, TekiParameters::kVisibleHeight)) return false;
    if (horizontalDistance(teki.position, creature.position) > range) return false;
    // While the warning timer runs the enemy sees all round, skipping the angle test.
    if (teki.timers[BTeki::kWarningTimer] > 0.0f) return true;
    return facingAngleTo(teki, creature.position) <=
           paramF(teki, TekiParameters::kVisibleAngle) * 0.5f * kRadiansPerDegree;
}

// Counts Budlets through their own `stickTarget`, so stuck captains are left out.
int countStuckBudl(BTeki& teki) {
    return countLivingBudl([&](const Creature& budl) { return budl.stickTarget == &teki; });
}

void setFlag(BTeki& teki, std::uint32_t bits) { teki.setOptions(bits); }
void clearFlag(BTeki& teki, std::uint32_t bits) { teki.clearOptions(bits); }
void die(BTeki& teki) { teki.requestDeath(); }

void flickUpper(BTeki& teki, InteractFlick& flick) {
    const CreatureSnapshot stuck(CreatureSnapshot::StuckOn{teki});
    // Each stuck creature gets its own draw, so the number of them decides how far the
    // simulation's random stream advances.
    const float chance = paramF(teki, TekiParameters::kFlickProbability);
    for (Creature* c : stuck)
        if (randomFraction() < chance) c->acceptInteraction(flick);
}

void flickLower(BTeki& teki, InteractFlick& flick) {
    // The size factor holds the kind's scale already.
    const float r = teki.sizeFactor() * paramF(teki, TekiParameters::kLowerRange);
    const CreatureSnapshot near = livingNaviAndBudl();
    // Creatures still stuck on the enemy are left to `flickUpper`. The distance includes height,
    // and the edge of the range counts as inside.
    for (Creature* c : near)
        if (c->stickTarget != &teki && distance(c->position, teki.position) <= r) c->acceptInteraction(flick);
}

void flickAll(BTeki& teki) {
    InteractFlick upper(&teki, paramF(teki, TekiParameters::kUpperFlickPower),
                        paramF(teki, TekiParameters::kUpperAttackPower), InteractFlick::kOwnFacing);
    flickUpper(teki, upper);
    InteractFlick lower(&teki, paramF(teki, TekiParameters::kLowerFlickPower),
                        paramF(teki, TekiParameters::kLowerAttackPower), InteractFlick::kOwnFacing);
    // `flickLower` reads `stickTarget` afresh, so a creature that the upper flick has already
    // freed can be caught by this one too.
    flickLower(teki, lower);
}

void disableStick(BTeki& teki) {
    if (teki.collInfo == nullptr || teki.collInfo->partCount == 0) {
        kCreatureLog.print("disableStick * nothing is done\n");
        return;
    }
    teki.disableStick();
}

CollPart* part(BTeki& teki, FourCharId code) {
    return teki.collInfo != nullptr ? teki.collInfo->getSphere(code) : nullptr;
}

Vector3f partAxis(CollPart& p, int n) {
    Matrix4f m;
    p.getMatrix(m);
    // Normalising removes the part's scale from the axis. `n` is not checked and must be 0 to 2.
    return unit(Vector3f{m.m[0][n], m.m[1][n], m.m[2][n]});
}

Vector3f unit(const Vector3f& v) {
    const float l = v.length();
    return l > 0.0f ? v * (1.0f / l) : v;
}

}  // namespace yai
