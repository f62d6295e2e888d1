/*
 * Lets a Budl attack from a distance. ActShoot settles the target and, when a captain gave the
 * order, starts over with the nearest enemy after each finished chain. ActShootCreature plays one
 * attack motion; its keys move phase on through procAnimMsg, and the end of the motion opens a
 * spell of keeping distance, after which exec reports kDone.
 */
#include "game/world/actions/act_shoot.h"

#include <cmath>

#include "game/world/actions/act_decoy.h"
#include "game/world/actions/act_move.h"
#include "game/world/budlet/budl.h"
#include "game/world/captains/navi.h"
#include "src/sysBrisel/shape/bani_animator.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr int kWalkMotion = 2;     // "WALK"
constexpr int kAttackMotion = 23;  // "ATTACK"
constexpr float kTurnShare = 0.4f;

const ambrel::ModuleLog kLog{"aiShoot"};

}  // namespace

int ActShoot::init(Creature* a) {
    if (a == nullptr) kLog.print("shoot : no argument\n");
    Creature* aim = a;
    // A captain as argument is the one who gives the order, not the aim; another creature passed
    // in is itself the target.
    if (a != nullptr && a->objType == ObjectKind::Navi) {
        commander = static_cast<Navi*>(a);
        commanded = true;
        aim = ai::nearestEnemy(budl->position, kEnemyRange);
        if (aim == nullptr) return 0;
    } else {
        commander = nullptr;
        commanded = false;
    }
    target.set(aim);
    return AndAction::init(aim);
}

int ActShoot::exec() {
    if (target.get() == nullptr) return kDone;
    const int status = AndAction::exec();
    // A failed chain is treated like a finished one: without a captain the action is done, with
    // one the next enemy is sought.
    if (status == kContinue) return kContinue;
    if (!commanded) return kDone;
    if (ai::nearestEnemy(budl->position, kEnemyRange) == nullptr) {
        kLog.print("all targets are removed !\n");
        return kDone;
    }
    init(commander);
    return kContinue;
}

void ActShoot::cleanup() {
    kLog.print("ActShoot cleanup\n");
    target.reset();
}

int ActShootCreature::init(Creature* t) {
    target.set(t);
    phase = kStart;
    ai::stop(*budl);
    return 0;
}

int ActShootCreature::exec() {
    if (phase == kStart) {
        phase = kAiming;
        budl->startMotion(kAttackMotion, kAttackMotion);
    }
    if (phase == kKeepingDistance) {
        // Starts at 1.8, so about 54 frames of 1/30 pass before the phase ends.
        timer -= gsys->frameDt;
        if (timer < 0.0f) phase = kShotDone;
    }
    Creature* t = target.get();
    if (t == nullptr || !t->isVisible()) return Action::kDone;
    if (phase == kKeepingDistance) {
        // At 90 the Budl backs away, at 150 it stands and at 250 it closes in. The length includes
        // height.
        const float d = (t->position - budl->position).length();
        if (d < kNearest) {
            budl->setSpeed(1.0f, ai::directionTo(t->position, budl->position));
        } else if (d > kFarthest) {
            budl->setSpeed(1.0f, ai::directionTo(budl->position, t->position));
        } else {
            ai::stop(*budl);
        }
    }
    const float toTarget = std::atan2(t->position.x - budl->position.x, t->position.z - budl->position.z);
    budl->faceDirection = ai::turnBy(budl->faceDirection, toTarget, kTurnShare);
    if (phase == kShotDone) return Action::kDone;
    // kActionKey lasts until the end of the next exec, then becomes kAfterKey until another key
    // comes.
    if (phase == kActionKey) phase = kAfterKey;
    return kContinue;
}

void ActShootCreature::procAnimMsg(Budl& /*owner*/, Msg& msg) {
    switch (msg.value) {
        case BaniKeyEvent::kFirstCue:
            phase = kActionKey;
            break;
        case BaniKeyEvent::kFirstCue + 1:
            phase = kAiming;
            break;
        case BaniKeyEvent::kFinished:
            phase = kKeepingDistance;
            timer = kKeepSeconds;
            budl->startMotion(kWalkMotion, kWalkMotion, false, false);
            break;
        default:
            break;
    }
}
