#include "game/world/creatures/budl_mgr.h"

#include <new>

#include "game/world/captains/navi_mgr.h"
#include "game/world/core/world_hash.h"
#include "game/world/flow/game_flow.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

BudlMgr* budlMgr = nullptr;

namespace {

const ambrel::ModuleLog kLog{"budlMgr"};

constexpr const char* kModelFiles[BudlMgr::kModelSets] = {"budls/bluModel.mod", "budls/redModel.mod",
                                                          "budls/yelModel.mod", "budls/kinModel.mod"};
constexpr const char* kAnimList = "budls/animMgr.bin";

bool fileExists(const char* path) {
    Stream* probe = gsys->openFile(path, true, true);
    if (probe == nullptr) return false;
    probe->close();
    return true;
}

}  // namespace

void BudlMgr::clearModelSets() {
    for (Shape*& shape : modelShapes) shape = nullptr;
    animMgr = nullptr;
    colourModelsPending = true;
}

void BudlMgr::loadShapes() {
    if (!colourModelsPending) return;
    for (int i = 0; i < kModelSets; ++i) {
        if (!fileExists(kModelFiles[i])) {
            kLog.print("no Budl model %s\n", kModelFiles[i]);
            continue;
        }
        modelShapes[i] = gsys->loadShape(kModelFiles[i], true);
        if (i == 0 && modelShapes[0] != nullptr && fileExists(kAnimList)) {
            animMgr = ambrel::heapObject<AnimMgr>(modelShapes[0], kAnimList, nullptr);
            if (gameflow().genFlow != nullptr) gameflow().genFlow->addGenNode("budlAnimMgr", animMgr);
        }
    }
    colourModelsPending = false;
}

void Budl::doKill() {
    releaseFormationSlot();
    if (budlMgr != nullptr) budlMgr->kill(this);
}

void Budl::resetForBirth(Navi* newLeader) {
    formation.slotIndex = -1;
    topAction = kNoAction;
    owner = newLeader;
    leader = nullptr;
    mode = kFree;
}

void Budl::startFree(Navi* /*captain*/) {
    releaseFormationSlot();
    topAction = kNoAction;
    mode = kFree;
    leader = nullptr;
}

bool Budl::isAlive() { return health > 0.0f && stateId != BudlStateId::kDying && stateId != BudlStateId::kDead; }

void Budl::startEnter(Navi* captain) {
    releaseFormationSlot();
    leader = captain;
    topAction = kEnterAction;
    mode = BudlMode::kIntoOnion;
    link = captain != nullptr ? captain->enteringTarget : nullptr;
}

void Budl::startFormation(Navi* captain) {
    mode = kFormation;
    leader = captain;
    topAction = kFormationAction;
    CPlate* plate = captain != nullptr ? captain->plate : nullptr;
    if (plate == nullptr) return;
    const int slot = formation.slotIndex;
    if (slot >= 0 && slot < plate->capacity && plate->slots[slot].owner.get() == this) return;
    formation.slotIndex = -1;
    if (plate->assignedCount >= plate->capacity) return;
    formation.slotIndex = plate->assignedCount++;
    plate->slots[formation.slotIndex].owner.set(this);
    plate->slots[formation.slotIndex].listener = &formation;
    if (colour >= 0 && colour < CPlate::kColourCount) ++plate->colourCount[colour];
    plate->arrange(plate->assignedCount, 0.0f);
}

void Budl::releaseFormationSlot() {
    CPlate* plate = leader != nullptr ? leader->plate : nullptr;
    const int slot = formation.slotIndex;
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

BudlMgr::BudlMgr(Navi* firstCaptain, int count) : leader(firstCaptain) { create(count); }

BudlMgr::~BudlMgr() {
    if (budlMgr != this) return;
    budlMgr = nullptr;
    // The day's heap that holds the model sets goes with the day's manager.
    clearModelSets();
}

Creature* BudlMgr::createObject() {
    loadShapes();
    return new (gsys->alloc(sizeof(Budl))) Budl(&budlProps);
}

int BudlMgr::countForPlayer(int player) {
    int count = 0;
    for (int i = getFirst(); !isDone(i); i = getNext(i)) {
        auto* budl = static_cast<Budl*>(getObject(i));
        if (budl != nullptr && budl->player == player && budl->isAlive()) ++count;
    }
    if (itemMgr != nullptr) {
        for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
            const auto* item = static_cast<const ItemCreature*>(itemMgr->getObject(i));
            if (item != nullptr && item->objType == ItemMgr::kSprout && item->player == player) ++count;
        }
    }
    return count;
}

std::uint64_t BudlMgr::stateHash() {
    if (naviMgr == nullptr || budlMgr == nullptr) return 0;
    ambrel::det::StateHasher hasher;
    for (int i = budlMgr->getFirst(); !budlMgr->isDone(i); i = budlMgr->getNext(i)) {
        if (const auto* budl = static_cast<const Budl*>(budlMgr->getObject(i))) {
            hasher.addU16(static_cast<std::uint16_t>(budl->colour));
            hasher.addI32(budl->flowerStage);
            ambrel::det::addCreatureBlock(hasher, creatureHashBlock(*budl));
            hasher.addF32(budl->health);
            hasher.addI32(budl->stateId);
        }
    }
    return hasher.value();
}
