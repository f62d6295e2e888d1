/*
 * Turns a map's reactions and placements into the game core's plain records, and counts the
 * current map's lists afresh at each call.
 */
#include "game/custom/map_def.h"

#include <algorithm>

namespace ambrel {

namespace {

// The minimum is taken before the narrowing to int, so a huge list cannot overflow; 200 enemies
// with the limit 120 give 120.
int bounded(std::size_t size, int limit) { return static_cast<int>(std::min<std::size_t>(size, limit)); }

}  // namespace

MapSpawnSpec spawnSpecOf(const MapDef::Reaction& r) {
    return MapSpawnSpec{r.kind, r.pellet, r.enemyType, r.bossType, r.count, r.radius};
}

PlacedPoint pointOf(const MapDef::Placement& p) { return PlacedPoint{p.x, p.z, p.face}; }

int mapDefPelletCount() { return bounded(currentMapDef().pellets.size(), kMaxMapPellets); }
int mapDefPieceCount() { return bounded(currentMapDef().pieces.size(), kMaxMapPieces); }
int mapDefGuardCount() { return bounded(currentMapDef().guards.size(), kMaxMapGuards); }
int mapDefEnemyCount() { return bounded(currentMapDef().enemies.size(), kMaxMapEnemies); }
int mapDefConstructionCount() { return bounded(currentMapDef().constructions.size(), kMaxMapConstructions); }

}  // namespace ambrel
