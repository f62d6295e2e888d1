#pragma once
// The Budlet of a day and their manager, in the least form the game core needs until the
// creatures' own code lands: a pool of free Budls that nothing births yet, counted in the state
// hash.
#include <cstdint>

#include "src/sysBrisel/world/creature.h"
#include "src/sysBrisel/world/object_mgr.h"

class Controller;
class MapMgr;
class Navi;

class Budl : public Creature {
public:
    explicit Budl(CreatureProp* props) : Creature(props) { objType = ObjectKind::Budl; }

    void setColour(int newColour) { colour = newColour; }
    void update() override {}
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override {}

    std::int32_t colour = 0;  // 0 blue, 1 red, 2 yellow
};

class BudlMgr : public MonoObjectMgr {
public:
    // The manager of the day for the first captain, with a pool of `count` Budls, all free.
    BudlMgr(Navi* leader, int count);
    ~BudlMgr() override;

    Creature* createObject() override;

    // The Budlet component of the state hash; 0 without a Budl manager.
    static std::uint64_t stateHash();

    CreatureProp budlProps;
    Navi* leader = nullptr;
    Controller* controller = nullptr;
    MapMgr* mapManager = nullptr;
};

// The day's Budl manager; null while none exists.
extern BudlMgr* budlMgr;
