#include "game/enemies/boss_mgr.h"

#include <new>

#include "game/port/state_hash.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/world_hash.h"
#include "game/world/gen_object.h"
#include "game/world/gen_objects.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr int kLastDirectSlot = 6;  // kinds 0-6 count in their own slot
constexpr int kLateKindShift = 2;   // kinds 7-9 count in slots 9-11
constexpr int kTwinKind = 2;        // also counts in slots 7 and 8
constexpr int kTwinSlots[] = {7, 8};
constexpr int kCountedKind = 4;  // adds the count instead of 1

}  // namespace

BossMgr* bossMgr = nullptr;

void Boss::doKill() {
    if (bossMgr != nullptr) bossMgr->remove(*this);
}

BossMgr::~BossMgr() {
    if (bossMgr == this) bossMgr = nullptr;
}

Boss* BossMgr::create(int kind, BirthInfo& info, const GenObjectBoss& part) {
    if (kind < 0 || kind >= kKindCount) return nullptr;
    auto* boss = new (gsys->alloc(sizeof(Boss))) Boss(&bossProps);
    list.add(new (gsys->alloc(sizeof(CreatureNode))) CreatureNode(boss));
    boss->objType = ObjectKind::FirstBoss + kind;
    boss->kind = kind;
    boss->settings[0] = part.a;
    boss->settings[1] = part.b;
    boss->settings[2] = part.c;
    boss->lastSetting = part.d;
    boss->init(info.position);
    boss->rotation = info.rotation;
    boss->faceDirection = info.rotation.y;
    boss->health = kStartLife;
    boss->startAI(0);
    return boss;
}

void BossMgr::remove(Creature& boss) {
    for (CoreNode* node = list.child; node != nullptr; node = node->next) {
        if (static_cast<CreatureNode*>(node)->creature == &boss) {
            node->remove();
            return;
        }
    }
}

void BossMgr::countUse(int kind, int count) {
    if (kind < 0 || kind >= kKindCount) return;
    const int slot = kind <= kLastDirectSlot ? kind : kind + kLateKindShift;
    loadCounts[slot] += kind == kCountedKind ? count : 1;
    if (kind == kTwinKind) {
        for (int twin : kTwinSlots) ++loadCounts[twin];
    }
}

std::uint64_t BossMgr::stateHash() {
    if (naviMgr == nullptr) return 0;
    ambrel::det::StateHasher hasher;
    ItemMgr::hashItemsAndPellets(hasher);
    if (bossMgr != nullptr) {
        for (int i = bossMgr->getFirst(); !bossMgr->isDone(i); i = bossMgr->getNext(i)) {
            const auto* boss = static_cast<const Boss*>(bossMgr->getObject(i));
            if (boss == nullptr) continue;
            hasher.addI32(boss->stateNumber);
            hasher.addI32(boss->subState);
            hasher.addF32(boss->health);
            ambrel::det::addCreatureBlock(hasher, creatureHashBlock(*boss));
        }
    }
    return hasher.value();
}
