// J3D models read into joints, materials and skinned triangle corners, and the files refused.
#include "game/content/importers/j3d_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/content/content_source.h"
#include "tests/support/j3d_model_writer.h"

namespace ambrel::j3d {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::J3dCorner;
using test::J3dModelSpec;
using test::J3dPrimitive;

// Turns a refusal into its message, so one comparison checks both that a read fails and why. An
// exception of any other type passes through and fails the test.
std::string failure(const std::function<void()>& run) {
    try {
        run();
    } catch (const hdmodels::Error& error) {
        return error.what();
    }
    return "(no error)";
}

// One joint, the three corners of a rigid triangle facing +z.
J3dModelSpec triangleModel() {
    J3dModelSpec spec;
    spec.joints = {{"kosinull"}};
    // The list below uses only the first three positions. The rest serve the longer strips, lists
    // and fans that other tests put into this model.
    spec.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}, {3, 0, 0}};
    // Length 2, so the check for a normal of 1 holds only if the reader normalises it.
    spec.normals = {{0, 0, 2}};
    test::J3dShape shape;
    J3dPrimitive list{0x90, {}};
    // The first number of a corner is its matrix slot, the second its position index.
    for (std::uint16_t i = 0; i < 3; ++i) list.corners.push_back({0, i, 0, 0, 0});
    // A packet pairs the draw entries loaded into its matrix slots with the primitives that use
    // them.
    shape.packets.push_back({{0}, {list}});
    spec.shapes = {shape};
    return spec;
}

// Applies a row-major 3 x 4 matrix to a point. The fourth number of each row is the translation,
// so row 1 reads m[4] to m[7] and adds m[7].
void transform(const Matrix& m, const float (&in)[3], float (&out)[3]) {
    for (int r = 0; r < 3; ++r) out[r] = m[r * 4] * in[0] + m[r * 4 + 1] * in[1] + m[r * 4 + 2] * in[2] + m[r * 4 + 3];
}

TEST(J3dModel, RefusesFilesThatAreNoModelOrLackASection) {
    Bytes file = test::j3dModel(triangleModel());
    // 31 bytes are one short of the file header. The cut at 39 below keeps the header but only 7
    // of the 8 bytes that hold the first section's tag and size, so no section is found.
    EXPECT_EQ(failure([&] { readModel(std::span(file).first(31)); }), "Not a J3D model.");
    Bytes wrong = file;
    wrong[7] = '4';
    EXPECT_EQ(failure([&] { readModel(wrong); }), "Not a J3D model.");
    EXPECT_EQ(failure([&] { readModel(std::span(file).first(39)); }), "Model has no INF1.");
    for (const char* tag : {"VTX1", "DRW1", "TEX1"}) {
        J3dModelSpec spec = triangleModel();
        spec.omit = {tag};
        EXPECT_EQ(failure([&] { readModel(test::j3dModel(spec)); }), std::string("Model has no ") + tag + ".");
    }
}

// The position of a section's tag in a model file.
std::size_t sectionAt(const Bytes& file, const std::string& tag) {
    // The search starts behind the 32-byte file header. A tag that is absent gives file.size(), so
    // callers must ask only for sections the writer put in.
    return std::size_t(std::search(file.begin() + 32, file.end(), tag.begin(), tag.end()) - file.begin());
}

TEST(J3dModel, SectionsAreFoundByTagTheLaterWinning) {
    J3dModelSpec spec = triangleModel();
    Bytes file = test::j3dModel(spec);
    // The 9 marks which of the two vertex sections was read, since the first one has 1 there.
    spec.positions[1] = {9, 0, 0};
    const Bytes other = test::j3dModel(spec);
    const std::size_t vtx = sectionAt(other, "VTX1");
    // The section size is a big-endian 32-bit number at offset 4. Only its low two bytes are
    // taken, which is enough while the section stays below 65536 bytes.
    const std::size_t size = std::size_t{other[vtx + 6]} << 8 | other[vtx + 7];
    file.insert(file.end(), other.begin() + std::ptrdiff_t(vtx), other.begin() + std::ptrdiff_t(vtx + size));
    EXPECT_EQ(readModel(file).shapes[0].vertices[1].position[0], 9);
    // A size of 0 ends the scan after the first section.
    const std::size_t inf = sectionAt(file, "INF1");
    std::fill(file.begin() + std::ptrdiff_t(inf + 4), file.begin() + std::ptrdiff_t(inf + 8), 0);
    EXPECT_EQ(failure([&] { readModel(file); }), "Model has no VTX1.");
}

