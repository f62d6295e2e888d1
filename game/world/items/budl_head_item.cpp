// The sprout's creature hooks that belong to the Budl side: its shadow, whether it can be plucked
// and its growth sounds.
#include "game/port/coop_state.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"budlheadItem"};
constexpr int kContextGrowRow = 204;  // SE_BUDL_GROW1 is 205
constexpr int kWorldGrowRow = 264;    // SEF_BUDL_GROW1 is 265

}  // namespace

bool ItemCreature::needShadow() {
    if (objType != ItemMgr::kSprout) return Creature::needShadow();
    return aiState != 3 && aiState != 11 && aiState != 12 && aiState != 14;
}

bool ItemCreature::isPluckable() const {
    return objType == ItemMgr::kSprout && (aiState == 6 || aiState == 7 || aiState == 8);
}

int ItemCreature::growSoundRow(int index, bool hasSoundObject, bool hasContext) {
    if (hasSoundObject) return hasContext ? kContextGrowRow + index : -1;
    if (index <= 0) return -1;
    const int row = kWorldGrowRow + index;
    kLog.print("SEF_BUDL_GROW1 = %d / seIdx = %d\n", kWorldGrowRow + 1, row);
    kLog.print("play (idx=%d) Budlhead sound jac =%d/simz(dmg=%d grow1=%d)\n", index, row, 26, 35);
    return row;
}

Budl* ItemCreature::sproutToBudl(ItemCreature& sprout, bool roam) {
    if (budlMgr == nullptr) return nullptr;
    // The sprout still counts toward the Budlet limit until it goes.
    BudlMgr::plucking = true;
    Budl* budl = budlMgr->birthBudl();
    BudlMgr::plucking = false;
    if (budl == nullptr) return nullptr;
    Navi* first = naviMgr != nullptr ? naviMgr->getNavi(0) : nullptr;
    budl->resetForBirth(first);
    Vector3f at = sprout.position;
    budl->init(at);
    budl->setColour(sprout.colour);
    if (ambrel::coop::isTwoCaptainMode() && sprout.player >= 0) budl->player = sprout.player;
    budl->flowerStage = sprout.flowerStage;
    budl->setFlower(sprout.flowerStage);
    if (roam) {
        budl->startFree(nullptr);
        budl->transit(BudlStateId::kAutoNuki);
    }
    sprout.kill(false);
    return budl;
}
