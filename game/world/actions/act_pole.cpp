/*
 * Runs the two works at a pole, both of which walk up to it, stick the Budl to a collision part
 * and let go in cleanup. For building, exec does the clinging, and each build key of the motion,
 * or a clock in its place, sends one build step to the base until the base is no longer alive. For
 * climbing, the collision message attaches the Budl to the stalk, and the next exec sees the stick
 * part and switches from walking to climbing. The climb goes on until the odometer reports no more
 * progress, and cleanup then throws the Budl off.
 */
#include "game/world/actions/act_pole.h"

#include <cstdint>
#include <cstdio>

#include "game/world/actions/act_move.h"
#include "game/world/budlet/budl.h"
#include "game/world/items/interaction.h"
#include "game/world/items/pole.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/shape/bani_animator.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kMakeLog{"aiBoMake"};
const ambrel::ModuleLog kBouLog{"Bou"};
constexpr std::uint32_t kCentreId = 0x63656e74;  // 'cent'
constexpr float kClimbBase = 22.0f;
constexpr float kClimbSpread = 4.0f;

// The part a tube part runs to: the next one for a tube to the next, else the first child.
CollPart* tubeEnd(CollPart& part) {
    // The end part is looked up through the owner, so a part without one has no tube.
    if (part.owner == nullptr) return nullptr;
    return part.owner->getPart(part.type == CollPart::kTubeToNext ? part.next : part.child);
}

}  // namespace

// --- building the base

int ActBoMake::init(Creature* target) {
    // A target of another type leaves the base null, and the first exec then fails.
    base = target != nullptr && target->objType == BoBaseItem::kObjectType ? static_cast<BoBaseItem*>(target) : nullptr;
    keyed = false;
    keyless = 0.0f;
    budl->startMotion(BudlMotion::kWalk, BudlMotion::kWalk);
    return 0;
}

int ActBoMake::exec() {
    if (base == nullptr) {
        kMakeLog.print("done!\n");
        return kFailed;
    }
    // A base no longer alive means the pole is finished, possibly by other Budlets, so this is
    // success.
    if (!base->isAlive()) {
        budl->emotion = 0;
        return kDone;
    }
    Vector3f d = base->position - budl->position;
    // Measured in space between the surfaces of the two spheres: centres 20 apart with radii 10
    // and 8 leave a gap of 2, which is within reach.
    const float gap = d.length() - base->getCentreRadius() - budl->getCentreRadius();
    if (gap >= kReach) {
        d.normalise();
        budl->setSpeed(1.0f, d);
        return kContinue;
    }
    if (budl->stickTarget == nullptr) {
        // A base without collision data gives a null part here, and the stick is still started on
        // the base itself.
        CollPart* centre = base->collInfo != nullptr ? base->collInfo->findPart(kCentreId) : nullptr;
        budl->startStickPart(base, centre);
        budl->startMotion(kClingMotion, kClingMotion);
        keyless = 0.0f;
        return kContinue;
    }
    // The synthetic motions send no keys: a cling without its build key still builds.
    if (budl->stickTarget == base && !keyed) {
        keyless += gsys->frameDt;
        // Five steps a second, each of kBuildAmount. One real key sets keyed and ends this for the
        // rest of the action, so the two sources do not both build.
        if (keyless >= kKeylessBuild) {
            keyless = 0.0f;
            build();
        }
    }
    return kContinue;
}

void ActBoMake::build() {
    if (base == nullptr) return;
    // Taken before the step, so that only the step that finishes the base prints the line below.
    const bool building = base->isAlive();
    InteractBuild interaction(budl, 0, kBuildAmount);
    base->acceptInteraction(interaction);
    // The port's line for the step that finishes the pole, so a run can see it stand.
    if (building && !base->isAlive() && base->pole != nullptr)
        std::printf("[PC Port] pole: built to %d\n", int(base->pole->progress()));
}

void ActBoMake::procAnimMsg(Budl& /*owner*/, Msg& msg) {
    if (msg.value != BaniKeyEvent::kFirstCue) return;
    keyed = true;
    build();
}

void ActBoMake::cleanup() { budl->endStick(); }

// --- climbing the stalk

