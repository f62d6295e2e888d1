// The shadow pass: which draws cast, the light direction, and the mask's darkening by strength.
#include "game/gx/frame/shadow_pass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/gx/draw/draw_path.h"
#include "game/gx/frame/post_process.h"
#include "game/gx/programs/uniform_upload.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_enums.h"
#include "game/gx/state/gx_state.h"
#include "game/gx/state/immediate_vertices.h"
#include "tests/gx/post_process_fixture.h"
#include "tests/support/environment_skip.h"
#include "tests/support/output_capture.h"

namespace ambrel::gl::test {
namespace {

// Tests the shadow pass from its single decisions up to finished pixels: which draws may cast,
// which direction the light gives, the light matrix by itself, and whole post-process runs read
// back from the result. Casters, vertices and light collect in the global shadowFrame(), which the
// fixture empties before and after each test. The pixel tests need a caster, a light, a white
// scene and a known scene depth in place before runPostProcess(). They then compare the centre,
// which lies in the shadow, with a point near the corner, which does not.
class ShadowPassTest : public PostProcessTest {
protected:
    void SetUp() override {
        PostProcessTest::SetUp();
        endShadowFrame();
    }
    void TearDown() override {
        endShadowFrame();
        PostProcessTest::TearDown();
    }
    // A light far behind the eye, shining at the scene along -z.
    static void lightBehindTheEye() {
        // Bit 2 of the mask selects light 2, so the mask and the light index must be changed
        // together. updateShadowLight() reads both and has to come after them.
        ambrel::gx::context().state.channels[0].color.lightMask = 1u << 2;
        ambrel::gx::context().state.lights[2].position[2] = 500.0f;
        updateShadowLight();
    }
    // A square caster 50 units in front of the eye, 60 units wide, drawn in view space.
    static void squareCaster() {
        const float h = 30.0f, z = -50.0f;
        // Two triangles that share the diagonal from (-h, -h) to (h, h), both counter-clockwise as
        // seen from the eye.
        const float corners[6][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, -h}, {h, h}, {-h, h}};
        for (const auto& c : corners) shadowFrame().vertices.push_back({{c[0], c[1], z}, {0, 0}, 0});
        ShadowCaster caster;
        caster.vertexCount = 6;
        caster.primitive = GL_TRIANGLES;
        // recordShadowCaster() fills in the record and says whether the draw may cast, but does
        // not add it to the frame. The caller pushes it, as below.
        ASSERT_TRUE(recordShadowCaster(caster, {}));  // identity position matrix from the fixture
        // Set after recordShadowCaster(), so that this value holds whatever the call put in the
        // record.
        caster.cullMode = 0;
        shadowFrame().casters.push_back(caster);
    }
};

TEST_F(ShadowPassTest, TheCasterTestFollowsTheBlendMode) {
    // The first five fields are the draw state to set. casts is the expected return value, and
    // alphaTested is the expected flag in the record.
    struct Case {
        std::uint32_t mode, source, destination;
        bool alphaTest, textured;
        bool casts, alphaTested;
    };
    const Case cases[] = {
        {0, 1, 0, false, false, true, false},   // opaque
        {0, 1, 0, true, true, true, true},      // cut-out
        {1, 1, 0, false, false, true, false},   // "blend" that copies
        {1, 4, 1, true, true, false, false},    // additive never casts
        {1, 4, 5, false, true, false, false},   // alpha-blended, no alpha test
        {1, 4, 5, true, true, true, true},      // alpha-blended cut-out
        {1, 4, 5, true, false, false, false},   // alpha test without a texture
        {2, 1, 0, false, false, false, false},  // logic op
        {3, 1, 0, false, false, false, false},  // subtract
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.source << " " << c.destination << " " << c.alphaTest
                                        << " " << c.textured);
        ambrel::gx::context().state.raster.blendMode = c.mode;
        ambrel::gx::context().state.raster.blendSource = c.source;
        ambrel::gx::context().state.raster.blendDestination = c.destination;
        // Here 4 turns the alpha test on and 7 leaves it out.
        ambrel::gx::context().state.alphaComp0 = c.alphaTest ? 4 : 7;
        // Only zero or non-zero matters for the caster test. Nothing is drawn here, so no texture
        // named 9 has to exist.
        boundTextureUnits()[0] = c.textured ? 9 : 0;
        ShadowCaster record;
        EXPECT_EQ(recordShadowCaster(record, {}), c.casts);
        // The record of a refused draw is not used, so its flag is not checked.
        if (c.casts) {
            EXPECT_EQ(record.alphaTest, c.alphaTested);
        }
    }
    // The bound units are shared state, and a left-over 9 would make later draws look textured.
    boundTextureUnits()[0] = 0;
}

