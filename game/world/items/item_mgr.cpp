#include "game/world/items/item_mgr.h"

#include "game/port/state_hash.h"
#include "game/world/captains/navi_mgr.h"
#include "src/sysBrisel/system/module_log.h"

namespace {
const ambrel::ModuleLog kLog{"WorkObjectMgr"};
}  // namespace

ItemMgr* itemMgr = nullptr;
PlantMgr* plantMgr = nullptr;
WorkObjectMgr* workObjectMgr = nullptr;
GoalItemMgr* goalItemMgr = nullptr;
std::int16_t ItemCreature::freeze = 0;

WorkObjectMgr::~WorkObjectMgr() {
    if (workObjectMgr == this) workObjectMgr = nullptr;
}

PlantMgr::~PlantMgr() {
    if (plantMgr == this) plantMgr = nullptr;
}

ItemMgr::~ItemMgr() {
    if (itemMgr == this) itemMgr = nullptr;
}

void ItemMgr::addUseList(int objectType) {
    if (objectType >= 0 && objectType < kKindCount) useList[objectType] = 1;
}

std::uint64_t ItemMgr::stateHash() {
    if (naviMgr == nullptr) return 0;
    // No item, pellet or boss exists yet: the walks start from a fresh hash.
    return ambrel::det::StateHasher{}.value();
}

void WorkObjectMgr::addUseList(int shapeIndex) {
    if (shapeIndex < 0 || shapeIndex >= kShapeCount) {
        kLog.error("WorkObjectMgr::addUseList: shape index %d out of range", shapeIndex);
    }
    shapeNeeded[shapeIndex] = 1;
}
