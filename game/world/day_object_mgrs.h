#pragma once
// The per-day object managers of the Budlets, items, pellets, plants and work objects, as far as
// the main game's passes use them; each day publishes one current instance of each (null when
// the day has none). Their own issues fill the classes in.
#include <cstdint>

#include "src/sysBrisel/world/object_mgr.h"

class BudlMgr : public ObjectMgr {};
class ItemMgr : public ObjectMgr {};
class GoalItemMgr : public ObjectMgr {};
class PelletMgr : public ObjectMgr {};
class PlantMgr : public ObjectMgr {};
class WorkObjectMgr : public ObjectMgr {};

extern BudlMgr* budlMgr;
extern ItemMgr* itemMgr;
extern GoalItemMgr* goalItemMgr;
extern PelletMgr* pelletMgr;
extern PlantMgr* plantMgr;
extern WorkObjectMgr* workObjectMgr;

// The enemy and boss managers live in game/enemies, above this library: the day publishes them
// here as their manager base as well, for the world passes.
extern ObjectMgr* dayTekiMgr;
extern ObjectMgr* dayBossMgr;

// The items' freeze word: negative while a captain event (captain down, all Budlets lost, the
// ship or part menus) holds the other creatures still.
class ItemCreature {
public:
    static std::int16_t freeze;
};
