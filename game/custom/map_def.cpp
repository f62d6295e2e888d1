#include "game/custom/map_def.h"

#include <algorithm>

namespace ambrel {

namespace {

int bounded(std::size_t size, int limit) { return static_cast<int>(std::min<std::size_t>(size, limit)); }

}  // namespace

MapDef& currentMapDef() {
    static MapDef map;
    return map;
}

int mapDefPelletCount() { return bounded(currentMapDef().pellets.size(), MapDef::kMaxPellets); }
int mapDefPieceCount() { return bounded(currentMapDef().pieces.size(), MapDef::kMaxPieces); }
int mapDefGuardCount() { return bounded(currentMapDef().guards.size(), MapDef::kMaxGuards); }
int mapDefEnemyCount() { return bounded(currentMapDef().enemies.size(), MapDef::kMaxEnemies); }
int mapDefConstructionCount() { return bounded(currentMapDef().constructions.size(), MapDef::kMaxConstructions); }

}  // namespace ambrel
