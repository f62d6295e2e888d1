// HD models made from the second game's models: bones, corners, Budlets, the sprigling and captains.
#include "game/content/importers/j3d_hd_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/content/content_source.h"
#include "game/content/importers/ahm_file.h"
#include "game/content/importers/j3d_model.h"
#include "platform/files.h"
#include "tests/support/gx_texel_writer.h"
#include "tests/support/j3d_model_writer.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::j3d {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::J3dModelSpec;
using test::J3dTexture;

// The GX texture format RGB5A3. A texel with the top bit set is opaque with 5 bits per colour, so
// 0x8000 is black and 0xFFFF white. With the bit clear it has 3 bits of alpha and 4 per colour, so
// 0x0FFF is white and 0x0F00 red, both with alpha 0.
constexpr int kRgb5a3 = 5;

// Catches importer errors only; another exception type escapes and fails the test. The fixed text
// for no error makes a missing throw visible in a comparison.
std::string failure(const std::function<void()>& run) {
    try {
        run();
    } catch (const hdmodels::Error& error) {
        return error.what();
    }
    return "(no error)";
}

J3dTexture solid(const std::string& name, std::uint16_t width, std::uint16_t height, std::uint32_t value) {
    return {name, kRgb5a3, width, height, test::gxTexels(kRgb5a3, width, height, [value](int, int) { return value; })};
}

// Goes through the binary form, so the tests work on what the reader makes of a file and not on a
// hand-filled model.
Model modelOf(const J3dModelSpec& spec) { return readModel(test::j3dModel(spec)); }

class J3dHdModels : public test::TempDirTest {
protected:
    // Builds to a file and reads it back, so the checks cover the stored form. A failed read is
    // reported and gives an empty model, which is why callers assert the part count before
    // indexing.
    AhmModel written(const Model& model, void (*build)(const Model&, const std::string&)) {
        build(model, path("out.ahm"));
        const auto bytes = platform::readFile(path("out.ahm"));
        EXPECT_TRUE(bytes.has_value());
        const auto read = readAhm(bytes.value_or(Bytes{}));
        EXPECT_TRUE(read.has_value());
        return read.value_or(AhmModel{});
    }
};

