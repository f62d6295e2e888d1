/*
 * Builds the day's pool of Budls, decides when one may be born and counts them for the limit, for
 * a player and for the state hash. The constructor reads the parameters and makes the motion table
 * before it fills the pool, because createObject uses both the parameters and motions. The first
 * createObject also loads the colour models, which are static and shared by the Budls. The
 * destructor of the current manager drops those shared pointers and marks the models as pending,
 * so the next pool loads them again. Births pass through countInPlay, which adds the Onions' stock
 * to the Budls outside.
 */
#include "game/world/budlet/budl_mgr.h"

#include <new>

#include "game/port/random_streams.h"
#include "game/world/actions/action.h"
#include "game/world/budlet/budl_motion_table.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_stat.h"
#include "game/world/core/world_hash.h"
#include "game/world/flow/game_flow.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/mem_stat.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

BudlMgr* budlMgr = nullptr;

namespace {

const ambrel::ModuleLog kLog{"budlMgr"};

constexpr const char* kModelFiles[BudlMgr::kModelSets] = {"budls/bluModel.mod", "budls/redModel.mod",
                                                          "budls/yelModel.mod", "budls/kinModel.mod"};
constexpr const char* kAnimList = "budls/animMgr.bin";
constexpr const char* kHeadFiles[3] = {"budls/happas/leaf.mod", "budls/happas/bud.mod", "budls/happas/flower.mod"};
constexpr const char* kParmsFile = "parms/budlMgr.bin";
constexpr int kOnionKind = 16;
constexpr float kBirthSquare = 300.0f;

float unitRand() { return float(ambrel::det::rand()) / float(ambrel::det::randMax()); }

// The probe stream is closed at once, and callers load the file by its path afterwards. It lets an
// absent model be skipped before loadShape is asked for it.
bool fileExists(const char* path) {
    Stream* probe = gsys->openFile(path, true, true);
    if (probe == nullptr) return false;
    probe->close();
    return true;
}

}  // namespace

const BaniMotionTable* BudlMgr::motionTable() { return BudlMotionTable::create(); }

// Only forgets the pointers; nothing is deleted here. The animation contexts stay as they are and
// are attached to the new shapes by loadShapes.
void BudlMgr::clearModelSets() {
    for (Shape*& shape : modelShapes) shape = nullptr;
    for (BudlModelSet& set : modelSets) set.shape = nullptr;
    for (Shape*& shape : headShapes) shape = nullptr;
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
        modelSets[i].shape = modelShapes[i];
        // Both bodies' contexts drive the whole model; the upper one overrides from the waist.
        if (modelShapes[i] != nullptr) {
            modelShapes[i]->overrideJointAnim(0, &modelSets[i].contexts[0]);
            modelShapes[i]->overrideJointAnim(1, &modelSets[i].contexts[1]);
        }
        // The list is built on the first model's shape, so without that model animMgr stays null
        // even if other colours load.
        if (i == 0 && modelShapes[0] != nullptr && fileExists(kAnimList)) {
            MemStat::start("budl animmgr");
            animMgr = ambrel::heapObject<AnimMgr>(modelShapes[0], kAnimList, nullptr);
            MemStat::end("budl animmgr");
            if (gameflow().genFlow != nullptr) gameflow().genFlow->addGenNode("budlAnimMgr", animMgr);
        }
    }
    // Cleared even if a model was absent, so later createObject calls don't probe the files again
    // until clearModelSets.
    colourModelsPending = false;
}

BudlMgr::BudlMgr(Navi* firstCaptain, int count) : leader(firstCaptain) {
    Budl::quietFreeCall = false;  // a day that ended during a walk to a sprout leaves it raised
    for (int i = 0; i < 3; ++i)
        headShapes[i] = fileExists(kHeadFiles[i]) ? gsys->loadShape(kHeadFiles[i], true) : nullptr;
    kLog.print("loading budlMgr.bin ...\n");
    if (Stream* stream = gsys->openFile(kParmsFile, true, true)) {
        budlProps.read(*stream);
        stream->close();
    }
    kLog.print("done\n");
    // Must follow the read: it copies the file's p60, or the parameter's default when there was no
    // file or record.
    safeRadius = budlProps.budlProps.p60.value;
    BudlMotionTable::create();
    create(count);
}

BudlMgr::~BudlMgr() {
    // A manager that is not the current one must leave the shared models alone, since the current
    // one may be using them.
    if (budlMgr != this) return;
    budlMgr = nullptr;
    // The day's heap that holds the model sets goes with the day's manager.
    clearModelSets();
}

