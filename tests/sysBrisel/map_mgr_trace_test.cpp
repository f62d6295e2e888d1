// The map manager's construction and map loading, its shadow casters, and the corner cases of
// its ground queries and of the sphere trace.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/sysBrisel/collision/dyn_simulator.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/mem_stat.h"
#include "tests/support/headless_graphics.h"
#include "tests/sysBrisel/map_fixtures.h"
#include "tests/sysBrisel/shape_fixtures.h"
#include "tests/sysBrisel/stream_fixtures.h"

namespace {

using ambrel::test::CapturedLog;
using ambrel::test::FloorMapTest;
using ambrel::test::ModCollTri;
using ambrel::test::RecordingCreature;
using ambrel::test::SampleModel;

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The floor of the map fixtures as file bytes: two triangles over x 0..100, z 0..40 at `height`,
// facing up (or down), with its ground queries on.
SampleModel floorBytes(float height, bool facingDown = false) {
    SampleModel m = ambrel::test::sampleModel();
    for (Vector3f& v : m.vertices) v.y = height;
    m.collTris = facingDown ? std::vector<ModCollTri>{ModCollTri::through(m.vertices, 0, 2, 1),
                                                      ModCollTri::through(m.vertices, 0, 3, 2)}
                            : std::vector<ModCollTri>{ModCollTri::through(m.vertices, 0, 1, 2),
                                                      ModCollTri::through(m.vertices, 0, 2, 3)};
    m.systemFlags = BaseShape::kGetMinY;
    return m;
}

class MapMgrPartsTest : public FloorMapTest {
protected:
    DynCollShape& addModel(const SampleModel& m, const Vector3f& at) {
        DynCollShape& shape = platforms_.emplace_back(ambrel::test::readModel(m.build()), "platform");
        shape.initVertices();
        shape.translation = at;
        shape.update();
        map_.addDynShape(shape);
        return shape;
    }
};

TEST_F(MapMgrPartsTest, ConstructionBuildsRecordsCameraHandlersAndBlurTextures) {
    MemStat::create();
    MapMgr* made = nullptr;
    {
        CapturedLog quiet;
        made = new (gsys->alloc(sizeof(MapMgr))) MapMgr(static_cast<Controller*>(nullptr));
    }
    MapMgr& m = *made;
    EXPECT_EQ(m.collisionCount, 0);
    EXPECT_EQ(m.collisionCapacity, 300);
    EXPECT_NE(m.collisions, nullptr);
    ASSERT_NE(m.rooms, nullptr);
    for (int r = 0; r < MapMgr::kRoomRecordCount; ++r) {
        for (const auto& t : m.rooms[r].triples) {
            ASSERT_EQ(t.x, 1.0f);
            ASSERT_EQ(t.y, 1.0f);
            ASSERT_EQ(t.word, 0u);
        }
    }
    ASSERT_NE(m.sparePart, nullptr);
    EXPECT_EQ(m.sparePart->shape, nullptr);
    EXPECT_STREQ(m.dynShapes.name, "dyncolshape");
    EXPECT_EQ(m.shadowWarmUp, 3);
    EXPECT_EQ(m.mapCamera.fov, 90.0f);
    EXPECT_EQ(m.mapCamera.vFar, 3000.0f);
    EXPECT_EQ(m.boundsMin.x, 32768.0f);
    EXPECT_EQ(m.boundsMax.y, -32768.0f);
    EXPECT_EQ(m.shadowHandler.material.flags, 256u);
    EXPECT_EQ(m.projectionHandler.material.flags, 0x8100u);
    for (const Material* material : {&m.shadowHandler.material, &m.projectionHandler.material}) {
        EXPECT_STREQ(material->name, "material");
        EXPECT_EQ(material->colour.r, 255);
        EXPECT_EQ(material->colour.a, 255);
        EXPECT_EQ(material->lightingValue, 50.0f);
    }
    const int types[2] = {Texture::kZ8, Texture::kRGB565};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Texture* t = m.blurTextures[i];
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->width, 320);
        EXPECT_EQ(t->height, 240);
        EXPECT_EQ(t->type, types[i]);
        EXPECT_FLOAT_EQ(t->inverseWidth, 1.0f / 320.0f);
        EXPECT_FLOAT_EQ(t->inverseHeight, 1.0f / 240.0f);
        ASSERT_NE(t->resourceEntry, nullptr);
        EXPECT_STREQ(t->resourceEntry->name, "internalLightmap");
    }
    // The memory groups, in the order the parts are made.
    std::vector<std::string> groups;
    for (CoreNode* n = MemStat::root()->child; n != nullptr; n = n->next) groups.push_back(n->name);
    EXPECT_EQ(groups, (std::vector<std::string>{"dayMgr", "collisions", "collparts", "rooms", "dyncolshape", "shadMats",
                                                "blurTextures"}));
    MemStat::destroy();
}

