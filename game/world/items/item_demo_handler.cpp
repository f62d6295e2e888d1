#include "game/world/items/item_demo_handler.h"

#include "game/world/core/game_core_section.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/world/path_finder.h"
#include "src/sysBrisel/world/route_mgr.h"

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

void GoalItem::startTakeoff(Creature* creature) {
    if (creature == nullptr || creature->objType != ItemMgr::kGoal) return;
    auto* onion = static_cast<ItemCreature*>(creature);
    if (onion->stageVisited != 0 && onion->aiState == kWaitingForTakeoff) onion->aiState = kTakeoff;
}

void GoalItem::activate(ItemCreature& onion) {
    onion.aiState = 0;
    const RouteMgr* routes = GameCoreSection::routeMgr;
    if (routes == nullptr || onion.wayPoint < 0) return;
    for (int g = 0; g < routes->groupCount; ++g) {
        if (routes->ids[g] != RouteMgr::kDefaultGroup) continue;
        const RouteMgr::Group& group = routes->groups[g];
        if (onion.wayPoint < group.count) group.points[onion.wayPoint].enabled = 1;
    }
}

void GoalItem::setSpotActive(ItemCreature& onion, bool on) { onion.spotActive = on ? 1 : 0; }

void UfoItem::draw(ItemCreature& ship, Graphics& gfx, const Matrix4f& /*pose*/) { ship.refresh(gfx); }

void UfoItem::setJetEffects(ItemCreature& ship, int level, float /*value*/) {
    // The jets' generators are the ship's own code's; none runs yet.
    if (level <= 0) ship.jetLevel = 0;
}

void UfoItem::prepare(ItemCreature& ship, bool on) { ship.prepared = on ? 1 : 0; }
