// The growth of a Budl that drank (drinking, then opening its flower), and the shrinking back into
// a sprout.
#include <cmath>

#include "game/port/run_mode.h"
#include "game/world/budlet/budl.h"
#include "game/world/captains/navi.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"budlState"};
constexpr int kFlower = 2;
constexpr int kMotionMizunomi = 47;
constexpr int kSeDrink = 259;
constexpr int kSeGrow = 268;
constexpr int kGrowResult = 33;
constexpr int kFirstFlowerFlag = 26;    // the first flower of the game opens its window once
constexpr int kFirstFlowerWindow = 22;  // window message (0, 22)
constexpr int kSeContext = 6;
constexpr int kWaterItem = 1;
constexpr int kWaterDrunk = 10;  // the water item's event: a Budl drinks from it

}  // namespace

// growCount goes up only at the first cue in procAnimMsg, so a growth broken off before that cue
// plays the first motion again next time.
void BudlGrowupState::init(Budl& budl) {
    const int motion = budl.growCount > 0 ? BudlMotion::kGrowup1 + 1 : BudlMotion::kGrowup1;  // GROWUP2 after the first
    budl.startMotion(motion, motion, true, false);
}

void BudlGrowupState::exec(Budl& budl) {
    budl.velocity = Vector3f{};
    budl.targetVelocity = Vector3f{};
    const int m = budl.lowerAnimator.motionNumber;
    // The usual way out is the motion's finished key. Once another motion has replaced this one
    // that key can't be relied on, so the state also leaves here.
    if (m != BudlMotion::kGrowup1 && m != BudlMotion::kGrowup1 + 1) transit(budl, BudlStateId::kNormal);
}

// Moves one Budl of a party's tally to the flower column: {3, 1, 0} with before = 0 becomes {2, 1,
// 1}. A stage outside 0..1 only adds the flower, and an empty column is left at 0 instead of going
// negative.
void BudlGrowupState::countGrowth(std::int32_t (&stages)[3], int before) {
    ++stages[kFlower];
    if (before >= 0 && before < kFlower && stages[before] > 0) --stages[before];
}

void BudlGrowupState::procAnimMsg(Budl& budl, Msg& msg) {
    if (msg.value == BaniKeyEvent::kFinished) {
        transit(budl, BudlStateId::kNormal);
        return;
    }
    if (msg.value != BaniKeyEvent::kFirstCue) return;
    ++budl.growCount;
    budl.playSoundAt(kSeGrow, kSeContext);
    // Read before the stage is overwritten: the tally below needs the old stage, and a Budl that
    // was already a flower must not be counted twice.
    const int before = budl.flowerStage;
    budl.flowerStage = kFlower;
    budl.setFlower(kFlower);
    if (playerState != nullptr) {
        playerState->resultFlags.setOn(kGrowResult);
        DemoFlags& flags = playerState->demoFlags;
        // Only a flower the player can see counts; deterministic play does not depend on the camera.
        const bool seen = ambrel::det::isDeterministic() || (budl.flags & Creature::kOffScreen) == 0;
        // A first flower grown off screen leaves the flag clear, so a later one can still open the
        // window.
        if (!flags.isFlag(kFirstFlowerFlag) && seen) {
            flags.setFlagOnly(kFirstFlowerFlag);
            if (GameInterface* game = gameflow().gameInterface) game->message(0, kFirstFlowerWindow);
        }
    }
    if (budl.mode == Budl::kFormation && budl.leader != nullptr && before != kFlower) {
        countGrowth(budl.leader->formationStages, before);
    }
}

void BudlGrowState::init(Budl& budl) {
    budl.pluckValue = 0;
    budl.startMotion(BudlMotion::kGrowup1, BudlMotion::kGrowup1, true, false);
    budl.setColourModel(0);
}

void BudlGrowState::procAnimMsg(Budl& budl, Msg& msg) {
    if (msg.value == BaniKeyEvent::kFinished) transit(budl, BudlStateId::kBury);
}

// The phase starts at 0, becomes 1 at key 5 (drinking) and 2 at key 6 once the item is gone. The
// exit at the finished key depends on drank, not on the phase.
void BudlAbsorbState::init(Budl& budl) {
    budl.startMotion(kMotionMizunomi, kMotionMizunomi, true, false);
    phase = 0;
    drank = 0;
    item = budl.absorbTarget;
    if (item != nullptr) {
        // The arguments are x then z, so angle 0 faces +z; an item 10 units along +x gives
        // atan2(10, 0), a quarter turn.
        budl.faceDirection = std::atan2(item->position.x - budl.position.x, item->position.z - budl.position.z);
    }
}

void BudlAbsorbState::exec(Budl& budl) {
    budl.velocity.x = budl.velocity.z = 0.0f;
    budl.targetVelocity = Vector3f{};
    if (phase == 1) {
        // Sent on each exec while the phase is 1. The kind is tested before the cast because
        // absorbTarget is held as a plain creature.
        if (item != nullptr && item->isAlive() && item->objType == kWaterItem) {
            static_cast<ItemCreature*>(item)->sendUserEvent(kWaterDrunk);
        }
        drank = 1;
    }
    // A model without the drinking motion never sends its keys: the Budl would drink for ever.
    if (!budl.lowerAnimator.hasMotion(kMotionMizunomi)) {
        if (phase == 0) {
            kLog.print("mizunomi err!\n");
            transit(budl, BudlStateId::kNormal);
        }
        return;
    }
    if (budl.lowerAnimator.motionNumber != kMotionMizunomi) {
        transit(budl, BudlStateId::kNormal);
        kLog.error("mizunomi err!\n");
    }
}

void BudlAbsorbState::procAnimMsg(Budl& budl, Msg& msg) {
    switch (msg.value) {
        case 5:
            // Key 5 can come again while the Budl is drinking; the test keeps the sound from
            // restarting.
            if (phase != 1) {
                budl.playSoundAt(kSeDrink, kSeContext);
                phase = 1;
            }
            break;
        case 6:
            // While the item lives this key changes nothing and the drinking goes on.
            if (item == nullptr || !item->isAlive()) {
                budl.finishMotions();
                phase = 2;
            }
            break;
        case BaniKeyEvent::kFinished:
            transit(budl, drank != 0 ? BudlStateId::kGrowup : BudlStateId::kNormal);
            break;
        default:
            break;
    }
}
