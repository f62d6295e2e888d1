// The present: placement of the picture in the window, frame dumps, and the frame replay.
#include "game/gx/frame/present.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/gx/draw/display_list.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/draw/mesh_cache.h"
#include "game/gx/frame/frame_begin.h"
#include "game/gx/frame/frame_replay.h"
#include "game/gx/frame/scene_target.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_options.h"
#include "game/gx/gl/gl_resources.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_enums.h"
#include "game/gx/state/gx_state.h"
#include "platform/files.h"
#include "tests/gx/gx_gl_test.h"
#include "tests/gx/scene_target_guard.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/display_list_writer.h"
#include "tests/support/environment_skip.h"

namespace ambrel::gl {
namespace {

using ambrel::test::nearColor;
using ambrel::test::Rgba;

TEST(PicturePlacement, ThePictureIsCentredWithBarsForThePresetAspect) {
    struct Case {
        int width, height, preset;
        // The rectangle holds two corners, not a corner and a size. For 1920 x 1080 at 4:3 the
        // picture is 1080 * 4 / 3 = 1440 wide, which leaves bars of 240 and ends at x 1680; preset
        // 0 fills the window.
        PictureRect expected;
    };
    const Case cases[] = {
        {1920, 1080, 1, {240, 0, 1680, 1080}},  // pillarbox
        {1280, 1024, 3, {0, 152, 1280, 872}},   // letterbox: lroundf(1280 / 1.7777778) = 720
        {1920, 1080, 3, {0, 0, 1920, 1080}},    // the window's own shape
        {800, 600, 0, {0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " preset " << c.preset);
        const PictureRect p = placePicture(c.width, c.height, c.preset);
        EXPECT_EQ(p.x0, c.expected.x0);
        EXPECT_EQ(p.y0, c.expected.y0);
        EXPECT_EQ(p.x1, c.expected.x1);
        EXPECT_EQ(p.y1, c.expected.y1);
    }
}

// A window of a chosen size for the test, the test context's size put back afterwards.
class PresentTest : public gx::test::GxGlTest {
protected:
    void TearDown() override {
        // The current window can be null when the test was skipped before a context existed, and
        // TearDown() runs in that case too.
        if (SDL_Window* w = SDL_GL_GetCurrentWindow()) {
            SDL_SetWindowSize(w, ambrel::test::GlTestContext::kWidth, ambrel::test::GlTestContext::kHeight);
        }
        gx::aspectMode() = 0;
        setFrameReplay(false);
        // The hook, the replay switch and the recorder are shared by the process; a recording left
        // here would still be found by the next test.
        applicationFrameNumberHook() = nullptr;
        frameRecorder() = {};
        GxGlTest::TearDown();
    }
    // As a member it is built before SetUp() and destroyed after TearDown(), so it spans every
    // change the tests make to the scene target.
    test::SceneTargetGuard target_;
    static bool resizeWindow(int width, int height) {
        SDL_Window* w = SDL_GL_GetCurrentWindow();
        if (!w) return false;
        SDL_SetWindowSize(w, width, height);
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(w, &dw, &dh);
        // A window system may refuse or scale the requested size, so the drawable's real pixel
        // size decides; a false result makes the caller skip instead of failing on wrong
        // dimensions.
        return dw == width && dh == height;
    }
    static void clearScene(float r, float g, float b) {
        // glClear obeys the scissor box, so a box left on by earlier drawing would clear just part
        // of the scene.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    static Rgba windowPixel(int x, int y) {
        fns().glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        Rgba p;
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p.r);
        // Binding to GL_FRAMEBUFFER sets the read and the draw side together, which undoes the
        // switch to the window for whatever reads or draws next.
        fns().glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget().framebuffer);
        return p;
    }
};

TEST_F(PresentTest, AFullHdWindowWithThe43PresetDumpsAndPillarboxes1440x1080) {
    if (!resizeWindow(1920, 1080)) AMBREL_SKIP_WITHOUT_ENVIRONMENT() << "the window cannot take 1920 x 1080 here";
    // The tick count in the name keeps files of an earlier run out of this folder; the test
    // expects to find exactly one file there.
    const std::string folder = platform::temporaryDirectory() + "/ambrel_frame_dump_" + std::to_string(SDL_GetTicks());
    ASSERT_TRUE(platform::createDirectories(folder));
    // The preset must be set before beginFrame(), which sizes the scene target from it: 1080 * 4 /
    // 3 = 1440 wide.
    gx::aspectMode() = 1;
    beginFrame();
    ASSERT_EQ(sceneTarget().width, 1440);
    ASSERT_EQ(sceneTarget().height, 1080);
    clearScene(0, 1, 0);
    ambrel::test::ScopedEnv env;
    env.set("BUDLET_FRAME_DUMP", folder);
    // A run as long as the dump interval hits one dump frame wherever the frame count stood at the
    // start, hence the single file expected below.
    for (std::uint32_t i = 0; i < kFrameDumpEvery; ++i) present();  // one of them is a fifteenth frame
    env.set("BUDLET_FRAME_DUMP", std::nullopt);

    const std::vector<std::string> files = platform::listDirectory(folder);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].rfind("frame_", 0), 0u);
    const auto bytes = platform::readFile(folder + "/" + files[0]);
    ASSERT_TRUE(bytes.has_value());
    const std::string header = "P6\n1440 1080\n255\n";
    // Three bytes per pixel, with no alpha and no row padding: 17 header bytes plus 4665600 of
    // picture.
    ASSERT_EQ(bytes->size(), header.size() + 1440u * 1080u * 3u);
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(header.size())), header);
    EXPECT_EQ((*bytes)[header.size() + 1], 255);  // green, from the top row
    platform::removeTree(folder);

    // The offscreen driver may keep the window's surface at its first size: probe its lower left corner only.
    EXPECT_TRUE(nearColor(windowPixel(100, 100), Rgba{0, 0, 0, 255})) << windowPixel(100, 100);    // the left bar
    EXPECT_TRUE(nearColor(windowPixel(300, 100), Rgba{0, 255, 0, 255})) << windowPixel(300, 100);  // from x 240 on
}

