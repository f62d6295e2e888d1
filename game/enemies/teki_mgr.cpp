/*
 * Owns the enemy pool and the data that all enemies of a kind share: parameters, strategy, sounds
 * and model, each in an array indexed by kind from 0 to 34. The constructor reads the parameter
 * files and then fills the pool. Later startStage builds strategies and sound tables, loads models
 * for the kinds flagged in usingType and resets the enemies, so those flags must be set before it
 * runs. newTeki hands out pool members and refuses a kind without parameters. Nearly everything is
 * taken from the game's heaps, which is why the heap use is logged along the way.
 */
#include "game/enemies/teki_mgr.h"

#include <cstdio>
#include <new>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_kinds_first.h"
#include "game/enemies/teki_personality.h"
#include "game/enemies/teki_strategy.h"
#include "game/enemies/yai_strategy.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/world_hash.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/shape/bani_animator.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/mem_stat.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"tekiMgr"};

// What is fixed about a kind. The name doubles as the file name under tekipara, tekis and
// tekikeys.
struct KindEntry {
    const char* name;
    FourCharId corpsePellet;
    int firstSound;    // the kind's sound table: firstSound, firstSound + 1, ...
    int soundCount;    // 0: no table
    bool alwaysBuilt;  // the second AI family's strategies are built whether the stage uses them or not
    bool hasStrategy;
};

// A row's position is its kind number, which other code uses directly (shell 10, pearl 13, rocpe
// 14), so rows must not be moved or inserted in between. Kinds may share a sound range, as those
// three do from 103.
constexpr KindEntry kKinds[TekiMgr::kKindCount] = {
    {"frog", "tkfr", 10, 12, false, true},    {"iwagen", "tkig", 0, 0, false, true},
    {"iwagon", "tkiw", 100, 2, false, true},  {"ruzidi", "tkch", 32, 8, false, true},
    {"swallow", "tksw", 1, 8, false, true},   {"mizigen", "tkmi", 0, 0, false, true},
    {"qurione", "tkqu", 137, 4, false, true}, {"palm", "tkpa", 46, 5, false, true},
    {"collec", "tkco", 110, 8, false, true},  {"kinoko", "tkki", 67, 10, false, true},
    {"shell", "tksh", 103, 5, false, true},   {"napkid", "tkna", 120, 4, false, true},
    {"hollec", "tkho", 0, 0, false, true},    {"pearl", "tkpe", 103, 5, false, true},
    {"rocpe", "tkro", 103, 5, false, true},   {"tank", "tkta", 60, 7, true, true},
    {"mar", "tkma", 128, 6, true, true},      {"beatle", "tkbe", 91, 7, true, true},
    {"kabekuiA", "tkka", 124, 3, true, true}, {"kabekuiB", "tkkb", 124, 3, true, true},
    {"kabekuiC", "tkkc", 124, 3, true, true}, {"tamago", "tktm", 154, 1, true, true},
    {"dororo", "tkdo", 150, 6, true, true},   {"hibaA", "tkhi", 60, 7, true, true},
    {"miurin", "tkmu", 134, 3, true, true},   {"otama", "tkot", 165, 3, true, true},
    {"usuba", "tkus", 0, 0, false, false},    {"dorvel3", "tkv3", 0, 0, false, false},
    {"dorvel4", "tkv4", 0, 0, false, false},  {"dorvel5", "tkv5", 0, 0, false, false},
    {"namazu", "tknm", 162, 3, false, true},  {"chappb", "tkcb", 32, 8, false, true},
    {"swallob", "tksb", 1, 8, false, true},   {"frow", "tkfw", 10, 10, false, true},
    {"trevik1", "tkq1", 0, 0, false, false},
};

// The order in which a stage start handles the kinds it builds only when used: 0 to 12, the
// pearls (with the shells), then 31, 32, 33 and 30.
constexpr int kUsedKindOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 31, 32, 33, 30};