int ActBou::init(Creature* target) {
    stalk = nullptr;
    if (target == nullptr || target->objType != KusaItem::kObjectType) {
        // Custom content may send a Budl at anything: the climb gives up instead of stopping.
        kBouLog.print("TARGET IS %x : %d\n", unsigned(reinterpret_cast<std::uintptr_t>(target)),
                      target != nullptr ? target->objType : -1);
    } else {
        stalk = static_cast<KusaItem*>(target);
    }
    climbing = 0;
    budl->startMotion(BudlMotion::kWalk, BudlMotion::kWalk);
    // The state differs between a Budl that carries something and one with empty hands.
    budl->actionState = budl->heldObject != nullptr ? 3 : 2;
    timer = kReachTicks;
    return 0;
}

void ActBou::clearLook() {
    budl->hasLookAt = false;
    budl->lookCountdown = 10;
    budl->isLooking = 0;
}

int ActBou::exec() {
    if (stalk == nullptr) return kFailed;
    if (climbing == 0) {
        // The stick part is set in procCollideMsg, so touching the stalk, not nearness, starts the
        // climb.
        if (budl->stickPart != nullptr) {
            kBouLog.print("START CLIMB !!\n");
            climbing = 1;
            budl->velocity = budl->targetVelocity = Vector3f{};
            budl->startMotion(BudlMotion::kClimb, BudlMotion::kClimb, false);
            budl->flags |= Creature::kNoGravity;
            clearLook();
            CollPart* part = budl->stickPart;
            // The climb direction can be taken only from a part that has an end to run to; along
            // is the direction of the tube at the Budl's position.
            if (tubeEnd(*part) != nullptr) {
                const Tube tube = part->makeTube();
                Vector3f onTube;
                Vector3f along;
                if (tube.getPosGradient(budl->position, budl->stickOffset.x, onTube, along) > 0.0f) climbDir = along;
            }
            return kContinue;
        }
        const std::int16_t was = timer--;
        // Counts exec calls, not seconds: from 120 the first 119 calls walk and the 120th gives
        // up.
        if (was <= 1) {
            budl->emotion = 1;
            return kFailed;
        }
        Vector3f d = stalk->position - budl->position;
        // The call inside the log line also normalises d, which setSpeed needs below, so it must
        // stay even if the message goes.
        kBouLog.print("d is %.1f\n", d.normalise());
        budl->setSpeed(kWalkRatio, d);
        return kContinue;
    }
    if (budl->stickPart == nullptr) return kFailed;
    // The usual end of a climb: at the top the Budl gets no further, the action fails and cleanup
    // makes the jump.
    if (!odometer.moving(budl->position, lastPos)) {
        kBouLog.print("======= BO ODOMETER FAILED\n");
        return kFailed;
    }
    lastPos = budl->position;
    // A speed between 22 and 26, drawn anew each frame.
    budl->velocity = climbDir * (kClimbBase + kClimbSpread * ai::rand());
    return kContinue;
}

void ActBou::procCollideMsg(Budl& /*owner*/, Msg& msg) {
    auto* part = static_cast<CollPart*>(msg.part);
    // Contacts with other creatures, and those that come while the Budl already sticks to
    // something, are ignored, so a climb is not restarted halfway.
    if (stalk == nullptr || msg.creature != stalk || part == nullptr || budl->stickTarget != nullptr) return;
    if (tubeEnd(*part) == nullptr) return;  // no tube without the part it runs to
    const Tube tube = part->makeTube();
    Vector3f push;
    float t = 0.0f;
    if (!tube.collide(budl->getCentre(), budl->getCentreRadius(), push, t)) return;
    // A level tube has no rise to divide by, and the log then shows -1.
    const float rise = tube.end.y - tube.start.y;
    kBouLog.print("ground ratio = %f ratio = %f\n",
                  rise != 0.0f ? (stalk->position.y + 10.0f - tube.start.y) / rise : -1.0f, t);
    timer = kReachTicks;
    budl->startStickPart(stalk, part);
    clearLook();
    // Progress is measured from the moment of attaching, so the odometer and lastPos are reset
    // together.
    odometer = OdoMeter{0.0f, 1.0f, 5.0f, 1.0f};
    lastPos = budl->position;
}

void ActBou::cleanup() {
    // Leaves along the last climb direction at 150, several times the climbing speed.
    budl->velocity = budl->targetVelocity = climbDir * kLeaveSpeed;
    budl->endStick();
    // Gravity was switched off when the climb began; without this the Budl would stay weightless
    // after leaving.
    budl->flags &= ~Creature::kNoGravity;
}
