#pragma once
// The items of a day (Onions, the ship, buildings, bombs), the plants and the work objects, in
// the least form the game core needs until the items' own code lands: managers that hold nothing,
// keep the use lists the stage start fills and answer the objects' component of the state hash.
#include <cstdint>

#include "src/sysBrisel/core_node.h"

class Creature;

class ItemMgr : public Node {
public:
    static constexpr int kKindCount = 64;  // object types an item can have

    ItemMgr() : Node("itemMgr") {}
    ~ItemMgr();

    // The item kind of that object type is loaded at the stage start.
    void addUseList(int objectType);
    // The day's models and parameters of the kinds in use; none exist yet.
    void initialise() {}
    // The Onion of that colour (0 blue, 1 red, 2 yellow); none yet.
    Creature* findGoalItem(int /*colour*/) { return nullptr; }
    // The ship; none yet.
    Creature* getUfo() { return nullptr; }

    // The objects' component of the state hash (items, pellets, bosses); 0 without a captain manager.
    static std::uint64_t stateHash();

    std::uint8_t useList[kKindCount] = {};
};

class PlantMgr : public Node {
public:
    static constexpr int kKindCount = 12;

    PlantMgr() : Node("plantMgr") {}
    ~PlantMgr();

    // Whether any plant of the manager uses the kind; none do yet.
    bool usesKind(int /*kind*/) const { return false; }
};

class WorkObjectMgr : public Node {
public:
    static constexpr int kShapeCount = 5;

    WorkObjectMgr() : Node("workObjectMgr") {}
    ~WorkObjectMgr();

    // Marks the shape as needed; an index above 4 stops the game.
    void addUseList(int shapeIndex);

    std::uint8_t shapeNeeded[kShapeCount] = {};
};

// The day's managers; null while none exists.
extern ItemMgr* itemMgr;
extern PlantMgr* plantMgr;
extern WorkObjectMgr* workObjectMgr;