// Until a kind's own strategy lands, its enemies think with one state that does nothing.
class TekiStandStrategy final : public TaiStrategy {
public:
    TekiStandStrategy() : TaiStrategy(1, 0) { setState(0, new (gsys->alloc(sizeof(Stand))) Stand); }

private:
    class Stand final : public TaiState {
    public:
        Stand() : TaiState(0) {}
    };
};

}  // namespace

TekiMgr* tekiMgr = nullptr;

namespace {

// The current heap's free bytes, 0 without one (the memory log line only).
int heapFree() {
    if (gsys == nullptr || gsys->currentHeap < 0) return 0;
    return gsys->heapFreeSize(gsys->currentHeap);
}

constexpr double kKiloBytes = 1024.0;

// The identity motion table: motion n plays animation n.
constexpr int kMotionAnims[TekiMgr::kMotionCount][1] = {{0}, {1}, {2},  {3},  {4},  {5},  {6}, {7},
                                                        {8}, {9}, {10}, {11}, {12}, {13}, {14}};
// The table refers to its rows by pointer, so rows, pointers and table all have static storage;
// motionTable() can then hand out one address for the whole run.
constexpr const int* kMotionRows[TekiMgr::kMotionCount] = {
    kMotionAnims[0],  kMotionAnims[1],  kMotionAnims[2],  kMotionAnims[3],  kMotionAnims[4],
    kMotionAnims[5],  kMotionAnims[6],  kMotionAnims[7],  kMotionAnims[8],  kMotionAnims[9],
    kMotionAnims[10], kMotionAnims[11], kMotionAnims[12], kMotionAnims[13], kMotionAnims[14]};
constexpr BaniMotionTable kMotionTable{TekiMgr::kMotionCount, kMotionRows};

// Tests by opening: null means the file is not there, and a stream that did open is closed again
// at once.
bool fileExists(const char* path) {
    Stream* probe = gsys->openFile(path, true, true);
    if (probe == nullptr) return false;
    probe->close();
    return true;
}

}  // namespace

// The lists of all kinds lie one after another in a single stream, so a kind cannot be skipped
// without the next one reading the wrong part. Reading therefore stops at the first kind without a
// model; the kinds before it keep what they have read.
void TekiAnimationManager::read(Stream& stream) {
    for (int kind = 0; kind < TekiMgr::kKindCount; ++kind) {
        TekiModel* model = mgr.models[kind];
        if (model == nullptr || model->animMgr == nullptr) {
            kLog.error("TekiAnimationManager::read:model[%d]==null\n", kind);
            return;
        }
        model->animMgr->read(stream);
    }
}

const BaniMotionTable* TekiMgr::motionTable() { return &kMotionTable; }

// False for 5, 27 to 29 and 34, and for numbers outside the table. Kinds 26 and 30, on either side
// of the dorvels, give true.
bool TekiMgr::kindHasModel(int kind) {
    constexpr int kMizigen = 5, kFirstDorvel = 27, kLastDorvel = 29, kTrevik = 34;
    return validKind(kind) && kind != kMizigen && (kind < kFirstDorvel || kind > kLastDorvel) && kind != kTrevik;
}

TekiMgr::TekiMgr(int count) {
    const int start = heapFree();
    MemStat::start("tekiMgr");
    animationManager = ambrel::heapObject<TekiAnimationManager>(*this);
    for (int kind = 0; kind < kKindCount; ++kind) parameters[kind] = TekiParameters::createForKind(kind);
    for (int kind = 0; kind < kKindCount; ++kind) {
        // Some kinds have no parameter set. Their entry stays null, and newTeki and hasType rely
        // on that.
        if (parameters[kind] == nullptr) continue;
        char path[64];
        // The longest name has 8 letters, making 21 characters here and 27 for the model path in
        // loadModel, well within 64.
        std::snprintf(path, sizeof(path), "tekipara/%s.bin", kKinds[kind].name);
        parameters[kind]->load("", path);
    }
    // Every kind starts out drawn; refresh leaves out a kind whose flag is set to 0.
    for (std::uint8_t& flag : drawable) flag = 1;
    MemStat::end("tekiMgr");
    const int tables = heapFree();
    MemStat::start("tekis");
    create(count);
    MemStat::end("tekis");
    // Free bytes shrink as memory is taken, so an earlier reading minus a later one is the use:
    // 500000 free before and 397600 after is 102400 bytes, logged as 100.00 KB.
    kLog.print("TekiMgr:manager uses %.2f[KB],%d tekis use %.2f[KB]\n", double(start - tables) / kKiloBytes, count,
               double(tables - heapFree()) / kKiloBytes);
}

