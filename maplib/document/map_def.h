#pragma once
// The compact form of one map that the game plays and the level compiler builds from: 32-bit
// floats, radians, the game's numbers in place of identifiers, every element of a half-turn
// symmetric map already doubled (a copy directly after its original) and the course generator
// objects packed into two generator files. A plain value type; the checks only read it.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ambrel {

struct MapDef {
    struct Reaction {
        std::int32_t kind = 0;  // 0 nothing, 1 enemy, 2 pellet, 3 bomb, 4 ambrel
        std::uint32_t pellet = 0;
        std::int32_t enemyType = -1;
        std::int32_t bossType = -1;
        std::int32_t count = 1;  // 1..8
        float radius = 60;       // 0..1000
    };
    struct Placement {
        float x = 0, z = 0;
        float face = 0;  // radians
        Reaction reaction;
    };
    struct Onion {
        float x = 0, z = 0;
        std::int32_t color = 0;  // 0 blue, 1 red, 2 yellow
        bool buried = false;
    };
    struct Part {
        float x = 0, z = 0;
        std::uint32_t part = 0;  // four-character code
    };
    struct Pellet {
        float x = 0, z = 0;
        std::uint32_t pellet = 0;
    };
    struct Piece {
        float x = 0, z = 0;
        std::int32_t kind = 0;   // 0..4
        std::uint32_t part = 0;  // 0 = the game picks a part of the kind
    };
    struct Enemy {
        float x = 0, z = 0;
        float face = 0;
        std::int32_t enemyType = -1;
        std::int32_t bossType = -1;
        Reaction reaction;
        std::int32_t respawn = -1;  // 0 always, -2 never, days when positive, -1 otherwise
        std::int32_t fromDay = 0;
        std::int32_t untilDay = 0;
    };
    struct Construction {
        std::int32_t kind = 0;  // row of the construction catalogue
        float x = 0, z = 0;
        float face = 0;
        float push = 0;
        std::int32_t work = 1;  // 1..9
        float y = 0;
        Reaction reaction;
    };
    struct Wall {
        float ax = 0, az = 0, bx = 0, bz = 0;
        float thickness = 0;
        float height = 0;
    };
    struct Pond {
        float centerX = 0, centerZ = 0;
        float radiusX = 0, radiusZ = 0;
        float island = 0;
        float depth = 0;
        float surface = 0;
    };
    struct Prop {
        std::string asset;  // a model path or a cut-out id
        float x = 0, y = 0, z = 0;
        float rotX = 0, rotY = 0, rotZ = 0;  // radians
        float scale = 1;
        bool collide = false;
        bool ground = false;
    };
    struct Material {
        std::string source;
        std::int32_t index = 0;
        std::uint32_t attributeWord = 0;
        float uvScale = 0;
    };
    struct Link {
        float ax = 0, ay = 0, az = 0, bx = 0, by = 0, bz = 0;
    };
    struct Condition {
        std::int32_t type = 0;
        std::int32_t count = 0;
        std::int32_t color = 0;
        std::int32_t index = 0;
        float x = 0, z = 0;
        float radius = 0;
    };
    struct Action {
        std::int32_t type = 0;
        std::string text;
        float x = 0, z = 0;
        std::int32_t index = 0;
        std::int32_t seconds = 0;
        std::int32_t then = 0;
        Reaction reaction;
    };
    struct Trigger {
        std::vector<Condition> conditions;
        bool matchAny = false;
        std::vector<Action> actions;
        bool repeat = false;
        float cooldown = 0;
        std::int32_t times = 0;
        bool wave = false;
    };
    using Polygon = std::vector<std::pair<float, float>>;

