/*
 * Counts the bosses a stage needs, builds them ahead of play, and lends them out by moving list
 * nodes between a free list and an active list per pool. Generators first report through countUse,
 * loadStage then loads models and parameters and fills the free lists, and create takes a boss out
 * until kill or killAll puts it back. Generator kinds are translated to pools before any per-pool
 * array is indexed. Each frame update moves the active bosses and refresh draws them; refresh
 * records in kOffScreen which bosses are out of view, and the next update reads that flag to let
 * some of them rest.
 */
#include "game/enemies/boss_mgr.h"

#include <cstdio>
#include <mutex>
#include <new>

#include "game/enemies/boss_kinds.h"
#include "game/port/run_mode.h"
#include "game/port/state_hash.h"
#include "game/port/two_pass_tick.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/world_hash.h"
#include "game/world/gen_object.h"
#include "game/world/gen_objects.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "platform/system_info.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/mem_stat.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kShapeLog{"BossShapeObj"};

// These numbers index every per-pool array, so kPoolTypes and kCollisionCapacity must keep exactly
// this order. The two second pools have lists and counts of their own but share the model and
// parameters of the first.
constexpr int kSpiderPool = 0, kSnakePool = 1, kSlimePool = 2, kKingPool = 3, kKoganePool = 4, kPomPool = 5,
              kKingBackPool = 6, kNucleusPool = 7, kCorePool = 8, kSecondSnakePool = 9, kMizuPool = 10,
              kSecondMizuPool = 11;
// Kinds are generator numbers, not pool numbers. They agree up to 6 and then part: kind 7 is pool
// 9, and kinds 8 and 9 are pools 10 and 11.
constexpr int kSlimeKind = 2, kPomKind = 5, kFirstMizuKind = 8;
constexpr int kCountedKind = 4;  // Kogane: a generator counts its whole count

// Generator kind -> pool.
constexpr int kKindPools[BossMgr::kKindCount] = {kSpiderPool, kSnakePool,     kSlimePool,    kKingPool,
                                                 kKoganePool, kPomPool,       kKingBackPool, kSecondSnakePool,
                                                 kMizuPool,   kSecondMizuPool};
// The object type handed to initCommon. Several pools may share one type, so a type cannot be
// turned back into a pool: Nucleus stands for pools 7 and 8, Snake for 1 and 9.
constexpr int kPoolTypes[BossMgr::kPools] = {BossType::Spider,  BossType::Snake, BossType::Slime,    BossType::King,
                                             BossType::Kogane,  BossType::Pom,   BossType::KingBack, BossType::Nucleus,
                                             BossType::Nucleus, BossType::Snake, BossType::Mizu,     BossType::Mizu};
// The collision parts a pool's boss may take from its model.
constexpr int kCollisionCapacity[BossMgr::kPools] = {24, 24, 12, 38, 3, 16, 4, 3, 3, 24, 3, 3};

struct KindFiles {
    int pool;
    const char* folder;
    const char* label;  // of the memory statistics
};
// The second snake and second mizu pools have no row here, because they are loaded through the row
// of their first pool.
constexpr KindFiles kKindFiles[] = {
    {kSpiderPool, "kumo", "spider"},          {kSnakePool, "snake", "snake"},
    {kSlimePool, "slime", "slime"},           {kNucleusPool, "nucleus", "nucleus"},
    {kCorePool, "core", "core nucleus"},      {kKingPool, "king", "king"},
    {kKoganePool, "kogane", "kogane"},        {kPomPool, "pom", "pom"},
    {kKingBackPool, "kingback", "king back"}, {kMizuPool, "mizu", "mizu"},
};

// The test hook that pulls the captains to a boss at a tick.
struct NaviToBossHook {
    bool armed = false;
    bool fired = false;
    int pool = 0;
    std::uint32_t tick = 0;
    float dx = 100.0f;
    float dz = 0.0f;
};
NaviToBossHook gHook;
std::once_flag gHookRead;

