// Motion, key, turning and moving actions.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_actions.h"
#include "game/enemies/teki_condition.h"
#include "game/enemies/teki_mgr.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/teki_personality.h"
#include "game/port/random_streams.h"
#include "game/world/core/bcam_camera_manager.h"
#include "game/world/core/game_core_section.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/rumble_mgr.h"
#include "game/world/items/way_points.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/route_mgr.h"

namespace {

const ambrel::ModuleLog kLog{"taimoveactions"};
const ambrel::ModuleLog kTekiLog{"teki"};

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kTenthOfPi = 0.31415927f;
// The key bit that TaiCountLoopAction counts and TaiStoppingMoveAction stops on.
constexpr unsigned kLoopKey = 1u << 6;

unsigned address(const void* p) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)); }

// Without a system the step is zero, so the integrating actions stand still;
// TaiMakingNextVelocityAction has to check for this before it divides.
float frameTime() { return gsys != nullptr ? gsys->frameDt : 0.0f; }

float wrap(float angle) {
    if (angle < 0.0f) return angle + kTwoPi;
    if (angle >= kTwoPi) return angle - kTwoPi;
    return angle;
}

// The parameter is the full cone in degrees, and half of it is allowed on each side: 60 gives 30
// degrees, about 0.52 radians.
float halfTraceAngle(BTeki& teki) { return teki.getParameterF(TekiParameters::kTraceAngle) / 2.0f * kRadiansPerDegree; }

// Before the motion's first key of type 0 the enemy does not turn.
bool beforeTurnKey(BTeki& teki) {
    // A key frame of zero or below sets no waiting time, and turning may begin at once.
    const float key = teki.motionKeyFrame(0);
    return key > 0.0f && teki.motionFrame < key;
}

void zeroMotion(BTeki& teki) {
    teki.velocity = Vector3f{};
    teki.targetVelocity = Vector3f{};
}

float groundHeight(const Vector3f& at) { return mapMgr != nullptr ? mapMgr->getMinY(at.x, at.z, true) : 0.0f; }

}  // namespace

// A draw equal to randMax gives exactly 1.0, so a caller that scales this to an index must handle
// the upper end, as makeRandomRoute does.
float teki::randomFraction() { return float(ambrel::det::rand()) / float(ambrel::det::randMax()); }

// Spreads evenly around the period by the given share: period 4 and rate 0.25 give 3 to 5. A rate
// above 1 can give a negative period, which a timer test sees as already elapsed.
float teki::randomPeriod(float period, float rate) { return period + period * rate * (2.0f * randomFraction() - 1.0f); }

// Headings count from +z towards +x, hence atan2 with x first; moving code turns them back with
// sin for x and cos for z. The result lies in 0 to 2π: dx -1 and dz 0 give 3π/2. Two equal points
// give 0.
float teki::directionOf(float dx, float dz) {
    if (dx == 0.0f && dz == 0.0f) return 0.0f;
    const float angle = std::atan2(dx, dz);
    return angle < 0.0f ? angle + kTwoPi : angle;
}

void TaiMotionAction::start(BTeki& teki) { teki.startMotion(motion); }
bool TaiMotionAction::act(BTeki& teki) { return teki.motionStopped; }

void TaiSwitchMotionAction::start(BTeki& teki) {
    // The frame is read before startMotion, which begins the new motion, and is put back
    // afterwards so that the new motion carries on from the same frame.
    const float frame = teki.motionFrame;
    teki.startMotion(motion);
    teki.setMotionFrame(frame);
}

void TaiFinishMotionAction::start(BTeki& teki) { teki.finishMotion(); }
bool TaiFinishMotionAction::act(BTeki& teki) { return teki.motionStopped; }

bool TaiContinuousMotionAction::motionHook(BTeki& teki) { return teki.currentMotion == motion; }

// Moving and turning actions ask this before they act. While another motion is still playing it
// answers false; once that has stopped it starts its own. After that motionHook decides, and here
// it holds as soon as the right motion is current.
bool TaiContinuousMotionAction::gate(BTeki& teki) {
    if (teki.currentMotion == motion) return motionHook(teki);
    if (!teki.motionStopped) return false;
    teki.startMotion(motion);
    return motionHook(teki);
}

