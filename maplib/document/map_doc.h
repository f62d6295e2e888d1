#pragma once
// The custom-map document: everything one map.json holds, plus the folder the map lives in.
// A plain value type: every member is owned by value, so a copy is a complete, independent map
// (the editor keeps whole copies for undo and hands copies to its worker threads).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ambrel {

struct CourseGenInfo;

inline constexpr const char* kPracticeModel = "courses/practice/practice.mod";

// Play modes, one bit each in MapDoc::modes.
inline constexpr std::int32_t kModeVs = 1;
inline constexpr std::int32_t kModeSolo = 2;
inline constexpr std::int32_t kModeCoop = 4;

inline constexpr int kPlayerCount = 2;
inline constexpr int kColorCount = 3;  // 0 blue, 1 red, 2 yellow

struct TerrainMaterial {
    std::string source = kPracticeModel;
    std::int32_t index = 14;
    std::int32_t attribute = 2;
    double uvScale = 0;  // 0 = not set
};

// One floor material of the palette, as the floor panel calls it.
using FloorMaterial = TerrainMaterial;

struct TerrainGrid {
    bool grid = false;
    bool none = false;  // only meaningful while grid is false
    std::int32_t sizeX = 0;
    std::int32_t sizeZ = 0;
    // Per-vertex data, vertex (vx, vz) at entry vz * (sizeX + 1) + vx.
    std::vector<std::int16_t> heights;
    std::vector<std::uint8_t> floor;                // 0 no ground .. 255 full ground
    std::vector<std::uint8_t> water;                // 0 dry .. 255 water
    std::vector<std::vector<std::uint8_t>> layers;  // one per palette material
    std::vector<TerrainMaterial> palette;
    TerrainMaterial border{kPracticeModel, 0, 1, 0};
};

struct CourseGen {
    std::string file = "default";
    std::string data;  // the generator block, base64
    std::array<double, 3> pos{0, 0, 0};
    std::string label;
    std::string model;
    bool mirror = false;

    // The editor's view of the block (course_gen_blocks.h): the object's kinds and its editable
    // values; false when the block cannot be read.
    bool readObject(CourseGenInfo& info) const;
    // Writes the present values of info back into the block; an unreadable block stays.
    void writeObject(const CourseGenInfo& info);
};

struct MapWall {
    bool arc = false;
    double ax = 0, az = 0;
    double bx = 0, bz = 0;
    double centerX = 0, centerZ = 0;
    double radius = 0;
    double from = 0;  // degrees
    double to = 0;    // degrees
    std::int32_t segments = 3;
    double thickness = 40;
    double height = 150;
};

struct MapPond {
    double centerX = 0, centerZ = 0;
    double radiusX = 200, radiusZ = 150;
    double island = 0;
    double depth = 20;
    double surface = -4;
};

struct MapProp {
    std::string asset;
    std::array<double, 3> pos{0, 0, 0};
    std::array<double, 3> rot{0, 0, 0};  // degrees about x, y, z
    double scale = 1;
    bool collide = true;
    bool ground = false;
};

struct MapPoint {
    double x = 0, z = 0;
};

struct RouteLink {
    std::array<double, 3> a{0, 0, 0};
    std::array<double, 3> b{0, 0, 0};
};

// What an element does once the player is done with it.
struct Reaction {
    std::string action;  // empty, "enemy", "pellet", "bomb" or "ambrel"
    std::string value;
    std::int32_t count = 1;  // 1..8
    double radius = 60;      // 0..1000
};

struct MapPlacement {
    std::int32_t player = 0;
    double x = 0, z = 0;
    double face = 0;  // degrees
    Reaction reaction;
};

struct VsOnion {
    std::int32_t player = 0;
    std::int32_t color = 0;
    double x = 0, z = 0;
};

struct MapPellet {
    std::string id = "pr01";
    double x = 0, z = 0;
};

struct VsPiece {
    std::int32_t kind = 0;  // 0 small_a, 1 small_b, 2 small_c, 3 guarded, 4 pond
    double x = 0, z = 0;
    std::string part;  // empty: the game picks a part of that kind
};

struct MapGuard {
    std::string enemy = "ruzidi";
    double x = 0, z = 0;
    Reaction reaction;
};

