#pragma once
// The Budlet of a day and their manager, in the least form the game core needs until the
// creatures' own code lands: a pool of Budls the generators birth, free or in a captain's
// formation, counted in the state hash. Nothing moves them yet.
#include <cstdint>

#include "src/sysBrisel/world/creature.h"
#include "src/sysBrisel/world/object_mgr.h"

class Controller;
class MapMgr;
class Navi;

class Budl : public Creature {
public:
    explicit Budl(CreatureProp* props) : Creature(props) { objType = ObjectKind::Budl; }

    enum Mode : std::int32_t { kFree = 0, kFormation = 1 };

    void setColour(int newColour) { colour = newColour; }
    // A new Budl of the leader's: no mode, no leader yet.
    void resetForBirth(Navi* newLeader);
    // Roams freely, or follows the captain.
    void startFree(Navi* captain);
    void startFormation(Navi* captain);
    void update() override {}
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override;

    std::int32_t colour = 0;       // 0 blue, 1 red, 2 yellow
    std::int32_t flowerStage = 0;  // 0 leaf, 1 bud, 2 flower
    std::int32_t mode = kFree;
    Navi* leader = nullptr;
    Navi* owner = nullptr;  // the captain it was born for
};

class BudlMgr : public MonoObjectMgr {
public:
    // The manager of the day for the first captain, with a pool of `count` Budls, all free.
    BudlMgr(Navi* leader, int count);
    ~BudlMgr() override;

    Creature* createObject() override;
    // A free Budl of the pool, or null when every entry is in use.
    Budl* birthBudl() { return static_cast<Budl*>(birth()); }

    // The Budlet component of the state hash; 0 without a Budl manager.
    static std::uint64_t stateHash();

    CreatureProp budlProps;
    Navi* leader = nullptr;
    Controller* controller = nullptr;
    MapMgr* mapManager = nullptr;
};

// The day's Budl manager; null while none exists.
extern BudlMgr* budlMgr;
