/*
 * Runs a Budl's item, bomb, rescue and mushroom behaviours as small state machines. An init picks
 * the target and the first state, then exec moves on one step per call and answers kContinue,
 * kDone or kFailed, often leaving an emotion on the Budl to show how things ended. Animation keys
 * arrive between those calls through procAnimMsg: some set flags that a later exec reads, others
 * grab or drain on the spot. Held things change hands through interactions sent to the object, so
 * success is read from the Budl's heldObject and not from the request.
 */
#include "game/world/actions/act_work.h"

#include <cmath>

#include "game/audio/se_system.h"
#include "game/audio/se_table.h"
#include "game/world/actions/act_move.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/budl_prop.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_core_section.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/rumble_mgr.h"
#include "game/world/items/bomb_item.h"
#include "game/world/items/interaction.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/way_points.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/maths/kmath.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/route_mgr.h"

namespace {

const ambrel::ModuleLog kPickLog{"PickItem"};
const ambrel::ModuleLog kRescueLog{"aiRescue"};

using ambrel::maths::kPi;
using ambrel::maths::kTwoPi;

constexpr int kWalkMotion = 2;
constexpr int kPickMotion = 4;    // PICK
constexpr int kTreadMotion = 11;  // ASIBUMI, the upper body while holding
constexpr int kSowMotion = 15;    // TANEMAKI, the throw and the drop
constexpr int kThrowMotion = 27;  // THROW
constexpr int kHoldMotion = 36;   // THROWWAIT
constexpr int kClingMotion = 48;  // KUTTUKU
constexpr int kLookAtState = BudlStateId::kLookAt;
constexpr int kRumbleBump = 2;
constexpr int kSeSpread = 109;
constexpr int kSeDrain = 330;
constexpr std::uint8_t kEmotionFail = 1;
constexpr std::uint8_t kEmotionDone = 6;
constexpr std::uint8_t kEmotionLost = 7;
// Object types 22 to 25, both included, are looked for among the items. A bomb target found in
// this range at the start is walked up to and the bomb set down there, with no aiming phase.
constexpr int kFirstGate = 22, kLastGate = 25;
constexpr int kMizuBoss = 49;
constexpr std::uint32_t kBombLit = 1u << 22;

// The height difference is dropped before normalising. When the two points lie directly above each
// other the length is 0, and +z stands in so that callers still get a unit vector.
Vector3f flatDirection(const Vector3f& from, const Vector3f& to) {
    Vector3f d = to - from;
    d.y = 0.0f;
    if (d.normalise() == 0.0f) d = Vector3f{0.0f, 0.0f, 1.0f};
    return d;
}

// Angle 0 faces +z and a quarter turn faces +x, the same convention as the atan2(x, z) calls that
// set faceDirection.
Vector3f facingVector(float a) { return Vector3f{std::sin(a), 0.0f, std::cos(a)}; }

// The signed turn from the facing to the direction of the point.
float turnTo(const Budl& budl, const Vector3f& point) {
    const Vector3f d = point - budl.position;
    return angleDifference(std::atan2(d.x, d.z), budl.faceDirection);
}

// Clears the current velocity as well as the wanted one, so the Budl stops at once instead of only
// aiming for a stop.
void standStill(Budl& budl) {
    budl.targetVelocity = Vector3f{};
    budl.velocity = Vector3f{};
}

void playOn(Creature& c, int se) {
    if (c.seContext != nullptr) c.seContext->playSe(se);
}

Budl* asBudl(Creature* c) { return c != nullptr && c->objType == ObjectKind::Budl ? static_cast<Budl*>(c) : nullptr; }

// Reads heldObject, so it has to be asked before release: the callers keep the bomb pointer first
// and then let go, because they still need the bomb afterwards.
BombItem* heldBomb(Budl& budl) {
    Creature* held = budl.heldObject;
    return held != nullptr && held->objType == ObjectKind::Bomb ? static_cast<BombItem*>(held) : nullptr;
}

void release(Budl& budl) {
    if (Creature* held = budl.heldObject) {
        InteractRelease letGo(&budl, 1.0f);
        held->acceptInteraction(letGo);
    }
}

// The hold pose: the pick motion (the animators have no way to start it at its holding frame).
void startHoldPose(Budl& budl) { budl.startMotion(kPickMotion, kTreadMotion); }

}  // namespace

// --- picking up

