// The appliers on a real context: what reaches GL, the caches that skip repeated calls, and the
// epoch that makes them apply again.
#include "game/gx/draw/gl_appliers.h"

#include <gtest/gtest.h>

#include "game/gx/backends/gl_suppress.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/frame/view_mapping.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_enums.h"
#include "game/gx/state/gx_state.h"
#include "tests/gx/gx_gl_test.h"

namespace ambrel::gx::test {
namespace {

using ambrel::test::nearColor;

// The tests share one pattern: call an applier, then compare what GL reports with the recorded
// context state and the count of direct GL changes. To tell a skipped call from a repeated one,
// they alter GL directly and then move the epoch, or leave it, before calling the applier again.
class GlAppliersTest : public GxGlTest {};

// For state with a single value only. A query such as GL_SCISSOR_BOX returns four and would write
// past v, so those tests pass their own arrays.
GLint integer(GLenum what) {
    GLint v = 0;
    glGetIntegerv(what, &v);
    return v;
}

TEST_F(GlAppliersTest, RepeatedBlendIsSkippedUntilTheEpochMoves) {
    setBlendMode(gx::kBlendBlend, gx::kFactorSourceAlpha, gx::kFactorInverseSourceAlpha, gx::kLogicClear);
    const std::uint64_t changes = gl::directGlChanges();
    // Leaves a batch open, so that a flush caused by a later setBlendMode becomes visible.
    drawQuad(-0.5f, -0.5f, 0.5f, 0.5f, Rgba{255, 0, 0, 255});
    setBlendMode(gx::kBlendBlend, gx::kFactorSourceAlpha, gx::kFactorInverseSourceAlpha, gx::kLogicClear);
    EXPECT_TRUE(gl::batch().open);  // no flush
    EXPECT_EQ(gl::directGlChanges(), changes);
    glDisable(GL_BLEND);  // behind the cache's back, without telling
    setBlendMode(gx::kBlendBlend, gx::kFactorSourceAlpha, gx::kFactorInverseSourceAlpha, gx::kLogicClear);
    // Blending is still off, which proves that the repeated call sent nothing: the cache compares
    // against what was last applied, not against GL itself.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    ++gl::stateEpoch();  // now told
    setBlendMode(gx::kBlendBlend, gx::kFactorSourceAlpha, gx::kFactorInverseSourceAlpha, gx::kLogicClear);
    // The queued quad was recorded under the earlier state, so the applier flushes it before it
    // touches GL. The whole blend change then counts as one, and the flush adds nothing to that
    // count.
    EXPECT_FALSE(gl::batch().open);
    EXPECT_EQ(gl::directGlChanges(), changes + 1);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

TEST_F(GlAppliersTest, CodesMapToGlEnums) {
    // Codes outside the known factors have a fallback for each side: source 9 becomes GL_ONE and,
    // below, destination 8 becomes GL_ZERO. Together these would simply overwrite the pixel.
    setBlendMode(gx::kBlendBlend, static_cast<gx::BlendFactor>(9), gx::kFactorZero, gx::kLogicClear);
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ZERO);
    // The same factor code depends on its side: as a source it means the destination's colour, and
    // as a destination it means the source's colour.
    setBlendMode(gx::kBlendBlend, gx::kFactorSourceColor, static_cast<gx::BlendFactor>(8), gx::kLogicClear);
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_DST_COLOR);
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ZERO);
    setBlendMode(gx::kBlendBlend, gx::kFactorZero, gx::kFactorSourceColor, gx::kLogicClear);
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_ZERO);
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_SRC_COLOR);
    // GL has sixteen logic operations, so 16 is one past the last code and falls back to GL_COPY.
    // Logic mode also switches ordinary blending off.
    setBlendMode(gx::kBlendLogic, gx::kFactorZero, gx::kFactorZero, static_cast<gx::LogicOp>(16));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_LOGIC_OP));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_LOGIC_OP_MODE), GL_COPY);
    setBlendMode(gx::kBlendLogic, gx::kFactorZero, gx::kFactorZero, gx::kLogicXor);
    EXPECT_EQ(integer(GL_LOGIC_OP_MODE), GL_XOR);
    setBlendMode(gx::kBlendSubtract, gx::kFactorZero, gx::kFactorZero, gx::kLogicClear);
    // An enabled colour logic op takes precedence over blending in GL, so it must go off when a
    // blend mode returns or the subtraction would have no effect.
    EXPECT_FALSE(glIsEnabled(GL_COLOR_LOGIC_OP));
    EXPECT_EQ(integer(GL_BLEND_EQUATION_RGB), GL_FUNC_SUBTRACT);
    setBlendMode(gx::kBlendNone, gx::kFactorSourceAlpha, gx::kFactorInverseSourceAlpha, gx::kLogicClear);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // Switching blending off also puts the equation back to GL_FUNC_ADD, so the subtraction set
    // before does not linger.
    EXPECT_EQ(integer(GL_BLEND_EQUATION_RGB), GL_FUNC_ADD);

    // An unknown comparison code falls back to GL_LEQUAL.
    setDepthMode(true, static_cast<gx::CompareFunction>(9), false);
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_EQ(integer(GL_DEPTH_WRITEMASK), GL_FALSE);
    setDepthMode(true, gx::kGreater, true);
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_GREATER);
    setDepthMode(false, gx::kGreater, true);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    // The applier updates the recorded raster state along with GL, and the two must stay in step.
    EXPECT_EQ(gx::context().state.raster.depthEnable, 0);

    // Culling everything is applied as GL_BACK, not as GL_FRONT_AND_BACK.
    setCullMode(gx::kCullAll);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_BACK);
    setCullMode(gx::kCullFront);
    EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_FRONT);
    setCullMode(gx::kCullNone);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(gx::context().state.raster.cullMode, 0u);
}