TEST_F(ShadowPassTest, APaletteDrawKeepsAtMostTwentyOneMatrices) {
    ShadowCaster record;
    // Asks for 30 matrices, more than the limit. The count is cut to 21, and the rows stored are
    // cut with it: 21 matrices of 12 floats make 252, not 360.
    ASSERT_TRUE(recordShadowCaster(record, {false, true, 30}));
    EXPECT_TRUE(record.usesPalette);
    EXPECT_EQ(record.paletteMatrixCount, kMaxPaletteMatrices);
    EXPECT_EQ(shadowFrame().paletteRows.size(), static_cast<std::size_t>(kMaxPaletteMatrices * 12));
}

TEST_F(ShadowPassTest, ALightAtTheEyeGivesNoDirection) {
    ambrel::gx::context().state.channels[0].color.lightMask = 1;
    // Only 0.5 units from the eye at the origin, this light is too close to give a direction.
    ambrel::gx::context().state.lights[0].position[0] = 0.5f;
    updateShadowLight();
    EXPECT_FALSE(shadowFrame().lightValid);
    // x goes back to 0 so that the light lies exactly on the y axis: (0, -300, 0) scaled to length
    // 1 is (0, -1, 0). The second update must also turn lightValid on again after the first one
    // cleared it.
    ambrel::gx::context().state.lights[0].position[0] = 0.0f;
    ambrel::gx::context().state.lights[0].position[1] = -300.0f;
    updateShadowLight();
    ASSERT_TRUE(shadowFrame().lightValid);
    EXPECT_FLOAT_EQ(shadowFrame().lightDirection[1], -1.0f);
}

TEST_F(ShadowPassTest, AVerticalLightStillGivesAUsableProjection) {
    // This light runs along the y axis. A basis built from the cross product of y and the light
    // would have length zero here, and scaling it to length 1 would fill the matrix with NaN.
    const float down[3] = {0, 1, 0};
    const float info[4] = {1, 1, kNear, kFar};
    float m[16];
    shadowLightMatrix(down, info, 1400.0f, 2048, m);
    for (const float v : m) EXPECT_TRUE(std::isfinite(v));
    // In a column-major matrix m[8] is column 2, row 0, the share of view z in the light's x. It
    // is non-zero because cross((1, 0, 0), (0, 1, 0)) = (0, 0, 1).
    EXPECT_NE(m[8], 0.0f);  // R = cross((1, 0, 0), L) is the view z axis
}

TEST_F(ShadowPassTest, StrengthZeroDrawsNoShadowAndTheStrengthsOrder) {
    // The pass samples the scene depth as a texture, which a renderbuffer does not allow.
    if (!capabilities().sceneDepthReadable) AMBREL_SKIP_WITHOUT_ENVIRONMENT() << "depth is a renderbuffer";
    PostSettings& p = settingsState().postProcess;
    p.shadows = true;
    const float strengths[] = {0.0f, 0.25f, 0.38f, 0.5f};
    int centre[4] = {}, edge[4] = {};
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE(q);
        // Each round needs an empty frame, or the squares of earlier rounds would pile up.
        endShadowFrame();
        paintAll({255, 255, 255, 255});
        depthAt(100.0f);
        lightBehindTheEye();
        squareCaster();
        p.shadowStrength = strengths[q];
        const std::uint32_t result = runPostProcess(1);
        centre[q] = read(result, sceneTarget().width / 2, sceneTarget().height / 2).g;
        edge[q] = read(result, 5, 5).g;
    }
    EXPECT_EQ(centre[0], 255);  // strength 0: no shadow
    // The shadow scales white by 1 - strength: 255 * 0.75 is about 191, 255 * 0.62 about 158 and
    // 255 * 0.5 about 128. The tolerance of 4 leaves room for rounding and filtering.
    EXPECT_NEAR(centre[1], 191, 4);
    EXPECT_NEAR(centre[2], 158, 4);
    EXPECT_NEAR(centre[3], 128, 4);
    EXPECT_GT(centre[1], centre[2]);
    EXPECT_GT(centre[2], centre[3]);
    for (const int e : edge) EXPECT_EQ(e, 255);  // outside the caster's shadow
}