TEST_F(PresentTest, OnlyAPresentThatEndsTheSceneTimerTimesTheBlit) {
    initTimerQueries();
    if (!capabilities().timerQueriesReady) AMBREL_SKIP_WITHOUT_ENVIRONMENT() << "no timer queries on this driver";
    gpuTimers() = {};
    for (int i = 0; i < kGpuTimerSlots; ++i) {
        // Slot i owns the queries 2i and 2i + 1, so slot 1 gets numbers 2 and 3, and starts with
        // nothing pending.
        gpuTimers().slots[i] = {timerQueries()[2 * i], timerQueries()[2 * i + 1], false};
    }
    gpuTimers().gpuTimingOn = true;
    present();  // a second present of a frame: its scene query was already ended
    // Without a running scene query the present neither moves to the next slot nor marks this one,
    // so a repeated present cannot use up slots.
    EXPECT_EQ(gpuTimers().currentSlot, 0);
    EXPECT_FALSE(gpuTimers().slots[0].pending);

    fns().glBeginQuery(GL_TIME_ELAPSED, gpuTimers().slots[0].sceneQuery);
    // The flag must go with the query begun above, since present() goes by it. GL allows one
    // GL_TIME_ELAPSED query at a time, so the scene's has to end before the blit can be timed.
    gpuTimers().sceneQueryRunning = true;
    present();
    EXPECT_EQ(gpuTimers().currentSlot, 1);
    ASSERT_TRUE(gpuTimers().slots[0].pending);
    // Waits for the GPU, so that both results are there when the timers are read; otherwise the
    // slot could still be pending.
    glFinish();
    readGpuTimers();
    EXPECT_FALSE(gpuTimers().slots[0].pending);
    EXPECT_EQ(gpuTimers().samples, 1u);
    // Also switches timing off again, so presents in later tests start no queries.
    gpuTimers() = {};
}

// The hook is a function without arguments, so the frame number it reports sits outside the test,
// which moves it to match or miss the recording.
std::uint64_t replayFrame = 0;
std::uint64_t currentReplayFrame() { return replayFrame; }

TEST_F(PresentTest, TheReplayRedrawsTheRecordedListsOfTheCurrentFrame) {
    gx::setVertexDescriptor(gx::kAttrPosition, gx::kDescDirect);
    gx::setVertexDescriptor(gx::kAttrColor0, gx::kDescDirect);
    gx::setVertexAttributeFormat(0, gx::kAttrPosition, gx::kPositionXyz, gx::kF32, 0);
    gx::setVertexAttributeFormat(0, gx::kAttrColor0, gx::kColorRgba, gx::kRgba8, 0);
    ambrel::test::DisplayListWriter w;
    w.draw(gx::kQuads, 0, 4);
    // The corners span -0.5 to 0.5 in both directions, so the probe at the centre hits the quad
    // and the one at 0.8 hits the background.
    for (const auto& c : {std::pair{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}}) {
        w.floats({c.first, c.second, 0}).raw({255, 0, 255, 255});
    }
    applicationFrameNumberHook() = currentReplayFrame;
    EXPECT_FALSE(replayRecordedFrame());  // the switch is off
    gx::setReplayTest(true);
    replayFrame = 7;
    beginFrameRecording(7);
    runDisplayList(w.bytes().data(), w.size());
    endFrameRecording();
    runDisplayList(w.bytes().data(), w.size());  // after the end: not recorded
    ASSERT_TRUE(frameRecorder().current.has_value());
    EXPECT_EQ(frameRecorder().current->lists.size(), 1u);
    // Draws what the two direct runs left in the batch now, so it cannot mix with the geometry of
    // the replay.
    flushBatch();

    // Blue differs from the quad's magenta, so the probe outside the quad shows that the replay
    // cleared with the recorded colour.
    ambrel::gx::context().state.recordedClearColor = {0, 0, 1, 1};
    ASSERT_TRUE(replayRecordedFrame());
    glViewport(0, 0, ambrel::test::GlTestContext::kWidth, ambrel::test::GlTestContext::kHeight);
    fns().glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget().framebuffer);
    EXPECT_TRUE(nearColor(pixelAt(0, 0), Rgba{255, 0, 255, 255})) << pixelAt(0, 0);
    EXPECT_TRUE(nearColor(pixelAt(0.8f, 0.8f), Rgba{0, 0, 255, 255})) << pixelAt(0.8f, 0.8f);
    EXPECT_EQ(frameRecorder().current->lists.size(), 1u);  // the replay records nothing

    // The recorder still holds frame 7, so asking for 9 must fail instead of showing an old frame.
    replayFrame = 9;
    EXPECT_FALSE(replayRecordedFrame());  // no recorded frame matches
    resetMeshCache();
}

}  // namespace
}  // namespace ambrel::gl
