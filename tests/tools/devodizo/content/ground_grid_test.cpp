/*
 * Feeds small triangle lists through collisionModel into GroundGrid::build, then reads heights
 * back with sample, to pin down the cell size, which surfaces count as ground and what a refused
 * build leaves behind. The last test takes the same path from a course file in a temporary data
 * folder. Failure cases reuse a grid that was filled before, so they show that old contents are
 * cleared.
 */
#include "tools/devodizo/content/ground_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "maplib/gameformats/model.h"
#include "tests/support/temp_dir_test.h"
#include "tests/tools/devodizo/content/content_fixture.h"

namespace ambrel::test {
namespace {

// Collision triangles given by their corners; the plane normal's y is the caller's.
struct Tri {
    Vec3 a, b, c;
    float normalY = 1.0f;
};

Model collisionModel(const std::vector<Tri>& tris) {
    Model m;
    for (const Tri& t : tris) {
        // Taken before the insert, so it is the index of this triangle's first corner: the second
        // triangle gets 3, 4, 5. Corners are never shared between triangles.
        const std::int32_t base = std::int32_t(m.positions.size());
        m.positions.insert(m.positions.end(), {t.a, t.b, t.c});
        CollisionTri ct;
        ct.vertices = {base, base + 1, base + 2};
        ct.planeNormal = {0.0f, t.normalY, 0.0f};
        m.collisionTris.push_back(ct);
    }
    return m;
}

// Two triangles covering the square [0, size] at the height.
std::vector<Tri> square(float size, float height) {
    return {Tri{{0, height, 0}, {size, height, 0}, {size, height, size}},
            Tri{{0, height, 0}, {size, height, size}, {0, height, size}}};
}

TEST(GroundGrid, CellFollowsTheLongerExtentWithAFloorOfTen) {
    // The expected columns are extent / cell + 2: 2000 / 10 + 2 = 202, 8000 / 20 + 2 = 402, 100 /
    // 10 + 2 = 12.
    const struct {
        float extent;
        float cell;
        std::int32_t cols;
    } cases[] = {{2000, 10, 202}, {8000, 20, 402}, {100, 10, 12}};
    for (const auto& c : cases) {
        am::GroundGrid grid;
        ASSERT_TRUE(grid.build(collisionModel(square(c.extent, 5))));
        EXPECT_FLOAT_EQ(grid.cell, c.cell) << c.extent;
        EXPECT_EQ(grid.cols, c.cols) << c.extent;
        EXPECT_EQ(grid.rows, c.cols) << c.extent;
        EXPECT_TRUE(grid.source.empty());
    }
}

TEST(GroundGrid, HighestSurfaceHighestCornerAndNoGroundOnTheLastLine) {
    std::vector<Tri> tris = square(100, 0);
    // A ledge over the floor's middle, and a wall that never counts.
    tris.push_back(Tri{{40, 30, 40}, {60, 30, 40}, {60, 30, 60}});
    tris.push_back(Tri{{0, 500, 0}, {100, 500, 0}, {100, 500, 100}, 0.2f});
    am::GroundGrid grid;
    ASSERT_TRUE(grid.build(collisionModel(tris)));
    // Starts at a height no surface here has, so the 0 expected below must have been written by
    // sample.
    float h = -1;
    // The wall at 500 covers this point too; its normal y of 0.2 keeps it out, and the floor's 0
    // remains.
    ASSERT_TRUE(grid.sample(5, 5, h));
    EXPECT_FLOAT_EQ(h, 0);
    ASSERT_TRUE(grid.sample(55, 45, h));
    EXPECT_FLOAT_EQ(h, 30);
    // Column cols - 1 has no cell to its right.
    EXPECT_FALSE(grid.sample(grid.originX + float(grid.cols - 1) * grid.cell, 5, h));
    EXPECT_FALSE(grid.sample(-1, 5, h));
    // NaN compares false with both ends of a range, so a plain "below or above" test would let it
    // through.
    EXPECT_FALSE(grid.sample(std::numeric_limits<float>::quiet_NaN(), 5, h));

    // Only walls: every node stays without ground.
    am::GroundGrid walls;
    // Build succeeds because there are triangles. The sampled point lies inside this one's
    // outline, so only the normal denies it ground.
    ASSERT_TRUE(walls.build(collisionModel({Tri{{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, 0.1f}})));
    EXPECT_FALSE(walls.sample(50, 10, h));
}

TEST(GroundGrid, NoCollisionOrANonFiniteCornerLeavesTheGridReset) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Tri> refused[] = {
        {},
        {Tri{{0, 0, 0}, {inf, 0, 0}, {100, 0, 100}}},
        {Tri{{0, 0, 0}, {100, 0, nan}, {100, 0, 100}}},
        {Tri{{0, nan, 0}, {100, 0, 0}, {100, 0, 100}}},
    };
    for (const std::vector<Tri>& tris : refused) {
        am::GroundGrid grid;
        // A good build first: its cell is 10, so the 20 expected below shows a reset and not a
        // leftover.
        ASSERT_TRUE(grid.build(collisionModel(square(100, 0))));
        EXPECT_FALSE(grid.build(collisionModel(tris)));
        EXPECT_EQ(grid.cols, 0);
        EXPECT_EQ(grid.rows, 0);
        EXPECT_FLOAT_EQ(grid.cell, 20);
        EXPECT_TRUE(grid.heights.empty());
    }
}

class GroundGridCourse : public TempDirTest {};

TEST_F(GroundGridCourse, LoadsACourseAndForgetsAMissingOne) {
    writeDataFile(path("data/courses/stage1/forest.mod"), courseModel(1000, {}));
    am::GroundGrid grid;
    ASSERT_TRUE(grid.loadCourse(path("data"), "courses/stage1/forest.mod"));
    EXPECT_EQ(grid.source, "courses/stage1/forest.mod");
    float h = -1;
    EXPECT_TRUE(grid.sample(0, 0, h));
    // The same grid object still holds the course loaded above, so a failed load has to clear it.
    EXPECT_FALSE(grid.loadCourse(path("data"), "courses/none.mod"));
    EXPECT_TRUE(grid.source.empty());
    EXPECT_EQ(grid.cols, 0);
}

}  // namespace
}  // namespace ambrel::test