// Reads pool, tick and an optional x and z offset. "3,600" arms pool 3 at tick 600 and keeps the
// offset at 100 and 0. Fewer than two numbers, or a pool out of range, leaves the hook unarmed.
void readHook() {
    const auto value = ambrel::platform::getEnv("BUDLET_NETPLAY_TEST_NAVI_TO_BOSS");
    if (!value) return;
    int pool = 0;
    unsigned tick = 0;
    float dx = 100.0f, dz = 0.0f;
    const int fields = std::sscanf(value->c_str(), "%d,%u,%f,%f", &pool, &tick, &dx, &dz);
    if (fields < 2 || pool < 0 || pool >= BossMgr::kPools) return;
    gHook.armed = true;
    gHook.pool = pool;
    gHook.tick = tick;
    if (fields >= 3) gHook.dx = dx;
    if (fields >= 4) gHook.dz = dz;
}

// The test report of the bosses' positions: every that many ticks, 0 when not asked for.
std::uint32_t gReportEvery = 0;
std::once_flag gReportRead;

// A missing or unreadable value leaves the interval at 0, which keeps the report off.
void readReport() {
    const auto value = ambrel::platform::getEnv("BUDLET_NETPLAY_TEST_BOSS_POSITIONS");
    unsigned every = 0;
    if (value && std::sscanf(value->c_str(), "%u", &every) == 1) gReportEvery = every;
}

// The cast is unchecked, so the active and free lists may hold nothing but BossNode children;
// buildPool adds no other type.
Boss* bossOf(CoreNode* node) { return static_cast<BossNode*>(node)->boss; }

// Afterwards the node's next link belongs to the list it moved to. A loop that goes on walking the
// old list must read next before calling this.
void moveNode(CoreNode* node, CoreNode& to) {
    node->remove();
    to.add(node);
}

}  // namespace

BossMgr* bossMgr = nullptr;

// The animation context is made even without a model, but the animation manager needs one and is
// skipped when the model is null. For the name "king" its path is bosses/king/anims.bin.
BossShapeObj::BossShapeObj(Shape* model, const char* name) : shape(model) {
    context = ambrel::heapNew<AnimContext>();
    context->frame = 0.0f;
    context->speed = AnimContext::kDefaultSpeed;
    kShapeLog.print("########## AnimMgr Construct Start -> %s\n", name);
    char path[128];
    std::snprintf(path, sizeof path, "bosses/%s/anims.bin", name);
    if (model != nullptr) animMgr = ambrel::heapObject<AnimMgr>(model, path, nullptr);
    kShapeLog.print("########## AnimMgr Construct END\n");
}

BossMgr::BossMgr() {
    name = "bossMgr";
    for (int pool = 0; pool < kPools; ++pool) {
        activeList[pool].name = "CoreNode";
        freeList[pool].name = "CoreNode";
    }
}

BossMgr::~BossMgr() {
    // The global is cleared only when it points at this manager, so destroying another instance
    // leaves the current one reachable.
    if (bossMgr == this) bossMgr = nullptr;
}

// Returns -1 for a kind outside the table, which countUse and create both check before indexing.
int BossMgr::poolOfKind(int kind) { return kind >= 0 && kind < kKindCount ? kKindPools[kind] : -1; }
int BossMgr::objectTypeOfPool(int pool) { return pool >= 0 && pool < kPools ? kPoolTypes[pool] : -1; }

// Must run for each generator before loadStage, which sizes the pools from these totals. A
// generator of kind 4 with count 5 asks for five bosses, while kind 2 with count 3 asks for one
// slime plus one nucleus and one core.
void BossMgr::countUse(int kind, int count) {
    const int pool = poolOfKind(kind);
    if (pool < 0) return;
    needed[pool] += kind == kCountedKind ? count : 1;
    if (kind == kSlimeKind) {
        ++needed[kNucleusPool];
        ++needed[kCorePool];
    }
}

