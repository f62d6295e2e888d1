/*
 * Runs the pulling of buried Budls through two cooperating actions. ActPullout chooses a sprout
 * and starts the inherited action chain on it, then chooses again when that chain stops.
 * ActPulloutCreature works on one sprout: exec turns the Budl and starts the pull on both sides,
 * while procAnimMsg notes when the sprout comes loose and when the motion ends. The cleanup of
 * each drops its target reference.
 */
#include "game/world/actions/act_pullout.h"

#include <cmath>

#include "game/world/actions/act_move.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_state.h"
#include "game/world/items/interaction.h"
#include "src/sysBrisel/shape/bani_animator.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr int kMotionNuku = 5;  // "NUKU"

// Zero points along +z and +x is a quarter turn: going from (0, 0) to (10, 0) in x and z gives
// 1.571.
float heading(const Vector3f& from, const Vector3f& to) { return std::atan2(to.x - from.x, to.z - from.z); }

// The signed difference from `facing` to `wanted`, on the shorter side.
float angleBetween(float facing, float wanted) {
    constexpr float kTurn = 6.2831855f;
    constexpr float kHalf = 3.1415927f;
    // fmod keeps the result within one turn of zero, so a single correction is enough. Facing 3.0
    // and wanting -3.0 gives -6.0, which becomes 0.283.
    float d = std::fmod(wanted - facing, kTurn);
    if (d > kHalf) d -= kTurn;
    if (d < -kHalf) d += kTurn;
    return d;
}

Budl* sproutNear(Budl& self) {
    if (budlMgr == nullptr) return nullptr;
    Budl* found[ActPullout::kMaxCandidates];
    int count = 0;
    for (int i = budlMgr->getFirst(); !budlMgr->isDone(i) && count < ActPullout::kMaxCandidates;
         i = budlMgr->getNext(i)) {
        auto* other = static_cast<Budl*>(budlMgr->getObject(i));
        if (other == nullptr || other == &self || !other->isBuried()) continue;
        if (ai::flatDistance(other->position, self.position) >= ActPullout::kSearchRange) continue;
        found[count++] = other;
    }
    if (count == 0) return nullptr;
    int pick = int(ai::rand() * float(count));
    if (pick > count - 1) pick = count - 1;
    return found[pick];
}

}  // namespace

int ActPullout::init(Creature* a) {
    Creature* aim = a != nullptr ? a : sproutNear(*budl);
    // With nothing to pull the call still returns 0; the empty target makes the next exec answer
    // kDone.
    if (aim == nullptr) {
        target.reset();
        return 0;
    }
    target.set(aim);
    return AndAction::init(aim);
}

int ActPullout::exec() {
    if (target.get() == nullptr) return kDone;
    // cleanup sets this flag, so a later run waits for the leader's plucking instead of pulling,
    // and fails once the leader is gone or leaves kNuku.
    if (budl->pluckAssist != 0) {
        Navi* captain = budl->leader;
        if (captain == nullptr || captain->currentStateId() != NaviStateId::kNuku) return kFailed;
        ai::stop(*budl);
        budl->faceDirection = ai::turnBy(budl->faceDirection, heading(budl->position, captain->position), 1.0f);
        return kContinue;
    }
    // Success and failure of the chain both lead to a new search, so one lost sprout does not end
    // the action.
    if (AndAction::exec() != kContinue) init(nullptr);
    return kContinue;
}

void ActPullout::cleanup() {
    Action::cleanup();
    budl->pluckAssist = 1;
    target.reset();
}

int ActPulloutCreature::init(Creature* t) {
    target.set(t);
    phase = kTurning;
    ai::stop(*budl);
    released = false;
    return 0;
}

int ActPulloutCreature::exec() {
    ai::stop(*budl);
    auto* sprout = static_cast<Budl*>(target.get());
    if (phase == kTurning) {
        if (sprout == nullptr) return kFailed;
        const float wanted = heading(budl->position, sprout->position);
        budl->faceDirection = ai::turnBy(budl->faceDirection, wanted, 0.4f);
        if (std::fabs(angleBetween(budl->faceDirection, wanted)) < kFacedWithin) {
            phase = kPulling;
            budl->startMotion(kMotionNuku, kMotionNuku);
            InteractPullout pull(budl);
            sprout->acceptInteraction(pull);
            pullTime = 0.0f;
        }
    } else if (phase == kPulling) {
        pullTime += gsys->frameDt;
        // frameDt adds up until it reaches pluckValue: a value of 2 takes about 60 frames of 1/30.
        // The phase changes only when kFinished arrives.
        if (sprout != nullptr && pullTime >= float(sprout->pluckValue)) {
            budl->finishMotions();
            sprout->finishMotions();
        }
        budl->velocity.x = 0.0f;
        budl->velocity.z = 0.0f;
    } else if (phase == kPulled) {
        return kDone;
    }
    return kContinue;
}

void ActPulloutCreature::cleanup() {
    auto* sprout = static_cast<Budl*>(target.get());
    // Also reached when the action ends during kTurning, as released is set only by the key in
    // procAnimMsg.
    if (!released && sprout != nullptr) sprout->transit(BudlStateId::kBury);
    target.reset();
}

void ActPulloutCreature::procAnimMsg(Budl& /*owner*/, Msg& msg) {
    if (msg.value == BaniKeyEvent::kFinished) {
        phase = kPulled;
    } else if (msg.value == BaniKeyEvent::kFirstCue + 1) {
        released = true;
        auto* sprout = static_cast<Budl*>(target.get());
        if (sprout != nullptr) sprout->setColourModel(sprout->pluckValue);
    }
}
