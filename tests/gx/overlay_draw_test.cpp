// The overlay's direct GL drawing: veils, textured rectangles and the blurred backdrop.
#include "game/gx/frame/overlay_draw.h"

#include <gtest/gtest.h>

#include "game/gx/backends/gl_suppress.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/frame/view_mapping.h"
#include "game/gx/programs/ubershader.h"
#include "game/gx/programs/uniform_upload.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_state.h"
#include "tests/gx/post_process_fixture.h"

namespace ambrel::gl::test {
namespace {

using ambrel::test::nearColor;

// Each edge is worked out by itself and rounded down: 100 gives 25 and 12. An edge of 12 would
// give 3 and 1, which are raised to 4 and 2, so a small rectangle keeps usable blur targets.
TEST(BackdropSizes, QuarterAndEighthWithSmallEdgesFixed) {
    struct Case {
        int w, h;
        BackdropSizes expected;
    };
    const Case cases[] = {
        {40, 40, {10, 10, 5, 5}},
        {12, 12, {4, 4, 2, 2}},
        {100, 12, {25, 4, 12, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const BackdropSizes s = backdropSizes(c.w, c.h);
        EXPECT_EQ(s.quarterWidth, c.expected.quarterWidth);
        EXPECT_EQ(s.quarterHeight, c.expected.quarterHeight);
        EXPECT_EQ(s.eighthWidth, c.expected.eighthWidth);
        EXPECT_EQ(s.eighthHeight, c.expected.eighthHeight);
    }
}

class OverlayDrawTest : public PostProcessTest {};

TEST_F(OverlayDrawTest, AVeilDarkensByItsAlpha) {
    paintAll({200, 200, 200, 255});
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // A made-up bookkeeping entry with no texture behind it; it must be gone after the veil.
    boundTextureUnits()[3] = 77;
    const std::uint32_t generation = ambrel::gx::context().state.generation;
    drawScreenVeil(128);
    // The veil switched programs behind the GX pipeline: its bookkeeping must not be trusted.
    EXPECT_NE(ambrel::gx::context().state.generation, generation);
    EXPECT_EQ(boundTextureUnits()[3], 0u);
    EXPECT_EQ(currentProgram(), 0u);
    // At alpha 128 the veil leaves 200 * (1 - 128 / 255), about 100. The blend function works on
    // alpha as well, so the alpha read back is replaced by 255 before comparing.
    const Rgba veiled = read(sceneTarget().framebuffer, 100, 100);
    EXPECT_TRUE(nearColor({veiled.r, veiled.g, veiled.b, 255}, {100, 100, 100, 255})) << veiled;
    glDisable(GL_BLEND);
}

TEST_F(OverlayDrawTest, TheOverlayProgramDrawsARotatedTexturedRectangle) {
    paintAll({0, 0, 0, 255});
    ASSERT_TRUE(ensureOverlayProgram());
    GLuint texture = 0;
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &texture);
    fns().glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    // The points read below are measured from the whole target's size, so the viewport has to
    // cover all of it.
    glViewport(0, 0, sceneTarget().width, sceneTarget().height);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; with only level 0 loaded the texture would be
    // incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const OverlayProgram& o = overlayProgram();
    fns().glUseProgram(o.program);
    fns().glUniform4f(o.uRect, 0, 0, 0.5f, 0.1f);  // wide, flat bar
    const float aspect = static_cast<float>(sceneTarget().width) / static_cast<float>(sceneTarget().height);
    // The first two values are the cosine and sine of the angle, here 0 and 1. The aspect keeps
    // the bar's proportions when its long side turns on a target that is not square.
    fns().glUniform3f(o.uRot, 0.0f, 1.0f, aspect);  // turned a quarter: now tall and narrow
    fns().glUniform4f(o.uColor, 0, 1, 0, 1);
    fns().glUniform1i(o.uTex, 0);
    fns().glBindVertexArray(o.vertexArray);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    fns().glBindVertexArray(0);
    fns().glUseProgram(0);
    glDeleteTextures(1, &texture);
    const int cx = sceneTarget().width / 2, cy = sceneTarget().height / 2;
    // This point is 0.5 above the centre in device coordinates, where only the turned bar reaches.
    // The next one, 0.4 to the right, would be green if the bar had not been turned.
    const Rgba bar = read(sceneTarget().framebuffer, cx, cy + sceneTarget().height / 4);
    EXPECT_TRUE(nearColor(bar, {0, 255, 0, 255})) << bar;
    EXPECT_TRUE(nearColor(read(sceneTarget().framebuffer, cx + sceneTarget().width / 5, cy), {0, 0, 0, 255}));
}

TEST_F(OverlayDrawTest, TheBackdropBlursAndDarkensOnlyItsRectangle) {
    paintAll({255, 255, 255, 255});
    paint(0, 0, sceneTarget().width / 2, sceneTarget().height, {0, 0, 0, 255});  // an edge to blur
    const view::Scale s = view::targetScale();
    // The virtual rectangle around the screen's centre.
    drawBlurredBackdrop(220, 140, 200, 200, 3);
    // The virtual rectangle spans 220..420 by 140..340, so its centre is (320, 240), right on the
    // black and white edge.
    const int cx = static_cast<int>(320 * s.x + s.offsetX);
    // Virtual y runs down from the top while GL rows count up from the bottom, hence the
    // subtraction from the height.
    const int cy = sceneTarget().height - static_cast<int>(240 * s.y + s.offsetY);
    const Rgba inside = read(sceneTarget().framebuffer, cx + static_cast<int>(60 * s.x), cy);
    // 29 % of 255 is about 74, so the bounds of 50 and 100 leave room for rounding and for some
    // blur from the black half.
    EXPECT_LT(inside.g, 100) << inside;  // white, darkened to about 29 %
    EXPECT_GT(inside.g, 50) << inside;
    // A corner well outside the rectangle must keep its plain white.
    EXPECT_TRUE(nearColor(read(sceneTarget().framebuffer, sceneTarget().width - 3, 3), {255, 255, 255, 255}));
    const Rgba nearEdge = read(sceneTarget().framebuffer, cx + 1, cy);
    EXPECT_GT(nearEdge.g, 5) << nearEdge;  // the black half bled over the edge
    // These switches belong to the shared GL context and would carry over into the next test.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

TEST_F(OverlayDrawTest, AnOpenBatchLandsInTheSceneWhenTheScratchTargetsResize) {
    paintAll({255, 255, 255, 255});
    // Depth left by earlier drawing could reject the quad.
    glClear(GL_DEPTH_BUFFER_BIT);
    drawQuad(0.6f, 0.6f, 0.9f, 0.9f, {255, 0, 0, 255});  // still in the open batch
    // Without an open batch the test would prove nothing.
    ASSERT_TRUE(batch().open);
    // New sizes make the scratch targets be built again while the batch is open. The quad must be
    // drawn into the scene, not into whichever framebuffer is bound during the resize.
    drawBlurredBackdrop(250, 150, 123, 77, 3);  // scratch sizes no other test asks for
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // The GX viewport covers the test context's corner of the scene target.
    const Rgba quad = read(sceneTarget().framebuffer, ambrel::test::GlTestContext::kWidth * 7 / 8,
                           ambrel::test::GlTestContext::kHeight * 7 / 8);
    EXPECT_TRUE(nearColor(quad, {255, 0, 0, 255})) << quad;
    for (const std::uint32_t unit : boundTextureUnits()) EXPECT_EQ(unit, 0u);
}

TEST_F(OverlayDrawTest, SmallRectanglesAndSuppressedOutputDrawNothing) {
    paintAll({255, 255, 255, 255});
    const view::Scale s = view::targetScale();
    // Truncation keeps the product at 8 or less: at a scale of 1.5, 8 / 1.5 is cut to 5, which
    // maps to 7.5 pixels.
    const int tiny = static_cast<int>(8.0f / s.x);  // maps to fewer than 9 target pixels
    drawBlurredBackdrop(320, 240, tiny, 100, 3);
    gx::setGlSuppressed(true);
    // The counter shows that the suppressed call was counted as one skipped draw, which the
    // unchanged picture alone could not tell.
    const std::uint64_t skipped = gx::skippedDraws();
    drawBlurredBackdrop(100, 100, 300, 200, 3);
    EXPECT_EQ(gx::skippedDraws(), skipped + 1);
    // Suppression outlasts the call, so it is lifted here before the pixels are read and later
    // tests draw.
    gx::setGlSuppressed(false);
    EXPECT_TRUE(nearColor(read(sceneTarget().framebuffer, sceneTarget().width / 2, sceneTarget().height / 2),
                          {255, 255, 255, 255}));
}

TEST_F(OverlayDrawTest, AScratchTargetOfTheSameSizeIsLeftAlone) {
    ASSERT_TRUE(ensureScratchTarget(1, 10, 10));
    // The framebuffer binding serves as the witness: a second call that built the target anew
    // would have to bind framebuffers along the way.
    GLint before = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    ASSERT_TRUE(ensureScratchTarget(1, 10, 10));
    GLint after = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    EXPECT_EQ(before, after);
    // Slot 2 is refused even at a usable size, so callers have to check the result.
    EXPECT_FALSE(ensureScratchTarget(2, 10, 10));
}

}  // namespace
}  // namespace ambrel::gl::test