// Loads the model, animations and parameters of one pool, then builds its bosses if asked. A
// secondPool of -1 means there is no pair. The shape object and parameter set must be stored
// before buildPool runs, since it reads both.
void BossMgr::loadKind(int pool, const char* folder, const char* label, int secondPool, bool buildBosses) {
    char text[64];
    char path[96];
    std::snprintf(text, sizeof text, "%s shape", label);
    MemStat::start(text);
    std::snprintf(path, sizeof path, "bosses/%s/%s.mod", folder, folder);
    // Without a system object the shape stays null. The shape object is still created around it,
    // and later code checks the inner pointer before using it.
    Shape* shape = gsys != nullptr ? gsys->loadShape(path, true) : nullptr;
    MemStat::end(text);
    std::snprintf(text, sizeof text, "%s anim", label);
    MemStat::start(text);
    shapeObjects[pool] = ambrel::heapNew<BossShapeObj>(shape, folder);
    MemStat::end(text);
    std::snprintf(text, sizeof text, "%s rest", label);
    MemStat::start(text);
    BossKindProp* set = makeBossKindProp(pool);
    // The creature values every boss starts from, before its file.
    set->creatureProps.s00.value = 1.0f;
    set->creatureProps.turnRate.value = 0.0f;
    set->creatureProps.responseTime.value = 1.0f;
    props[pool] = set;
    std::snprintf(path, sizeof path, "bosses/%s/", folder);
    set->load(path, "parms.bin");
    // A second pool of the kind shares its shape object and parameter set.
    if (secondPool >= 0) {
        shapeObjects[secondPool] = shapeObjects[pool];
        props[secondPool] = props[pool];
    }
    // The bosses of the kind count as its rest too.
    for (int built : {pool, secondPool}) {
        // Each pool of a pair is built from its own total. With no first snakes and two second
        // snakes needed, the files are loaded once and only pool 9 gets bosses.
        if (!buildBosses || built < 0 || needed[built] <= 0) continue;
        buildPool(built, needed[built]);
        poolSize[built] = needed[built];
    }
    MemStat::end(text);
}

// Makes the bosses together with the arrays they need and puts them in the free list. Array sizes
// come from the pool's model, so shapeObjects[pool] must be set first.
void BossMgr::buildPool(int pool, int count) {
    for (int n = 0; n < count; ++n) {
        Boss* boss = makeBossOfPool(pool, props[pool]);
        auto* table = ambrel::heapNew<CollInfo>();
        // Each boss owns a part table of fixed size, for example 38 parts for a king and 3 for a
        // nucleus. The table is filled when the boss is taken from the pool.
        table->capacity = kCollisionCapacity[pool];
        table->parts = ambrel::heapNewArray<CollPart>(static_cast<std::size_t>(table->capacity));
        boss->collInfo = table;
        if (pool == kSpiderPool || pool == kKingPool) {
            boss->makeShadowCaster();
            boss->drawer = ambrel::heapNew<BossDrawer>(boss);
        }
        const BossShapeObj* shape = shapeObjects[pool];
        // A boss whose model is missing or has no joints gets no recorded joint matrices, and a
        // slime or king then gets none of its extra arrays either.
        if (shape != nullptr && shape->shape != nullptr && shape->shape->joints.count > 0) {
            boss->recordedJointRoom = shape->shape->joints.count;
            boss->recordedJoints = ambrel::heapNewArray<Matrix4f>(static_cast<std::size_t>(boss->recordedJointRoom));
            // The slime's two arrays hold one entry per model vertex, so bodyRoom is the limit for
            // indexing both.
            if (pool == kSlimePool && shape->shape->vertices.count > 0) {
                auto* slime = static_cast<Slime*>(boss);
                slime->bodyRoom = shape->shape->vertices.count;
                slime->normalIndex = ambrel::heapNewArray<std::uint16_t>(static_cast<std::size_t>(slime->bodyRoom));
                slime->restDirection = ambrel::heapNewArray<Vector3f>(static_cast<std::size_t>(slime->bodyRoom));
            }
            if (pool == kKingPool) {
                auto* king = static_cast<King*>(boss);
                // Both king poses have as many matrices as the recorded joints, so one joint index
                // fits all three arrays.
                king->poseRoom = boss->recordedJointRoom;
                king->fromPose = ambrel::heapNewArray<Matrix4f>(static_cast<std::size_t>(king->poseRoom));
                king->blendedPose = ambrel::heapNewArray<Matrix4f>(static_cast<std::size_t>(king->poseRoom));
            }
        }
        freeList[pool].add(ambrel::heapNew<BossNode>(boss));
    }
}

