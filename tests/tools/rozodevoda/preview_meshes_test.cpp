// The 3D view's meshes as the model maker rebuilds them each frame: the working model in its
// material or bone-weight colours, the reference tinted and moved beside it, and the stem tops.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "tests/support/gl_test_context.h"
#include "tools/devodizo/preview/gl_functions.h"
#include "tools/rozodevoda/app/app.h"
#include "tools/rozodevoda/import/texture_load.h"

namespace mm {
namespace {

// The corners are (x, 0), (x + 1, 0) and (x + 2, 1), so the last one is the top corner; the stem
// checks read it through back(). With x at 0 the first corner's own x is 0, and any other value
// found there is a shift made by the app.
std::vector<ImpVertex> triangle(std::array<float, 4> colour, float x = 0.0f) {
    std::vector<ImpVertex> out(3);
    for (std::size_t k = 0; k < 3; ++k) {
        out[k].pos = {x + static_cast<float>(k), static_cast<float>(k == 2), 0.0f};
        out[k].color = colour;
        // The whole weight lies on joint 7, so the bone-weight display must give one flat colour
        // for these corners. Tests that use the triangle as a reference model put the corners on
        // joint 0 instead.
        out[k].joints = {7, 0, 0, 0};
        out[k].weights = {1.0f, 0.0f, 0.0f, 0.0f};
    }
    return out;
}

void expectColour(const GpuVertex& v, std::array<float, 4> expected) {
    // The tolerance is far below one colour byte (1 / 255 is about 0.0039), so a product that is
    // rounded where it should be cut fails here.
    for (std::size_t c = 0; c < 4; ++c) EXPECT_NEAR(v.colour[c], expected[c], 1e-5f) << "channel " << c;
}

class PreviewMeshesTest : public ambrel::test::GlContextTest {
protected:
    void SetUp() override {
        GlContextTest::SetUp();
        // Without a context no GL function is loaded, and TearDown makes the same check before it
        // releases meshes. Both have to agree, or a release would run without GL.
        if (gl_ == nullptr) return;
        ASSERT_TRUE(am::loadGl());
    }
    void TearDown() override {
        if (gl_ == nullptr) return;
        // Three of the meshes belong to app_ and mesh_ is the one a test builds directly. They are
        // released by hand here, before the fixture's members are destroyed.
        for (GpuMesh* mesh : {&app_.modelMesh, &app_.referenceMesh, &app_.tipMesh, &mesh_}) mesh->release();
    }
    // GoogleTest builds a new fixture for each test, so what one test writes into app_ does not
    // reach the next.
    App app_;
    GpuMesh mesh_;
};

TEST_F(PreviewMeshesTest, TheModelTakesItsMaterialsOrItsBoneWeightsAndSkipsTrianglesItLacks) {
    ImpMaterial pictured;
    pictured.texture.width = pictured.texture.height = 1;
    pictured.texture.pixels = {1, 2, 3, 4};
    pictured.baseColor = {0.5f, 0.5f, 0.5f, 0.8f};
    // Vertex colours are switched on here as well, so the test shows that the texture wins: the
    // red stays 0.5 and does not become 0.5 × 0.5 = 0.25.
    pictured.vertexColors = true;
    pictured.alphaMode = kAlphaMask;
    ImpMaterial blended;
    blended.baseColor = {1.0f, 0.5f, 1.0f, 1.0f};
    blended.vertexColors = true;
    blended.alphaMode = kAlphaBlend;
    // A copy of the blended material, so the alpha mode is the one difference between their two
    // expected ranges.
    ImpMaterial opaque = blended;
    opaque.alphaMode = kAlphaOpaque;
    app_.model.materials = {pictured, blended, opaque};
    // One texture per material, 0 meaning none. 11 is just a number to find again in the range:
    // this test draws nothing, so no GL texture has to exist under it.
    app_.modelTextures = {11, 0, 0};
    for (int t = 0; t < 3; ++t) {
        const std::vector<ImpVertex> corners = triangle({0.5f, 1.0f, 1.0f, 0.5f}, static_cast<float>(t));
        app_.fit.verts.insert(app_.fit.verts.end(), corners.begin(), corners.end());
    }
    app_.fit.triMaterial = {0, 1, 2};
    // One rest position per fitted vertex, three triangles of three. The point matches no vertex's
    // own position, so an x of 7 in the mesh can come from here alone.
    app_.fit.restPos.assign(9, Vec3f{7.0f, 8.0f, 9.0f});
    // The ranges follow this order: range 0 is triangle 2, range 1 is triangle 0 and range 2 is
    // triangle 1. Triangle 5 would need vertices 15 to 17 of 9; it is passed over without a range
    // or a gap, so triangle 1 starts at vertex 6.
    app_.triangleOrder = {2, 0, 5, 1};  // 5 has no corners

    // The two calls in this test flip both flags together. This one gives rest positions in
    // material colours, the later one the vertices' own positions in bone-weight colours.
    app_.buildModelMesh(mesh_, nullptr, true, false);
    ASSERT_EQ(mesh_.vertices.size(), 9u);
    ASSERT_EQ(mesh_.ranges.size(), 3u);
    // A non-zero vertex array shows that the build also uploaded the mesh, not just filled its
    // lists.
    EXPECT_EQ(mesh_.vertexArray != 0, true);
    struct Range {
        std::int32_t first;
        std::uint32_t texture;
        bool translucent;
        std::array<float, 4> colour;
    };
    // Vertex colour times base colour gives (0.5 × 1, 1 × 0.5, 1 × 1) for the two untextured
    // materials. The vertex alpha of 0.5 survives in the blended one and becomes 1 in the opaque
    // one.
    const Range expected[] = {
        {0, 0, false, {0.5f, 0.5f, 1.0f, 1.0f}},   // opaque: the vertex colour in, the alpha forced
        {3, 11, false, {0.5f, 0.5f, 0.5f, 0.8f}},  // the picture's material ignores vertex colours
        {6, 0, true, {0.5f, 0.5f, 1.0f, 0.5f}},    // blended: the vertex alpha too
    };
    for (std::size_t r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(mesh_.ranges[r].first, expected[r].first);
        EXPECT_EQ(mesh_.ranges[r].count, 3);
        EXPECT_EQ(mesh_.ranges[r].texture, expected[r].texture);
        EXPECT_EQ(mesh_.ranges[r].translucent, expected[r].translucent);
        expectColour(mesh_.vertices[static_cast<std::size_t>(expected[r].first)], expected[r].colour);
    }
    EXPECT_EQ(mesh_.vertices[0].position[0], 7.0f);  // the fitted rest position

    app_.buildModelMesh(mesh_, nullptr, false, true);
    // The ranges now agree in texture and translucency, yet there is still one per triangle: they
    // are not merged.
    ASSERT_EQ(mesh_.ranges.size(), 3u);
    for (const DrawRange& range : mesh_.ranges) {
        EXPECT_EQ(range.texture, 0u);
        EXPECT_FALSE(range.translucent);
    }
    for (const GpuVertex& v : mesh_.vertices) expectColour(v, {0.3f, 0.55f, 0.95f, 1.0f});
    EXPECT_EQ(mesh_.vertices[0].position[0], 2.0f);  // the vertex's own
}

TEST_F(PreviewMeshesTest, TheReferenceAndTheStemTopsFollowTheTargetTheDisplayAndTheTipKind) {
    RefModel& reference = app_.reference;
    reference.verts = triangle({1.0f, 1.0f, 1.0f, 1.0f});
    // Moves the corners from joint 7 to joint 0. The test sets no joint matrix, so the shift
    // beside the model is what the position check sees.
    for (ImpVertex& v : reference.verts) v.joints = {0, 0, 0, 0};
    reference.triMaterial = {0};
    reference.boundsMax = {1.0f, 2.0f, 1.0f};
    for (std::size_t k = 0; k < 3; ++k) {
        // Each stem top gets its own red, 0.1, 0.2 or 0.3, by which the checks below tell which of
        // the three was picked.
        app_.tipModels[k].verts = triangle({0.1f * static_cast<float>(k + 1), 1.0f, 1.0f, 1.0f});
        app_.tipModels[k].triMaterial = {0};
    }
    app_.modelLoaded = true;
    app_.model.materials.resize(1);
    app_.fit.verts = triangle({1.0f, 1.0f, 1.0f, 1.0f}, 5.0f);
    app_.fit.triMaterial = {0};
    app_.fit.boundsMin = {2.0f, 0.0f, 0.0f};
    // The model's stem top stands on joint 6. Its highest corner is 1 above its origin, hence the
    // 11 expected below.
    app_.fit.jointPos[6] = {0.0f, 10.0f, 0.0f};
    app_.triangleOrder = {0};

    // As the cases show, display 0 hides the reference, 1 puts it beside the model and 2 leaves it
    // in place. Tip kinds outside 0 to 2 are pulled to the nearest end: -1 gives the leaf and 5
    // the flower.
    struct Case {
        int target;
        int referenceMode;
        int tipKind;
        std::size_t referenceVertices;
        std::array<float, 3> referenceColour;
        float referenceX;  // of the first corner: beside the model or in place
        // The captain has no stem top. Other targets get 3 vertices for the model's and 3 more
        // while the reference is shown, which makes 6.
        std::size_t tipVertices;
        float tipRed;  // the tip's own: 0.1 leaf, 0.2 bud, 0.3 flower
    };
    // 255 × 0.12 is 30.6, which rounding would turn into 31.
    const float red = 30.0f / 255.0f;  // 255 × 0.12, cut
    const Case cases[] = {
        {kTargetCaptain, 1, 0, 3, {1, 1, 1}, -2.0f, 0, 0.0f},
        {kTargetAllBudlets, 1, 5, 3, {1, red, 0}, -2.0f, 6, 0.3f},
        {2, 0, -1, 0, {0, 0, 0}, 0.0f, 3, 0.1f},
        {3, 2, 1, 3, {0, 51.0f / 255.0f, 1}, 0.0f, 6, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "target " << c.target << ", display " << c.referenceMode);
        app_.target = c.target;
        app_.referenceMode = c.referenceMode;
        app_.tipKind = c.tipKind;
        // The same app runs through every case, so the sizes checked below also show that an
        // update replaces the old meshes and does not add to them.
        app_.updatePreviewMeshes();
        ASSERT_EQ(app_.referenceMesh.vertices.size(), c.referenceVertices);
        if (c.referenceVertices > 0) {
            const GpuVertex& v = app_.referenceMesh.vertices[0];
            expectColour(v, {c.referenceColour[0], c.referenceColour[1], c.referenceColour[2], 1.0f});
            EXPECT_FLOAT_EQ(v.position[0], c.referenceX);
        }
        ASSERT_EQ(app_.tipMesh.vertices.size(), c.tipVertices);
        if (c.tipVertices > 0) {
            // The model's stem top comes after the reference's in the mesh, so the last vertex is
            // the model's whether or not the reference is shown.
            const GpuVertex& tip = app_.tipMesh.vertices.back();  // the model's, on its fitted stem joint
            EXPECT_NEAR(tip.colour[0], c.tipRed, 1e-5f);
            EXPECT_FLOAT_EQ(tip.position[1], 11.0f);  // its top corner, 1 above the joint
        }
        EXPECT_EQ(app_.modelMesh.vertices.size(), 3u);
    }
}

TEST_F(PreviewMeshesTest, TheGameMaterialsColourBytesScaleTheReferenceAndTheStemTops) {
    // Material 0's word holds (200, 100, 50); material 1 has none and counts as white.
    RefModel& reference = app_.reference;
    reference.verts = triangle({0.5f, 1.0f, 1.0f, 1.0f});
    const std::vector<ImpVertex> second = triangle({0.5f, 1.0f, 1.0f, 1.0f}, 3.0f);
    reference.verts.insert(reference.verts.end(), second.begin(), second.end());
    for (ImpVertex& v : reference.verts) v.joints = {0, 0, 0, 0};
    reference.triMaterial = {0, 1};
    // The bytes from the top are C8 = 200, 64 = 100 and 32 = 50; the lowest, FF, plays no part in
    // the expected colours. The value is above the int32 maximum, hence the cast.
    reference.materialWords = {static_cast<std::int32_t>(0xC86432FFu)};
    LeafModel& leaf = app_.tipModels[0];
    leaf.verts = triangle({1.0f, 0.5f, 1.0f, 1.0f});
    leaf.triMaterial = {0};
    leaf.materialWords = reference.materialWords;
    // The reference stays in place and no model is loaded, so the stem tops at the end can be the
    // reference's alone.
    app_.referenceMode = 2;
    struct Case {
        int target;
        std::array<float, 3> coloured;  // the reference's first material
    };
    // The tint scales the colour bytes first and the result is cut to a whole byte; the vertex
    // colour multiplies after that. For the budlets 200 × 1 stays 200 and the vertex's 0.5 halves
    // it, while 100 × 0.12 gives 12 and 50 × 0 gives 0.
    const Case cases[] = {
        {kTargetCaptain, {0.5f * 200 / 255, 100.0f / 255, 50.0f / 255}},
        {3, {0.0f, 20.0f / 255, 50.0f / 255}},                       // 100 × 0.2 and 50 × 1
        {kTargetAllBudlets, {0.5f * 200 / 255, 12.0f / 255, 0.0f}},  // 100 × 0.12, cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        app_.target = c.target;
        app_.updatePreviewMeshes();
        ASSERT_EQ(app_.referenceMesh.vertices.size(), 6u);
        expectColour(app_.referenceMesh.vertices[0], {c.coloured[0], c.coloured[1], c.coloured[2], 1.0f});
        // Vertex 3 opens the second triangle, whose material has no word. White is 255 in each
        // channel, so the expected bytes are the tint itself times 255, cut.
        const std::array<float, 3> tint = app_.targetColour();
        expectColour(app_.referenceMesh.vertices[3],
                     {0.5f * std::trunc(255 * tint[0]) / 255, std::trunc(255 * tint[1]) / 255,
                      std::trunc(255 * tint[2]) / 255, 1.0f});
    }
    // The last case's target is still set here. Its tint would cut the green to 12 / 255, so the
    // full 100 shows that stem tops take their material's colour without the tint.
    ASSERT_EQ(app_.tipMesh.vertices.size(), 3u);  // the reference's, untinted
    expectColour(app_.tipMesh.vertices[0], {200.0f / 255, 0.5f * 100 / 255, 50.0f / 255, 1.0f});
}

TEST_F(PreviewMeshesTest, BeforeTheGameIsFoundTheViewShowsItsEmptyBackground) {
    std::string error;
    ASSERT_TRUE(createPreviewShader(app_.preview, error)) << error;
    ImGuiContext* context = ImGui::CreateContext();
    // ImGui needs a display size and a built font atlas before NewFrame. No ImGui backend runs
    // here, so the test supplies both itself.
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the test writes nothing
    io.DisplaySize = ImVec2(200, 150);
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    ImGui::NewFrame();
    // The view has to be drawn between NewFrame and EndFrame. EndFrame is enough to close the
    // frame, because the check reads the view's own target and not ImGui's output.
    app_.drawViewport(0, 0, 64, 48);
    ImGui::EndFrame();
    ImGui::DestroyContext(context);
    EXPECT_EQ(app_.preview.target.width, 64);
    // The pixel is read from the framebuffer bound at that moment, so the view's target is bound
    // first and the default one restored after.
    am::gl().glBindFramebuffer(GL_FRAMEBUFFER, app_.preview.target.framebuffer);
    const ambrel::test::Rgba centre = gl_->readPixel(32, 24);
    am::gl().glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_TRUE(ambrel::test::nearColor(centre, {27, 31, 32, 255})) << centre;
}

TEST_F(PreviewMeshesTest, ThePortraitIsTheModelAsPlacedOnATransparentPictureAndTheSameEachTime) {
    std::string error;
    ASSERT_TRUE(createPreviewShader(app_.preview, error)) << error;
    app_.model.materials.resize(1);
    app_.model.materials[0].baseColor = {1.0f, 0.5f, 0.0f, 1.0f};
    // A square of two triangles, 2 across, facing the portrait's camera side.
    const float corners[6][2] = {{-1, 0}, {1, 0}, {1, 2}, {-1, 0}, {1, 2}, {-1, 2}};
    for (const auto& c : corners) {
        ImpVertex v;
        v.pos = {c[0], c[1], 0.0f};
        v.normal = {0, 0, 1};
        v.color = {1.0f, 0.5f, 0.0f, 1.0f};
        app_.fit.verts.push_back(v);
    }
    app_.fit.triMaterial = {0, 0};
    app_.triangleOrder = {0, 1};
    // No fit runs in this test, so the bounds that go with the square are written by hand.
    app_.fit.boundsMin = {-1, 0, 0};
    app_.fit.boundsMax = {1, 2, 0};
    app_.camera.yaw = 2.0f;  // the view's camera and display play no part
    app_.showWeights = true;

    // Stale bytes in the buffer must be replaced. If the picture were appended to them, it would
    // differ from the second one, which starts empty.
    std::vector<std::uint8_t> first = {1, 2, 3};
    ASSERT_TRUE(app_.renderPortrait(first));
    std::vector<std::uint8_t> second;
    ASSERT_TRUE(app_.renderPortrait(second));
    EXPECT_EQ(first, second);
    ASSERT_GT(first.size(), 8u);
    // A PNG file opens with an eight-byte signature whose second byte is 'P'.
    EXPECT_EQ(first[1], 'P');
    const RgbaImage picture = decodeTextureImage(first.data(), first.size());
    ASSERT_EQ(picture.width, 256);
    ASSERT_EQ(picture.height, 256);
    EXPECT_EQ(picture.pixels[3], 0);  // the corner is transparent
    // Row 128, column 128, four bytes per pixel: the alpha of the centre pixel is at 131584 + 3.
    const std::size_t centre = (128u * 256u + 128u) * 4u;
    EXPECT_EQ(picture.pixels[centre + 3], 255);
    EXPECT_GT(picture.pixels[centre], picture.pixels[centre + 2]);  // orange, not the weight colours
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::temp_directory_path() / "ambrel_rozodevoda_portrait.png"));
}

}  // namespace
}  // namespace mm
