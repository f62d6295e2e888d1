// The 3D view's renderer drawn for real on llvmpipe: the target, the built-in meshes, loose
// triangles and lines, GPU models of game models, and texture files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "maplib/gameformats/texture_decode.h"
#include "platform/files.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/gl_functions.h"
#include "tools/devodizo/gpu_model.h"
#include "tools/devodizo/preview.h"
#include "tools/devodizo/preview_textures.h"

namespace am::test {
namespace {

using ambrel::test::GlTestContext;
using ambrel::test::nearColor;
using ambrel::test::Rgba;

// With the identity for both matrices, positions are clip coordinates: x and y from -1 to 1 cover
// the target, and a smaller z is nearer.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kBlack[4] = {0, 0, 0, 1};
constexpr float kWhite[4] = {1, 1, 1, 1};
// Both sizes are even, so the middle falls between pixels and the "centre" is pixel (32, 24),
// whose own centre lies slightly right of and above the middle, at about (0.016, 0.021).
constexpr int kWidth = 64;
constexpr int kHeight = 48;

// The shade of a surface facing (0, 0, -1), toward the identity view: 0.5 + 0.6 |n . l|.
std::uint8_t litFront() {
    // The light direction is divided by its length, about 1.00125, which gives l = 0.3995. The
    // shade is then 0.5 + 0.6 * 0.3995 = 0.7397, or 189 as a byte.
    const float l = 0.4f / std::sqrt(0.45f * 0.45f + 0.8f * 0.8f + 0.4f * 0.4f);
    return static_cast<std::uint8_t>(std::lround(255.0f * (0.5f + 0.6f * l)));
}

// The fixture holds one shader and one target for a test. A test begins a frame, draws, ends the
// frame and then reads pixels back from the target.
class PreviewRender : public ambrel::test::GlContextTest {
protected:
    void SetUp() override {
        GlContextTest::SetUp();
        // Returning from the base SetUp does not end this one, so a missing context has to be
        // checked again here. The order after it is fixed: the GL functions are loaded before the
        // shader and the target use them.
        if (gl_ == nullptr) return;
        ASSERT_TRUE(loadGl());
        std::string error;
        ASSERT_TRUE(createPreviewShader(shader_, error)) << error;
        target_.ensure(kWidth, kHeight);
    }
    void TearDown() override {
        // Without a context the target was not created and there is nothing to call GL with.
        if (gl_ != nullptr) target_.release();
    }
    void begin() { shader_.beginFrame(target_, kIdentity, kIdentity, kBlack); }
    Rgba pixel(int x, int y) {
        // Reading needs the target bound. Framebuffer 0 is bound again afterwards, so a read
        // leaves no trace for what follows.
        gl().glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
        const Rgba c = gl_->readPixel(x, y);
        gl().glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return c;
    }
    Rgba centre() { return pixel(kWidth / 2, kHeight / 2); }
    // A quad over the whole view at depth z.
    static std::vector<Vec3> screen(float z) {
        // Two triangles share the diagonal from the lower left to the upper right and wind the
        // same way, so both get the same normal and the quad is shaded evenly.
        return {{-1, -1, z}, {1, -1, z}, {1, 1, z}, {-1, -1, z}, {1, 1, z}, {-1, 1, z}};
    }
    PreviewShader shader_;
    RenderTarget target_;
};

// A size of 0 x -5 becomes 1 x 1, since GL calls a framebuffer with an empty attachment
// incomplete. Going on to 40 x 30 keeps the names, so whoever shows the texture need not fetch it
// again.
TEST_F(PreviewRender, TheTargetIsAtLeastOnePixelAndKeepsItsNames) {
    RenderTarget t;
    t.ensure(0, -5);
    EXPECT_EQ(t.width, 1);
    EXPECT_EQ(t.height, 1);
    ASSERT_NE(t.framebuffer, 0u);
    // The names are noted here, as release() sets those in t to 0 and the old texture could not be
    // asked about afterwards.
    const RenderTarget before = t;
    t.ensure(1, 1);
    t.ensure(40, 30);
    EXPECT_EQ(t.framebuffer, before.framebuffer);
    EXPECT_EQ(t.texture, before.texture);
    EXPECT_EQ(t.depthStencil, before.depthStencil);
    EXPECT_EQ(t.width, 40);
    gl().glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    EXPECT_EQ(gl().glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    gl().glBindFramebuffer(GL_FRAMEBUFFER, 0);
    t.release();
    EXPECT_EQ(t.framebuffer, 0u);
    EXPECT_EQ(glIsTexture(before.texture), GL_FALSE);
}

// Each draw covers the centre pixel, the one place that is compared. Lit white must give 189 in
// all three channels, and unlit colours must arrive as they were given.
TEST_F(PreviewRender, BuiltInMeshesAndLooseDrawsShadeAsLitOrUnlit) {
    EXPECT_EQ(shader_.cubeVertexCount, 36);
    EXPECT_EQ(shader_.cylinderVertexCount, 216);
    const std::uint8_t lit = litFront();
    const float red[4] = {1, 0, 0, 1};
    const float green[4] = {0, 1, 0, 1};
    // The cylinder halved, so its side faces the view where the centre of the view is.
    const float halfCylinder[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, -0.25f, 0, 1};
    struct Case {
        const char* what;
        std::function<void(PreviewShader&)> draw;
        Rgba expected;
    } cases[] = {
        {"unlit triangles", [&](PreviewShader& s) { s.drawTriangles(screen(0), red, false); }, {255, 0, 0, 255}},
        {"lit triangles", [&](PreviewShader& s) { s.drawTriangles(screen(0), kWhite, true); }, {lit, lit, lit, 255}},
        {"a trailing corner is ignored",
         [&](PreviewShader& s) {
             // The seventh corner starts a triangle that has no other corners. It must not disturb
             // the two whole ones before it.
             std::vector<Vec3> corners = screen(0);
             corners.push_back({0, 0, 0});
             s.drawTriangles(corners, red, false);
         },
         {255, 0, 0, 255}},
        {"lit cube", [&](PreviewShader& s) { s.drawCube(kIdentity, kWhite); }, {lit, lit, lit, 255}},
        {"lit cylinder", [&](PreviewShader& s) { s.drawCylinder(halfCylinder, kWhite); }, {lit, lit, lit, 255}},
        {"unlit lines",
         [&](PreviewShader& s) {
             // The result is 24.5 / 48 * 2 - 1 = 0.0208, the height of the middle of row 24. At y
             // = 0 the line would lie on the edge between two rows and either could be filled. The
             // odd third point belongs to no line.
             const float y = (kHeight / 2 + 0.5f) / kHeight * 2 - 1;  // through the centre pixel's row
             s.drawLines({{-1, y, 0}, {1, y, 0}, {0, 0, 0}}, green);
         },
         {0, 255, 0, 255}},
    };
    for (const Case& c : cases) {
        begin();
        c.draw(shader_);
        shader_.endFrame();
        EXPECT_TRUE(nearColor(centre(), c.expected, 3)) << c.what << ": " << centre();
    }
}

// Order matters here: the half-transparent shape comes first and is nearer. If it filled the depth
// buffer, the green cube would be rejected behind it. With no depth written, the opaque cube
// covers the blend and the centre is pure shaded green.
TEST_F(PreviewRender, NothingFullyOpaqueWritesDepth) {
    const float halfRed[4] = {1, 0, 0, 0.5f};
    const float green[4] = {0, 1, 0, 1};
    // The translation stands in the last four numbers, so this is a move of 0.9 along z, away from
    // the viewer.
    const float far[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0.9f, 1};
    struct Case {
        const char* what;
        std::function<void(PreviewShader&)> draw;
    } cases[] = {
        {"triangles", [&](PreviewShader& s) { s.drawTriangles(screen(-0.5f), halfRed, false); }},
        {"cube", [&](PreviewShader& s) { s.drawCube(kIdentity, halfRed); }},
        {"cylinder",
         [&](PreviewShader& s) {
             // A y scale of 4 with a move of -2 centres the cylinder's side on the view, and the
             // smaller scale across keeps it slim.
             const float big[16] = {0.8f, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0.8f, 0, 0, -2, 0, 1};
             s.drawCylinder(big, halfRed);
         }},
    };
    for (const Case& c : cases) {
        begin();
        c.draw(shader_);
        // What comes after, farther away, still shows.
        shader_.drawCube(far, green);
        shader_.endFrame();
        EXPECT_TRUE(nearColor(centre(), {0, litFront(), 0, 255}, 3)) << c.what << ": " << centre();
    }
}

// One triangle over the whole view per material, in the material order given.
ambrel::Model modelOfMaterials(const std::vector<std::int32_t>& order) {
    ambrel::Model m;
    // At the top edge of the view, y = 1, the triangle still reaches from -1.5 to 1.5, so it
    // covers the view and the centre pixel shows whichever material is drawn.
    m.positions = {{-3, -1, 0}, {3, -1, 0}, {0, 3, 0}};
    m.materials.resize(8);
    for (std::size_t i = 0; i < m.materials.size(); ++i) {
        // Ten times the index as the red byte marks each material: 30 is material 3, and 70 is
        // material 7. Green, blue and alpha stay full.
        m.materials[i].colour = ambrel::makeColour(static_cast<std::uint8_t>(10 * i), 255, 255, 255);
    }
    m.materials[0].flags = kMaterialTranslucent;
    m.materials[7].flags = kMaterialAlphaTest;
    // Materials 3 and 7 share one 4 x 4 picture; 5 names a texture the model does not have.
    ambrel::ModelTexture picture;
    picture.width = picture.height = 4;
    picture.data.assign(static_cast<std::size_t>(ambrel::modTextureDataSize(0, 4, 4)), 0xFF);
    m.textures = {picture};
    // Entry 0 picks texture 0, the one picture there is. Entry 1 picks texture 9, which is out of
    // range for a list of one.
    m.texAttrs = {ambrel::ModelTexAttr{0, 0, 0, {}}, ambrel::ModelTexAttr{9, 0, 0, {}}};
    m.materials[3].texAttrIndex = 0;
    m.materials[7].texAttrIndex = 0;
    m.materials[5].texAttrIndex = 1;
    ambrel::ModelJoint root;
    root.scale = {1, 1, 1};
    // One mesh is made per entry, all from the same three positions, and the root joint joins
    // material order[k] to mesh k. The order of drawing asked for is thus set by the caller, apart
    // from the materials' own order.
    for (std::size_t k = 0; k < order.size(); ++k) {
        ambrel::ModelMesh mesh;
        ambrel::MeshPart part;
        ambrel::ModelTriangle t;
        for (int c = 0; c < 3; ++c) t.corners[static_cast<std::size_t>(c)].position = c;
        part.triangles = {t};
        mesh.parts = {part};
        m.meshes.push_back(mesh);
        root.meshRefs.push_back({order[k], static_cast<std::int32_t>(k)});
    }
    m.joints = {root};
    return m;
}

// The meshes go in as 3, 0, 7, 5 and must come out as 3, 5, 7, 0: opaque ones by material, then
// the translucent one, which has to blend with what is already drawn.
TEST_F(PreviewRender, GpuModelsBatchByMaterialOpaqueFirstWithEachPictureOnce) {
    std::shared_ptr<GpuModel> model = makeGpuModel(shader_, modelOfMaterials({3, 0, 7, 5}));
    ASSERT_EQ(model->meshes.size(), 4u);
    std::vector<int> reds;
    // The colour is a float from 0 to 1, so it is scaled to a byte and divided by 10 to get the
    // material's index back: 30 / 255 * 255 / 10 = 3.
    for (const GpuMesh& mesh : model->meshes) reds.push_back(static_cast<int>(std::lround(mesh.colour[0] * 255 / 10)));
    EXPECT_EQ(reds, (std::vector<int>{3, 5, 7, 0}));
    EXPECT_TRUE(model->meshes[3].translucent);
    EXPECT_TRUE(model->meshes[2].alphaTest);
    ASSERT_EQ(model->textures.size(), 1u);
    EXPECT_NE(model->meshes[0].texture, 0u);
    EXPECT_EQ(model->meshes[2].texture, model->meshes[0].texture);
    EXPECT_EQ(model->meshes[1].texture, 0u);  // no such texture: untextured, no upload
    EXPECT_EQ(model->meshes[3].texture, 0u);
    EXPECT_EQ(model->meshes[0].vertexCount, 3);
    EXPECT_FLOAT_EQ(model->boundsMin[0], -3);
    EXPECT_FLOAT_EQ(model->boundsMax[1], 3);
    // The model owns its textures. The name is copied out so that GL can still be asked about it
    // once the last pointer to the model is gone.
    const unsigned int texture = model->textures[0];
    model.reset();
    EXPECT_EQ(glIsTexture(texture), GL_FALSE);
}

// Three factors meet in one pixel: the material's colour, the caller's tint and the shade.
// Material 5 has no usable texture, so none of them comes from a picture.
TEST_F(PreviewRender, AGpuModelDrawsItsMeshesTintedByTheirColour) {
    std::shared_ptr<GpuModel> model = makeGpuModel(shader_, modelOfMaterials({5}));
    const float tint[4] = {1, 0.5f, 1, 1};
    begin();
    shader_.drawModel(model->meshes, kIdentity, tint);
    shader_.endFrame();
    // Material 5 is (50, 255, 255) with a flat normal facing the view.
    const std::uint8_t lit = litFront();
    // Worked out with a shade of 189: red is 50 * 189 / 255 = 37, green 0.5 * 189, about 95, and
    // blue the full 189.
    const Rgba expected{static_cast<std::uint8_t>(std::lround(50 * lit / 255.0)),
                        static_cast<std::uint8_t>(std::lround(0.5 * lit)), lit, 255};
    EXPECT_TRUE(nearColor(centre(), expected, 3)) << centre();
    // A model without meshes is no error: the pointer is valid and its list is empty.
    EXPECT_TRUE(makeGpuModel(shader_, ambrel::Model{})->meshes.empty());
}

// Mode 0 multiplies the mesh's colour by the texel and mode 1 adds the two. A texel with red alone
// separates them, as green and blue then become 0 in one case and stay at 0.5 in the other.
TEST_F(PreviewRender, ATexturedMeshMultipliesOrAddsItsTexel) {
    RgbaImage texel;
    texel.width = texel.height = 1;
    texel.pixels = {100, 0, 0, 255};
    const unsigned int texture = uploadImageTexture(texel, true);
    ASSERT_NE(texture, 0u);
    std::shared_ptr<GpuModel> model = makeGpuModel(shader_, modelOfMaterials({5}));
    GpuMesh& mesh = model->meshes[0];
    mesh.texture = texture;
    mesh.colour[0] = mesh.colour[1] = mesh.colour[2] = 0.5f;
    const float shade = static_cast<float>(litFront()) / 255.0f;
    // The shade multiplies the finished sum or product. Red is 0.196 * 189 = 37 when multiplied
    // and 0.892 * 189 = 169 when added.
    auto byte = [shade](float v) { return static_cast<std::uint8_t>(std::lround(255.0f * shade * v)); };
    const struct {
        std::uint8_t mode;
        Rgba expected;
    } cases[] = {
        {0, {byte(0.5f * 100 / 255), 0, 0, 255}},
        // Adding brightens, clamped at 1.
        {1, {byte(0.5f + 100.0f / 255), byte(0.5f), byte(0.5f), 255}},
    };
    for (const auto& c : cases) {
        mesh.textureMode = c.mode;
        begin();
        shader_.drawModel(model->meshes, kIdentity, kWhite);
        shader_.endFrame();
        EXPECT_TRUE(nearColor(centre(), c.expected, 3)) << int{c.mode} << ": " << centre();
    }
    // The model does not list this texture as its own, so deleting it is up to the test. The mesh
    // lets go of the name first.
    mesh.texture = 0;
    glDeleteTextures(1, &texture);
}

// The surface is drawn from App's triangle list into a frame the test has begun. An empty list
// must leave the black background exactly as it was, hence the tolerance of 0.
TEST_F(PreviewRender, TheWaterSurfaceIsDrawnUnlitAndTranslucentOverWhatIsBehind) {
    App app;
    // App gets a copy of the shader's GL names, not a second shader. Both now refer to the same
    // objects, so the copy has to be emptied before App is destroyed.
    app.previewShader = shader_;
    shader_.beginFrame(target_, kIdentity, kIdentity, kBlack);
    app.drawWaterSurface();  // nothing compiled yet: nothing drawn
    EXPECT_TRUE(nearColor(centre(), {0, 0, 0, 255}, 0)) << centre();
    app.waterTriangles = screen(0.5f);
    app.previewShader.beginFrame(target_, kIdentity, kIdentity, kBlack);
    app.drawWaterSurface();
    app.previewShader.endFrame();
    // Half of (0.25, 0.55, 0.95) over black, the same whichever way the surface faces.
    const Rgba c = centre();
    // Half of 0.25 is 0.125, or 32 of 255; the others are 0.275, or 70, and 0.475, or 121. Shading
    // would darken them by a quarter. Alpha is set to 0 on both sides to leave it out of the
    // comparison.
    EXPECT_TRUE(nearColor({c.r, c.g, c.b, 0}, {32, 70, 121, 0}, 1)) << c;
    app.previewShader = PreviewShader{};  // the fixture's to release
}

// The folder is made anew for each test and goes away with the fixture, so pictures of the same
// name in two tests do not meet.
class PreviewTextureFiles : public PreviewRender {
protected:
    void SetUp() override {
        PreviewRender::SetUp();
        folder_ = std::make_unique<ambrel::test::TempFolder>();
    }
    // Every byte is 200, alpha included; the tests look at sizes, not at colours. The full path is
    // returned, so the call can be passed straight to a loader.
    std::string writePng(const std::string& name, std::uint32_t width, std::uint32_t height) {
        const std::vector<std::uint8_t> png =
            ambrel::test::pngImage(width, height, std::vector<std::uint8_t>(std::size_t{4} * width * height, 200));
        const std::string file = folder_->dir() + "/" + name;
        EXPECT_TRUE(ambrel::platform::writeFile(file, png.data(), png.size()));
        return file;
    }
    std::unique_ptr<ambrel::test::TempFolder> folder_;
};

// Either size may be left out by passing null. Failing loads return 0 and write neither size.
TEST_F(PreviewTextureFiles, PicturesLoadWithTheirSizeAndOversizedOnesAreRefused) {
    int width = -1, height = -1;
    const unsigned int texture = loadTextureFile(writePng("a.png", 5, 3), &width, nullptr);
    EXPECT_NE(texture, 0u);
    EXPECT_EQ(width, 5);
    glDeleteTextures(1, &texture);
    EXPECT_NE(loadTextureFile(writePng("b.png", 2, 2), nullptr, &height), 0u);
    EXPECT_EQ(height, 2);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Both are set to a value no picture has, so a write by one of the failing loads below would
    // be noticed.
    width = height = -1;
    // The limit is the driver's own and is read at run time, so limit + 1 is too wide whatever the
    // machine allows.
    EXPECT_EQ(loadTextureFile(writePng("wide.png", static_cast<std::uint32_t>(maxSize) + 1, 1), &width, &height), 0u);
    EXPECT_EQ(width, -1);
    const std::string broken = folder_->dir() + "/broken.png";
    ASSERT_TRUE(ambrel::platform::writeFile(broken, "not a picture", 13));
    EXPECT_EQ(loadTextureFile(broken, &width, &height), 0u);
    EXPECT_EQ(loadTextureFile(folder_->dir() + "/missing.png", &width, &height), 0u);
    EXPECT_EQ(height, -1);
    EXPECT_EQ(uploadImageTexture(RgbaImage{}, true), 0u);
}

// worldMapTexture() keeps one picture and remembers which source it came from. A change of source
// deletes the old texture, also when the new source has none, and a source without a picture
// reports a size of 4 x 3.
TEST_F(PreviewTextureFiles, TheWorldMapPictureIsLoadedOncePerSourceAndTheOldOneDeleted) {
    App app;
    app.config.assetsDir = folder_->dir();  // no travel map in its data folder
    app.campaignDir = folder_->dir();
    writePng("map.png", 6, 5);
    struct Step {
        const char* worldMap;
        unsigned int expectedWidth, expectedHeight;
        bool texture;
    };
    unsigned int previous = 0;
    // No two steps with a picture follow each other. GL may hand out a deleted name again, so a
    // new texture right after an old one could make the old name look alive.
    for (const Step& step : {Step{"game", 4, 3, false}, Step{"map.png", 6, 5, true}, Step{"missing.png", 4, 3, false},
                             Step{"map.png", 6, 5, true}, Step{"game", 4, 3, false}}) {
        SCOPED_TRACE(step.worldMap);
        app.campaign.worldMap = step.worldMap;
        int width = 0, height = 0;
        const unsigned int texture = app.worldMapTexture(width, height);
        EXPECT_EQ(texture != 0, step.texture);
        EXPECT_EQ(width, static_cast<int>(step.expectedWidth));
        EXPECT_EQ(height, static_cast<int>(step.expectedHeight));
        if (previous != 0) {
            EXPECT_FALSE(glIsTexture(previous));
        }
        // The same source again is the cached picture, even once its file is gone.
        if (step.texture) {
            // With the file gone, the next call can give the same texture and width only from the
            // cache. The file is written again afterwards because a later step needs it.
            ASSERT_TRUE(std::filesystem::remove(folder_->dir() + "/map.png"));
        }
        EXPECT_EQ(app.worldMapTexture(width, height), texture);
        EXPECT_EQ(width, static_cast<int>(step.expectedWidth));
        if (step.texture) writePng("map.png", 6, 5);
        previous = texture;
    }
}

// The view's aids seen from above: x across, z up the target, 1/200 of the world.
TEST_F(PreviewRender, TheViewsAidsAreDrawnOnlyWhenTheirConditionsHold) {
    // Read by columns: world x goes to clip x, world z to clip y and height y to depth, each times
    // 0.005. A point at x = 200 thus lands on the right edge, and the origin at the centre.
    constexpr float kTopView[16] = {0.005f, 0, 0, 0, 0, 0, 0.005f, 0, 0, 0.005f, 0, 0, 0, 0, 0, 1};
    App app;
    app.previewShader = shader_;
    static const ambrel::MapDoc empty;  // lasting: the cross compiler takes a temporary for uninitialised
    app.doc.reset(empty, {});
    // The point lies at the origin, so its marker covers the centre pixel that is read at the end.
    app.previewResult.routes.points.push_back({4, {0.0f, 0.0f, 0.0f}, 1000.0f});
    app.config.snap = true;
    app.config.snapStep = 25.0f;
    // Whether something was drawn is judged from the whole target, 64 * 48 = 3072 pixels, since
    // grid lines need not touch the centre. The background is black, so a pixel with some red,
    // green or blue counts; alpha is left out because the background has it too.
    auto drawnPixels = [&](const std::function<void()>& draw) {
        app.previewShader.beginFrame(target_, kIdentity, kTopView, kBlack);
        draw();
        app.previewShader.endFrame();
        int count = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const Rgba c = pixel(x, y);
                count += c.r + c.g + c.b > 0 ? 1 : 0;
            }
        }
        return count;
    };
    const auto routes = [&] { app.drawRoutes(); };
    const auto snapGrid = [&] { app.drawSnapGrid(); };
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::function<void()> draw;
        bool drawn;
    };
    // Taken after the reset, so that it is the count the document has now. Routes are shown only
    // when the result's generation equals it; current + 1 stands for a compile of some other state
    // of the map.
    const std::uint32_t current = static_cast<std::uint32_t>(app.doc.changeCount);
    // The cases run in order and build on each other. The cursor put on the ground for the sculpt
    // tool stays there for the later ones, and the last case keeps the place tool, so switching
    // snapping off is the one thing that can hide the grid. Moving a case means setting its state
    // in full.
    const std::vector<Case> cases = {
        {"routes of another version", [&] { app.previewResult.generation = current + 1u; }, routes, false},
        {"routes of this version", [&] { app.previewResult.generation = current; }, routes, true},
        {"snap grid without a cursor", [&] { app.cursorOnGround = false; }, snapGrid, false},
        {"snap grid with the sculpt tool",
         [&] {
             app.cursorOnGround = true;
             app.tool = 3;
         },
         snapGrid, false},
        {"snap grid with the move tool", [&] { app.tool = 0; }, snapGrid, true},
        {"snap grid with the place tool", [&] { app.tool = 1; }, snapGrid, true},
        {"snap grid with snapping off", [&] { app.config.snap = false; }, snapGrid, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        EXPECT_EQ(drawnPixels(c.draw) > 0, c.drawn);
    }
    // The routes' marker is the first group's green.
    app.previewResult.generation = current;
    // The last case drew the grid's frame, so the routes are drawn again before the centre is
    // read. The count is not needed here.
    drawnPixels(routes);
    const Rgba marker = centre();
    EXPECT_GT(marker.g, marker.r);
    EXPECT_GT(marker.g, marker.b);
    app.previewShader = PreviewShader{};  // the fixture's to release
}

}  // namespace
}  // namespace am::test
