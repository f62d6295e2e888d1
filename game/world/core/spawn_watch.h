#pragma once
// What a destroyed object or a mission trigger creates: a SpawnSpec spread on a circle, and the
// watch list of objects whose destruction fires one. The versus rules, the mission rules and the
// custom-map population share them.
#include <cstdint>
#include <vector>

#include "game/custom/map_def.h"
#include "game/world/core/spawn_watch_queries.h"
#include "src/sysBrisel/maths/vector3f.h"

class Creature;
class MapMgr;

using SpawnSpec = ambrel::MapSpawnSpec;

enum SpawnType : std::int32_t {
    kSpawnNothing = 0,
    kSpawnEnemy = 1,
    kSpawnPellet = 2,
    kSpawnBombs = 3,
    kSpawnFalling = 4
};

// How "destroyed" is recognised: 0 not alive, 1 a building destroyed, 2 a work object finished,
// 3 no longer visible, 4 its state word 1 or 3.
enum WatchKind : std::uint32_t { kWatchDead, kWatchBuilding, kWatchWorkObject, kWatchHidden, kWatchStateWord };

struct SpawnWatch {
    Creature* object = nullptr;
    SpawnSpec spec;
    std::uint32_t kind = kWatchDead;
    std::uint8_t done = 0;
};

std::vector<SpawnWatch>& spawnWatches();
void watchForSpawn(Creature* object, const SpawnSpec& spec, std::uint32_t kind);
// Whether a watch's object counts as destroyed now (a null object or a kind above 4 never does).
bool watchFires(const SpawnWatch& watch);
// Every watch not yet done whose object is destroyed fires once at the object's position.
void fireSpawnWatches(MapMgr* map);

// Object i of n: at p itself when n is 1 (facing 0), else on the circle of the radius at
// angle i x 2pi / n.
Vector3f spawnPoint(const SpawnSpec& spec, int i, const Vector3f& p, float* facing = nullptr);
// Creates what the spawn record describes around p; created enemies join `enemies` when given.
void spawnFromSpec(MapMgr* map, const SpawnSpec& spec, const Vector3f& p, std::vector<Creature*>* enemies);
// A new enemy (boss kind < 0) or boss at (x, ground, z) facing `facing`; null when none is given.
Creature* spawnEnemyOrBoss(MapMgr* map, int enemyKind, int bossKind, float x, float z, float facing);
// The ground height under (x, z); 0 without a map.
float groundHeight(MapMgr* map, float x, float z);
// A new pellet of the id born at `at` and started, as a generator births one (its animations
// bound, its last position there); null when the id is 0 or no pellet is free.
Creature* newPelletAt(std::uint32_t id, const Vector3f& at);

// What a spec will create, loaded with the day: a pellet's id in the pellet use list, an enemy's
// kind marked as used, a boss kind's count in the boss manager's load table; other types need none.
void registerUse(const SpawnSpec& spec);
