#pragma once
// What the game core populates from the current custom map (current_custom_map.h): the spawn
// record a destroyed object or a trigger releases, a point with its facing, and the lists' counts
// within the placement limits. Main thread only.
#include <cstdint>

#include "game/custom/current_custom_map.h"

namespace ambrel {

// What is created when a watched object is destroyed or a mission trigger fires (six 32-bit
// fields): type 0 nothing, 1 enemy or boss, 2 pellet, 3 bombs, 4 falling items.
struct MapSpawnSpec {
    std::int32_t type = 0;
    std::uint32_t pelletId = 0;
    std::int32_t enemyKind = -1;
    std::int32_t bossKind = -1;
    std::int32_t count = 0;
    float radius = 0.0f;
};

struct PlacedPoint {
    float x = 0.0f;
    float z = 0.0f;
    float facing = 0.0f;
};

// The placement limits of the game core: it copies no more of a map's lists.
inline constexpr int kMaxMapPellets = 48;
inline constexpr int kMaxMapPieces = 32;
inline constexpr int kMaxMapGuards = 16;
inline constexpr int kMaxMapEnemies = 120;
inline constexpr int kMaxMapConstructions = 64;

// The game core's forms of a map's reaction and placement.
MapSpawnSpec spawnSpecOf(const MapDef::Reaction& reaction);
PlacedPoint pointOf(const MapDef::Placement& placement);

// The accessors stop at the lists' limits.
int mapDefPelletCount();
int mapDefPieceCount();
int mapDefGuardCount();
int mapDefEnemyCount();
int mapDefConstructionCount();

}  // namespace ambrel