struct MapEnemy {
    std::string type = "swallow";
    double x = 0, z = 0;
    double face = 0;
    Reaction reaction;
    std::string respawn = "auto";  // "auto", "always", "never" or "days"
    std::int32_t respawnDays = 1;
    std::int32_t fromDay = 0;   // 0 = not set
    std::int32_t untilDay = 0;  // 0 = not set
};

struct MapConstruction {
    std::string kind = "bridge";
    double x = 0, z = 0;
    double face = 0;
    double y = 0;
    double push = 300;
    std::int32_t work = 2;
    Reaction reaction;
};

struct StoryOnion {
    std::int32_t color = 1;
    double x = 0, z = 0;
    bool buried = false;
};

struct StoryPart {
    std::string id = "uf01";
    double x = 0, z = 0;
};

struct TriggerCondition {
    std::string type = "parts";
    std::int32_t count = 1;
    std::int32_t color = -1;  // -1 = not set
    std::int32_t index = 0;
    double x = 0, z = 0;
    double radius = 200;
};

struct TriggerAction {
    std::string type = "message";
    std::string text;
    double x = 0, z = 0;
    std::int32_t index = 0;
    std::int32_t seconds = 60;
    std::string then;  // countdown end
    Reaction reaction;
};

struct MapTrigger {
    std::vector<TriggerCondition> conditions;
    bool matchAny = false;
    std::vector<TriggerAction> actions;
    bool repeat = false;
    std::int32_t cooldown = 30;
    std::int32_t times = 0;
    bool wave = false;
};

struct MapStory {
    bool enabled = false;
    std::array<MapPlacement, kPlayerCount> captains{};
    std::int32_t captainCount = 1;
    MapPlacement ship;
    std::vector<StoryOnion> onions;
    std::vector<StoryPart> parts;
    std::string objective = "parts";
    std::int32_t target = 0;
    std::int32_t days = 1;
    std::array<std::int32_t, kColorCount> startBudlet{0, 10, 0};
    std::int32_t bronze = 0;
    std::int32_t silver = 0;
    std::int32_t gold = 0;
    std::int32_t timeLimit = 0;  // seconds, 0 = none
    std::string timeLimitEnd = "lose";
    std::vector<MapTrigger> triggers;
};

struct MapDoc {
    std::string name = "Mapa nuevo";
    std::string author;
    std::string version = "1.0";
    std::int32_t modes = kModeVs;
    double minX = -1600;
    double maxX = 1600;
    double minZ = -900;
    double maxZ = 900;
    double wallHeight = 150;
    bool rotate180 = true;
    std::string baseStage = "stages/chal0.ini";
    std::string music;  // empty = the base stage's own
    double startHour = 0;
    double endHour = 0;
    std::array<double, 3> sunDir{0.32, -0.92, 0.23};
    std::string terrainSource = kPracticeModel;
    double cell = 50;
    TerrainGrid terrain;
    std::string course;
    std::string folder;  // not stored in map.json
    std::vector<CourseGen> gens;
    std::vector<MapWall> walls;
    std::vector<MapPond> ponds;
    std::vector<MapProp> props;
    double routeStep = 150;
    double routeMargin = 100;
    std::vector<double> barrierX;
    std::vector<MapPoint> passes;
    std::vector<RouteLink> links;
    std::vector<std::vector<MapPoint>> blocks;
    double brightness = 1;
    double fog = 1;
    std::array<std::int32_t, 3> tint{255, 255, 255};
    std::array<MapPlacement, kPlayerCount> bases{};
    std::array<MapPlacement, kPlayerCount> rockets{};
    std::array<MapPlacement, kPlayerCount> gates{};
    std::array<MapPlacement, kPlayerCount> bombPiles{};
    std::array<VsOnion, kPlayerCount * kColorCount> vsOnions{};  // slot = player * 3 + colour
    std::vector<MapPellet> pellets;
    std::vector<VsPiece> pieces;
    double bigPieceX = 0;
    double bigPieceZ = 0;
    std::vector<MapGuard> guards;
    std::vector<MapEnemy> enemies;
    std::vector<MapConstruction> objects;
    MapStory story;

    // The terrain grid operations as the editor calls them (terrain_grid_ops.h).
    void ensureGrid();
    void resizeGrid(std::int32_t minusX, std::int32_t plusX, std::int32_t minusZ, std::int32_t plusZ);
    void applyShape(std::int32_t shape);
    void applyQuickShape(std::int32_t shape) { applyShape(shape); }
    bool setCellSize(double cell);
};

}  // namespace ambrel
