/*
 * Checks the map manager against floors whose heights are known in advance, both the hand-made
 * floor with its moving platforms and a map produced by the level compiler. A test sets up the
 * geometry, then either asks the ground queries directly, passes a TraceMoveInfo through
 * traceMove, or lets a RecordingCreature fall for some frames. Within a test the cases share one
 * map_, so its query counters run on from case to case, and a platform added by one case has to be
 * taken off before the next. Frame time comes from the fixture's clock_.
 */
#include "src/sysBrisel/collision/map_mgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "maplib/levelcompiler/level_compiler.h"
#include "tests/maplib/level_fixture.h"
#include "tests/sysBrisel/map_fixtures.h"
#include "tests/sysBrisel/stream_fixtures.h"

namespace {

using ambrel::test::CapturedLog;
using ambrel::test::FloorMapTest;
using ambrel::test::RecordingCreature;

using MapMgrTest = FloorMapTest;

// A height of 0 with a null triangle means no ground was found. Cells are 64 wide, so x = 80 lands
// in cell 1 (64..128); that cell lists no triangles, and the query finds nothing although the
// floor itself reaches x = 100.
TEST_F(MapMgrTest, GroundHeightInsideAndOutsideTheGrid) {
    const struct {
        const char* name;
        float x, z;
        float minY;
        bool triangle;
    } cases[] = {
        {"over the floor in the listed cell", 50.0f, 20.0f, kFloorY, true},
        {"on the cell's low edge", 0.0f, 0.0f, kFloorY, true},
        {"exactly on the floor's edge", 50.0f, 0.0f, kFloorY, true},
        {"just off the floor's edge, still in the cell", 50.0f, -0.01f, 0.0f, false},
        {"over the floor in the empty cell", 80.0f, 20.0f, 0.0f, false},
        {"less than a cell below the grid maps to cell 0 but misses the floor", -10.0f, 20.0f, 0.0f, false},
        {"beyond the grid", 500.0f, 20.0f, 0.0f, false},
        {"far beyond the world", 1e30f, -1e30f, 0.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(map_.getMinY(c.x, c.z), c.minY);
        EXPECT_FLOAT_EQ(map_.getMaxY(c.x, c.z), c.minY);
        EXPECT_EQ(map_.getGroundTriangle(c.x, c.z) != nullptr, c.triangle);
    }
    // getMinY and getMaxY share one counter, so eight cases give 2 * 8 = 16; getGroundTriangle has
    // its own and gives 8. Adding a case changes both numbers.
    EXPECT_EQ(map_.groundQueryCount, 16);
    EXPECT_EQ(map_.groundTriangleQueryCount, 8);
}

// Asked through a memo, the ground triangle is what a fresh query finds: at the same point again,
// at another, and after a moving shape came over the point or left it.
TEST_F(MapMgrTest, GroundTriangleThroughAMemoIsWhatAFreshQueryFinds) {
    enum Platform { kNone, kOver, kAway };  // kOver: 40 above the floor, over both points
    const struct {
        const char* name;
        Platform before, after;
        float firstX, secondX;
    } cases[] = {
        {"again at the same point", kNone, kNone, 50.0f, 50.0f},
        {"at another point, over the empty cell", kNone, kNone, 50.0f, 80.0f},
        {"off the grid twice", kNone, kNone, 500.0f, 500.0f},
        {"a platform came over the point", kNone, kOver, 50.0f, 50.0f},
        {"the platform moved away", kOver, kAway, 50.0f, 50.0f},
        {"the platform was taken off the map", kOver, kNone, 50.0f, 50.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DynCollShape* platform = nullptr;
        // Brings the map to the wanted state from whatever it is in, and does nothing when it is
        // already there. kAway only moves an existing platform, to x 1000..1100, clear of every
        // queried point; it stays on the map, unlike with kNone.
        const auto place = [&](Platform state) {
            if (state == kOver && platform == nullptr) platform = &addPlatform(Vector3f{0.0f, 50.0f, 0.0f});
            if (state == kAway && platform != nullptr) {
                platform->translation = Vector3f{1000.0f, 50.0f, 0.0f};
                platform->update();
            }
            if (state == kNone && platform != nullptr) {
                platform->remove();
                platform = nullptr;
            }
        };
        // A new memo for each case, so the first query below fills it and the second is the only
        // one that could answer from it.
        GroundTriangleMemo memo;
        place(c.before);
        EXPECT_EQ(map_.getGroundTriangle(c.firstX, 20.0f, memo), map_.getGroundTriangle(c.firstX, 20.0f));
        place(c.after);
        // Read after the fresh comparison query above and before the one below, so the difference
        // of 1 belongs to the memo query alone.
        const std::int32_t queries = map_.groundTriangleQueryCount;
        CollTriangle* answer = map_.getGroundTriangle(c.secondX, 20.0f, memo);
        EXPECT_EQ(map_.groundTriangleQueryCount, queries + 1);  // counted as the query it answers
        EXPECT_EQ(answer, map_.getGroundTriangle(c.secondX, 20.0f));
        // The next case must start from the bare floor. Only the map's link is undone here; the
        // object stays in platforms_ until the fixture ends.
        if (platform != nullptr) platform->remove();
    }
}

// The step is halved until one sub-step covers less than a radius. Three radii go 3, 1.5, 0.75,
// which is two halvings and a fraction of 0.25; ten thousand need 14, since 10000 / 8192 is still
// 1.22 but 10000 / 16384 is 0.61.
TEST_F(MapMgrTest, SubStepsKeepEachStepUnderOneRadiusAndAreBounded) {
    const float radius = 10.0f;
    const float dt = clock_.step();
    const struct {
        const char* name;
        float speed;
        float fraction;
        bool logged;  // "Too many iterations": more than 50 halvings were needed
    } cases[] = {
        {"standing still", 0.0f, 1.0f, false},
        {"just under one radius", 0.9f * radius / dt, 1.0f, false},
        {"three radii", 3.0f * radius / dt, 0.25f, false},
        {"ten thousand radii", 1e4f * radius / dt, 1.0f / 16384.0f, false},
        {"a million radii", 1e6f * radius / dt, 1.0f / float(1 << MapMgr::kMaxHalvings), false},
        {"wild velocity", 1e20f, 1.0f / float(1 << MapMgr::kWildHalvings), true},
        {"infinite velocity", INFINITY, 1.0f / float(1 << MapMgr::kWildHalvings), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case because traceMove writes its results, such as stepFraction, back
        // into it.
        TraceMoveInfo info;
        info.position = Vector3f{500.0f, 0.0f, 500.0f};  // off the map: a free move
        info.velocity = Vector3f{c.speed, 0.0f, 0.0f};
        info.radius = radius;
        std::string text;
        {
            CapturedLog log;  // closed before the expectations, whose reports would go to it
            map_.traceMove(nullptr, info, dt);
            text = log.take();
        }
        EXPECT_FLOAT_EQ(info.stepFraction, c.fraction);
        EXPECT_EQ(text.find("Too many iterations") != std::string::npos, c.logged);
    }
}

// The expected bounds are the ones the sample model's joints carry. floorModel replaces the
// vertices but not the joints, so these numbers do not match the floor's 0..100 by 0..40 extent.
TEST_F(MapMgrTest, LoadingTheMapLogsEveryJointsBounds) {
    std::string text;
    {
        CapturedLog log;
        map_.loadMapShape();
        text = log.take();
    }
    EXPECT_NE(text.find("mapMgr: got bound (-1.0, -2.0, -3.0) - (1.0, 2.0, 3.0)\n"), std::string::npos);
    EXPECT_NE(text.find("mapMgr: got bound (0.0, 0.0, 0.0) - (5.0, 1.0, 1.0)\n"), std::string::npos);
}

// Uneven scaling changes the direction of a normal, so rotating the model's normals is not enough.
// Stretching x by 2 turns a rise of 0.5 per unit into 0.25, and a plane that kept the old slope
// would miss the transformed vertices.
TEST_F(MapMgrTest, UnevenlyScaledPlatformKeepsItsPlanesOnItsTriangles) {
    ambrel::test::SampleModel m = ambrel::test::sampleModel();
    for (Vector3f& v : m.vertices) v.y = 0.5f * v.x;  // a slope rising along x
    m.collTris = {ambrel::test::ModCollTri::through(m.vertices, 0, 1, 2),
                  ambrel::test::ModCollTri::through(m.vertices, 0, 2, 3)};
    m.systemFlags = BaseShape::kGetMinY;
    // Growing a deque at its end leaves references to its elements valid, so this one can be kept
    // while platforms are added.
    DynCollShape& slope = platforms_.emplace_back(ambrel::test::readModel(m.build()), "slope");
    slope.initVertices();
    slope.translation = Vector3f{1000.0f, 0.0f, 0.0f};
    slope.scale = Vector3f{2.0f, 1.0f, 1.0f};
    slope.update();
    map_.addDynShape(slope);
    for (int i = 0; i < slope.triangleCount; ++i) {
        const CollTriangle& tri = slope.triangles[i];
        for (const int v : tri.vertexIndices) EXPECT_NEAR(tri.plane.distance(slope.vertices[v]), 0.0f, 1e-3f) << i;
    }
    // World x 1100 is 100 past the origin, which is 50 before the stretch, and 0.5 * 50 = 25.
    EXPECT_NEAR(map_.getMinY(1100.0f, 20.0f), 25.0f, 1e-3f);  // half-way up the stretched slope
}

TEST_F(MapMgrTest, FallingSphereLandsWithGroundFlagAndTriangle) {
    RecordingCreature creature;
    Vector3f start{30.0f, 60.0f, 20.0f};
    creature.init(start);
    creature.mapRadius = 5.0f;
    for (int frame = 0; frame < 60; ++frame) creature.moveAndCollide(clock_.step());
    EXPECT_TRUE(creature.flags & Creature::kOnGround);
    ASSERT_NE(creature.groundTriangle, nullptr);
    EXPECT_EQ(creature.groundTriangle, creature.lastGroundTriangle);
    EXPECT_EQ(creature.platform, nullptr);
    EXPECT_EQ(creature.groundShape, map_.mapShape);  // a map contact names the map's shape
    // The position is the bottom of the sphere, not its centre, so a creature of radius 5 rests at
    // the floor's height and not 5 above it.
    EXPECT_NEAR(creature.position.y, kFloorY, 1.0f);
    EXPECT_GE(creature.position.y, kFloorY - 0.01f);
}

TEST_F(MapMgrTest, MovingPlatformTakesPartWhereItsBoundsAre) {
    const Vector3f at{1000.0f, 50.0f, 0.0f};
    DynCollShape& platform = addPlatform(at);
    EXPECT_FLOAT_EQ(platform.boundsMin.x, 1000.0f);
    EXPECT_FLOAT_EQ(platform.boundsMax.x, 1100.0f);
    EXPECT_FLOAT_EQ(map_.getMinY(1050.0f, 20.0f), 50.0f);
    // The last argument leaves the moving shapes out, and the map's own grid does not reach this
    // far.
    EXPECT_FLOAT_EQ(map_.getMinY(1050.0f, 20.0f, false), 0.0f);
    EXPECT_NE(map_.getGroundTriangle(1050.0f, 20.0f), nullptr);

    platform.translation = Vector3f{1000.0f, 80.0f, 200.0f};
    // The queries see the new place once update() has run. The platform now covers z 200..240, so
    // the old point at z = 20 finds nothing.
    platform.update();
    EXPECT_FLOAT_EQ(map_.getMinY(1050.0f, 20.0f), 0.0f);
    EXPECT_FLOAT_EQ(map_.getMinY(1030.0f, 225.0f), 80.0f);

    // A sphere dropped on it stands on it and counts once for the trace.
    TraceMoveInfo info;
    info.position = Vector3f{1030.0f, 80.5f, 225.0f};
    info.velocity = Vector3f{0.0f, -30.0f, 0.0f};
    info.radius = 5.0f;
    map_.traceMove(nullptr, info, clock_.step());
    EXPECT_FLOAT_EQ(info.position.y, 80.0f);
    EXPECT_GE(info.velocity.y, 0.0f);
    EXPECT_EQ(platform.standingCount, 1);
}

// The map's own cell is walked before the moving shapes: a platform lying in the ground's plane is
// hidden by the ground, which has already pushed the sphere out of its reach; one standing clear of
// the ground is stood on and counts its rider.
TEST_F(MapMgrTest, APlatformCountsItsRiderOnlyWhenItStandsClearOfTheGround) {
    const struct {
        const char* name;
        float lift;
        int riders;
    } cases[] = {{"in the ground's plane", 0.0f, 0}, {"2 above the ground", 2.0f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const float top = kFloorY + c.lift;
        // The fall is 1 unit in this step. With lift 0 the sphere goes from 10.5 to 9.5 and the
        // ground lifts it back to 10, leaving the platform nothing to push. With lift 2 it goes
        // from 12.5 to 11.5, still above the ground, so the platform pushes it to 12 and counts
        // it.
        DynCollShape& platform = addPlatform(Vector3f{0.0f, top, 0.0f});  // over the floor's first cell
        TraceMoveInfo info;
        info.position = Vector3f{30.0f, top + 0.5f, 20.0f};
        info.velocity = Vector3f{0.0f, -30.0f, 0.0f};
        info.radius = 5.0f;
        map_.traceMove(nullptr, info, clock_.step());
        EXPECT_FLOAT_EQ(info.position.y, top);
        EXPECT_EQ(platform.standingCount, c.riders);
        platform.remove();
    }
}

TEST_F(MapMgrTest, OwnPlatformIsNotCollidedWith) {
    RecordingCreature owner;
    DynCollShape& platform = addPlatform(Vector3f{1000.0f, 50.0f, 0.0f});
    platform.owner = &owner;
    TraceMoveInfo info;
    info.position = Vector3f{1050.0f, 50.5f, 20.0f};
    info.velocity = Vector3f{0.0f, -30.0f, 0.0f};
    info.radius = 5.0f;
    // A platform is skipped for the creature that owns it, so the sphere drops the full unit from
    // 50.5. The same fall without a creature, below, is stopped at 50.
    map_.traceMove(&owner, info, clock_.step());
    EXPECT_FLOAT_EQ(info.position.y, 49.5f);  // fell freely through
    info.position.y = 50.5f;
    map_.traceMove(nullptr, info, clock_.step());
    EXPECT_FLOAT_EQ(info.position.y, 50.0f);
}

// The level compiler's own output, read by the game's model reader: an 8 x 8 grid of 100-unit
// cells raised above 80 and uneven, so each cell's two triangles lie in planes of their own.
class CompiledMapTest : public ambrel::test::WorldTest {
protected:
    CompiledMapTest() {
        def_ = ambrel::test::newMapDef();
        def_.modes = 2;
        def_.grid = true;
        def_.sizeX = def_.sizeZ = 8;
        def_.cell = 100;
        def_.minX = def_.minZ = 0;
        def_.maxX = def_.maxZ = 800;
        // Eight cells a side have nine vertices a side, and 9 * 9 = 81; each per-vertex array
        // needs that many entries.
        const std::size_t count = 81;
        def_.heights.resize(count);
        def_.floor.assign(count, 255);
        def_.water.assign(count, 0);
        def_.layers.assign(1, std::vector<std::uint8_t>(count, 255));
        // Rows run along x, so vertex (i, j) is at j * 9 + i. The first cell's corners come out as
        // 80 and 115, then 130 and 90; opposite corners sum to 170 and 245, so the cell is not
        // flat and a query that picks the wrong triangle gets a wrong height.
        for (int j = 0; j <= 8; ++j) {
            for (int i = 0; i <= 8; ++i)
                def_.heights[std::size_t(j * 9 + i)] = float(80 + 10 * i + 25 * ((i + 2 * j) % 3));
        }
        def_.palette = {{"courses/practice/practice.mod", 14, 0x42000000u, 0}};
        def_.border = {"courses/practice/practice.mod", 0, 0x20000000u, 0};
        ambrel::test::LevelData data;
        ambrel::CompiledMap out;
        std::string error;
        compiled_ = ambrel::compileMap(def_, data.reader(), "courses/vsarena/arena.mod", out, error);
        EXPECT_TRUE(compiled_) << error;
        // Without a model map_ stays null, and a constructor cannot use the fatal ASSERT macros.
        // The test therefore checks compiled_ before it touches map_.
        if (!compiled_) return;
        map_ = std::make_unique<MapMgr>(ambrel::test::readModel(out.model, "courses/vsarena/arena.mod"));
        // moveAndCollide is given no map, so the global has to name this one before a creature
        // moves.
        mapMgr = map_.get();
    }

    ambrel::MapDef def_;
    bool compiled_ = false;
    std::unique_ptr<MapMgr> map_;
};

TEST_F(CompiledMapTest, GroundQueriesAndALandingCreatureFindTheCompiledHeights) {
    ASSERT_TRUE(compiled_);
    const struct {
        const char* name;
        float x, z;
    } cases[] = {
        {"inside a cell", 150.0f, 130.0f},        {"inside another cell", 333.0f, 471.0f},
        {"on a cell's diagonal", 650.0f, 250.0f}, {"on a cell edge", 250.0f, 500.0f},
        {"on a grid vertex", 400.0f, 400.0f},     {"by a 64-unit collision cell's edge", 448.0f, 576.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const float height = def_.terrainHeight(c.x, c.z);
        // Keeps the expected height well away from the 0 that means no ground, so a failed lookup
        // cannot pass as a match.
        ASSERT_GE(height, 80.0f);
        EXPECT_NEAR(map_->getMinY(c.x, c.z), height, 1e-2f);
        EXPECT_NEAR(map_->getMaxY(c.x, c.z), height, 1e-2f);
        const CollTriangle* ground = map_->getGroundTriangle(c.x, c.z);
        ASSERT_NE(ground, nullptr);
        EXPECT_GT(ground->plane.normal.y, 0.0f);

        RecordingCreature creature;
        Vector3f start{c.x, height + 30.0f, c.z};
        creature.init(start);
        creature.mapRadius = 5.0f;
        for (int frame = 0; frame < 90; ++frame) creature.moveAndCollide(clock_.step());
        EXPECT_TRUE(creature.flags & Creature::kOnGround);
        EXPECT_NE(creature.groundTriangle, nullptr);
        // The creature may have slid on the uneven ground, so the height is taken where it ended,
        // not where it was dropped.
        EXPECT_NEAR(creature.position.y, def_.terrainHeight(creature.position.x, creature.position.z), 1.0f);
    }
}

// Bits above the code must not leak into it. 5u << 29 sets bits 29 and 31, which makes mapCode
// negative; shifted down by 27 it still has bits set, but the lowest two are 0, hence code 0.
TEST(MapMgrSlideCode, ReadsBits27And28) {
    CollTriangle tri;
    const struct {
        std::uint32_t attribute;
        int code;
    } cases[] = {{0, 0}, {1u << 27, 1}, {2u << 27, 2}, {3u << 27 | 5u << 29, 3}, {5u << 29, 0}};
    for (const auto& c : cases) {
        tri.mapCode = static_cast<int>(c.attribute);
        EXPECT_EQ(MapMgr::slideCode(tri), c.code);
    }
}

}  // namespace
