#pragma once
// The stage's map: its collision model with the grid over it, the moving collision shapes, the
// ground queries and the sphere trace that moves creatures against both.
#include <cstdint>

#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/dyn_coll_shape.h"
#include "src/sysBrisel/collision/map_material_handlers.h"
#include "src/sysBrisel/collision/shadow_caster.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/shape/dyn_material_set.h"

class BaseShape;
class Controller;
class Creature;
class DynSimulator;
class Graphics;
struct Texture;

// What a caller of MapMgr::traceMove fills in.
struct TraceMoveInfo {
    Vector3f position;  // the creature's feet
    Vector3f velocity;  // units per second
    float radius = 0.0f;
    float stepFraction = 1.0f;  // written by traceMove
    std::uint8_t skipDynamic = 0;
    std::uint8_t buriedSprout = 0;  // the traced creature is a buried sprout (kind 15)
    Creature* creature = nullptr;
};

class MapMgr {
public:
    // Neighbour links of a collision triangle: info[kNeighbourInfo + k] is the triangle across
    // edge k (vertex k to k + 1), -1 for none; info[kRoomInfo] is the triangle's room.
    static constexpr int kRoomInfo = 0;
    static constexpr int kNeighbourInfo = 1;
    static constexpr float kNoGround = -32768.0f;  // the lowest height of the world
    static constexpr float kNoCeiling = 32768.0f;
    static constexpr float kDeepest = -2500.0f;  // getMaxY ignores surfaces at or below this
    static constexpr int kGridCellSize = 64;     // for a map model that brings no grid
    // The sphere may not move more than its radius per sub-step. The halvings are counted up to
    // kHalvingLimit; a move that needs more than kWarnHalvings of them is logged. Every move of up
    // to 2^kMaxHalvings radii keeps each sub-step under one radius; a move beyond that cannot be
    // sub-stepped safely in one frame anyway (a wild or infinite velocity), so it takes only
    // 2^kWildHalvings sub-steps instead of a frame-long stall.
    static constexpr int kHalvingLimit = 100;
    static constexpr int kWarnHalvings = 50;
    static constexpr int kMaxHalvings = 20;
    static constexpr int kWildHalvings = 12;

    static constexpr int kCollisionCapacity = 300;
    static constexpr int kCollisionRecordBytes = 24;
    static constexpr int kRoomRecordCount = 64;
    static constexpr int kShadowWarmUp = 3;  // frames the casters render without their shapes
    static constexpr float kMapCameraFov = 90.0f;
    static constexpr float kMapCameraFar = 3000.0f;
    static constexpr int kBlurWidth = 320;
    static constexpr int kBlurHeight = 240;
    static constexpr std::uint32_t kMapShapeFlag = 4;     // set on the stage's map shape: always drawn
    static constexpr std::int32_t kShadowPasses = 0x300;  // draw passes 8 and 9 while casting shadows
    static constexpr std::int32_t kAllPasses = 0x700;
    static constexpr float kSameSpotNudge = 0.0001f;
    static constexpr float kCasterAspect = 1.0f;  // a caster aimed at its own light looks past it

    // The dynamics clock: the simulated and the accumulated time, the fixed step (60 Hz), the
    // sub-step limit (80 Hz) and the reset-pending mark (set when the simulator is made).
    struct SimulatorValues {
        float a = 0.0f;  // simulated seconds
        float b = 0.0f;  // accumulated seconds
        float step60 = 0.0f;
        float step80 = 0.0f;
        std::uint8_t made = 0;
    };
    // One of the room records: four triples of (1.0, 1.0, 0).
    struct RoomRecord {
        struct Triple {
            float x = 1.0f;
            float y = 1.0f;
            std::uint32_t word = 0;
        } triples[4];
    };

    // The section's map manager: its records, camera, material handlers and blur textures; the map
    // shape comes with loadMapShape.
    explicit MapMgr(Controller* controller);
    // A map over a shape that is already loaded (tools and tests); loadMapShape then prepares it.
    explicit MapMgr(BaseShape* mapShape);
    MapMgr(const MapMgr&) = delete;
    MapMgr& operator=(const MapMgr&) = delete;

    // Loads the stage's map shape (stageModelPath, cached loading allowed) unless the manager was
    // made over one; logs the bounds of every joint, makes the grid when the model has none,
    // widens the map bounds by the model's and makes the simulator, which it returns.
    DynSimulator* loadMapShape();
    // Renders every shadow caster's shape into its shadow texture with the shadow material.
    void drawShadowCasters(Graphics& gfx);
    // Adds a moving shape at the end of the list.
    void addDynShape(DynCollShape& shape) { dynShapes.add(&shape); }
    // Updates every moving shape (its world copies follow its transform).
    void updateDynShapes();
    // One frame of the dynamics clock: a pending reset, the fixed steps the frame time owes, the
    // bodies' after-steps and per-frame finish.
    void updateDynamics(float dt);

