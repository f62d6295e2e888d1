#include "game/world/captains/navi_mgr.h"

#include <new>

#include "game/port/state_hash.h"
#include "game/world/captains/navi_container_state.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/world_hash.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/cplate.h"

namespace {
const ambrel::ModuleLog kLog{"naviiMgr"};
}  // namespace

NaviMgr* naviMgr = nullptr;

Navi::Navi(CreatureProp* props, int player) : Creature(props), playerIndex(player) { objType = ObjectKind::Navi; }

void Navi::update() {
    if (stateId == NaviContainerState::kStateId) NaviContainerState::of(*this).exec(*this);
    if (plate != nullptr) plate->place(position, rotation.y, velocity);
}

void Navi::makeVelocity(int /*mode*/) {
    constexpr float kStickRange = 127.0f;
    const float x = controller != nullptr ? float(controller->stickX) / kStickRange : 0.0f;
    const float y = controller != nullptr ? float(controller->stickY) / kStickRange : 0.0f;
    velocity = Vector3f{x * kLeastWalkSpeed, 0.0f, -y * kLeastWalkSpeed};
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

Creature* NaviMgr::createObject() {
    Navi* navi = new (gsys->alloc(sizeof(Navi))) Navi(&naviProps, nextPlayer++);
    navi->plate = new (gsys->alloc(sizeof(CPlate))) CPlate(gamecore::budlLimit());
    return navi;
}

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

Navi* NaviMgr::getActiveNavi() {
    // No captain is marked as the current one until the captains' code switches between them: the
    // first living captain, else the first.
    for (int i = getFirst(); !isDone(i); i = getNext(i)) {
        auto* navi = static_cast<Navi*>(getObject(i));
        if (navi != nullptr && navi->isAlive()) return navi;
    }
    return getNavi(0);
}

std::uint64_t NaviMgr::stateHash() {
    if (naviMgr == nullptr) return 0;
    ambrel::det::StateHasher hasher;
    for (int i = naviMgr->getFirst(); !naviMgr->isDone(i); i = naviMgr->getNext(i)) {
        const auto* navi = static_cast<const Navi*>(naviMgr->getObject(i));
        if (navi == nullptr) continue;
        hasher.addI32(navi->playerIndex);
        ambrel::det::addCreatureBlock(hasher, creatureHashBlock(*navi));
        hasher.addF32(navi->health);
        hasher.addI32(navi->stateId);
        // A captain has no lock-on target and no lock-on time until the captains' code gives them:
        // its part of the hash ends here.
    }
    return hasher.value();
}
