// The sprout's creature hooks that belong to the Budl side: its shadow, whether it can be plucked
// and its growth sounds.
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
