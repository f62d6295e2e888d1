#include "game/enemies/teki_mgr.h"

#include <new>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_personality.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/world_hash.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {
const ambrel::ModuleLog kLog{"tekiMgr"};
}  // namespace

TekiMgr* tekiMgr = nullptr;

BTeki::BTeki(CreatureProp* props, TekiPersonality* ownPersonality) : Creature(props), personality(ownPersonality) {
    objType = ObjectKind::Teki;
}

void BTeki::doKill() {
    if (tekiMgr != nullptr) tekiMgr->kill(this);
}

void BTeki::reset() {
    flags = kVisible | kAlive;
    position = personality->position;
    faceDirection = personality->direction;
    while (stickers != nullptr) stickers->endStick();
}

TekiMgr::TekiMgr(int count) { create(count); }

TekiMgr::~TekiMgr() {
    if (tekiMgr == this) tekiMgr = nullptr;
}

Creature* TekiMgr::createObject() {
    auto* personality = new (gsys->alloc(sizeof(TekiPersonality))) TekiPersonality;
    return new (gsys->alloc(sizeof(BTeki))) BTeki(&tekiProps, personality);
}

TekiParameters* TekiMgr::getTekiParameters(int kind) const {
    return kind >= 0 && kind < kKindCount ? parameters[kind] : nullptr;
}

BTeki* TekiMgr::newTeki(int kind) {
    if (static_cast<unsigned>(kind) >= kKindCount) {
        kLog.print("?newTeki:%d\n", kind);
        kind = 0;
    }
    auto* teki = static_cast<BTeki*>(birth());
    if (teki == nullptr) {
        kLog.print("!!!newTeki:can't create any more\n");
        return nullptr;
    }
    teki->tekiType = kind;
    teki->tekiParameters = parameters[kind];
    teki->resetState();
    return teki;
}

void TekiMgr::useDefaultParameters() {
    for (TekiParameters*& set : parameters) {
        if (set == nullptr) set = new (gsys->alloc(sizeof(TekiParameters))) TekiParameters;
    }
}

std::uint64_t TekiMgr::stateHash() {
    if (naviMgr == nullptr || tekiMgr == nullptr) return 0;
    ambrel::det::StateHasher hasher;
    for (int i = tekiMgr->getFirst(); !tekiMgr->isDone(i); i = tekiMgr->getNext(i)) {
        const auto* teki = static_cast<const BTeki*>(tekiMgr->getObject(i));
        if (teki == nullptr) continue;
        hasher.addI32(teki->tekiType);
        ambrel::det::addCreatureBlock(hasher, creatureHashBlock(*teki));
        hasher.addF32(teki->health);
        hasher.addI32(teki->stateNumber);
    }
    return hasher.value();
}