TekiMgr::~TekiMgr() {
    // The pointer is cleared when it still names this manager; if another has been published
    // meanwhile, that one stays.
    if (tekiMgr == this) tekiMgr = nullptr;
}

// Makes one pool member with a personality of its own. All members point to the manager's single
// tekiProps, so the manager has to outlive them.
Creature* TekiMgr::createObject() {
    auto* personality = new (gsys->alloc(sizeof(TekiPersonality))) TekiPersonality;
    return new (gsys->alloc(sizeof(BTeki))) BTeki(&tekiProps, personality);
}

const char* TekiMgr::getKindName(int kind) { return validKind(kind) ? kKinds[kind].name : "NULL"; }

FourCharId TekiMgr::getCorpsePelletId(int kind) {
    return validKind(kind) ? kKinds[kind].corpsePellet : FourCharId{"none"};
}

TekiParameters* TekiMgr::getTekiParameters(int kind) const { return validKind(kind) ? parameters[kind] : nullptr; }

BTeki* TekiMgr::newTeki(int kind) {
    // The cast catches negative numbers too: -1 becomes 4294967295. A bad number is logged and
    // served as kind 0 instead of failing.
    if (static_cast<unsigned>(kind) >= kKindCount) {
        kLog.print("?newTeki:%d\n", kind);
        kind = 0;
    }
    // Checked before birth(), so a refused kind takes no place in the pool.
    if (parameters[kind] == nullptr) {
        // An enemy never lives without the values of its kind.
        kLog.print("!newTeki:%d:no parameters\n", kind);
        return nullptr;
    }
    auto* teki = static_cast<BTeki*>(birth());
    if (teki == nullptr) {
        kLog.print("!!!newTeki:can't create any more\n");
        return nullptr;
    }
    teki->init(kind);
    return teki;
}

// Builds what a kind's enemies share. A kind marked without a strategy returns at once, leaving
// both its strategy and its sound table null.
void TekiMgr::makeKind(int kind) {
    const KindEntry& entry = kKinds[kind];
    if (!entry.hasStrategy) return;
    TekiStrategy* own = isYaiKind(kind) ? makeYaiStrategy(kind) : nullptr;
    // The first family's strategies read parameter values while being built, hence the null test.
    // If neither family supplies one, the standing strategy below fills the gap, so
    // strategies[kind] is set from here on.
    if (parameters[kind] != nullptr && own == nullptr) own = makeFirstFamilyStrategy(kind, *parameters[kind]);
    strategies[kind] = own != nullptr ? own : new (gsys->alloc(sizeof(TekiStandStrategy))) TekiStandStrategy;
    if (entry.soundCount > 0) {
        auto* sounds = static_cast<int*>(gsys->alloc(sizeof(int) * static_cast<std::size_t>(entry.soundCount)));
        // The frog's row, 10 and 12, gives the numbers 10 to 21. A count of 0 skips this block and
        // the kind's sound table stays null.
        for (int i = 0; i < entry.soundCount; ++i) sounds[i] = entry.firstSound + i;
        auto* table = new (gsys->alloc(sizeof(TekiSoundTable))) TekiSoundTable;
        table->count = entry.soundCount;
        table->sounds = sounds;
        soundTables[kind] = table;
    }
}

void TekiMgr::makeStrategies() {
    for (int kind : kUsedKindOrder) {
        // Shells bring their pearls. The flag is stored, not just tested, because startStage reads
        // usingType again for the models; that works as long as this runs before the model loop.
        if ((kind == kPearl || kind == kRocpe) && usingType[kShell] != 0) usingType[kind] = 1;
        if (usingType[kind] != 0) makeKind(kind);
    }
}