TEST_F(MapMgrPartsTest, RoomsAndTheirJointsComeFromTheCollisionChunk) {
    SampleModel m = floorBytes(0.0f);
    m.collRooms = {1};  // one room, on joint 1
    DynCollShape& shape = addModel(m, Vector3f{1000.0f, 50.0f, 0.0f});
    ASSERT_EQ(shape.roomCount, 1);
    EXPECT_EQ(shape.rooms[0].joint, 1);
    EXPECT_EQ(shape.rooms[0].count, 2);
    EXPECT_FLOAT_EQ(map_.getMinY(1050.0f, 20.0f), 50.0f);
    // The room follows its joint's active flag.
    shape.jointActiveTable[1] = 0;
    EXPECT_FLOAT_EQ(map_.getMinY(1050.0f, 20.0f), 0.0f);

    m.collRooms = {};  // no rooms: nothing of the shape is queried
    DynCollShape& roomless = addModel(m, Vector3f{2000.0f, 50.0f, 0.0f});
    EXPECT_EQ(roomless.roomCount, 0);
    EXPECT_FLOAT_EQ(map_.getMinY(2050.0f, 20.0f), 0.0f);
}

TEST_F(MapMgrPartsTest, DownwardFacesAndTheLowestHeightInTheGroundQueries) {
    addModel(floorBytes(0.0f), Vector3f{1000.0f, 50.0f, 0.0f});
    addModel(floorBytes(0.0f, true), Vector3f{1000.0f, 80.0f, 0.0f});
    // The ceiling above is the highest triangle, but only upward faces have a ground height.
    const CollTriangle* highest = map_.getGroundTriangle(1050.0f, 20.0f);
    ASSERT_NE(highest, nullptr);
    EXPECT_LT(highest->plane.normal.y, 0.0f);
    EXPECT_FLOAT_EQ(map_.getMinY(1050.0f, 20.0f), 50.0f);

    // A ground at exactly -32768 is reported as none; getMaxY never looks that deep.
    addModel(floorBytes(0.0f), Vector3f{3000.0f, -32768.0f, 0.0f});
    EXPECT_FLOAT_EQ(map_.getMinY(3050.0f, 20.0f), 0.0f);
    EXPECT_FLOAT_EQ(map_.getMaxY(3050.0f, 20.0f), 0.0f);
    EXPECT_EQ(map_.getGroundTriangle(3050.0f, 20.0f), nullptr);  // no height above the lowest counts
    addModel(floorBytes(0.0f), Vector3f{4000.0f, -32767.0f, 0.0f});
    EXPECT_FLOAT_EQ(map_.getMinY(4050.0f, 20.0f), -32767.0f);
}

TEST(TriBlockGround, TheTailIsLeftToTheTraceUnlessItIsTheWholeBlock) {
    struct Case {
        int count, tail, ground;
    } cases[] = {{3, 1, 2}, {3, 0, 3}, {3, 3, 3}, {3, 4, 3}, {3, -1, 3}, {0, 0, 0}};
    for (const Case& c : cases) {
        TriBlock block;
        block.count = std::int16_t(c.count);
        block.tail = std::int16_t(c.tail);
        EXPECT_EQ(block.groundCount(), c.ground) << c.count << "/" << c.tail;
    }
}