TEST_F(J3dHdModels, StandardBonesInvertTheNamedJointsOnly) {
    J3dModelSpec spec = test::j3dStandardModel({-1}, {});
    // Every later joint moves down one, so "headjnt" is joint 4 here while it stays bone 5: bone
    // order is fixed and does not follow the model.
    spec.joints.erase(spec.joints.begin());  // no "kosinull"
    spec.joints[4].translation = {0, 5, 0};  // headjnt
    spec.joints[4].scale = {2, 2, 2};
    spec.joints.push_back({"extra", {0, 1, 1}});  // singular, but not a standard bone
    spec.shapes.clear();
    const std::vector<AhmBone> bones = standardBones(modelOf(spec));
    ASSERT_EQ(bones.size(), 11u);
    EXPECT_EQ(bones[0].name, "kosinull");
    // A standard bone with no joint of its name gets the identity.
    EXPECT_EQ(bones[0].matrix, (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(bones[5].name, "headjnt");
    // The joint maps y to 2y + 5, so its inverse is 0.5y - 2.5. The scale shows in element 0 and
    // the offset in element 7, the last of the second row.
    EXPECT_FLOAT_EQ(bones[5].matrix[0], 0.5f);
    EXPECT_FLOAT_EQ(bones[5].matrix[7], -2.5f);
    // The same zero scale that was harmless on "extra" is an error on a standard joint, because
    // this one has to be inverted.
    spec.joints[4].scale = {0, 1, 1};
    EXPECT_EQ(failure([&] { standardBones(modelOf(spec)); }), "Singular joint matrix.");
}

TEST_F(J3dHdModels, CornersTakeStandardBoneIndicesAndNormalTexCoords) {
    // The joints in another order than the bones: "headjnt" is joint 4, "kosinull" joint 10.
    J3dModelSpec spec = test::j3dStandardModel({-1}, {});
    std::rotate(spec.joints.begin(), spec.joints.begin() + 1, spec.joints.end());
    Model model = modelOf(spec);
    Shape shape;
    Vertex corner;
    corner.normal[2] = 1;
    corner.joints[0] = 4, corner.weights[0] = 0.7f;
    corner.joints[1] = 10, corner.weights[1] = 0.3f;
    corner.joints[2] = 99, corner.weights[2] = 0;  // no weight: never looked up
    shape.vertices = {corner, corner};
    shape.vertices[1].normal[0] = 1, shape.vertices[1].normal[2] = 0;
    const std::vector<AhmVertex> out = toAhmVertices(model, shape, nullptr);
    // Joint indices are translated by name: joint 4 becomes bone 5 and joint 10 becomes bone 0.
    // The unweighted slot is written as 0, not as 99.
    EXPECT_EQ(out[0].joints[0], 5);
    EXPECT_EQ(out[0].joints[1], 0);
    EXPECT_FLOAT_EQ(out[0].weights[0], 0.7f);
    EXPECT_EQ(out[0].joints[2], 0);
    EXPECT_EQ(out[0].u, 0.5f);
    EXPECT_EQ(out[0].v, 0.5f);
    // The normal's x sets u: 0 gives 0.5 and 1 gives 0.75.
    EXPECT_EQ(out[1].u, 0.75f);
    model.jointNames[10] = "tail";
    EXPECT_EQ(failure([&] { toAhmVertices(model, shape, nullptr); }), "Unknown joint tail.");
    // A name beyond the skeleton's joints names no joint, even a standard one.
    model.jointNames[10] = "kosinull";
    model.jointNames.push_back("headjnt");
    // Joint 10 has its proper name back, so index 11 is the sole cause of the throw. It is a
    // standard exception, not an importer error, hence no use of the failure helper.
    shape.vertices[0].joints[1] = 11;
    EXPECT_THROW(toAhmVertices(model, shape, nullptr), std::out_of_range);
}

TEST_F(J3dHdModels, BudletColoursItsShapes) {
    J3dModelSpec spec = test::j3dStandardModel({0, -1, -1}, {solid("t", 4, 4, 0x0FFF)});  // white, alpha 0
    spec.materials[0].registerColour = std::array<std::int16_t, 4>{255, 128, 0, 255};
    spec.materials[1].registerColour = std::array<std::int16_t, 4>{40, 60, 80, 255};
    spec.materials[2].registerColour = std::array<std::int16_t, 4>{100, 60, 40, 255};
    const AhmModel model = written(modelOf(spec), buildBudlet);
    ASSERT_EQ(model.parts.size(), 3u);
    EXPECT_EQ(model.parts[0].flags, 4u);
    // White texels times the register colour give 255, 128, 0. The alpha comes out as 255 although
    // the texels have alpha 0.
    EXPECT_EQ(model.parts[0].texture.rgba[0], 255);
    EXPECT_EQ(model.parts[0].texture.rgba[1], 128);
    EXPECT_EQ(model.parts[0].texture.rgba[2], 0);
    EXPECT_EQ(model.parts[0].texture.rgba[3], 255);
    const struct {
        std::size_t part;
        Bytes texel;
    } palettes[] = {{1, {95, 142, 190, 255}}, {2, {100, 60, 40, 255}}};
    // Untextured shapes get a small palette. The dim colour 40, 60, 80 is raised until its largest
    // channel is 190, a factor of 2.375: 95, 142.5 cut to 142, and 190. The colour with a channel
    // of 100 stays as it is.
    for (const auto& p : palettes) {
        const AhmPart& part = model.parts[p.part];
        EXPECT_EQ(part.flags, 0u);
        EXPECT_EQ(part.texture.width, 1u);
        EXPECT_EQ(part.texture.height, 4u);
        EXPECT_EQ(Bytes(part.texture.rgba.begin(), part.texture.rgba.begin() + 4), p.texel);
        // The middle of the only column, so sampling stays on that colour.
        EXPECT_EQ(part.vertices[0].u, 0.5f);
    }
    EXPECT_EQ(failure([&] { buildBudlet(modelOf(test::j3dStandardModel({}, {})), path("empty.ahm")); }),
              "Empty Budlet model.");
}

TEST_F(J3dHdModels, BudletPaletteHoldsSixtyFourColours) {
    J3dModelSpec spec = test::j3dStandardModel({-1}, {});
    spec.materials[0].registerColour = std::array<std::int16_t, 4>{255, 255, 255, 255};
    spec.shapes[0].colours = true;
    test::J3dPrimitive list{0x90, {}};
    for (std::uint16_t i = 0; i < 72; ++i) {
        // Red stops at 69, so the 72 corners bring 70 different colours, six more than the palette
        // holds.
        spec.colours.push_back({std::uint8_t(std::min(i, std::uint16_t{69})), 0, 0, 255});
        list.corners.push_back({0, std::uint16_t(i % 3), 0, i, 0});
    }
    spec.shapes[0].packets[0].primitives = {list};
    const AhmModel model = written(modelOf(spec), buildBudlet);
    const AhmPart& part = model.parts[0];
    EXPECT_EQ(part.texture.width, 64u);
    // A colour in column c is sampled at (c + 0.5) / 64. Corner 63 gets the last column; corner 64
    // has the 65th colour, finds no free column and uses column 0.
    EXPECT_FLOAT_EQ(part.vertices[63].u, 63.5f / 64);
    EXPECT_FLOAT_EQ(part.vertices[64].u, 0.5f / 64);
}

TEST_F(J3dHdModels, ModelsBeyondTheFileLimitsAreRefusedUnwritten) {
    // Nine shapes would make nine parts, one more than a file may hold. The refusal comes before
    // any file is created.
    const Model nine = modelOf(test::j3dStandardModel(std::vector<std::int32_t>(9, -1), {}));
    EXPECT_FALSE(failure([&] { buildBudlet(nine, path("nine.ahm")); }).empty());
    EXPECT_FALSE(platform::fileExists(path("nine.ahm")));
    // None of the nine shapes has a texture, so there is nothing for this builder to keep.
    EXPECT_EQ(failure([&] { buildSprigling(nine, path("nine.ahm")); }), "Sprigling model has no textured shape.");
}

TEST_F(J3dHdModels, SpriglingKeepsTexturedShapes) {
    const AhmModel model =
        written(modelOf(test::j3dStandardModel({-1, 0}, {solid("grump", 4, 4, 0x0FFF)})), buildSprigling);
    // The untextured first shape is dropped, so part 0 is the second shape. Its texel alpha stays
    // 0, where the Budlet builder sets 255.
    ASSERT_EQ(model.parts.size(), 1u);
    EXPECT_EQ(model.parts[0].flags, 1u);
    EXPECT_EQ(model.parts[0].texture.rgba[3], 0);
    EXPECT_EQ(model.parts[0].vertices[1].u, 1.0f);  // as stored, not wrapped
    EXPECT_EQ(model.bones.size(), 11u);
}

TEST_F(J3dHdModels, CaptainSortsShapesByTextureName) {
    // 128 x 32 suit whose texel (20, 5) alone is black; an earlier suit shape's texture loses.
    Bytes suit = test::gxTexels(kRgb5a3, 128, 32, [](int x, int y) { return x == 20 && y == 5 ? 0x8000u : 0xFFFFu; });
    J3dModelSpec spec = test::j3dStandardModel(
        {0, 1, 2, -1},
        {solid("old565", 4, 4, 0x8000), {"body_565", kRgb5a3, 128, 32, suit}, solid("Helkan_glass", 4, 4, 0x0F00)});
    const AhmModel model = written(modelOf(spec), buildCaptain);
    ASSERT_EQ(model.parts.size(), 4u);
    const AhmPart& body = model.parts[0];
    EXPECT_EQ(body.texture.width, 64u);
    // The corners of both suit shapes end up in one part, with one texture for all of them.
    EXPECT_EQ(body.vertices.size(), 6u);
    // The suit is resampled: column 10 of the result reads source column 20, and row 10 reads
    // source row 5. The black texel therefore lands at (10 x 64 + 10) x 4 = byte 2600.
    const std::size_t at = (10 * 64 + 10) * 4;
    EXPECT_EQ(Bytes(body.texture.rgba.begin() + at, body.texture.rgba.begin() + at + 4), (Bytes{0, 0, 0, 255}));
    EXPECT_EQ(body.texture.rgba[0], 255);
    // Part 1 is written even without vertices, so the parts after it keep their places.
    EXPECT_EQ(model.parts[1].flags, 4u);
    EXPECT_TRUE(model.parts[1].vertices.empty());
    EXPECT_EQ(Bytes(model.parts[2].texture.rgba.begin(), model.parts[2].texture.rgba.begin() + 4),
              (Bytes{60, 120, 255, 28}));
    EXPECT_EQ(model.parts[2].vertices[0].normal[2], -1);  // flipped
    // Red comes from the texel 0x0F00, but the alpha is 56 and not the texel's 0.
    EXPECT_EQ(Bytes(model.parts[3].texture.rgba.begin(), model.parts[3].texture.rgba.begin() + 4),
              (Bytes{255, 0, 0, 56}));
    EXPECT_EQ(model.parts[3].vertices[1].u, 0.0f);  // 0.5 x 1 + 0.5 wrapped
}

TEST_F(J3dHdModels, CaptainWithoutASuitOrItsTexels) {
    EXPECT_EQ(
        failure([&] { buildCaptain(modelOf(test::j3dStandardModel({0}, {solid("helkan", 4, 4, 0)})), path("a")); }),
        "No captain body in the model.");
    // A suit alone is enough: the result is the body and the empty second part.
    const Model onlySuit = modelOf(test::j3dStandardModel({0}, {solid("suit565", 4, 4, 0xFFFF)}));
    EXPECT_EQ(written(onlySuit, buildCaptain).parts.size(), 2u);
    // The name marks this texture as a suit, but its width of 0 leaves nothing to sample. The
    // builder stops before writing.
    const Model empty = modelOf(test::j3dStandardModel({0}, {{"suit565", kRgb5a3, 0, 16, {}}}));
    EXPECT_EQ(failure([&] { buildCaptain(empty, path("b.ahm")); }), "Captain suit texture has no texels.");
    EXPECT_FALSE(platform::fileExists(path("b.ahm")));
}

}  // namespace
}  // namespace ambrel::j3d
