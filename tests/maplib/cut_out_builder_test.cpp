// Pieces cut out of stage models: box selection on posed centroids, the floor-centre origin,
// the main object alone, collision, limits, renumbered references and the ids that name them.
#include "maplib/modelbuild/cut_out_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maplib/gameformats/cut_id.h"
#include "maplib/gameformats/model_reader.h"
#include "maplib/modelbuild/mesh_model_builder.h"

namespace ambrel {
namespace {

using Bytes = std::vector<std::uint8_t>;

MeshModTriangle tri(int a, int b, int c, int material = 0) {
    MeshModTriangle t;
    t.pos[0] = a;
    t.pos[1] = b;
    t.pos[2] = c;
    t.material = material;
    return t;
}

// A stage read back from the mesh builder: its records are what the game's model files hold.
Model stage(const MeshModInput& input) {
    Bytes bytes;
    std::string error;
    EXPECT_TRUE(buildMeshModel(input, bytes, error)) << error;
    Model model;
    EXPECT_TRUE(parseModel(bytes.data(), bytes.size(), model, error)) << error;
    return model;
}

// Two small triangles: one around (5, 0, 5), one around (50, 0, 50).
MeshModInput twoTriangles() {
    MeshModInput in;
    in.positions = {{4, 0, 4}, {6, 0, 4}, {5, 0, 7}, {49, 0, 49}, {51, 0, 49}, {50, 0, 52}};
    in.materials.resize(2);
    in.triangles = {tri(0, 1, 2, 0), tri(3, 4, 5, 1)};
    return in;
}

Model cut(const Model& source, Vec3 lo, Vec3 hi, bool objectsOnly, CutOutStats* statsOut = nullptr) {
    Bytes out;
    CutOutStats stats;
    std::string error;
    EXPECT_TRUE(cutOutModel(source, lo, hi, out, stats, error, objectsOnly)) << error;
    if (statsOut != nullptr) *statsOut = stats;
    Model model;
    EXPECT_TRUE(parseModel(out.data(), out.size(), model, error)) << error;
    return model;
}

TEST(CutOut, KeepsTrianglesWhoseCentroidIsInsideAndMovesTheOrigin) {
    const Model source = stage(twoTriangles());
    CutOutStats stats;
    // The box floor's centre is (5, 0, 5): the first triangle's corner (4, 0, 4) lands at (-1, 0, -1).
    const Model piece = cut(source, {0, 0, 0}, {10, 10, 10}, false, &stats);
    EXPECT_EQ(stats.triangles, 1u);
    EXPECT_EQ(stats.materials, 1u);
    EXPECT_EQ(stats.textures, 1u);
    ASSERT_EQ(piece.positions.size(), 3u);
    EXPECT_EQ(piece.positions[0].x, -1.0f);
    EXPECT_EQ(piece.positions[0].z, -1.0f);
    EXPECT_EQ(piece.materials.size(), 1u);
    EXPECT_EQ(piece.textures.size(), 1u);
    EXPECT_EQ(piece.textures[0].raw, source.textures[0].raw);  // copied with header and data
    // The centroid (5, 0, 5) on the box face still counts; just outside it does not.
    EXPECT_EQ(cut(source, {5, 0, 5}, {10, 10, 10}, false).positions.size(), 3u);
    Bytes out;
    CutOutStats none;
    std::string error;
    EXPECT_FALSE(cutOutModel(source, {5.01f, 0, 0}, {10, 10, 10}, out, none, error, false));
    EXPECT_EQ(error, "no hay nada del escenario dentro de la caja");
    EXPECT_TRUE(out.empty());
}

TEST(CutOut, PosedPositionsDecideTheBox) {
    Model source = stage(twoTriangles());
    source.joints[0].translation = {100, 0, 0};
    EXPECT_FALSE([&] {
        Bytes out;
        CutOutStats stats;
        std::string error;
        return cutOutModel(source, {0, 0, 0}, {10, 10, 10}, out, stats, error, false);
    }());
    const Model piece = cut(source, {100, 0, 0}, {110, 10, 10}, false);
    EXPECT_EQ(piece.positions[0].x, -1.0f);  // (104, 0, 4) - (105, 0, 5)
}

TEST(CutOut, ObjectsOnlyKeepsTheLargestObject) {
    MeshModInput in;
    // Two strips of quads, 10 and 12 triangles, side by side inside the box.
    for (int object = 0; object < 2; ++object) {
        const int quads = object == 0 ? 5 : 6;
        const int first = static_cast<int>(in.positions.size());
        for (int i = 0; i <= quads; ++i) {
            in.positions.push_back({static_cast<float>(i), 0, static_cast<float>(object * 10)});
            in.positions.push_back({static_cast<float>(i), 0, static_cast<float>(object * 10 + 1)});
        }
        for (int i = 0; i < quads; ++i) {
            const int a = first + 2 * i;
            in.triangles.push_back(tri(a, a + 2, a + 1));
            in.triangles.push_back(tri(a + 1, a + 2, a + 3));
        }
    }
    Model source = stage(in);
    CollisionTri floor;
    floor.vertices = {0, 2, 1};
    floor.planeNormal = {0, 1, 0};
    source.collisionTris = {floor};
    CutOutStats stats;
    const Model piece = cut(source, {-1, -1, -1}, {20, 5, 20}, true, &stats);
    EXPECT_EQ(stats.triangles, 12u);
    EXPECT_TRUE(piece.collisionTris.empty());
    // Without the flag both objects and the collision come along.
    const Model whole = cut(source, {-1, -1, -1}, {20, 5, 20}, false, &stats);
    EXPECT_EQ(stats.triangles, 22u);
    ASSERT_EQ(whole.collisionTris.size(), 1u);
    // Collision vertices are stored again after the mesh positions, moved like them.
    const Vec3& v0 = whole.positions[static_cast<std::size_t>(whole.collisionTris[0].vertices[0])];
    EXPECT_EQ(static_cast<std::size_t>(whole.collisionTris[0].vertices[0]), in.positions.size());
    EXPECT_FLOAT_EQ(v0.x, 0.0f - 9.5f);
    EXPECT_FLOAT_EQ(whole.collisionTris[0].planeD, dot(floor.planeNormal, v0));
}

TEST(CutOut, TooManyPositionsFail) {
    MeshModInput in;
    for (int i = 0; i < 65535; ++i)
        in.positions.push_back({static_cast<float>(i % 256), 0, static_cast<float>(i / 256)});
    for (int i = 0; i + 2 < 65534; i += 3) in.triangles.push_back(tri(i, i + 1, i + 2));
    // The builder itself refuses 65,535 positions, so the stage gets one more through collision.
    in.positions.pop_back();
    Model source = stage(in);
    CollisionTri extra;
    source.positions.push_back({1, 1, 1});
    extra.vertices = {65532, 65533, 65534};  // the mesh uses 65,532 positions: three more make 65,535
    source.collisionTris = {extra};
    Bytes out;
    CutOutStats stats;
    std::string error;
    EXPECT_FALSE(cutOutModel(source, {-1, -1, -1}, {300, 5, 300}, out, stats, error, false));
    EXPECT_EQ(error, "el recorte es demasiado grande: hazlo más pequeño");
}

TEST(CutIds, MakeAndParse) {
    EXPECT_EQ(makeCutId("courses/x.mod", {-10.4f, 0, 5.6f}, {20, 30.6f, 40}, false),
              "cut:courses/x.mod|-10,0,6,20,31,40");
    EXPECT_EQ(makeCutId("courses/x.mod", {-10.4f, 0, 5.6f}, {20, 30.6f, 40}, true),
              "cut:courses/x.mod|-10,0,6,20,31,40|obj");
    EXPECT_EQ(makeCutId("a.mod", {-0.4f, 0, 0}, {1, 1, 1}, false), "cut:a.mod|-0,0,0,1,1,1");
    std::string path;
    Vec3 lo, hi;
    bool objectsOnly = true;
    EXPECT_TRUE(parseCutId(makeCutId("a.mod", {3, 2, 1}, {0, 5, 0}, false), path, lo, hi, &objectsOnly));
    EXPECT_FALSE(objectsOnly);
    EXPECT_EQ(lo.x, 0.0f);
    EXPECT_EQ(hi.x, 3.0f);
}

}  // namespace
}  // namespace ambrel
