#pragma once
// What the second family's actions look up among the items: the sprouts in the ground, which they
// count and startle, and the bridges they eat stage by stage.
#include <vector>

#include "game/world/items/bridge.h"
#include "game/world/items/item_mgr.h"

class BTeki;

namespace yai {

// Every sprout of the item manager, in its order.
template <typename F>
void eachSprout(F&& f) {
    if (itemMgr == nullptr) return;
    for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
        auto* item = static_cast<ItemCreature*>(itemMgr->getObject(i));
        if (item != nullptr && item->objType == ItemMgr::kSprout) f(*item);
    }
}

// The work object when it is a bridge, else null.
Bridge* asBridge(Creature* object);
// The highest stage of the bridge that stands, -1 when none does.
int highestStandingStage(const Bridge& bridge);

}  // namespace yai
