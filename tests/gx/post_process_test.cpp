// The post-processing chain over the scene target: each effect off leaves the scene as it was,
// and on it moves pixels the way it should.
#include "game/gx/frame/post_process.h"

#include <gtest/gtest.h>

#include <string>

#include "game/gx/programs/tev_program.h"
#include "game/gx/programs/ubershader.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_state.h"
#include "tests/gx/post_process_fixture.h"
#include "tests/support/environment_skip.h"
#include "tests/support/output_capture.h"

namespace ambrel::gl::test {
namespace {

using ambrel::test::nearColor;

// The weights 299, 587 and 114 add up to 1000, so white gives exactly 255 and any grey gives its
// own value; the integer division rounds down, so a red of 200 gives 59. Alpha takes no part.
int luma(Rgba c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }

TEST(PostTargets, HalfEdgesAndValidity) {
    // An odd edge rounds down: 161 / 2 = 80.5 becomes 80, and 3 becomes 1.
    EXPECT_EQ(halfEdge(161), 80);
    EXPECT_EQ(halfEdge(121), 60);
    EXPECT_EQ(halfEdge(3), 1);
    EXPECT_EQ(halfEdge(4), 2);

    PostSettings p;
    p.colourAdjust = true;  // neutral grading shows nothing
    EXPECT_FALSE(postEffectsOf(p).any());
    p.bloom = true;  // on, but its intensity is 0 (level 0)
    EXPECT_FALSE(postEffectsOf(p).bloom);
    // The same settings object is carried on from above, so bloom is already switched on and the
    // intensity in slot 1 is the one thing that changes between the two bloom checks.
    p.bloomParams[1] = 0.6f;
    EXPECT_TRUE(postEffectsOf(p).bloom);
    p.depthOfField = true;
    p.depthOfFieldParams[0] = 0.75f;
    // The switch and the first parameter are both set here, so the pass count alone decides: with
    // 0 passes the effect counts as off, with 2 as on.
    p.depthOfFieldPasses = 0;
    EXPECT_FALSE(postEffectsOf(p).depthOfField);
    p.depthOfFieldPasses = 2;
    EXPECT_TRUE(postEffectsOf(p).depthOfField);
}

TEST_F(PostProcessTest, WithNothingToShowTheSceneComesBackAndNoStateChanges) {
    settingsState().postProcess.colourAdjust = true;  // neutral values
    settingsState().postProcess.bloom = true;         // intensity 0
    const std::uint32_t epoch = stateEpoch(), generation = ambrel::gx::context().state.generation;
    // A chain that really runs leaves the cached program at 0, as the flat scene test checks, so a
    // known program name set beforehand makes an unwanted reset show up.
    currentProgram() = ubershaderProgram();
    // Getting the scene's own framebuffer back means no pass has written a copy elsewhere, so the
    // caller goes on with the picture it already had.
    EXPECT_EQ(runPostProcess(1), sceneTarget().framebuffer);
    EXPECT_EQ(stateEpoch(), epoch);
    EXPECT_EQ(ambrel::gx::context().state.generation, generation);
    EXPECT_EQ(currentProgram(), ubershaderProgram());
}

TEST_F(PostProcessTest, AnEffectOnAFlatSceneLeavesItUnchanged) {
    // FXAA and bloom below threshold have nothing to act on in a flat mid grey.
    paintAll({100, 100, 100, 255});
    PostSettings& p = settingsState().postProcess;
    p.antialiasing = true;
    p.bloom = true;
    // The painted grey is 100 / 255, about 0.39, well under 0.8, so bloom is active by its
    // settings but finds nothing bright enough to spread.
    p.bloomParams[0] = 0.8f;
    p.bloomParams[1] = 1.0f;
    const std::uint32_t result = runPostProcess(1);
    // Fatal on purpose: were the scene's own framebuffer returned, the colour check below would
    // pass without any pass having run.
    ASSERT_NE(result, sceneTarget().framebuffer);
    EXPECT_TRUE(nearColor(read(result, 160, 120), {100, 100, 100, 255})) << read(result, 160, 120);
    // The passes bind programs behind the caches' back, so both the program name and the TEV key
    // must be forgotten; a later draw that trusted them would skip a bind it needs.
    EXPECT_EQ(currentProgram(), 0u);
    EXPECT_FALSE(lastTevKeyValid());
}

TEST_F(PostProcessTest, ShadowsWithoutCastersLeaveTheSceneAsItWas) {
    if (!capabilities().sceneDepthReadable) AMBREL_SKIP_WITHOUT_ENVIRONMENT() << "depth is a renderbuffer";
    // The neutral mask is made on first use, in the middle of binding the composite's inputs.
    glDeleteTextures(1, &postResources().whiteTexture);
    // The name has to go to 0 along with the texture, or the deleted name would still look like a
    // finished mask and the first-use path would not be taken.
    postResources().whiteTexture = 0;
    paintAll({90, 120, 150, 255});
    // One depth over the whole target, so nothing stands in front of anything else. With planes 1
    // and 1000 the fixture computes (1 - 1000 / 100) / 999, about -0.009, and clears to the window
    // depth 0.4955.
    depthAt(100.0f);
    settingsState().postProcess.shadows = true;
    settingsState().postProcess.shadowStrength = 0.5f;
    const std::uint32_t result = runPostProcess(1);
    ASSERT_NE(result, sceneTarget().framebuffer);
    EXPECT_TRUE(nearColor(read(result, 160, 120), {90, 120, 150, 255})) << read(result, 160, 120);
}

TEST_F(PostProcessTest, BloomBrightensAroundABrightSpot) {
    paintAll({0, 0, 0, 255});
    // The end coordinates are exclusive: the spot covers x 150 to 169 and y 110 to 129, so the
    // probe at x 173 lies four pixels past the last white column, where any light must come from
    // the blur.
    paint(150, 110, 170, 130, {255, 255, 255, 255});
    PostSettings& p = settingsState().postProcess;
    p.bloom = true;
    p.bloomParams[0] = 0.62f;
    p.bloomParams[1] = 1.0f;
    const std::uint32_t result = runPostProcess(1);
    EXPECT_TRUE(lastPostRun().bloomBuilt);
    EXPECT_GT(luma(read(result, 173, 120)), 5) << read(result, 173, 120);  // just beside the spot
    EXPECT_TRUE(nearColor(read(result, 160, 120), {255, 255, 255, 255}));
    EXPECT_LE(luma(read(result, 20, 20)), 1);  // far away stays black
}

TEST_F(PostProcessTest, ColourGradingShiftsAGrey) {
    struct Case {
        const char* what;
        float gamma, brightness, saturation;
        Rgba in;
        int expectedDirection;  // sign of the change of the green channel
    };
    const Case cases[] = {
        {"gamma above 1 lifts", 2.0f, 0.0f, 1.0f, {128, 128, 128, 255}, +1},
        {"gamma below 1 darkens", 0.5f, 0.0f, 1.0f, {128, 128, 128, 255}, -1},
        {"brightness adds", 1.0f, 0.2f, 1.0f, {128, 128, 128, 255}, +1},
        {"brightness subtracts", 1.0f, -0.2f, 1.0f, {128, 128, 128, 255}, -1},
        {"no saturation greys a red", 1.0f, 0.0f, 0.0f, {200, 0, 0, 255}, +1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        paintAll(c.in);
        PostSettings& p = settingsState().postProcess;
        p.colourAdjust = true;
        // Each case sets all three values, neutral ones included, because the settings live on
        // through the loop and a case would otherwise inherit the grading of the one before.
        p.gamma = c.gamma;
        p.brightness = c.brightness;
        p.saturation = c.saturation;
        const Rgba out = read(runPostProcess(1), 100, 100);
        const int change = static_cast<int>(out.g) - static_cast<int>(c.in.g);
        // Multiplying by the expected sign lets one check serve both directions: a change of -30
        // with direction -1 gives 30 and passes, while a move the wrong way turns negative. The
        // margin of 10 keeps rounding from counting as grading.
        EXPECT_GT(change * c.expectedDirection, 10) << out;
    }
}

TEST_F(PostProcessTest, ChangingOnlyGammaRebuildsTheComposite) {
    PostSettings& p = settingsState().postProcess;
    p.colourAdjust = true;
    p.gamma = 1.5f;
    // This first run may print its pass line, so it stays outside the captures; the next run with
    // equal settings must then be silent.
    runPostProcess(1);
    {
        // The inner scope ends this capture before the second one starts, so the two do not
        // overlap on stdout.
        ambrel::test::StdoutCapture out;
        runPostProcess(1);
        EXPECT_EQ(out.take(), "");
    }
    p.gamma = 1.6f;
    ambrel::test::StdoutCapture out;
    runPostProcess(1);
    EXPECT_EQ(out.take(), "[PC Port] Post-process pass: colour-grading\n");
}

TEST_F(PostProcessTest, FxaaSoftensAHardDiagonalEdge) {
    paintAll({0, 0, 0, 255});
    // Row y is white from x = 100 + y up to 319, so the edge moves one pixel per row: row 60
    // starts at x 160, row 179 at x 279.
    for (int y = 60; y < 180; ++y) paint(100 + y, y, 320, y + 1, {255, 255, 255, 255});  // staircase edge
    settingsState().postProcess.antialiasing = true;
    const std::uint32_t result = runPostProcess(1);
    int softened = 0;
    for (int y = 80; y < 160; ++y) {
        // Five pixels around the first white one in each of 80 rows make 400 samples. The painted
        // scene holds just 0 and 255 there, so a value between 20 and 235 can come from the filter
        // alone.
        for (int dx = -2; dx <= 2; ++dx) {
            const int l = luma(read(result, 100 + y + dx, y));
            if (l > 20 && l < 235) ++softened;
        }
    }
    EXPECT_GT(softened, 20);
}

TEST_F(PostProcessTest, AmbientOcclusionWithoutDepthToSampleRunsNothing) {
    settingsState().postProcess.ambientOcclusion = true;
    settingsState().postProcess.ambientOcclusionParams[1] = 0.8f;
    // Antialiasing needs no depth, but it is on here to show that the unreadable depth stops the
    // whole chain and not just the occlusion pass.
    settingsState().postProcess.antialiasing = true;
    const bool readable = capabilities().sceneDepthReadable;
    capabilities().sceneDepthReadable = false;
    // A non-fatal check, so that a failure still reaches the next line and the overridden
    // capability is put back for later tests.
    EXPECT_EQ(runPostProcess(1), sceneTarget().framebuffer);
    capabilities().sceneDepthReadable = readable;
}

TEST_F(PostProcessTest, DepthOfFieldWithoutFocusDoesNotBlur) {
    if (!capabilities().sceneDepthReadable) AMBREL_SKIP_WITHOUT_ENVIRONMENT() << "depth is a renderbuffer";
    paintAll({0, 0, 0, 255});
    paint(160, 0, 320, 240, {255, 255, 255, 255});
    depthAt(900.0f);  // far from any focus
    PostSettings& p = settingsState().postProcess;
    p.depthOfField = true;
    p.depthOfFieldParams[0] = 0.92f;
    p.depthOfFieldParams[1] = 0.22f;
    p.depthOfFieldFactor = 0.55f;
    p.depthOfFieldPasses = 3;
    // SetUp() left the focus at 0, which stands for no focus, so the blur stays off although its
    // switch, parameters and pass count all ask for it.
    std::uint32_t result = runPostProcess(1);
    EXPECT_FALSE(lastPostRun().depthOfFieldBuilt);
    EXPECT_TRUE(nearColor(read(result, 158, 120), {0, 0, 0, 255})) << read(result, 158, 120);

    dofFocus() = 50.0f;
    result = runPostProcess(0);  // the end-of-frame run never applies it
    EXPECT_FALSE(lastPostRun().depthOfFieldBuilt);
    EXPECT_TRUE(nearColor(read(result, 158, 120), {0, 0, 0, 255}));

    // Focus, depth and settings are the same as in the run before; the argument 1 instead of 0 is
    // what lets the blur through.
    result = runPostProcess(1);
    EXPECT_TRUE(lastPostRun().depthOfFieldBuilt);
    EXPECT_GT(luma(read(result, 157, 120)), 10) << read(result, 157, 120);  // blurred across the edge
}

// Ambient occlusion alone, radius 40 and the strongest intensity.
std::uint32_t runAmbientOcclusion() {
    PostSettings& p = settingsState().postProcess;
    p.ambientOcclusion = true;
    p.ambientOcclusionParams[0] = 40.0f;
    p.ambientOcclusionParams[1] = 1.2f;
    const std::uint32_t result = runPostProcess(1);
    // EXPECT and not ASSERT, because a fatal check needs a function returning void. It also keeps
    // the flat wall test from passing merely because the occlusion pass was left out.
    EXPECT_TRUE(lastPostRun().ambientOcclusionBuilt);
    return result;
}

TEST_F(PostProcessTest, AmbientOcclusionLeavesAFlatWallUndarkened) {
    if (!capabilities().sceneDepthReadable) AMBREL_SKIP_WITHOUT_ENVIRONMENT() << "depth is a renderbuffer";
    paintAll({200, 200, 200, 255});
    depthAt(100.0f);
    const std::uint32_t result = runAmbientOcclusion();
    EXPECT_TRUE(nearColor(read(result, 160, 120), {200, 200, 200, 255}, 6)) << read(result, 160, 120);
}

TEST_F(PostProcessTest, AmbientOcclusionDarkensTheFarSideOfADepthStep) {
    if (!capabilities().sceneDepthReadable) AMBREL_SKIP_WITHOUT_ENVIRONMENT() << "depth is a renderbuffer";
    paintAll({200, 200, 200, 255});
    depthAt(100.0f);
    depthIn(160, 0, 320, 240, 60.0f);  // the right half stands closer: the wall behind is occluded along the step
    const std::uint32_t result = runAmbientOcclusion();
    // The step lies at x 160: 156 is on the far side, four pixels from it, and 10 is far out on
    // the same wall as a control. Grey 200 has luma 200, so the limit of 190 asks for a drop of
    // more than 10.
    const Rgba step = read(result, 156, 120), open = read(result, 10, 120);
    EXPECT_LT(luma(step), 190) << step;
    EXPECT_TRUE(nearColor(open, {200, 200, 200, 255}, 6)) << open;
}

}  // namespace
}  // namespace ambrel::gl::test