int ActPick::init(Creature* arg) {
    motionDone = false;
    target.set(arg);
    budl->startMotion(kPickMotion, kTreadMotion);
    return 0;
}

// Waits for the motion to end, then judges by what is in the hand. An empty hand puts the walk
// motion back before failing, since the pick motion would otherwise be left on the Budl.
int ActPick::exec() {
    budl->targetVelocity = Vector3f{};
    if (!motionDone) return kContinue;
    if (budl->heldObject != nullptr) return kDone;
    budl->startMotion(kWalkMotion, kWalkMotion);
    budl->emotion = kEmotionFail;
    return kFailed;
}

void ActPick::procAnimMsg(Budl& /*owner*/, Msg& msg) {
    if (msg.value == BaniKeyEvent::kFinished) {
        // A pick motion without its grab key grabs at its end.
        if (!motionDone && budl->heldObject == nullptr) {
            // The made-up cue runs the grab branch below before motionDone is set, so exec cannot
            // judge the result too early. It also gives a second try when the real cue came but
            // grabbed nothing.
            Msg key;
            key.type = Msg::kAnimKey;
            key.value = BaniKeyEvent::kFirstCue;
            procAnimMsg(*budl, key);
        }
        motionDone = true;
    } else if (msg.value == BaniKeyEvent::kFirstCue) {
        Creature* t = target.get();
        // The target is tested again at the moment of the grab, because it may have gone, hidden
        // or moved out of reach since init.
        if (t != nullptr && t->isVisible() && ai::flatDistance(t->position, budl->position) < kReach) {
            InteractGrab grab(budl);
            t->acceptInteraction(grab);
        }
    }
}

// Takes the given creature, or else searches for the nearest visible bomb that nobody holds. exec
// also calls it with null to look for another bomb after a failed attempt.
int ActPickItem::init(Creature* arg) {
    budl->actionState = 0;
    Creature* found = arg;
    if (found == nullptr && itemMgr != nullptr) {
        // The search range doubles as the best distance so far: each closer bomb shrinks it, so
        // the last one accepted is the nearest.
        float range = kSearchRange;
        for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
            Creature* c = itemMgr->getObject(i);
            if (c == nullptr || c->objType != ObjectKind::Bomb || !c->isVisible() || c->heldBy.get() != nullptr)
                continue;
            const float d = budl->horizontalDistance(*c);
            if (d < range) {
                range = d;
                found = c;
            }
        }
    }
    // With nothing found the target is left empty and the child actions are not started; the next
    // exec then fails on the null target.
    if (found == nullptr) {
        target.reset();
        return 0;
    }
    target.set(found);
    AndAction::init(found);
    kPickLog.print(" set target to %x\n", 0u);
    return 0;
}

int ActPickItem::exec() {
    // Tested before the target, so a Budl that already holds something succeeds even if the target
    // has since vanished.
    if (budl->heldObject != nullptr) {
        budl->actionState = 0;
        budl->emotion = kEmotionDone;
        return kDone;
    }
    Creature* t = target.get();
    if (t == nullptr) {
        kPickLog.print("PICKEE IS NULL!\n");
        return kFailed;
    }
    if (!t->isVisible()) {
        kPickLog.print("BOMB IS NOT VISIBLE\n");
        return kFailed;
    }
    // The Budl itself may be the holder; only another holder ends the action.
    if (Creature* holder = t->heldBy.get(); holder != nullptr && holder != budl) {
        kPickLog.print("BOMB HOLDER IS NOT ME (%x) ME IS %x\n", 0u, 0u);
        budl->emotion = kEmotionLost;
        return kFailed;
    }
    const int status = AndAction::exec();
    // A failed child sequence does not end the action. The search starts again from the Budl's
    // present position, and failure is reported on a later call if no free bomb is left.
    if (status == kFailed) {
        init(nullptr);
        return kContinue;
    }
    return status;
}

void ActPickItem::cleanup() {
    kPickLog.print("### budl is%sholding\n", budl->heldObject != nullptr ? " " : " not ");
    Action::cleanup();
    target.reset();
}

int ActPickCreature::init(Creature* /*target*/) {
    // Nothing in the game sends a Budl here; custom content that does only gets the line.
    kPickLog.print("don't use this!\n");
    return 0;
}

// --- setting an item down

