// The draw path on a real context: start-up, batching decisions, both stream upload modes and
// what ends up in the pixels.
#include "game/gx/draw/draw_path.h"

#include <gtest/gtest.h>

#include <string>

#include "game/gx/backends/gl_suppress.h"
#include "game/gx/frame/frame_begin.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/gl/perf_hooks.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_enums.h"
#include "game/gx/state/gx_state.h"
#include "game/gx/state/immediate_vertices.h"
#include "tests/gx/gx_gl_test.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/output_capture.h"

namespace ambrel::gx::test {
namespace {

using ambrel::test::nearColor;

const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};

class DrawPathTest : public GxGlTest {};

TEST_F(DrawPathTest, StartUpReportsAWorkingBackEnd) {
    const std::string& log = startupLog();
    EXPECT_NE(log.find("[PC Port] OpenGL context: "), std::string::npos) << log;
    EXPECT_NE(log.find("[PC Port] TEV evaluator shaders compiled and linked OK\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[PC Port] Scalable render target: active (scale 1.00), depth: texture (readable)\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[PC Port] OpenGL backend and GLSL shaders initialized successfully\n"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
}

TEST_F(DrawPathTest, RedQuadReadsBackRed) {
    drawQuad(-0.5f, -0.5f, 0.5f, 0.5f, kRed);
    EXPECT_EQ(batchesAfterFlush(), 1u);
    EXPECT_TRUE(nearColor(pixelAt(0, 0), kRed)) << pixelAt(0, 0);
    EXPECT_TRUE(nearColor(pixelAt(0.8f, 0.8f), Rgba{0, 0, 0, 255})) << pixelAt(0.8f, 0.8f);
}

void strip(float x0, Rgba c) {
    beginVertices(kTriangleStrip, 0, 4);
    vertexPosition3f(x0, -0.5f, 0);
    vertexColor4u8(c.r, c.g, c.b, c.a);
    vertexPosition3f(x0, 0.5f, 0);
    vertexPosition3f(x0 + 0.4f, -0.5f, 0);
    vertexPosition3f(x0 + 0.4f, 0.5f, 0);
    endVertices();
}

TEST_F(DrawPathTest, TwoStripsUnderEqualStateAreOneBatchWithStripWinding) {
    strip(-0.8f, kRed);
    strip(0.2f, kGreen);
    ASSERT_TRUE(gl::batch().open);
    EXPECT_EQ(gl::batch().draws, 2u);
    ASSERT_EQ(gl::batch().vertices.size(), 12u);
    // Second strip's second triangle (odd i = 3) is ([2], [1], [3]): x of [2] is the right edge.
    EXPECT_FLOAT_EQ(gl::batch().vertices[9].position[0], 0.6f);
    EXPECT_FLOAT_EQ(gl::batch().vertices[10].position[1], 0.5f);
    EXPECT_EQ(batchesAfterFlush(), 1u);
    EXPECT_TRUE(nearColor(pixelAt(-0.6f, 0), kRed)) << pixelAt(-0.6f, 0);
    EXPECT_TRUE(nearColor(pixelAt(0.4f, 0), kGreen)) << pixelAt(0.4f, 0);
}

TEST_F(DrawPathTest, PrimitiveClassesDecideMerging) {
    auto lines = [](std::uint32_t primitive, int n) {
        beginVertices(static_cast<gx::Primitive>(primitive), 0, static_cast<std::uint16_t>(n));
        for (int i = 0; i < n; ++i)
            vertexPosition3f(-0.5f + 0.1f * static_cast<float>(i), 0.1f * static_cast<float>(i & 1), 0);
        endVertices();
    };
    lines(kLines, 2);
    lines(kLineStrip, 3);
    EXPECT_EQ(gl::batch().glMode, static_cast<std::uint32_t>(GL_LINES));
    EXPECT_EQ(gl::batch().vertices.size(), 6u);
    EXPECT_EQ(batchesAfterFlush(), 1u);
    lines(kLines, 2);
    drawQuad(-0.1f, -0.1f, 0.1f, 0.1f, kRed);
    EXPECT_EQ(batchesAfterFlush(), 3u);
}

TEST_F(DrawPathTest, FogChangeBetweenEqualDrawsSplitsTheBatch) {
    drawQuad(-0.9f, -0.5f, -0.1f, 0.5f, kRed);
    setFog(2, 100, 500, 1, 1000, 0x00FFFFFF);
    drawQuad(0.1f, -0.5f, 0.9f, 0.5f, kBlue);
    EXPECT_EQ(batchesAfterFlush(), 2u);
    EXPECT_TRUE(nearColor(pixelAt(-0.5f, 0), kRed)) << pixelAt(-0.5f, 0);
    EXPECT_TRUE(nearColor(pixelAt(0.5f, 0), kBlue)) << pixelAt(0.5f, 0);
}

TEST_F(DrawPathTest, KonstSelectorChangeGivesEachDrawItsOwnConstant) {
    // One stage whose colour is the konstant: d = konst, alpha d = konst alpha.
    setTevColorInputs(0, gx::kColorInZero, gx::kColorInZero, gx::kColorInZero, gx::kColorInKonst);
    setTevAlphaInputs(0, gx::kAlphaInZero, gx::kAlphaInZero, gx::kAlphaInZero, gx::kAlphaInKonst);
    setTevKonstColor(0, 0xFF0000FF);  // red
    setTevKonstColor(1, 0xFF00FF00);  // green
    setTevKonstColorSelect(0, 12);    // konst 0's colour
    drawQuad(-0.9f, -0.5f, -0.1f, 0.5f, kBlue);
    setTevKonstColorSelect(0, 13);  // konst 1's colour
    drawQuad(0.1f, -0.5f, 0.9f, 0.5f, kBlue);
    EXPECT_EQ(batchesAfterFlush(), 2u);
    EXPECT_TRUE(nearColor(pixelAt(-0.5f, 0), kRed)) << pixelAt(-0.5f, 0);
    EXPECT_TRUE(nearColor(pixelAt(0.5f, 0), kGreen)) << pixelAt(0.5f, 0);
}

TEST_F(DrawPathTest, AmbientBoostAroundOneDrawIsNotMergedWithItsNeighbours) {
    setChannelControl(gx::kChannelColor0Alpha0, 1, gx::kSourceRegister, gx::kSourceVertex, 0, gx::kDiffuseNone,
                      gx::kAttenuationNone);  // lit by ambient only, material from the vertex
    setChannelAmbientColor(0xFF000080);       // ambient red 128
    drawQuad(-0.9f, -0.5f, -0.4f, 0.5f, Rgba{255, 255, 255, 255});
    setAmbientBoost(0x000000FF);  // + red 255
    drawQuad(-0.3f, -0.5f, 0.3f, 0.5f, Rgba{255, 255, 255, 255});
    clearAmbientBoost();
    drawQuad(0.4f, -0.5f, 0.9f, 0.5f, Rgba{255, 255, 255, 255});
    EXPECT_EQ(batchesAfterFlush(), 3u);
    EXPECT_TRUE(nearColor(pixelAt(-0.6f, 0), Rgba{128, 0, 0, 255})) << pixelAt(-0.6f, 0);
    EXPECT_TRUE(nearColor(pixelAt(0, 0), Rgba{255, 0, 0, 255})) << pixelAt(0, 0);
    EXPECT_TRUE(nearColor(pixelAt(0.6f, 0), Rgba{128, 0, 0, 255})) << pixelAt(0.6f, 0);
}

TEST_F(DrawPathTest, BatchingSwitchedOffFlushesEveryDraw) {
    ambrel::test::ScopedEnv env;
    env.set("BUDLET_BATCH", "0");
    gl::rereadDrawSwitches();
    drawQuad(-0.9f, -0.5f, -0.1f, 0.5f, kRed);
    EXPECT_FALSE(gl::batch().open);
    drawQuad(0.1f, -0.5f, 0.9f, 0.5f, kRed);
    EXPECT_EQ(batchesAfterFlush(), 2u);
    EXPECT_TRUE(nearColor(pixelAt(0.5f, 0), kRed));
}

TEST_F(DrawPathTest, SuppressedOutputCountsAndDiscards) {
    setGlSuppressed(true);
    for (int i = 0; i < 3; ++i) drawQuad(-0.5f, -0.5f, 0.5f, 0.5f, kRed);
    EXPECT_EQ(skippedDraws(), 3u);
    EXPECT_TRUE(gx::context().immediate.vertices.empty());
    EXPECT_FALSE(gx::context().immediate.open);
    setGlSuppressed(false);
    EXPECT_EQ(batchesAfterFlush(), 0u);
    EXPECT_TRUE(nearColor(pixelAt(0, 0), Rgba{0, 0, 0, 255}));
}

// Shrinks the stream buffer so that growth and wrapping are cheap to reach.
void shrinkStream(std::size_t bytes) {
    gl::fns().glBindBuffer(GL_ARRAY_BUFFER, gl::streamBuffer().buffer);
    gl::fns().glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
    gl::streamBuffer().capacity = bytes;
    gl::streamBuffer().writeHead = 0;
    gl::streamBuffer().fencedUpTo = 0;
}

void manyTriangles(int triangles, Rgba c) {
    beginVertices(kTriangles, 0, static_cast<std::uint16_t>(3 * triangles));
    vertexColor4u8(c.r, c.g, c.b, c.a);
    for (int i = 0; i < triangles; ++i) {
        vertexPosition3f(-0.5f, -0.5f, 0);
        vertexPosition3f(0.5f, -0.5f, 0);
        vertexPosition3f(0.5f, 0.5f, 0);
    }
    endVertices();
}

class StreamModeTest : public GxGlTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        env_.set("BUDLET_VBO_MAP", GetParam());
        GxGlTest::SetUp();
    }
    void TearDown() override {
        GxGlTest::TearDown();
        if (gl_) shrinkStream(gl::kInitialStreamCapacity);
    }
    ambrel::test::ScopedEnv env_;
};

TEST_P(StreamModeTest, BatchLargerThanTheBufferDoublesItsCapacity) {
    shrinkStream(4096);
    manyTriangles(33, kGreen);  // 99 vertices, 7524 bytes
    EXPECT_EQ(batchesAfterFlush(), 1u);
    EXPECT_EQ(gl::streamBuffer().capacity, 8192u);
    EXPECT_EQ(gl::streamBuffer().writeHead, 99 * gl::kVertexBytes);
    EXPECT_TRUE(nearColor(pixelAt(0.3f, -0.3f), kGreen)) << pixelAt(0.3f, -0.3f);
}

TEST_P(StreamModeTest, BatchBehindTheEndOfTheBufferStartsAgainAtZero) {
    shrinkStream(8192);
    manyTriangles(20, kRed);  // 4560 bytes
    EXPECT_EQ(batchesAfterFlush(), 1u);
    manyTriangles(20, kBlue);  // does not fit behind the first
    EXPECT_EQ(batchesAfterFlush(), 2u);
    EXPECT_EQ(gl::streamBuffer().capacity, 8192u);
    EXPECT_EQ(gl::streamBuffer().writeHead, 60 * gl::kVertexBytes);
    EXPECT_TRUE(gl::streamBuffer().fences.empty());  // the fence over the first batch was waited for
    EXPECT_TRUE(nearColor(pixelAt(0.3f, -0.3f), kBlue)) << pixelAt(0.3f, -0.3f);
}

// A frame begun with the world off (a fast-forward's progress screen) keeps writing behind the
// batches before it instead of respecifying the whole buffer, and so does a frame with the world
// on: the buffer is respecified only when it fills (the mapped ring fences the frame's range).
TEST_P(StreamModeTest, FrameBegunWithTheWorldOnOrOffKeepsTheStreamBuffer) {
    shrinkStream(8192);
    manyTriangles(10, kRed);  // 2280 bytes
    EXPECT_EQ(batchesAfterFlush(), 1u);
    setWorldDrawingOff(true);
    gl::beginGlFrame();
    EXPECT_EQ(gl::streamBuffer().writeHead, 30 * gl::kVertexBytes);
    EXPECT_EQ(gl::streamBuffer().capacity, 8192u);
    manyTriangles(10, kBlue);
    EXPECT_EQ(batchesAfterFlush(), 2u);
    EXPECT_EQ(gl::streamBuffer().writeHead, 60 * gl::kVertexBytes);
    manyTriangles(20, kGreen);  // does not fit behind the first two: the ring starts again
    EXPECT_EQ(batchesAfterFlush(), 3u);
    EXPECT_EQ(gl::streamBuffer().capacity, 8192u);
    EXPECT_EQ(gl::streamBuffer().writeHead, 60 * gl::kVertexBytes);
    setWorldDrawingOff(false);
    gl::beginGlFrame();
    EXPECT_EQ(gl::streamBuffer().writeHead, 60 * gl::kVertexBytes);
    EXPECT_EQ(gl::streamBuffer().capacity, 8192u);
    manyTriangles(10, kRed);
    gl::flushBatch();
    EXPECT_EQ(gl::streamBuffer().writeHead, 90 * gl::kVertexBytes);
}

INSTANTIATE_TEST_SUITE_P(SubDataAndMappedRing, StreamModeTest, ::testing::Values("0", "1"),
                         [](const auto& info) { return std::string(info.param[0] == '1' ? "MappedRing" : "SubData"); });

TEST_F(DrawPathTest, StateKeyCheckFindsASetterThatForgotToBump) {
    ambrel::test::ScopedEnv env;
    env.set("BUDLET_STATEKEY_CHECK", "1");
    gl::rereadDrawSwitches();
    drawQuad(-0.9f, -0.5f, -0.6f, 0.5f, kRed);  // opens the batch (and selects the program)
    drawQuad(-0.5f, -0.5f, -0.2f, 0.5f, kRed);  // joins it; the key is now cached for this generation
    gx::context().state.tevColors[1].r = 0.5f;  // behind the setters' back
    ambrel::test::StderrCapture err;
    drawQuad(0.1f, -0.5f, 0.9f, 0.5f, kRed);
    EXPECT_NE(err.take().find("[PC GX statekey] state changed without state_touched() (gen "), std::string::npos);
    EXPECT_EQ(batchesAfterFlush(), 2u);
}

// With statistics on, the frame's end pushes one sample per channel and names a frame whose
// display lists were slow while they built meshes.
TEST_F(DrawPathTest, FrameEndSamplesAndReportsSlowMeshBuilding) {
    static int samples = 0;
    samples = 0;
    const gl::PerfHooks saved = gl::perfHooks();
    gl::perfHooks().tickStatsEnabled = [] { return true; };
    gl::perfHooks().pushSample = [](int, double) { ++samples; };
    const auto frame = [](std::uint64_t built, double listMs) {
        gl::drawStats().meshesBuilt = built;
        gl::drawStats().meshBytesBuilt = built * 3072;
        gl::drawStats().meshBuildMs = 2.5;
        gl::drawStats().displayListMs = listMs;
        ambrel::test::StdoutCapture out;
        gl::endFrameStatistics();
        return out.take();
    };
    EXPECT_EQ(frame(0, 20.0), "");
    EXPECT_EQ(frame(2, 8.0), "");
    const std::string slow = frame(2, 12.34);
    gl::perfHooks() = saved;
    EXPECT_NE(slow.find("[PC MESH] frame " + std::to_string(gl::frameCounter()) +
                        ": 2 meshes built (6 KB, upload 2.5 ms), display lists 12.3 ms\n"),
              std::string::npos)
        << slow;
    EXPECT_EQ(samples, 3 * 20);
    EXPECT_EQ(gl::drawStats().meshesBuilt, 0u);
}

// The frame statistics the application records after its draw count the frame once: the frame's
// end then only closes it, and a frame that recorded nothing is recorded by its end.
TEST_F(DrawPathTest, AFrameIsCountedOnceWhetherOrNotItRecordedItsStatistics) {
    const std::uint64_t before = gl::frameCounter();
    gl::recordFrameStats();
    gl::endFrameStatistics();
    EXPECT_EQ(gl::frameCounter(), before + 1);
    gl::endFrameStatistics();
    EXPECT_EQ(gl::frameCounter(), before + 2);
}

// The GPU frame timer opens one timing record per frame number, however many passes draw it, and
// nothing at all without timer queries.
TEST_F(DrawPathTest, TheGpuFrameTimerKeepsOneRecordPerFrameNumber) {
    const bool saved = gl::capabilities().timerQueriesReady;
    gl::GpuTimers& t = gl::gpuTimers();
    const std::uint64_t records = t.timedFrames;
    gl::capabilities().timerQueriesReady = false;
    gl::gpuTimerBeginFrame(records + 100);
    EXPECT_EQ(t.timedFrames, records);
    EXPECT_FALSE(t.frameOpen);

    gl::capabilities().timerQueriesReady = true;
    struct Step {
        std::uint64_t frame;
        std::uint64_t newRecords;
    };
    const std::uint64_t first = records + 200;
    for (const Step& step : {Step{first, 1}, Step{first, 1}, Step{first + 1, 2}}) {
        gl::gpuTimerBeginFrame(step.frame);
        EXPECT_TRUE(t.frameOpen) << step.frame;
        EXPECT_EQ(t.timedFrame, step.frame);
        EXPECT_EQ(t.timedFrames, records + step.newRecords) << step.frame;
        gl::gpuTimerEndFrame();
        EXPECT_FALSE(t.frameOpen);
    }
    gl::capabilities().timerQueriesReady = saved;
}

}  // namespace
}  // namespace ambrel::gx::test
