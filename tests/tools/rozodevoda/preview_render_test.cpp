// The model maker's 3D view drawn for real on llvmpipe: the renderer's cut, ghosts and pictures,
// the orbit camera's matrices, and the meshes the view is rebuilt from each frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/gl_test_context.h"
#include "tools/devodizo/camera.h"
#include "tools/devodizo/preview/gl_functions.h"
#include "tools/devodizo/preview/preview_textures.h"
#include "tools/rozodevoda/app/app.h"
#include "tools/rozodevoda/app/preview_renderer.h"

namespace mm {
namespace {

using ambrel::test::nearColor;
using ambrel::test::Rgba;

// With this matrix positions are already clip coordinates: a quad from -1 to 1 fills the target
// and its z decides the depth directly.
constexpr Mat4f kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr int kSide = 16;

// Two triangles over the whole view at depth z, in one colour.
void addQuad(GpuMesh& mesh, float z, std::array<float, 4> colour, unsigned int texture = 0, bool translucent = false) {
    DrawRange range;
    // Taken before the corners are added, so a second quad in the same mesh starts behind the
    // first one's vertices.
    range.first = static_cast<std::int32_t>(mesh.vertices.size());
    range.count = 6;
    range.texture = texture;
    range.translucent = translucent;
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
        GpuVertex v;
        v.position[0] = c[0];
        v.position[1] = c[1];
        v.position[2] = z;
        // Every corner points at the middle of the texture, so a one-texel picture gives the same
        // texel over the whole quad.
        v.uv[0] = 0.5f;
        v.uv[1] = 0.5f;
        std::copy(colour.begin(), colour.end(), v.colour);
        mesh.vertices.push_back(v);
    }
    mesh.ranges.push_back(range);
}

class PreviewRendererTest : public ambrel::test::GlContextTest {
protected:
    void SetUp() override {
        GlContextTest::SetUp();
        if (gl_ == nullptr) return;
        // The GL functions have to be loaded before the shader is created and the target is sized,
        // since both go through them.
        ASSERT_TRUE(am::loadGl());
        std::string error;
        ASSERT_TRUE(createPreviewShader(renderer_, error)) << error;
        renderer_.resize(kSide, kSide);
    }
    void TearDown() override {
        if (gl_ == nullptr) return;
        for (GpuMesh* mesh : {&front_, &back_}) mesh->release();
        // The renderer holds GL objects like the meshes and is released with them by hand, under
        // the same check for a context.
        renderer_.release();
    }
    Rgba centre() {
        // Called after end(), so the renderer's target is bound again for the read and the default
        // framebuffer restored.
        am::gl().glBindFramebuffer(GL_FRAMEBUFFER, renderer_.target.framebuffer);
        const Rgba c = gl_->readPixel(kSide / 2, kSide / 2);
        am::gl().glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return c;
    }
    PreviewRenderer renderer_;
    GpuMesh front_;
    GpuMesh back_;
};

TEST_F(PreviewRendererTest, FragmentsUnderTheCutAreDroppedWhateverTheAlphaAndTheRestAreScaledByIt) {
    struct Case {
        float vertexAlpha;
        float alpha;
        bool drawn;
        int outAlpha;  // the byte written, the blend switched off
    };
    // The cut lies between 0.039 and 0.04 and looks at the vertex alpha before the mesh's alpha
    // scales it: 0.04 × 0.35 is 0.014, well under the cut, and is still drawn. The bytes are 0.04
    // × 255 = 10.2, so 10, and 0.014 × 255 = 3.57, so 4.
    for (const Case& c : {Case{0.039f, 1.0f, false, 0}, Case{0.039f, 0.35f, false, 0}, Case{0.04f, 1.0f, true, 10},
                          Case{0.04f, 0.35f, true, 4}}) {
        SCOPED_TRACE(testing::Message() << c.vertexAlpha << " × " << c.alpha);
        // addQuad appends, so the mesh is emptied before each case; otherwise the earlier quads
        // would be drawn along with the new one.
        front_.vertices.clear();
        front_.ranges.clear();
        addQuad(front_, 0.0f, {1.0f, 1.0f, 1.0f, c.vertexAlpha});
        front_.upload();
        renderer_.begin(kIdentity);
        // Switched off after begin, so nothing begin sets can turn it on again before the draw.
        // The fragment's alpha then reaches the target unmixed and can be read back as a byte.
        glDisable(GL_BLEND);
        renderer_.drawMesh(front_, false, c.alpha);
        renderer_.end();
        glEnable(GL_BLEND);
        const Rgba pixel = centre();
        // The clear colour stays where the fragment was dropped.
        EXPECT_EQ(pixel.r, c.drawn ? 255 : 27);
        // A dropped fragment leaves the clear colour's alpha of 255. The tolerance of 1 leaves
        // room for the rounding of 10.2 and 3.57.
        EXPECT_NEAR(pixel.a, c.drawn ? c.outAlpha : 255, 1);
    }
}

TEST_F(PreviewRendererTest, AGhostWritesNoDepthSoWhatIsBehindItStillShows) {
    // The red quad is nearer (depth 0 against 0.5) and is drawn first. At alpha 1 its depth hides
    // the blue one; at 0.35 it leaves no depth, so the opaque blue quad covers it completely and
    // the pixel is pure blue.
    addQuad(front_, 0.0f, {1.0f, 0.0f, 0.0f, 1.0f});
    addQuad(back_, 0.5f, {0.0f, 0.0f, 1.0f, 1.0f});
    front_.upload();
    back_.upload();
    for (const float alpha : {1.0f, 0.35f}) {
        renderer_.begin(kIdentity);
        renderer_.drawMesh(front_, false, alpha);
        renderer_.drawMesh(back_, false, 1.0f);
        renderer_.end();
        EXPECT_TRUE(nearColor(centre(), alpha < 1.0f ? Rgba{0, 0, 255, 255} : Rgba{255, 0, 0, 255})) << alpha;
    }
}

TEST_F(PreviewRendererTest, UntexturedRangesShowTheirColoursAndTexturedOnesMultiplyTheTexel) {
    RgbaImage grey;
    grey.width = 1;
    grey.height = 1;
    // Times the vertex colour this gives 0.2 × 128 = 25.6, so 26, then 0.6 × 64 = 38.4, so 38, and
    // 255. Without a texture the colour stands alone: 51, 153, 255.
    grey.pixels = {128, 64, 255, 255};
    const unsigned int texture = am::uploadImageTexture(grey, true);
    struct Case {
        unsigned int texture;
        bool translucent;
        Rgba expected;
    };
    // The translucent case has alpha 1, so blending changes nothing and the same colour is
    // expected. addQuad sets no normal, and the colours come out unshaded.
    for (const Case& c : {Case{0, false, {51, 153, 255, 255}}, Case{texture, false, {26, 38, 255, 255}},
                          Case{0, true, {51, 153, 255, 255}}}) {
        front_.vertices.clear();
        front_.ranges.clear();
        addQuad(front_, 0.0f, {0.2f, 0.6f, 1.0f, 1.0f}, c.texture, c.translucent);
        front_.upload();
        renderer_.begin(kIdentity);
        renderer_.drawMesh(front_, false, 1.0f);
        renderer_.end();
        EXPECT_TRUE(nearColor(centre(), c.expected)) << c.texture << " " << c.translucent << ": " << centre();
    }
    // The test uploaded this texture itself; it is not part of what TearDown releases.
    glDeleteTextures(1, &texture);
}

TEST_F(PreviewRendererTest, TheViewsTargetIsAtLeastOnePixelAndTheSameSizeKeepsIt) {
    // A view squeezed to nothing still gets a target of 1 × 1.
    renderer_.resize(0, 0);
    EXPECT_EQ(renderer_.target.width, 1);
    EXPECT_EQ(renderer_.target.height, 1);
    // A copy of the GL names. Unchanged names after the second resize show that the target was
    // kept and not built anew.
    const am::RenderTarget before = renderer_.target;
    renderer_.resize(1, 1);
    EXPECT_EQ(renderer_.target.framebuffer, before.framebuffer);
    EXPECT_EQ(renderer_.target.texture, before.texture);
}

TEST_F(PreviewRendererTest, PicturesAreTransparentAroundTheMeshAndReadTopRowFirst) {
    RgbaImage picture;
    // A mesh with no vertices and no upload is no failure: the picture succeeds with 3 × 2 × 4 =
    // 24 zero bytes. The view's opaque background does not appear in pictures.
    ASSERT_TRUE(renderer_.renderToImage(3, 2, kIdentity, front_, picture));  // never uploaded
    EXPECT_EQ(picture.width, 3);
    EXPECT_EQ(picture.height, 2);
    EXPECT_EQ(picture.pixels, std::vector<std::uint8_t>(24, 0));
    // The upper half lit white, the lower red: the image's first row is the top.
    GpuVertex v;
    const float half[6][2] = {{-1, 0}, {1, 0}, {1, 1}, {-1, 0}, {1, 1}, {-1, 1}};
    for (int part = 0; part < 2; ++part) {
        for (const auto& c : half) {
            v.position[0] = c[0];
            // The second pass shifts the same half quad down by 1, so it covers y from -1 to 0.
            v.position[1] = part == 0 ? c[1] : c[1] - 1.0f;
            v.position[2] = 0.0f;
            // The normal is about 1.06 long, and the expected brightness holds for a unit one:
            // 0.38 + 0.55 = 0.93, times the colour's 127.5, is 118.6, read as 119. The second
            // light adds next to nothing in this direction.
            v.normal[0] = 0.35f;
            v.normal[1] = 0.8f;
            v.normal[2] = 0.6f;
            // Green and blue are lit in the upper half alone, so the green byte tells which half a
            // row came from.
            v.colour[1] = v.colour[2] = part == 0 ? 0.5f : 0.0f;
            v.colour[0] = 0.5f;
            front_.vertices.push_back(v);
        }
    }
    front_.ranges.push_back({0, 12, 0, false});
    front_.upload();
    ASSERT_TRUE(renderer_.renderToImage(4, 4, kIdentity, front_, picture));
    // Lit along the first light: 0.38 + 0.55 + 0.22 max(n · L2, 0), capped at 1.15.
    EXPECT_NEAR(picture.pixels[0], 119, 2);
    EXPECT_NEAR(picture.pixels[1], 119, 2);
    EXPECT_EQ(picture.pixels[3], 255);
    // The first pixel of row 3, at 4 pixels of 4 bytes per row. GL hands back the bottom row
    // first, so the rows have to be turned over for this one to be red.
    const std::size_t bottom = (3 * 4) * 4;
    EXPECT_NEAR(picture.pixels[bottom], 119, 2);
    EXPECT_EQ(picture.pixels[bottom + 1], 0);
}

TEST(OrbitCameraTest, TheEyeOrbitsTheTargetAndTheMatricesFrameIt) {
    OrbitCamera camera;
    camera.target = {1.0f, 2.0f, 3.0f};
    // A quarter turn of yaw puts the eye on the target's +x side, at 1 + 10 = 11, and a pitch of 0
    // keeps it at the target's height.
    camera.yaw = 1.5707964f;
    camera.pitch = 0.0f;
    camera.distance = 10.0f;
    camera.fov = 1.5707964f;
    const Vec3f eye = orbitEye(camera);
    EXPECT_NEAR(eye[0], 11.0f, 1e-4f);
    EXPECT_NEAR(eye[1], 2.0f, 1e-4f);
    EXPECT_NEAR(eye[2], 3.0f, 1e-4f);
    // The view is applied first and the projection second. In the other order the clip coordinates
    // would be wrong.
    const Mat4f viewProj = am::mat4Mul(orbitProjection(camera, 2.0f), orbitView(camera));
    // The matrix is stored by columns, so row r of column c is at 4 × c + r. Dividing by the
    // fourth coordinate gives the position on the screen.
    const auto clip = [&](Vec3f p) {
        std::array<float, 4> out{};
        for (int r = 0; r < 4; ++r)
            out[static_cast<std::size_t>(r)] =
                viewProj[static_cast<std::size_t>(r)] * p[0] + viewProj[static_cast<std::size_t>(4 + r)] * p[1] +
                viewProj[static_cast<std::size_t>(8 + r)] * p[2] + viewProj[static_cast<std::size_t>(12 + r)];
        return std::array<float, 3>{out[0] / out[3], out[1] / out[3], out[2] / out[3]};
    };
    // The eye is at (11, 2, 3) looking along -x. With 90° of view, half the height at distance 10
    // is 10, and aspect 2 makes half the width 20. The depth cases are 0.2 and 200 in front of the
    // eye.
    struct Case {
        Vec3f point;
        std::array<float, 3> ndc;
    };
    // The target centred; a point 10 up at the target's distance on the top edge (90° of view);
    // 20 to the camera's right at aspect 2 on the right edge; the near and far planes at -1 and 1.
    for (const Case& c : {Case{{1, 2, 3}, {0, 0, 0}}, Case{{1, 12, 3}, {0, 1, 0}}, Case{{1, 2, -17}, {1, 0, 0}},
                          Case{{10.8f, 2, 3}, {0, 0, -1}}, Case{{-189, 2, 3}, {0, 0, 1}}}) {
        const std::array<float, 3> got = clip(c.point);
        EXPECT_NEAR(got[0], c.ndc[0], 1e-3f) << c.point[0] << " " << c.point[1] << " " << c.point[2];
        EXPECT_NEAR(got[1], c.ndc[1], 1e-3f) << c.point[0] << " " << c.point[1] << " " << c.point[2];
        // Depth is compared just for the two plane cases. In the others the 0 means it is not
        // checked: points at the target's distance do not lie at depth 0.
        if (c.ndc[2] != 0.0f) {
            EXPECT_NEAR(got[2], c.ndc[2], 1e-3f) << c.point[0];
        }
    }
    // At distance 0 the eye is the target: the view keeps finite numbers.
    camera.distance = 0.0f;
    // With no distance between eye and target there is no direction to look along, and normalising
    // a zero vector would fill the matrix with NaN.
    for (const float value : orbitView(camera)) EXPECT_TRUE(std::isfinite(value));
}

}  // namespace
}  // namespace mm
