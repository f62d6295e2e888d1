/*
 * Loads what the captains share, builds each captain with its effects, collision parts, animators
 * and state machine, and answers searches and the state hash by walking the pool. The constructor
 * prepares the parameters, motion table and model object before it calls create(), because
 * createObject() reads all three. It does not set naviMgr itself, though the destructor clears it.
 * The hooks kept here belong to no manager and outlast any of them.
 */
#include "game/world/captains/navi_mgr.h"

#include <new>

#include "game/port/state_hash.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/budl_motion_table.h"
#include "game/world/captains/navi_hooks.h"
#include "game/world/captains/navi_state.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/world_hash.h"
#include "game/world/items/game_effects.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/mem_stat.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/cplate.h"

namespace {
const ambrel::ModuleLog kLog{"naviiMgr"};
constexpr const char* kParmsFile = "parms/naviMgr.bin";
constexpr const char* kModelFile = "budls/nv3Model.mod";
constexpr int kSearchSlots = 6;  // the nearest-search slots
constexpr int kCollParts = 5;    // the captain model's collision parts
NaviHooks gHooks;

bool fileExists(const char* path) {
    Stream* probe = gsys->openFile(path, true, true);
    if (probe == nullptr) return false;
    probe->close();
    return true;
}

}  // namespace

NaviMgr* naviMgr = nullptr;

// Replaces the whole set: a field left null in the new one drops the hook installed before, and
// references already taken from naviHooks() see the change.
void setNaviHooks(const NaviHooks& hooks) { gHooks = hooks; }
const NaviHooks& naviHooks() { return gHooks; }

NaviMgr::NaviMgr(int count) {
    MemStat::start("naviparms");
    // If the file can't be opened, naviProps keeps its default values.
    if (Stream* stream = gsys->openFile(kParmsFile, true, true)) {
        naviProps.read(*stream);
        stream->close();
    }
    MemStat::end("naviparms");
    MemStat::start("navi mtable");
    motionTable = BudlMotionTable::create();
    MemStat::end("navi mtable");
    // Both captains share one animated model.
    MemStat::start("navi shape");
    // A missing model leaves the shape null. The joint overrides below and the collision set-up in
    // createObject() are then skipped, but the captains are still made.
    Shape* shape = fileExists(kModelFile) ? gsys->loadShape(kModelFile, true) : nullptr;
    MemStat::end("navi shape");
    MemStat::start("navi shapeobject");
    NaviShapeObject* object = ambrel::heapNew<NaviShapeObject>();
    object->shape = shape;
    if (shape != nullptr) {
        shape->overrideJointAnim(0, &object->contexts[0]);
        shape->overrideJointAnim(1, &object->contexts[1]);
    }
    MemStat::end("navi shapeobject");
    // The captains play the Budlets' animation list.
    MemStat::start("navi shape anim");
    BudlMgr::loadShapes();
    MemStat::end("navi shape anim");
    MemStat::start("navi animmgr");
    object->animMgr = BudlMgr::animMgr;
    MemStat::end("navi animmgr");
    shapeObjects[0] = shapeObjects[1] = object;
    // A count of 0 makes one captain and 5 makes two.
    create(count < 1 ? 1 : (count > kMaxNavis ? kMaxNavis : count));
}

NaviMgr::~NaviMgr() {
    // Only the published manager withdraws itself, so destroying an old one after its successor is
    // published leaves the pointer alone.
    if (naviMgr == this) naviMgr = nullptr;
}