// A motion of the right kind that is already playing is left alone, so going from state to state
// doesn't restart it. A different one is asked to finish, and gate or act starts the wanted motion
// once it has stopped.
void TaiContinuousMotionAction::start(BTeki& teki) {
    if (teki.currentMotion < 0) {
        teki.startMotion(motion);
    } else if (teki.currentMotion != motion) {
        if (teki.motionStopped) {
            teki.startMotion(motion);
        } else {
            teki.finishMotion();
        }
    } else if (teki.motionFinishing || teki.motionStopped) {
        teki.startMotion(motion);
    }
}

bool TaiContinuousMotionAction::act(BTeki& teki) {
    if (teki.currentMotion == motion) return teki.motionStopped;
    if (teki.motionStopped) teki.startMotion(motion);
    return false;
}

// With several bits in the mask, one of them is enough.
bool TaiAnimationKeyAction::act(BTeki& teki) { return (teki.keyBits & mask) != 0; }

void TaiCountLoopAction::start(BTeki& teki) { teki.loopCounter = 0; }

// The counter lives on the enemy, because an action is shared between enemies. With count 3 the
// answer is true on the third loop key.
bool TaiCountLoopAction::act(BTeki& teki) {
    if ((teki.keyBits & kLoopKey) == 0) return false;
    ++teki.loopCounter;
    return teki.loopCounter >= count;
}

void TaiRandomSetAnimationCounterAction::start(BTeki& teki) {
    const float a = teki.motionKeyFrame(first);
    const float b = teki.motionKeyFrame(second);
    // Draws a frame from the first key to one before the second: keys 10 and 30 give 10 to 29, so
    // the second key isn't passed over at the start.
    const float frame = a + teki::randomFraction() * (b - 1.0f - a);
    // A motion without keys keeps its start.
    if (frame > 0.0f) teki.setMotionFrame(frame);
}

bool TaiOutsideKeyStopMoveAction::act(BTeki& teki) {
    if (teki.motionFrame < teki.motionKeyFrame(first) || teki.motionFrame > teki.motionKeyFrame(second))
        zeroMotion(teki);
    return false;
}

// Reaches the other enemies within kMessageRange, height included, and skips the sender.
// eventPerformed runs at once inside this loop, so a receiver reacts before the next enemy is
// looked at.
bool TaiKeySendMessageAction::act(BTeki& teki) {
    if ((teki.keyBits & mask) == 0 || tekiMgr == nullptr) return false;
    const float range = teki.getParameterF(TekiParameters::kMessageRange);
    for (int i = tekiMgr->getFirst(); !tekiMgr->isDone(i); i = tekiMgr->getNext(i)) {
        auto* other = static_cast<BTeki*>(tekiMgr->getObject(i));
        if (other == nullptr || other == &teki) continue;
        const Vector3f d = other->position - teki.position;
        if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > range) continue;
        TekiEvent message(TekiEvent::kMessage, other, &teki);
        other->eventPerformed(message);
    }
    return false;
}

bool TaiStoppingMoveAction::act(BTeki& teki) {
    if (teki.currentMotion != motion) return false;
    // On the loop key the enemy halts and its present motion speed is kept under the
    // kKeptMotionSpeed option. The option goes when the motion stops; TaiFinishStoppingMoveAction
    // clears it for a state that is entered without waiting for that.
    if ((teki.keyBits & kLoopKey) != 0) {
        zeroMotion(teki);
        teki.setOptions(BTeki::kKeptMotionSpeed);
        teki.keptMotionSpeed = teki.motionSpeed;
    } else if (teki.motionStopped) {
        teki.clearOptions(BTeki::kKeptMotionSpeed);
    }
    return false;
}

void TaiFinishStoppingMoveAction::start(BTeki& teki) { teki.clearOptions(BTeki::kKeptMotionSpeed); }

bool TaiRotatingAction::act(BTeki& teki) {
    // The old direction is wrapped before the step is added, so faceDirection can lie slightly
    // outside 0 to 2π until the next call.
    teki.faceDirection = wrap(teki.faceDirection) + speed * frameTime();
    return false;
}

// Half a turn added to the direction of the target makes TaiTurningAction face away from it.
float TaiTurningAwayAction::turnOffset() const { return kPi; }