// Strategies, sound tables and models come first and the resets last, so each enemy is reset with
// its kind's data in place.
void TekiMgr::startStage() {
    makeStrategies();
    for (int kind = 0; kind < kKindCount; ++kind) {
        // Covers kinds 15 to 25, none of which is in kUsedKindOrder, so no kind is built twice in
        // one start. Being built here does not bring a model: the loop below still asks usingType.
        if (kKinds[kind].alwaysBuilt) makeKind(kind);
    }
    MemStat::start("teki data");
    for (int kind = 0; kind < kKindCount; ++kind) {
        if (usingType[kind] != 0 && kindHasModel(kind)) loadModel(kind);
    }
    MemStat::end("teki data");
    for (int i = getFirst(); !isDone(i); i = getNext(i)) {
        if (auto* teki = static_cast<BTeki*>(getObject(i)); teki != nullptr) teki->reset();
    }
}

void TekiMgr::loadModel(int kind) {
    const char* name = kKinds[kind].name;
    char path[64];
    std::snprintf(path, sizeof path, "tekis/%s/%s.mod", name, name);
    // The shape loader stops the game on a missing file: a kind without its model keeps none (its
    // enemies then play their motions without animations).
    if (!fileExists(path)) {
        kLog.print("?startStage:%s:no model\n", name);
        return;
    }
    MemStat::start(name);
    const int before = heapFree();
    auto* model = ambrel::heapNew<TekiModel>();
    model->shape = gsys->loadShape(path, true);
    model->context = ambrel::heapNew<AnimContext>();
    // The context starts at frame 0 with the default speed, and is then set on the shape from
    // joint 0 so that the model follows it.
    model->context->frame = 0.0f;
    model->context->speed = AnimContext::kDefaultSpeed;
    model->animMgr = ambrel::heapObject<AnimMgr>(model->shape, nullptr, nullptr);
    if (model->shape != nullptr) model->shape->overrideJointAnim(0, model->context);
    models[kind] = model;
    // Read between the model and its key file so that the log can give the two costs separately.
    const int afterModel = heapFree();
    std::snprintf(path, sizeof path, "tekikeys/%s.key", name);
    model->animMgr->load(path, nullptr);
    MemStat::end(name);
    const int afterKeys = heapFree();
    add(model->animMgr);
    kLog.print("startStage:%s uses %.2f[KB](model:%.2f,animation:%.2f)\n", name,
               double(before - afterKeys) / kKiloBytes, double(before - afterModel) / kKiloBytes,
               double(afterModel - afterKeys) / kKiloBytes);
}

// Walks the raw slots rather than the iterator and tests the status itself, so a slot that is not
// live is passed over before its object is touched.
void TekiMgr::refresh(Graphics& gfx) {
    for (int i = 0; i < maxObjects; ++i) {
        if (status[i] != kLive) continue;
        auto* teki = static_cast<BTeki*>(objects[i]);
        if (drawable[teki->tekiType] != 0) teki->refresh(gfx);
    }
}

// Static, so it works on the published manager. The sequence of the values is part of the result:
// adding, dropping or swapping a field changes the hash, and so does another pool order. Runs to
// be compared must hash the same way.
std::uint64_t TekiMgr::stateHash() {
    if (naviMgr == nullptr || tekiMgr == nullptr) return 0;
    ambrel::det::StateHasher hasher;
    for (int i = tekiMgr->getFirst(); !tekiMgr->isDone(i); i = tekiMgr->getNext(i)) {
        const auto* teki = static_cast<const BTeki*>(tekiMgr->getObject(i));
        if (teki == nullptr) continue;
        hasher.addI32(teki->tekiType);
        ambrel::det::addCreatureBlock(hasher, creatureHashBlock(*teki));
        hasher.addF32(teki->health);
        hasher.addI32(teki->tekiState);
    }
    return hasher.value();
}
