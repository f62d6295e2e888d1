// Coming out of the ground: pulled by a captain (NUKARE) or popping out by itself (AUTONUKI).
#include "game/audio/se_table.h"
#include "game/world/budlet/budl.h"
#include "game/world/captains/navi.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"budlState"};
constexpr int kMotionNukareru = 6;
constexpr int kMotionKaifuku = 44;
constexpr int kSePulled = 327;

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
    budl.velocity = budl.targetVelocity = Vector3f{};
}

void BudlAutoNukiState::procAnimMsg(Budl& budl, Msg& msg) {
    if (msg.value == BaniKeyEvent::kFirstCue) {
        playPlayerSeByIndex(kSePulled);
    } else if (msg.value == BaniKeyEvent::kFinished) {
        comeOut(budl);
    }
}
