// The napkid: flies its way points, hovers and washes, chases a Budl below it, circles, swoops to
// catch Budlets into the slots of its body, carries one off and drops it. Budlets clinging to it
// bring it down; on the ground it struggles, takes off and tries to flick them off.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_actions.h"
#include "game/enemies/teki_condition.h"
#include "game/enemies/teki_kinds_first.h"
#include "game/enemies/teki_parameters.h"
#include "game/screens/particle_generator.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/core/game_core_section.h"
#include "game/world/items/interaction.h"
#include "game/world/items/way_points.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/world/route_mgr.h"
#include "src/sysBrisel/world/world_hooks.h"

namespace {

using TP = TekiParameters;

const ambrel::ModuleLog kLog{"tainapkid"};

constexpr int kStruggleLoopCount = TP::kCommonIntCount;
// Float parameters of this enemy are numbered from the end of the common ones, while
// kStruggleLoopCount starts a separate count for the integers. Each index is an offset from this
// one, so inserting a parameter in the middle shifts what all later names read; the parameter data
// has to keep the same order.
constexpr int kCarryingVelocity = TP::kCommonFloatCount;
constexpr int kCarryingFlightHeight = kCarryingVelocity + 1;
constexpr int kTakingOffFlightHeight = kCarryingVelocity + 2;
constexpr int kWanderingHoverPeriod = kCarryingVelocity + 3;
constexpr int kWanderingHoverProbability = kCarryingVelocity + 4;
constexpr int kHoveringWanderPeriod = kCarryingVelocity + 5;
constexpr int kHoveringWanderProbability = kCarryingVelocity + 6;
constexpr int kHoveringWashPeriod = kCarryingVelocity + 7;
constexpr int kHoveringWashProbability = kCarryingVelocity + 8;
constexpr int kWashingWanderPeriod = kCarryingVelocity + 9;
constexpr int kWashingWanderProbability = kCarryingVelocity + 10;
constexpr int kThrowPeriod = kCarryingVelocity + 11;
constexpr int kThrowVelocity = kCarryingVelocity + 12;

using namespace tekimotion;

// A Budl in this state is refused by TekiNapkidTargetBudlCondition, so it is neither picked as a
// target nor kept as one.
constexpr int kBudlFallState = 30;
constexpr float kRadiansPerDegree = 0.017453292f;
// Coming this close ends the chase in state 4. The straight flight of state 5 then runs until the
// horizontal gap has grown to 160, so the napkid passes its target before it circles, unless the
// timer there ends first.
constexpr float kShortRange = 130.0f;
constexpr int kDripEffect = 84, kLandDust = 68;
constexpr float kPi = std::numbers::pi_v<float>;

// Keeps only the low bits where a pointer is wider than unsigned. That is enough to tell enemies
// apart in the log lines, but the result must not be turned back into a pointer.
unsigned address(const void* p) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)); }

// Without a map the ground counts as height 0, so callers need no null check of their own.
float groundBelow(const BTeki& teki) {
    return mapMgr != nullptr ? mapMgr->getMinY(teki.position.x, teki.position.z, true) : 0.0f;
}

