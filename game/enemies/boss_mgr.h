#pragma once
// The bosses of a day in the least form the game core needs until the bosses' own code lands: a
// list of the bosses the generators create, its load-count table for the kinds the stage uses,
// its first-draw flag and the bosses' part of the objects' state hash. Nothing moves them yet.
#include <cstdint>

#include "src/sysBrisel/world/creature.h"
#include "src/sysBrisel/world/object_mgr.h"

struct BirthInfo;
class GenObjectBoss;

class Boss : public Creature {
public:
    explicit Boss(CreatureProp* props) : Creature(props) {}

    void update() override {}
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override;

    std::int32_t kind = 0;
    std::int32_t stateNumber = 0;
    std::int32_t subState = 0;
    // The generator part's small settings and its last one.
    std::int32_t settings[3] = {};
    std::int32_t lastSetting = -1;
};

class BossMgr : public CreatureNodeMgr {
public:
    static constexpr int kLoadSlots = 12;
    static constexpr int kKindCount = 10;  // boss kinds 0-9
    static constexpr float kStartLife = 1.0f;

    BossMgr() { name = "bossMgr"; }
    ~BossMgr() override;

    // A boss of the kind at the birth's position and heading with the part's settings, or null for
    // a kind outside 0-9.
    Boss* create(int kind, BirthInfo& info, const GenObjectBoss& part);
    void remove(Creature& boss);
    // Counts the kind in the load-count table: kinds 0-6 in slots 0-6, 7-9 in slots 9-11, kind 2
    // also in slots 7 and 8; kind 4 adds the count, the others 1.
    void countUse(int kind, int count);
    // Loads the resources of the kinds whose count is above 0; none exist yet.
    void loadBosses() {}

    // The objects' component of the state hash: the items' and pellets' running hash, then per
    // boss its state number, sub-state, life and creature block; 0 without a captain manager.
    static std::uint64_t stateHash();

    CreatureProp bossProps;
    std::int32_t loadCounts[kLoadSlots] = {};
    // Its next draw runs the bosses' one-time start pass.
    std::uint8_t firstDraw = 1;
};

// The day's boss manager; null while none exists.
extern BossMgr* bossMgr;