bool TaiTurningAction::act(BTeki& teki) {
    if (!gate(teki)) return false;
    Creature* target = teki.handOverCaptain(BTeki::kTarget);
    // Without a usable target there is nothing to turn to, so the action ends instead of holding
    // the state forever. TaiOutOfTraceAngleAction answers false in the same case.
    if (target == nullptr || !TekiRecognitionCondition::recognised(*target)) return true;
    if (beforeTurnKey(teki)) return false;
    // An action that traces is content once the target is inside the cone; the others go on until
    // turnTo reports that the angle is reached.
    if (traces() && teki.angleTo(target->position) <= halfTraceAngle(teki)) return true;
    const float angle =
        teki::directionOf(target->position.x - teki.position.x, target->position.z - teki.position.z) + turnOffset();
    // Kept on the enemy as well, so TaiRunningAwayToTargetDirectionAction can later run along the
    // same heading. With a turn offset the value may exceed 2π.
    teki.targetDirection = angle;
    return teki.turnTo(angle, speed);
}

bool TaiTurningToTargetPositionAction::act(BTeki& teki) {
    if (!gate(teki)) return false;
    if (beforeTurnKey(teki)) return false;
    if (teki.angleTo(teki.targetPosition) <= halfTraceAngle(teki)) return true;
    const float angle =
        teki::directionOf(teki.targetPosition.x - teki.position.x, teki.targetPosition.z - teki.position.z);
    teki.targetDirection = angle;
    return teki.turnTo(angle, speed);
}

void TaiWaitTurningAction::start(BTeki& teki) {
    teki.startMotion(motion);
    teki.targetDirection = teki::randomFraction() * kTwoPi;
}

bool TaiWaitTurningAction::act(BTeki& teki) {
    float difference = std::fabs(wrap(teki.faceDirection) - teki.targetDirection);
    // Takes the short way round: facing 0.1 with a goal of 6.2 differs by 6.1, which becomes about
    // 0.18 and is within the tolerance of 18 degrees. Without this the two would look almost a
    // full turn apart.
    if (difference > kPi) difference = kTwoPi - difference;
    if (difference <= kTenthOfPi) return true;
    teki.turnTo(teki.targetDirection, teki.getParameterF(TekiParameters::kTurnVelocity));
    return false;
}

bool TaiWatchOffTerritoryCenterAction::act(BTeki& teki) {
    return teki.angleTo(teki.personality->homePosition) > kTenthOfPi;
}

bool TaiOutOfTraceAngleAction::act(BTeki& teki) {
    Creature* target = teki.handOverCaptain(BTeki::kTarget);
    if (target == nullptr || !TekiRecognitionCondition::recognised(*target)) return false;
    return teki.angleTo(target->position) > halfTraceAngle(teki);
}

// Flying, velocity and heights.
void TaiStartFlyingAction::start(BTeki& teki) {
    // Bit 1 and kFlying are exchanged as a pair, and TaiFinishFlyingAction exchanges them back.
    teki.flags &= ~(1u << 1);
    teki.flags |= Creature::kFlying;
}

void TaiFinishFlyingAction::start(BTeki& teki) {
    teki.flags &= ~Creature::kFlying;
    teki.flags |= 1u << 1;
}

bool TaiMakingNextVelocityAction::act(BTeki& teki) {
    const float dt = frameTime();
    // Chooses the velocity that covers the gap to nextPosition in one frame: 2 units at a step of
    // 0.5 give 4. It has to run after the actions that move or clamp nextPosition, or their result
    // shows up a frame late.
    if (dt > 0.0f) teki.velocity = (teki.nextPosition - teki.position) * (1.0f / dt);
    return false;
}

bool TaiAccelerationAction::act(BTeki& teki) {
    const float dt = frameTime();
    // The position moves with the old velocity before the velocity changes: at velocity 10,
    // acceleration -20 and a step of 0.1 it moves 1.0, and the velocity then becomes 8. Swapping
    // the two lines would alter every flight path.
    teki.nextPosition += teki.nextVelocity * dt;
    teki.nextVelocity += teki.nextAcceleration * dt;
    return false;
}

bool TaiHorizontalSinWaveAction::act(BTeki& teki) {
    const float dt = frameTime();
    // Height is set outright from the phase and so can't drift, while x and z add up step by step.
    // The y part of sineVelocity is not used.
    teki.nextPosition.y = teki.sineBaseHeight + teki.sineAmplitude * std::sin(teki.sinePhase);
    teki.sinePhase += teki.sineAngularSpeed * dt;
    teki.nextPosition.x += teki.sineVelocity.x * dt;
    teki.nextPosition.z += teki.sineVelocity.z * dt;
    return false;
}

