/*
 * Lets a group of Budls carry a pellet, each running its own ActTransport. exec steps through
 * subState: go or jump to a slot, lift until enough carriers are ready, then move along the route,
 * circle in guru while a way point is closed, approach the goal and put down. The first Budl on
 * the pellet's sticker list leads: it alone chooses the goal, plans in crInit and drives the
 * pellet through updateTugOfWar, while the others hold on. Leadership is read from the list each
 * time, never stored.
 */
#include "game/world/actions/act_transport.h"

#include <cmath>
#include <cstdio>

#include "game/port/coop_state.h"
#include "game/screens/movie_player.h"
#include "game/world/actions/act_move.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/budl_prop.h"
#include "game/world/budlet/budl_route.h"
#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/budlet/pellet_state.h"
#include "game/world/budlet/vardo_debug.h"
#include "game/world/captains/navi.h"
#include "game/world/core/demo_flags.h"
#include "game/world/core/game_core_section.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/suckable.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/maths/kmath.h"
#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/path_finder.h"
#include "src/sysBrisel/world/route_mgr.h"

namespace {

const ambrel::ModuleLog kLog{"Transport"};

constexpr float kPi = 3.14159265f;
constexpr float kSearchRadius = 200.0f;  // a pellet looked for without one given
constexpr float kRunDistance = 100.0f;
constexpr float kSlotReach = 6.0f;
constexpr float kSlotAbove = 8.0f;
constexpr float kJumpHeight = 8.8f;
constexpr float kJumpGiveUp = 60.0f;
constexpr float kArrive = 6.0f;
constexpr float kGoalReach = 10.0f;
constexpr float kCircleRadius = 10.0f;
constexpr float kCircleShort = 160.0f;
constexpr float kCircleLeave = 80.0f;
constexpr float kReplanWidth = 130.0f;
constexpr float kStuckRange = 100.0f;  // squared: 10 units
constexpr float kStuckSeconds = 3.0f;
constexpr float kGoalWidth = 50.0f;
constexpr int kLiftMotion = 46;  // PICKLOOP
constexpr int kFirstCircleFlag = 28;
constexpr int kTrySound = 184;    // on the pellet while the first carriers strain
constexpr int kCarrySound = 185;  // on the pellet while it is carried
constexpr int kGrabSound = 240;   // at the Budl as it takes hold
constexpr int kGrabSoundGroup = 6;
constexpr int kWayClosedMessage = 23;

PathFinder* finder() {
    return GameCoreSection::routeMgr != nullptr ? GameCoreSection::routeMgr->getPathFinder(RouteMgr::kDefaultGroup)
                                                : nullptr;
}

float flat(const Vector3f& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// The octagonal distance of the arrival test: |dx| + |dz| - min(|dx|, |dz|) / 2.
float octagonal(const Vector3f& a, const Vector3f& b) {
    // Offsets of 6 and 4 give 8 where the true distance is 7.2. The result is never below the true
    // one, so the arrival test is slightly strict.
    const float dx = std::fabs(a.x - b.x), dz = std::fabs(a.z - b.z);
    return dx + dz - std::fmin(dx, dz) / 2.0f;
}

// A Budl jumps for a raised slot at half the gravity.
float jumpSpeed() { return 0.5f * AIConstant::current().p00.value; }

int framesFor(int mode0, int mode1, int other) {
    const int mode = gsys != nullptr ? gsys->frameRateMode : 1;
    return mode == 0 ? mode0 : mode == 1 ? mode1 : other;
}

Budl* asBudl(Creature* c) { return c != nullptr && c->objType == ObjectKind::Budl ? static_cast<Budl*>(c) : nullptr; }

Budl* firstBudlCarrier(Pellet& pellet) {
    for (Creature* s = pellet.stickers; s != nullptr; s = s->nextSticker) {
        if (Budl* b = asBudl(s)) return b;
    }
    return nullptr;
}

int budlCarriers(Pellet& pellet) {
    int n = 0;
    for (Creature* s = pellet.stickers; s != nullptr; s = s->nextSticker) n += asBudl(s) != nullptr ? 1 : 0;
    return n;
}

ActTransport* carryingOf(Budl& budl) {
    // Both tests guard the cast: with another mode or top action the current child need not be an
    // ActTransport.
    if (budl.mode != BudlMode::kTransport || budl.aiAction == nullptr ||
        budl.aiAction->current != TopAction::kTransport)
        return nullptr;
    return static_cast<ActTransport*>(budl.aiAction->currentChild());
}

// Walks the Budl along the ground toward the direction at the speed ratio.
void walk(Budl& budl, float ratio, Vector3f d) {
    d.y = 0.0f;
    // A Budl standing exactly at its aim has no direction, so it gets +z and setSpeed still
    // receives a unit vector.
    if (d.normalise() == 0.0f) d = Vector3f{0.0f, 0.0f, 1.0f};
    budl.setSpeed(ratio, d);
}

bool isPellet(Creature* c) { return c != nullptr && c->objType == ObjectKind::Pellet; }

}  // namespace

Pellet* ActTransport::pellet() const {
    Creature* c = target.get();
    return isPellet(c) ? static_cast<Pellet*>(c) : nullptr;
}

Vector3f ActTransport::suckPoint(Creature& goal) { return Suckable::getSuckPoint(goal); }

float ActTransport::suckRadius(Creature& goal) { return Suckable::getSuckRadius(goal); }

int ActTransport::goalWayPointOf(Creature& goal) {
    // The cast relies on the goal being an item from itemMgr. An item without its own way point
    // takes the nearest one; -1 means there is no path finder, and crInit refuses it.
    const auto& item = static_cast<ItemCreature&>(goal);
    if (item.wayPoint >= 0) return item.wayPoint;
    PathFinder* f = finder();
    return f != nullptr ? budlroute::nearestWayPoint(*f, goal.position, false) : -1;
}

int ActTransport::init(Creature* arg) {
    current = 0;
    budl->actionState = 1;
    if (arg == nullptr && pelletMgr != nullptr) {
        float nearest = kSearchRadius;
        for (int i = pelletMgr->getFirst(); !pelletMgr->isDone(i); i = pelletMgr->getNext(i)) {
            auto* p = static_cast<Pellet*>(pelletMgr->getObject(i));
            if (p == nullptr || !p->isUncarried()) continue;
            const float d = budl->horizontalDistance(*p);
            if (d < nearest) {
                nearest = d;
                arg = p;
            }
        }
    }
    // Gives back a slot from an earlier run; it needs the old target and heldSlot, so it comes
    // before a new target is set.
    release();
    timer = 3.0f;
    approachFrames = 0;
    subState = kGo;
    jumpFrames = 0;
    goal = nullptr;
    slot = -1;
    putDone = 0;
    liftKeyReached = 0;
    keyThisLoop = 0;
    keyWait = 0.0f;
    stuckTracking = 0;
    if (isPellet(arg) && arg->isAlive()) {
        auto* p = static_cast<Pellet*>(arg);
        target.set(p);
        if (p->config != nullptr && p->config->kind.value == PelletConfig::kShipPart) budl->actionState = 2;
        const int slots = p->config != nullptr && p->config->hasUsableSlots() ? p->config->maxCarriers.value : 0;
        // Free slots are ranked by distance from a random index, which spreads carriers round the
        // pellet. With 8 slots, start 5 and slots 4 and 5 taken, slot 3 has gap 2 and slot 6 gap
        // 1, so 6 wins. On equal gaps the lower index stays. No usable slot leaves slot at -1 and
        // go fails.
        const int start = int(ai::rand() * float(slots));
        int bestGap = 0;
        for (int i = 0; i < slots; ++i) {
            if (p->isSlotTaken(i)) continue;
            const int gap = std::abs(i - start);
            if (slot < 0 || gap < bestGap) {
                slot = i;
                bestGap = gap;
            }
        }
    }
    routeValid = 0;
    budl->startMotion(BudlMotion::kWalk, BudlMotion::kWalk);
    return 0;
}

void ActTransport::release() {
    Pellet* p = pellet();
    if (p != nullptr && heldSlot >= 0) p->freeSlotNobodyHolds(heldSlot);
    heldSlot = -1;
    target.reset();
}

Vector3f ActTransport::slotPoint() {
    Pellet* p = pellet();
    // Rebuilt first, since the pellet may have moved or turned since the last frame. Callers must
    // have a pellet and a valid slot.
    p->makeWorldMatrix();
    Vector3f at = p->getSlotPosition(slot, budl->getBoundingRadius());
    at.transformPoint(p->worldMatrix);
    return at;
}

// Common way to let go: it halts pellet and Budl, ends the stick before freeing the slot, and
// leaves the target in place because put still reads the pellet's state. keyWait restarts here to
// limit the wait for the motion's end.
void ActTransport::toPut() {
    subState = kPut;
    putDone = 0;
    keyWait = 0.0f;
    if (Pellet* p = pellet()) p->velocity.x = p->velocity.z = 0.0f;
    budl->velocity = budl->targetVelocity = Vector3f{};
    budl->finishMotions();
    budl->endStick();
    if (Pellet* p = pellet(); p != nullptr && heldSlot >= 0) p->freeSlotNobodyHolds(heldSlot);
    heldSlot = -1;
}

bool ActTransport::isLeader() {
    Pellet* p = pellet();
    return p != nullptr && firstBudlCarrier(*p) == budl;
}

// Strength is 1 plus 1 for each Budl and 0.5 for each flower stage. Three stage 0 Budls on a
// pellet for 3 to 6 carriers have strength 4, so the speed is 0.5 + (4 - 3) / 6 * 0.5 = 0.583 of
// base, before the rule's scale. It needs a pellet with a config and a maxCarriers above zero.
float ActTransport::carrySpeed() {
    Pellet* p = pellet();
    const float base = 0.7f * budl->parms().budlProps.p01.value;
    float strength = 1.0f;
    for (Creature* s = p->stickers; s != nullptr; s = s->nextSticker) {
        if (Budl* b = asBudl(s)) strength += 1.0f + 0.5f * float(b->flowerStage);
    }
    const float needed = float(p->config->minCarriers.value);
    const float most = float(p->config->maxCarriers.value);
    const float scale = Budl::rules.carrySpeedScale != nullptr ? Budl::rules.carrySpeedScale() : 1.0f;
    return scale * (0.5f * base + (strength - needed) / most * 0.5f * base);
}

int ActTransport::exec() {
    Pellet* p = pellet();
    if (p == nullptr) {
        kLog.print("target is NULL!\n");
        budl->emotion = kEmotionNoPellet;
        return kFailed;
    }
    if (GaugeInfo* gauge = p->carrierGauge.gauge) gauge->colourKind = p->carryingColour();
    if (!p->isVisible()) {
        const bool inGoal = p->inState(PelletStateId::kGoal);
        const bool ship = p->config != nullptr && p->config->kind.value == PelletConfig::kShipPart;
        budl->emotion = !inGoal ? kEmotionEnd : ship ? kEmotionShip : kEmotionOnion;
        if (inGoal) budl->emotionTarget = p;
        return kFailed;
    }
    switch (subState) {
        case kGo:
            return go();
        case kJump:
            return jump();
        case kLift:
            // A lift motion that reports no key for a while counts as strained.
            keyWait += gsys->frameDt;
            if (keyWait >= kKeyWaitSeconds) liftKeyReached = 1;
            crInit();
            return kContinue;
        case kMove:
            return move();
        case kGuru:
            return guru();
        case kGoal:
            return goalApproach();
        case kPut:
            return put();
        default:
            return kContinue;
    }
}

// Takes the free slot nearest to the Budl and restarts the walk. failOnSame is used when the
// approach ran out of frames, because the same slot could just run out again; the other callers
// accept it. With no free slot the status is kFailed.
void ActTransport::rechoose(bool failOnSame, int& status) {
    Pellet* p = pellet();
    const int again = p->getNearestFreeSlot(budl->position);
    status = kContinue;
    if (again == -1 || (failOnSame && again == slot)) {
        budl->emotion = kEmotionEnd;
        status = kFailed;
        return;
    }
    slot = again;
    timer = 3.0f;
    approachFrames = 0;
    subState = kGo;
}

int ActTransport::go() {
    Pellet* p = pellet();
    if (slot < 0 || !p->isAlive()) return kFailed;
    const Vector3f at = slotPoint();
    Vector3f d = at - budl->position;
    const float h = flat(d);
    const float dy = d.y;
    if (h >= kRunDistance) {
        walk(*budl, 1.0f, d);
        return kContinue;
    }
    // Counts only frames spent within 100 of the slot, so a long way there is no reason to give
    // up.
    if (++approachFrames >= framesFor(240, 120, 60)) {
        int status = kContinue;
        rechoose(true, status);
        return status;
    }
    if (h > kSlotReach) {
        walk(*budl, 1.0f, d);
        return kContinue;
    }
    // dy is the slot's height above the Budl: 10 starts a jump, 3 or -5 grabs, and -12 means the
    // Budl stands well above the slot and goes on to the code below.
    if (h < kSlotReach && dy >= -kSlotAbove) {
        if (dy >= kSlotAbove) {
            budl->targetVelocity = Vector3f{};
            budl->velocity.x = budl->velocity.z = 0.0f;
            budl->velocity.y = jumpSpeed();
            jumpFrames = 0;
            subState = kJump;
            return kContinue;
        }
        if (p->isSlotTaken(slot) || !grab(d)) {
            int status = kContinue;
            rechoose(false, status);
            return status;
        }
        return kContinue;
    }
    const Vector3f toCentre = p->position - budl->position;
    if (h <= flat(toCentre)) {
        walk(*budl, 0.2f, d);
    } else {
        // The sign picks the sideways step that leans toward the pellet's centre. With d = (4, 0)
        // and toCentre = (1, 2) in x and z the product is 8, side is 1 and the Budl walks along
        // +z.
        const float side = d.x * toCentre.z - d.z * toCentre.x >= 0.0f ? 1.0f : -1.0f;
        walk(*budl, 0.2f, Vector3f{-d.z * side, 0.0f, d.x * side});
        timer -= gsys->frameDt;
        if (timer < 0.0f) {
            int status = kContinue;
            rechoose(false, status);
            return status;
        }
    }
    return kContinue;
}

bool ActTransport::grab(const Vector3f& d) {
    Pellet* p = pellet();
    // The stick takes the slot, where the walk aimed (slotPoint's radius); a slot taken meanwhile
    // is refused and the Budl chooses again.
    budl->startStickPart(p, nullptr, slot, budl->getBoundingRadius());
    if (budl->carrySlot != slot || budl->stickTarget != p) return false;
    heldSlot = slot;
    float facing = std::atan2(d.x, d.z);
    if (facing < 0.0f) facing += 2.0f * kPi;
    budl->faceDirection = facing;
    budl->rotation.y = facing;
    subState = kLift;
    budl->startMotion(kLiftMotion, kLiftMotion);
    if ((p->flags & Creature::kAnchorTaken) != 0) {
        kLog.print("start try sound \n");
        if (p->trySoundOn == 0 && p->liftOffset == 0.0f) {
            Creature::playCreatureSound(p, kTrySound);
            p->trySoundOn = 1;
        }
    } else {
        kLog.print("*** OMIT try sound \n");
    }
    // A new carrier is not ready yet: crInit counts it once its lift key, a keyless end of the
    // motion or the wait limit in exec sets this.
    liftKeyReached = 0;
    keyThisLoop = 0;
    keyWait = 0.0f;
    liftLoops = 5 + int(3.0f * ai::rand());
    budl->playSoundAt(kGrabSound, kGrabSoundGroup);
    budl->targetVelocity = Vector3f{};
    budl->velocity = Vector3f{};
    p->showCarrierGauge(budlCarriers(*p));
    return true;
}

// Waits for the slot to come within 8.8 in height, on the way up or down, and grabs without having
// to land. The point is worked out anew each frame as the pellet can move; when it is more than 60
// away along the ground the Budl walks again.
int ActTransport::jump() {
    Pellet* p = pellet();
    if (slot < 0) {
        kLog.print("JUMP FAILED * PEL IS FULL OR NO PEL\n");
        return kFailed;
    }
    if (!p->isAlive()) {
        kLog.print("JUMP FAILED * PEL IS NOT ALIVE\n");
        return kFailed;
    }
    const Vector3f d = slotPoint() - budl->position;
    if (flat(d) > kJumpGiveUp) {
        subState = kGo;
        approachFrames = 0;
        return kContinue;
    }
    if (std::fabs(d.y) <= kJumpHeight) {
        if (!p->isSlotTaken(slot) && grab(d)) return kContinue;
        int status = kContinue;
        rechoose(false, status);
        return status;
    }
    if (budl->groundTriangle != nullptr) {
        // Frames on the ground in a row; leaving the ground sets the count back to 0, so the next
        // jump comes only after more than 24, 12 or 6 standing frames, by rate mode.
        if (++jumpFrames > framesFor(24, 12, 6)) {
            budl->velocity.y = jumpSpeed();
            jumpFrames = 0;
        }
    } else {
        jumpFrames = 0;
    }
    return kContinue;
}

// Picks the goal by the pellet's kind and by the colours carrying it, and stores it both here and
// in the pellet. False means no goal was found, and crInit then lets the pellet go.
bool ActTransport::chooseGoal(Pellet& p) {
    const int kind = p.config != nullptr ? p.config->kind.value : 0;
    kLog.print("pellet type is %d\n", kind);
    goal = nullptr;
    if (itemMgr == nullptr) return false;
    if (kind == PelletConfig::kShipPart) {
        goal = itemMgr->findUfoItemForPlayer(budl->player);
        if (goal == nullptr) kLog.print("[PC Port] no ufo! : the ship part is not carried\n");
    } else {
        // In a Versus match a yellow Budl carries for its player's colour.
        const bool versus = Budl::rule(Budl::rules.versusMatch) && !ambrel::coop::isTwoCaptainMode();
        int counts[3] = {};
        for (Creature* s = p.stickers; s != nullptr; s = s->nextSticker) {
            Budl* b = asBudl(s);
            if (b == nullptr) continue;
            const int colour = versus && b->colour == Budl::kYellow ? b->player : b->colour;
            if (colour >= 0 && colour < 3) ++counts[colour];
        }
        int most = 0;
        for (int c : counts) most = c > most ? c : most;
        int candidates[3];
        int n = 0;
        for (int c = 0; c < 3; ++c) {
            // Colours level at the top all stay in the draw: counts 2, 2, 1 leave 0 and 1, and a
            // draw of 0.7 gives int(1.4) = 1. With no Budl counted, most is 0 and all three are
            // candidates.
            if (counts[c] == most) candidates[n++] = c;
        }
        int pick = int(ai::rand() * float(n));
        if (pick >= n) pick = 0;
        const int colour = candidates[pick];
        goal = itemMgr->findGoalItemForPlayer(colour, budl->player);
        if (goal == nullptr) {
            kLog.print("SORRY *** goal(color%d) is required !!\n", colour);
            kLog.print("zannnen\n");
            kLog.print("[PC Port] no Onion of colour %d : the pellet is not carried\n", colour);
        }
    }
    p.goal = goal;
    return goal != nullptr;
}

bool ActTransport::canCrossWater() {
    Pellet* p = pellet();
    // A pellet already in water goes on through it whoever carries it.
    constexpr std::uint32_t kWater = 5;
    constexpr int kAttributeShift = 29;
    const CollTriangle* floor = p->groundTriangle;
    // The top three bits of mapCode hold the attribute: 0xA0000000 shifted by 29 is 5. The
    // unsigned cast keeps the sign bit from filling the result.
    if (floor != nullptr && (static_cast<std::uint32_t>(floor->mapCode) >> kAttributeShift) == kWater) return true;
    for (Creature* s = p->stickers; s != nullptr; s = s->nextSticker) {
        Budl* b = asBudl(s);
        if (b != nullptr && b->colour != Budl::kBlue) return false;
    }
    return true;
}

// Extends the route at both ends so that curves can ask for points past them. Negative indices
// give startPosition, and indices from routeCount on give the goal's suck point; with routeCount
// 4, way point 3 is the last and 4 and 5 are the goal.
Vector3f ActTransport::getRoutePoint(int i) {
    if (goal == nullptr) {
        kLog.print("NO SUCKABLE !!!!\n");
        if (Pellet* p = pellet()) chooseGoal(*p);
        if (goal == nullptr) return startPosition;
    }
    if (i < 0) return startPosition;
    const Vector3f suck = suckPoint(*goal);
    if (i < routeCount) {
        PathFinder* f = finder();
        const WayPoint* w = f != nullptr ? f->getWayPoint(budl->route.buffer[i].index) : nullptr;
        if (w == nullptr) {
            kLog.print("numWayPoints=%d idx=%d no waypoint (wp.idx=%d)\n", routeCount, i, budl->route.buffer[i].index);
            return suck;
        }
        // A way point inside the goal's suck radius is replaced by the suck point, so the pellet
        // heads straight in from there.
        return suckRadius(*goal) >= w->position.distance(suck) ? suck : w->position;
    }
    return suck;
}

float ActTransport::routeWidth(int i) {
    if (i < 0) return pellet() != nullptr ? pellet()->getBoundingRadius() : kGoalWidth;
    if (i >= routeCount) return kGoalWidth;
    PathFinder* f = finder();
    const WayPoint* w = f != nullptr ? f->getWayPoint(budl->route.buffer[i].index) : nullptr;
    return w != nullptr ? w->width : kGoalWidth;
}

const WayPoint* ActTransport::routeWayPoint(int i) {
    if (i < 0 || i >= routeCount) return nullptr;
    PathFinder* f = finder();
    return f != nullptr ? f->getWayPoint(budl->route.buffer[i].index) : nullptr;
}

bool ActTransport::isWayPointOn(int i) {
    // Places off the route count as open, so the stretch to the goal never blocks; inside it a
    // missing way point counts as closed.
    if (i < 0 || i >= routeCount) return true;
    const WayPoint* w = routeWayPoint(i);
    return w != nullptr && w->enabled != 0;
}

// Turns a lifted pellet into a moving one, and plans again when move or guru asks. It waits until
// this Budl and at least minCarriers in all are ready. The leader then chooses goal and route,
// while other carriers skip straight to the carry motion. If goal or route cannot be had, the
// leader goes through toPut.
int ActTransport::crInit() {
    Pellet* p = pellet();
    if (p == nullptr) return 0;
    int ready = 0;
    for (Creature* s = p->stickers; s != nullptr; s = s->nextSticker) {
        Budl* b = asBudl(s);
        ActTransport* carrying = b != nullptr ? carryingOf(*b) : nullptr;
        if (carrying != nullptr && carrying->liftKeyReached != 0) ++ready;
    }
    if (liftKeyReached == 0 || ready < p->config->minCarriers.value) return 0;
    if (isLeader()) {
        if (!chooseGoal(*p)) {
            toPut();
            return 0;
        }
        const bool avoidWater = !canCrossWater();
        kLog.print("** NEAREST EDGE AVOID OFF =================\n");
        PathFinder* f = finder();
        int start = -1;
        int a = -1, b = -1;
        if (f != nullptr && budlroute::nearestEdge(*f, budl->position, avoidWater, a, b)) {
            kLog.print("** FIND NEAREST EDGE %d and %d\n", a, b);
            start =
                f->points[a].position.distance(budl->position) <= f->getWayPoint(b)->position.distance(budl->position)
                    ? a
                    : b;
        } else if (f != nullptr) {
            kLog.print("gakkari desu ...\n");
            start = budlroute::nearestWayPoint(*f, budl->position, avoidWater);
        }
        goalWayPoint = goalWayPointOf(*goal);
        const int points = f != nullptr ? f->count : 0;
        if (start < 0 || start >= points || goalWayPoint < 0 || goalWayPoint >= points) {
            kLog.print("sorry\n");
            kLog.print("[PC Port] the carrying route has no way points (start %d, goal %d)\n", start, goalWayPoint);
            toPut();
            return 0;
        }
        kLog.print("start find route\n");
        // The plain search, then one that crosses closed way points; a carrier that avoids
        // water tries both that way first and gives the water up only for a third try.
        const std::uint16_t saved = PathFinder::routeFlags;
        // The flag is static and so shared with every other search. It is set just for this Budl's
        // first two tries and taken off before the third.
        if (avoidWater) PathFinder::routeFlags |= PathFinder::kAvoidWater;
        int n = budl->findRoute(start, goalWayPoint, false, false);
        kLog.print("numWayPoints = %d\n", n);
        kLog.print("done\n");
        if (n <= 0) {
            kLog.print("SECOND TRY START !!!\n");
            n = budl->findRoute(start, goalWayPoint, true, false);
        }
        if (avoidWater) {
            PathFinder::routeFlags = static_cast<std::uint16_t>(saved & ~PathFinder::kAvoidWater);
            if (n <= 0) {
                kLog.print("THIRD TRY START !!!\n");
                n = budl->findRoute(start, goalWayPoint, true, false);
            }
        }
        if (n <= 0) {
            toPut();
            return 0;
        }
        routeCount = static_cast<std::uint16_t>(n);
        budl->route.count = static_cast<std::int16_t>(n);
        routeValid = 1;
        checkIndex = 0;
        // On a new plan the pellet is already up, so startPick is for the first lift only.
        if (subState == kLift) p->startPick();
        Creature::playCreatureSound(p, kCarrySound);
        // -1 stands for the leg from startPosition to way point 0; getRoutePoint needs
        // startPosition for it, so both are set before the control points.
        routeIndex = -1;
        startPosition = p->position;
        const Vector3f p0 = getRoutePoint(0), p1 = getRoutePoint(1);
        // Whether the pellet already lies in the corridor of the first link.
        const Vector3f axis{p1.x - p0.x, 0.0f, p1.z - p0.z};
        const float lengthSq = axis.x * axis.x + axis.z * axis.z;
        // t is how far along the first link the pellet lies. With the link from (0, 0) to (100,
        // 0), the pellet at (25, 30) and widths 40 and 80, t is 0.25, off is 30 and the width
        // there is 50, so the pellet is inside and way point 0 is skipped. A link without length
        // gives -1, which fails the test.
        const float t =
            lengthSq > 0.0f ? ((p->position.x - p0.x) * axis.x + (p->position.z - p0.z) * axis.z) / lengthSq : -1.0f;
        const Vector3f onAxis = p0 + axis * t;
        const float off = flat(p->position - onAxis);
        const float width = routeWidth(0) * (1.0f - t) + routeWidth(1) * t;
        if (n > 1 && t >= 0.0f && t <= 1.0f && off <= width && isWayPointOn(1)) {
            kLog.print("crInit() TUBE START **\n");
            routeIndex = 0;
            // The curve runs from point 1 to point 2, so it starts at the pellet itself; doubling
            // the first point stands in for one before it.
            controlPoints[0] = controlPoints[1] = getRoutePoint(-1);
            controlPoints[2] = getRoutePoint(1);
            controlPoints[3] = getRoutePoint(2);
            routeMode = kTube;
        } else {
            kLog.print("crInit() ** NEAREST EDGE AVOID OFF =================\n");
            kLog.print("nearest edge( %d, %d )\n", budl->route.buffer[0].index,
                       n > 1 ? int(budl->route.buffer[1].index) : -1);
            for (int k = 0; k < 4; ++k) controlPoints[k] = getRoutePoint(k - 2);
            routeMode = kOther;
            if (n > 1) {
                kLog.print("*** VERTICAL POS\n");
                // Outside the corridor the pellet makes for the nearest place on the first link
                // rather than for way point 0; clamping keeps that place between the ends.
                const float c = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
                controlPoints[2] = p0 + (p1 - p0) * c;
                routeMode = kVert;
            }
        }
        for (int k = 0; k < 4; ++k) {
            kLog.print("\tref[%d] = (%.1f,%.1f)\n", k, double(controlPoints[k].x), double(controlPoints[k].z));
        }
        odometer = OdoMeter{0.0f, 4.0f, 10.0f, 4.0f};
        lastPelletPosition = p->position;
    }
    budl->startMotion(BudlMotion::kCarry, BudlMotion::kCarry);
    subState = kMove;
    return 3;
}

// Goes on to the next curve, or to kGoal once the last link between way points is done. With
// routeCount 4 the index runs from -1 to 2 and then the goal follows. The tangent gives this frame
// a direction: the start of the new curve, or the end of the old one.
void ActTransport::advance(Vector3f& direction) {
    if (routeIndex < int(routeCount) - 2) {
        ++checkIndex;
        ++routeIndex;
        for (int k = 0; k < 4; ++k) controlPoints[k] = getRoutePoint(routeIndex - 1 + k);
        direction = budlroute::curveTangent(controlPoints, 0.0f);
        return;
    }
    subState = kGoal;
    direction = budlroute::curveTangent(controlPoints, 1.0f);
}

int ActTransport::move() {
    Pellet* p = pellet();
    const int needed = p->config->minCarriers.value;
    if (p->carriers < needed) {
        kLog.print("小人数!!!\n");
        toPut();
        return kContinue;
    }
    const bool leader = isLeader();
    const bool better = Budl::rule(Budl::rules.betterPathfinding);
    // With this rule on, a pellet that stays within 10 of one place for more than 3 seconds gets a
    // new route from where it is. Only the leader measures; losing the lead drops the mark.
    if (better && leader) {
        if (stuckTracking == 0) {
            stuckTracking = 1;
            stuckPosition = p->position;
            stuckTime = 0.0f;
        }
        const float dx = p->position.x - stuckPosition.x, dz = p->position.z - stuckPosition.z;
        if (dx * dx + dz * dz <= kStuckRange) {
            stuckTime += gsys->frameDt;
            if (stuckTime > kStuckSeconds) {
                stuckTracking = 0;
                crInit();
                return kContinue;
            }
        } else {
            stuckPosition = p->position;
            stuckTime = 0.0f;
        }
    } else if (!leader) {
        stuckTracking = 0;
    }
    if (!leader) {
        if (budl->isStuck()) return kContinue;
        toPut();
        return kContinue;
    }
    // A follower that becomes leader may have no route of its own, and rather than plan one here
    // it lets go.
    if (routeValid == 0) {
        kLog.print("おれにはムリデス\n");
        toPut();
        return kContinue;
    }
    // A way point ahead that was switched off: the pellet waits short of it.
    if (checkIndex >= 0 && checkIndex < int(routeCount) && !isWayPointOn(checkIndex)) {
        const Vector3f at = getRoutePoint(checkIndex);
        const Vector3f next = getRoutePoint(checkIndex + 1);
        Vector3f normal = next - at;
        normal.y = 0.0f;
        normal.normalise();
        // Signed distance past the closed way point, along the way on. With it at (100, 0) and the
        // next at (200, 0), a pellet at x = 80 gives -20 and waits; at 110 it gives 10 and is not
        // held by this test.
        const float plane = dot(p->position - at, normal);
        if (plane <= 0.0f) {
            kLog.print("===== MOVETOWAY POINT !\n");
            kLog.print("plane Dist=%f\n", double(plane));
            kLog.print("curr=%d : idx=%d **** WAYPOINT IS OFF !!!\n", routeIndex, checkIndex);
            stopPosition = p->position;
            timer = 0.0f;
            subState = kGuru;
            return kContinue;
        }
    }
    Vector3f direction;
    const bool nextOff = routeIndex == -1 ? (routeCount > 1 && !isWayPointOn(1)) : !isWayPointOn(routeIndex + 1);
    if (nextOff) {
        kLog.print("******** GURUGURU START : currBase+1 = %d is off !\n", routeIndex + 1);
        kLog.print("ROUTE IS OFF !!! currBase+1 = %d\n", routeIndex + 1);
        kLog.print("ROUTE INDEX IS %d\n", routeIndex);
        const int next = routeIndex == -1 ? 1 : routeIndex + 1;
        if (const WayPoint* w = routeWayPoint(next)) {
            kLog.print("** ROUTE POINT %d is %s : %s\n", next, w->enabled != 0 ? "on" : "off",
                       (w->flags & WayPoint::kPebbles) != 0 ? "pebble" : "-");
        }
        stopPosition = p->position;
        timer = 0.0f;
        subState = kGuru;
        p->updateTugOfWar(budl, moveVelocity, p->carriers);
        return kContinue;
    }
    const Vector3f c2 = controlPoints[2];
    if (octagonal(p->position, c2) < kArrive) {
        advance(direction);
    } else {
        const Vector3f a = getRoutePoint(routeIndex);
        const Vector3f seg{c2.x - a.x, 0.0f, c2.z - a.z};
        const float lengthSq = seg.x * seg.x + seg.z * seg.z;
        // Kept for a segment without length, where it makes the pellet move on to the next one
        // instead of dividing by zero.
        float t = 1.0f;
        if (lengthSq == 0.0f) {
            kLog.print("DANGER ** CYLINDER ZERO! \n");
        } else {
            t = ((p->position.x - a.x) * seg.x + (p->position.z - a.z) * seg.z) / lengthSq;
            t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
        }
        const Vector3f projected = a + seg * t;
        const float m = flat(projected - p->position);
        const float width = routeWidth(routeIndex + 1) * t + routeWidth(routeIndex) * (1.0f - t);
        segmentT = t;
        segmentDistance = m;
        segmentWidth = width;
        // Share of the corridor used up. At width 40, 10 off the line is 0.25 and q is 0, so the
        // pellet follows the curve; 20 off gives q 0.5, an even mix; from 40 off it heads straight
        // back to the line. A corridor without width counts as 2.5.
        const float ratio = width > 0.0f ? m / width : 2.5f;
        float q = ratio < 0.3f ? 0.0f : ratio > 2.0f ? 1.0f : std::fmin(1.0f, ratio);
        // Both limits must be passed: at width 50 a pellet 120 off has ratio 2.4 but is steered
        // back, while at 140 a new route is planned.
        if (ratio > 2.0f && m > kReplanWidth) {
            crInit();
            return kContinue;
        }
        if (t >= 1.0f) {
            advance(direction);
        } else {
            Vector3f tangent = budlroute::curveTangent(controlPoints, t);
            tangent.y = 0.0f;
            tangent.normalise();
            Vector3f toward = projected - p->position;
            toward.y = 0.0f;
            toward.normalise();
            direction = tangent * (1.0f - q) + toward * q;
            // Blending can turn the pellet back along the segment; the segment's own direction
            // then replaces it and is brought to length 1 further down.
            if (dot(direction, seg) < 0.0f) {
                direction = seg;
                kLog.print("adjust mvDir (%.1f %.1f %.1f)\n", double(direction.x), double(direction.y),
                           double(direction.z));
            }
        }
        const Vector3f before = lastPelletPosition;
        lastPelletPosition = p->position;
        // A cut scene may hold the pellet still: that is no stall.
        if (!Budl::cutScenePlaying() && !odometer.moving(p->position, before)) {
            kLog.print("[PC Port] the pellet stopped moving : the carriers let go\n");
            toPut();
            return kContinue;
        }
    }
    direction.y = 0.0f;
    // Coinciding control points have no tangent: the pellet heads for the segment's end instead
    // of standing for a frame.
    if (direction.normalise() == 0.0f) {
        direction = controlPoints[2] - p->position;
        direction.y = 0.0f;
        direction.normalise();
    }
    moveVelocity = direction * carrySpeed();
    p->updateTugOfWar(budl, moveVelocity, p->carriers);
    return kContinue;
}

int ActTransport::guru() {
    Pellet* p = pellet();
    // Stays in this state while the stick holds, unless this is a leader without a checkIndex.
    // Thus a shortage of carriers, which ends move at once, only pauses the circling.
    const auto hold = [&]() -> int {
        if (budl->isStuck() && (!isLeader() || checkIndex >= 0)) return int(kContinue);
        toPut();
        return int(kContinue);
    };
    if (p->carriers < p->config->minCarriers.value) {
        kLog.print("小人数!!!\n");
        return hold();
    }
    if (!isLeader() || checkIndex < 0) return hold();
    // Both must be open, because move may test the way point after this one as well and would send
    // the pellet back here.
    if (isWayPointOn(checkIndex) && isWayPointOn(checkIndex + 1)) {
        kLog.print("curr = %d : currBase = %d\n", checkIndex, routeIndex);
        kLog.print("==== 開通ざました ====(%d) : %d (route %d)\n", checkIndex, routeIndex, routeCount);
        if (const WayPoint* w = routeWayPoint(checkIndex)) {
            kLog.print("::: route=%s type=%s\n", w->enabled != 0 ? "on" : "*** off ***",
                       (w->flags & WayPoint::kPebbles) != 0 ? "pebble" : "---");
        }
        subState = kMove;
        lastPelletPosition = p->position;
        return kContinue;
    }
    Vector3f centre = stopPosition;
    if (checkIndex > 0) {
        const Vector3f blocked = getRoutePoint(checkIndex);
        const Vector3f previous = getRoutePoint(checkIndex - 1);
        Vector3f back = previous - blocked;
        // normalise returns the old length. On a link of 400 the centre lies 160 before the closed
        // way point; on one of 120 it is the previous way point.
        const float length = back.normalise();
        centre = length < kCircleShort ? previous : blocked + back * kCircleShort;
    }
    // The angle grows by pi a second, so a full circle takes 2 seconds.
    timer += kPi * gsys->frameDt;
    if (timer > 2.0f * kPi) {
        timer -= 2.0f * kPi;
        // circledOnce limits this to the first full turn; the flag in playerState keeps the
        // message from coming again with other pellets. During a cut scene that flag stays unset,
        // so another carrier can still bring the message later.
        if (circledOnce == 0) {
            circledOnce = 1;
            const GameFlow& flow = gameflow();
            const bool cutScene = flow.moviePlayer != nullptr && flow.moviePlayer->playing != 0;
            if (!cutScene && playerState != nullptr && !playerState->demoFlags.isFlag(kFirstCircleFlag)) {
                playerState->demoFlags.setFlagOnly(kFirstCircleFlag);
                // The first time a pellet circles, the game tells the player the way is closed.
                if (GameInterface* game = flow.gameInterface) game->message(kWayClosedMessage, 0);
            }
        }
    }
    if (flat(budl->position - centre) > kCircleLeave) {
        crInit();
        return kContinue;
    }
    const Vector3f point{centre.x + kCircleRadius * std::sin(timer), centre.y,
                         centre.z + kCircleRadius * std::cos(timer)};
    Vector3f direction = point - p->position;
    direction.y = 0.0f;
    direction.normalise();
    p->updateTugOfWar(budl, direction * (carrySpeed() * 0.5f), p->carriers);
    return kContinue;
}

// Last stretch, straight at the suck point without route or corridor. Within 10 of it the leader
// hands the pellet over for everyone: it detaches the stickers, clears the carrying state and puts
// the pellet into kGoal.
int ActTransport::goalApproach() {
    Pellet* p = pellet();
    if (p->carriers < p->config->minCarriers.value) {
        kLog.print("小人数!!!\n");
        toPut();
        return kContinue;
    }
    if (!isLeader()) {
        if (budl->isStuck()) return kContinue;
        toPut();
        return kContinue;
    }
    if (goal == nullptr) return kFailed;
    Vector3f d = suckPoint(*goal) - p->position;
    routeValid = 1;
    if (flat(d) < kGoalReach) {
        p->velocity.x = p->velocity.z = 0.0f;
        budl->finishMotions();
        kLog.print("begin itdec\n");
        // The loop relies on endStick taking the head off the list. The budget bounds it in case
        // one stays: with a frameDt of 1/30 it allows about 150 rounds.
        float budget = 5.0f;
        while (Creature* s = p->stickers) {
            s->endStick();
            budget -= gsys->frameDt;
            if (budget < 0.0f) {
                kLog.print("** (infinite loop) : %s\n", "carry-endstick");
                break;
            }
        }
        kLog.print("done\n");
        p->finishPick();
        // With no carriers counted, the other Budls leave through the shortage test at the top.
        p->carriers = 0;
        p->resting = 1;
        p->liftOffset = 0.0f;
        p->tugState = 0;
        // put asks for this state to tell a delivery from a dropped pellet.
        p->startState(PelletStateId::kGoal);
        p->carryVelocity = Vector3f{};
        p->tugOwner = nullptr;
        toPut();
        return kContinue;
    }
    d.y = 0.0f;
    d.normalise();
    p->updateTugOfWar(budl, d * carrySpeed(), p->carriers);
    return kContinue;
}

int ActTransport::put() {
    keyWait += gsys->frameDt;
    // Ends when the motion reports its end, or after kKeyWaitSeconds when no such key comes.
    if (putDone == 0 && keyWait < kKeyWaitSeconds) return kContinue;
    Pellet* p = pellet();
    const bool inGoal = p != nullptr && p->inState(PelletStateId::kGoal);
    const bool ship = p != nullptr && p->config != nullptr && p->config->kind.value == PelletConfig::kShipPart;
    budl->emotion = !inGoal ? kEmotionEnd : ship ? kEmotionShip : kEmotionOnion;
    if (inGoal) budl->emotionTarget = p;
    return kDone;
}

// Turns motion keys into the flags the states wait for: the lift key makes this Budl ready for
// crInit, and the end of the motion completes kPut.
void ActTransport::procAnimMsg(Budl& /*owner*/, Msg& msg) {
    const int key = msg.value;
    Pellet* p = pellet();
    if (key == BaniKeyEvent::kFirstCue) {
        liftKeyReached = 1;
        keyThisLoop = 1;
        return;
    }
    if (key == BaniKeyEvent::kFinished) {
        if (subState == kPut) putDone = 1;
        if (subState == kLift) {
            // Straining goes round again. A motion that had its key takes readiness back, so this
            // Budl has to reach the key once more to be counted.
            budl->startMotion(kLiftMotion, kLiftMotion);
            // A lift motion without its key counts its end as the key.
            liftKeyReached = keyThisLoop != 0 ? 0 : 1;
            keyThisLoop = 0;
            keyWait = 0.0f;
            liftLoops = 5 + int(3.0f * ai::rand());
        }
        return;
    }
    if (key == BaniKeyEvent::kLoopEnd && subState == kLift && p != nullptr &&
        p->carriers < p->config->minCarriers.value) {
        // While carriers are short, the strain runs out after some loops: liftLoops 5 lasts until
        // the sixth loop end.
        if (--liftLoops < 0) budl->finishMotions();
    }
}

void ActTransport::cleanup() {
    // Comes first so that the count below leaves this Budl out. The last carrier to go removes
    // gauge and sounds; otherwise the gauge of a living pellet shows the new number. target is
    // cleared last, as pellet() depends on it.
    budl->endStick();
    if (Pellet* p = pellet(); p != nullptr && heldSlot >= 0) p->freeSlotNobodyHolds(heldSlot);
    heldSlot = -1;
    if (Pellet* p = pellet()) {
        const int left = budlCarriers(*p);
        if (left == 0) {
            p->releaseCarrierGauge();
            p->stopCarrySounds(false);
        } else if (p->isAlive()) {
            p->showCarrierGauge(left);
        }
    }
    target.reset();
}

void ActTransport::getInfo(char* buffer, int size) {
    if (size <= 0) return;
    std::snprintf(buffer, std::size_t(size), "%s %d %s", subStateName(), routeIndex, routeModeName());
}

const char* ActTransport::subStateName() const {
    static const char* const kNames[] = {"go", "wait", "lift", "move", "guru", "goal", "put", "jump"};
    // Indexed by subState, with kJump as the last entry; a new state needs its name at its own
    // value. Values out of range show as go.
    return kNames[subState >= 0 && subState <= kJump ? subState : 0];
}

const char* ActTransport::routeModeName() const {
    static const char* const kModes[] = {"tube", "vert", "other"};
    return kModes[routeMode >= 0 && routeMode <= kOther ? routeMode : kOther];
}

void ActTransport::draw(Graphics& gfx) {
    if (!isLeader()) return;
    constexpr int kPieces = 16;
    const Colour kCurveColour{0xff, 0x64, 0x0a, 0xff};
    const Colour kWhite{255, 255, 255, 255};
    const Vector3f at = budl->position;
    gfx.setColour(kWhite);
    drawCross(gfx, Vector3f{at.x, at.y + 40.0f, at.z}, 20.0f);
    const Vector3f lift{0.0f, 10.0f, 0.0f};
    if (subState == kMove) {
        gfx.setColour(kCurveColour);
        const Vector3f* c = controlPoints;
        // The same four points move steers by, raised by 10. The curve goes from c[1] to c[2]; the
        // outer two only shape it.
        Vector3f from = catmullRomPoint(0.0f, c[0], c[1], c[2], c[3]) + lift;
        drawCross(gfx, from, 10.0f);
        for (int i = 1; i <= kPieces; ++i) {
            const Vector3f to = catmullRomPoint(float(i) / float(kPieces), c[0], c[1], c[2], c[3]) + lift;
            gfx.drawLine(from, to);
            drawCross(gfx, to, 10.0f);
            from = to;
        }
    }
    Font* font = gsys != nullptr ? gsys->consoleFont : nullptr;
    if (font == nullptr) return;
    gfx.useIdentityMatrix();
    gfx.setColour(kWhite);
    char line[2][64];
    if (subState == kMove) {
        std::snprintf(line[0], sizeof line[0], "%s %d %.1f", subStateName(), routeIndex, double(segmentT));
        std::snprintf(line[1], sizeof line[1], "%.1f/%.1f %s", double(segmentDistance), double(segmentWidth),
                      routeModeName());
        static const char* const kNumbers[] = {"0", "1", "2", "3"};
        for (int k = 0; k < 4; ++k) {
            const Vector3f point = controlPoints[k] + lift;
            gfx.printAt(font, &point, 0, 0, "%s", kNumbers[k]);
        }
    } else {
        std::snprintf(line[0], sizeof line[0], "%s %d %s", subStateName(), routeIndex, routeModeName());
        line[1][0] = '\0';
    }
    if (subState == kGoal && goal != nullptr) {
        const Vector3f suck = suckPoint(*goal);
        gfx.printAt(font, &suck, 0, 0, "%s", "goal");
    }
    for (int k = 0; k < 2; ++k) {
        if (line[k][0] == '\0') continue;
        const Vector3f above{at.x, at.y + (k == 0 ? 30.0f : 45.0f), at.z};
        // Shifted left by half its width, so the text is centred over the Budl.
        gfx.printAt(font, &above, -font->textWidth(line[k]) / 2, 0, "%s", line[k]);
    }
}
