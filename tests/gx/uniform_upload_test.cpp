// The uniform value cache and the per-batch upload on a real context, and the ubershader's
// arithmetic seen through the pixels.
#include "game/gx/programs/uniform_upload.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/gx/draw/draw_path.h"
#include "game/gx/frame/scene_target.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/gl/perf_counters.h"
#include "game/gx/programs/tev_program.h"
#include "game/gx/programs/ubershader.h"
#include "game/gx/programs/uniform_cache.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_enums.h"
#include "game/gx/state/gx_state.h"
#include "game/gx/state/immediate_vertices.h"
#include "game/gx/state/texture_map_bindings.h"
#include "tests/gx/gx_gl_test.h"
#include "tests/support/environment_skip.h"
#include "tests/support/output_capture.h"

namespace ambrel::gx::test {
namespace {

using ambrel::test::nearColor;

// Runs on the base fixture's GL context with the TEV program selected and the uniform cache
// pointed at it, so that cached writes are compared with that program's own record.
class UniformUploadTest : public GxGlTest {
protected:
    void SetUp() override {
        GxGlTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it is
        // checked here before any further GL work.
        if (IsSkipped() || HasFatalFailure()) return;
        gl::selectTevProgram();
        gl::selectUniformCache(gl::currentProgram());
    }
    // GL gives location -1 for a uniform that is not active in the linked program, so callers
    // cannot assume a valid one.
    static std::int32_t location(int slot) { return gl::currentLocations().slot[slot]; }
    // The first of the slots whose location the cache covers; the driver decides where uniforms go.
    static std::int32_t cachedLocation(std::initializer_list<int> slots) {
        // Locations from 0 up to, but not including, kCachedUniformLocations are covered. If no
        // candidate qualifies the result is -1, which the callers turn into a failure with
        // ASSERT_GE.
        for (int slot : slots) {
            const std::int32_t l = location(slot);
            if (l >= 0 && l < gl::kCachedUniformLocations) return l;
        }
        return -1;
    }
    // GL writes made by `write`.
    template <typename F>
    static std::uint64_t writesOf(F write) {
        // The counter keeps running across tests, so the difference is what matters, not the
        // total.
        const std::uint64_t before = gl::uniformGlWrites();
        write();
        return gl::uniformGlWrites() - before;
    }
};

TEST_F(UniformUploadTest, CachedWritesSkipRepeatsUntilTheGenerationMoves) {
    // Several int uniforms are offered because any one will do: the test is about the cache, not
    // about what the value means to the shader.
    const std::int32_t stages = cachedLocation({gl::kUNumStages, gl::kUFastPath, gl::kUAlphaComp0, gl::kUAlphaOp,
                                                gl::kUPerPixel, gl::kUChan0En, gl::kUTcMode, gl::kUTex});
    ASSERT_GE(stages, 0);
    // The first write reaches GL and the repeat is dropped.
    EXPECT_EQ(writesOf([&] {
                  gl::setUniform1i(stages, 3);
                  gl::setUniform1i(stages, 3);
              }),
              1u);
    // Selecting the program this way makes the recorded values stale, so the same 3 has to be sent
    // once more.
    gl::useProgramUncached(gl::currentProgram());
    EXPECT_EQ(writesOf([&] { gl::setUniform1i(stages, 3); }), 1u);
    // A write to location -1 is dropped before it is counted.
    EXPECT_EQ(writesOf([&] { gl::setUniform1i(-1, 3); }), 0u);
}

TEST_F(UniformUploadTest, FloatEqualityForOneFloatBitsForFourFloats) {
    // The cache keeps each kind apart, so one covered location serves both (GL's type complaint is drained).
    const std::int32_t four = cachedLocation({gl::kUMaterialColor, gl::kUTevPrev, gl::kUTevReg0, gl::kUTevKonst,
                                              gl::kUAmbColor, gl::kULightPos, gl::kUMaterialColor1});
    const std::int32_t one = four;
    ASSERT_GE(four, 0);
    // 0.0f == -0.0f holds for floats, so the second write counts as a repeat and is skipped.
    EXPECT_EQ(writesOf([&] {
                  gl::setUniform1f(one, 0.0f);
                  gl::setUniform1f(one, -0.0f);
              }),
              1u);
    // Here the bits are compared, and the sign bit of -0.0f differs, so both writes go out.
    EXPECT_EQ(writesOf([&] {
                  gl::setUniform4f(four, 0.0f, 0, 0, 0);
                  gl::setUniform4f(four, -0.0f, 0, 0, 0);
              }),
              2u);
    // glGetError hands back one recorded error per call, so it is called until none is left and
    // later checks start without old errors.
    while (glGetError() != GL_NO_ERROR) {
    }
}

TEST_F(UniformUploadTest, HighLocationsAndUnknownProgramsBypassTheCache) {
    // The first location past the cached range has no record to compare with, so even an identical
    // value is written again.
    EXPECT_EQ(writesOf([&] {
                  gl::setUniform1i(gl::kCachedUniformLocations, 1);
                  gl::setUniform1i(gl::kCachedUniformLocations, 1);
              }),
              2u);
    while (glGetError() != GL_NO_ERROR) {
    }
    const std::uint32_t generation = gl::uniformCacheGeneration();
    // A program number the cache has no record for falls back to the shared record. Selecting it
    // moves the generation every time, even for the same number twice, which gives the +2 below.
    gl::selectUniformCache(5000);
    EXPECT_TRUE(gl::sharedUniformRecordCurrent());
    gl::selectUniformCache(5000);
    EXPECT_EQ(gl::uniformCacheGeneration(), generation + 2);
    // Going back to a program with its own record leaves the shared one and does not move the
    // generation.
    gl::selectUniformCache(gl::currentProgram());
    EXPECT_FALSE(gl::sharedUniformRecordCurrent());
    EXPECT_EQ(gl::uniformCacheGeneration(), generation + 2);
}

TEST_F(UniformUploadTest, UnchangedStateUploadsAlmostNothingTheSecondTime) {
    const std::uint64_t first = writesOf([] { gl::uploadUniforms(false, 0); });
    const std::uint64_t second = writesOf([] { gl::uploadUniforms(false, 0); });
    const std::uint64_t third = writesOf([] { gl::uploadUniforms(false, 0); });
    // What remains is the output tint and the uniforms the driver placed beyond the cached locations.
    EXPECT_LT(second, first);
    // Equal counts show that the remainder is a fixed cost per upload and does not grow.
    EXPECT_EQ(third, second);
}

TEST_F(UniformUploadTest, PaletteIsSkippedWhileItsMatricesAreUnchanged) {
    gx::context().immediate.perVertexMatrix = 1;
    // The request for 30 entries is recorded as 21, so the later request for 21 finds the same
    // size and can be skipped.
    EXPECT_EQ(writesOf([] { gl::uploadMatrixPalette(30); }), 2u);  // clamped to 21 entries, both palettes
    EXPECT_EQ(gl::paletteSkip().size, 21);
    EXPECT_EQ(writesOf([] { gl::uploadMatrixPalette(21); }), 0u);
    const float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    // A 3x4 matrix takes three rows, so 60 is 20 * 3, the last of the 21 entries. Loading it makes
    // the next upload send both palettes again; 61 falls between entries and does not.
    loadPositionMatrix(m, 60);
    EXPECT_EQ(writesOf([] { gl::uploadMatrixPalette(21); }), 2u);
    loadPositionMatrix(m, 61);  // not a palette slot
    EXPECT_EQ(writesOf([] { gl::uploadMatrixPalette(21); }), 0u);
    gx::context().immediate.perVertexMatrix = 0;
}

TEST_F(UniformUploadTest, LightMaskTakesItsFourLowestLights) {
    LightObject light{};
    initLightColor(&light, 0xFFFFFFFF);
    // The same light goes into all eight slots, so each bit of the channel's mask refers to a
    // loaded light.
    loadLightObjects(&light, 0xFF);
    setChannelControl(gx::kChannelColor0, 1, gx::kSourceRegister, gx::kSourceVertex, 0xF6, gx::kDiffuseSigned,
                      gx::kAttenuationNone);  // six lights: 1, 2, 4, 5, 6, 7
    gl::uploadUniforms(false, 0);
    // A failed query leaves the variable untouched, and -1 cannot be mistaken for a light count.
    GLint count = -1;
    // Read back from GL, so this checks what reached the program and not what the cache believes.
    gl::fns().glGetUniformiv(gl::currentProgram(), location(gl::kUNumLights), &count);
    EXPECT_EQ(count, 4);
}

TEST_F(UniformUploadTest, StageTexturesAreBoundToTheirUnits) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The texture is blue and the quads are red, so a blue pixel proves that the texture was
    // sampled.
    const unsigned char blue[4] = {0, 0, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, blue);
    // The default minifying filter expects mipmaps. With a single level the texture would be
    // incomplete and would not sample as blue.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    struct Case {
        std::uint32_t map;
        bool fastPath;
    };
    // Map 0 takes the fast path and map 3 does not, so both ways of binding a stage's texture are
    // drawn.
    for (const Case c : {Case{0, true}, Case{3, false}}) {
        // Cleared in each round, so that map 0 from the first case cannot supply the texture in
        // the second.
        ambrel::gx::context().textureMaps = {};
        ambrel::gx::context().textureMaps.names[c.map] = texture;
        ambrel::gx::context().textureMaps.loaded[c.map] = 1;
        setTevStageSources(0, 0, c.map, gx::kChannelNull);
        setTevStagePreset(0, gx::kTevReplace);  // the texture alone
        EXPECT_EQ(gl::fastPathKind(gx::context().state) == 1, c.fastPath);
        drawQuad(-0.5f, -0.5f, 0.5f, 0.5f, Rgba{255, 0, 0, 255});
        gl::flushBatch();
        EXPECT_EQ(gl::boundTextureUnits()[c.map], texture);
        EXPECT_TRUE(nearColor(pixelAt(0, 0), Rgba{0, 0, 255, 255})) << "map " << c.map << " " << pixelAt(0, 0);
    }
    // Drawing with map 3 needs another texture unit; afterwards unit 0 must be active again for
    // code that binds without choosing a unit.
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    glDeleteTextures(1, &texture);
    ambrel::gx::context().textureMaps = {};
    // Deleting the texture resets GL's own bindings to 0 and frees its name for reuse. The record
    // must follow, or a new texture with the same name would look already bound.
    for (auto& unit : gl::boundTextureUnits()) unit = 0;
}