void teki::startSineWave(BTeki& teki, const Vector3f& velocity, float baseHeight, float amplitude, float phase,
                         float angularSpeed) {
    teki.sineVelocity = velocity;
    teki.sineBaseHeight = baseHeight;
    teki.sineAmplitude = amplitude;
    teki.sinePhase = phase;
    teki.sineAngularSpeed = angularSpeed;
    // One step runs at once, which puts nextPosition on the curve before the state's first act. It
    // adds to nextPosition.x and z, so the caller must have set those beforehand.
    TaiHorizontalSinWaveAction(TaiAction::kNoState).act(teki);
}

namespace {

// Shortens a vector but keeps its direction: (3, 4, 0) with limit 2.5 becomes (1.5, 2, 0). A zero
// vector comes back unchanged, which avoids dividing by zero.
Vector3f limited(const Vector3f& v, float limit) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > limit && length > 0.0f ? v * (limit / length) : v;
}

}  // namespace

bool TaiParabolaAction::act(BTeki& teki) {
    const float dt = frameTime();
    teki.nextPosition += teki.parabolaVelocity * dt;
    // The limit applies to the whole velocity, so a long fall also takes speed away from the
    // horizontal part.
    teki.parabolaVelocity = limited(teki.parabolaVelocity + teki.parabolaAcceleration * dt, teki.parabolaLimit);
    return false;
}

bool TaiCircleMoveAction::act(BTeki& teki) {
    const float dt = frameTime();
    teki.circleAngle += teki.circleSpeed * dt;
    teki.circleElapsed += dt;
    // During a circle nextVelocity holds the centre, not a velocity. Actions that change or read
    // it as a velocity, such as TaiAccelerationAction, can't share a state with this one. The
    // height of nextPosition stays as it is, and circleElapsed is only counted here, not compared
    // with circleDuration.
    const Vector3f& centre = teki.nextVelocity;
    teki.nextPosition = Vector3f{centre.x + std::sin(teki.circleAngle) * teki.circleRadius, teki.nextPosition.y,
                                 centre.z + std::cos(teki.circleAngle) * teki.circleRadius};
    return false;
}

void teki::startParabola(BTeki& teki, const Vector3f& velocity, float limit, const Vector3f& acceleration) {
    teki.nextPosition = teki.position;
    teki.parabolaLimit = limit;
    teki.parabolaVelocity = limited(velocity, limit);
    teki.parabolaAcceleration = acceleration;
}

void teki::startCircle(BTeki& teki, float radius, float speed, float duration) {
    teki.circleRadius = radius;
    teki.circleSpeed = speed;
    teki.circleDuration = duration;
    teki.circleElapsed = 0.0f;
    // The centre in nextVelocity and the start in nextPosition must be set before this call. The
    // angle continues from where the enemy is, but the radius is taken as given: starting 30 from
    // the centre with radius 50 moves nextPosition out to 50 on the first step.
    teki.circleAngle =
        directionOf(teki.nextPosition.x - teki.nextVelocity.x, teki.nextPosition.z - teki.nextVelocity.z);
}

bool TaiClampMinVelocityYAction::act(BTeki& teki) {
    // True tells that the clamp took hold, so a state can use it to notice that the fastest fall
    // has been reached.
    if (!(minimum > teki.nextVelocity.y)) return false;
    teki.nextVelocity.y = minimum;
    return true;
}

bool TaiClampMaxHeightAction::act(BTeki& teki) {
    // The height counts from the ground under the current position, not under nextPosition: ground
    // at 10 and height 50 give a ceiling of 60.
    const float limit = groundHeight(teki.position) + height;
    if (!(teki.nextPosition.y > limit)) return false;
    teki.nextPosition.y = limit;
    return true;
}

bool TaiClampMinHeightAction::act(BTeki& teki) {
    const float limit = groundHeight(teki.position) + height;
    if (!(teki.nextPosition.y < limit)) return false;
    teki.nextPosition.y = limit;
    return true;
}

bool TaiMakeVelocityDirectionAction::act(BTeki& teki) {
    const Vector3f& v = teki.nextVelocity;
    // Straight up or down has no heading, so the old one stays. The result lies between -π and π,
    // unlike directionOf, and needs wrap before it is compared with a targetDirection.
    if (std::sqrt(v.x * v.x + v.z * v.z) > 0.0f) teki.faceDirection = std::atan2(v.x, v.z);
    return false;
}

