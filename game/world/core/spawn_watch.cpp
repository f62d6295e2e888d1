/*
 * Keeps a list of watched objects and spawns what each one's spec describes when its condition
 * comes true. watchForSpawn adds an entry, fireSpawnWatches tests the open ones through watchFires
 * and passes those that fire to spawnFromSpec, which the mission's trigger actions use as well.
 * Conditions that need knowledge of particular object types go through the query hooks, and
 * enemies and bosses are born through the game core hooks; an unset hook means no firing or no
 * spawn.
 */
#include "game/world/core/spawn_watch.h"

#include <cmath>

#include "game/world/budlet/pellet_mgr.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/generator.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/world/creature.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kFallingItemHeight = 120.0f;  // falling items start this far above the ground
constexpr int kBombItem = 14;
constexpr int kFallWaterItem = 6;

}  // namespace

SpawnWatchQueries& spawnWatchQueries() {
    static SpawnWatchQueries queries;
    return queries;
}

// Built on first use, and every caller shares the one list.
std::vector<SpawnWatch>& spawnWatches() {
    static std::vector<SpawnWatch> watches;
    return watches;
}

// The object is held by pointer, so it must stay valid while its watch is in the list.
void watchForSpawn(Creature* object, const SpawnSpec& spec, std::uint32_t kind) {
    spawnWatches().push_back(SpawnWatch{object, spec, kind, 0});
}

// Only tests and changes nothing, so it also serves for a single question about an object that has
// no registered watch.
bool watchFires(const SpawnWatch& watch) {
    if (watch.object == nullptr) return false;
    const SpawnWatchQueries& q = spawnWatchQueries();
    Creature& object = *watch.object;
    switch (watch.kind) {
        case kWatchDead:
            return !object.isAlive();
        case kWatchBuilding:
            return q.buildingDestroyed != nullptr && q.buildingDestroyed(object);
        case kWatchWorkObject:
            return q.workObjectFinished != nullptr && q.workObjectFinished(object);
        case kWatchHidden:
            return !object.isVisible();
        case kWatchStateWord:
            // Bit 1 is masked out before the comparison, so the words 1 and 3 both fire, while 0,
            // 2 and 5 do not.
            return q.stateWord != nullptr && (q.stateWord(object) & ~2) == 1;
        default:
            return false;
    }
}

void fireSpawnWatches(MapMgr* map) {
    // A spawn may watch nothing new, but copy the count: the list must not grow under the loop.
    std::vector<SpawnWatch>& watches = spawnWatches();
    for (std::size_t i = 0; i < watches.size(); ++i) {
        if (watches[i].done != 0 || !watchFires(watches[i])) continue;
        // Marked before spawning, so each entry spawns once at most. It stays in the list, which
        // keeps the other indices unchanged.
        watches[i].done = 1;
        // A copy, because a reference into the vector would dangle if the spawn made the list
        // grow.
        const SpawnSpec spec = watches[i].spec;
        spawnFromSpec(map, spec, watches[i].object->position, nullptr);
    }
}

float groundHeight(MapMgr* map, float x, float z) { return map != nullptr ? map->getMinY(x, z, true) : 0.0f; }

Creature* newPelletAt(std::uint32_t id, const Vector3f& at) {
    if (id == 0 || pelletMgr == nullptr) return nullptr;
    Creature* pellet = pelletMgr->newPellet(FourCharId{id});
    if (pellet == nullptr) return nullptr;
    // Born as a new creature: a pooled record keeps nothing of its last life.
    Vector3f start = at;
    // init is handed a local copy of the point, and the AI starts only after the pellet has been
    // set up there.
    pellet->init(start);
    pellet->startAI(0);
    return pellet;
}

// Several spawns are spread evenly on a circle. With count 4 and radius 50, i = 1 gives a quarter
// turn and lands at z + 50 with x practically unchanged. A count of zero must not get here, since
// it is the divisor; the loop in spawnFromSpec never calls it then.
Vector3f spawnPoint(const SpawnSpec& spec, int i, const Vector3f& p, float* facing) {
    if (spec.count == 1) {
        if (facing != nullptr) *facing = 0.0f;
        return p;
    }
    const float angle = static_cast<float>(i) * kTwoPi / static_cast<float>(spec.count);
    if (facing != nullptr) *facing = angle;
    return Vector3f{p.x + spec.radius * std::cos(angle), p.y, p.z + spec.radius * std::sin(angle)};
}

Creature* spawnEnemyOrBoss(MapMgr* map, int enemyKind, int bossKind, float x, float z, float facing) {
    const GameCoreHooks& hooks = gameCoreHooks();
    const Vector3f at{x, groundHeight(map, x, z), z};
    // The boss kind decides: a negative one means an ordinary enemy, and otherwise the enemy kind
    // is ignored.
    if (bossKind < 0) return hooks.spawnEnemy != nullptr ? hooks.spawnEnemy(enemyKind, at, facing) : nullptr;
    return hooks.spawnBoss != nullptr ? hooks.spawnBoss(bossKind, at, facing) : nullptr;
}

// The height of p does not matter, as each spawn takes the ground height at its own place on the
// circle. Only enemies and bosses go into the optional list, and a birth that fails is skipped
// while the rest go on.
void spawnFromSpec(MapMgr* map, const SpawnSpec& spec, const Vector3f& p, std::vector<Creature*>* enemies) {
    for (int i = 0; i < spec.count; ++i) {
        float facing = 0.0f;
        const Vector3f at = spawnPoint(spec, i, p, &facing);
        switch (spec.type) {
            case kSpawnEnemy:
                if (Creature* enemy = spawnEnemyOrBoss(map, spec.enemyKind, spec.bossKind, at.x, at.z, facing)) {
                    if (enemies != nullptr) enemies->push_back(enemy);
                }
                break;
            case kSpawnPellet:
                newPelletAt(spec.pelletId, Vector3f{at.x, groundHeight(map, at.x, at.z), at.z});
                break;
            case kSpawnBombs:
            case kSpawnFalling:
                if (itemMgr != nullptr) {
                    const bool bomb = spec.type == kSpawnBombs;
                    if (Creature* item = itemMgr->birthItem(bomb ? kBombItem : kFallWaterItem)) {
                        // Over ground at height 10 a bomb starts at 10 and a falling item at 130.
                        const float y = groundHeight(map, at.x, at.z) + (bomb ? 0.0f : kFallingItemHeight);
                        item->position = Vector3f{at.x, y, at.z};
                        item->startAI(0);
                    }
                }
                break;
            default:
                return;
        }
    }
}

// Announces beforehand what a spec will need. Bombs and falling items register nothing, and for
// bosses the full count is passed on.
void registerUse(const SpawnSpec& spec) {
    if (spec.type == kSpawnPellet) {
        if (spec.pelletId != 0 && pelletMgr != nullptr) pelletMgr->addUseList(FourCharId{spec.pelletId});
        return;
    }
    if (spec.type != kSpawnEnemy) return;
    if (spec.enemyKind >= 0 && gameCoreHooks().useEnemyKind != nullptr) gameCoreHooks().useEnemyKind(spec.enemyKind);
    if (spec.bossKind >= 0 && spec.count > 0 && generatorHooks().countBossUse != nullptr) {
        generatorHooks().countBossUse(spec.bossKind, spec.count);
    }
}
