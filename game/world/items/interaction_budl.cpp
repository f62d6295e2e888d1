// What a Budl does with the interactions that concern it.
#include <cmath>

#include "game/audio/se_system.h"
#include "game/world/actions/action.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_prop.h"
#include "game/world/items/interaction.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

using S = BudlStateId;

const ambrel::ModuleLog kLog{"interaction"};
const ambrel::ModuleLog kBattleLog{"interactBattle"};

// Rows of the sound-effect table.
constexpr int kSeBudlEaten = 22;
constexpr int kSeBudlDamaged = 26;
constexpr int kSeBudlPressed = 27;
constexpr int kSefBudlFired = 258;
constexpr int kWorldSoundEvent = 6;  // a sound played at a place, owned by nobody

constexpr int kFlyingDamageLines = 10;
constexpr float kBombFlickSpeed = 180.0f;
constexpr float kSteepestBurial = 0.70710677f;  // ground that faces upward at least 45 degrees
constexpr std::uint32_t kBuryGround = 0x2000000;
constexpr int kResultBombed = 24;
constexpr int kResultRedInFire = 39;
constexpr int kMotionSwallowedAlt = 29;  // the sender's second swallow motion
constexpr int kFlower = 2;

// Unchecked downcast, right only because Budl::acceptInteraction passes its own object on to
// receiveBudl.
Budl& asBudl(Creature& target) { return static_cast<Budl&>(target); }

// One rule for the whole population. Attack, bomb, bubble, fire, press and swallow refuse while it
// holds; the other receivers here do not ask it.
bool invincible() { return Budl::rule(Budl::rules.invincible); }

void playOn(Creature* creature, int row) {
    if (creature != nullptr && creature->seContext != nullptr) creature->seContext->playSe(row);
}

// The life gauge follows the health after damage.
void updateLifeGauge(Budl& budl) {
    const float most = budl.parms().budlProps.p03.value;
    // A maximum of zero gives 0 instead of a division by zero. With a maximum of 100 and 40 health
    // left, the gauge aims for 0.4.
    const float ratio = most > 0.0f ? budl.health / most : 0.0f;
    budl.lifeGauge.targetFraction = ratio;
    if (ratio < 1.0f && budl.lifeGauge.displayedFraction != 1.0f) budl.lifeGauge.state = LifeGauge::kAppearing;
}

void resumeTopAction(Budl& budl) {
    if (budl.topAction == Budl::kNoAction) kBattleLog.print("topAction resume : no curr action!\n");
    budl.actionSuspended = 0;
}

// Lets go of what the Budl holds; a held bomb is told so.
void dropHeld(Budl& budl) {
    if (budl.heldObject == nullptr) return;
    // Both ends of the hold are cut before heldObject goes null, since the object's end is reached
    // through that pointer.
    budl.heldObject->heldBy.reset();
    budl.holding.reset();
    budl.heldObject = nullptr;
    kBattleLog.print("## resetStateGrabbed\n");
}

}  // namespace

bool InteractAttack::receiveBudl(Creature& target) {
    Budl& budl = asBudl(target);
    if (invincible() || !budl.isAlive() || budl.inState(S::kFlick)) return false;
    playOn(sender, kSeBudlDamaged);
    if (budl.inState(S::kFlying)) {
        kBattleLog.print("FLYING DAMAGED!!!\n");
        for (int i = 0; i < kFlyingDamageLines; ++i) kBattleLog.print("\tFLYING DAMAGE ***** **** **** ***\n");
    }
    resumeTopAction(budl);
    budl.inDamage = 1;
    budl.health -= damage;
    updateLifeGauge(budl);
    budl.velocity = Vector3f{};
    // Exactly 0 counts as dead: 30 health minus 30 damage goes to kDying. That path takes inDamage
    // back, as no damage motion starts there.
    if (budl.health > 0.0f) {
        budl.startMotion(BudlMotion::kDamage, BudlMotion::kDamage);
    } else {
        budl.inDamage = 0;
        budl.transit(S::kDying);
    }
    return true;
}

bool InteractBomb::receiveBudl(Creature& target) {
    Budl& budl = asBudl(target);
    if (invincible() || !budl.isAlive() || budl.inState(S::kFlick) || budl.inState(S::kDrown)) return false;
    if (playerState != nullptr) playerState->resultFlags.setOn(kResultBombed);
    playOn(sender, kSeBudlDamaged);
    budl.health -= damage;
    updateLifeGauge(budl);
    if (sender != nullptr) {
        // The angle points from the Budl toward the sender, with 0 along +z: a sender straight
        // along +x gives about 1.57. Without a sender the former angle stays.
        budl.flickAngle = std::atan2(sender->position.x - budl.position.x, sender->position.z - budl.position.z);
    }
    budl.flickPower = kBombFlickSpeed;
    budl.transit(S::kFlick);
    return true;
}

