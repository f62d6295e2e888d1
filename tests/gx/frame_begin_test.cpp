// Frame begin: the scene target's fitted size, its re-specification and binding, and what a
// suppressed pass leaves alone.
#include "game/gx/frame/frame_begin.h"

#include <gtest/gtest.h>

#include <string>

#include "game/gx/backends/gl_suppress.h"
#include "game/gx/frame/projection_state.h"
#include "game/gx/frame/scene_target.h"
#include "game/gx/frame/view_mapping.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_options.h"
#include "game/gx/gl/perf_counters.h"
#include "game/gx/state/gx_context.h"
#include "tests/gx/gx_gl_test.h"
#include "tests/gx/scene_target_guard.h"
#include "tests/support/output_capture.h"

namespace ambrel::gl {
namespace {

// Traces the fit through its cases. 1920x1080 at preset 1 keeps the height and narrows to 1080 * 4
// / 3 = 1440, while preset 4 keeps the width and lowers the height to 823. With consoleLines the
// height becomes 480 whatever the window: 480 * 16 / 9 gives 853, and a 1920x1200 window at preset
// 0 gives 480 * 1.6 = 768.
TEST(FrameBegin, TheSceneTargetFitsThePresetAspectAndScale) {
    struct Case {
        int drawableWidth, drawableHeight, preset;
        float scale;
        bool consoleLines;
        int width, height;
    };
    const Case cases[] = {
        {1920, 1080, 1, 1.0f, false, 1440, 1080}, {1920, 1080, 4, 1.0f, false, 1920, 823},
        {1920, 1080, 3, 1.0f, true, 853, 480},    {1920, 1200, 0, 1.0f, true, 768, 480},
        {500, 400, 0, 0.25f, false, 160, 120},    // the minimums, not 125 x 100
        {1280, 720, 7, 2.0f, false, 2560, 1440},  // an unknown preset follows the window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drawableWidth << "x" << c.drawableHeight << " preset " << c.preset);
        const TargetSize t = fitSceneTarget(c.drawableWidth, c.drawableHeight, c.preset, c.scale, c.consoleLines);
        EXPECT_EQ(t.width, c.width);
        EXPECT_EQ(t.height, c.height);
    }
    EXPECT_NEAR(fitSceneTarget(1920, 1080, 1, 1.0f, false).aspect, 1.333f, 0.001f);
}

class FrameBeginTest : public gx::test::GxGlTest {
protected:
    // The aspect mode and render scale outlive the fixture, so they go back to 0 and 1 here, or
    // the next test would fit its target with this one's values.
    void TearDown() override {
        gx::aspectMode() = 0;
        renderScale() = 1.0f;
        GxGlTest::TearDown();
    }
    // As a member, the guard is destroyed after TearDown has run, so the scale and aspect are
    // already back by then.
    test::SceneTargetGuard target_;
};

TEST_F(FrameBeginTest, ASizeChangeReSpecifiesTheTargetOnceAndEveryFrameBindsIt) {
    beginFrame();  // whatever an earlier test left: now the window's shape at scale 1
    renderScale() = 0.5f;
    ambrel::test::StdoutCapture out;
    beginFrame();
    beginFrame();
    const std::string text = out.take();
    const std::string line = "[PC Port] Internal render resolution: 160x120 (aspect 1.333)\n";
    // This has to be an ASSERT: with the line missing, find and rfind would both return npos and
    // the check for a single print would pass.
    ASSERT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(text.find(line), text.rfind(line)) << "printed only when the size changes";
    EXPECT_EQ(sceneTarget().width, 160);
    EXPECT_EQ(drawableWidth(), ambrel::test::GlTestContext::kWidth);
    // Unbinds the target so that the query below can only succeed if beginFrame binds it again,
    // even though the size did not change.
    fns().glBindFramebuffer(GL_FRAMEBUFFER, 0);
    beginFrame();
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), sceneTarget().framebuffer);
    renderScale() = 1.0f;
    beginFrame();
    EXPECT_EQ(sceneTarget().width, ambrel::test::GlTestContext::kWidth);
}

TEST_F(FrameBeginTest, FrameBeginResetsTheViewModesAndTheProjectionTracking) {
    view::setUi43(true);
    // Both flags are set to the opposite of what a fresh frame has, so the checks show that
    // beginFrame cleared them.
    gx::context().projectionFrame.pendingScene = true;
    const std::uint64_t frame = frameNumber();
    beginFrame();
    EXPECT_FALSE(view::isUi43());
    EXPECT_FALSE(gx::context().projectionFrame.pendingScene);
    EXPECT_EQ(frameNumber(), frame + 1);
    EXPECT_EQ(gx::context().projectionFrame.drawsAtFrameBegin, perfCounters().draws);
}

TEST_F(FrameBeginTest, ASuppressedPassOnlyCountsASkippedDraw) {
    // Serves as a marker: a frame that really began would switch this mode off, as the test above
    // shows.
    view::setUi43(true);
    const std::uint64_t frame = frameNumber(), skipped = gx::skippedDraws();
    gx::setGlSuppressed(true);
    beginFrame();
    gx::setGlSuppressed(false);
    EXPECT_EQ(frameNumber(), frame);
    EXPECT_EQ(gx::skippedDraws(), skipped + 1);
    EXPECT_TRUE(view::isUi43());
    // The suppressed pass left the mode on, so the test has to reset it itself.
    view::resetFrameModes();
}

}  // namespace
}  // namespace ambrel::gl