// Builds one captain for the pool. The player index comes from nextPlayer, 0 for the first and 1
// for the second, and the counter moves on only at the end.
Creature* NaviMgr::createObject() {
    const int player = nextPlayer;
    Navi* navi = new (gsys->alloc(sizeof(Navi))) Navi(&naviProps, player);
    MemStat::start("naviCaster");
    navi->drawer.navi = navi;  // the drawer is made with the captain
    MemStat::end("naviCaster");
    MemStat::start("naviEff");
    // The burn and slime effects get the address of this captain's velocity, so they must not be
    // used once the captain is gone.
    navi->burnEffect = ambrel::heapNew<BurnEffect>(&navi->velocity);
    navi->rippleEffect = ambrel::heapNew<RippleEffect>();
    navi->slimeEffect = ambrel::heapNew<SlimeEffect>(&navi->velocity);
    MemStat::end("naviEff");
    NaviShapeObject* object = shapeObjects[player == 1 ? 1 : 0];
    // Up to five parts from the model's collision tree.
    navi->collInfo = ambrel::heapNew<CollInfo>();
    // The capacity has to equal the length of the array below, and both are set before initInfo()
    // takes the model's parts.
    navi->collInfo->capacity = kCollParts;
    navi->collInfo->parts = ambrel::heapNewArray<CollPart>(kCollParts);
    if (object != nullptr && object->shape != nullptr) navi->collInfo->initInfo(object->shape);
    if (object != nullptr) {
        // The contexts match the joints overridden in the constructor, 0 for the upper body and 1
        // for the lower. Both animators must be ready before startMotion() below.
        navi->upperAnimator.init(&object->contexts[0], object->animMgr, motionTable);
        navi->lowerAnimator.init(&object->contexts[1], object->animMgr, motionTable);
    }
    navi->animatorSpeed = Navi::kAnimatorSpeed;
    // Copied once at creation, so a later read() of the parameters does not change the health of
    // captains already made.
    navi->health = naviProps.captainParms.p50.value;
    navi->startMotion(Navi::kMotionWalk);
    navi->plate = ambrel::heapNew<CPlate>(gamecore::budlLimit());
    MemStat::start("naviStateM");
    // Controllers are numbered from 1 here: player 0 gets 1 and player 1 gets 2.
    navi->controller = ambrel::heapNew<Controller>(player + 1);
    navi->stateMachine = ambrel::heapNew<NaviStateMachine>();
    navi->stateMachine->init(*navi);
    MemStat::end("naviStateM");
    // Clears just these two bits, after the state machine's init, and leaves the other flags as
    // they are.
    navi->flags &= ~(Creature::kBodyStarted | Creature::kAngularMotion);
    navi->searchBuffer.init(kSearchSlots);
    ++nextPlayer;
    return navi;
}

Navi* NaviMgr::birthNavi() { return static_cast<Navi*>(birth()); }

// The index counts captains in the order the pool is walked, so it need not equal playerIndex.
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

Navi* NaviMgr::findClosestNavi(const Vector3f& point) {
    Navi* closest = nullptr;
    float best = 0.0f;
    Navi* first = nullptr;
    for (int i = getFirst(); !isDone(i); i = getNext(i)) {
        auto* navi = static_cast<Navi*>(getObject(i));
        if (navi == nullptr) continue;
        if (first == nullptr) first = navi;
        if (!navi->isAlive()) continue;
        const float dx = navi->position.x - point.x;
        const float dz = navi->position.z - point.z;
        const float d = dx * dx + dz * dz;
        // Squared distances are enough for comparing: offsets of 3 and 4 give 25. The null test
        // accepts the first living captain whatever best holds, and on a tie the earlier one
        // stays.
        if (closest == nullptr || d < best) closest = navi, best = d;
    }
    return closest != nullptr ? closest : first;
}

// A fallback result is not stored in activeNavi, so the chosen captain is returned again if it is
// alive at a later call.
Navi* NaviMgr::getActiveNavi() {
    if (activeNavi != nullptr && activeNavi->isAlive()) return activeNavi;
    Navi* first = nullptr;
    for (int i = getFirst(); !isDone(i); i = getNext(i)) {
        auto* navi = static_cast<Navi*>(getObject(i));
        if (navi == nullptr) continue;
        if (first == nullptr) first = navi;
        if (navi->isAlive()) return navi;
    }
    return first;
}

// Runs whose hashes are compared must add the same values in the same order, so a field added or
// moved here makes old and new results differ.
std::uint64_t NaviMgr::stateHash() {
    if (naviMgr == nullptr) return 0;
    ambrel::det::StateHasher hasher;
    for (int i = naviMgr->getFirst(); !naviMgr->isDone(i); i = naviMgr->getNext(i)) {
        const auto* navi = static_cast<const Navi*>(naviMgr->getObject(i));
        if (navi == nullptr) continue;
        hasher.addI32(navi->playerIndex);
        ambrel::det::addCreatureBlock(hasher, creatureHashBlock(*navi));
        hasher.addF32(navi->health);
        if (navi->currentState != nullptr) {
            hasher.addI32(navi->currentState->id);
        } else {
            // Marks the absent state in the place where its id would go.
            hasher.addMissing();
        }
        if (navi->lockOnTarget != nullptr) {
            hasher.addI32(navi->lockOnTarget->objType);
            hasher.addF32(navi->lockOnTarget->position.x);
            hasher.addF32(navi->lockOnTarget->position.y);
            hasher.addF32(navi->lockOnTarget->position.z);
        } else if (navi->chargeTimer <= 0.0f) {
            // With no target and no charge running, this captain's lock-on values are left out
            // altogether. A timer of 0.5 without a target instead adds the missing mark, the timer
            // and the three cursor offsets.
            continue;
        } else {
            hasher.addMissing();
        }
        hasher.addF32(navi->chargeTimer);
        hasher.addF32(navi->cursorOffset.x);
        hasher.addF32(navi->cursorOffset.y);
        hasher.addF32(navi->cursorOffset.z);
    }
    return hasher.value();
}