// One stage computing d + a (1 - c) + b c from TEV register 0 (a), nothing else.
void registerStage(std::uint32_t colorOp) {
    // With b, c and d zero the formula reduces to a, so the pixel shows what happened to the input
    // itself.
    setTevColorInputs(0, gx::kColorIn0, gx::kColorInZero, gx::kColorInZero, gx::kColorInZero);
    setTevAlphaInputs(0, gx::kAlphaInZero, gx::kAlphaInZero, gx::kAlphaInZero, gx::kAlphaInKonst);  // konst alpha: 1
    setTevColorOperation(0, static_cast<gx::TevOp>(colorOp), gx::kTevBiasZero, gx::kTevScale1, true, gx::kTevPrevious);
}

TEST_F(UniformUploadTest, CombinerInputsWrapAtEightBits) {
    registerStage(0);
    // The signed setter is used because 306 does not fit in eight bits. Red keeps its low eight
    // bits, 306 - 256 = 50, instead of being clamped to 255; 128 and 0 are in range and stay as
    // they are.
    setTevColorSigned(1, 306, 128, 0, 255);  // register 0 = (1.2, 0.5, 0): red wraps to 50
    drawQuad(-0.5f, -0.5f, 0.5f, 0.5f, Rgba{255, 255, 255, 255});
    gl::flushBatch();
    EXPECT_TRUE(nearColor(pixelAt(0, 0), Rgba{50, 128, 0, 255})) << pixelAt(0, 0);
}