bool TaiMakeAccelerationDirectionAction::act(BTeki& teki) {
    const Vector3f& a = teki.nextAcceleration;
    if (std::sqrt(a.x * a.x + a.z * a.z) > 0.0f) teki.faceDirection = std::atan2(a.x, a.z);
    return false;
}

bool TaiMakingNextDriveAction::act(BTeki& teki) {
    Vector3f d = teki.nextPosition - teki.position;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Below this length the gap is not normalised, so at the goal the drive fades to almost
    // nothing instead of dividing by zero. A gap of (3, 0, 4) at speed 10 drives with (6, 0, 8).
    if (length > 0.0001f) d = d * (1.0f / length);
    teki.targetVelocity = d * speed;
    return false;
}

// Home, territory and chase.
void TaiTargetNestAction::start(BTeki& teki) { teki.targetPosition = teki.personality->homePosition; }

bool TaiMoveNestPositionAction::act(BTeki& teki) {
    teki.position = teki.personality->homePosition;
    return false;
}

void TaiImpassableAction::start(BTeki& teki) {
    // targetPosition serves as the checkpoint for measuring progress, which overwrites any goal
    // set by TaiTargetNestAction.
    teki.targetPosition = teki.position;
    teki.timers[timer] = period;
}

bool TaiImpassableAction::act(BTeki& teki) {
    const float dx = teki.position.x - teki.targetPosition.x, dz = teki.position.z - teki.targetPosition.z;
    // Each time the enemy gets this far from the checkpoint, both checkpoint and timer start
    // afresh. With distance 20 and period 3, moving less than 20 in 3 units of timer means it is
    // stuck, and act answers true. Height is ignored.
    if (std::sqrt(dx * dx + dz * dz) >= distance) {
        teki.targetPosition = teki.position;
        teki.timers[timer] = period;
        return false;
    }
    return teki.timers[timer] <= 0.0f;
}

bool TaiGoingHomeAction::act(BTeki& teki) {
    // Arrival isn't reported here; a state needs another action, such as TaiInsideTerritoryAction,
    // to end the walk.
    if (gate(teki)) teki.moveTowards(teki.position, teki.personality->homePosition, speed);
    return false;
}

bool TaiRunningAwayToTargetDirectionAction::act(BTeki& teki) {
    if (gate(teki))
        teki.targetVelocity =
            Vector3f{std::sin(teki.targetDirection) * speed, 0.0f, std::cos(teki.targetDirection) * speed};
    return false;
}

bool TaiTracingAction::act(BTeki& teki) {
    if (!gate(teki)) return false;
    Creature* target = teki.handOverCaptain(BTeki::kTarget);
    if (target != nullptr) teki.moveTowards(teki.position, target->position, speed);
    return false;
}

bool TaiHeadOnCollisionAvoidanceAction::actByEvent(TekiEvent& event) {
    BTeki& teki = *event.teki;
    if (event.eventType != TekiEvent::kCollided || event.other == nullptr || event.other->objType != ObjectKind::Teki ||
        static_cast<BTeki*>(event.other)->tekiType != teki.tekiType)
        return false;
    const float phi = teki.faceDirection;
    // Adds a sidestep at right angles to the facing. At direction 0 it points to -x and at π to
    // +x, so two enemies meeting head on move to opposite sides and pass each other.
    teki.velocity = teki.targetVelocity + Vector3f{-std::cos(phi), 0.0f, std::sin(phi)} * speed;
    return false;
}

void TaiRandomWanderingRouteAction::makeRandomRoute(BTeki& teki) {
    teki.currentWayPoint = 0;
    RouteMgr* routes = GameCoreSection::routeMgr;
    PathFinder* finder = routes != nullptr ? routes->getPathFinder(teki.routeGroupId) : nullptr;
    // The count is -1 without a finder, and the count > 0 test below then also keeps a null routes
    // from being dereferenced.
    const int count = finder != nullptr ? finder->count : -1;
    // The destination is drawn whether or not there is a group to walk.
    int to = int(teki::randomFraction() * float(count));
    // A draw of exactly 1.0 would point past the end: with five way points 0.99 gives 4, while 1.0
    // gives 5 and is pulled back to 4.
    if (to == count) to = count - 1;
    // The route starts at the open way point of the group nearest to the enemy.
    const WayPoint* from =
        count > 0 ? way_points::getNearestWayPoint(*routes, teki.routeGroupId, teki.position) : nullptr;
    if (from == nullptr) {
        // No group, an empty one or none open: there is no way point to walk from (never index -1).
        teki.routeWayPointCount = 0;
        return;
    }
    teki.makeWayPointRoute(from->index, to, false);
    teki.currentWayPoint = 0;
}