TEST_F(ShadowPassTest, WithoutCastersOrLightTheMaskIsNotBuilt) {
    PostSettings& p = settingsState().postProcess;
    p.shadows = true;
    p.shadowStrength = 0.5f;
    EXPECT_FALSE(runShadowPass());  // nothing recorded
    squareCaster();
    // Now there is a caster but no light, so the second refusal can only come from the missing
    // light.
    shadowFrame().lightValid = false;
    EXPECT_FALSE(runShadowPass());
}

TEST_F(ShadowPassTest, AShadowProgramWithTwoBrokenStagesTellsBothAndIsNotMade) {
    ambrel::test::StdoutCapture out;
    // Both stages are broken so that the build has to go on to the second one after the first
    // fails. Returning 0, which is never a GL program name, tells the caller that there is no
    // program.
    EXPECT_EQ(buildShadowProgram("#version 330 core\nbroken", "#version 330 core\nbroken", "shadow test"), 0u);
    const std::string text = out.take();
    EXPECT_NE(text.find("[PC Port] post-process shadow test vertex shader failed to compile: "), std::string::npos)
        << text;
    // This text cannot match the vertex message, where "vertex shader" stands between the label
    // and "failed".
    EXPECT_NE(text.find("[PC Port] post-process shadow test failed to compile: "), std::string::npos) << text;
}

TEST_F(ShadowPassTest, ACasterDrawnThroughTheDrawPathShadowsTheScene) {
    if (!capabilities().sceneDepthReadable) AMBREL_SKIP_WITHOUT_ENVIRONMENT() << "depth is a renderbuffer";
    PostSettings& p = settingsState().postProcess;
    p.shadows = true;
    p.shadowStrength = 0.5f;
    gx::context().projectionIsPerspective = true;
    gx::context().postDoneThisFrame = false;
    // Nothing calls updateShadowLight() here: the lit draw itself passes on light 2, chosen by
    // mask bit 2, when its uniforms are uploaded.
    gx::setChannelControl(gx::kChannelColor0Alpha0, 1, gx::kSourceRegister, gx::kSourceRegister, 1u << 2,
                          gx::kDiffuseClamp, gx::kAttenuationNone);
    ambrel::gx::context().state.lights[2].position[2] = 500.0f;
    // The square of squareCaster(), as the game would draw it: a quad in view space.
    const float h = 30.0f, z = -50.0f;
    gx::beginVertices(gx::kQuads, 0, 4);
    gx::vertexPosition3f(-h, -h, z);
    gx::vertexPosition3f(-h, h, z);
    gx::vertexPosition3f(h, h, z);
    gx::vertexPosition3f(h, -h, z);
    gx::endVertices();
    flushBatch();
    // Switched off only after the flush, because a draw under an orthographic projection is not
    // recorded.
    gx::context().projectionIsPerspective = false;
    ASSERT_EQ(shadowFrame().casters.size(), 1u);

    // Painted after the draw, since the quad has also been drawn into the scene. Covering it with
    // white at a known depth leaves the shadow as the only thing that can darken the centre.
    paintAll({255, 255, 255, 255});
    depthAt(100.0f);
    const std::uint32_t result = runPostProcess(1);
    EXPECT_NEAR(read(result, sceneTarget().width / 2, sceneTarget().height / 2).g, 128, 4);
    EXPECT_EQ(read(result, 5, 5).g, 255);
}

}  // namespace
}  // namespace ambrel::gl::test