void BossMgr::loadStage() {
    // Makes update and refresh handle every active boss without culling until the first refresh
    // clears it.
    firstFrame = 1;
    // A pool without a row falls back to the first row, the spider's, so callers must pass only
    // pools that are listed in the table.
    const auto files = [](int pool) -> const KindFiles& {
        for (const KindFiles& f : kKindFiles) {
            if (f.pool == pool) return f;
        }
        return kKindFiles[0];
    };
    const auto simple = [&](int pool) {
        // A pool nobody asked for loads no files and keeps an empty free list, so create returns
        // null for its kind.
        if (needed[pool] <= 0) return;
        loadKind(pool, files(pool).folder, files(pool).label, -1, true);
    };
    // One shape object and parameter set serve both pools of a paired kind.
    const auto paired = [&](int first, int second) {
        if (needed[first] <= 0 && needed[second] <= 0) return;
        loadKind(first, files(first).folder, files(first).label, second, true);
    };
    simple(kSpiderPool);
    paired(kSnakePool, kSecondSnakePool);
    // All three parts are loaded with building switched off and then built in equal numbers from
    // the slime total, so every slime in the pool has a nucleus and a core to go with it.
    if (needed[kSlimePool] > 0) {
        for (int pool : {kSlimePool, kNucleusPool, kCorePool})
            loadKind(pool, files(pool).folder, files(pool).label, -1, false);
        // Each slime comes with its nucleus and its core, built outside the kinds' entries.
        for (int pool : {kSlimePool, kNucleusPool, kCorePool}) buildPool(pool, needed[kSlimePool]);
        // Only the slime's size is recorded, so three slimes add 3 to getMax although nine objects
        // were built.
        poolSize[kSlimePool] = needed[kSlimePool];
    }
    simple(kKingPool);
    simple(kKoganePool);
    simple(kPomPool);
    simple(kKingBackPool);
    paired(kMizuPool, kSecondMizuPool);
}

// Lends out the first free boss, or returns null with the counts unchanged when the list is empty.
// Bosses are reused, so the shape object, collision parts and animator are set up again at each
// take.
Boss* BossMgr::takeFromPool(int pool) {
    CoreNode* node = freeList[pool].child;
    if (node == nullptr) return nullptr;
    ++aliveCount[pool];
    moveNode(node, activeList[pool]);
    Boss* boss = bossOf(node);
    boss->shapeObject = shapeObjects[pool];
    if (boss->collInfo != nullptr && boss->shapeObject != nullptr && boss->shapeObject->shape != nullptr) {
        boss->collInfo->initInfo(boss->shapeObject->shape);
    }
    boss->startAnimator();
    return boss;
}