// Height is left out, so a Budl straight below is at distance 0. Range tests that must count
// height, such as the one in TaiNapkidShortRangeAction, work out the full distance themselves.
float horizontal(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Angle 0 faces along +z and a quarter turn along +x. That is why sine goes with x here, and why
// atan2 takes x first where a direction is turned back into an angle.
Vector3f facing(const BTeki& teki) {
    return Vector3f{std::sin(teki.faceDirection), 0.0f, std::cos(teki.faceDirection)};
}

// The unit horizontal direction to a point (the raw difference when it is tiny).
Vector3f towards(const BTeki& teki, const Vector3f& point) {
    Vector3f d{point.x - teki.position.x, 0.0f, point.z - teki.position.z};
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    // Directly above the point the length is close to zero, and dividing by it would give a huge
    // or undefined vector. Callers then get a near-zero direction, which their dot products read
    // as neither side.
    return length > 0.0001f ? d * (1.0f / length) : d;
}

// Walks the whole list, so Budlets held in the mouth count as well as those clinging to the body.
// Both the takeoff speed and the chance to flick depend on this number.
int stickerCount(BTeki& teki) {
    int count = 0;
    for (Creature* s = teki.stickers; s != nullptr; s = s->nextSticker) ++count;
    return count;
}

// Ends the attachment and clears the held mark together, so no Budlet is left marked as held while
// free. Since endStick may change the sticker list, a caller that goes on walking it must read
// nextSticker first.
void releaseFromMouth(Creature& sticker) {
    sticker.endStick();
    sticker.flags &= ~Creature::kHeldInMouth;
}

// Decides which Budl may be hunted. It is used both to choose a target and to check that the
// present one still qualifies, so a change here moves the start and the end of a chase alike.
class TekiNapkidTargetBudlCondition final : public TekiCondition {
public:
    explicit TekiNapkidTargetBudlCondition(BTeki* teki) : teki(teki) {}
    bool satisfy(Creature& x) override {
        if (x.objType != ObjectKind::Budl || x.stickTarget != nullptr) return false;
        if (!TekiRecognitionCondition::recognised(x)) return false;
        const float range = teki->getParameterF(TP::kVisibleRange);
        // The grid test comes first as a coarse rejection, and the exact horizontal distance is
        // worked out only for those that pass it.
        if (teki->grid.outOfRange(x.grid, range) || horizontal(x.position, teki->position) > range) return false;
        // The height limit is one-sided: a Budl too far above is refused, but one any distance
        // below still passes, as suits an enemy that hunts from the air.
        if (x.position.y > teki->position.y + teki->getParameterF(TP::kVisibleHeight)) return false;
        // While the warning timer runs the view angle is not tested, so the napkid can notice
        // Budlets behind it. Otherwise the parameter is a full cone in degrees: 90 allows 45 to
        // either side, compared as about 0.785 radians.
        if (teki->timers[BTeki::kWarningTimer] <= 0.0f &&
            teki->angleTo(x.position) > teki->getParameterF(TP::kVisibleAngle) / 2.0f * kRadiansPerDegree)
            return false;
        TekiBudlStateCondition falling(kBudlFallState);
        return !falling.satisfy(x);
    }
    BTeki* teki;
};

class TaiNapkidFlyingAction final : public TaiAction {
public:
    TaiNapkidFlyingAction(int next, float height) : TaiAction(next), height(height) {}
    bool act(BTeki& teki) override {
        // Closes 15 percent of the remaining gap on each call, so the height settles smoothly and
        // follows rising or falling ground. From 0 towards 100 it goes to 15, then 27.75. It
        // returns false, so it can run beside other actions without ending the state.
        teki.position.y += (groundBelow(teki) + height - teki.position.y) * 0.15f;
        return false;
    }
    float height;
};

// Wanders from way point to way point for as long as the state lasts. The current index is kept in
// the enemy, so states 1 and 13 can each use an action of this type with its own motion and speed.
class TaiNapkidWanderingRouteAction final : public TaiContinuousMotionAction {
public:
    TaiNapkidWanderingRouteAction(int next, int motion, float speed)
        : TaiContinuousMotionAction(next, motion), speed(speed) {}
    void start(BTeki& teki) override {
        TaiContinuousMotionAction::start(teki);
        // The open way point of its group nearest to it; a group with none open leaves the index.
        if (const RouteMgr* routes = GameCoreSection::routeMgr; routes != nullptr) {
            if (const WayPoint* nearest = way_points::getNearestWayPoint(*routes, teki.routeGroupId, teki.position))
                teki.currentWayPoint = nearest->index;
        }
        // The nearest point serves only as the place to start from: one of its links is chosen at
        // once, so the first flight leads to a neighbour of that point and not back to the point
        // itself.
        chooseNext(teki);
    }
    bool act(BTeki& teki) override {
        if (!gate(teki)) return false;
        PathFinder* group = finder(teki);
        WayPoint* point = group != nullptr ? group->getWayPoint(teki.currentWayPoint) : nullptr;
        if (point == nullptr) {
            kLog.print("?TaiNapkidWanderingRouteAction::act:%08x:wayPoint==null:%d/%d\n", address(&teki),
                       teki.currentWayPoint, teki.routeWayPointCount);
            chooseNext(teki);
            return false;
        }
        // A new link is drawn only when moveTowards reports true; until then the same point stays
        // the goal.
        if (teki.moveTowards(teki.position, point->position, speed)) chooseNext(teki);
        return false;
    }
    float speed;

private:
    static PathFinder* finder(BTeki& teki) {
        RouteMgr* routes = GameCoreSection::routeMgr;
        return routes != nullptr ? routes->getPathFinder(teki.routeGroupId) : nullptr;
    }
    // A random one of the current way point's links.
    static void chooseNext(BTeki& teki) {
        PathFinder* group = finder(teki);
        WayPoint* point = group != nullptr ? group->getWayPoint(teki.currentWayPoint) : nullptr;
        if (point == nullptr) {
            kLog.print("?TaiNapkidWanderingRouteAction::makeTargetPosition:%08x:wayPoint==null:%d/%d\n", address(&teki),
                       teki.currentWayPoint, teki.routeWayPointCount);
            return;
        }
        // Links fill the array from the front and kNoLink marks the end, so the count stops at the
        // first such entry or at the full array.
        int links = 0;
        while (links < WayPoint::kLinkCount && point->links[links] != WayPoint::kNoLink) ++links;
        // Scales the random fraction to an index: with 3 links, 0.5 gives 1.5 and so index 1. A
        // fraction of exactly 1 would give 3, one past the end, and is pulled back to 2. With no
        // links k becomes -1, the loop does not run and the current way point stays.
        int k = int(teki::randomFraction() * float(links));
        if (k == links) k = links - 1;
        int valid = 0;
        for (int i = 0; i < links; ++i) {
            if (point->links[i] < 0) continue;
            if (valid++ == k) {
                teki.currentWayPoint = point->links[i];
                return;
            }
        }
    }
};

class TaiNapkidTargetBudlAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    // Takes the closest Budl that passes the condition and stores it as the target. When none
    // passes, the old reference is left alone; dropping it is the work of TaiNapkidBudlLostAction.
    bool act(BTeki& teki) override {
        if (budlMgr == nullptr) return false;
        TekiNapkidTargetBudlCondition condition(&teki);
        Creature* budl = budlMgr->findClosest(teki.position, &condition);
        if (budl == nullptr) return false;
        teki.references[BTeki::kTarget].set(budl);
        return true;
    }
};

class TaiNapkidBudlLostAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    // Succeeds when the target is gone or no longer passes the hunting condition, for instance
    // because it has latched on to something or left the visible range. The reference is cleared
    // before the state changes, so wandering does not begin with a stale target.
    bool act(BTeki& teki) override {
        Creature* target = teki.handOverCaptain(BTeki::kTarget);
        if (target == nullptr) return true;
        TekiNapkidTargetBudlCondition condition(&teki);
        if (condition.satisfy(*target)) return false;
        teki.references[BTeki::kTarget].reset();
        return true;
    }
};

class TaiNapkidApproachBudlAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    // A missing target gives false here, unlike in TaiNapkidShortRangeAction, so an absent target
    // cannot set off a swoop.
    bool act(BTeki& teki) override {
        Creature* target = teki.handOverCaptain(BTeki::kTarget);
        if (target == nullptr) return false;
        return horizontal(target->position, teki.position) <= teki.getParameterF(TP::kAttackableRange) &&
               teki.angleTo(target->position) <= teki.getParameterF(TP::kAttackableAngle) / 2.0f;
    }
};

class TaiNapkidShortRangeAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override {
        Creature* target = teki.handOverCaptain(BTeki::kTarget);
        if (target == nullptr) return true;
        if (target->objType != ObjectKind::Budl || target->stickTarget != nullptr) return false;
        if (teki.grid.outOfRange(target->grid, kShortRange)) return false;
        const Vector3f d = target->position - teki.position;
        // Height counts here: 120 across and 60 up makes about 134, which is still too far
        // although the horizontal distance is under 130.
        return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= kShortRange;
    }
};

class TaiNapkidStraightFlyingAction final : public TaiAction {
public:
    TaiNapkidStraightFlyingAction(int next, float distance) : TaiAction(next), distance(distance) {}
    // The heading is taken once on entry and not corrected, so the napkid flies past a moving
    // target instead of following it.
    void start(BTeki& teki) override { teki.targetVelocity = facing(teki) * 150.0f; }
    bool act(BTeki& teki) override {
        Creature* target = teki.handOverCaptain(BTeki::kTarget);
        if (target == nullptr) {
            kLog.print("!TaiNapkidStraightFlyingAction::act:target==null:%08x\n", address(&teki));
            return true;
        }
        return horizontal(target->position, teki.position) >= distance;
    }
    float distance;
};

