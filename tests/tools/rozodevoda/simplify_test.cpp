/*
 * Checks the simplifier on small meshes built in code: a flat grid, loose triangles, and a grid
 * with degenerate triangles mixed in. The helpers measure what must survive a reduction: the
 * facing of each triangle, the signed area and the positions on the border. Models are triangle
 * lists in which neighbours repeat their shared corners, so simplify has to weld equal positions
 * before it can reduce a surface.
 */
#include "tools/rozodevoda/fit/simplify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

mm::ImpVertex at(float x, float y, float z = 0.0f) {
    mm::ImpVertex v;
    v.pos = {x, y, z};
    v.normal = {0.0f, 0.0f, 1.0f};
    return v;
}

// A flat n x n grid over the unit square in z = 0, two triangles per cell, all facing +z.
mm::ImpModel grid(int n) {
    mm::ImpModel m;
    const float s = 1.0f / static_cast<float>(n);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            // Cells that share a corner compute it from the same whole numbers, so the copies are
            // equal to the last bit and can be welded. Both triangles run anticlockwise seen from
            // +z.
            const mm::ImpVertex a = at(i * s, j * s), b = at((i + 1) * s, j * s), c = at((i + 1) * s, (j + 1) * s),
                                d = at(i * s, (j + 1) * s);
            m.verts.insert(m.verts.end(), {a, b, c, a, c, d});
            m.triMaterial.insert(m.triMaterial.end(), {0, 0});
        }
    }
    m.materials.resize(1);
    return m;
}

// The z part of the cross product, which is twice the signed area in the plane: positive when the
// triangle faces +z, zero when it is degenerate and negative when it has turned over.
double normalZ(const mm::ImpModel& m, std::size_t t) {
    const auto& p0 = m.verts[3 * t].pos;
    const auto& p1 = m.verts[3 * t + 1].pos;
    const auto& p2 = m.verts[3 * t + 2].pos;
    return (double(p1[0]) - p0[0]) * (double(p2[1]) - p0[1]) - (double(p1[1]) - p0[1]) * (double(p2[0]) - p0[0]);
}

double area(const mm::ImpModel& m) {
    double sum = 0.0;
    // The area is signed, so a hole and a turned triangle both pull the sum below the grid's 1.
    for (std::size_t t = 0; t < m.triangleCount(); ++t) sum += 0.5 * normalZ(m, t);
    return sum;
}

std::set<std::array<float, 3>> borderPositions(const mm::ImpModel& m) {
    // A set, since the model repeats a border position for each triangle that uses it and the
    // count of copies changes as triangles go.
    std::set<std::array<float, 3>> out;
    for (const auto& v : m.verts)
        if (v.pos[0] == 0.0f || v.pos[0] == 1.0f || v.pos[1] == 0.0f || v.pos[1] == 1.0f) out.insert(v.pos);
    return out;
}

TEST(SimplifyTest, SmallModelsAndModelsWithinTheTargetComeBackUnchanged) {
    struct Case {
        int cellsPerSide;
        int dropTriangles;  // taken off the end of the grid
        std::uint64_t target;
    };
    // The first grid has 18 - 3 = 15 triangles and is left alone for being small, although the
    // target is 5. The second has exactly its target of 32, and the third is far below it.
    const Case cases[] = {{3, 3, 5}, {4, 0, 32}, {4, 0, 1000}};
    for (const Case& c : cases) {
        mm::ImpModel m = grid(c.cellsPerSide);
        m.verts.resize(m.verts.size() - 3 * std::size_t(c.dropTriangles));
        m.triMaterial.resize(m.triangleCount());
        m.verts[1].normal = {1.0f, 0.0f, 0.0f};  // a weld would overwrite this
        const mm::ImpModel before = m;
        mm::simplify(m, c.target);
        ASSERT_EQ(m.verts.size(), before.verts.size()) << c.cellsPerSide << " " << c.target;
        EXPECT_EQ(m.verts[1].normal, before.verts[1].normal);
        EXPECT_EQ(m.triMaterial, before.triMaterial);
    }
}

TEST(SimplifyTest, AFlatGridLosesOnlyInteriorVerticesAndNoTriangleTurnsOver) {
    // The grid has 200 triangles. Removing an interior vertex takes two at a time, so the result
    // may end at 99 as well as 100.
    mm::ImpModel m = grid(10);
    // The second copy of the first cell's corner (0, 0) carries another normal: welding keeps the first.
    m.verts[3].normal = {0.0f, 1.0f, 0.0f};
    m.materials[0].name = "skin";
    const auto border = borderPositions(m);
    mm::simplify(m, 100);
    EXPECT_LE(m.triangleCount(), 100u);
    EXPECT_GE(m.triangleCount(), 99u);
    EXPECT_EQ(borderPositions(m), border);
    for (std::size_t t = 0; t < m.triangleCount(); ++t) EXPECT_GT(normalZ(m, t), 0.0) << t;
    EXPECT_NEAR(area(m), 1.0, 1e-5);
    for (const auto& v : m.verts)
        if (v.pos == std::array<float, 3>{0.0f, 0.0f, 0.0f}) {
            EXPECT_EQ(v.normal, (std::array<float, 3>{0, 0, 1}));
        }
    EXPECT_EQ(m.triMaterial.size(), m.triangleCount());
    EXPECT_EQ(m.materials[0].name, "skin");
}

TEST(SimplifyTest, ATriangleSoupReachesTheTargetExactly) {
    mm::ImpModel m;
    for (int t = 0; t < 40; ++t) {
        const float x = static_cast<float>(t) * 3.0f;
        const float z = static_cast<float>(t % 5);
        // No two triangles touch, so each can go by itself and an odd target is met exactly.
        // triMaterial is left empty here and still comes back with one 0 per remaining triangle.
        m.verts.insert(m.verts.end(), {at(x, 0, z), at(x + 1, 0, z), at(x, 1, z + 0.5f)});
    }
    mm::simplify(m, 25);
    EXPECT_EQ(m.triangleCount(), 25u);
    EXPECT_EQ(m.triMaterial, std::vector<std::int32_t>(25, 0));
}

TEST(SimplifyTest, DegenerateTrianglesOnAVertexLeaveNoHoleAroundIt) {
    mm::ImpModel m = grid(8);
    // Triangles with all three, or twice two, corners on one interior vertex, as exporters leave behind.
    for (int k = 1; k < 7; ++k) {
        // Eighths are exact in binary, so these corners match a grid vertex exactly and are welded
        // to it.
        const float p = static_cast<float>(k) / 8.0f;
        if (k % 2 == 0) {
            m.verts.insert(m.verts.end(), {at(p, p), at(p, p), at(p, p)});
            m.triMaterial.push_back(0);
        } else {
            for (int copy = 0; copy < 2; ++copy) m.verts.insert(m.verts.end(), {at(p, p), at(p, p), at(p + 0.125f, p)});
            m.triMaterial.insert(m.triMaterial.end(), {0, 0});
        }
    }
    mm::simplify(m, 60);
    // 128 triangles of the grid and 9 degenerate ones (3 for the even k, 6 for the odd) make 137
    // at the start. The check asks for fewer than that, not for the target of 60.
    EXPECT_LT(m.triangleCount(), 137u);
    EXPECT_NEAR(area(m), 1.0, 1e-5);
    // Zero is allowed here, unlike in the plain grid, because degenerate triangles may remain.
    for (std::size_t t = 0; t < m.triangleCount(); ++t) EXPECT_GE(normalZ(m, t), 0.0) << t;
}

}  // namespace