// Returns null when the kind is unknown, a condition fails or the pool is empty. The conditions
// are tested before takeFromPool, so a refused birth leaves the lists and counts as they were.
Boss* BossMgr::create(int kind, BirthInfo& placement, const GenObjectBoss& part) {
    const int pool = poolOfKind(kind);
    if (pool < 0) return nullptr;
    if (kind == kPomKind) {
        // For a pom, b names a bit of the player's container flags: b = 2 tests mask 4. The pom is
        // refused if the bit is clear, b lies outside 0 to 7, or there is no player state.
        const int bit = part.b;
        if (playerState == nullptr || bit < 0 || bit >= 8 || (playerState->containerFlag & (1u << bit)) == 0) {
            return nullptr;
        }
    }
    // Checked before the slime leaves its pool, so no slime is born while either of its partner
    // lists is empty.
    if (kind == kSlimeKind && (freeList[kNucleusPool].child == nullptr || freeList[kCorePool].child == nullptr)) {
        return nullptr;
    }
    Boss* boss = takeFromPool(pool);
    if (boss == nullptr) return nullptr;
    boss->initCommon(placement, kPoolTypes[pool]);
    // Kinds 8 and 9, the two mizu pools, skip initKind and get only the common setup.
    if (kind < kFirstMizuKind) boss->initKind(placement);
    finishBossBirth(*boss, kind, part.b);
    // The drops the generator gives it.
    boss->dropPelletCount = part.c;
    // Fields a and b become the size and colour of the dropped pellets. For a pom the same b has
    // already served as the container bit above.
    boss->dropPelletSize = part.a;
    boss->dropPelletColour = part.b;
    // Stays "none" unless d is a valid config index and a config is found for it, so an id left
    // from an earlier life of this pooled boss cannot remain.
    boss->dropItemId = FourCharId{"none"};
    if (pelletMgr != nullptr && part.d >= 0 && part.d < pelletMgr->configCount) {
        if (PelletConfig* config = pelletMgr->getConfigByIndex(part.d)) {
            boss->dropItemId = config->id;
            // The top byte of the packed id is compared, and only ids that have 'u' there are
            // added to the pellet manager's use list.
            if ((config->id.value >> 24) == 'u') pelletMgr->addUseList(config->id);
        }
    }
    boss->showCarriedPart();
    boss->generator = placement.generator;
    return boss;
}

// Looks for the boss in the active lists only. A boss that is already back in a free list gives
// false, so a repeated kill cannot lower aliveCount twice.
bool BossMgr::kill(Boss& boss) {
    for (int pool = 0; pool < kPools; ++pool) {
        for (CoreNode* node = activeList[pool].child; node != nullptr; node = node->next) {
            if (bossOf(node) != &boss) continue;
            --aliveCount[pool];
            // The node is already free when the boss's own kill runs. The function returns right
            // after, so the changed next link is never followed.
            moveNode(node, freeList[pool]);
            boss.kill(false);
            boss.leavePlay();
            return true;
        }
    }
    return false;
}

// Empties every active list. Unlike the single kill, it passes true to the boss and stops its
// effects as well.
void BossMgr::killAll() {
    for (int pool = 0; pool < kPools; ++pool) {
        for (CoreNode* node = activeList[pool].child; node != nullptr;) {
            // Read before moveNode, which relinks the node into the free list; reading it later
            // would continue the walk there.
            CoreNode* next = node->next;
            --aliveCount[pool];
            moveNode(node, freeList[pool]);
            bossOf(node)->kill(true);
            bossOf(node)->stopEffects();
            bossOf(node)->leavePlay();
            node = next;
        }
    }
}

// True when the boss's grid reports that its area is not clear. The culling tests in update and
// refresh both use it to keep such a boss working.
bool BossMgr::nearCreatures(Boss& boss) const { return !boss.grid.isAreaClear(); }

// Works at most once. Until then it tries again on each update, so if no boss of the pool is
// active at the chosen tick, the pull happens at the first later update that finds one.
void BossMgr::netplayTestHook() {
    std::call_once(gHookRead, readHook);
    if (!gHook.armed || gHook.fired || naviMgr == nullptr) return;
    // Outside deterministic mode the hook counts its own calls, and only those that pass the check
    // above.
    const std::uint32_t counter = ambrel::det::isDeterministic() ? ambrel::det::currentTick() : ++hookCounter_;
    if (counter < gHook.tick) return;
    CoreNode* first = activeList[gHook.pool].child;
    if (first == nullptr) return;
    Navi* captain = naviMgr->getNavi(0);
    if (captain == nullptr) return;
    gHook.fired = true;
    Boss* boss = bossOf(first);
    // The offset is measured from the boss's home position, not from where it is now. With home x
    // at 500 and the default offset the first captain lands at x 600, and the second 40 further
    // along z.
    Vector3f at{boss->homePosition.x + gHook.dx, boss->homePosition.y, boss->homePosition.z + gHook.dz};
    captain->initPosition(at);
    if (Navi* second = naviMgr->getNavi(1)) {
        Vector3f next = at;
        next.z += 40.0f;
        second->initPosition(next);
    }
    std::printf("[netplay-test] navis pulled to boss %d init=(%.1f %.1f %.1f) at tick %u\n", gHook.pool,
                static_cast<double>(boss->homePosition.x), static_cast<double>(boss->homePosition.y),
                static_cast<double>(boss->homePosition.z), counter);
    std::fflush(stdout);
}

