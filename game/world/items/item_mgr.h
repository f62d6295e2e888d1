#pragma once
// The items of a day (Onions, the ship, buildings, bombs), the plants and the work objects, in
// the least form the game core needs until the items' own code lands: managers that hold nothing,
// keep the use lists the stage start fills and answer the objects' component of the state hash.
#include <cstdint>

#include "game/world/core/empty_object_mgr.h"

class Creature;

class ItemMgr : public EmptyObjectMgr {
public:
    static constexpr int kKindCount = 64;  // object types an item can have

    ItemMgr() : EmptyObjectMgr("itemMgr") {}
    ~ItemMgr() override;

    // The item kind of that object type is loaded at the stage start.
    void addUseList(int objectType);
    // The day's models and parameters of the kinds in use; none exist yet.
    void initialise() {}
    // The Onion of that colour (0 blue, 1 red, 2 yellow); none yet.
    Creature* findGoalItem(int /*colour*/) { return nullptr; }
    // The ship; none yet.
    Creature* getUfo() { return nullptr; }
    // A new item of an object type; none while the items' code has no kinds.
    Creature* birthItem(int /*objectType*/) { return nullptr; }

    // The objects' component of the state hash (items, pellets, bosses); 0 without a captain manager.
    static std::uint64_t stateHash();

    std::uint8_t useList[kKindCount] = {};
};

class PlantMgr : public EmptyObjectMgr {
public:
    static constexpr int kKindCount = 12;

    PlantMgr() : EmptyObjectMgr("plantMgr") {}
    ~PlantMgr() override;

    // Whether any plant of the manager uses the kind; none do yet.
    bool usesKind(int /*kind*/) const { return false; }
};

class WorkObjectMgr : public EmptyObjectMgr {
public:
    static constexpr int kShapeCount = 5;

    WorkObjectMgr() : EmptyObjectMgr("workObjectMgr") {}
    ~WorkObjectMgr() override;

    // Marks the shape as needed; an index above 4 stops the game.
    void addUseList(int shapeIndex);

    std::uint8_t shapeNeeded[kShapeCount] = {};
};

// The Onions' manager; none is made yet.
class GoalItemMgr : public EmptyObjectMgr {
public:
    GoalItemMgr() : EmptyObjectMgr("goalItemMgr") {}
};

// The items' freeze word: negative while a captain event (captain down, all Budlets lost, the
// ship or part menus) holds the other creatures still.
class ItemCreature {
public:
    static std::int16_t freeze;
};

// The day's managers; null while none exists.
extern ItemMgr* itemMgr;
extern PlantMgr* plantMgr;
extern WorkObjectMgr* workObjectMgr;
extern GoalItemMgr* goalItemMgr;