Vector3f ActPutItem::choosePutPoint(Creature& place) {
    // Looks for a free spot around the place by trying circles sized from its neighbours, nearest
    // neighbour first. The place itself is skipped in both scans, and its own position is the
    // answer when nothing is near or no circle has room.
    if (itemMgr == nullptr) return place.position;
    const float placeRadius = place.getBoundingRadius();
    // Distance of the last neighbour tried. Starting at -1 lets an item at distance 0 count in the
    // first pass.
    float beyond = -1.0f;
    for (;;) {
        Creature* ring = nullptr;
        float nearest = kNear;
        for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
            Creature* c = itemMgr->getObject(i);
            if (c == nullptr || c == &place) continue;
            const float d = c->position.distance(place.position);
            // Strictly farther than the last neighbour tried, so each pass moves outwards and the
            // outer loop must end. Items at exactly the same distance share one try.
            if (d > beyond && d <= nearest) {
                nearest = d;
                ring = c;
            }
        }
        if (ring == nullptr) {
            if (beyond >= 0.0f) kPickLog.print("no room to place !\n");
            return place.position;
        }
        // The circle is centred on the place, with 1.3 times the two radii as its own. Radii of 10
        // and 20 give 39, which is 9 more than the two need to touch. Eight candidates lie on it,
        // 45 degrees apart.
        const float f = 1.3f * (ring->getBoundingRadius() + placeRadius);
        for (int k = 0; k < 8; ++k) {
            const float a = float(k) * kPi / 4.0f;
            const Vector3f candidate{place.position.x + std::sin(a) * f, place.position.y,
                                     place.position.z + std::cos(a) * f};
            bool blocked = false;
            // Every other item is checked against the candidate, not just the neighbour that sized
            // the circle.
            for (int i = itemMgr->getFirst(); !itemMgr->isDone(i) && !blocked; i = itemMgr->getNext(i)) {
                Creature* c = itemMgr->getObject(i);
                if (c == nullptr || c == &place) continue;
                blocked = c->position.distance(candidate) < c->getBoundingRadius() + placeRadius;
            }
            if (!blocked) return candidate;
        }
        beyond = nearest;
    }
}

// Without a place the put point is the Budl's own position, and the first exec lets go there.
int ActPutItem::init(Creature* arg) {
    place.set(arg);
    putPoint = arg != nullptr ? choosePutPoint(*arg) : budl->position;
    return 0;
}

int ActPutItem::exec() {
    Creature* p = place.get();
    Vector3f d = putPoint - budl->position;
    // normalise returns the old length, so s is the distance left while d becomes the unit
    // direction used for walking below.
    const float s = d.normalise();
    if (p == nullptr || s <= p->getBoundingRadius()) {
        budl->targetVelocity = Vector3f{};
        // The vertical speed is kept, so stopping does not interrupt a fall.
        budl->velocity.x = budl->velocity.z = 0.0f;
        release(*budl);
        kPickLog.print("release GEM ! : dist %f\n", double(s));
        return kDone;
    }
    budl->currSpeed = budl->speedFor(0.5f);
    budl->targetVelocity = d * budl->currSpeed;
    return kContinue;
}

// --- using a bomb

Creature* ActPutBomb::searchTarget() {
    if (dayTekiMgr == nullptr) return nullptr;
    // Both the search limit and the best distance so far. The test is strict, so on a tie the
    // earlier candidate wins: dayTekiMgr's creatures, then dayBossMgr's, then gates.
    float best = budl->parms().budlProps.p66.value;
    Creature* found = nullptr;
    auto consider = [&](Creature* c) {
        const float d = budl->horizontalDistance(*c);
        if (d < best) {
            best = d;
            found = c;
        }
    };
    for (ObjectMgr* mgr : {dayTekiMgr, dayBossMgr}) {
        if (mgr == nullptr) continue;
        for (int i = mgr->getFirst(); !mgr->isDone(i); i = mgr->getNext(i)) {
            Creature* c = mgr->getObject(i);
            if (c == nullptr || !c->isVisible() || !c->isAlive() || !c->isTargetable() || c->objType == kMizuBoss)
                continue;
            consider(c);
        }
    }
    if (itemMgr != nullptr) {
        for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
            Creature* c = itemMgr->getObject(i);
            // Gates only need to be alive; the visibility and targetable tests used for creatures
            // are not applied to them.
            if (c != nullptr && c->objType >= kFirstGate && c->objType <= kLastGate && c->isAlive()) consider(c);
        }
    }
    return found;
}

