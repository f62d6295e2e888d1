#include "game/world/actions/act_enter.h"

#include <cmath>
#include <cstdio>

#include "game/audio/se_system.h"
#include "game/port/env_switch.h"
#include "game/port/run_mode.h"
#include "game/world/actions/act_move.h"
#include "game/world/budlet/budl.h"
#include "game/world/items/budl_head_item.h"
#include "game/world/items/goal_item.h"
#include "game/world/items/interaction.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kEnterLog{"Enter"};
const ambrel::ModuleLog kExitLog{"Exit"};

constexpr int kSeClimb = 217;
constexpr float kClimbSpeed = 15.0f;
constexpr float kLegHeight = 74.0f;  // from the foot of a leg to the Onion's body
constexpr float kSlideSpeed = 70.0f;
constexpr float kWobble = 8.0f;
constexpr float kHopSpeed = 50.0f;
constexpr float kHopLift = 200.0f;
constexpr float kRopeLeave = 150.0f;  // the jump off the rope's end
const FourCharId kLegs[3] = {FourCharId{"bas1"}, FourCharId{"bas2"}, FourCharId{"bas3"}};

// Test knob: with BUDLET_NETPLAY_TEST_KNOBS=1 and BUDLET_NETPLAY_TEST_ONION=1 each Budlet that
// comes down an Onion's leg and each one an Onion takes in prints its colour and the tick, so that a
// scripted run can be checked for its way in and out (the module log is silent in the program).
void reportOnion(const char* what, const Budl& budl) {
    static const bool on = ambrel::det::envIsExactlyOne("BUDLET_NETPLAY_TEST_KNOBS") &&
                           ambrel::det::envIsExactlyOne("BUDLET_NETPLAY_TEST_ONION");
    if (!on) return;
    std::printf("[netplay-test] Budl of colour %d %s at tick %u\n", budl.colour, what, ambrel::det::currentTick());
    std::fflush(stdout);
}

bool isOnion(Creature* c) { return c != nullptr && c->objType == ItemMgr::kGoal; }

