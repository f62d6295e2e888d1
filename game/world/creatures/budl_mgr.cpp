/*
 * Keeps each Budl's slot index, its leader and the leader's plate in agreement as Budls join and
 * leave formations, and hashes the pool. startFormation claims a slot, and releaseFormationSlot
 * gives it back through the leader pointer. Free roaming, entering an Onion and dying therefore
 * release first and change the other state afterwards.
 */
#include "game/world/creatures/budl_mgr.h"

#include <new>

#include "game/world/captains/navi_mgr.h"
#include "game/world/core/world_hash.h"
#include "src/sysBrisel/system/system.h"

BudlMgr* budlMgr = nullptr;

void Budl::doKill() {
    releaseFormationSlot();
    if (budlMgr != nullptr) budlMgr->kill(this);
}

void Budl::resetForBirth(Navi* newLeader) {
    // Drops the index without touching a plate, so the Budl must hold no slot by now; doKill has
    // released it for a reused one.
    formation.slotIndex = -1;
    topAction = kNoAction;
    owner = newLeader;
    leader = nullptr;
    mode = kFree;
}

void Budl::startFree(Navi* /*captain*/) {
    // Must come before leader is cleared, since the release finds the plate through it.
    releaseFormationSlot();
    topAction = kNoAction;
    mode = kFree;
    leader = nullptr;
}

void Budl::startEnter(Creature* onion) {
    releaseFormationSlot();
    mode = BudlMode::kIntoOnion;
    enterOnion = onion;
}

void Budl::startFormation(Navi* captain) {
    mode = kFormation;
    leader = captain;
    topAction = kFormationAction;
    CPlate* plate = captain != nullptr ? captain->plate : nullptr;
    if (plate == nullptr) return;
    const int slot = formation.slotIndex;
    // Joining again while already in the plate keeps the slot, so the Budl is not counted twice.
    if (slot >= 0 && slot < plate->capacity && plate->slots[slot].owner.get() == this) return;
    formation.slotIndex = -1;
    if (plate->assignedCount >= plate->capacity) return;
    // Slots fill from the front: with 5 assigned, the Budl takes slot 5 and the count becomes 6.
    formation.slotIndex = plate->assignedCount++;
    plate->slots[formation.slotIndex].owner.set(this);
    plate->slots[formation.slotIndex].listener = &formation;
    // A colour outside the plate's range still gets a slot but goes uncounted.
    if (colour >= 0 && colour < CPlate::kColourCount) ++plate->colourCount[colour];
    plate->arrange(plate->assignedCount, 0.0f);
}

void Budl::releaseFormationSlot() {
    CPlate* plate = leader != nullptr ? leader->plate : nullptr;
    const int slot = formation.slotIndex;
    // Cleared before the checks, so a second release finds -1 and returns without touching the
    // plate.
    formation.slotIndex = -1;
    if (plate == nullptr || slot < 0 || slot >= plate->capacity || plate->slots[slot].owner.get() != this) return;
    plate->slots[slot].listener = nullptr;
    plate->releaseSlot(this, colour, slot);
    // The compaction leaves the old last slot holding its Budl a second time.
    if (plate->assignedCount >= 0 && plate->assignedCount < plate->capacity) {
        CPlate::Slot& tail = plate->slots[plate->assignedCount];
        tail.owner.reset();
        tail.listener = nullptr;
    }
}

// budlProps is already constructed when this body runs, so createObject can pass its address to
// the Budls.
BudlMgr::BudlMgr(Navi* firstCaptain, int count) : leader(firstCaptain) { create(count); }

BudlMgr::~BudlMgr() {
    // A newer manager may have been published already; its pointer is left alone.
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