void ActPutBomb::warnOthers() {
    kPickLog.print("*** WARN BUDLS +++++++++++++++++++++\n");
    const float radius = budl->parms().budlProps.p71.value;
    forEachBudl([&](Budl& other) {
        if (&other == budl || budl->horizontalDistance(other) >= radius) return;
        InteractWarn warn(budl);
        other.acceptInteraction(warn);
    });
}

// Entered from init or from the search. Others are warned already here, and both timers start
// afresh so that an earlier target's waiting or backing away does not count.
void ActPutBomb::startAim(Creature* found) {
    target = found;
    kPickLog.print("+++++ INIT AIM\n");
    state = kAim;
    warnOthers();
    backOff = 0.0f;
    aimTimer = budl->parms().budlProps.p72.value;
}

// Called on nearly every exec, so it starts the pose only when another motion is playing; an
// unconditional start would keep restarting the motion.
void ActPutBomb::holdPose() {
    if (budl->lowerAnimator.motionNumber != kPickMotion) startHoldPose(*budl);
}

void ActPutBomb::drop() {
    budl->startMotion(kSowMotion, kSowMotion);
    BombItem* bomb = heldBomb(*budl);
    release(*budl);
    if (bomb != nullptr) {
        const float a = budl->faceDirection;
        // Adds a small toss to the velocity the bomb has after release: 40 along the facing and
        // 200 upwards. Facing angle 0 adds (0, 200, 40).
        bomb->velocity = bomb->velocity + Vector3f{40.0f * std::sin(a), 200.0f, 40.0f * std::cos(a)};
        bomb->receiveUser(BombItem::kUserSet);
    }
    motionDone = false;
    state = kDrop;
}

// Skips search and aiming: the Budl snaps to face the point and the throw motion starts at once.
// throwAtPoint stays set until the next init, so throwBomb uses this point and not a creature.
void ActPutBomb::throwAt(const Vector3f& point) {
    target = nullptr;
    throwPoint = point;
    throwAtPoint = true;
    const Vector3f d = point - budl->position;
    budl->faceDirection = wrapAngle(std::atan2(d.x, d.z));
    motionDone = false;
    budl->startMotion(kSowMotion, kSowMotion);
    state = kThrowing;
}

int ActPutBomb::init(Creature* /*arg*/) {
    throwAtPoint = false;
    captainBumped = false;
    state = kStart;
    budl->actionState = 0;
    target = nullptr;
    // A setting of 0 means the bomb is dropped straight away with no target search; without the
    // constants the value is 1 and the search runs.
    const int plainDrops = AIConstant::instance != nullptr ? AIConstant::instance->parms.p16.value : 1;
    // Empty hands leave the state at kStart, and the next exec fails with the lost emotion.
    if (budl->heldObject == nullptr) return 0;
    if (plainDrops == 0) {
        holdPose();
        drop();
        return 0;
    }
    Creature* found = searchTarget();
    // A gate goes straight to setting down and an enemy to aiming. With no target the Budl stands
    // and searches again on each exec.
    if (found != nullptr && found->objType >= kFirstGate && found->objType <= kLastGate) {
        target = found;
        state = kSetDown;
    } else if (found != nullptr) {
        startAim(found);
    } else {
        state = kSearch;
    }
    holdPose();
    return 0;
}

void ActPutBomb::throwBomb() {
    BombItem* bomb = heldBomb(*budl);
    Vector3f aim = throwPoint;
    if (!throwAtPoint && target != nullptr) {
        aim = target->getCentre();
        // The part with the id "beat", where the target has one, is a better aim than the centre
        // of the whole creature.
        if (target->collInfo != nullptr && target->collInfo->hasParts()) {
            kPickLog.print("beat found !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!\n");
            if (CollPart* beat = target->collInfo->getSphere(FourCharId{"beat"})) aim = beat->centre;
        }
    }
    const Vector3f v = calcThrowVelocity(budl->headTopPos, budl->parms().budlProps.p70.value, aim);
    // Letting go comes before the velocities are written, so nothing the release does to the
    // bomb's motion can override the throw.
    release(*budl);
    if (bomb == nullptr) return;
    bomb->velocity = bomb->targetVelocity = v;
    bomb->transit(BombItem::kThrown);
    bomb->flags &= ~kBombLit;
}

