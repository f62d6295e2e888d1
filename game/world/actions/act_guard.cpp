/*
 * Links guards into chains by letting each Budl hold one neighbour on its left and one on its
 * right. exec looks for a guard with a free hand, takes it, tries once for a second neighbour on
 * the other side, and from then on only pulls on the links with springs. Every link is stored at
 * both ends, crosswise: the left hand of one is the right hand of the other. takeHand writes both
 * ends and cleanup must release both.
 */
#include "game/world/actions/act_guard.h"

#include <cmath>
#include <cstdint>

#include "game/world/actions/act_move.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"aiGuard"};

constexpr int kWaitMotion = 3;  // "WAIT"
constexpr float kSpring = 13.0f;
constexpr float kDamping = 0.1f;
constexpr float kTurnRate = 2.0f;
constexpr float kQuarter = 1.5707964f;
constexpr int kShortestRing = 3;  // links: a ring shorter than this is refused

// Keeps only the low bits where pointers are wider than unsigned, so the result is fit for the log
// and nothing else.
unsigned address(const void* p) { return unsigned(reinterpret_cast<std::uintptr_t>(p)); }

float heading(const Vector3f& from, const Vector3f& to) { return std::atan2(to.x - from.x, to.z - from.z); }

Budl* budlOf(const CreatureRef& ref) { return static_cast<Budl*>(ref.get()); }

bool isGuard(Budl& budl) { return budl.isVisible() && budl.mode == ActGuard::kGuardMode; }

// The guard action a Budl is running when it is a visible guard, else null.
ActGuard* runningGuard(Budl& budl) {
    // The running child is compared with the guard child before the cast, since the current child
    // may be any other action.
    if (!isGuard(budl) || budl.aiAction == nullptr) return nullptr;
    Action* running = budl.aiAction->currentChild();
    return running != nullptr && running == budl.aiAction->child(TopAction::kGuard) ? static_cast<ActGuard*>(running)
                                                                                    : nullptr;
}

// Whether `to` is reached from `from` through held hands in fewer than `links` links.
bool linkedWithin(Budl* from, const Budl* to, int links) {
    // The link count bounds the recursion, which would otherwise circle in a closed ring. In a
    // chain A-B-C-D with 3 links, C is found from A, as the calls run with 3, 2 and 1; D would be
    // reached with 0 and is not.
    if (from == nullptr || links <= 0) return false;
    if (from == to) return true;
    return linkedWithin(static_cast<Budl*>(ActGuard::leftHand(*from)), to, links - 1) ||
           linkedWithin(static_cast<Budl*>(ActGuard::rightHand(*from)), to, links - 1);
}

}  // namespace

ActGuard* ActGuard::of(Budl& budl) {
    return budl.aiAction != nullptr ? static_cast<ActGuard*>(budl.aiAction->child(TopAction::kGuard)) : nullptr;
}

// Goes through the running guard, so a Budl that is hidden or has left guard mode counts as
// holding nobody, whatever its fields still say.
Creature* ActGuard::leftHand(Budl& budl) {
    ActGuard* guard = runningGuard(budl);
    return guard != nullptr ? guard->left.get() : nullptr;
}

Creature* ActGuard::rightHand(Budl& budl) {
    ActGuard* guard = runningGuard(budl);
    return guard != nullptr ? guard->right.get() : nullptr;
}

// `freeSide` is -1 when either hand will do, 1 when the other's right hand must be free and 0 for
// its left. A find also replaces `target` and `angle`; without one both stay as they were.
Budl* ActGuard::search(float range, const Budl* besides, int freeSide) {
    if (budlMgr == nullptr) return nullptr;
    Budl* best = nullptr;
    float bestDistance = range;
    for (int i = budlMgr->getFirst(); !budlMgr->isDone(i); i = budlMgr->getNext(i)) {
        auto* other = static_cast<Budl*>(budlMgr->getObject(i));
        if (other == nullptr || other == budl || other == besides || !isGuard(*other)) continue;
        ActGuard* guard = of(*other);
        // The guard action exists in the tree even when it is not set up; `ready` holds only
        // between init and cleanup.
        if (guard == nullptr || !guard->ready) continue;
        if (freeSide < 0) {
            if (leftHand(*other) != nullptr && rightHand(*other) != nullptr) continue;
        } else {
            if ((freeSide == 1 ? rightHand(*other) : leftHand(*other)) != nullptr) continue;
            // A ring must be at least three links long.
            if (linkedWithin(other, budl, kShortestRing)) continue;
        }
        const float d = ai::flatDistance(other->position, budl->position);
        if (d < bestDistance) {
            best = other;
            bestDistance = d;
        }
    }
    if (best != nullptr) {
        angle = heading(best->position, budl->position);
        target.set(best);
    }
    return best;
}

int ActGuard::init(Creature* /*arg*/) {
    target.reset();
    left.reset();
    right.reset();
    search(kReach, nullptr, -1);
    timer = kSearchSeconds;
    wait = false;
    ready = true;
    budl->startMotion(kWaitMotion, kWaitMotion, false, false);
    return 0;
}

