#pragma once
// The enemy manager: the pool of enemies, the parameter set of each kind and the list of kinds
// the stage uses (only those have their models and animations loaded).
#include <cstdint>

#include "src/sysBrisel/world/creature.h"
#include "src/sysBrisel/world/object_mgr.h"

class BTeki;

// The parameter set of one enemy kind.
class TekiParameters {
public:
    enum IntIndex { kCorpseType, kShadowType, kCullingType, kSpawnType, kSpawnCount, kIntCount };

    std::int32_t getI(int index) const { return ints[index]; }

    std::int32_t ints[kIntCount] = {};
};

class TekiMgr : public MonoObjectMgr {
public:
    static constexpr int kKindCount = 35;
    static constexpr int kPoolSize = 80;  // the enemies of a day

    // A pool of `count` enemies.
    explicit TekiMgr(int count);
    // Made on a game heap: its reset ends the day and the manager is no longer published.
    ~TekiMgr() override;

    Creature* createObject() override;
    // A free enemy of the kind with its parameter set, reset; null when the pool is full.
    BTeki* newTeki(int kind);
    TekiParameters* getTekiParameters(int kind) const;
    bool hasType(int kind) const { return getTekiParameters(kind) != nullptr; }
    // Every kind gets a parameter set with its defaults (the kinds' own files come with the
    // enemies' code).
    void useDefaultParameters();

    // The enemies' component of the state hash: each enemy's kind, creature block, health and state
    // number in pool order; 0 without a captain or an enemy manager.
    static std::uint64_t stateHash();

    CreatureProp tekiProps;
    std::uint8_t usingType[kKindCount] = {};
    // One switch per kind, read by the enemies' code; every one is set to 1 when a cut scene ends.
    std::uint8_t kindSwitches[kKindCount] = {};
    TekiParameters* parameters[kKindCount] = {};
};

// The stage's enemy manager; null while none exists.
extern TekiMgr* tekiMgr;
