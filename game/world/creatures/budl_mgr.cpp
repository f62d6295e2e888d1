#include "game/world/creatures/budl_mgr.h"

#include <new>

#include "game/world/core/world_hash.h"
#include "src/sysBrisel/system/system.h"

BudlMgr* budlMgr = nullptr;

BudlMgr::BudlMgr(Navi* firstCaptain, int count) : leader(firstCaptain) { create(count); }

BudlMgr::~BudlMgr() {
    if (budlMgr == this) budlMgr = nullptr;
}

Creature* BudlMgr::createObject() { return new (gsys->alloc(sizeof(Budl))) Budl(&budlProps); }

std::uint64_t BudlMgr::stateHash() {
    if (budlMgr == nullptr) return 0;
    ambrel::det::StateHasher hasher;
    for (int i = budlMgr->getFirst(); !budlMgr->isDone(i); i = budlMgr->getNext(i)) {
        if (const Creature* budl = budlMgr->getObject(i))
            ambrel::det::addCreatureBlock(hasher, creatureHashBlock(*budl));
    }
    return hasher.value();
}