    // The blocks under (x, z): the map cell first, then the dynamic rooms, the last shape's
    // last active room nearest the front. Valid until the next query.
    TriBlock* getTriBlocks(float x, float z, bool withDynamic);
    float getMinY(float x, float z, bool withDynamic = true);
    float getMaxY(float x, float z, bool withDynamic = true);
    CollTriangle* getGroundTriangle(float x, float z);
    // The same, counted as one query. The map's own cells never change once built, so an answer
    // found while no moving shape covered the point is given again from the memo at the same
    // point while none covers it still; any other answer is looked up afresh.
    CollTriangle* getGroundTriangle(float x, float z, GroundTriangleMemo& memo);

    void traceMove(Creature* creature, TraceMoveInfo& info, float dt);
    void traceStep(TriBlock* list, TraceMoveInfo& info, float dt);
    // The "[PC Collision]" lines of the first captain's trace have been printed (once per run).
    static bool collisionDiagnosticsDone;

    // How often a move of `distance` must be halved to stay under the radius, up to kHalvingLimit.
    static int subStepHalvings(float distance, float radius);

    // The sliding code of a ground triangle (0 none, 1 to 3 slide).
    static int slideCode(const CollTriangle& triangle);
    static bool hasSlideCode(const CollTriangle& triangle) { return slideCode(triangle) != 0; }
    // The height of the triangle's plane at (x, z).
    static float heightOn(const CollTriangle& triangle, float x, float z);

    const Vector3f& vertex(const CollTriangle& triangle, int k) const;
    // The triangle across edge k, or null.
    CollTriangle* neighbour(const CollTriangle& triangle, int k) const;

    Controller* controller = nullptr;
    RoomRecord* rooms = nullptr;  // kRoomRecordCount of them
    BaseShape* mapShape = nullptr;
    static constexpr int kStageShapeCount = 5;
    BaseShape* stageShapes[kStageShapeCount] = {};  // the stage's own shapes for its moving parts
    const char* stageModelPath = nullptr;           // the game core's stage model, set before loadMapShape
    DynMaterialSet materialInstance;
    DynCollShape dynShapes{nullptr, "dyncolshape"};  // root; its children are the moving shapes
    void* lightData = nullptr;                       // the map's light entries, filled by its draw
    Vector3f boundsMin{kNoCeiling, kNoCeiling, kNoCeiling};
    Vector3f boundsMax{kNoGround, kNoGround, kNoGround};
    std::int32_t groundQueryCount = 0;
    std::int32_t groundTriangleQueryCount = 0;
    std::int32_t traceCount = 0;
    std::int32_t collisionCount = 0;
    std::int32_t collisionCapacity = kCollisionCapacity;
    std::uint8_t* collisions = nullptr;  // kCollisionCapacity records of kCollisionRecordBytes
    SimulatorValues simulatorValues;
    DynSimulator* simulator = nullptr;
    std::int32_t shadowWarmUp = kShadowWarmUp;
    ShadowCaster shadowCasters{""};  // root; its children are the casters
    Camera mapCamera;
    MapShadMatHandler shadowHandler;
    MapProjMatHandler projectionHandler;
    Texture* blurTextures[2] = {nullptr, nullptr};  // "internalLightmap"
    Vector3f sunOffset{};                           // from the day manager's sun, each frame
    std::int32_t blur = 0;                          // the blur value the day manager's menu edits, 0..255
    CreatureCollPart* sparePart = nullptr;

private:
    void construct();

    // The map cell's block under (x, z), or null when outside the grid or empty.
    TriBlock* mapCell(float x, float z, int* cellX = nullptr, int* cellZ = nullptr, int* tris = nullptr);
    template <typename Visit>
    void walkGround(float x, float z, bool withDynamic, Visit visit);
    // Whether a moving shape with ground queries has (x, z) inside its bounds.
    bool groundShapeCovers(float x, float z);

    TriBlock mapBlock_;  // the map cell of the current query
    // New for each map and each build of its grid: a memo of other cells is never taken.
    std::uint32_t cellsSerial_ = 0;
};

// The map of the stage being played; null while none is loaded.
extern MapMgr* mapMgr;
