// Models the tools build from imported meshes load through the game's own shape loader.
#include <gtest/gtest.h>

#include "maplib/gameformats/model_reader.h"
#include "maplib/modelbuild/cut_out_builder.h"
#include "maplib/modelbuild/mesh_model_builder.h"
#include "src/sysBrisel/shape/shape.h"
#include "tests/sysBrisel/shape_fixtures.h"

namespace {

class ImportedMeshLoadTest : public ambrel::test::ShapeTest {};

TEST_F(ImportedMeshLoadTest, BuiltMeshModelLoads) {
    ambrel::MeshModInput in;
    in.positions = {{0, 0, 0}, {10, 0, 0}, {0, 0, 10}, {10, 5, 10}};
    in.uvs = {{0, 0}, {1, 0}, {0, 1}};
    in.materials.resize(2);
    in.materials[1].image.width = 300;
    in.materials[1].image.height = 100;
    // Four bytes make a pixel, so the buffer must hold 300 * 100 * 4 = 120000 bytes to agree with
    // the width and height above.
    in.materials[1].image.pixels.assign(300 * 100 * 4, 200);
    ambrel::MeshModTriangle a;
    a.pos[0] = 0;
    a.pos[1] = 1;
    a.pos[2] = 2;
    a.uv[0] = 0;
    a.uv[1] = 1;
    a.uv[2] = 2;
    // Copies the corners and uvs of a, then moves only the first corner to position 3, which lies
    // off the plane y = 0. The two triangles therefore have different face normals and, with
    // material 1, end up in separate meshes.
    ambrel::MeshModTriangle b = a;
    b.pos[0] = 3;
    b.material = 1;
    in.triangles = {a, b};
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(ambrel::buildMeshModel(in, bytes, error)) << error;

    Shape* shape = load(bytes, "map/meshes/cube.mod");
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->vertices.count, 4);
    EXPECT_EQ(shape->normals.count, 2);  // two face normals
    EXPECT_EQ(shape->texCoords[0].count, 4);
    EXPECT_EQ(shape->materials.count, 2);
    EXPECT_EQ(shape->texImgs.count, 2);
    EXPECT_EQ(shape->meshes.count, 2);
    EXPECT_EQ(shape->joints.count, 1);

    // A piece cut out of that model loads the same way, with its collision.
    ambrel::Model stage;
    ASSERT_TRUE(ambrel::parseModel(bytes.data(), bytes.size(), stage, error)) << error;
    ambrel::CollisionTri floor;
    // This winding gives (0, 0, 10) x (10, 0, 0) = (0, 100, 0), which agrees with the upward plane
    // normal; 0, 1, 2 would face down.
    floor.vertices = {0, 2, 1};
    floor.planeNormal = {0, 1, 0};
    stage.collisionTris = {floor};
    std::vector<std::uint8_t> piece;
    ambrel::CutOutStats stats;
    // The box spans -1 to 20 on each axis and encloses all four positions, so both meshes and the
    // floor triangle are expected in the piece.
    ASSERT_TRUE(ambrel::cutOutModel(stage, {-1, -1, -1}, {20, 20, 20}, piece, stats, error, false)) << error;
    Shape* cut = load(piece, "stages/cut.mod");
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->meshes.count, 2);
    EXPECT_EQ(cut->collTris.count, 1);
}

}  // namespace
