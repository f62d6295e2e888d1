#include "game/world/captains/navi_mgr.h"

#include <new>

#include "game/port/state_hash.h"
#include "game/world/captains/navi_container_state.h"
#include "game/world/core/world_hash.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {
const ambrel::ModuleLog kLog{"naviiMgr"};
}  // namespace

NaviMgr* naviMgr = nullptr;

Navi::Navi(CreatureProp* props, int player) : Creature(props), playerIndex(player) { objType = ObjectKind::Navi; }

void Navi::update() {
    if (stateId == NaviContainerState::kStateId) NaviContainerState::of(*this).exec(*this);
}

void Navi::resetForDay() {
    velocity = Vector3f{0.0f, 0.0f, 0.0f};
    keptPosition = position;
    stateId = kStartingState;
}

NaviMgr::NaviMgr(int count) { create(count < 1 ? 1 : (count > kMaxNavis ? kMaxNavis : count)); }

NaviMgr::~NaviMgr() {
    if (naviMgr == this) naviMgr = nullptr;
}

Creature* NaviMgr::createObject() { return new (gsys->alloc(sizeof(Navi))) Navi(&naviProps, nextPlayer++); }

Navi* NaviMgr::birthNavi() { return static_cast<Navi*>(birth()); }

Navi* NaviMgr::getNavi(int index) {
    if (index < 0 || index >= numObjects) {
        kLog.print("err : getNavi(%d) : numNavis=%d\n", index, numObjects);
        return nullptr;
    }
    int seen = 0;
    for (int i = getFirst(); !isDone(i); i = getNext(i)) {
        if (seen++ == index) return static_cast<Navi*>(getObject(i));
    }
    return nullptr;
}

Navi* NaviMgr::getActiveNavi() { return numObjects > 0 ? getNavi(0) : nullptr; }

std::uint64_t NaviMgr::stateHash() {
    if (naviMgr == nullptr) return 0;
    ambrel::det::StateHasher hasher;
    for (int i = naviMgr->getFirst(); !naviMgr->isDone(i); i = naviMgr->getNext(i)) {
        if (const Creature* navi = naviMgr->getObject(i))
            ambrel::det::addCreatureBlock(hasher, creatureHashBlock(*navi));
    }
    return hasher.value();
}
