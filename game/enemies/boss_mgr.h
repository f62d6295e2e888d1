#pragma once
// The bosses of a day: twelve fixed pools filled when the stage loads, births that take a boss
// from its pool, the per-frame update and draw with grid and view culling, the return to the pool
// at death, the iteration over the bosses in play and their part of the objects' state hash.
//
// Pools: 0 Spider, 1 Snake, 2 Slime, 3 King, 4 Kogane, 5 Pom, 6 KingBack, 7 Nucleus, 8 CoreNucleus,
// 9 Snake (generator kind 7), 10 Mizu (kind 8), 11 Mizu (kind 9).
#include <cstdint>

#include "game/enemies/boss.h"
#include "src/sysBrisel/world/object_mgr.h"

class AnimMgr;
class CollInfo;
class GenObjectBoss;
class Shape;
class AnimContext;

// The shape, animation context and animation manager every boss of one kind shares.
class BossShapeObj {
public:
    BossShapeObj(Shape* shape, const char* name);

    Shape* shape;
    AnimContext* context = nullptr;
    AnimMgr* animMgr = nullptr;
};

class BossNode : public CoreNode {
public:
    explicit BossNode(Boss* boss) : CoreNode("CoreNode"), boss(boss) {}
    Boss* boss;
};

class BossMgr : public ObjectMgr {
public:
    static constexpr int kPools = 12;
    static constexpr int kKindCount = 10;  // generator kinds 0-9
    static constexpr int kSlimeSpheres = 4;

    BossMgr();
    ~BossMgr() override;

    // A boss of the generator kind at the placement, with the generator object's drops; null for
    // a kind outside 0-9, an empty pool or a Pom whose colour is not found yet.
    Boss* create(int kind, BirthInfo& placement, const GenObjectBoss& part);
    Boss* takeFromPool(int pool);
    // Back to the pool; false (and nothing) when the boss is not in play.
    bool kill(Boss& boss);
    void killAll() override;
    // Counts the pool objects a generator of the kind needs: kind 2 also needs a nucleus and a
    // core, kind 4 adds the count, the others 1.
    void countUse(int kind, int count);
    // Loads the kinds the stage needs and builds their pools.
    void loadStage();

    void update() override;
    void refresh(Graphics& gfx) override;

    Creature* getObject(int index) override;
    int getFirst() override { return 0; }
    int getNext(int index) override { return index + 1; }
    bool isDone(int index) override { return index >= getSize(); }
    int getSize() override;
    int getMax() override;

    // The objects' component of the state hash: the items' and pellets' running hash, then per
    // boss its state, the state it asks for, its life and creature block; 0 without a captain
    // manager.
    static std::uint64_t stateHash();

    // The pool of a generator kind (kind 2: the slime's); -1 outside 0-9.
    static int poolOfKind(int kind);
    static int objectTypeOfPool(int pool);

    std::int32_t slimeSphereCount = kSlimeSpheres;
    std::uint8_t firstFrame = 1;
    std::int32_t aliveCount[kPools] = {};
    std::int32_t poolSize[kPools] = {};
    CoreNode activeList[kPools];
    CoreNode freeList[kPools];
    std::int32_t needed[kPools] = {};
    BossShapeObj* shapeObjects[kPools] = {};
    BossKindProp* props[kPools] = {};

private:
    // A kind's model, animations and parameters, each under its memory-statistics label; its
    // bosses (and those of its second pool, which shares the data) built under its rest label.
    void loadKind(int pool, const char* folder, const char* label, int secondPool, bool buildBosses);
    void buildPool(int pool, int count);
    void netplayTestHook();
    // The test report of where the snakes and slimes stand, every N ticks when asked for.
    void reportPositions();
    bool nearCreatures(Boss& boss) const;

    std::uint32_t hookCounter_ = 0;
    std::uint32_t reportCounter_ = 0;
};

// The day's boss manager; null while none exists.
extern BossMgr* bossMgr;

// Makes one boss object of a pool's class with the pool's parameter set (boss_kinds.cpp).
Boss* makeBossOfPool(int pool, BossKindProp* props);
// The kind's part of a birth that the manager runs after `initKind` (boss_kinds.cpp): the Pom's
// colour, the slime's nucleus and core, the Mizu's start.
void finishBossBirth(Boss& boss, int kind, int colour);
