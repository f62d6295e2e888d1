// The projection setter: what it stores, the planes it recovers, and when it runs post-processing.
#include <gtest/gtest.h>

#include "game/gx/backends/gl_suppress.h"
#include "game/gx/frame/frame_begin.h"
#include "game/gx/frame/projection_state.h"
#include "game/gx/gl/gl_options.h"
#include "game/gx/gl/perf_counters.h"
#include "game/gx/programs/ubershader.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_state.h"
#include "tests/gx/gx_gl_test.h"
#include "tests/gx/scene_target_guard.h"
#include "tests/support/output_capture.h"

namespace ambrel::gx {
namespace {

// The row-major perspective of the cameras: m22 = -n / (f - n), m23 = -f n / (f - n).
void perspective(float (&m)[4][4], float nearPlane, float farPlane) {
    // Just five entries are written, so the caller has to pass a zeroed matrix.
    m[0][0] = 1.5f;
    m[1][1] = 2.0f;
    // Both planes can be recovered from the two depth entries: m23 / m22 gives the far one and m23
    // / (m22 - 1) the near one. With planes 1 and 1000 they are about -0.001001 and -1.001001,
    // which gives back 1000 and 1.
    m[2][2] = -nearPlane / (farPlane - nearPlane);
    m[2][3] = -farPlane * nearPlane / (farPlane - nearPlane);
    m[3][2] = -1.0f;
}

// A red quad around the view axis, ten units ahead, inside the frustums used here.
void sceneQuad() {
    // Under the perspective above the quad reaches 2 * 1.5 / 10 = 0.3 sideways and 2 * 2 / 10 =
    // 0.4 up and down in clip units, so it covers the centre pixel and leaves the borders empty.
    beginVertices(kQuads, 0, 4);
    vertexPosition3f(-2, -2, -10);
    // The colour is given for the first corner alone and the other three carry it on, so the whole
    // quad is red.
    vertexColor4u8(255, 0, 0, 255);
    vertexPosition3f(2, -2, -10);
    vertexPosition3f(2, 2, -10);
    vertexPosition3f(-2, 2, -10);
    endVertices();
}

constexpr float kOrtho[4][4] = {{0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

class ProjectionTest : public test::GxGlTest {
protected:
    void SetUp() override {
        GxGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        gl::beginFrame();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);  // a resized target starts undefined
        // The chain runs once per frame and this flag records it; left true by an earlier test, it
        // would keep the trigger from firing here.
        ambrel::gx::context().postDoneThisFrame = false;
    }
    void TearDown() override {
        gl::settingsState().postProcess = {};
        ambrel::gx::context().postDoneThisFrame = false;
        GxGlTest::TearDown();
    }
    gl::test::SceneTargetGuard target_;
};

TEST_F(ProjectionTest, APerspectiveArmsTheTriggerWithItsPlanes) {
    float m[4][4] = {};
    perspective(m, 1.0f, 1000.0f);
    // The counter runs on through the whole process, so the tests compare with a value taken first
    // and not with a fixed number.
    const std::uint32_t stored = ambrel::gx::context().projectionCounter;
    setProjection(m, kPerspective);
    EXPECT_TRUE(ambrel::gx::context().projectionIsPerspective);
    EXPECT_TRUE(ambrel::gx::context().projectionFrame.pendingScene);
    // The pending information holds the near plane in z and the far plane in w; x and y are the
    // reciprocals of the two scale entries, 1 / 1.5 and 1 / 2.
    EXPECT_NEAR(ambrel::gx::context().pendingProjInfo.z, 1.0f, 1e-3f);
    EXPECT_NEAR(ambrel::gx::context().pendingProjInfo.w, 1000.0f, 0.5f);
    EXPECT_FLOAT_EQ(ambrel::gx::context().pendingProjInfo.x, 1 / 1.5f);
    EXPECT_FLOAT_EQ(ambrel::gx::context().pendingProjInfo.y, 0.5f);
    EXPECT_EQ(ambrel::gx::context().projectionCounter, stored + 1);
    // The stored array is indexed as column * 4 + row: row 2, column 3 lands at 14, and row 3,
    // column 2 at 11.
    EXPECT_FLOAT_EQ(ambrel::gx::context().projectionMatrix[14], m[2][3]);  // column-major: the transpose
    EXPECT_FLOAT_EQ(ambrel::gx::context().projectionMatrix[11], -1.0f);
}

TEST_F(ProjectionTest, DegenerateAndNullMatricesDoNotArmTheTrigger) {
    float flat[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};  // m22 = 1
    const std::uint32_t stored = ambrel::gx::context().projectionCounter, generation = gx::context().state.generation;
    // With m22 = 1 the divisor m22 - 1 is zero, so there is no near plane to recover. The matrix
    // is still stored and counted, but the scene is not armed.
    setProjection(flat, kPerspective);
    EXPECT_FALSE(ambrel::gx::context().projectionFrame.pendingScene);
    EXPECT_EQ(ambrel::gx::context().projectionCounter, stored + 1);
    setProjection(nullptr, kPerspective);
    // A null matrix stores nothing, so the counter stays, yet the projection type is taken over
    // and the state generation moves on.
    EXPECT_EQ(ambrel::gx::context().projectionCounter, stored + 1);
    EXPECT_TRUE(ambrel::gx::context().projectionIsPerspective);
    EXPECT_NE(gx::context().state.generation, generation);
    setProjection(nullptr, kOrthographic);
    EXPECT_FALSE(ambrel::gx::context().projectionIsPerspective);
    EXPECT_EQ(ambrel::gx::context().projectionCounter, stored + 1);
}

TEST_F(ProjectionTest, TheFirstOrthographicAfterADrawnSceneRunsThePostProcessingOnce) {
    gl::settingsState().postProcess.antialiasing = true;
    float m[4][4] = {};
    perspective(m, 2.0f, 500.0f);
    setProjection(m, kPerspective);
    // With no draw since the perspective there is no scene to process, so the trigger stays armed
    // and the frame's single run is not spent.
    setProjection(kOrtho, kOrthographic);  // nothing drawn yet
    EXPECT_TRUE(ambrel::gx::context().projectionFrame.pendingScene);
    EXPECT_FALSE(ambrel::gx::context().postDoneThisFrame);

    setProjection(m, kPerspective);
    sceneQuad();
    setProjection(kOrtho, kOrthographic);
    EXPECT_TRUE(ambrel::gx::context().postDoneThisFrame);
    EXPECT_FALSE(ambrel::gx::context().projectionFrame.pendingScene);
    EXPECT_NEAR(ambrel::gx::context().postProjInfo.z, 2.0f, 1e-3f);
    EXPECT_EQ(gl::currentProgram(), 0u);  // the chain's GL changes made the caches forget

    // The chain would reset this to 0, so a known program name makes a second run visible.
    gl::currentProgram() = gl::ubershaderProgram();
    setProjection(kOrtho, kOrthographic);
    EXPECT_EQ(gl::currentProgram(), gl::ubershaderProgram());  // not a second time
    EXPECT_TRUE(ambrel::test::nearColor(pixelAt(0, 0), test::Rgba{255, 0, 0, 255})) << pixelAt(0, 0);
    gl::currentProgram() = 0;  // the chain left program 0 in use; the next test must not trust the name above
}

TEST_F(ProjectionTest, TheFrameThatPrintsThePerformanceReportStillRunsTheChain) {
    gl::settingsState().postProcess.antialiasing = true;
    // Frame begin takes its draw snapshots, then the report clears the draw count.
    gl::perfCounters().draws += 1000;
    // Both snapshots now stand at 1000 draws or more while the report sets the count back. The
    // quad below is then counted far under them, and the trigger must still see that something was
    // drawn.
    ambrel::gx::context().projectionFrame.drawsAtFrameBegin =
        ambrel::gx::context().projectionFrame.drawsAtPreviousProjection = gl::perfCounters().draws;
    {
        // Keeps the report out of the test output; the scope ends the capture before the scene is
        // drawn.
        ambrel::test::StderrCapture report;
        gl::printPerfReport();
    }
    float m[4][4] = {};
    perspective(m, 1.0f, 100.0f);
    setProjection(m, kPerspective);
    sceneQuad();
    setProjection(kOrtho, kOrthographic);
    EXPECT_TRUE(ambrel::gx::context().postDoneThisFrame);
    gl::currentProgram() = 0;
}

TEST_F(ProjectionTest, WithEveryEffectOffTheFrameIsLeftUntouched) {
    float m[4][4] = {};
    perspective(m, 1.0f, 100.0f);
    setProjection(m, kPerspective);
    sceneQuad();
    setProjection(kOrtho, kOrthographic);
    // The scene was drawn and the orthographic projection followed, so the trigger fired; the flag
    // stays false because no effect had anything to run.
    EXPECT_FALSE(ambrel::gx::context().postDoneThisFrame);
    EXPECT_FALSE(ambrel::gx::context().projectionFrame.pendingScene);  // the information is still taken
    EXPECT_NEAR(ambrel::gx::context().postProjInfo.w, 100.0f, 0.1f);
}

TEST_F(ProjectionTest, WhileSuppressedNothingIsStored) {
    const std::uint32_t stored = ambrel::gx::context().projectionCounter;
    setGlSuppressed(true);
    setProjection(kOrtho, kOrthographic);
    // Lifted before the check, because the suppression is a global switch and would silence the GL
    // work of later tests.
    setGlSuppressed(false);
    EXPECT_EQ(ambrel::gx::context().projectionCounter, stored);
}

}  // namespace
}  // namespace ambrel::gx