TEST_F(GlAppliersTest, WriteMasksHonourTheEpoch) {
    GLboolean mask[4];
    setColorUpdate(false);
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_FALSE(mask[0]);
    // setColorUpdate governs red, green and blue only; alpha keeps its own switch, setAlphaUpdate.
    EXPECT_TRUE(mask[3]);
    const std::uint64_t changes = gl::directGlChanges();
    setColorUpdate(false);
    EXPECT_EQ(gl::directGlChanges(), changes);

    // A backdrop forces the masks on and says so by moving the epoch.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    ++gl::stateEpoch();
    // The value equals the last one sent, so without the epoch step above this call would be
    // skipped and the forced masks would stay on.
    setColorUpdate(false);
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_FALSE(mask[0]);
    EXPECT_FALSE(mask[2]);
    setAlphaUpdate(false);
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_FALSE(mask[3]);
    EXPECT_EQ(gx::context().state.alphaUpdate, 0);

    // With all four masks off the red quad is still submitted but writes nothing, so the centre
    // keeps its black clear colour.
    drawQuad(-0.5f, -0.5f, 0.5f, 0.5f, Rgba{255, 0, 0, 255});
    gl::flushBatch();
    EXPECT_TRUE(nearColor(pixelAt(0, 0), Rgba{0, 0, 0, 255})) << pixelAt(0, 0);
    // Clears obey the write masks too, so they are switched on again before the test ends.
    setColorUpdate(true);
    setAlphaUpdate(true);
}

