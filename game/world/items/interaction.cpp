/*
 * Decides what an interaction does to the creature it reaches. acceptInteraction asks receiveAny
 * first, which can refuse or already act, and goes on to receiveItem only when that answers true.
 * Attacks and bombs lower a gate's health and share breakGateStages to turn the loss into stages
 * and events. Grab and release are a pair: the links the first sets between holder and bomb are
 * the ones the second clears.
 */
#include "game/world/items/interaction.h"

#include <cstdint>

#include "game/audio/se_system.h"
#include "game/audio/system_sounds.h"
#include "game/world/budlet/budl.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/pole.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/maths/quat.h"
#include "src/sysBrisel/system/module_log.h"

// A first character of 0 to 3 is enough by itself, while 4 to 9 count only when three asterisks
// follow. So 2abc gives 2, 5*** gives 5 and 5abc gives -1, the same answer as for no part at all.
int InteractAttack::getHitPartIndex() const {
    if (hitPart == nullptr) {
        return -1;
    }
    const FourCharId code = hitPart->code();
    const char first = code.at(0);
    if (first >= '0' && first <= '3') {
        return first - '0';
    }
    if (first >= '4' && first <= '9' && code.at(1) == '*' && code.at(2) == '*' && code.at(3) == '*') {
        return first - '0';
    }
    return -1;
}

namespace {

const ambrel::ModuleLog kGrabLog{"interactGrab"};
const ambrel::ModuleLog kLog{"itemMgr"};  // the gate and bomb receivers print with the item manager

// Rows of the sound-effect table.
constexpr int kSebSoftWallHit = 170;
constexpr int kSebHardestWallHit = 172;
constexpr int kSebHardWallHit = 175;
constexpr int kSysSeWorkFinish = 11;

constexpr int kSoftGate = 22;
constexpr int kHardGate = 23;
constexpr int kBombGate = 24;
constexpr int kLastGate = 25;
constexpr int kUserStageLost = 0;
constexpr int kUserHit = 1;
constexpr float kGrabTilt = 0.3926991f;  // 22.5 degrees about x
constexpr float kReleaseLift = 100.0f;
constexpr float kReleaseRaise = 8.0f;

bool isGate(const Creature& target) { return target.objType >= kSoftGate && target.objType <= kLastGate; }

void playOn(Creature& creature, int row) {
    if (creature.seContext != nullptr) creature.seContext->playSe(row);
}

unsigned address(const void* p) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)); }

// Damage a gate took: each stage whose threshold the health has reached is lost in turn.
void breakGateStages(ItemCreature& gate) {
    // One hit can cost several stages. With a maximum health of 300 and 3 stages the share is 100
    // and the first threshold 200. A hit that leaves 90 passes 200 and 100, so two stages go, and
    // it stops at the threshold 0. Health equal to a threshold also loses the stage.
    const float share = gate.stageCount > 0 ? gate.maxHealth / static_cast<float>(gate.stageCount) : gate.maxHealth;
    float threshold = gate.maxHealth - static_cast<float>(gate.currStage + 1) * share;
    if (gate.health > threshold) {
        gate.sendUserEvent(kUserHit);
        return;
    }
    do {
        // Sent before currStage goes up, so the gate still holds the number of the stage being
        // lost.
        gate.sendUserEvent(kUserStageLost);
        kLog.print("currStage = %d threshold=%.1f currLife=%.1f\n", gate.currStage, double(threshold),
                   double(gate.health));
        ++gate.currStage;
        if (gate.currStage >= gate.stageCount) {
            gate.health = 0.0f;
            vaudio::playSystemSe(kSysSeWorkFinish);
            return;
        }
        threshold = gate.maxHealth - static_cast<float>(gate.currStage + 1) * share;
    } while (threshold >= gate.health);
}

}  // namespace

bool InteractAttack::receiveAny(Creature& target) { return target.isVisible(); }

bool InteractAttack::receiveItem(Creature& target) {
    if (!isGate(target)) return false;
    auto& gate = static_cast<ItemCreature&>(target);
    // Kinds 24 and 25 sound when struck but take damage only under the breakableGates rule. A bomb
    // does not ask for that rule.
    if (gate.objType >= kBombGate) {
        playOn(gate, kSebHardestWallHit);
        if (!ItemCreature::rule(ItemCreature::rules.breakableGates)) return false;
    }
    if (gate.currStage >= gate.stageCount) {
        kLog.print("zannen : %d >= %d\n", gate.currStage, gate.stageCount);
        return false;
    }
    playOn(gate, gate.objType == kSoftGate ? kSebSoftWallHit : kSebHardWallHit);
    gate.health -= damage;
    breakGateStages(gate);
    return true;
}