// Swings round in a circle towards the side the target is on, leaning into the turn. The centre,
// the angle at the start and the circling flag live in the enemy, and finish must run to clear the
// flag and level the body.
class TaiNapkidCirclingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    static constexpr std::uint32_t kCircling = 1u << 9;
    void start(BTeki& teki) override {
        Creature* target = teki.handOverCaptain(BTeki::kTarget);
        if (target == nullptr) {
            kLog.print("!TaiNapkidCirclingAction::start:target==null:%08x\n", address(&teki));
            return;
        }
        const Vector3f u = towards(teki, target->position);
        Vector3f side{std::cos(teki.faceDirection), 0.0f, -std::sin(teki.faceDirection)};
        float speed = 3.0f;
        // The dot product tells the side: at face direction 0 the side vector is +x, so a target
        // at -x gives a negative value. Side and speed are then both reversed; turning only one of
        // them would put the centre on one hand and the motion on the other.
        if (u.x * side.x + u.z * side.z < 0.0f) {
            side = side * -1.0f;
            speed = -3.0f;
        }
        teki.nextPosition = teki.position;
        // Since nextVelocity holds a position during this action, its state must not also run the
        // actions that use that field as a velocity, and state 6 lists none of them.
        teki.nextVelocity = teki.position + side * 50.0f;  // the circle's centre
        teki::startCircle(teki, 50.0f, speed, kPi / 3.0f);
        teki.flags |= kCircling;
        // Remembers the angle at the start, from which act measures how far the turn has come.
        teki.targetDirection = teki.circleAngle;
    }
    bool act(BTeki& teki) override {
        const Vector3f d = towards(teki, teki.nextVelocity);
        const Vector3f heading = d + teki.targetVelocity;
        teki.faceDirection = std::atan2(heading.x, heading.z);
        // The lean follows a sine of the angle covered: level at the start, a full 45 degrees
        // after a quarter turn, level again after half a turn.
        teki.tilt = std::sin(teki.circleAngle - teki.targetDirection) * (-kPi / 4.0f);
        return teki.circleElapsed >= teki.circleDuration;
    }
    void finish(BTeki& teki) override {
        teki.flags &= ~kCircling;
        teki.tilt = 0.0f;
    }
};

// The acceleration event from the enemy's position with that velocity and acceleration.
void accelerate(BTeki& teki, const Vector3f& velocity, const Vector3f& acceleration) {
    // Only fills in the starting values. The states that use it also list TaiAccelerationAction
    // and TaiMakingNextVelocityAction to carry the motion on, so one without them would not move
    // as intended.
    teki.nextPosition = teki.position;
    teki.nextVelocity = velocity;
    teki.nextAcceleration = acceleration;
}

class TaiNapkidCatchDescendingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override {
        // Clears the speed left from the chase, so that the dive starts from its own values alone.
        teki.velocity = Vector3f{};
        teki.targetVelocity = Vector3f{};
        const Vector3f f = facing(teki);
        // Starts 240 down for 160 forward, a slope of about 56 degrees, and steepens because only
        // the fall is accelerated: 0.25 time units later it is 320 down.
        accelerate(teki, Vector3f{160.0f * f.x, -240.0f, 160.0f * f.z}, Vector3f{0.0f, -320.0f, 0.0f});
    }
};

// Skims on at the height it came down to: the horizontal speed kept, no climb.
class TaiNapkidCatchFlyingAction : public TaiAction {
public:
    explicit TaiNapkidCatchFlyingAction(int next, float lift = 0.0f) : TaiAction(next), lift(lift) {}
    void start(BTeki& teki) override {
        // Reads the velocity left by the action before it, so it relies on a dive or skim having
        // run. Zeroing the vertical part stops the descent at once; with a lift of 0 the height
        // then holds.
        accelerate(teki, Vector3f{teki.nextVelocity.x, 0.0f, teki.nextVelocity.z}, Vector3f{0.0f, lift, 0.0f});
    }
    float lift;
};

// As the skim, climbing away.
class TaiNapkidCatchAscendingAction final : public TaiNapkidCatchFlyingAction {
public:
    static constexpr float kLift = 200.0f;
    explicit TaiNapkidCatchAscendingAction(int next) : TaiNapkidCatchFlyingAction(next, kLift) {}
};

class TaiNapkidTakingOffAscendingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override {
        // Each clinging Budlet costs 3 percent of the upward speed, down to a floor of 70 percent.
        // None gives 270, five give 229.5, and ten or more give 189. Against the downward 300 that
        // means a climb of about 121 unladen and about 60 at the floor.
        const float b = 1.0f - 0.03f * float(stickerCount(teki));
        const float up = b < 0.7f ? 189.0f : (b > 1.0f ? 270.0f : 270.0f * b);
        const Vector3f f = facing(teki);
        accelerate(teki, Vector3f{30.0f * f.x, up, 30.0f * f.z}, Vector3f{0.0f, -300.0f, 0.0f});
    }
};

class TaiNapkidRisingAscendingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override {
        const Vector3f f = facing(teki);
        // Starts with no climb and gains 200 upward, so the ascent begins gently, unlike the
        // takeoff, which begins fast and slows.
        accelerate(teki, Vector3f{30.0f * f.x, 0.0f, 30.0f * f.z}, Vector3f{0.0f, 200.0f, 0.0f});
    }
};

// Steers a swoop sideways towards the target by changing only the horizontal acceleration. The
// vertical part set by the dive or skim is left as it is. It stands ahead of the acceleration
// action in states 8 and 9, so the new value is used in the same pass.
class TaiNapkidCatchTracingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override {
        Creature* target = teki.handOverCaptain(BTeki::kTarget);
        if (target == nullptr) return false;
        const Vector3f u = towards(teki, target->position);
        const Vector3f v{-std::cos(teki.faceDirection), 0.0f, std::sin(teki.faceDirection)};
        const float side = u.x * v.x + u.z * v.z;
        Vector3f lateral{};
        // The sideways share must reach 0.1, about 6 degrees off the line of flight, before 300 is
        // applied. Inside that band it is zero, which keeps the napkid from swinging from side to
        // side when nearly lined up.
        if (std::fabs(side) >= 0.1f) lateral = v * (side > 0.0f ? 300.0f : -300.0f);
        teki.nextAcceleration.x = lateral.x;
        teki.nextAcceleration.z = lateral.z;
        return false;
    }
};

// Grabs Budlets only between motion keys 2 and 3 and ends once the motion is past key 3. It does
// not report a catch itself: state 10 looks afterwards at whether the mouth holds anything.
class TaiNapkidCatchingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override {
        if (teki.motionFrame < teki.motionKeyFrame(2)) return false;
        if (teki.motionFrame > teki.motionKeyFrame(3)) return true;
        if (budlMgr == nullptr) return false;
        const Vector3f f = facing(teki);
        const float reach = teki.getParameterF(TP::kAttackRange);
        // The grab is a sphere set kAttackRange ahead of the body, so kAttackRange moves it and
        // kAttackHitRange sets its size.
        const Vector3f point = teki.position + f * reach;
        TekiPositionSphereDistanceCondition near(point, teki.getParameterF(TP::kAttackHitRange));
        TekiStickerCondition sticker(&teki);
        for (int i = budlMgr->getFirst(); !budlMgr->isDone(i); i = budlMgr->getNext(i)) {
            Creature* budl = budlMgr->getObject(i);
            if (budl == nullptr) {
                kLog.print("?TaiNapkidCatchingAction::act:%08x:creature==null\n", address(&teki));
                break;
            }
            // Budlets already attached to this napkid are passed over, or one in the mouth would
            // be swallowed again on the next pass.
            if (!TekiRecognitionCondition::recognised(*budl) || sticker.satisfy(*budl) || !near.satisfy(*budl))
                continue;
            CollPart* slot = teki.collInfo != nullptr ? teki.collInfo->getSphere(FourCharId{"slot"}) : nullptr;
            CollPart* free = nullptr;
            // Takes the first child of the slot part that no sticker occupies. This is worked out
            // afresh for each Budlet, because the swallow just before may have filled a slot.
            for (int n = 0; slot != nullptr && slot->childAt(n) != nullptr && free == nullptr; ++n) {
                CollPart* child = slot->childAt(n);
                bool taken = false;
                for (Creature* s = teki.stickers; s != nullptr; s = s->nextSticker) taken |= s->stickPart == child;
                if (!taken) free = child;
            }
            // With no slot left, or no slot part at all, the search stops for this pass, as no
            // other Budlet could be taken in.
            if (free == nullptr) return false;
            InteractSwallow swallow(&teki, 0, free);
            budl->acceptInteraction(swallow);
        }
        return false;
    }
};

class TaiNapkidThrowingBudlAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    bool act(BTeki& teki) override {
        // Acts on the motion's key event, so the drop falls at the right point of the animation.
        if ((teki.keyBits & (1u << 1)) == 0) return false;
        for (Creature* s = teki.stickers; s != nullptr; s = s->nextSticker) {
            if ((s->flags & Creature::kHeldInMouth) == 0) continue;
            releaseFromMouth(*s);
            InteractThrowAway away(&teki);
            s->acceptInteraction(away);
            // Set after the interaction, so that its handling cannot replace this speed. The
            // Budlet keeps the napkid's horizontal motion and goes straight down relative to it.
            s->velocity = Vector3f{teki.velocity.x, -teki.getParameterF(kThrowVelocity), teki.velocity.z};
            // One Budlet is let go for each key event. Stopping here also avoids walking on from a
            // sticker that has just been detached.
            break;
        }
        return false;
    }
};

class TaiNapkidShockFallingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    // The small hop comes before TaiNapkidFallingAction in state 15, so the fall begins from the
    // raised position. State 16 falls without it.
    void start(BTeki& teki) override { teki.position.y += 10.0f; }
};

class TaiNapkidFallingAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override {
        teki::startParabola(teki, Vector3f{0.0f, -20.0f, 0.0f}, 1000.0f, Vector3f{0.0f, -AIConstant::gravity(), 0.0f});
        for (Creature* s = teki.stickers; s != nullptr;) {
            // Read before the release, which may unlink this sticker. Only Budlets in the mouth
            // are freed; those on the body stay and ride the fall down.
            Creature* next = s->nextSticker;
            if ((s->flags & Creature::kHeldInMouth) != 0) releaseFromMouth(*s);
            s = next;
        }
    }
};

}  // namespace

// Gives the chance that flicking is not tried: 0.1 for none or one, 0.25 for two, and the ceiling
// of 0.7 from five on.
float TaiNapkidFlickAction::probability(int stickers) {
    return std::clamp(0.15f * float(stickers) - 0.05f, 0.1f, 0.7f);
}

// Success means the flick goes ahead, so the more Budlets cling, the less often it does: with five
// it is tried about 3 times in 10. Otherwise state 20 falls through to state 16 and the napkid
// drops again.
bool TaiNapkidFlickAction::act(BTeki& teki) { return probability(stickerCount(teki)) <= teki::randomFraction(); }

namespace {

// The caught water drips from a napkid taking off over water.
class TaiNapkidStartDroppingWaterAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override {
        if (teki::overWater(teki)) teki.pauseEffect(0, false);
    }
};

class TaiNapkidFallingWaterEffectAction final : public TaiAction {
public:
    using TaiAction::TaiAction;
    void start(BTeki& teki) override { teki::landingSplash(teki, kLandDust, -1); }
};

// Ties the actions into states, where the first number given to an action is the state it leads to
// and -1 means none. Wandering, hovering and washing (1 to 3) lead to the chase (4 to 6), the
// swoop (7 to 10), climbing and carrying (11 to 14), the fall and struggle (15 to 18) and the
// takeoff (19 to 22).
class TaiNapkidStrategy final : public TaiStrategy {
public:
    void start(BTeki& teki) override {
        // The drip is created once and held paused, and TaiNapkidStartDroppingWaterAction lets it
        // run later. The null check covers an effect that could not be started.
        if (zen::particleGenerator* drip = teki.startEffect(kDripEffect, Vector3f{}, 0))
            drip->state |= zen::GeneratorParams::kPaused;
        TaiStrategy::start(teki);
    }
    void placeEffects(BTeki& teki) override {
        if (zen::particleGenerator* drip = teki.effect(0)) {
            drip->emitDirection = Vector3f{std::sin(teki.faceDirection), 0.0f, std::cos(teki.faceDirection)};
            drip->position = teki.position;
        }
    }

