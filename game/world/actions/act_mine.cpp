/*
 * Sends a Budl to a bomb generator to fetch a bomb: it looks about, walks up, plays the take
 * motion, and take() creates the bomb and has the Budl grab it. exec moves through these steps by
 * distance and elapsed time, while procAnimMsg can advance the look and the take earlier from
 * motion events. The outcome is also left in the Budl's emotion on most endings.
 */
#include "game/world/actions/act_mine.h"

#include <cstdint>

#include "game/world/actions/act_move.h"
#include "game/world/budlet/budl.h"
#include "game/world/items/bomb_item.h"
#include "game/world/items/interaction.h"
#include "src/sysBrisel/shape/bani_animator.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"PickItem"};
const ambrel::ModuleLog kItemLog{"itemObject"};
constexpr int kNoBomb = 1;  // emotions
constexpr int kGotIt = 6;

}  // namespace

int ActMine::init(Creature* target) {
    budl->actionState = 0;
    generator = nullptr;
    if (target == nullptr || target->objType != BombGenItem::kObjectType) {
        // Custom content may send a Budl at anything: the action gives up instead of stopping.
        kLog.print("THIS IS NOT BOMB GEN (%s)!\n", target != nullptr ? ObjectKind::getName(target->objType) : "none");
    } else {
        generator = static_cast<BombGenItem*>(target);
    }
    budl->startMotion(kLookMotion, kLookMotion);
    budl->targetVelocity = Vector3f{};
    step = kLookAbout;
    pickKey = false;
    keyWait = 0.0f;
    return 0;
}

int ActMine::exec() {
    if (generator == nullptr) return kFailed;
    // Checked on every call, so the trip ends early when others empty the generator on the way.
    if (generator->maximum() != BombGenItem::kUnlimited && generator->left() <= 0) {
        budl->emotion = kNoBomb;
        return kFailed;
    }
    if (budl->heldObject != nullptr) {
        budl->emotion = kGotIt;
        return kDone;
    }
    keyWait += gsys->frameDt;
    switch (step) {
        case kLookAbout:
            if (keyWait >= kKeyWait) {
                budl->startMotion(BudlMotion::kWalk, BudlMotion::kWalk);
                step = kWalk;
            }
            return kContinue;
        case kWalk:
            if (ai::flatDistance(budl->position, generator->position) < kReach) {
                budl->startMotion(kTakeMotion, kTakeMotion);
                budl->overrideUpperMotion();
                pickKey = false;
                // The time has been running since init; without the reset the take would fire on
                // its first frame.
                keyWait = 0.0f;
                step = kTake;
                return kContinue;
            }
            budl->setSpeed(kWalkRatio, ai::directionTo(budl->position, generator->position));
            return kContinue;
        default:
            budl->targetVelocity = Vector3f{};
            // The fallback for a take motion whose cue does not arrive in time.
            if (keyWait >= kKeyWait) pickKey = true;
            return pickKey ? take() : kContinue;
    }
}

int ActMine::take() {
    pickKey = false;
    if (generator->maximum() != BombGenItem::kUnlimited) {
        // The count is tested again right before it is lowered, which keeps it from going below
        // zero.
        if (generator->left() <= 0) return kFailed;
        if (generator->maximum() > 0) {
            --generator->left();
            kItemLog.print("BOMB LEFT %d\n", int(generator->left()));
        }
    }
    ItemCreature* bomb = itemMgr != nullptr ? itemMgr->birth(ObjectKind::Bomb) : nullptr;
    if (bomb == nullptr) {
        budl->emotion = kNoBomb;
        return kFailed;
    }
    kLog.print("new bomb = %x\n", unsigned(reinterpret_cast<std::uintptr_t>(bomb)));
    // The bomb is placed at the Budl and its AI started before the grab is offered to it.
    bomb->init(budl->position);
    bomb->startAI(0);
    bomb->dumpInfo();
    InteractGrab grab(budl);
    if (bomb->acceptInteraction(grab)) {
        budl->emotion = kGotIt;
        return kDone;
    }
    kLog.print("budl%x BOMB PICK FAILED\n", unsigned(reinterpret_cast<std::uintptr_t>(budl)));
    return kFailed;
}

void ActMine::procAnimMsg(Budl& /*owner*/, Msg& msg) {
    // Each event is tied to its step, so a late message from an earlier motion cannot trigger the
    // take.
    if (msg.value == BaniKeyEvent::kFinished && step == kLookAbout) {
        budl->startMotion(BudlMotion::kWalk, BudlMotion::kWalk);
        step = kWalk;
    } else if (msg.value == BaniKeyEvent::kFirstCue && step == kTake) {
        pickKey = true;
    }
}
