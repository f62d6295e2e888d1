/*
 * Defines the shared manager pointers, null until a day publishes its managers, and the items'
 * freeze word, which starts unfrozen at 0.
 */
#include "game/world/day_object_mgrs.h"

#include "game/world/navi_mgr.h"
#include "game/world/player_state.h"

NaviMgr* naviMgr = nullptr;
BudlMgr* budlMgr = nullptr;
ItemMgr* itemMgr = nullptr;
GoalItemMgr* goalItemMgr = nullptr;
PelletMgr* pelletMgr = nullptr;
PlantMgr* plantMgr = nullptr;
WorkObjectMgr* workObjectMgr = nullptr;
ObjectMgr* dayTekiMgr = nullptr;
ObjectMgr* dayBossMgr = nullptr;
std::int16_t ItemCreature::freeze = 0;
