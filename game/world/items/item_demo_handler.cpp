#include "game/world/items/item_demo_handler.h"

#include "game/world/items/item_mgr.h"

ItemDemoHandler& itemDemoHandler() {
    static ItemDemoHandler handler;
    return handler;
}

void ItemDemoHandler::event(int target, int action) {
    lastTarget = target;
    lastAction = action;
    lastOnion = nullptr;
    if (target >= kFirstOnionTarget && target < kFirstOnionTarget + kOnionTargets && itemMgr != nullptr) {
        lastOnion = itemMgr->findGoalItem(target - kFirstOnionTarget);
    }
}

void ItemDemoHandler::creatureStep(Creature* creature) { GoalItem::startTakeoff(creature); }

void UfoItem::draw(ItemCreature& ship, Graphics& gfx, const Matrix4f& /*pose*/) { ship.refresh(gfx); }

void UfoItem::setJetEffects(ItemCreature& ship, int level, float /*value*/) {
    // The jets' generators are the ship's own code's; none runs yet.
    if (level <= 0) ship.jetLevel = 0;
}

void UfoItem::prepare(ItemCreature& ship, bool on) { ship.prepared = on ? 1 : 0; }