// A flat triangle over x and z -100..100 at height h, facing up or down, with its edge planes.
struct FlatTriangles {
    explicit FlatTriangles(std::initializer_list<std::pair<float, bool>> planes) {
        for (const auto& [h, up] : planes) {
            const int base = int(vertices.size());
            vertices.push_back({-100.0f, h, -100.0f});
            vertices.push_back({-100.0f, h, 100.0f});
            vertices.push_back({100.0f, h, -100.0f});
            CollTriangle tri;
            tri.vertexIndices[0] = base;
            // Clockwise seen from the side the normal points to.
            tri.vertexIndices[1] = up ? base + 2 : base + 1;
            tri.vertexIndices[2] = up ? base + 1 : base + 2;
            tri.plane.normal = Vector3f{0.0f, up ? 1.0f : -1.0f, 0.0f};
            tri.plane.d = up ? h : -h;
            for (auto& info : tri.info) info = -1;
            tris.push_back(tri);
        }
        for (CollTriangle& tri : tris) tri.makeEdgePlanes(vertices.data());
        for (CollTriangle& tri : tris) pointers.push_back(&tri);
    }
    // A block over the triangles [first, first + n) with the tail limits of its tail.
    TriBlock block(int first, int n, std::vector<std::uint8_t> tail, DynCollShape* dyn = nullptr) {
        TriBlock b;
        b.count = std::int16_t(n);
        b.tail = std::int16_t(tail.size());
        b.triangles = pointers.data() + first;
        limits.push_back(std::move(tail));
        b.tailLimits = limits.back().data();
        b.vertices = vertices.data();
        b.dynShape = dyn;
        return b;
    }
    std::vector<Vector3f> vertices;
    std::vector<CollTriangle> tris;
    std::vector<CollTriangle*> pointers;
    std::vector<std::vector<std::uint8_t>> limits;
};