    std::int32_t modes = 1;
    std::array<Placement, 2> captains{};
    Placement ship;
    std::int32_t captainCount = 1;
    std::vector<Onion> storyOnions;
    std::vector<Part> storyParts;
    std::int32_t objective = 0;
    std::int32_t target = 0;
    std::int32_t days = 1;
    std::array<std::int32_t, 3> startBudlet{0, 0, 0};
    std::int32_t medalBronze = 0;
    std::int32_t medalSilver = 0;
    std::int32_t medalGold = 0;
    std::int32_t timeLimit = 0;
    std::int32_t timeLimitEnd = 1;
    std::vector<Trigger> triggers;
    std::string name;
    std::string author;
    std::string baseStage;
    std::string terrainSource;
    std::int32_t music = -1;
    float startHour = 0;
    float endHour = 0;
    std::string course;
    std::string folder;
    std::vector<std::uint8_t> defaultGen;
    std::vector<std::uint8_t> plantsGen;
    std::int32_t genEnemies = 0;
    std::int32_t genBosses = 0;
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    float wallHeight = 0;
    float cell = 0;
    std::array<float, 3> sunDir{0, 0, 0};
    bool grid = false;
    bool noTerrain = false;
    std::int32_t sizeX = 0;
    std::int32_t sizeZ = 0;
    std::vector<float> heights;  // vertex (i, j) at j * (sizeX + 1) + i
    std::vector<std::uint8_t> floor;
    std::vector<std::uint8_t> water;
    std::vector<std::vector<std::uint8_t>> layers;
    std::vector<Material> palette;
    Material border;
    std::vector<Wall> walls;
    std::vector<Pond> ponds;
    std::vector<Prop> props;
    float routeStep = 0;
    float routeMargin = 0;
    std::vector<float> barrierX;
    std::vector<Placement> passes;
    std::vector<Link> links;
    std::vector<Polygon> blocks;
    float brightness = 1.0f;
    float fog = 1.0f;
    std::array<std::int32_t, 3> tint{255, 255, 255};
    std::array<Placement, 2> vsBases{};
    std::array<Placement, 2> vsRockets{};
    std::array<Placement, 2> vsGates{};
    std::array<Placement, 2> vsBombPiles{};
    std::array<std::array<Placement, 3>, 2> vsOnions{};  // [player][colour]
    std::vector<Pellet> pellets;
    std::vector<Piece> pieces;
    Placement bigPiece;
    std::vector<Placement> guards;
    std::vector<Enemy> enemies;
    std::vector<Construction> constructions;

    // Raises a runtime error (label inserted, already translated) when (x, z) is not strictly
    // inside the bounds or, on a grid map without course or ground prop, has no floor under it.
    void checkPlacement(float x, float z, const char* label) const;
    // Floor coverage at (x, z) of at least 128, sampled over the cell's two triangles.
    bool hasFloorAt(float x, float z) const;
    // Ground height of the grid terrain at a world point, from the raw heights over the two
    // triangles of its cell (split from (i+1, j) to (i, j+1)); 0 without a grid.
    float terrainHeight(float x, float z) const;
    // The budgets and checks every map must meet; raises a runtime error with the first failure.
    void checkLimits() const;
    // The needs of one play mode (1 VS, 2 solo, 4 co-op); false with the message on failure.
    bool checkMode(std::int32_t mode, std::string& message) const;
};

// The element records under the names the game's readers use.
using MapMarker = MapDef::Placement;
using StoryOnionDef = MapDef::Onion;
using StoryPartDef = MapDef::Part;
using PelletDef = MapDef::Pellet;
using PieceDef = MapDef::Piece;
using EnemyDef = MapDef::Enemy;
using ConstructionDef = MapDef::Construction;
using WallDef = MapDef::Wall;
using PondDef = MapDef::Pond;
using PropDef = MapDef::Prop;
using PaletteDef = MapDef::Material;
using RouteLinkDef = MapDef::Link;
using TriggerDef = MapDef::Trigger;

// Whether the map can be played in the mode (bit 2 solo, 4 co-op); on false the message says why.
inline bool checkMapForMode(const MapDef& def, std::int32_t mode, std::string& message) {
    return def.checkMode(mode, message);
}

}  // namespace ambrel