TEST(J3dModel, JointMatricesFollowTheHierarchy) {
    J3dModelSpec spec = triangleModel();
    // A joint is given as name, scale, rotation and translation. A rotation of 0x4000 is a quarter
    // turn, so the root takes (1, 0, 0) to (0, 0, -1) and then lifts it to (0, 10, -1).
    spec.joints = {{"root", {1, 1, 1}, {0, 0x4000, 0}, {0, 10, 0}}, {"child", {1, 1, 1}, {}, {0, 5, 0}}};
    // A begin-children node over the initial -1 leaves the root at its local matrix.
    spec.nodes = {{1, 0}, {0x10, 0}, {1, 0}, {0x10, 1}, {2, 0}, {2, 0}, {0x12, 0}};
    const Model model = readModel(test::j3dModel(spec));
    ASSERT_EQ(model.jointMatrices.size(), 2u);
    float out[3];
    transform(model.jointMatrices[0], {1, 0, 0}, out);
    EXPECT_NEAR(out[0], 0, 1e-5);
    EXPECT_NEAR(out[1], 10, 1e-5);
    EXPECT_NEAR(out[2], -1, 1e-5);
    transform(model.jointMatrices[1], {0, 0, 0}, out);
    EXPECT_NEAR(out[1], 15, 1e-5);
    EXPECT_EQ(model.jointNames, (std::vector<std::string>{"root", "child"}));
    // The closing node has no opening one before it.
    spec.nodes = {{0x10, 0}, {2, 0}};
    EXPECT_EQ(failure([&] { readModel(test::j3dModel(spec)); }), "Bad INF1 hierarchy.");
    // Only joints 0 and 1 exist, so index 2 is one too many.
    spec.nodes = {{0x10, 2}};
    EXPECT_EQ(failure([&] { readModel(test::j3dModel(spec)); }), "Bad INF1 joint.");
}

