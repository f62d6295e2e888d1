/*
 * Gives each GL test the same starting point and a few drawing helpers. SetUp starts the renderer
 * the first time it gets that far, closes any batch left open, then rewrites the GX matrices, the
 * appliers' caches and the GL state, clearing last because the clear depends on the state set
 * before it. Vertices are collected in a batch, and pixelAt issues no flush of its own, so a test
 * flushes before it reads. TearDown draws what is still open and then checks for GL errors.
 */
#include "tests/gx/gx_gl_test.h"

#include "game/gx/backends/gl_suppress.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/draw/gl_appliers.h"
#include "game/gx/frame/projection_state.h"
#include "game/gx/frame/scene_target.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/gl/graphics_options.h"
#include "game/gx/programs/ubershader.h"
#include "game/gx/programs/uniform_upload.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_state.h"
#include "game/gx/state/texture_map_bindings.h"
#include "platform/system_info.h"
#include "tests/support/output_capture.h"

namespace ambrel::gx::test {

namespace {

// A function-local static, built on first use; it stays empty until SetUp has started the
// renderer.
std::string& log() {
    static std::string text;
    return text;
}

// In a 4x4 matrix of 16 floats the diagonal is at 0, 5, 10 and 15, the multiples of 5, whichever
// way the matrix is stored.
void identity(float* m) {
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

}  // namespace

const std::string& GxGlTest::startupLog() { return log(); }

void GxGlTest::SetUp() {
    GlContextTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it has to be
    // checked here before any GL call.
    if (IsSkipped() || HasFatalFailure()) return;
    static bool started = false;
    // The flag is set before the start is tried, so a start that fails is not repeated by every
    // later test.
    if (!started) {
        started = true;
        ambrel::test::StdoutCapture out;
        platform::setEnv("BUDLET_SHADER_CACHE", "0");  // no cache files from test runs; its own tests enable it
        gl::initRenderer();
        log() = out.take();
    }
    resetGlSuppression();
    // The tests of the ubershader's arithmetic draw through it; specialisation tests switch it on.
    gl::rendererSwitches().tevSpecialise = false;
    gl::rereadDrawSwitches();
    // A batch left open must go out before the state it was recorded under is overwritten.
    gl::flushBatch();
    // These writes bypass the setters, so no matrix version moves; the caches are emptied further
    // down instead.
    for (int row = 0; row < kMatrixRows; ++row) {
        identity(gx::context().state.positionMatrices[row]);
        identity(gx::context().state.textureMatrices[row]);
    }
    for (int row = 0; row < kMatrixRows; ++row) {
        float* n = gx::context().state.normalMatrices[row];
        for (int i = 0; i < 9; ++i) n[i] = (i % 4 == 0) ? 1.0f : 0.0f;
    }
    identity(ambrel::gx::context().projectionMatrix);
    ambrel::gx::context().projectionIsPerspective = false;
    // The projection was written directly, so its counter is moved on by hand to mark the change.
    ++ambrel::gx::context().projectionCounter;
    ambrel::gx::context().textureMaps = {};
    gl::perPixelLighting() = false;
    gl::fogAllowed() = false;
    // The GL state below is set behind the appliers' backs, so what they remember is dropped and
    // the epoch moves on.
    gl::appliedCaches() = {};
    ++gl::stateEpoch();
    gl::drawStats() = {};
    // glGenTextures never returns 0, so no real texture matches these entries.
    for (auto& unit : gl::boundTextureUnits()) unit = 0;

    if (gl::capabilities().sceneTargetActive)
        gl::fns().glBindFramebuffer(GL_FRAMEBUFFER, gl::sceneTarget().framebuffer);
    glViewport(0, 0, ambrel::test::GlTestContext::kWidth, ambrel::test::GlTestContext::kHeight);
    // glClear obeys the scissor test and the colour and depth masks, so they are opened before the
    // clear; otherwise parts of the last test's picture could stay.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // glGetError may hold several flags and returns one per call; draining them leaves TearDown's
    // check to errors raised after this point.
    while (glGetError() != GL_NO_ERROR) {
    }
}

void GxGlTest::TearDown() {
    // GoogleTest runs TearDown even when SetUp skipped or failed, so there may be no context here.
    if (!gl_) return;
    resetGlSuppression();
    gl::flushBatch();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The colour is given once, after the first position, and carries over to the other three corners
// as the current colour.
void GxGlTest::drawQuad(float x0, float y0, float x1, float y1, Rgba c) {
    beginVertices(kQuads, 0, 4);
    vertexPosition3f(x0, y0, 0);
    vertexColor4u8(c.r, c.g, c.b, c.a);
    vertexPosition3f(x1, y0, 0);
    vertexPosition3f(x1, y1, 0);
    vertexPosition3f(x0, y1, 0);
    endVertices();
}

// Maps -1..1 to 0..size and truncates: x = 0.5 gives three quarters of the width. x = 1 gives the
// width itself, one past the last column, so points must stay below 1.
Rgba GxGlTest::pixelAt(float x, float y) const {
    const int px = static_cast<int>((x + 1.0f) * 0.5f * ambrel::test::GlTestContext::kWidth);
    const int py = static_cast<int>((y + 1.0f) * 0.5f * ambrel::test::GlTestContext::kHeight);
    return gl_->readPixel(px, py);
}

// Flushing closes the batch, so primitives drawn after a call in mid-test cannot join the earlier
// ones.
std::uint64_t GxGlTest::batchesAfterFlush() {
    gl::flushBatch();
    return gl::drawStats().batchesDrawn;
}

}  // namespace ambrel::gx::test
