#include "game/gx/backends/backend.h"

#include <gtest/gtest.h>

#include "game/gx/backends/gl_suppress.h"
#include "game/gx/draw/display_list.h"
#include "game/gx/frame/frame_begin.h"
#include "game/gx/frame/present.h"
#include "game/gx/gl/gl_options.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/textures/texture_cache.h"

namespace ambrel::gx {
namespace {

// No GL context in these tests: the null backend must take everything without GL.
class NullBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGlSuppression();
        setGlSuppressed(true);
    }
    void TearDown() override { resetGlSuppression(); }
    ScopedContext context_;
};

TEST_F(NullBackendTest, TheSwitchSelectsTheNullBackendWhichCountsWhatItIsGiven) {
    EXPECT_EQ(&backend(), &nullBackend());
    EXPECT_TRUE(glSuppressed());
    const BackendCounters before = backend().counters();

    gl::beginFrame();
    beginVertices(kTriangles, 0, 3);
    for (int i = 0; i < 3; ++i) vertexPosition3f(static_cast<float>(i), 0, 0);
    endVertices();
    gl::bindTexture(7, 0);
    gl::present();

    const BackendCounters after = backend().counters();
    EXPECT_EQ(after.frames - before.frames, 1u);
    EXPECT_EQ(after.batches - before.batches, 1u);
    EXPECT_EQ(after.textureBinds - before.textureBinds, 1u);
    EXPECT_EQ(after.presents - before.presents, 1u);
    EXPECT_EQ(skippedDraws(), 4u);  // frame, vertex list, binding and present
    const ImmediateInput& in = context().immediate;
    EXPECT_FALSE(in.open);
    EXPECT_FALSE(in.pending);
    EXPECT_TRUE(in.vertices.empty());

    setGlSuppressed(false);
    EXPECT_EQ(&backend(), &openGlBackend());
    EXPECT_FALSE(glSuppressed());
    EXPECT_EQ(skippedDraws(), 4u);  // the counts stay for the statistics
}

// A quick load's replay draws its world for nobody: with the switch on and GL suppressed no list is
// walked and no frame begun; the switch alone, with GL drawing, changes nothing.
TEST_F(NullBackendTest, WorldDrawingOffWalksNoListAndBeginsNoFrameWhileSuppressed) {
    alignas(32) static const std::uint8_t kNops[32] = {};  // a list of no-operations
    struct Case {
        bool worldOff;
        bool suppressed;
        bool walks;
    };
    for (const Case c : {Case{true, true, false}, Case{false, true, true}, Case{true, false, true}}) {
        SCOPED_TRACE(::testing::Message() << "world off " << c.worldOff << ", suppressed " << c.suppressed);
        setGlSuppressed(c.suppressed);
        setWorldDrawingOff(c.worldOff);
        EXPECT_EQ(worldDrawingOff(), c.worldOff && c.suppressed);
        const std::uint64_t lists = gl::displayListTotals().lists;
        gl::runDisplayList(kNops, sizeof kNops);
        EXPECT_EQ(gl::displayListTotals().lists - lists, c.walks ? 1u : 0u);
        if (c.suppressed) {
            const std::uint64_t frames = backend().counters().frames;
            gl::beginFrame();
            EXPECT_EQ(backend().counters().frames - frames, c.walks ? 1u : 0u);
        }
    }
    resetGlSuppression();
    EXPECT_FALSE(worldDrawingOff());
    setGlSuppressed(true);
    EXPECT_FALSE(worldDrawingOff());  // the reset turned the switch off
}

TEST_F(NullBackendTest, SettingsGivenWhileNothingIsDrawnReachTheOpenGlBackend) {
    settings::GraphicsParams p;
    p.bloom = true;
    p.gamma = 1.25f;
    backend().setPostProcessing(p);
    EXPECT_TRUE(gl::settingsState().postProcess.bloom);
    EXPECT_EQ(gl::settingsState().postProcess.gamma, 1.25f);
    gl::settingsState() = {};
}

}  // namespace
}  // namespace ambrel::gx
