// The 3D view's renderer drawn for real on llvmpipe: the target, the built-in meshes, loose
// triangles and lines, GPU models of game models, and texture files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "maplib/gameformats/texture_decode.h"
#include "platform/files.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/png_header_writer.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tests/tools/devodizo/preview/preview_render_fixture.h"
#include "tools/devodizo/preview/gl_functions.h"
#include "tools/devodizo/preview/gpu_model.h"
#include "tools/devodizo/preview/preview.h"
#include "tools/devodizo/preview/preview_textures.h"

namespace am::test {
namespace {

using ambrel::test::nearColor;
using ambrel::test::Rgba;

// Sizes below 1 are raised to 1, so 0 x -5 gives a complete 1 x 1 target. A later resize gives the
// same GL names new storage, so a name handed out earlier stays valid until release().
TEST_F(PreviewRender, TheTargetIsAtLeastOnePixelAndKeepsItsNames) {
    RenderTarget t;
    t.ensure(0, -5);
    EXPECT_EQ(t.width, 1);
    EXPECT_EQ(t.height, 1);
    ASSERT_NE(t.framebuffer, 0u);
    // The copy keeps the names for comparison, and after release() has zeroed those in t it is the
    // one place left to ask GL about the old texture.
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

// The cases share one frame sequence and are judged by the centre pixel alone, so each draw has to
// cover pixel (32, 24). Unlit draws must show their colour unchanged, lit white ones the shade
// 189.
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
             // Seven corners make two triangles and one left over. The quad must still be drawn as
             // if the seventh were not there.
             std::vector<Vec3> corners = screen(0);
             corners.push_back({0, 0, 0});
             s.drawTriangles(corners, red, false);
         },
         {255, 0, 0, 255}},
        {"lit cube", [&](PreviewShader& s) { s.drawCube(kIdentity, kWhite); }, {lit, lit, lit, 255}},
        {"lit cylinder", [&](PreviewShader& s) { s.drawCylinder(halfCylinder, kWhite); }, {lit, lit, lit, 255}},
        {"unlit lines",
         [&](PreviewShader& s) {
             // Row 24 has its centre at 24.5 of 48, which is 24.5 / 48 * 2 - 1 = 0.0208 in clip
             // space. A line at y = 0 would run along the border between two rows. The third point
             // has no partner to make a line with.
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

// The half-transparent shape is drawn first and nearer. Had it written depth, the cube behind it
// would fail the depth test and the centre would keep a red blend; instead the opaque green
// replaces it completely.
TEST_F(PreviewRender, NothingFullyOpaqueWritesDepth) {
    const float halfRed[4] = {1, 0, 0, 0.5f};
    const float green[4] = {0, 1, 0, 1};
    // The matrices are column by column, so the last four numbers are the translation: the cube is
    // moved 0.9 away from the viewer.
    const float far[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0.9f, 1};
    struct Case {
        const char* what;
        std::function<void(PreviewShader&)> draw;
    } cases[] = {
        {"triangles", [&](PreviewShader& s) { s.drawTriangles(screen(-0.5f), halfRed, false); }},
        {"cube", [&](PreviewShader& s) { s.drawCube(kIdentity, halfRed); }},
        {"cylinder",
         [&](PreviewShader& s) {
             // The shift down is half of the y scale, 2 for 4, which puts the middle of the
             // cylinder's side at the centre of the view.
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
    // The triangle reaches beyond the view: at y = 1 it is still 1.5 wide to either side of the
    // middle, so the corners of the view are inside it too.
    m.positions = {{-3, -1, 0}, {3, -1, 0}, {0, 3, 0}};
    m.materials.resize(8);
    for (std::size_t i = 0; i < m.materials.size(); ++i) {
        // The red byte carries the material's index, 50 for material 5, so a test can tell from a
        // batch's colour which material it came from.
        m.materials[i].colour = ambrel::makeColour(static_cast<std::uint8_t>(10 * i), 255, 255, 255);
    }
    m.materials[0].flags = kMaterialTranslucent;
    m.materials[7].flags = kMaterialAlphaTest;
    // Materials 3 and 7 share one 4 x 4 picture; 5 names a texture the model does not have.
    ambrel::ModelTexture picture;
    picture.width = picture.height = 4;
    picture.data.assign(static_cast<std::size_t>(ambrel::modTextureDataSize(0, 4, 4)), 0xFF);
    m.textures = {picture};
    // The first number of an entry picks the texture. The model has one texture, so 0 is valid and
    // 9 is out of range.
    m.texAttrs = {ambrel::ModelTexAttr{0, 0, 0, {}}, ambrel::ModelTexAttr{9, 0, 0, {}}};
    m.materials[3].texAttrIndex = 0;
    m.materials[7].texAttrIndex = 0;
    m.materials[5].texAttrIndex = 1;
    ambrel::ModelJoint root;
    root.scale = {1, 1, 1};
    // Each entry of the order gets a mesh of its own, and the root joint pairs the material with
    // that mesh's index. An order of {3, 0} gives the pairs (3, 0) and (0, 1). A material may thus
    // be named in any order, while the eight materials themselves stay fixed.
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

// Given 3, 0, 7, 5, the opaque batches come out in material order and the translucent material 0
// goes last although its index is the lowest. Blending needs this order: what lies behind a
// translucent surface has to be in the target already.
TEST_F(PreviewRender, GpuModelsBatchByMaterialOpaqueFirstWithEachPictureOnce) {
    std::shared_ptr<GpuModel> model = makeGpuModel(shader_, modelOfMaterials({3, 0, 7, 5}));
    ASSERT_EQ(model->meshes.size(), 4u);
    std::vector<int> reds;
    // This undoes the colour coding of the materials: 70 / 255 is turned back into 70 and then
    // into 7. Rounding absorbs the float error.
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
    // The name is saved because the model is gone after the reset. This pointer is the last owner,
    // so the reset must delete the texture as well.
    const unsigned int texture = model->textures[0];
    model.reset();
    EXPECT_EQ(glIsTexture(texture), GL_FALSE);
}

// With all coordinates below zero, a search for the maximum that started at 0 would report 0. The
// greatest x must be -6 and the greatest y and z -1, taken from the positions themselves.
TEST_F(PreviewRender, TheBoundsOfAModelWhollyLeftOfTheOriginStayThere) {
    ambrel::Model m = modelOfMaterials({5});
    m.positions = {{-9, -4, -2}, {-6, -1, -3}, {-7, -2, -1}};
    const std::shared_ptr<GpuModel> model = makeGpuModel(shader_, m);
    EXPECT_FLOAT_EQ(model->boundsMin[0], -9);
    EXPECT_FLOAT_EQ(model->boundsMax[0], -6);
    EXPECT_FLOAT_EQ(model->boundsMax[1], -1);
    EXPECT_FLOAT_EQ(model->boundsMax[2], -1);
    EXPECT_FLOAT_EQ(model->boundsMin[2], -3);
}

// The material's colour, the tint and the shade are multiplied per channel, without a texture in
// the way because material 5 names one that does not exist.
TEST_F(PreviewRender, AGpuModelDrawsItsMeshesTintedByTheirColour) {
    std::shared_ptr<GpuModel> model = makeGpuModel(shader_, modelOfMaterials({5}));
    const float tint[4] = {1, 0.5f, 1, 1};
    begin();
    shader_.drawModel(model->meshes, kIdentity, tint);
    shader_.endFrame();
    // Material 5 is (50, 255, 255) with a flat normal facing the view.
    const std::uint8_t lit = litFront();
    // With a shade of 189 this is red 50 * 189 / 255 = 37, green half of 189, about 95, and blue
    // 189.
    const Rgba expected{static_cast<std::uint8_t>(std::lround(50 * lit / 255.0)),
                        static_cast<std::uint8_t>(std::lround(0.5 * lit)), lit, 255};
    EXPECT_TRUE(nearColor(centre(), expected, 3)) << centre();
    // An empty model still gives a GpuModel, one without meshes, so callers need no null check for
    // it.
    EXPECT_TRUE(makeGpuModel(shader_, ambrel::Model{})->meshes.empty());
}

// The texel has red 100 and nothing else, so the two modes differ in green and blue: multiplying
// takes them to 0, adding leaves the mesh's own 0.5.
TEST_F(PreviewRender, ATexturedMeshMultipliesOrAddsItsTexel) {
    RgbaImage texel;
    texel.width = texel.height = 1;
    texel.pixels = {100, 0, 0, 255};
    const unsigned int texture = uploadImageTexture(texel, true);
    ASSERT_NE(texture, 0u);
    std::shared_ptr<GpuModel> model = makeGpuModel(shader_, modelOfMaterials({5}));
    // The mesh is changed in place after the upload, which works because drawModel takes texture,
    // colour and mode from the mesh at each draw.
    GpuMesh& mesh = model->meshes[0];
    mesh.texture = texture;
    mesh.colour[0] = mesh.colour[1] = mesh.colour[2] = 0.5f;
    const float shade = static_cast<float>(litFront()) / 255.0f;
    // The shade is applied after the texture. For red, mode 0 gives 0.5 * 0.392 * 189 = 37 and
    // mode 1 gives (0.5 + 0.392) * 189 = 169.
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
    // The test made this texture and it is not in the model's own list, so the test deletes it,
    // and clears the mesh's name first so that none is left pointing at a deleted texture.
    mesh.texture = 0;
    glDeleteTextures(1, &texture);
}

// Either size pointer may be null, and a refused picture gives texture 0 and leaves the sizes
// untouched. They are set to -1 before the failing loads so that a stray write would show.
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
    width = height = -1;
    // One pixel more than the driver's own limit, asked for at run time, is refused on any
    // machine. A height of 1 keeps the picture small.
    EXPECT_EQ(loadTextureFile(writePng("wide.png", static_cast<std::uint32_t>(maxSize) + 1, 1), &width, &height), 0u);
    EXPECT_EQ(width, -1);
    const std::string broken = folder_->dir() + "/broken.png";
    ASSERT_TRUE(ambrel::platform::writeFile(broken, "not a picture", 13));
    EXPECT_EQ(loadTextureFile(broken, &width, &height), 0u);
    // A header whose CRC fails cannot be trusted for the size or the kind of the picture.
    const std::string damaged = writePng("crc.png", 2, 2);
    // The whole file is read before the same path is written over, so the picture differs from a
    // loadable one in its header checksum.
    const std::vector<std::uint8_t> bytes =
        ambrel::test::pngWithBadHeaderCrc(ambrel::platform::readFile(damaged).value());
    ASSERT_TRUE(ambrel::platform::writeFile(damaged, bytes.data(), bytes.size()));
    EXPECT_EQ(loadTextureFile(damaged, &width, &height), 0u);
    RgbaImage picture;
    EXPECT_FALSE(loadPictureFile(damaged, picture));
    EXPECT_EQ(loadTextureFile(folder_->dir() + "/missing.png", &width, &height), 0u);
    // One check at the end covers the failed loads since the reset: too wide, not a picture,
    // damaged and missing.
    EXPECT_EQ(height, -1);
    EXPECT_EQ(uploadImageTexture(RgbaImage{}, true), 0u);
}

}  // namespace
}  // namespace am::test