int ActPutBomb::exec() {
    // Once a captain has bumped the Budl, the bomb logic stays suspended and the look-at state is
    // entered again whenever it was left; init clears the flag.
    if (captainBumped) {
        if (!budl->inState(kLookAtState)) budl->transit(kLookAtState);
        return kContinue;
    }
    if (state != kThrowing && state != kDrop) holdPose();
    // Handled before the general empty-hand test: the throw waits for its motion to finish, and
    // only then does a lost bomb make it fail.
    if (state == kThrowing) {
        standStill(*budl);
        if (!motionDone) return kContinue;
        if (budl->heldObject == nullptr) return kFailed;
        throwBomb();
        return kDone;
    }
    // kDrop is exempt because drop has already let go of the bomb and only the motion is left to
    // play out.
    if (state != kDrop && budl->heldObject == nullptr) {
        budl->emotion = kEmotionLost;
        return kFailed;
    }
    const auto& p = budl->parms().budlProps;
    const float dt = gsys->frameDt;
    switch (state) {
        case kDrop:
            standStill(*budl);
            return motionDone ? kDone : kContinue;
        case kStart:
            return kDone;
        case kSearch:
            standStill(*budl);
            if (Creature* found = searchTarget(); found != nullptr) startAim(found);
            return kContinue;
        case kAim: {
            if (target == nullptr || !target->isVisible() || !target->isAlive()) {
                state = kSearch;
                return kContinue;
            }
            const float turn = turnTo(*budl, target->position);
            // Turns by a tenth of the remaining angle per call, whatever the frame time: 1.0
            // radian off becomes 0.9, then 0.81.
            budl->faceDirection = wrapAngle(budl->faceDirection + 0.1f * turn);
            aimTimer -= dt;
            // Distance to the target's edge, not its centre: 100 away from a target of centre
            // radius 30 gives 70. The p67 to p68 band below is the throwing range.
            const float e = budl->horizontalDistance(*target) - target->getCentreRadius();
            const Vector3f toward = flatDirection(budl->position, target->position);
            if (e > p.p67.value && e < p.p68.value) {
                // Throws only when within 18 degrees of the target and the aim time has run out.
                // That time also runs while walking into range.
                if (std::fabs(turn) < kPi / 10.0f && aimTimer <= 0.0f) {
                    motionDone = false;
                    budl->startMotion(kSowMotion, kSowMotion);
                    state = kThrowing;
                } else {
                    budl->targetVelocity = Vector3f{};
                }
            } else if (e >= p.p68.value) {
                budl->setSpeed(0.5f, toward);
                backOff = 0.0f;
            } else {
                budl->setSpeed(0.5f, toward * -1.0f);
                // Time spent too close adds up, even across spells inside the throwing band;
                // getting too far away or a new aim resets it. Past p69 the Budl gives up on
                // throwing and walks in to set the bomb down.
                backOff += dt;
                if (backOff >= p.p69.value) state = kSetDown;
            }
            return kContinue;
        }
        case kSetDown: {
            if (target == nullptr) {
                state = kSearch;
                return kContinue;
            }
            const float turn = turnTo(*budl, target->position);
            budl->faceDirection = wrapAngle(budl->faceDirection + 0.1f * turn);
            // Both nearness and facing are needed, so a Budl that arrives turned away keeps
            // turning before it lets go.
            if (budl->horizontalDistance(*target) <= p.p73.value && std::fabs(turn) < kPi / 10.0f) {
                warnOthers();
                BombItem* bomb = heldBomb(*budl);
                release(*budl);
                kPickLog.print("BOMB SET!\n");
                if (bomb != nullptr) bomb->transit(BombItem::kSet);
                return kDone;
            }
            budl->setSpeed(0.5f, flatDirection(budl->position, target->position));
            return kContinue;
        }
        default:
            return kContinue;
    }
}

void ActPutBomb::procAnimMsg(Budl& /*owner*/, Msg& msg) {
    // The pick motion used as the hold pose can finish too, so an end counts only in the two
    // states that wait for one.
    if (msg.value == BaniKeyEvent::kFinished && (state == kDrop || state == kThrowing)) motionDone = true;
}