TEST_F(UniformUploadTest, AlphaTestCombinesBothComparisons) {
    struct Case {
        std::uint32_t comp0, op, comp1;
        bool drawn;
    };
    // Comparison 0 never passes and 7 always does; the operations 0 to 3 are and, or, xor and
    // xnor. For example {0, 2, 7} is false xor true, so the quad is drawn, while {7, 3, 0} is true
    // xnor false, so it is not.
    const Case cases[] = {{7, 0, 7, true}, {0, 1, 7, true}, {0, 0, 7, false}, {0, 2, 7, true}, {7, 3, 0, false}};
    for (const Case& c : cases) {
        // Without the clear, a rejected quad would leave the previous case's white pixel in place,
        // and old depth values could affect the next quad.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        setAlphaCompare(static_cast<gx::CompareFunction>(c.comp0), 0, static_cast<gx::AlphaOp>(c.op),
                        static_cast<gx::CompareFunction>(c.comp1), 0);
        drawQuad(-0.5f, -0.5f, 0.5f, 0.5f, Rgba{255, 255, 255, 255});
        gl::flushBatch();
        const Rgba want = c.drawn ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
        EXPECT_TRUE(nearColor(pixelAt(0, 0), want)) << c.comp0 << "/" << c.op << "/" << c.comp1;
    }
}