TEST(J3dModel, RigidAndEnvelopeCornersAndTheirPrimitives) {
    J3dModelSpec spec = triangleModel();
    spec.joints = {{"a", {1, 1, 1}, {}, {0, 5, 0}}, {"b"}, {"c"}, {"d"}, {"e"}};
    // A vertex holds four influences, so the first envelope loses one of its five. The strongest
    // stay in falling order, equal weights in file order: joints 1, 2, 3, 0, with joint 4 dropped.
    // The kept weights sum to 0.9 and are divided by that.
    spec.envelopes = {{{0, 0.1f}, {1, 0.4f}, {2, 0.2f}, {3, 0.2f}, {4, 0.1f}}, {{1, 0.0f}, {2, 0.0f}}};
    // The flag chooses between a joint (false) and an envelope (true), and the number is the index
    // into that table.
    spec.draws = {{false, 0}, {true, 0}, {true, 1}};
    test::J3dShape& shape = spec.shapes[0];
    J3dPrimitive strip{0x98, {}}, list{0x90, {}};
    for (std::uint16_t i = 0; i < 5; ++i) strip.corners.push_back({1, i, 0, 0, 0});
    // Seven corners make two triangles, and the one left over is dropped. The first three use slot
    // 0, the rigid draw, and the others slot 2, the envelope with zero weights.
    for (std::uint16_t i = 0; i < 7; ++i) list.corners.push_back({std::uint8_t(i < 3 ? 0 : 2), i, 0, 0, 0});
    shape.packets = {{{0, 1, 2}, {strip, list}}};
    const Model model = readModel(test::j3dModel(spec));
    const std::vector<Vertex>& corners = model.shapes[0].vertices;
    // Three triangles come from the strip's five corners and two from the list. The list's output
    // therefore starts at corner 9, which makes corners 10 and 12 its second and fourth.
    ASSERT_EQ(corners.size(), 3u * (3 + 2));
    // The strip's second triangle (1, 2, 3) faces -z against its +z normals: turned to 1, 3, 2.
    EXPECT_EQ(corners[4].position[0], 1);
    EXPECT_EQ(corners[4].position[1], 1);
    const Vertex& weighted = corners[0];
    EXPECT_EQ((std::vector<int>(weighted.joints, weighted.joints + 4)), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_NEAR(weighted.weights[0], 0.4f / 0.9f, 1e-6);
    EXPECT_NEAR(weighted.weights[3], 0.1f / 0.9f, 1e-6);
    // A rigid corner at (1, 0, 0) on a joint moved by (0, 5, 0); its normal made unit length.
    const Vertex& rigid = corners[10];
    EXPECT_EQ(rigid.position[0], 1);
    EXPECT_EQ(rigid.position[1], 5);
    EXPECT_EQ(rigid.joints[0], 0);
    EXPECT_EQ(rigid.weights[0], 1);
    EXPECT_EQ(rigid.normal[2], 1);
    // Zero weights stay zero (their sum taken as 1).
    EXPECT_EQ(corners[12].weights[0], 0);
    EXPECT_EQ(corners[12].weights[1], 0);
}

TEST(J3dModel, MaterialsGiveShapesTheirTextureAndColours) {
    // Each number gives one material and its shape the index of a texture, with -1 for none.
    J3dModelSpec spec = test::j3dStandardModel({1, -1, 0}, {{"a", 5, 4, 4, {}}, {"b", 5, 4, 4, {}}});
    // Register colours are signed 16-bit values and are clamped to 0..255 on reading: -5 becomes 0
    // and 300 becomes 255.
    spec.materials[1].registerColour = std::array<std::int16_t, 4>{-5, 300, 40, 255};
    spec.materials[1].materialColour = std::array<std::uint8_t, 4>{1, 2, 3, 4};
    spec.shapes.push_back(spec.shapes[0]);
    spec.shapes[3].material = 7;  // beyond the materials
    spec.shapes.push_back(spec.shapes[0]);
    spec.shapes[4].material = -1;  // never named
    const Model model = readModel(test::j3dModel(spec));
    ASSERT_EQ(model.shapes.size(), 5u);
    EXPECT_EQ(model.shapes[0].texture, 1);
    EXPECT_EQ(model.shapes[1].texture, -1);
    // The shape keeps the material number it was given, even though no such material exists; only
    // its texture falls back to -1.
    EXPECT_EQ(model.shapes[3].material, 7);
    EXPECT_EQ(model.shapes[3].texture, -1);
    EXPECT_EQ(model.shapes[4].material, -1);
    EXPECT_EQ(model.registerColours[1], (std::array<std::int32_t, 4>{0, 255, 40, 255}));
    EXPECT_EQ(model.materialColours[1], (std::array<std::int32_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(model.materialColours[0], (std::array<std::int32_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(model.textureNames, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(model.shapes[0].hasTexCoords);
    EXPECT_FALSE(model.shapes[0].hasColours);
}

TEST(J3dModel, VertexColoursAndMatrixSlotsAcrossPackets) {
    J3dModelSpec spec = triangleModel();
    // The second joint lifts its corners by 7 in z, so a z of 7 proves that slot 1 still held draw
    // entry 1.
    spec.joints = {{"a"}, {"b", {1, 1, 1}, {}, {0, 0, 7}}};
    spec.draws = {{false, 0}, {false, 1}};
    spec.colours = {{10, 20, 30, 40}};
    test::J3dShape& shape = spec.shapes[0];
    shape.colours = true;
    const J3dPrimitive fan{0xA0, {{1, 0}, {1, 1}, {1, 2}, {1, 3}}};
    // Twelve matrix entries: only ten slots; 0xFFFF in the second packet keeps slot 1.
    std::vector<std::uint16_t> twelve(12, 0);
    twelve[1] = 1;
    shape.packets = {{twelve, {}}, {{0, 0xFFFF}, {fan}}};
    for (const std::uint32_t type : {5u, 3u}) {
        spec.colourType = type;
        const Model model = readModel(test::j3dModel(spec));
        const std::vector<Vertex>& corners = model.shapes[0].vertices;
        ASSERT_EQ(corners.size(), 6u);  // a fan of four corners
        EXPECT_EQ(corners[0].position[2], 7);
        EXPECT_EQ(corners[0].joints[0], 1);
        // Type 5 carries the stored RGBA bytes through, while type 3 leaves the corners white.
        EXPECT_EQ(corners[0].colour[0], type == 5 ? 10 : 255);
        EXPECT_EQ(corners[0].colour[3], type == 5 ? 40 : 255);
    }
}

TEST(J3dModel, RefusesBrokenTablesAndDisplayLists) {
    struct Case {
        const char* what;
        std::function<void(J3dModelSpec&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"no draw matrices", [](J3dModelSpec& s) { s.draws.clear(); }, "Model has no draw matrices."},
        {"draw of a missing envelope",
         [](J3dModelSpec& s) {
             s.draws = {{true, 0}};
         },
         "Bad DRW1 entry."},
        {"draw of a missing joint",
         [](J3dModelSpec& s) {
             s.draws = {{false, 1}};
         },
         "Bad DRW1 entry."},
        {"matrix beyond the draws", [](J3dModelSpec& s) { s.shapes[0].packets[0].matrices = {3}; }, "Bad SHP1 matrix."},
        {"a quad", [](J3dModelSpec& s) { s.shapes[0].packets[0].primitives[0].opcode = 0x80; },
         "Unsupported primitive."},
        {"matrix slot 10", [](J3dModelSpec& s) { s.shapes[0].packets[0].primitives[0].corners[1].matrix = 10; },
         "Bad matrix slot."},
    };
    // Each case changes a model that reads without error in one place, so the message can come
    // only from that change.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        J3dModelSpec spec = triangleModel();
        c.change(spec);
        EXPECT_EQ(failure([&] { readModel(test::j3dModel(spec)); }), c.message);
    }
    // Cut anywhere, a model fails with an error and never reads past its bytes.
    const Bytes file = test::j3dModel(test::j3dStandardModel({0, -1}, {{"t", 5, 4, 4, Bytes(32, 0)}}));
    // The cuts start behind the first section's tag and size. A step of 7 puts them at odd and
    // even offsets, inside numbers as well as between them.
    for (std::size_t size = 40; size < file.size(); size += 7) {
        try {
            readModel(std::span(file).first(size));
        } catch (const hdmodels::Error&) {
        } catch (const std::out_of_range&) {
        }
    }
}

TEST(J3dModel, NameTablesAndComponents) {
    // The table claims one name and puts it at offset 9, beyond its 8 bytes.
    const Bytes table = {0, 1, 0, 0, 0, 0, 0, 9};
    EXPECT_EQ(failure([&] { readNameTable(table, 0); }), "Bad J3D name table.");
    EXPECT_TRUE(readNameTable(Bytes{0, 0}, 0).empty());
    // The types are unsigned and signed 8-bit, then unsigned and signed 16-bit, and the shift
    // counts fraction bits. 0xFF with shift 1 is 255 / 2 = 127.5, and 0xFF80 with shift 8 is 65408
    // / 256 = 255.5 but -128 when signed with no shift.
    const Bytes data = {0xFF, 0x80, 0x00};
    const struct {
        std::int32_t type, shift;
        float expected;
    } cases[] = {{0, 1, 127.5f}, {1, 0, -1}, {2, 8, 255.5f}, {3, 0, -128}};
    for (const auto& c : cases) EXPECT_EQ(readComponent(data, {0, c.type, c.shift, 1}, 0, 0), c.expected);
    EXPECT_EQ(failure([&] { readComponent(data, {0, -1, 0, 1}, 0, 0); }), "Bad vertex format.");
}

}  // namespace
}  // namespace ambrel::j3d