void ActPutBomb::procCollideMsg(Budl& /*owner*/, Msg& msg) {
    // Only a Budl still searching reacts to a captain's touch. Once a target is chosen, bumps no
    // longer interrupt it.
    if (state != kSearch || msg.creature == nullptr || msg.creature->objType != ObjectKind::Navi) return;
    auto* captain = static_cast<Navi*>(msg.creature);
    if (captain->stickers != nullptr || budl->isKinoko()) return;
    if (RumbleMgr* r = gameflow().rumbleMgr) r->startForPlayer(kRumbleBump, captain->playerIndex);
    captainBumped = true;
    budl->leader = captain;
}

// --- rescuing

int ActRescue::surviveLimit(int frameRateMode) { return frameRateMode == 0 ? 80 : frameRateMode == 1 ? 40 : 20; }

// Anything but a Budl becomes a null target, and the first exec then fails with the lost emotion.
int ActRescue::init(Creature* arg) {
    target = asBudl(arg);
    step = 0;
    survive = 0;
    keyCame = throwDone = turning = false;
    budl->startMotion(kWalkMotion, kWalkMotion, false);
    return 0;
}

// Picks the point to throw towards. Without a way point it is the Budl's own position; within the
// nearest way point's width it is that way point's centre.
void ActRescue::chooseShore() {
    shore = budl->position;
    RouteMgr* routes = GameCoreSection::routeMgr;
    const WayPoint* w =
        routes != nullptr ? way_points::getNearestWayPoint(*routes, FourCharId{"test"}, budl->position, true) : nullptr;
    if (w != nullptr) {
        const float r = w->width;
        shore = w->position;
        if (budl->position.distance(w->position) > r) {
            Vector3f u = budl->position - w->position;
            u.normalise();
            // From outside, the aim is a point inside the near edge. With a width of 50 and a way
            // point 200 away, it lies 40 from the centre and 160 from the Budl.
            shore = w->position + u * (0.8f * r);
        }
    }
    shore.y += 30.0f;
}

int ActRescue::exec() {
    if (target == nullptr) {
        budl->emotion = kEmotionLost;
        return kFailed;
    }
    if (!target->isAlive()) {
        budl->emotion = kEmotionFail;
        return kFailed;
    }
    const int s = target->currentStateId();
    // These three states set the count back to 0, so it measures an unbroken run of calls spent
    // outside them.
    if (s == BudlStateId::kWaterHanged || s == BudlStateId::kFlying || s == BudlStateId::kDrown) {
        survive = 0;
    } else {
        ++survive;
        kRescueLog.print("target survive : timer =%d\n", int(survive));
    }
    // Strictly more than the limit: in frame rate mode 1 the limit is 40, so the 41st counted call
    // in a row is the first to pass.
    const bool recovered = survive > surviveLimit(gsys->frameRateMode);
    switch (step) {
        case 0:
            if (recovered) {
                budl->emotion = kEmotionDone;
                return kDone;
            }
            if (budl->position.distance(target->position) < 5.0f) {
                budl->startMotion(kHoldMotion, kTreadMotion);
                // Cleared before the step changes, so that only a key arriving during the lift can
                // complete it.
                keyCame = false;
                step = 1;
            } else {
                budl->setSpeed(0.7f, flatDirection(budl->position, target->position));
            }
            return kContinue;
        case 1:
            budl->targetVelocity = Vector3f{};
            if (keyCame) {
                // From here the target hangs on the rescuer, a state that holds the survival count
                // at 0. Recovery in the carrying step therefore means that it left this state some
                // time ago.
                target->transit(BudlStateId::kWaterHanged);
                step = 2;
                chooseShore();
            }
            return kContinue;
        case 2: {
            if (recovered) {
                budl->emotion = kEmotionDone;
                return kDone;
            }
            const float a = budl->faceDirection;
            // Placed anew on each call, 5 behind the Budl and 10 above it: facing angle 0 gives an
            // offset of (0, 10, -5).
            target->position = budl->position + Vector3f{-5.0f * std::sin(a), 10.0f, -5.0f * std::cos(a)};
            if (budl->position.distance(shore) < 200.0f) {
                turning = true;
                // Flags left over from the lift are cleared, or the throw could fire before its
                // motion has started.
                keyCame = throwDone = false;
                step = 3;
                kRescueLog.print("INIT THROW!\n");
            } else {
                budl->setSpeed(0.5f, flatDirection(budl->position, shore));
            }
            return kContinue;
        }
        default:
            break;
    }
    budl->targetVelocity = Vector3f{};
    if (turning) {
        const float t = turnTo(*budl, shore);
        // Within 14.4 degrees counts as facing the shore. Only now does the throw motion start,
        // and procAnimMsg begins to accept its keys.
        if (std::fabs(t) < kTwoPi / 25.0f) {
            turning = false;
            budl->startMotion(kThrowMotion, kThrowMotion);
            kRescueLog.print("THROW MOTION START\n");
        }
        budl->faceDirection = wrapAngle(budl->faceDirection + 0.3f * t * gsys->frameDt);
    }
    if (keyCame) {
        kRescueLog.print("got key : target state = %d\n", target->currentStateId());
        // Thrown only if the target is still within 15 units; otherwise the key is used up with no
        // throw.
        if (target->position.distance(budl->position) < 15.0f) {
            const Vector3f v = calcThrowVelocity(budl->position, 200.0f, shore);
            target->transit(BudlStateId::kFlying);
            // Written after the change of state, so entering the flying state cannot overwrite the
            // throw velocity.
            target->velocity = target->targetVelocity = v;
            kRescueLog.print("throw Budl !\n");
        }
        keyCame = false;
    }
    // Tested after the key, so a key and an end that arrive between the same two calls still throw
    // before the action finishes.
    if (throwDone) {
        budl->emotion = kEmotionDone;
        kRescueLog.print("rescue done\n");
        return kDone;
    }
    return kContinue;
}