TEST_F(UniformUploadTest, UbershaderFromTheBinaryCacheIsReportedLikeABuild) {
    ambrel::test::StdoutCapture out;
    // The program is already linked, so it passes the check and comes back under the same name,
    // with both messages printed.
    EXPECT_EQ(gl::finishUbershaderFromCache(gl::ubershaderProgram()), gl::ubershaderProgram());
    EXPECT_EQ(out.take(),
              "[PC Port] Ubershader loaded from binary cache\n"
              "[PC Port] TEV evaluator shaders compiled and linked OK\n");
}

TEST_F(UniformUploadTest, PipelineTracesOfFiveAndSevenStageDrawsUnderALabel) {
    static const char kLabel[] = "actor";
    // Tracing is a process-wide switch; it is turned off again at the end, along with the
    // counters, labels and vertices.
    gl::perfStatsOn() = true;
    gl::perfSetLabel(kLabel);
    setTevColor(1, 0xFF0000FF);                             // register 0: opaque red
    setTevStageSources(1, 2, 3, gx::kChannelColor0Alpha0);  // stage 1 samples map 3 at coordinate set 2
    // Two opposite corners are enough, because the geometry line prints the minimum and maximum of
    // positions and texture coordinates.
    gx::context().immediate.vertices.assign(2, ImmediateVertex{});
    gx::context().immediate.vertices[0].position[0] = -0.5f;
    gx::context().immediate.vertices[0].position[1] = -0.25f;
    gx::context().immediate.vertices[1].position[0] = 0.5f;
    gx::context().immediate.vertices[1].position[1] = 0.75f;
    gx::context().immediate.vertices[0].texCoord[2][0] = 0.1f;
    gx::context().immediate.vertices[0].texCoord[2][1] = 0.2f;
    gx::context().immediate.vertices[1].texCoord[2][0] = 0.3f;
    gx::context().immediate.vertices[1].texCoord[2][1] = 0.4f;
    // Sets the stage count and returns what one upload writes to stderr, where these traces go.
    auto traceOf = [](std::uint8_t stages) {
        setTevStageCount(stages);
        ambrel::test::StderrCapture err;
        gl::uploadUniforms(false, 0);
        return err.take();
    };
    const std::string geometry = " verts=2 ndc=(-0.500,-0.250)-(0.500,0.750) uv2=(0.100,0.200)-(0.300,0.400)\n";
    const std::string first = traceOf(5);
    // rfind at position 0 asks whether the text starts with this line. Register 0 prints as r1,
    // since r0 is the previous-stage register.
    EXPECT_EQ(first.rfind("[PERF TEVPIPE5 actor] regs r0=(0.000,0.000,0.000,0.000) r1=(1.000,0.000,0.000,1.000) "
                          "r2=(0.000,0.000,0.000,0.000) r3=(0.000,0.000,0.000,0.000)\n",
                          0),
              0u)
        << first;
    // The tex field ends in map 3 and coordinate set 2, as set for stage 1 above.
    EXPECT_NE(first.find("[PERF TEVPIPE5 actor] s1 C=15,15,15,10->0 A=7,7,7,5->0 tex=1/3/2 ras=0 op=0/0 bias=0/0 "
                         "scale=0/0 clamp=1/1\n"),
              std::string::npos)
        << first;
    // Stages count from 0, so s4 is the last of five.
    EXPECT_NE(first.find("[PERF TEVPIPE5 actor] s4 "), std::string::npos);
    EXPECT_NE(first.find("\n[PERF TEVGEOM5 actor #0]" + geometry), std::string::npos) << first;
    // The register and stage lines come with the first trace alone; the next three give just the
    // geometry.
    for (unsigned trace = 1; trace < 4; ++trace) {
        EXPECT_EQ(traceOf(5), "[PERF TEVGEOM5 actor #" + std::to_string(trace) + "]" + geometry);
    }
    EXPECT_EQ(traceOf(5), "");  // four per stage count and label
    // Seven stages count apart; other stage counts are not traced.
    EXPECT_NE(traceOf(7).find("[PERF TEVGEOM7 actor #0]"), std::string::npos);
    EXPECT_EQ(traceOf(6), "");
    gl::perfClearLabel();
    for (auto& slot : gl::perfLabels()) slot = {};
    // The counts were emptied just before, so it is the missing label that silences the trace, not
    // the limit of four.
    EXPECT_EQ(traceOf(5), "");
    gl::perfStatsOn() = false;
    gl::perfCounters() = {};
    gx::context().immediate.vertices.clear();
}

