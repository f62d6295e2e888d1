/*
 * Moves one Budl to the push face of a hinder rock and keeps it pressing there. exec reads the
 * rock's side code each frame, steering in kGoing and sending InteractPush on contact in kPushing,
 * while procAnimMsg switches the motion between straining and walking according to rock->moving.
 * The two share strain: it stays kNotYet until the first touch, and until then loop ends of the
 * approach walk are ignored.
 */
#include "game/world/actions/act_push.h"

#include <cstdio>

#include "game/world/actions/act_move.h"
#include "game/world/actions/act_work_search.h"
#include "game/world/budlet/budl.h"
#include "game/world/items/hinder_rock.h"
#include "game/world/items/interaction.h"
#include "src/sysBrisel/shape/bani_animator.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"aiPush"};

// The rock's side codes (HinderRock::getSideMask): 4 in front of the push face.
constexpr int kFace = 4;
constexpr float kWalkRatio = 0.8f;
constexpr float kPressRatio = 1.0f;

}  // namespace

// A draw of 0.5 gives 5 + int(2.5) = 7 loops before the motion is let run out.
void ActPush::resetLoopCount() { loopCount = static_cast<std::int8_t>(5 + int(5.0f * ai::rand())); }

void ActPush::leaveCount() {
    if (rock != nullptr && rock->pushers > 0) --rock->pushers;
}

int ActPush::init(Creature* target) {
    strain = kNotYet;
    budl->actionState = 2;
    budl->emotion = 0;
    // Stays null for any target that is not a hinder rock, and the first exec then fails. The
    // objType test must come before the cast to WorkObject.
    rock = nullptr;
    if (target != nullptr && target->objType == WorkObject::kObjectType &&
        static_cast<WorkObject*>(target)->isHinderRock())
        rock = static_cast<HinderRock*>(target);
    startLoop = false;
    pushState = kGoing;
    return 0;
}

int ActPush::exec() {
    if (rock == nullptr) return kFailed;
    const int side = rock->getSideMask(budl->position);
    if (pushState == kGoing) {
        switch (side) {
            case kFace:
                pushState = kPushing;
                budl->startMotion(BudlMotion::kWalk, BudlMotion::kWalk, false, false);
                strain = kNotYet;
                startLoop = true;
                resetLoopCount();
                ++rock->pushers;
                kLog.print("BEGIN PUSH !!\n");
                std::printf("[PC Port] rock: %d of %d pushing\n", rock->pushers, rock->pushersNeeded);
                break;
            case 0:
                // The pressing step below uses the negated length direction, so this walks the
                // other way, toward the side where the face is.
                budl->setSpeed(kWalkRatio, rock->getLengthDirection());
                break;
            case 6:
                budl->setSpeed(kWalkRatio, rock->getWidthDirection() * -1.0f);
                break;
            case 12:
                budl->setSpeed(kWalkRatio, rock->getWidthDirection());
                break;
            case 5:
            case 7:
            case 10:
            case 11:
                // A zero direction with the state left at kGoing: the side is read again next
                // frame instead of failing.
                budl->setSpeed(kWalkRatio, Vector3f{});
                break;
            default:
                // Behind the rock or beside it: the face cannot be reached from here.
                return kFailed;
        }
        return kContinue;
    }
    // Tested before the side, so a finished rock ends the action even when the Budl has left the
    // face in the same frame.
    if (rock->isCompleted()) {
        leaveCount();
        return kDone;
    }
    if (side != kFace) {
        // Slipped off the face.
        leaveCount();
        pushState = kGoing;
        budl->startMotion(BudlMotion::kRun, BudlMotion::kRun);
        return kContinue;
    }
    budl->setSpeed(kPressRatio, rock->getLengthDirection() * -1.0f);
    if (work_search::touches(*budl, *rock)) {
        InteractPush push(budl, 1);
        rock->acceptInteraction(push);
        if (startLoop) {
            budl->startMotion(kPushLoop, kPushLoop);
            strain = kLoop;
            startLoop = false;
        }
    }
    return kContinue;
}

void ActPush::cleanup() {
    if (pushState == kPushing) leaveCount();
    pushState = kGoing;
}

void ActPush::procAnimMsg(Budl& /*owner*/, Msg& msg) {
    const int key = msg.value;
    if (key == BaniKeyEvent::kFinished) {
        if (pushState == kPushing) {
            budl->startMotion(kPushLoop, kPushLoop);
            resetLoopCount();
        }
        return;
    }
    if ((key == 1 || key == 2) && strain == kLoop && rock != nullptr && rock->moving != 0) {
        budl->startMotion(kPushWalk, kPushWalk);
        const float frame = key == 1 ? 10.0f : 11.0f;
        // Both animators get the same frame so the upper and lower body stay in step.
        budl->lowerAnimator.counter = budl->upperAnimator.counter = frame;
        strain = kWalking;
        return;
    }
    if (key != BaniKeyEvent::kLoopEnd || strain == kNotYet) return;
    if (strain == kWalking) {
        if (rock == nullptr || rock->moving != 0) return;
        budl->startMotion(kPushLoop, kPushLoop);
        resetLoopCount();
        budl->lowerAnimator.counter = budl->upperAnimator.counter = 30.0f;
        strain = kLoop;
    }
    // A switch back from kWalking falls through to here, so a fresh count of 7 is 6 at once. At
    // zero the motion runs out, and kFinished starts the loop again with a new count.
    if (--loopCount <= 0) budl->finishMotions();
}