float flatDistance(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

float ActEnter::climbScale(float progress) {
    if (progress <= kShrinkFrom) return 1.0f;
    const float s = (1.0f - progress) / (1.0f - kShrinkFrom);
    return s < 0.0f ? 0.0f : s;
}

void ActEnter::armOdometer() {
    odometer = OdoMeter{0.0f, 1.0f, 5.0f, 1.0f};
    lastPosition = budl->position;
}

int ActEnter::init(Creature* target) {
    current = 0;
    goal = nullptr;
    leg = nullptr;
    hitPellet = 0;
    progress = 0.0f;
    stage = kWalk;
    if (!isOnion(target)) {
        // Custom content may send a Budl toward something else: it stays where it is.
        kEnterLog.print("TARGET IS %x : %d\n", 0u, target != nullptr ? target->objType : -1);
        kEnterLog.print("[PC Port] the entering target is not an Onion : the Budl stays\n");
        return 0;
    }
    goal = target;
    const int choice = int(ai::rand() * 0.9999999f * 3.0f);
    if (goal->collInfo != nullptr && goal->collInfo->hasParts()) leg = goal->collInfo->getSphere(kLegs[choice]);
    legPoint = leg != nullptr ? leg->centre : goal->position;
    if (budl->position.distance(goal->position) > kNearGoal) {
        stage = kWaitRoute;
        if (!budl->initRoute(goal->position, true)) {
            kEnterLog.print("zannen !\n");
            stage = kWalk;
        }
    }
    armOdometer();
    if (budl->heldObject != nullptr) {
        InteractRelease release(budl, 1.0f);
        budl->heldObject->acceptInteraction(release);
        budl->heldObject = nullptr;
    }
    budl->startMotion(BudlMotion::kWalk, BudlMotion::kWalk);
    return 0;
}

int ActEnter::takeIn() {
    // The Budl leaves the field inside the Onion: its tree has nothing more to do.
    auto& onion = static_cast<ItemCreature&>(*goal);
    goal = nullptr;
    reportOnion("into the Onion", *budl);
    GoalItem::enterBudl(onion, *budl);
    return kContinue;
}

int ActEnter::exec() {
    if (goal == nullptr) return kFailed;
    const float dt = gsys->frameDt;
    switch (stage) {
        case kWaitRoute:
            // Polling the search (and walking the route while it is known) until it is settled.
            if (budl->followRoute() != 2 || budl->route.asyncPending == 0) {
                armOdometer();
                stage = kWalk;
            }
            return kContinue;
        case kWalk: {
            if (flatDistance(budl->position, legPoint) <= kFootReach) {
                stage = kClimb;
                if (auto* onion = static_cast<ItemCreature*>(goal); onion->seContext != nullptr) {
                    onion->seContext->playSe(kSeClimb);
                }
                ai::stop(*budl);
                budl->startMotion(BudlMotion::kClimb, BudlMotion::kClimb);
                return kContinue;
            }
            if (hitPellet != 0 && !odometer.moving(budl->position, lastPosition)) return kFailed;
            lastPosition = budl->position;
            budl->setSpeed(0.5f, ai::directionTo(budl->position, legPoint));
            return kContinue;
        }
        default:
            break;
    }
    if (progress > kTakenAt) return takeIn();
    if (hitPellet != 0) return kFailed;
    progress += kClimbSpeed * dt / kLegHeight;
    if (progress > kShrinkFrom) budl->callable = 0;
    const float s = climbScale(progress);
    budl->scale = Vector3f{s, s, s};
    const float wobble = (ai::rand() - 0.5f) * kWobble;
    Vector3f side = ai::directionTo(budl->position, goal->position);
    budl->targetVelocity = Vector3f{side.z * wobble, kClimbSpeed, -side.x * wobble};
    budl->velocity = budl->targetVelocity;
    return kContinue;
}

void ActEnter::procCollideMsg(Budl& /*owner*/, Msg& msg) {
    if (stage == kWaitRoute || msg.creature == nullptr || msg.creature->objType != ObjectKind::Pellet) return;
    kEnterLog.print("enter : collide with %s\n", ObjectKind::getName(msg.creature->objType));
    hitPellet = 1;
}

void ActEnter::cleanup() {
    leg = nullptr;
    goal = nullptr;
    progress = 0.0f;
}

// --- leaving

namespace {

// A leg's rope: its foot (the rope's place) and the way up to the fulcrum it hangs from; false
// when it hangs from nothing or its two ends meet.
bool legAxis(Creature& leg, Vector3f& foot, Vector3f& up, float& span) {
    const auto* rope = dynamic_cast<RopeItem*>(&leg);
    if (rope == nullptr || rope->link == nullptr) return false;
    foot = rope->position;
    up = rope->link->getPosition() - foot;
    span = up.normalise();
    return span > 0.0f;
}

}  // namespace

float ActExit::progress() const {
    Vector3f foot, up;
    float span = 0.0f;
    if (leg == nullptr || !legAxis(*leg, foot, up, span)) return 0.0f;
    return dot(budl->position - foot, up) / span;
}

int ActExit::init(Creature* /*goal*/) {
    current = 0;
    budl->actionState = 0;
    budl->startMotion(BudlMotion::kClimb, BudlMotion::kClimb);
    budl->scale = Vector3f{};
    lastPosition = budl->position;
    odometer = OdoMeter{0.0f, 1.0f, 5.0f, 1.0f};
    hitSomething = 0;
    // The Onion has hung the Budl on the rope of the leg it comes out of, at the leg's top: off the
    // ground, whatever its last place was.
    leg = budl->rope;
    if (leg != nullptr) budl->flags &= ~Creature::kOnGround;
    return 0;
}

int ActExit::exec() {
    // Only an Onion with its legs lets a Budl slide down one; without them the Budl is out.
    if (hitSomething != 0 || leg == nullptr || budl->rope != leg) {
        budl->scale = Vector3f{1.0f, 1.0f, 1.0f};
        kExitLog.print("*** EXIT ** NO ROPE\n");
        return kFailed;
    }
    if (!odometer.moving(budl->position, lastPosition)) {
        budl->leaveRope();
        budl->scale = Vector3f{1.0f, 1.0f, 1.0f};
        return kFailed;
    }
    lastPosition = budl->position;
    const float at = progress();
    // Still inside the Onion near the top of the leg: small and out of the whistle's reach.
    if (at > ActEnter::kShrinkFrom) {
        budl->callable = 0;
        const float s = ActEnter::climbScale(at);
        budl->scale = Vector3f{s, s, s};
    } else {
        budl->scale = Vector3f{1.0f, 1.0f, 1.0f};
    }
    if ((budl->flags & Creature::kOnGround) != 0 || at < 0.0f) {
        reportOnion("down a leg of the Onion", *budl);
        return kDone;
    }
    Vector3f foot, up;
    float span = 0.0f;
    legAxis(*leg, foot, up, span);
    // Sideways is level and across the leg; a plumb leg wobbles along x.
    Vector3f side = cross(up, Vector3f{0.0f, 1.0f, 0.0f});
    if (side.normalise() == 0.0f) side = Vector3f{1.0f, 0.0f, 0.0f};
    const float wobble = (ai::rand() - 0.5f) * kWobble;
    budl->velocity = up * -kSlideSpeed + side * wobble;
    budl->targetVelocity = budl->velocity;
    return kContinue;
}

void ActExit::procCollideMsg(Budl& /*owner*/, Msg& msg) {
    Creature* other = msg.creature;
    if (other == nullptr) return;
    if (other->objType != ObjectKind::Budl && other->objType != ItemMgr::kGoal && other->objType != ObjectKind::Navi)
        hitSomething = 1;
}

void ActExit::cleanup() {
    if (budl->isAlive()) budl->scale = Vector3f{1.0f, 1.0f, 1.0f};
    budl->callable = 1;
    if (budl->rope != nullptr) budl->leaveRope();
    const float f = budl->faceDirection;
    budl->velocity = Vector3f{std::sin(f) * kHopSpeed, kHopLift, std::cos(f) * kHopSpeed};
    leg = nullptr;
}

// --- climbing a rope

int ActRope::init(Creature* /*rope*/) {
    current = 0;
    budl->startMotion(BudlMotion::kClimb, BudlMotion::kClimb);
    budl->flags |= Creature::kNoGravity;
    speed = 22.0f + (ai::rand() - 0.5f) * 4.0f;
    if (budl->heldObject != nullptr) budl->actionState = 3;
    direction = Vector3f{0.0f, 1.0f, 0.0f};
    CollPart* part = budl->stickPart;
    if (part != nullptr && part->owner != nullptr &&
        part->owner->getPart(part->type == CollPart::kTubeToNext ? part->next : part->child) != nullptr) {
        // Along the tube's surface at the Budl's own height, so a narrowing rope leans it inwards.
        const Tube tube = part->makeTube();
        const Vector3f axis = tube.end - tube.start;
        const float lengthSq = dot(axis, axis);
        if (lengthSq > 0.0f) {
            const float t = dot(budl->position - tube.start, axis) / lengthSq;
            Vector3f onTube;
            Vector3f along;
            if (tube.getPosGradient(budl->position, t, onTube, along) > 0.0f) direction = along;
        }
    }
    return 0;
}

int ActRope::exec() {
    if (budl->stickPart == nullptr) return kFailed;
    budl->velocity = direction * speed;
    return kContinue;
}

void ActRope::cleanup() {
    budl->velocity = budl->targetVelocity = direction * kRopeLeave;
    budl->flags &= ~Creature::kNoGravity;
    budl->endStick();
}