Creature* BudlMgr::createObject() {
    loadShapes();
    MemStat::start("budlNew");
    auto* budl = new (gsys->alloc(sizeof(ViewBudl))) ViewBudl(&budlProps);
    MemStat::end("budlNew");
    budl->mode = Budl::kFormation;
    // The six nearest creatures: the collision pass pairs this Budl only with what its buffer holds.
    budl->searchBuffer.init(kSearchEntries);
    budl->stateMachine = ambrel::heapNew<BudlStateMachine>();
    budl->stateMachine->init(*budl);
    MemStat::start("topaction");
    budl->aiAction = TopAction::build(*budl);
    MemStat::end("topaction");
    budl->resetColourModel();
    budl->startMotion(BudlMotion::kBorn, BudlMotion::kBorn, true, false);
    budl->scale = Vector3f{1.0f, 1.0f, 1.0f};
    // unitRand runs from 0 to 1, so each coordinate falls within 150 of the origin: 0.25 gives
    // (0.25 - 0.5) * 300 = -75.
    const float x = (unitRand() - 0.5f) * kBirthSquare;
    const float z = (unitRand() - 0.5f) * kBirthSquare;
    budl->position = Vector3f{x, 0.0f, z};
    budl->worldMatrix.makeSRT(budl->scale, Vector3f{}, budl->position);
    budl->resetForBirth(leader);
    // Both are taken from the birth position after resetForBirth, so they hold the final values
    // whatever the reset does to them.
    budl->anchorPosition = budl->position;
    budl->lastStepPos = budl->position;
    return budl;
}

// With 20 in formation, 5 free, 10 at work and one Onion storing 30 + 4 + 1, the count is 70, or
// 69 while an Onion is releasing. Without the two-captains rule only the first Onion found of each
// colour 0..2 counts; with it, each Onion adds its own stock.
int BudlMgr::countInPlay() {
    int count = GameStat::formation.total() + GameStat::free.total() + GameStat::work.total();
    if (itemMgr != nullptr) {
        bool seen[3] = {};
        const bool everyOnion = Budl::rule(Budl::rules.twoCaptains);
        for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
            const auto* item = static_cast<const ItemCreature*>(itemMgr->getObject(i));
            if (item == nullptr || item->objType != kOnionKind) continue;
            const int c = item->colour;
            if (!everyOnion) {
                if (c < 0 || c > 2 || seen[c]) continue;
                seen[c] = true;
            }
            count += item->stored[0] + item->stored[1] + item->stored[2];
        }
    }
    return onionReleasing ? count - 1 : count;
}

Creature* BudlMgr::birth() {
    const int count = countInPlay();
    const int limit = gamecore::budlLimit();
    // At a limit of 100 with 100 counted, an ordinary birth is refused and a pluck passes; at 101
    // both are refused.
    const bool allowed = plucking ? count <= limit : count < limit;
    if (!allowed) return nullptr;
    return MonoObjectMgr::birth();
}

// With a negative player the live Budls and the Onions are skipped, and only sprouts carrying that
// same number are counted.
int BudlMgr::countForPlayer(int player) {
    int count = 0;
    for (int i = getFirst(); !isDone(i); i = getNext(i)) {
        auto* budl = static_cast<Budl*>(getObject(i));
        if (budl != nullptr && player >= 0 && budl->player == player && budl->isAlive()) ++count;
    }
    if (itemMgr != nullptr) {
        for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
            const auto* item = static_cast<const ItemCreature*>(itemMgr->getObject(i));
            if (item != nullptr && item->objType == ItemMgr::kSprout && item->player == player) ++count;
        }
        // A Budl of no player has no Onion of its own.
        for (int colour = 0; colour < 3 && player >= 0; ++colour) {
            if (const ItemCreature* onion = itemMgr->findGoalItemForPlayer(colour, player))
                count += onion->stored[0] + onion->stored[1] + onion->stored[2];
        }
    }
    return count;
}

// The walk order, the field order and the widths all shape the value, so changing any of them
// changes the hash of an identical world.
std::uint64_t BudlMgr::stateHash() {
    if (naviMgr == nullptr || budlMgr == nullptr) return 0;
    ambrel::det::StateHasher hasher;
    for (int i = budlMgr->getFirst(); !budlMgr->isDone(i); i = budlMgr->getNext(i)) {
        if (const auto* budl = static_cast<const Budl*>(budlMgr->getObject(i))) {
            hasher.addU16(static_cast<std::uint16_t>(budl->colour));
            hasher.addI32(budl->flowerStage);
            ambrel::det::addCreatureBlock(hasher, creatureHashBlock(*budl));
            hasher.addF32(budl->health);
            // The marker is for a Budl that has a state machine but no current state; one without
            // a machine still adds its stateId.
            if (budl->stateMachine != nullptr && budl->currentState == nullptr) {
                hasher.addMissing();
            } else {
                hasher.addI32(budl->stateId);
            }
        }
    }
    return hasher.value();
}