bool InteractBubble::receiveBudl(Creature& target) {
    Budl& budl = asBudl(target);
    if (invincible() || !budl.isAlive() || budl.inState(S::kBubble) || budl.colour == Budl::kBlue) return false;
    budl.startFree(budl.leader);
    budl.transit(S::kBubble);
    return true;
}

bool InteractBury::receiveBudl(Creature& target) {
    Budl& budl = asBudl(target);
    if (!budl.isAlive() || !budl.isBuryPointFree(budl.position)) return false;
    const CollTriangle* ground = budl.groundTriangle;
    // Burial needs ground that is known, flat enough and marked with the kBuryGround bit. A normal
    // y of 0.8 passes, 0.6 is refused. The null test comes first because the other two read
    // through the pointer.
    if (ground == nullptr || ground->plane.normal.y < kSteepestBurial ||
        (static_cast<std::uint32_t>(ground->mapCode) & kBuryGround) == 0)
        return false;
    // The stage is only ever raised: a Budl at 1 goes to 2, and one already at 2 skips setFlower.
    if (makeFlower != 0 && budl.flowerStage < kFlower) {
        budl.flowerStage = kFlower;
        budl.setFlower(kFlower);
    }
    budl.transit(S::kBury);
    return true;
}

bool InteractFire::receiveBudl(Creature& target) {
    Budl& budl = asBudl(target);
    if (invincible() || !budl.isAlive()) return false;
    // A red Budl refuses the fire yet still sets a result flag, so false here does not mean that
    // nothing happened.
    if (budl.colour == Budl::kRed) {
        if (playerState != nullptr) playerState->resultFlags.setOn(kResultRedInFire);
        return false;
    }
    budl.burning = 1;
    if (seSystem != nullptr) seSystem->playSeAt(kWorldSoundEvent, kSefBudlFired, budl.position);
    return true;
}

bool InteractFlick::receiveBudl(Creature& target) {
    Budl& budl = asBudl(target);
    if (!budl.isAlive()) return false;
    if (budl.inState(S::kFlick)) {
        kBattleLog.print("already flicked\n");
        return false;
    }
    playOn(sender, kSeBudlDamaged);
    budl.health -= damage;
    updateLifeGauge(budl);
    constexpr float kOwnFacingBelow = -10.0f;
    // Angles within one full turn stay between about -6.3 and 6.3 radians, so none of them falls
    // below -10; kOwnFacing does, and selects faceDirection.
    budl.flickAngle = direction < kOwnFacingBelow ? budl.faceDirection : direction;
    budl.flickPower = speed;
    // Angle and power are stored before the transit, so the flick state finds them on entry.
    budl.transit(S::kFlick);
    return true;
}

bool InteractKill::receiveBudl(Creature& target) {
    // Any flag other than 1, 2 included, passes false.
    target.kill(flag == 1);
    return true;
}

bool InteractPress::receiveBudl(Creature& target) {
    Budl& budl = asBudl(target);
    if (invincible() || budl.inState(S::kPressed)) return false;
    playOn(sender, kSeBudlPressed);
    // Kept in a local because dropHeld clears heldObject, while the bomb must still be reached
    // afterwards.
    if (Creature* held = budl.heldObject) {
        dropHeld(budl);
        if (held->objType == ObjectKind::Bomb) {
            auto* bomb = static_cast<ItemCreature*>(held);
            bomb->aiVariable = 0;
            bomb->sendUserEvent(1);
            kBattleLog.print("bomb immediately\n");
        }
    }
    budl.startFree(budl.leader);
    budl.transit(S::kPressed);
    // Written after the transit, so that nothing done on entry to kPressed can replace the value
    // from p14.
    budl.stateTimer = budl.parms().budlProps.p14.value;
    budl.health -= damage;
    kBattleLog.print(">>> budl pressed : life is %.1f (damage %.1f)\n", double(budl.health), double(damage));
    updateLifeGauge(budl);
    budl.velocity = Vector3f{};
    return true;
}

bool InteractSpore::receiveBudl(Creature& target) {
    Budl& budl = asBudl(target);
    if (!budl.isAlive() || budl.isKinoko()) return false;
    if (Creature* held = budl.heldObject) {
        // The held object is asked to let go through its own acceptInteraction, with the Budl as
        // sender, before the change begins. The message lives on this stack frame, so a receiver
        // must not keep its address.
        InteractRelease release(&budl, 1.0f);
        held->acceptInteraction(release);
    }
    budl.sporeSource = sender;
    budl.startKinoko(sender);
    budl.transit(S::kKinokoChange);
    return true;
}

