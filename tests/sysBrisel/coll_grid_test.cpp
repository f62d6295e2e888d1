/*
 * Builds collision grids over shapes made in memory or read from a sample model and checks which
 * triangles each cell lists, which cells share a list, what is logged and which input is refused.
 * createCollisionGrid works from the vertices and collision triangles of a shape, so these must be
 * filled in first; it leaves the cell counts, the extents and a row of group pointers in the
 * shape. The last two tests call the distance functions directly, with results that can be worked
 * out by hand.
 */
#include "src/sysBrisel/collision/coll_grid.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "src/sysBrisel/collision/coll_distance.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/shape/shape.h"
#include "tests/support/mod_writer.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/scoped_heap.h"
#include "tests/sysBrisel/stream_fixtures.h"

namespace {

using ambrel::test::ModCollTri;
using ambrel::test::Panic;
using ambrel::test::PanicCatcher;
using Tri = std::array<int, 3>;

// A collision-only shape made in memory; planes from the vertices ((v2 - v0) x (v1 - v0)).
struct CollShape {
    // Only the fields the grid build needs are filled in. The grid itself is not built here, so
    // cell and cellHas may be called only after createCollisionGrid.
    CollShape(const std::vector<Vector3f>& points, const std::vector<Tri>& tris) {
        // The name matters: messages about bad extents or missing triangles start with it.
        shape.name = "coll/test.mod";
        shape.vertices.allocate(static_cast<int>(points.size()));
        for (std::size_t i = 0; i < points.size(); ++i) shape.vertices[static_cast<int>(i)] = points[i];
        shape.collTris.allocate(static_cast<int>(tris.size()));
        for (std::size_t i = 0; i < tris.size(); ++i) {
            const ModCollTri made = ModCollTri::through(points, tris[i][0], tris[i][1], tris[i][2]);
            CollTriangle& tri = shape.collTris[static_cast<int>(i)];
            for (int k = 0; k < 3; ++k) tri.vertexIndices[k] = tris[i][static_cast<std::size_t>(k)];
            tri.plane.normal = made.normal;
            tri.plane.d = made.d;
        }
    }
    // Cells are stored row by row along x: with 4 cells in x, cell (1, 1) is at index 1 + 1 * 4 =
    // 5.
    const CollGroup& cell(int x, int z) const { return *shape.gridCells[x + z * shape.gridCellsX]; }
    // A group holds pointers into shape.collTris, so a triangle is recognised by its address and
    // not by its contents. An empty group has a null list, which the loop never reads because its
    // count is 0.
    bool cellHas(int x, int z, int tri) const {
        const CollGroup& group = cell(x, z);
        for (int i = 0; i < group.triCount; ++i) {
            if (group.tris[i] == &shape.collTris[tri]) return true;
        }
        return false;
    }
    Shape shape;
};

// Extents of 100 by 40 with 32-unit cells give 3.125 and 1.25 cells, so 4 by 2. Both triangles
// reach each of the 8 cells, so one list serves them all.
TEST(CollisionGrid, SampleModelGetsFourByTwoSharedCells) {
    ambrel::test::ScopedGameHeap heap;
    Shape& shape = *ambrel::test::readModel(ambrel::test::sampleModel().build());
    ambrel::test::CapturedLog log;
    shape.createCollisionGrid(32);
    const std::string text = log.take();

    ASSERT_EQ(shape.gridCellsX, 4);
    ASSERT_EQ(shape.gridCellsZ, 2);
    EXPECT_EQ(shape.gridCellSize, 32.0f);
    EXPECT_EQ(shape.boundsMax.x, 100.0f);
    EXPECT_EQ(shape.boundsMax.z, 40.0f);
    const CollGroup& first = *shape.gridCells[0];
    ASSERT_EQ(first.triCount, 2);
    EXPECT_EQ(first.tris[0], &shape.collTris[0]);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(shape.gridCells[i]->tris, first.tris) << "cell " << i;
    // Finding the text at position 0 means the log has to begin with it. The memory figure comes
    // right after and is left to the next test.
    EXPECT_EQ(text.find("shapeBase: Gridsize 32.000000 : course extents from (0.0, 0.0, 0.0) - (100.0, 0.0, 40.0) : "
                        "grid 4 x 2\nshapeBase: got a total of 1 unique groups\n"
                        "shapeBase: *------------------------------------------- collision data uses "),
              0u)
        << text;
}

TEST(CollisionGrid, TheMemoryReportedIsWhatTheHeapGrewByDuringTheBuild) {
    ambrel::test::ScopedGameHeap heap;
    Shape& shape = *ambrel::test::readModel(ambrel::test::sampleModel().build());
    // Measured after the model is read, so that the difference covers the grid build alone.
    const int before = heap.used();
    ambrel::test::CapturedLog log;
    shape.createCollisionGrid(8);  // 13 x 6 cells: the cells, their groups and the lists
    const std::string text = log.take();
    const std::string label = "collision data uses ";
    const std::size_t at = text.find(label);
    ASSERT_NE(at, std::string::npos) << text;
    // stod stops at the first character that is not part of the number, so the rest of the log
    // line does no harm.
    const double reported = std::stod(text.substr(at + label.size()));
    EXPECT_GT(heap.used(), before);
    // The log gives units of 1024 bytes, and the tolerance is half a step of the second decimal.
    EXPECT_NEAR(reported, double(heap.used() - before) / 1024.0, 0.005);
}

// The first two cases use one triangle with its winding reversed. Its bounds in x and z cover the
// cell both times, so only the plane decides: the far corner of the search box has x + z = 32 + 32
// = 64, short of 100. In the third case the floor piece at the origin keeps the extents starting
// at x 0, so that the box ends exactly on the wall.
TEST(CollisionGrid, TrianglesAreSelectedByBoxAndPlane) {
    // A vertical triangle on the diagonal x + z = 100 (facing +x+z, or the other way), and a
    // wall at x = 32 facing +x that the cell (0, 0) search box of 16-unit cells just reaches.
    const std::vector<Vector3f> diagonal = {{0, 0, 100}, {100, 0, 0}, {0, 10, 100}};
    const std::vector<Vector3f> wall = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {32, 0, 0}, {32, 10, 0}, {32, 0, 10}};
    const struct Case {
        const char* name;
        std::vector<Vector3f> points;
        std::vector<Tri> tris;
        int tri;
        bool taken;
    } cases[] = {
        {"search box wholly behind the plane", diagonal, {{0, 2, 1}}, 0, false},
        {"same triangle facing the box", diagonal, {{0, 1, 2}}, 0, true},
        {"box touching the plane and the triangle's border", wall, {{0, 2, 1}, {3, 5, 4}}, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CollShape s(c.points, c.tris);
        s.shape.createCollisionGrid(16);
        EXPECT_EQ(s.cellHas(0, 0, c.tri), c.taken);
    }
}

// The extent of 310 gives 310 / 32 = 9.7, so 10 cells, and the last one starts at x 288, just
// before the second piece.
TEST(CollisionGrid, OnlyEqualListsAreShared) {
    // Two small floor pieces far apart: their cells hold one each, the cells between none.
    CollShape s({{0, 0, 0}, {0, 0, 10}, {10, 0, 0}, {300, 0, 0}, {300, 0, 10}, {310, 0, 0}}, {{0, 1, 2}, {3, 4, 5}});
    s.shape.createCollisionGrid(32);
    ASSERT_EQ(s.shape.gridCellsX, 10);
    ASSERT_EQ(s.shape.gridCellsZ, 1);
    EXPECT_TRUE(s.cellHas(0, 0, 0));
    EXPECT_FALSE(s.cellHas(0, 0, 1));
    EXPECT_TRUE(s.cellHas(9, 0, 1));
    // A cell without triangles still points to a group, so it can be read without a null check on
    // the cell.
    EXPECT_EQ(s.cell(5, 0).triCount, 0);
    EXPECT_EQ(s.cell(5, 0).tris, nullptr);
    EXPECT_EQ(s.cell(1, 0).tris, s.cell(0, 0).tris);  // cell 1's search box still reaches piece 0
    EXPECT_NE(s.cell(9, 0).tris, s.cell(0, 0).tris);
}

// The limit is tested from both sides: 1023 entries in a cell still build, 1024 stop. The same
// triangle repeated is enough, since each copy counts. NaN needs its own row because it compares
// false with everything, so a check of the form value > limit would let it pass.
TEST(CollisionGrid, UnbuildableGridsStopWithAMessage) {
    std::vector<Tri> crowd(1024, Tri{0, 1, 2});
    std::vector<Tri> almost(1023, Tri{0, 1, 2});
    const std::vector<Vector3f> floor = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    const struct Case {
        const char* name;
        std::vector<Vector3f> points;
        std::vector<Tri> tris;
        const char* message;
    } cases[] = {
        {"1023 triangles in a cell", floor, almost, ""},
        {"1024 triangles in a cell", floor, crowd, "Too many tris per block for collision system!!"},
        {"no triangles", floor, {}, "coll/test.mod: no collision triangles"},
        {"extent beyond the world",
         {{0, 0, 0}, {0, 0, 1}, {3e9f, 0, 0}},
         {{0, 1, 2}},
         "coll/test.mod: collision extents"},
        {"NaN coordinates", {{NAN, 0, 0}, {NAN, 0, 1}, {NAN, 0, 0}}, {{0, 1, 2}}, "coll/test.mod: collision extents"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CollShape s(c.points, c.tris);
        std::string message;
        {
            // The catcher lives only around the build, so it is gone again before the message is
            // compared.
            PanicCatcher catcher;
            try {
                s.shape.createCollisionGrid(32);
            } catch (const Panic& panic) {
                message = panic.what();
            }
        }
        // A row without a message expects the build to finish. It needs its own comparison,
        // because find locates an empty text in any string and would hide an unexpected panic.
        if (*c.message == '\0') {
            EXPECT_EQ(message, "");
        } else {
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

// The box is given as minimum x, y, z and then maximum x, y, z, and y plays no part in the
// distance. With the box inside the triangle no vertex lies in the box and no edges cross, so
// containment must be noticed in both windings. The thin triangle is the opposite: no corner of
// either shape lies in the other, and only the crossing edges give 0. The diagonal gap runs from
// (-10, -10) to (0, 0), so its length is the root of 100 + 100.
TEST(TriangleRectDistance, XZDistanceToABox) {
    const float box[6] = {0, -5, 0, 10, 5, 10};
    const struct Case {
        const char* name;
        Vector3f p0, p1, p2;
        float expected;
    } cases[] = {
        {"vertex inside", {5, 0, 5}, {50, 0, 50}, {60, 0, 40}, 0.0f},
        {"left at a gap of 5", {-5, 0, 0}, {-15, 0, 0}, {-5, 0, 10}, 5.0f},
        {"far above, overlapping in x and z", {5, 900, 5}, {6, 900, 5}, {5, 900, 6}, 0.0f},
        {"box inside the triangle (either winding)", {-100, 0, -100}, {100, 0, -100}, {0, 0, 100}, 0.0f},
        {"box inside the triangle, other winding", {-100, 0, -100}, {0, 0, 100}, {100, 0, -100}, 0.0f},
        {"thin triangle crossing the box", {-5, 0, 5}, {15, 0, 4}, {15, 0, 6}, 0.0f},
        {"diagonal gap from a corner", {-10, 0, -10}, {-10, 0, -20}, {-20, 0, -10}, std::sqrt(200.0f)},
        {"edge touching the box side", {10, 0, 2}, {20, 0, 2}, {20, 0, 8}, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(triangleRectDistance(c.p0, c.p1, c.p2, box), c.expected, 1e-4f);
    }
}

TEST(ClosestPoints, SquaredDistancesAndParameters) {
    // No valid parameter is -1, so a result that is never written fails the checks below.
    float a = -1, b = -1, t = -1;
    // Skew segments: x axis at y 0 and a z-directed segment at x 0.5, y 2.
    EXPECT_NEAR(segmentSegmentDistSq({{0, 0, 0}, {1, 0, 0}}, {{0.5f, 2, -1}, {0, 0, 2}}, a, b), 4.0f, 1e-5f);
    // A segment is a start and a direction, not two end points: the second runs from z -1 to z 1
    // and crosses z 0 at half its length.
    EXPECT_NEAR(a, 0.5f, 1e-5f);
    EXPECT_NEAR(b, 0.5f, 1e-5f);
    // Parallel segments: only end points decide.
    EXPECT_NEAR(segmentSegmentDistSq({{0, 0, 0}, {1, 0, 0}}, {{3, 1, 0}, {1, 0, 0}}, a, b), 5.0f, 1e-5f);

    // A patch is a corner and two edge vectors, and a and b measure along those edges: x 2 on an
    // edge of 10 gives 0.2.
    const CollPatch tri{{0, 0, 0}, {10, 0, 0}, {0, 0, 10}};
    EXPECT_NEAR(pointTriangleDistSq({2, 3, 2}, tri, a, b), 9.0f, 1e-4f);
    EXPECT_NEAR(a, 0.2f, 1e-5f);
    EXPECT_NEAR(b, 0.2f, 1e-5f);
    // The nearest point is (5, 0, 5), so the square is 25 + 25. On the hypotenuse a and b add up
    // to 1.
    EXPECT_NEAR(pointTriangleDistSq({10, 0, 10}, tri, a, b), 50.0f, 1e-3f);  // nearest the hypotenuse
    EXPECT_NEAR(a + b, 1.0f, 1e-5f);

    // A segment piercing the triangle, and one passing above its corner.
    EXPECT_NEAR(segmentTriangleDistSq({{1, -1, 1}, {0, 2, 0}}, tri, t, a, b), 0.0f, 1e-5f);
    EXPECT_NEAR(t, 0.5f, 1e-5f);
    // The segment ends at (-2, 4, 0), and from there to the corner at the origin it is 4 up and 2
    // across.
    EXPECT_NEAR(segmentTriangleDistSq({{-3, 4, 0}, {1, 0, 0}}, tri, t, a, b), 16.0f + 4.0f, 1e-4f);
    const CollPatch rect{{0, 0, 0}, {10, 0, 0}, {0, 0, 10}};
    // Read as a rectangle, the same three vectors reach to (10, 0, 10), so the distance is 2 in x
    // and 2 in z, 4 + 4 = 8.
    EXPECT_NEAR(segmentRectDistSq({{12, 0, 12}, {1, 0, 1}}, rect, t, a, b), 8.0f, 1e-4f);
    EXPECT_TRUE(pointInTriangleXZ(CollPatch{{0, 0, 0}, {10, 0, 0}, {0, 0, 10}}, 2, 2));
    EXPECT_TRUE(pointInTriangleXZ(CollPatch{{0, 0, 0}, {10, 0, 0}, {0, 0, 10}}, 0, 10));  // edges count
    EXPECT_FALSE(pointInTriangleXZ(CollPatch{{0, 0, 0}, {0, 0, 10}, {10, 0, 0}}, 2, 2));  // one winding only
}

}  // namespace