void BossMgr::reportPositions() {
    std::call_once(gReportRead, readReport);
    if (gReportEvery == 0) return;
    const std::uint32_t tick = ambrel::det::isDeterministic() ? ambrel::det::currentTick() : ++reportCounter_;
    // With an interval of 30 the report comes at ticks 30, 60 and so on.
    if (tick % gReportEvery != 0) return;
    // Before the bosses move: the snake as its last update left it, the slime where its last
    // drawing put it.
    for (int pool : {kSnakePool, kSecondSnakePool, kSlimePool}) {
        for (CoreNode* node = activeList[pool].child; node != nullptr; node = node->next) {
            const Boss* boss = bossOf(node);
            const Vector3f& at = boss->position;
            if (pool == kSlimePool) {
                const auto* slime = static_cast<const Slime*>(boss);
                std::printf("[netplay-test] boss slime state %d at (%.3f %.3f %.3f) spheres", slime->state,
                            static_cast<double>(at.x), static_cast<double>(at.y), static_cast<double>(at.z));
                for (const SlimeCreature* sphere : slime->spheres) {
                    std::printf(" (%.3f %.3f %.3f)", static_cast<double>(sphere->position.x),
                                static_cast<double>(sphere->position.y), static_cast<double>(sphere->position.z));
                }
            } else {
                const Vector3f& home = boss->homePosition;
                std::printf("[netplay-test] boss snake state %d at (%.3f %.3f %.3f) home (%.3f %.3f %.3f)", boss->state,
                            static_cast<double>(at.x), static_cast<double>(at.y), static_cast<double>(at.z),
                            static_cast<double>(home.x), static_cast<double>(home.y), static_cast<double>(home.z));
            }
            std::printf(" at tick %u\n", tick);
        }
    }
    std::fflush(stdout);
}

// Reports and the test hook run before any boss moves. The bosses then follow in pool order, and
// within a pool in list order.
void BossMgr::update() {
    reportPositions();
    netplayTestHook();
    const bool everyBoss = firstFrame != 0;
    for (int pool = 0; pool < kPools; ++pool) {
        for (CoreNode* node = activeList[pool].child; node != nullptr;) {
            // A boss may be killed during its own update, which moves its node to the free list,
            // so the next node is fetched first.
            CoreNode* next = node->next;
            Boss* boss = bossOf(node);
            // Runs for resting bosses too; only update is skipped for them.
            boss->preUpdate();
            // A boss rests only if grid culling is on for it, no creature is near and the last
            // drawing marked it off screen. The first frame and deterministic mode rule resting
            // out, so there the camera does not decide which bosses move.
            const bool resting = !everyBoss && boss->bossParms().gridCulling.value != 0 && !nearCreatures(*boss) &&
                                 !ambrel::det::isDeterministic() && (boss->flags & Creature::kOffScreen) != 0;
            if (!resting) boss->update();
            node = next;
        }
    }
}