void TaiRandomWanderingRouteAction::start(BTeki& teki) {
    TaiContinuousMotionAction::start(teki);
    makeRandomRoute(teki);
}

bool TaiRandomWanderingRouteAction::act(BTeki& teki) {
    if (!gate(teki)) return false;
    const int count = teki.routeWayPointCount;
    const int most = BTeki::kRouteWayPointMax;
    const int i = teki.currentWayPoint;
    // A new route is drawn when the old one is used up. A route longer than kRouteWayPointMax
    // counts as used up at the end of the array, since no further points can be read from it.
    if (count == 0 || i > count - 1 || (count > most && i > most - 1)) {
        makeRandomRoute(teki);
        return false;
    }
    // After the test above only a negative index can still get here.
    if (i < 0 || i >= most) {
        kTekiLog.print("!getRouteWayPoint:%08x:%d,%d\n", address(&teki), i, teki.tekiType);
        kLog.print("?TaiRandomWanderingRouteAction::act:%08x:wayPoint==null:%d/%d\n", address(&teki), i, count);
        makeRandomRoute(teki);
        return false;
    }
    WayPoint* point = teki.routeWayPoints[i];
    if (point == nullptr) {
        kLog.print("?TaiRandomWanderingRouteAction::act:%08x:wayPoint==null:%d/%d\n", address(&teki), i, count);
        makeRandomRoute(teki);
        return false;
    }
    // A way point can be switched off after the route was made, so it is checked on each call and
    // a closed one leads to a new route.
    if (point->enabled == 0) {
        kLog.print("!TaiRandomWanderingRouteAction::act:%08x:!wayPoint->on:%d/%d\n", address(&teki), i, count);
        makeRandomRoute(teki);
        return false;
    }
    // Arriving only advances the index; the next act picks up the following point or finds the
    // route finished.
    if (teki.moveTowards(teki.position, point->position, speed)) ++teki.currentWayPoint;
    return false;
}

namespace teki {

bool overWater(BTeki& teki) {
    const int attribute = teki.groundAttribute();
    // Unknown ground is logged and counts as dry, so landingSplash then plays the land effects.
    if (attribute < 0) kTekiLog.print("!getPositionMapCode:%08x\n", address(&teki));
    return attribute == BTeki::kWaterAttribute;
}

void rumbleNear(int type, const Vector3f& at) {
    if (RumbleMgr* rumble = gameflow().rumbleMgr; rumble != nullptr && rumble->on && !rumble->paused)
        rumble->startForNavis(type, at);
}

void shakeCamera(int event, const Vector3f& at) {
    if (BcamCameraManager* cameras = BcamCameraManager::gameCameraMgr) cameras->startVibrationEvent(event, at);
}

void landingSplash(BTeki& teki, int landEffect, int secondLandEffect) {
    constexpr int kWaterSplash = 85, kWaterLandSound = 21, kLandSound = 16;
    const Vector3f at{teki.position.x, groundHeight(teki.position), teki.position.z};
    if (overWater(teki)) {
        teki.startEffect(kWaterSplash, at);
        teki.playSound(kWaterLandSound);
        // Water replaces the land effects and the land sound altogether. On land the sound plays
        // even when both effects are -1.
        return;
    }
    if (landEffect != -1) teki.startEffect(landEffect, at);
    if (secondLandEffect != -1) teki.startEffect(secondLandEffect, at);
    teki.playSound(kLandSound);
}

}  // namespace teki

const char* tekimotion::name(int motion) {
    // The order must match the motion numbers: 0 is "DEAD" and 8 is "ATTACK". If kCount grows
    // without a new name here, the added entry is a null pointer; numbers out of range give an
    // empty string.
    static constexpr const char* kNames[kCount] = {"DEAD",         "DAMAGE", "WAIT_1", "WAIT_2", "WAITACTION_1",
                                                   "WAITACTION_2", "MOVE_1", "MOVE_2", "ATTACK", "FLICK",
                                                   "TYPE_1",       "TYPE_2", "TYPE_3", "TYPE_4", "TYPE_5"};
    return motion >= 0 && motion < kCount ? kNames[motion] : "";
}