TEST_F(UniformUploadTest, FileSelectDrawLinesPrintEachDrawKindOnceAndAtMostSixWideQuads) {
    // The record of printed draws outlives a test, so it is emptied first or earlier draws could
    // use up the limits.
    gl::fileSelectTraces() = {};
    ImmediateInput& in = gx::context().immediate;
    in.vertices.assign(2, ImmediateVertex{});
    in.vertices[0].position[0] = -0.9f;  // reaches the left side
    in.vertices[1].position[0] = 0.1f;
    in.vertices[1].position[1] = 0.5f;
    // Red sits in the lowest byte: 0x10, 0x20, 0x40 and 0x80 print as C1=(16,32,64,128).
    setTevColor(2, 0x80402010);  // register 1
    auto traceOf = [] {
        ambrel::test::StdoutCapture out;
        gl::traceFileSelectDraw();
        return out.take();
    };
    const std::string quad =
        "[PC Port] FILESEL quad: ndc=(-0.90,0.00)-(0.10,0.50) spanX=1.00 C1=(16,32,64) dst=INVSRCALPHA\n";
    EXPECT_EQ(traceOf(),
              "[PC Port] FILESEL draw: blend=1 src=SRCALPHA dst=INVSRCALPHA tevC=(15,15,15,10) tevA=(7,7,7,5) "
              "C0=(0,0,0,0) C1=(16,32,64,128) fog=0 prog=" +
                  std::to_string(gl::currentProgram()) + " verts=2\n" + quad);
    EXPECT_EQ(traceOf(), quad);  // the same kind of draw is told once
    // Register 1's red, the blend factors and stage 0's colour inputs tell draws apart, up to twelve of them.
    int drawLines = 1;
    // Each red value makes a new kind of draw. One kind is already recorded, so eleven of these
    // thirteen still print a draw line and the last two do not. The quad line is limited
    // separately and also reaches its cap here.
    for (std::uint32_t red = 1; red <= 13; ++red) {
        setTevColor(2, red);
        drawLines += traceOf().find("FILESEL draw:") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(drawLines, gl::kFileSelectDrawSignatures);
    EXPECT_EQ(gl::fileSelectTraces().quadLines, gl::kFileSelectQuadLines);
    // A narrow draw in the middle is no side quad.
    gl::fileSelectTraces() = {};
    // The quad now runs from -0.1 to 0.1. The record was emptied just above, so a missing quad
    // line is due to the shape and not to a used-up limit.
    in.vertices[0].position[0] = -0.1f;
    EXPECT_EQ(traceOf().find("FILESEL quad"), std::string::npos);
    in.vertices.clear();
    gl::fileSelectTraces() = {};
}

TEST_F(UniformUploadTest, FileSelectPixelProbeTellsTheStateTheSamplesAndTheScanRow) {
    if (!gl::capabilities().sceneTargetActive) AMBREL_SKIP_WITHOUT_ENVIRONMENT() << "no scene target";
    const int w = gl::sceneTarget().width, h = gl::sceneTarget().height;
    // As bytes the clear colour is 0.2 * 255 = 51, 0.4 * 255 = 102 and 0.6 * 255 = 153, the values
    // expected in every sample below.
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The clear colour is GL state that stays set, so black is put back at once for later clears.
    glClearColor(0, 0, 0, 1);
    ambrel::test::StdoutCapture out;
    gl::probeFileSelectPixels("before_slots", 0);
    const std::string text = out.take();
    char header[512];
    std::snprintf(header, sizeof header,
                  "[PC Port] FILESEL before_slots: %dx%d aspect=%.3f blend=1 src=SRCALPHA "
                  "dst=INVSRCALPHA depth=1 fogReq=0 fogAllow=0 prog=",
                  w, h, static_cast<float>(w) / static_cast<float>(h));
    EXPECT_EQ(text.rfind(header, 0), 0u) << text;
    // Where the scene depth cannot be read, the probe prints -1 instead of a depth.
    const std::string depth = gl::capabilities().sceneDepthReadable ? "1.0000" : "-1.0000";
    char sample[512];
    // The left sample lies at 5% of the width and 30% of the height, in integer arithmetic: a
    // 640x480 target would give (32,144).
    std::snprintf(sample, sizeof sample, "[PC Port] FILESEL before_slots L=(%d,%d) rgb=(51,102,153) a=255 z=%s\n",
                  w / 20, h * 3 / 10, depth.c_str());
    EXPECT_NE(text.find(sample), std::string::npos) << text;
    std::snprintf(sample, sizeof sample, "[PC Port] FILESEL before_slots C=(%d,%d) rgb=(51,102,153)", w / 2, h / 2);
    EXPECT_NE(text.find(sample), std::string::npos) << text;
    // The scan uses the same row as the left sample. A doubled %% prints one percent sign.
    std::snprintf(sample, sizeof sample,
                  "[PC Port] FILESEL before_slots scan y=%d: 5%%=(51,102,153) 15%%=(51,102,153) 25%%=(51,102,153) "
                  "50%%=(51,102,153) 75%%=(51,102,153) 85%%=(51,102,153) 95%%=(51,102,153)\n",
                  h * 3 / 10);
    EXPECT_NE(text.find(sample), std::string::npos) << text;
    // The scene target must be the bound framebuffer after the probe, or the draws that follow
    // would land elsewhere.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<std::uint32_t>(bound), gl::sceneTarget().framebuffer);
}

TEST_F(UniformUploadTest, OutputTintScalesTheResult) {
    // White shows the factors directly: 0.5 * 255 rounds to 128, green stays 255 and blue drops to
    // 0. Alpha has no factor and stays 255.
    setOutputTint(0.5f, 1.0f, 0.0f);
    drawQuad(-0.5f, -0.5f, 0.5f, 0.5f, Rgba{255, 255, 255, 255});
    gl::flushBatch();
    EXPECT_TRUE(nearColor(pixelAt(0, 0), Rgba{128, 255, 0, 255})) << pixelAt(0, 0);
}

}  // namespace
}  // namespace ambrel::gx::test
