#pragma once
// The custom map of the run as the game core populates it: its pellets, versus pieces, guards,
// enemies, constructions and the versus points of both players. The map documents' reader fills
// it; until a custom map is loaded it is empty. Main thread only.
#include <cstdint>
#include <vector>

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

struct MapPoint {
    float x = 0.0f;
    float z = 0.0f;
    float facing = 0.0f;
};

struct MapDef {
    static constexpr int kMaxPellets = 48;
    static constexpr int kMaxPieces = 32;
    static constexpr int kMaxGuards = 16;
    static constexpr int kMaxEnemies = 120;
    static constexpr int kMaxConstructions = 64;

    struct Pellet {
        float x = 0.0f, z = 0.0f;
        std::uint32_t pelletId = 0;
    };
    struct Piece {
        float x = 0.0f, z = 0.0f;
        std::int32_t kind = 0;       // 0-5
        std::uint32_t pelletId = 0;  // 0: the id chosen for the kind
    };
    struct Guard {
        float x = 0.0f, z = 0.0f;
        MapSpawnSpec spawn;
    };
    struct Enemy {
        float x = 0.0f, z = 0.0f, facing = 0.0f;
        std::int32_t enemyKind = -1;
        std::int32_t bossKind = -1;
        MapSpawnSpec spawn;
    };
    struct Construction {
        float x = 0.0f, z = 0.0f, heightOffset = 0.0f, facing = 0.0f, length = 0.0f, size = 1.0f;
        std::int32_t kind = 0;  // 0-10
        MapSpawnSpec spawn;
    };

    std::vector<Pellet> pellets;
    std::vector<Piece> pieces;
    std::vector<Guard> guards;
    std::vector<Enemy> enemies;
    std::vector<Construction> constructions;
    MapPoint versusOnions[2][3];
    MapPoint captainBases[2];
    MapPoint rockets[2];
    MapPoint gates[2];
    MapSpawnSpec gateSpawns[2];
    MapPoint bombGenerators[2];
    float crater[3] = {0.0f, 0.0f, 0.0f};
};

// The custom map of the run, never null (an empty map when none is loaded).
MapDef& currentMapDef();

// The accessors stop at the lists' limits.
int mapDefPelletCount();
int mapDefPieceCount();
int mapDefGuardCount();
int mapDefEnemyCount();
int mapDefConstructionCount();

}  // namespace ambrel