// Refreshes and draws the active bosses, and decides which are off screen. It changes kOffScreen,
// so drawing affects the following update.
void BossMgr::refresh(Graphics& gfx) {
    // The first frame draws everything and leaves kOffScreen untouched. The flag is cleared here
    // and not in update, so several updates before the first drawing all treat every boss.
    if (firstFrame != 0) {
        for (int pool = 0; pool < kPools; ++pool) {
            for (CoreNode* node = activeList[pool].child; node != nullptr; node = node->next) {
                bossOf(node)->refresh(gfx);
                bossOf(node)->drawShape(gfx);
            }
        }
        firstFrame = 0;
        return;
    }
    const bool deterministic = ambrel::det::isDeterministic();
    for (int pool = 0; pool < kPools; ++pool) {
        for (CoreNode* node = activeList[pool].child; node != nullptr; node = node->next) {
            Boss* boss = bossOf(node);
            const BossProp::Parms& parms = boss->bossParms();
            Vector3f centre = boss->position;
            // The view test uses a sphere whose centre is raised above the boss's position by
            // cullHeight.
            centre.y += parms.cullHeight.value;
            const auto inView = [&] {
                // Without a current camera every boss counts as in view.
                return gfx.currentCamera == nullptr || gfx.currentCamera->isVisible(centre, parms.cullRadius.value);
            };
            if (ambrel::det::isNotSecondPass()) {
                // The deterministic first pass takes every boss as visible without asking the
                // camera; the view test is left to the second pass, which skips bosses outside it.
                const bool visible = ambrel::det::isDeterministicFirstPass() || inView();
                // The flag is written only in the first drawing pass, so later passes of the frame
                // work with the same answer. In deterministic mode it is cleared there for every
                // boss.
                if (ambrel::det::isFirstDrawPass()) {
                    if (visible || deterministic) {
                        boss->flags &= ~Creature::kOffScreen;
                    } else {
                        boss->flags |= Creature::kOffScreen;
                    }
                }
            } else if (!inView()) {
                continue;
            }
            // The same conditions that let a boss rest in update also spare it the refresh and the
            // drawing.
            if (parms.gridCulling.value != 0 && !nearCreatures(*boss) && !deterministic &&
                (boss->flags & Creature::kOffScreen) != 0) {
                continue;
            }
            boss->refresh(gfx);
            // An off-screen boss that gets this far, because a creature is near or its grid
            // culling is off, is refreshed but not drawn.
            if (deterministic || (boss->flags & Creature::kOffScreen) == 0) boss->drawShape(gfx);
        }
    }
}

// Numbers the active bosses through all pools in turn. With two spiders and one king active, index
// 2 is the king and index 3 gives null. A birth or death can shift the numbers, so an index should
// not be kept across them.
Creature* BossMgr::getObject(int index) {
    if (index < 0) return nullptr;
    for (int pool = 0; pool < kPools; ++pool) {
        for (CoreNode* node = activeList[pool].child; node != nullptr; node = node->next) {
            if (index-- == 0) return bossOf(node);
        }
    }
    return nullptr;
}

// Counts what is out of the free lists in every pool, so a nucleus or core taken from its pool
// counts as well.
int BossMgr::getSize() {
    int total = 0;
    for (std::int32_t count : aliveCount) total += count;
    return total;
}

int BossMgr::getMax() {
    int total = 0;
    for (std::int32_t count : poolSize) total += count;
    return total;
}

// Combines items, pellets and bosses into one value. The order of adding is part of the result, so
// two runs agree only if their active lists hold the bosses in the same order. Without a captain
// manager the result is 0.
std::uint64_t BossMgr::stateHash() {
    if (naviMgr == nullptr) return 0;
    if (itemMgr == nullptr && pelletMgr == nullptr && bossMgr == nullptr) return 0;  // nothing to hash
    ambrel::det::StateHasher hasher;
    ItemMgr::hashItemsAndPellets(hasher);
    // Bosses are read through the global manager, which may be null while items or pellets still
    // exist; then only those are hashed.
    if (bossMgr != nullptr) {
        for (int i = bossMgr->getFirst(); !bossMgr->isDone(i); i = bossMgr->getNext(i)) {
            auto* boss = static_cast<Boss*>(bossMgr->getObject(i));
            if (boss == nullptr) continue;
            // The pending state is hashed along with the current one, so a difference shows before
            // the change of state takes effect.
            hasher.addI32(boss->state);
            hasher.addI32(boss->nextState);
            hasher.addF32(boss->life);
            ambrel::det::addCreatureBlock(hasher, creatureHashBlock(*boss));
        }
    }
    return hasher.value();
}