    // The 23 matches states 0 to 22 below; a new state needs it raised too. Action objects are
    // shared between states, so those defined here hold only fixed settings, and whatever changes
    // during play belongs in the enemy.
    explicit TaiNapkidStrategy(TekiParameters& p) : TaiStrategy(23, 1) {
        auto* damage = tekiNew<TaiSimultaneousDamageAction>(-1);
        auto* onBody = tekiNew<TaiHasStickersOnBodyAction>(15);
        auto* dead = tekiNew<TaiDeadAction>(15);
        auto* target = tekiNew<TaiNapkidTargetBudlAction>(4);
        // The height is copied when the strategy is built, so changing the parameter later has no
        // effect here, while actions that call getParameterF read the value anew.
        auto* flying = tekiNew<TaiNapkidFlyingAction>(-1, p.getF(TP::kFlightHeight));
        auto* stop = tekiNew<TaiStopMoveAction>(-1);
        auto* acceleration = tekiNew<TaiAccelerationAction>(-1);
        auto* lowest = tekiNew<TaiClampMinHeightAction>(-1, 10.0f);
        auto* nextVelocity = tekiNew<TaiMakingNextVelocityAction>(-1);
        auto* tracing = tekiNew<TaiNapkidCatchTracingAction>(-1);
        auto* catching = tekiNew<TaiNapkidCatchingAction>(10);
        auto* direction = tekiNew<TaiMakeVelocityDirectionAction>(-1);
        auto* approach = tekiNew<TaiNapkidApproachBudlAction>(7);
        auto* ascending = tekiNew<TaiNapkidCatchAscendingAction>(-1);
        auto timer = [](int next, int index, float period, float probability) {
            return tekiNew<TaiStartingTimerAction>(next, index, period, 0.5f, probability);
        };
        setState(0, tekiState({stop, tekiNew<TaiStartDyingAction>(-1), tekiNew<TaiDyingAction>(-1, kDead)}));
        setState(1, tekiState({tekiNew<TaiStartFlyingAction>(-1), damage, onBody, dead, target, flying,
                               timer(2, 0, p.getF(kWanderingHoverPeriod), p.getF(kWanderingHoverProbability)),
                               tekiNew<TaiNapkidWanderingRouteAction>(-1, kMove1, p.getF(TP::kWalkVelocity)),
                               tekiNew<TaiHeadOnCollisionAvoidanceAction>(-1, 50.0f)}));
        // The two timers use separate slots, 0 and 1, so the waits for wandering and for washing
        // run side by side.
        setState(2, tekiState({stop, damage, onBody, dead, target, flying,
                               timer(1, 0, p.getF(kHoveringWanderPeriod), p.getF(kHoveringWanderProbability)),
                               timer(3, 1, p.getF(kHoveringWashPeriod), p.getF(kHoveringWashProbability)),
                               tekiNew<TaiContinuousMotionAction>(-1, kMove1)}));
        setState(3, tekiState({damage, onBody, dead, target, flying,
                               timer(1, 0, p.getF(kWashingWanderPeriod), p.getF(kWashingWanderProbability)),
                               tekiNew<TaiContinuousMotionAction>(-1, kWait1)}));
        // The target is chosen anew before the short range and lost checks, so both judge the
        // closest Budl and not an older choice.
        setState(4, tekiState({damage, onBody, dead, approach, tekiNew<TaiNapkidTargetBudlAction>(-1),
                               tekiNew<TaiNapkidShortRangeAction>(5), flying, tekiNew<TaiNapkidBudlLostAction>(1),
                               tekiNew<TaiTracingAction>(-1, kMove1, p.getF(TP::kRunVelocity))}));
        setState(
            5, tekiState({damage, onBody, dead, approach, flying, tekiNew<TaiNapkidStraightFlyingAction>(6, 160.0f),
                          tekiNew<TaiTimerAction>(6, 0, 5.0f, 0.0f), tekiNew<TaiContinuousMotionAction>(-1, kMove1)}));
        setState(6, tekiState({damage, onBody, dead, tekiNew<TaiCircleMoveAction>(-1),
                               tekiNew<TaiMakingNextDriveAction>(-1, 150.0f), tekiNew<TaiNapkidCirclingAction>(1)}));
        setState(7, tekiState({damage, onBody, dead, flying, tekiNew<TaiFinishMotionAction>(8)}));
        // From here to state 12 neither clinging Budlets nor death bring the napkid down; both are
        // checked again once the swoop and the climb are over.
        setState(8, tekiState({damage, tekiNew<TaiNapkidCatchDescendingAction>(-1), tracing, acceleration,
                               tekiNew<TaiClampMinHeightAction>(9, 10.0f), nextVelocity,
                               tekiNew<TaiMotionAction>(-1, kAttack), catching, direction}));
        setState(9, tekiState({damage, tekiNew<TaiNapkidCatchFlyingAction>(-1), tracing, acceleration, lowest,
                               nextVelocity, catching, direction}));
        // A branch point: with something in the mouth it goes on to carry, else it climbs away
        // empty. The motion actions stay listed so that it does not hang still while deciding.
        setState(10, tekiState({acceleration, lowest, nextVelocity, tekiNew<TaiHasStickersInMouthAction>(11),
                                tekiNew<TaiOnceAction>(12)}));
        setState(
            11, tekiState({damage, tekiNew<TaiContinuousMotionAction>(-1, kWaitAction2), ascending, acceleration,
                           lowest, tekiNew<TaiClampMaxHeightAction>(13, p.getF(kCarryingFlightHeight)), nextVelocity}));
        auto* climb = tekiNew<TaiSerialAction>(19, 2);
        climb->setAction(0, tekiNew<TaiSwitchMotionAction>(-1, kType4));
        climb->setAction(1, tekiNew<TaiMotionAction>(-1, kMove1));
        setState(12, tekiState({damage, acceleration, lowest, nextVelocity, climb, ascending,
                                tekiNew<TaiClampMaxHeightAction>(1, p.getF(TP::kFlightHeight))}));
        setState(13, tekiState({damage, onBody, dead, tekiNew<TaiTimerAction>(14, 0, p.getF(kThrowPeriod), 0.5f),
                                tekiNew<TaiNapkidWanderingRouteAction>(-1, kWaitAction2, p.getF(kCarryingVelocity)),
                                tekiNew<TaiNapkidFlyingAction>(-1, p.getF(kCarryingFlightHeight))}));
        // The inverted test returns it to wandering once the mouth is empty; while something is
        // still held, it goes back to carrying and tries again later.
        setState(14, tekiState({onBody, dead, tekiNew<TaiContinuousMotionAction>(13, kWaitAction1),
                                tekiNew<TaiNapkidThrowingBudlAction>(-1),
                                tekiNew<TaiNotAction>(1, tekiNew<TaiHasStickersInMouthAction>(-1))}));
        auto* landing = tekiNew<TaiClampMinHeightAction>(17, 10.0f);
        setState(15, tekiState({damage, tekiNew<TaiNapkidShockFallingAction>(-1), tekiNew<TaiMotionAction>(-1, kType1),
                                tekiNew<TaiNapkidFallingAction>(-1), tekiNew<TaiRotatingAction>(-1, 8.0f * kPi),
                                tekiNew<TaiParabolaAction>(-1), landing, nextVelocity}));
        setState(16, tekiState({damage, tekiNew<TaiMotionAction>(-1, kType1), tekiNew<TaiNapkidFallingAction>(-1),
                                tekiNew<TaiRotatingAction>(-1, 4.0f * kPi), tekiNew<TaiParabolaAction>(-1), landing,
                                nextVelocity}));
        setState(17, tekiState({stop, tekiNew<TaiFinishFlyingAction>(-1), damage, tekiNew<TaiFinishMotionAction>(18),
                                tekiNew<TaiNapkidFallingWaterEffectAction>(-1)}));
        auto* struggle = tekiNew<TaiSerialAction>(19, 2);
        struggle->setAction(0, tekiNew<TaiCountLoopAction>(-1, p.getI(kStruggleLoopCount)));
        struggle->setAction(1, tekiNew<TaiFinishMotionAction>(-1));
        // The only way into dying. In the air death leads to the fall of state 15, so a dead
        // napkid reaches the ground before state 0.
        setState(18, tekiState({tekiNew<TaiDeadAction>(0), damage, struggle,
                                tekiNew<TaiContinuousMotionAction>(-1, kType2)}));
        setState(19,
                 tekiState({tekiNew<TaiStartFlyingAction>(-1), damage, tekiNew<TaiNapkidTakingOffAscendingAction>(-1),
                            acceleration, tekiNew<TaiClampMinVelocityYAction>(20, 0.0f),
                            tekiNew<TaiClampMaxHeightAction>(20, p.getF(kTakingOffFlightHeight)), nextVelocity,
                            tekiNew<TaiContinuousMotionAction>(-1, kType3),
                            tekiNew<TaiNapkidStartDroppingWaterAction>(-1)}));
        // A decision in order: with nobody on the body it rises, else it may flick, and if it does
        // not, the last action sends it down again.
        setState(20, tekiState({tekiNew<TaiStopGenParticleGeneratorAction>(-1, 0),
                                tekiNew<TaiNotAction>(22, tekiNew<TaiHasStickersOnBodyAction>(-1)),
                                tekiNew<TaiNapkidFlickAction>(21), tekiNew<TaiOnceAction>(16)}));
        setState(21, tekiState({damage, tekiNew<TaiFlickingUpperAction>(22, kFlick)}));
        setState(22, tekiState({damage, onBody, dead, tekiNew<TaiNapkidRisingAscendingAction>(-1), acceleration,
                                tekiNew<TaiClampMaxHeightAction>(1, p.getF(TP::kFlightHeight)), nextVelocity,
                                tekiNew<TaiContinuousMotionAction>(-1, kMove1)}));
    }
};

}  // namespace

TekiStrategy* makeNapkidStrategy(TekiParameters& parameters) { return tekiNew<TaiNapkidStrategy>(parameters); }