void ActRescue::procAnimMsg(Budl& /*owner*/, Msg& msg) {
    // While the Budl is still turning, the hold motion is playing, so its keys must not count as
    // the throw's.
    const bool throwing = step == 3 && !turning;
    if (msg.value == BaniKeyEvent::kFirstCue && (step == 1 || throwing)) keyCame = true;
    if (msg.value == BaniKeyEvent::kFinished) {
        // Motions without their keys: the lift and the throw act at their ends.
        if (step == 1) keyCame = true;
        if (throwing) {
            if (!keyCame) {
                keyCame = true;
                // Runs the throw at once, before throwDone is set. The result is ignored here, and
                // a later exec reports the end.
                exec();
            }
            throwDone = true;
        }
    }
}

// --- the mushroom Budl

int ActKinoko::init(Creature* arg) {
    budl->actionState = 0;
    // A null argument keeps the source from an earlier init.
    if (arg != nullptr) source.set(arg);
    state = kFlock;
    return 0;
}

// The leader comes before the owner. Either may be missing, so callers have to expect null.
Navi* ActKinoko::captain() const { return budl->leader != nullptr ? budl->leader : budl->owner; }

// Picks a new stroll and also serves as the way back to flocking from the chase and the drain.
void ActKinoko::newWander() {
    state = kFlock;
    // Between strolls lie at least 1.5 seconds; a random value of 0.5 gives 2.5.
    wanderTimer = 1.5f + 2.0f * ai::rand();
    Creature* s = source.get();
    const Vector3f u = s != nullptr ? flatDirection(budl->position, s->position) : facingVector(budl->faceDirection);
    // One of the two directions at right angles to the line to the source, so the Budl circles it
    // instead of walking in or out. The spread below tilts the path slightly towards or away from
    // it.
    Vector3f side = ai::rand() > 0.5f ? Vector3f{-u.z, 0.0f, u.x} : Vector3f{u.z, 0.0f, -u.x};
    const float spread = -0.1f + 0.2f * ai::rand();
    side = side + u * spread;
    side.normalise();
    wanderDir = side;
    if (s != nullptr) playOn(*s, kSeSpread);
}