bool ActGuard::takeHand(Budl& other, int handSide) {
    ActGuard* guard = of(other);
    if (guard == nullptr) return false;
    // The other's right hand goes with this Budl's left, and the reverse.
    CreatureRef& hand = handSide == 1 ? guard->right : guard->left;
    if ((handSide == 1 ? rightHand(other) : leftHand(other)) != nullptr) {
        kLog.print(handSide == 1 ? "CANNOT HAPPEN !!!! right hand duplicates %x->%x\n"
                                 : "CANNOT HAPPEN !!!! left hand duplicates %x->%x\n",
                   address(&other), address(budl));
    }
    hand.set(budl);
    guard->landPos = other.position;
    // Stops the other from searching on its own: its next exec goes straight to the springs.
    guard->wait = true;
    (handSide == 1 ? left : right).set(&other);
    return other.isVisible();
}

void ActGuard::spring(Creature& neighbour, bool turn) {
    const float dt = gsys->frameDt;
    const Vector3f d = neighbour.position - budl->position;
    const float o = d.length();
    if (o > 0.0f) {
        // The pull grows with the stretch and turns into a push when the two are too close. At a
        // distance of 40 with `handDist` 30 and a frame of 0.1 s, the speed toward the neighbour
        // gains 10 * 13 * 0.1 = 13. Dividing by the distance makes `d` a unit vector, hence the
        // zero test above.
        const float pull = (o - handDist) * kSpring * dt / o;
        budl->velocity.x += d.x * pull - budl->velocity.x * kDamping * dt;
        budl->velocity.y += d.y * pull - budl->velocity.y * kDamping * dt;
        budl->velocity.z += d.z * pull - budl->velocity.z * kDamping * dt;
    }
    if (!turn) return;
    const float toward = std::atan2(d.x, d.z);
    // Of the two headings square to the link, takes the one nearer to the neighbour's own, so the
    // chain faces one way. For a neighbour along +x (a quarter turn) that faces 0, the result is
    // 0.
    const float wanted =
        angleDifference(toward, neighbour.faceDirection) > 0.0f ? toward - kQuarter : toward + kQuarter;
    budl->faceDirection =
        wrapAngle(budl->faceDirection + kTurnRate * dt * angleDifference(wanted, budl->faceDirection));
}

int ActGuard::exec() {
    ai::stop(*budl);
    Budl* aim = budlOf(target);
    if (aim == nullptr && !wait) {
        // Keep looking, for six seconds in all.
        timer -= gsys->frameDt;
        if (timer < 0.0f) return kFailed;
        search(kReach, nullptr, -1);
        return kContinue;
    }
    // Set by this Budl or by a neighbour that took its hand. Only init clears it, so a linked
    // guard stays here and never finishes by itself.
    if (wait) {
        if (Creature* l = left.get()) spring(*l, true);
        if (Creature* r = right.get()) spring(*r, false);
        return kContinue;
    }
    if (left.get() != nullptr || right.get() != nullptr) {
        kLog.print("############ left is %x right is %x but wait is false\n", address(left.get()),
                   address(right.get()));
    }
    if (!isGuard(*aim)) {
        side = ai::rand() < 0.5f ? 0 : 1;
    } else {
        const bool leftHeld = leftHand(*aim) != nullptr;
        const bool rightHeld = rightHand(*aim) != nullptr;
        // Others may have linked to the target since the search; dropping it makes the next call
        // look again.
        if (leftHeld && rightHeld) {
            target.reset();
            return kContinue;
        }
        side = leftHeld ? 1 : (rightHeld ? 0 : (ai::rand() < 0.5f ? 0 : 1));
    }
    if (!takeHand(*aim, side)) {
        target.reset();
        return kContinue;
    }
    wait = true;
    handDist = kHandDistance;
    // After taking a right hand (1) with its own left, this Budl has its right hand free and needs
    // a left one (0). The first neighbour is excluded from the search.
    side = 1 - side;
    if (Budl* second = search(kSecondReach, aim, side)) takeHand(*second, side);
    ai::stop(*budl);
    return kContinue;
}

void ActGuard::cleanup() {
    target.reset();
    if (auto* l = budlOf(left)) {
        if (ActGuard* guard = of(*l)) {
            // A neighbour's hand is released only if it still holds this Budl, so a newer link of
            // the neighbour survives.
            if (guard->right.get() == budl) guard->right.reset();
        }
    }
    if (auto* r = budlOf(right)) {
        if (ActGuard* guard = of(*r)) {
            if (guard->left.get() == budl) guard->left.reset();
        }
    }
    left.reset();
    right.reset();
    // Takes this Budl out of the searches of the other guards.
    ready = false;
}

void ActGuard::dump() {
    if (Creature* t = target.get()) {
        kLog.print(" xx target = %x(%.1f,%.1f) timer = %.1f\n", address(t), double(t->position.x),
                   double(t->position.z), double(timer));
    } else {
        kLog.print(" target is null (%x)\n", address(t));
    }
    kLog.print(" wait = %s landPos=(%.1f,%.1f)\n", wait ? "true" : "false", double(landPos.x), double(landPos.z));
    kLog.print(" currPos(%.1f,%.1f)\n", double(budl->position.x), double(budl->position.z));
}