TEST_F(MapMgrPartsTest, TailTrianglesCollideOnlyWithSpheresOfTheirClassAndStopTheWalk) {
    // Radius 10 is class int(10.05) + 4 = 14.
    struct Case {
        const char* name;
        std::uint8_t firstLimit;
        std::uint8_t secondLimit;
        float y;  // where the sphere's centre ends
    } cases[] = {
        {"both tails collide", 14, 0, 12.0f},            // pushed out of the floors at 0 and 2
        {"first tail refused: walk ends", 15, 0, 5.0f},  // the second is never looked at
        {"first tail taken, second refused", 0, 200, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Index 0 lies far above; the tails are the floor at 0 and a second floor at 2.
        FlatTriangles t{{500.0f, true}, {0.0f, true}, {2.0f, true}};
        TriBlock block = t.block(0, 3, {c.firstLimit, c.secondLimit});
        TraceMoveInfo info;
        info.position = Vector3f{0.0f, 5.0f, 0.0f};
        info.radius = 10.0f;
        map_.traceStep(&block, info, clock_.step());
        EXPECT_NEAR(info.position.y, c.y, 1e-4f);
    }
}

TEST_F(MapMgrPartsTest, ADynamicContactOpposedToTheStaticOneIsReportedButNotResolved) {
    struct Case {
        const char* name;
        bool withFloor;
        float y;
    } cases[] = {
        {"after a static floor contact", true, 10.0f},  // the floor pushes up; the ceiling stays unresolved
        {"on its own", false, 2.0f},                    // the ceiling alone pushes down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlatTriangles t{{0.0f, true}, {12.0f, false}};
        DynCollShape dyn(nullptr, "ceiling");
        TriBlock floor = t.block(0, 1, {});
        TriBlock ceiling = t.block(1, 1, {}, &dyn);
        floor.next = &ceiling;
        RecordingCreature creature;
        TraceMoveInfo info;
        info.position = Vector3f{0.0f, 5.0f, 0.0f};
        info.velocity = Vector3f{0.0f, 30.0f, 0.0f};
        info.radius = 10.0f;
        info.creature = &creature;
        map_.traceStep(c.withFloor ? &floor : &ceiling, info, 0.0f);
        EXPECT_NEAR(info.position.y, c.y, 1e-4f);
        // Either way the creature hears of the ceiling last.
        EXPECT_EQ(creature.platform, &dyn);
        EXPECT_EQ(creature.lastContactPlane, &t.tris[1].plane);
        EXPECT_EQ(dyn.standingCount, 1);
        if (c.withFloor) {
            EXPECT_EQ(info.velocity.y, 30.0f);  // not turned back by the unresolved ceiling
            EXPECT_EQ(creature.groundTriangle, &t.tris[0]);
        }
    }
}

TEST_F(MapMgrPartsTest, SpeedViolationAndTheCaptainsCollisionLines) {
    struct Case {
        const char* name;
        float step;  // of one sub-step, in radii
        bool violation;
    } cases[] = {{"under a radius", 0.99f, false}, {"exactly a radius", 1.0f, true}, {"beyond", 3.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlatTriangles t{{-500.0f, true}};
        TriBlock block = t.block(0, 1, {});
        TraceMoveInfo info;
        info.radius = 10.0f;
        info.velocity = Vector3f{c.step * 10.0f / 0.5f, 0.0f, 0.0f};
        info.stepFraction = 0.5f;
        CapturedLog log;
        map_.traceStep(&block, info, 1.0f);
        EXPECT_EQ(count(log.take(), "mapMgr: speed violation!! "), c.violation ? 1u : 0u);
    }

    // The first captain's trace of the run describes its cell and the cell's first plane, once.
    MapMgr::collisionDiagnosticsDone = false;
    RecordingCreature navi;
    navi.objType = ObjectKind::Navi;
    TraceMoveInfo info;
    info.position = Vector3f{20.0f, kFloorY, 20.0f};
    info.radius = 5.0f;
    std::string first, second;
    {
        CapturedLog log;
        map_.traceMove(&navi, info, clock_.step());
        first = log.take();
    }
    {
        CapturedLog log;
        map_.traceMove(&navi, info, clock_.step());
        second = log.take();
    }
    EXPECT_NE(
        first.find("[PC Collision] Navi pos=(20.000, 15.000, 20.000), radius=5.000, grid=(0,0)/(2,1), map tris=2"),
        std::string::npos)
        << first;
    EXPECT_NE(first.find("[PC Collision] First map plane normal=(0.000, 1.000, 0.000), offset=10.000, distance=5.000"),
              std::string::npos)
        << first;
    EXPECT_EQ(second.find("[PC Collision]"), std::string::npos);
    // Outside the grid the count is -1 and there is no plane line.
    MapMgr::collisionDiagnosticsDone = false;
    info.position = Vector3f{-500.0f, 0.0f, 0.0f};
    CapturedLog log;
    map_.traceMove(&navi, info, clock_.step());
    const std::string outside = log.take();
    EXPECT_NE(outside.find("map tris=-1"), std::string::npos) << outside;
    EXPECT_EQ(outside.find("First map plane"), std::string::npos);
}

// Counts what the shadow pass hands the renderer.
class CasterGraphics : public ambrel::test::HeadlessGraphics {
public:
    CasterGraphics() : HeadlessGraphics(8) {}
    void drawShape(Camera& camera, Shape& shape) override {
        drawn.push_back(&shape);
        masks.push_back(passMask);
        handlers.push_back(currentHandler);
        cameras.push_back(&camera);
    }
    std::vector<Shape*> drawn;
    std::vector<std::int32_t> masks;
    std::vector<MaterialHandler*> handlers;
    std::vector<Camera*> cameras;
};

TEST_F(MapMgrPartsTest, ShadowCastersRenderTheirShapesAfterTheWarmUp) {
    Shape shape;
    ShadowCaster caster;
    caster.lightPosition = Vector3f{0.0f, 100.0f, 0.0f};
    caster.target = Vector3f{0.0f, 100.0f, 0.0f};  // aimed at its own light: nudged along z
    caster.shape = &shape;
    map_.shadowCasters.add(&caster);
    CasterGraphics gfx;
    for (int frame = 0; frame < 5; ++frame) map_.drawShadowCasters(gfx);
    // Three frames of warm-up render nothing; then every frame draws the shape with the shadow material.
    EXPECT_EQ(map_.shadowWarmUp, 0);
    ASSERT_EQ(gfx.drawn.size(), 2u);
    EXPECT_EQ(gfx.masks[0], 768);
    EXPECT_EQ(gfx.handlers[0], &map_.shadowHandler);
    EXPECT_EQ(gfx.cameras[0], &caster.camera);
    EXPECT_EQ(gfx.passMask, 1792);
    EXPECT_NE(gfx.currentHandler, &map_.shadowHandler);
    // The view looks from the light toward the (nudged) target: its direction row points back at the light.
    EXPECT_NEAR(caster.viewMatrix.m[2][2], -1.0f, 1e-4f);
    EXPECT_NEAR(caster.viewMatrix.m[0][0], -1.0f, 1e-4f);  // side = (dz, 0, -dx) normalised
    // The light is the view's origin.
    const Matrix4f& v = caster.viewMatrix;
    const Vector3f& eye = caster.lightPosition;
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(v.m[r][0] * eye.x + v.m[r][1] * eye.y + v.m[r][2] * eye.z + v.m[r][3], 0.0f, 1e-3f) << r;
    }
    EXPECT_NEAR(caster.camera.aspect, 1.0f, 1e-6f);
    caster.remove();
}

class MapLoadTest : public ambrel::test::ShapeTest {};

TEST_F(MapLoadTest, TheStageModelIsLoadedThroughTheShapeLoaderWithItsSimulator) {
    files.add("stages/test/map.mod", floorBytes(10.0f).build());
    CapturedLog quiet;
    MapMgr map(static_cast<Controller*>(nullptr));
    map.stageModelPath = "stages/test/map.mod";
    DynSimulator* simulator = map.loadMapShape();
    ASSERT_NE(map.mapShape, nullptr);
    // The cache's shape: a second load of the same path finds it.
    EXPECT_EQ(map.mapShape, gsys->loadShape("stages/test/map.mod", true));
    EXPECT_EQ(files.opened("stages/test/map.mod"), 1);
    EXPECT_NE(map.mapShape->systemFlags & MapMgr::kMapShapeFlag, 0u);
    EXPECT_EQ(map.materialInstance.shape, map.mapShape);
    ASSERT_NE(simulator, nullptr);
    EXPECT_EQ(simulator, map.simulator);
    EXPECT_STREQ(simulator->name, "simulator");
    EXPECT_EQ(simulator->iterations, 2);
    EXPECT_FLOAT_EQ(simulator->tolerance, 0.0001f);
    EXPECT_EQ(map.simulatorValues.made, 1);
    EXPECT_FLOAT_EQ(map.simulatorValues.step60, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(map.simulatorValues.step80, 1.0f / 80.0f);
    // The grid was made (the model brings none) and the queries answer.
    EXPECT_NE(map.mapShape->gridCells, nullptr);
    EXPECT_FLOAT_EQ(map.getMinY(50.0f, 20.0f), 10.0f);
    EXPECT_FLOAT_EQ(map.boundsMax.x, 100.0f);
}

}  // namespace

namespace {

// A body that records the simulator's calls.
struct CountingBody : DynBody {
    void initialise() override { ++initialised; }
    void subStep(float dt, int current, int alternate) override {
        subSteps.push_back(dt);
        EXPECT_EQ(alternate, 1 - current);
    }
    void endStep() override { ++steps; }
    void afterSteps() override { ++afters; }
    void finishFrame() override { ++finishes; }
    int initialised = 0, steps = 0, afters = 0, finishes = 0;
    std::vector<float> subSteps;
};

TEST_F(MapLoadTest, TheDynamicsClockRunsTheFixedStepsTheFrameTimeOwes) {
    files.add("stages/test/map.mod", floorBytes(10.0f).build());
    CapturedLog quiet;
    MapMgr map(static_cast<Controller*>(nullptr));
    map.stageModelPath = "stages/test/map.mod";
    DynSimulator* simulator = map.loadMapShape();
    ASSERT_NE(simulator, nullptr);
    CountingBody body;
    simulator->addBody(body);
    simulator->iterations = 7;
    simulator->paused = 1;

    // The pending reset starts every body again and lets the simulator run.
    map.updateDynamics(0.04f);
    EXPECT_EQ(body.initialised, 1);
    EXPECT_EQ(map.simulatorValues.made, 0);
    EXPECT_EQ(simulator->iterations, 2);
    EXPECT_EQ(simulator->paused, 0);
    // 0.04 s owes two steps of 1/60 s, each of two sub-steps (0.0125 s and the rest of the step).
    EXPECT_EQ(body.steps, 2);
    ASSERT_EQ(body.subSteps.size(), 4u);
    EXPECT_FLOAT_EQ(body.subSteps[0], 0.0125f);
    EXPECT_NEAR(body.subSteps[1], 1.0f / 60.0f - 0.0125f, 1e-6f);
    EXPECT_EQ(body.afters, 1);
    EXPECT_EQ(body.finishes, 1);
    EXPECT_EQ(simulator->secondBufferIndex, 0);  // toggled twice

    // Paused: no steps, no after-steps, but the frame's finish.
    simulator->paused = 1;
    map.updateDynamics(1.0f);
    EXPECT_EQ(body.steps, 2);
    EXPECT_EQ(body.afters, 1);
    EXPECT_EQ(body.finishes, 2);
    body.remove();
}

}  // namespace