bool InteractSwallow::receiveBudl(Creature& target) {
    Budl& budl = asBudl(target);
    if (invincible()) return false;
    if (!budl.isAlive()) kBattleLog.error("try to swallow dead budl!\n");
    budl.abandonAction();
    budl.topAction = Budl::kFreeAction;
    budl.mode = Budl::kFree;
    // With no mouth part to stick to, the Budl dies at once and does not enter kSwallowed.
    if (mouth == nullptr) {
        playOn(sender, kSeBudlEaten);
        budl.kill(false);
        return true;
    }
    const FourCharId code = mouth->code();
    // The code's four characters carry no terminator, so a fifth byte ends the string for %s.
    const char name[] = {code.at(0), code.at(1), code.at(2), code.at(3), '\0'};
    kBattleLog.print("budl swallowed (CollPart=%x:%s)\n", static_cast<unsigned>(code.value), name);
    budl.swallowPart = mouth;
    const int swallowed = motion != 0 ? kMotionSwallowedAlt : BudlMotion::kSwallowed;
    budl.startMotion(swallowed, swallowed);
    budl.transit(S::kSwallowed);
    // A former hold has to end before startStick ties the Budl to the mouth.
    if (budl.isStuck()) {
        kBattleLog.print("*** Before stickMouth : stick off\n");
        if ((budl.flags & Creature::kHeldInMouth) != 0)
            kBattleLog.print("startStickMouth::already stuck to %s : endStick\n",
                             ObjectKind::getName(budl.stickTarget->objType));
        budl.endStick();
    }
    if (sender != nullptr && !budl.startStick(sender, mouth)) {
        kBattleLog.print("stick mouth failed !!\n");
        kBattleLog.error("stick mouth failed !!\n");
    }
    budl.flags |= Creature::kHeldInMouth;
    kBattleLog.print("play dead sound!\n");
    playOn(sender, kSeBudlEaten);
    budl.burning = 0;
    return true;
}

bool InteractThrowAway::receiveBudl(Creature& target) {
    Budl& budl = asBudl(target);
    if (!budl.isAlive()) return false;
    budl.transit(S::kFallTolm);
    return true;
}

bool InteractWind::receiveBudl(Creature& target) {
    Budl& budl = asBudl(target);
    // A Budl that is stuck to something, or on its way into or out of an Onion, is left alone,
    // because the transit would cut that sequence short.
    if (!budl.isAlive() || budl.inState(S::kDying) || budl.inState(S::kDrown) || budl.inState(S::kFlown) ||
        budl.isStuck() || budl.mode == BudlMode::kIntoOnion || budl.mode == BudlMode::kAfterOnion)
        return false;
    budl.abandonAction();
    budl.transit(S::kFlown);
    // Set after the transit, so the gust wins over any velocity written on entry. The target
    // velocity matches it, which leaves no older speed to steer back to.
    budl.velocity = velocity;
    budl.targetVelocity = velocity;
    return true;
}

bool InteractPullout::receiveBudl(Creature& target) {
    Budl& budl = asBudl(target);
    // The first puller wins: during kNukare a second one is refused and cannot turn the Budl
    // round.
    if (budl.inState(S::kNukare)) {
        kLog.print(" ---- %x is being pulling out\n", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&budl)));
        return false;
    }
    kLog.print(" ##### %x pulls out budl %x\n", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(sender)),
               static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&budl)));
    if (sender != nullptr) {
        const float facing = ambrel::maths::wrapTurn(sender->faceDirection);
        budl.faceDirection = facing;
        budl.rotation = Vector3f{0.0f, facing, 0.0f};
        kLog.print("nukareBudl:faceDir = %.1f\n", double(facing));
    }
    budl.transit(S::kNukare);
    return true;
}

bool InteractTalk::receiveBudl(Creature& target) {
    Budl& budl = asBudl(target);
    Msg msg;
    msg.type = Msg::kHandOver;
    msg.creature = sender;
    // Straight to the behaviour tree: the states have nothing to do with a talk.
    if (budl.aiAction != nullptr) budl.aiAction->sendMsg(msg);
    return true;
}

// The && makes receiveAny a gate. Grab overrides only receiveAny, so that alone decides; Bury
// leaves receiveAny as it is, so receiveBudl decides. A kind that overrides neither, such as
// Flute, is accepted without effect.
bool Budl::acceptInteraction(Interaction& interaction) {
    return interaction.receiveAny(*this) && interaction.receiveBudl(*this);
}
