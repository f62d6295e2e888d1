#include "game/world/creatures/budl_mgr.h"

#include <new>

#include "game/world/core/world_hash.h"
#include "src/sysBrisel/system/system.h"

BudlMgr* budlMgr = nullptr;

void Budl::doKill() {
    if (budlMgr != nullptr) budlMgr->kill(this);
}

void Budl::resetForBirth(Navi* newLeader) {
    owner = newLeader;
    leader = nullptr;
    mode = kFree;
}

void Budl::startFree(Navi* /*captain*/) {
    mode = kFree;
    leader = nullptr;
}

void Budl::startFormation(Navi* captain) {
    mode = kFormation;
    leader = captain;
}

BudlMgr::BudlMgr(Navi* firstCaptain, int count) : leader(firstCaptain) { create(count); }

BudlMgr::~BudlMgr() {
    if (budlMgr == this) budlMgr = nullptr;
}

Creature* BudlMgr::createObject() { return new (gsys->alloc(sizeof(Budl))) Budl(&budlProps); }

std::uint64_t BudlMgr::stateHash() {
    if (budlMgr == nullptr) return 0;
    ambrel::det::StateHasher hasher;
    for (int i = budlMgr->getFirst(); !budlMgr->isDone(i); i = budlMgr->getNext(i)) {
        if (const auto* budl = static_cast<const Budl*>(budlMgr->getObject(i))) {
            hasher.addU16(static_cast<std::uint16_t>(budl->colour));
            hasher.addI32(budl->flowerStage);
            ambrel::det::addCreatureBlock(hasher, creatureHashBlock(*budl));
            hasher.addF32(budl->health);
            hasher.addI32(budl->mode);  // its state until the state machine lands
        }
    }
    return hasher.value();
}
