// Specialised TEV programs: the key, the generated text and the pixels they draw beside the ubershader's.
#include "game/gx/programs/tev_program.h"

#include <gtest/gtest.h>

#include <string>

#include "game/gx/draw/draw_path.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/gl/graphics_options.h"
#include "game/gx/gl/perf_counters.h"
#include "game/gx/programs/tev_shader.h"
#include "game/gx/programs/ubershader.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_state.h"
#include "platform/files.h"
#include "tests/gx/gx_gl_test.h"
#include "tests/shell/scoped_env.h"

namespace ambrel::gx::test {
namespace {

using ambrel::test::nearColor;

// Checks specialised TEV programs at three levels: the key built from the context, the fragment
// text generated from the key, and the pixels drawn. TevKeyTest needs no GL, as buildTevKey()
// reads the current context and tevFragmentSource() turns the key into a string.
// TevProgramPixelTest draws on a real context with the tevSpecialise switch off and on, and
// compares the result with the ubershader's. The renderer switches and fogAllowed() are not part
// of the scoped context, so the fixtures and tests set or restore them by hand.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class TevKeyTest : public ::testing::Test {
protected:
    // The fog byte of the key depends on this option and one test below turns it on, so each test
    // starts by turning it off. The context needs no such step, because gtest builds a new fixture
    // object for each test.
    void SetUp() override { gl::fogAllowed() = false; }
    ScopedContext context_;
};

TEST_F(TevKeyTest, StagesBeyondTheCountAndUniformValuesDoNotChangeTheKey) {
    gx::context().state.tevStageCount = 2;
    const gl::TevKey a = gl::buildTevKey();
    // With two stages in use, stage 5 must be left out of the key. The register and konst colours
    // below reach the program as uniforms, so they must not split one program into several.
    gx::context().state.tevStages[5].colorOp = 1;
    gx::context().state.tevColors[1] = {0.3f, 0.2f, 0.1f, 1};
    gx::context().state.konstColors[0] = {0, 0, 0, 0};
    const gl::TevKey b = gl::buildTevKey();
    EXPECT_TRUE(gl::tevKeyEqual(a, b));
    // Equal keys must also hash equally, or a lookup by hash could miss a program that already
    // exists.
    EXPECT_EQ(gl::tevKeyHash(a), gl::tevKeyHash(b));
    // The same edit as on stage 5, now on the last stage in use, has to give a different key.
    gx::context().state.tevStages[1].colorOp = 1;
    const gl::TevKey c = gl::buildTevKey();
    EXPECT_FALSE(gl::tevKeyEqual(a, c));
    EXPECT_NE(gl::tevKeyHash(a), gl::tevKeyHash(c));
}

TEST_F(TevKeyTest, StageCountMapsAndCoordinatesAreNormalised) {
    // The fields are set out of range on purpose: a count of 0 becomes 1, map 9 and channel -1
    // become the "none" values, and coordinate 5 becomes 3. The last is a clamp and not a mask,
    // since 5 & 3 would give 1.
    gx::context().state.tevStageCount = 0;
    gx::context().state.tevStages[0].texMap = 9;
    gx::context().state.tevStages[0].textured = 1;
    gx::context().state.tevStages[0].texCoord = 5;
    gx::context().state.tevStages[0].channel = -1;
    gl::TevKey key = gl::buildTevKey();
    EXPECT_EQ(key.stageCount(), 1);
    EXPECT_EQ(key.stage(0)[gl::kTevRecTexMap], gl::kTevNoMap);
    EXPECT_EQ(key.stage(0)[gl::kTevRecTexCoord], 3);
    EXPECT_EQ(key.stage(0)[gl::kTevRecChannel], gl::kTevNoChannel);
    gx::context().state.tevStages[0].texMap = 4;
    // A valid map number counts only while the stage is marked as textured. Otherwise stages that
    // sample nothing would get different keys for a map number they ignore.
    gx::context().state.tevStages[0].textured = 0;
    EXPECT_EQ(gl::buildTevKey().stage(0)[gl::kTevRecTexMap], gl::kTevNoMap);
    gx::context().state.tevStages[0].textured = 1;
    EXPECT_EQ(gl::buildTevKey().stage(0)[gl::kTevRecTexMap], 4);
    // The fog byte needs both the state's fogActive and the global option: it stays 0 with the
    // first alone and becomes 1 once both are set.
    gx::context().state.fogActive = 1;
    EXPECT_EQ(gl::buildTevKey().bytes[gl::kTevKeyFog], 0);
    gl::fogAllowed() = true;
    EXPECT_EQ(gl::buildTevKey().bytes[gl::kTevKeyFog], 1);
}

TEST_F(TevKeyTest, OneTexturedStageGivesStraightLineCode) {
    TevStage& t = gx::context().state.tevStages[0];
    // The four inputs fill the blend a * (1 - c) + b * c + d. As the expected text shows, 15 is
    // written as zero, 8 as the texture colour and 10 as the rasterised colour, so the stage comes
    // to texture times raster colour.
    t.colorIn[0] = 15, t.colorIn[1] = 8, t.colorIn[2] = 10, t.colorIn[3] = 15;
    t.alphaIn[0] = 7, t.alphaIn[1] = 4, t.alphaIn[2] = 5, t.alphaIn[3] = 7;
    t.texMap = 0, t.texCoord = 0, t.textured = 1;
    const std::string text = gl::tevFragmentSource(gl::buildTevKey());
    EXPECT_TRUE(contains(text, "\t\tvec4 tex = texture(uTex0, vTexCoord0);\n"));
    // The text is matched exactly, tabs and spacing included, so a change to the generator's
    // formatting fails here even if the shader's meaning stays the same.
    EXPECT_TRUE(contains(text,
                         "\t\tvec3 cMix = tevU8(vec3(0.0)) * (vec3(1.0) - tevU8(rast.rgb)) + tevU8(tex.rgb) * "
                         "tevU8(rast.rgb);\n\t\tvec3 cResult = vec3(0.0) + cMix;\n\t\tcResult = clamp("));
    // What the key does not need must not appear in the text: no swizzle for the identity swap, no
    // alpha test or reference when each fragment passes, no second lit colour and no unused
    // sampler.
    EXPECT_FALSE(contains(text, " = tex."));
    EXPECT_FALSE(contains(text, "discard"));
    EXPECT_FALSE(contains(text, "uAlphaRef"));
    EXPECT_FALSE(contains(text, "vLit1"));
    EXPECT_FALSE(contains(text, "uTex1"));
}

TEST_F(TevKeyTest, OperationsSwizzlesAndAlphaTestsAreWrittenAsConstants) {
    // With present false, the expected text must be absent. The setups are plain function
    // pointers, so the lambdas cannot capture and reach the state through gx::context().
    struct Case {
        const char* name;
        void (*setup)();
        const char* expected;
        bool present;
    };
    const Case cases[] = {
        {"texture swap", [] { gx::context().state.texSwapSelect[0] = 1; }, "\t\ttex = tex.rrra;\n", true},
        {"subtract scale 2",
         [] {
             // Scale code 1 is written as the factor 2.0, and the bias as a constant even when it
             // is 0.0.
             gx::context().state.tevStages[0].colorOp = 1;
             gx::context().state.tevStages[0].colorScale = 1;
         },
         "\t\tcResult = (cResult + 0.0) * 2.0;\n", true},
        {"packed two", [] { gx::context().state.tevStages[0].colorOp = 10; }, "float av = qa.r + qa.g * 256.0;", true},
        {"equal per component", [] { gx::context().state.tevStages[0].colorOp = 15; }, "bvec3 cpass = equal(qa, qb);",
         true},
        {"greater per component", [] { gx::context().state.tevStages[0].colorOp = 14; }, "greaterThan(qa, qb)", true},
        {"alpha op 9 no bias",
         [] {
             // Bias and scale are set on purpose although the alpha operation is 9: the generator
             // must write no bias or scale step for this operation, so the line that would begin
             // one has to be absent.
             gx::context().state.tevStages[0].alphaOp = 9;
             gx::context().state.tevStages[0].alphaBias = 1;
             gx::context().state.tevStages[0].alphaScale = 1;
         },
         "aResult = (aResult", false},
        {"never or always", [] { gx::context().state.alphaComp0 = 0, gx::context().state.alphaOp = 1; }, "discard",
         false},
        {"never and always", [] { gx::context().state.alphaComp0 = 0, gx::context().state.alphaOp = 0; },
         "\tdiscard;\n", true},
        {"greater and never",
         [] {
             // Comparison 4 reads the reference and comparison 0 becomes the constant false. The
             // generator keeps the whole expression here, unlike the row above, where the outcome
             // is known and a bare discard is written.
             gx::context().state.alphaComp0 = 4, gx::context().state.alphaComp1 = 0, gx::context().state.alphaOp = 0;
         },
         "\tif (!((prev.a > uAlphaRef0) && false)) discard;\n", true},
        {"channel 1", [] { gx::context().state.tevStages[0].channel = 1; }, "in vec3 vLit1;\n", true},
    };
    for (const Case& c : cases) {
        context_.renew();
        c.setup();
        const std::string text = gl::tevFragmentSource(gl::buildTevKey());
        EXPECT_EQ(contains(text, c.expected), c.present) << c.name;
    }
    // The last row left channel 1 selected, so the context is renewed once more. Only comparison 0
    // uses its reference now, so only uAlphaRef0 may be declared.
    context_.renew();
    gx::context().state.alphaComp0 = 4, gx::context().state.alphaComp1 = 0;
    const std::string text = gl::tevFragmentSource(gl::buildTevKey());
    EXPECT_TRUE(contains(text, "uniform float uAlphaRef0;"));
    EXPECT_FALSE(contains(text, "uAlphaRef1"));
}

TEST_F(TevKeyTest, OnlyTheSampledMapsAreDeclared) {
    gx::context().state.tevStageCount = 2;
    gx::context().state.tevStages[0].texMap = 2, gx::context().state.tevStages[0].textured = 1;
    gx::context().state.tevStages[1].texMap = 5, gx::context().state.tevStages[1].textured = 1;
    const std::string text = gl::tevFragmentSource(gl::buildTevKey());
    // Comparing the two booleans checks both directions at once: maps 2 and 5 must be declared and
    // the other six must not.
    for (int m = 0; m < 8; ++m) {
        EXPECT_EQ(contains(text, "uniform sampler2D uTex" + std::to_string(m) + ";"), m == 2 || m == 5) << m;
    }
}

// The same quad drawn through the ubershader and through the specialised program.
class TevProgramPixelTest : public GxGlTest {
protected:
    void TearDown() override {
        // The switch would outlive this test, so it goes back to off before the base fixture is
        // torn down.
        gl::rendererSwitches().tevSpecialise = false;
        GxGlTest::TearDown();
    }
    // Draws one quad with the current state and returns the pixel at its centre. It also records
    // whether the program in use was something other than the ubershader, so callers can tell that
    // the switch had an effect.
    Rgba draw(bool specialise) {
        gl::rendererSwitches().tevSpecialise = specialise;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        state_touched();
        // The alpha of 160 is about 0.63 and lies above the 0.5 reference of both alpha test
        // cases, so "less than" discards the quad and "greater than" keeps it.
        drawQuad(-0.5f, -0.5f, 0.5f, 0.5f, {200, 100, 50, 160});
        // The flush has to come before the program and the pixel are read; until then the quad may
        // still be waiting in the batch.
        gl::flushBatch();
        usedSpecialised_ = gl::currentProgram() != gl::ubershaderProgram();
        return pixelAt(0, 0);
    }
    bool usedSpecialised_ = false;
};

TEST_F(TevProgramPixelTest, SpecialisedProgramsDrawWhatTheUbershaderDraws) {
    struct Case {
        const char* name;
        void (*setup)();
    };
    const Case cases[] = {
        {"rasterised colour", [] {}},
        {"register blend",
         [] {
             // Entry 1 is the register that the next case calls c0, which colour input 2 reads.
             // Its four different values let a mixed-up component show.
             gx::context().state.tevColors[1] = {0.2f, 0.9f, 0.4f, 0.5f};
             TevStage& t = gx::context().state.tevStages[0];
             t.colorIn[0] = 2, t.colorIn[1] = 10, t.colorIn[2] = 13, t.colorIn[3] = 15;
             t.alphaIn[0] = 1, t.alphaIn[1] = 5, t.alphaIn[2] = 7, t.alphaIn[3] = 7;
         }},
        {"two stages, subtract and compare",
         [] {
             gx::context().state.tevStageCount = 2;
             // Stage 0 writes its colour into this register, and stage 1 reads it back through
             // input 4. The case thus covers a value passed between stages as well as the two
             // operations.
             gx::context().state.tevColors[2] = {0.1f, 0.1f, 0.1f, 0.2f};
             TevStage& a = gx::context().state.tevStages[0];
             a.colorIn[0] = 15, a.colorIn[1] = 15, a.colorIn[2] = 15, a.colorIn[3] = 10;
             a.colorOp = 1, a.colorScale = 1, a.colorOut = 2;  // (rast - 0) * 2 into c1
             TevStage& b = gx::context().state.tevStages[1];
             b.colorIn[0] = 4, b.colorIn[1] = 2, b.colorIn[2] = 12, b.colorIn[3] = 10;
             b.colorOp = 14;  // per component c1 > c0 ? 1 : 0, added to rast
             b.alphaIn[0] = 7, b.alphaIn[1] = 7, b.alphaIn[2] = 7, b.alphaIn[3] = 5;
         }},
        {"rasterised swap",
         [] {
             // Slots 0 and 2 of table 3 are pointed at components 2 and 0, so the output red comes
             // from the quad's blue, 50, and the output blue from its red, 200.
             gx::context().state.rasSwapSelect[0] = 3, gx::context().state.swapTables[3][0] = 2,
             gx::context().state.swapTables[3][2] = 0;
         }},
        {"alpha test discards",
         [] {
             gx::context().state.alphaComp0 = 1, gx::context().state.alphaRef0 = 0.5f,
             gx::context().state.alphaComp1 = 7;
         }},
        {"alpha test passes",
         [] {
             gx::context().state.alphaComp0 = 4, gx::context().state.alphaRef0 = 0.5f,
             gx::context().state.alphaComp1 = 0, gx::context().state.alphaOp = 1;
         }},
    };
    for (const Case& c : cases) {
        context_.renew();
        c.setup();
        const Rgba uber = draw(false);
        // Without the two checks on the program, a specialised path that quietly fell back would
        // compare the ubershader with itself and pass.
        EXPECT_FALSE(usedSpecialised_) << c.name;
        const Rgba special = draw(true);
        EXPECT_TRUE(usedSpecialised_) << c.name;
        // A difference of one step per component is accepted.
        EXPECT_TRUE(nearColor(uber, special, 1)) << c.name << ": " << uber << " vs " << special;
    }
    EXPECT_TRUE(gl::tevSpecialisationActive());
}

TEST_F(TevProgramPixelTest, OneProgramPerKeyAndTheStageLimitChoosesTheUbershader) {
    gl::rendererSwitches().tevSpecialise = true;
    gx::context().state.tevStageCount = 3;
    gl::selectTevProgram();
    // Counted after the first selection, because earlier tests may have built programs of their
    // own; what matters is that the number does not grow afterwards.
    const std::size_t count = gl::tevProgramCount();
    const std::uint32_t program = gl::currentProgram();
    gx::context().state.tevColors[1] = {0.5f, 0.5f, 0.5f, 0.5f};  // a uniform value only
    // Drops the remembered key, so the next selection has to work from the state again and must
    // arrive at the same program through its key.
    gl::lastTevKeyValid() = false;
    gl::selectTevProgram();
    EXPECT_EQ(gl::currentProgram(), program);
    EXPECT_EQ(gl::tevProgramCount(), count);
    // The stage count is fixed in the specialised text, so the program has no such uniform and its
    // location is -1.
    EXPECT_EQ(gl::currentLocations().slot[gl::kUNumStages], -1);

    const int limit = gl::rendererSwitches().tevMaxStages;
    // The limit is inclusive: three stages are over 2 and fall back to the ubershader, which also
    // leaves the remembered key invalid, while two stages below are specialised again.
    gl::rendererSwitches().tevMaxStages = 2;
    gl::selectTevProgram();
    EXPECT_EQ(gl::currentProgram(), gl::ubershaderProgram());
    EXPECT_FALSE(gl::lastTevKeyValid());
    gx::context().state.tevStageCount = 2;
    gl::selectTevProgram();
    EXPECT_NE(gl::currentProgram(), gl::ubershaderProgram());
    // The limit is global, so the saved value is put back for later tests.
    gl::rendererSwitches().tevMaxStages = limit;
}

TEST_F(TevProgramPixelTest, ShaderDumpsGoToTheProgramsOwnFolder) {
    // The count of compiled shaders and the fixture's address keep the folder name apart from
    // those of other tests and runs.
    const std::string folder = platform::joinPath(
        platform::temporaryDirectory(), "ambrel-test-dumps-" + std::to_string(gl::shaderStatistics().compiled) + "-" +
                                            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    ASSERT_TRUE(platform::createDirectories(folder));
    {
        // The variables are set only within this block, which has to enclose the selection, since
        // that is where the program is compiled and dumped. A key that was already built would
        // give no new compilation and so no dump.
        ambrel::test::ScopedEnv env;
        env.set("BUDLET_DUMP_SHADERS", "1");
        env.set("AMBREL_SAVE_DIR", folder);
        gl::rendererSwitches().tevSpecialise = true;
        gx::context().state.tevStageCount = 4;
        gx::context().state.tevStages[3].colorOp = 15;  // a key no other test builds
        gl::selectTevProgram();
    }
    // The file name carries the compiled count as it stands after the selection, so it must be put
    // together here and not before the block.
    const std::string dump =
        folder + "/shader_dumps/budlet_tev_" + std::to_string(gl::shaderStatistics().compiled) + ".frag";
    const std::string text = platform::readTextFile(dump).value_or("");
    // The text is already in memory, so the folder can go before the check and is removed even if
    // the check fails.
    platform::removeTree(folder);
    EXPECT_NE(text.find("#version"), std::string::npos) << dump;
}

}  // namespace
}  // namespace ambrel::gx::test