int ActKinoko::flock() {
    Creature* s = source.get();
    if (s == nullptr || !s->isAlive()) return kFailed;
    Navi* navi = captain();
    if (navi != nullptr && budl->horizontalDistance(*navi) < 120.0f) {
        state = kChase;
        return kContinue;
    }
    wanderTimer -= gsys->frameDt;
    if (wanderTimer < 0.0f) newWander();
    int n = 0;
    Vector3f mean;
    Budl* nearest = nullptr;
    // Only a fellow closer than 50 is crowding; those farther away still count towards the mean
    // position.
    float nearestDistance = 50.0f;
    SearchBuffer& around = budl->searchBuffer;
    for (int i = around.getFirst(); !around.isDone(i); i = around.getNext(i)) {
        Budl* other = asBudl(around.getObject(i));
        if (other == nullptr || other == budl || !other->isKinoko()) continue;
        ++n;
        mean = mean + other->position;
        const float d = budl->horizontalDistance(*other);
        if (d < nearestDistance) {
            nearestDistance = d;
            nearest = other;
        }
    }
    Vector3f direction = wanderDir;
    if (n > 0) {
        const Vector3f h = facingVector(budl->faceDirection);
        if (nearest != nullptr) {
            Vector3f away = budl->position - nearest->position;
            away.y = 0.0f;
            // The vector away is not normalised, so the facing hardly matters unless two stand on
            // the same spot; then it alone gives the direction.
            direction = away * 0.99f + h * 0.01f;
        } else {
            const Vector3f c = flatDirection(budl->position, mean * (1.0f / float(n)));
            // With nobody crowding, half the pull is towards the others' mean position, and the
            // rest keeps the present heading with a little of the stroll.
            direction = c * 0.5f + h * 0.4f + wanderDir * 0.1f;
        }
        if (direction.normalise() == 0.0f) direction = h;
    }
    budl->setSpeed(0.3f, direction);
    // Straying 100 or more from the source overrides the flock speed and direction just set, and
    // leads the Budl back faster.
    if (budl->horizontalDistance(*s) >= 100.0f) budl->setSpeed(0.5f, flatDirection(budl->position, s->position));
    return kContinue;
}

int ActKinoko::chase() {
    Creature* s = source.get();
    if (s == nullptr || !s->isAlive()) return kFailed;
    Navi* navi = captain();
    // The chase is leashed to the source, not to the captain: more than 500 away from it, the Budl
    // gives up and flocks again.
    if (navi == nullptr || budl->horizontalDistance(*s) > 500.0f) {
        newWander();
        return kContinue;
    }
    if (budl->horizontalDistance(*navi) < 25.0f) {
        state = kLeap;
        const float a = budl->faceDirection;
        // The leap goes 50 forwards along the facing and 170 upwards, so facing angle 0 gives (0,
        // 170, 50). No steering follows while in the air.
        budl->velocity = budl->targetVelocity = Vector3f{50.0f * std::sin(a), 170.0f, 50.0f * std::cos(a)};
    } else {
        budl->setSpeed(1.0f, flatDirection(budl->position, navi->position));
    }
    return kContinue;
}

int ActKinoko::exec() {
    switch (state) {
        case kFlock:
            return flock();
        case kChase:
            return chase();
        case kLeap: {
            // Ground under the Budl means the leap has missed, and the chase resumes.
            if (budl->groundTriangle != nullptr) {
                state = kChase;
                return kContinue;
            }
            Navi* navi = captain();
            if (navi != nullptr && budl->position.distance(navi->position) < 12.0f) {
                CollPart* head = navi->collInfo != nullptr && navi->collInfo->hasParts()
                                     ? navi->collInfo->getSphere(FourCharId{"head"})
                                     : nullptr;
                // The head part is null when the captain has no collision parts, and the Budl is
                // then stuck on without a particular part.
                budl->startStickPart(navi, head);
                state = kDrain;
                budl->startMotion(kClingMotion, kClingMotion);
            }
            return kContinue;
        }
        case kDrain:
            // Coming loose for whatever reason resumes the chase, while a dead host is let go of
            // and the Budl goes back to its source.
            if (!budl->isStuck()) {
                state = kChase;
            } else if (budl->stickTarget != nullptr && !budl->stickTarget->isAlive()) {
                budl->endStick();
                newWander();
            }
            return kContinue;
        default:
            return kContinue;
    }
}

void ActKinoko::procAnimMsg(Budl& /*owner*/, Msg& msg) {
    // Each first cue of the cling motion drains once, so the motion sets the pace. Cues from other
    // states are ignored.
    if (state != kDrain || msg.value != BaniKeyEvent::kFirstCue) return;
    Navi* navi = naviMgr != nullptr ? naviMgr->findClosestNavi(budl->position) : nullptr;
    if (navi == nullptr) {
        // Custom content without a captain: nothing to drain.
        kPickLog.print("kinoko no navi!\n");
        return;
    }
    InteractSuck suck(budl, 0.5f);
    // The sound plays only when the captain accepts the drain, so a refused one stays silent.
    if (navi->acceptInteraction(suck)) playPlayerSeByIndex(kSeDrain);
}
