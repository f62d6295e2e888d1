// Coming out of the ground: pulled by a captain (NUKARE) or popping out by itself (AUTONUKI).
#include "game/audio/se_table.h"
#include "game/world/budlet/budl.h"
#include "game/world/captains/navi.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"budlState"};
constexpr int kMotionNukareru = 6;
constexpr int kMotionKaifuku = 44;
constexpr int kSePulled = 327;
constexpr int kEffectSplash = 15;  // coming out of water
constexpr int kEffectDirt = 50;    // and 51: the soil thrown up
constexpr std::uint32_t kWaterAttribute = 5;
constexpr int kAttributeShift = 29;

void throwUpDirt(Budl& budl) {
    Budl::playEffect(kEffectDirt, budl.position);
    Budl::playEffect(kEffectDirt + 1, budl.position);
}

bool onWater(const Budl& budl) {
    const CollTriangle* floor = budl.groundTriangle;
    return floor != nullptr && (static_cast<std::uint32_t>(floor->mapCode) >> kAttributeShift) == kWaterAttribute;
}

// Out of the ground at the joint's place, in the captain's party.
void comeOut(Budl& budl) {
    budl.position = budl.topPos;
    if (mapMgr != nullptr) {
        const float ground = mapMgr->getMinY(budl.position.x, budl.position.z);
        if (ground > budl.position.y) {
            kLog.print("*** ABUNAI !!\n");
            budl.position.y = ground + 1.0f;
        }
    }
    budl.transit(BudlStateId::kNormal);
    Navi* navi = budl.leader;
    if (navi != nullptr) budl.startFormation(navi);
}

}  // namespace

void BudlNukareState::init(Budl& budl) {
    budl.velocity = budl.targetVelocity = Vector3f{};
    budl.hasLookAt = false;
    budl.lookCountdown = 10;
    budl.isLooking = 0;
    budl.startMotion(kMotionNukareru, kMotionNukareru, true, false);
}

void BudlNukareState::procAnimMsg(Budl& budl, Msg& msg) {
    if (msg.value == BaniKeyEvent::kFirstCue) {
        // Leaving the ground.
        if (onWater(budl)) {
            Budl::playEffect(kEffectSplash, budl.position);
        } else {
            throwUpDirt(budl);
        }
        return;
    }
    if (msg.value != BaniKeyEvent::kFinished) return;
    Navi* navi = budl.leader;
    if (navi != nullptr) {
        budl.faceDirection = navi->faceDirection;
        budl.rotation.y = navi->faceDirection;
    }
    comeOut(budl);
    if (navi != nullptr && !navi->fastPluck) {
        ++navi->pluckCount;
        if (navi->pluckCount >= navi->parms().p55.value) navi->fastPluck = true;
    }
}

void BudlAutoNukiState::init(Budl& budl) {
    budl.startMotion(kMotionKaifuku, kMotionKaifuku, true, false);
    effectsPending = 0;
    budl.velocity = budl.targetVelocity = Vector3f{};
}

void BudlAutoNukiState::exec(Budl& budl) {
    if (effectsPending == 0) return;
    throwUpDirt(budl);
    effectsPending = 0;
}

void BudlAutoNukiState::procAnimMsg(Budl& budl, Msg& msg) {
    if (msg.value == BaniKeyEvent::kFirstCue) {
        effectsPending = 1;
        playPlayerSeByIndex(kSePulled);
    } else if (msg.value == BaniKeyEvent::kFinished) {
        comeOut(budl);
    }
}

void BudlNukareWaitState::init(Budl& budl) {
    budl.velocity = budl.targetVelocity = Vector3f{};
    budl.startMotion(kMotionNukareru, kMotionNukareru, true, false);
}

void BudlNukareWaitState::exec(Budl& budl) {
    budl.velocity = Vector3f{};
    if (budl.lowerAnimator.motionNumber != kMotionNukareru) {
        budl.dumpInfo();
        kLog.error("damedayo!");
    }
    // The pose is held.
    budl.motionRate = 0.0f;
}