TEST_F(GlAppliersTest, ScissorIsReissuedOnlyAfterTheEpochMoves) {
    setScissor(0, 0, 320, 240);  // the top-left quarter of the virtual screen
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 0);
    // GL counts rows from the bottom while setScissor counts from the top: 480 - (0 + 240) = 240.
    EXPECT_EQ(box[1], 240);  // of the 640 x 480 scene target, counted from the bottom
    EXPECT_EQ(box[2], 320);
    EXPECT_EQ(box[3], 240);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    const std::uint64_t changes = gl::directGlChanges();
    setScissor(0, 0, 320, 240);
    EXPECT_EQ(gl::directGlChanges(), changes);
    // Turns the test off behind the cache and announces it through the epoch; the same rectangle
    // must then be sent again and the scissor test enabled with it.
    glDisable(GL_SCISSOR_TEST);
    ++gl::stateEpoch();
    setScissor(0, 0, 320, 240);
    EXPECT_EQ(gl::directGlChanges(), changes + 1);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(GlAppliersTest, TheMenuClipReachesLeftOfANarrowForcedScreen) {
    view::setForcedVirtualSize(600, 0);  // the 640-wide menu area starts 20 units left of 0
    view::setHudWide(true);
    view::setMenuClip(true);
    view::clipToMenuArea();
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // The menu area begins at (600 - 640) / 2 = -20, yet the box starts at 0 and spans the full
    // 640 x 480 target, so nothing of the visible menu is cut off.
    EXPECT_EQ(box[0], 0);
    EXPECT_EQ(box[1], 0);
    EXPECT_EQ(box[2], 640);
    EXPECT_EQ(box[3], 480);
    // The scissor also limits glClear, so it is not left on after the test.
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(GlAppliersTest, ClearCoversTheWholeTargetAndKeepsTheScissor) {
    // A GL clear respects the scissor, so flushAndClear has to lift this small box for the clear
    // and then enable it again.
    setScissor(0, 0, 10, 10);
    setClearColor(0xFF00FF00);
    drawQuad(-0.5f, -0.5f, 0.5f, 0.5f, Rgba{255, 0, 0, 255});
    flushAndClear(true);
    EXPECT_FALSE(gl::batch().open);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_TRUE(nearColor(pixelAt(0, 0), Rgba{0, 255, 0, 255})) << pixelAt(0, 0);
    // This point is 0.05 * 640 = 32 pixels from the left and 24 from the top, outside the 10 x 10
    // box, so green here shows that the clear was not clipped.
    EXPECT_TRUE(nearColor(pixelAt(-0.9f, 0.9f), Rgba{0, 255, 0, 255}));
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(GlAppliersTest, SuppressedAppliersRecordNothing) {
    setBlendMode(gx::kBlendBlend, gx::kFactorSourceAlpha, gx::kFactorInverseSourceAlpha, gx::kLogicClear);
    // Taken as a copy; a reference would follow later changes and the comparisons below would
    // prove nothing.
    const RasterState before = gx::context().state.raster;
    setGlSuppressed(true);
    setBlendMode(gx::kBlendNone, gx::kFactorOne, gx::kFactorOne, gx::kLogicClear);
    setDepthMode(false, gx::kNever, false);
    setCullMode(gx::kCullNone);
    setColorUpdate(false);
    flushAndClear(true);
    // Each of the five suppressed calls, the clear included, counts as one skipped draw.
    EXPECT_EQ(skippedDraws(), 5u);
    setGlSuppressed(false);
    EXPECT_EQ(gx::context().state.raster.blendMode, before.blendMode);
    EXPECT_EQ(gx::context().state.raster.depthEnable, before.depthEnable);
    EXPECT_EQ(gx::context().state.raster.cullMode, before.cullMode);
    EXPECT_EQ(gx::context().state.colorUpdate, 1);
    // GL still has the blend set before suppression began, so neither the record nor the context
    // changed.
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

// The presentation pass forgets what the appliers last sent: a blend changed behind the cache's back
// is sent again; with nothing cached the epoch stays where it is.
TEST_F(GlAppliersTest, InvalidatingTheStateCacheSendsTheStateAgain) {
    setBlendMode(gx::kBlendBlend, gx::kFactorSourceAlpha, gx::kFactorInverseSourceAlpha, gx::kLogicClear);
    glDisable(GL_BLEND);  // as a pass that went around the appliers leaves it
    const std::uint32_t epoch = gl::stateEpoch();
    gl::invalidateStateCache();
    // Moving the epoch makes the other appliers stale as well, since they compare against it too.
    EXPECT_EQ(gl::stateEpoch(), epoch + 1);
    EXPECT_FALSE(gl::appliedCaches().blend.valid);
    setBlendMode(gx::kBlendBlend, gx::kFactorSourceAlpha, gx::kFactorInverseSourceAlpha, gx::kLogicClear);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    // A reference, so clearing the flags below empties the live caches.
    gl::AppliedGlCaches& c = gl::appliedCaches();
    c.depth.valid = c.blend.valid = c.cull.valid = false;
    const std::uint32_t untouched = gl::stateEpoch();
    gl::invalidateStateCache();
    // With depth, blend and cull all invalid there is nothing to forget, so a second invalidation
    // in a row does not move the epoch.
    EXPECT_EQ(gl::stateEpoch(), untouched);
}

}  // namespace
}  // namespace ambrel::gx::test