bool InteractBomb::receiveItem(Creature& target) {
    auto& item = static_cast<ItemCreature&>(target);
    if (item.objType == ObjectKind::Bomb) {
        kLog.print("bomb got bomb interaction!\n");
        constexpr int kGoingOff = 3, kGone = 5;
        // In AI states 3 to 5 the bomb is not triggered a second time. In other states the blast
        // sets it off, yet the answer is false either way.
        if (item.aiState < kGoingOff || item.aiState > kGone) {
            kLog.print("bomb renbaku!\n");
            item.aiVariable = 1;
            item.sendUserEvent(kUserHit);
        }
        return false;
    }
    if (!isGate(item) || item.currStage >= item.stageCount) return false;
    kLog.print(" GOT BOMB!!!!\n");
    if (item.objType == kSoftGate) playOn(item, kSebSoftWallHit);
    if (item.objType == kHardGate) playOn(item, kSebHardWallHit);
    item.health -= damage;
    kLog.print("BOMB : damage=%.1f life=%.1f currStage=%d\n", double(damage), double(item.health), item.currStage);
    breakGateStages(item);
    return true;
}

bool InteractBuild::receiveItem(Creature& target) {
    auto* base = target.objType == BoBaseItem::kObjectType ? dynamic_cast<BoBaseItem*>(&target) : nullptr;
    return base != nullptr && base->build(amount);
}

bool InteractBikkuri::receiveItem(Creature& target) {
    if (target.objType != ItemMgr::kSprout) return false;
    // This flag is shared by all Budlets, so it has to be cleared again whether or not the sprout
    // popped.
    Budl::quietFreeCall = true;
    const bool popped = ItemCreature::sproutToBudl(static_cast<ItemCreature&>(target), true) != nullptr;
    Budl::quietFreeCall = false;
    return popped;
}

bool InteractSwallow::receiveItem(Creature& target) {
    if (target.objType != ItemMgr::kSprout) return false;
    // The sprout must become a Budlet before it can be swallowed. If that fails, the answer is
    // false and nothing is swallowed.
    Creature* budl = ItemCreature::sproutToBudl(static_cast<ItemCreature&>(target), false);
    return budl != nullptr && receiveBudl(*budl);
}

bool InteractFlick::receiveAny(Creature& target) {
    // A target held in a mouth is handled first and does not reach leaveRope, which is called only
    // for one stuck elsewhere.
    if ((target.flags & Creature::kHeldInMouth) != 0) {
        target.endStick();
        target.flags &= ~Creature::kHeldInMouth;
    } else if (target.isStuck()) {
        target.endStick();
        if (target.rope != nullptr) target.leaveRope();
    }
    return true;
}

bool InteractFlick::receiveItem(Creature& /*target*/) { return true; }

bool InteractGrab::receiveAny(Creature& target) {
    if (target.objType != ObjectKind::Bomb) {
        kGrabLog.print("*** THIS IS NOT BOMB !!\n");
        target.dumpInfo();
        if (sender != nullptr) sender->dumpInfo();
        kGrabLog.error("try to grab objType %d\n", target.objType);
        return false;
    }
    // Both refusals come before any link is written, so a bomb that is already held keeps its
    // holder.
    if (target.heldBy.get() != nullptr) return false;
    if (sender == nullptr) return false;
    target.heldBy.set(sender);
    sender->holding.set(&target);
    if (sender->objType == ObjectKind::Budl) static_cast<Budl*>(sender)->heldObject = &target;
    target.orientation.fromEuler(Vector3f{kGrabTilt, 0.0f, 0.0f});
    target.rotation.z = 0.0f;
    kGrabLog.print("setStateGrabbed : this=%x c=%x\n", address(&target), address(sender));
    kGrabLog.print("grabbed %x\n", address(&target));
    return true;
}

bool InteractRelease::receiveAny(Creature& target) {
    kGrabLog.print("RELEASE CALLED\n");
    target.heldBy.reset();
    if (sender != nullptr) {
        sender->holding.reset();
        if (sender->objType == ObjectKind::Budl) {
            auto* holder = static_cast<Budl*>(sender);
            // Cleared only if it still points at this target, so another object the Budlet has
            // taken up since is not lost.
            if (holder->heldObject == &target) holder->heldObject = nullptr;
        }
    }
    kGrabLog.print("## resetStateGrabbed\n");
    if (sender != nullptr) {
        // The bomb takes over the holder's velocity plus a lift: a strength of 0.5 adds 50 upward.
        // Without a sender it is let go where it is, with its own velocity.
        target.velocity = sender->velocity;
        target.velocity.y += kReleaseLift * strength;
        target.position = sender->getHoldPosition();
        target.position.y += kReleaseRaise;
    }
    return true;
}

// The short circuit matters because receiveItem can change health and stages. An invisible target
// under attack is refused by receiveAny and stays untouched.
bool ItemCreature::acceptInteraction(Interaction& interaction) {
    return interaction.receiveAny(*this) && interaction.receiveItem(*this);
}

bool WorkObject::acceptInteraction(Interaction& interaction) {
    return interaction.receiveAny(*this) && interaction.receiveItem(*this);
}
