// The loading screen, the retrace callback that drives it and the retrace watcher's count.
#include "src/sysBrisel/system/loading_screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "game/gx/backends/gl_suppress.h"
#include "src/sysBrisel/console/retrace_watcher.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/text_tokenizer.h"
#include "src/sysBrisel/system/global_allocator.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/output_capture.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/test_system.h"

namespace {

using ::testing::HasSubstr;

// A renderer that records what the loading frames draw, and on which thread.
class RecordingRenderer : public BGXGraphics {
public:
    explicit RecordingRenderer(System& system) : BGXGraphics(system) {}
    // Replaces the base version without calling it, so a loading frame only leaves its size and
    // thread behind.
    void beginFrame() override {
        note();
        frameSize = {screenWidth, screenHeight};
    }
    void fillRect(const RectArea& area) override {
        note();
        filled.push_back(area);
        // The colour is renderer state that later calls may change, so it is copied at the moment
        // of the fill.
        fillColours.push_back(primaryColour);
    }
    void note() { threads.push_back(std::this_thread::get_id()); }

    std::pair<int, int> frameSize{0, 0};
    std::vector<RectArea> filled;
    std::vector<Colour> fillColours;
    std::vector<std::thread::id> threads;
};

class RecordingIdler : public LoadIdler {
public:
    void start() override {
        ++starts;
        threads.push_back(std::this_thread::get_id());
    }
    void draw(Graphics&) override {
        // Stores the frame number and not just a count, which lets the tests see when the delay
        // ran out.
        drawnAt.push_back(gsys->loaderFrame);
        threads.push_back(std::this_thread::get_id());
    }
    int starts = 0;
    std::vector<int> drawnAt;
    std::vector<std::thread::id> threads;
};

class LoadingScreenTest : public ::testing::Test {
protected:
    // Suppression must be on before the renderer is constructed. The draw state is then set to
    // known values, since a busyDrawing other than 0 would make the loader skip its frames.
    void SetUp() override {
        ambrel::gx::setGlSuppressed(true);  // no GL context here: the graphics layer only counts
        ambrel::test::StdoutCapture quiet;  // the renderer's start-up lines
        renderer_.emplace(*gsys);
        gsys->renderer = &*renderer_;
        gsys->gfx = &*renderer_;
        gsys->busyDrawing = 0;
        gsys->loadingScreenDraw = nullptr;
    }
    void TearDown() override {
        // A test that stopped early may leave a loader running. It has to end while the renderer
        // still exists, because the loading frames draw through it.
        if (gsys->loaderRunning.load() != 0) gsys->endLoadingScreen();
        // The pointer is cleared before the object it refers to is destroyed.
        gsys->renderer = nullptr;  // the test system puts the earlier one back
        renderer_.reset();
        ambrel::gx::setGlSuppressed(false);
    }

    // Stands in for the video interrupt: each call is one retrace, run on the thread of the test.
    static void frames(int count) {
        for (int i = 0; i < count; ++i) System::retraceCallback(0);
    }

    // Declared first, so the system exists before the renderer is built on it and is destroyed
    // after it.
    ambrel::test::ScopedTestSystem system_;
    std::optional<RecordingRenderer> renderer_;
};

TEST_F(LoadingScreenTest, BeginStartsOneLoaderAndEndQuitsIt) {
    RecordingIdler idler;
    gsys->beginLoadingScreen(&idler, 1, 0);
    EXPECT_EQ(gsys->loaderRunning.load(), 1);
    EXPECT_EQ(gsys->loadingScreenEnded, 0);
    // Set by hand so that the second begin has something to clear. Its dim flag of 0 and delay of
    // 5 must be ignored, because a loader is already running.
    gsys->loadingScreenEnded = 1;
    gsys->beginLoadingScreen(&idler, 0, 5);  // already running: only the ended flag changes
    EXPECT_EQ(gsys->loadingScreenEnded, 0);
    EXPECT_EQ(gsys->loaderDelay, 0);
    EXPECT_EQ(idler.starts, 1);

    EXPECT_EQ(gsys->endLoadingScreen(), 1);
    EXPECT_EQ(gsys->loaderRunning.load(), 0);
    EXPECT_EQ(gsys->loaderDim, 0);
    EXPECT_EQ(gsys->loadingScreenEnded, 1);

    // Cleared again to show that ending sets the flag even when the return value 0 says that there
    // was no loader.
    gsys->loadingScreenEnded = 0;
    EXPECT_EQ(gsys->endLoadingScreen(), 0);  // no loader: nothing to join
    EXPECT_EQ(gsys->loadingScreenEnded, 1);

    gsys->beginLoadingScreen(nullptr, 0, 0);  // a new loading screen, served by the same thread
    EXPECT_EQ(gsys->endLoadingScreen(), 1);
}

// A cut scene begins its loading screen during a frame of the day: after the first screen one
// makes no thread and allocates nothing, and each still counts, dims and draws its own frames
// from its own start. Queues made again stop the waiting thread; the next screen makes a new one.
TEST_F(LoadingScreenTest, LaterScreensReuseTheLoaderThreadAllocatingNothing) {
    RecordingIdler idler;
    // The recording vectors allocate through the same counted allocator. Reserving room here keeps
    // their growth out of the totals compared below.
    idler.drawnAt.reserve(16);
    idler.threads.reserve(16);
    renderer_->filled.reserve(64);
    renderer_->fillColours.reserve(64);
    renderer_->threads.reserve(128);
    // The first screen pays for making the thread, so it runs before any allocation is counted.
    gsys->beginLoadingScreen(nullptr, 0, 0);
    frames(3);
    ASSERT_EQ(gsys->endLoadingScreen(), 1);

    for (const bool queuesMadeAgain : {false, true}) {
        SCOPED_TRACE(queuesMadeAgain ? "after the queues were made again" : "reused");
        if (queuesMadeAgain) gsys->initialiseQueues();
        const std::uint64_t before = ambrel::mem::allocatorStats().totalAllocations;
        // Clearing a vector keeps its capacity, so the space reserved above is still there in the
        // second pass.
        idler.drawnAt.clear();
        renderer_->filled.clear();
        gsys->beginLoadingScreen(&idler, 1, 2);
        EXPECT_EQ(gsys->loaderRunning.load(), 1);
        frames(4);
        EXPECT_EQ(gsys->endLoadingScreen(), 1);
        const std::uint64_t made = ambrel::mem::allocatorStats().totalAllocations - before;
        // After initialiseQueues() a new thread has to be made, which may allocate, so the total
        // is only checked for the reused thread.
        if (!queuesMadeAgain) {
            EXPECT_EQ(made, 0u);
        }
        EXPECT_EQ(gsys->loaderRunning.load(), 0);
        EXPECT_EQ(gsys->loadingScreenEnded, 1);
        // The count starts again with each screen: 4 here, although the first screen had already
        // run 3 frames. With a delay of 2 the idler misses frame 1 and draws in frames 2, 3 and 4,
        // while the dimming covers all four.
        EXPECT_EQ(gsys->loaderFrame, 4);
        EXPECT_EQ(renderer_->filled.size(), 4u);
        EXPECT_EQ(idler.drawnAt, (std::vector<int>{2, 3, 4}));
        frames(2);  // between screens nothing is drawn, and the next screen still ends
        EXPECT_EQ(renderer_->filled.size(), 4u);
    }
    // One start for each pass of the loop, since the screens before and after it have no idler.
    EXPECT_EQ(idler.starts, 2);
    gsys->beginLoadingScreen(nullptr, 0, 0);
    EXPECT_EQ(gsys->endLoadingScreen(), 1);
}

TEST_F(LoadingScreenTest, FramesAreDrawnOnTheMainThreadDimmedFromTheFirstIdlerFromTheDelay) {
    RecordingIdler idler;
    // The delay equals the number of frames run, so the idler draws exactly once, in the last
    // frame, while the dimming rectangle is drawn in all 60.
    gsys->beginLoadingScreen(&idler, 1, 60);
    frames(60);
    gsys->endLoadingScreen();

    EXPECT_EQ(gsys->loaderFrame, 60);
    ASSERT_EQ(renderer_->filled.size(), 60u);
    EXPECT_EQ(renderer_->filled[0].x2, 640);
    EXPECT_EQ(renderer_->filled[0].y2, 480);
    // Black at alpha 0x20, or 32 of 255: each rectangle darkens the picture by about an eighth and
    // does not cover it.
    EXPECT_EQ(renderer_->fillColours[0].a, 0x20);
    EXPECT_EQ(renderer_->fillColours[0].r, 0);
    EXPECT_EQ(idler.drawnAt, std::vector<int>{60});
    EXPECT_EQ(renderer_->frameSize, (std::pair<int, int>{640, 480}));
    // Each loading frame has to leave the flag at 0, otherwise the next retrace would take the
    // renderer for busy and skip its frame.
    EXPECT_EQ(gsys->busyDrawing, 0);

    // The callback was called from this thread. The loader has a thread of its own, and any
    // drawing done there would show up as a different id.
    const std::thread::id main = std::this_thread::get_id();
    for (std::thread::id id : renderer_->threads) EXPECT_EQ(id, main);
    for (std::thread::id id : idler.threads) EXPECT_EQ(id, main);
}

TEST_F(LoadingScreenTest, UndimmedLoaderDrawsNoRectangleAndABusyFrameIsSkipped) {
    gsys->beginLoadingScreen(nullptr, 0, 0);
    frames(2);
    EXPECT_EQ(gsys->loaderFrame, 2);
    EXPECT_TRUE(renderer_->filled.empty());
    // Acts as if the game were in the middle of a frame. The three retraces then neither draw nor
    // count, so the loader's frame number stays at 2.
    gsys->busyDrawing = 1;
    frames(3);
    EXPECT_EQ(gsys->loaderFrame, 2);
    gsys->busyDrawing = 0;
    gsys->endLoadingScreen();
}

TEST_F(LoadingScreenTest, StartingAFrameWhileOneIsDrawnIsFatal) {
    // The first start is legal: it marks the renderer busy and sets the retrace count to 0.
    // Nothing ends the frame, so the second start meets the flag still set.
    gsys->startFrameRender();
    EXPECT_EQ(gsys->busyDrawing, 1);
    EXPECT_EQ(gsys->retracesSinceFrameStart, 0);
    // Turns the panic into an exception that the test can catch, where it would otherwise end the
    // run. It must exist before the call that panics.
    ambrel::test::PanicCatcher catcher;
    try {
        gsys->startFrameRender();
        FAIL() << "not fatal";
    } catch (const ambrel::test::Panic& panic) {
        EXPECT_THAT(panic.what(), HasSubstr("still busy with GP!"));
    }
    // No frame end has cleared the flag, so the test does it before TearDown.
    gsys->busyDrawing = 0;
}

TEST_F(LoadingScreenTest, WithoutALoaderRetracesAreCountedAndTheFrameWaitEnds) {
    gsys->retracesSinceFrameStart = 0;
    // The first retrace takes the countdown from 2 to 1 and posts nothing. The second takes it to
    // 0 and puts one kFrameDone message in the queue, which is what a thread waiting for the frame
    // would receive.
    renderer_->frameWaitCountdown = 2;
    frames(1);
    EXPECT_EQ(renderer_->frameWaitQueue.count, 0);
    frames(1);
    EXPECT_EQ(gsys->retracesSinceFrameStart, 2);
    EXPECT_EQ(renderer_->frameWaitCountdown, 0);
    ASSERT_EQ(renderer_->frameWaitQueue.count, 1);
    EXPECT_EQ(renderer_->frameWaitMessage, BGXGraphics::kFrameDone);
    frames(1);  // a countdown at 0 stays there
    EXPECT_EQ(renderer_->frameWaitCountdown, 0);
}

TEST_F(LoadingScreenTest, FrameResetRewindsTheDisplayListAndClearsTheFrameState) {
    // The cursor and the free count move by the same 100 bytes, as they would if commands had been
    // written to the list.
    renderer_->displayListCursor += 100;
    renderer_->displayListFree -= 100;
    gsys->loadingScreenEnded = 1;
    Shape shape;
    gsys->currentBundleShape = &shape;
    // Moves the global count past the one the renderer took when it was built, so the values only
    // agree again if the reset fetches the count anew.
    ambrel::vi::advanceRetraceCount();
    gsys->resetFrame();
    EXPECT_EQ(renderer_->displayListCursor, renderer_->displayList);
    EXPECT_EQ(renderer_->displayListFree, BGXGraphics::kDisplayListSize);
    EXPECT_EQ(renderer_->retraceCount, ambrel::vi::getRetraceCount());
    EXPECT_EQ(gsys->loadingScreenEnded, 0);
    EXPECT_EQ(gsys->currentBundleShape, nullptr);
}

// The count needs 30 frames in a row. In the fifth case the combination is down for 20 + 29 = 49
// frames in all, but the frame with only X held breaks the run and neither part reaches 30. In the
// last case the second run ends at frame 20 + 1 + 30 = 51, and pending stays set through the 5
// released frames after it.
TEST(ResetCombination, CountsConsecutiveFramesOfAllThreeButtons) {
    constexpr std::uint16_t kAll = ambrel::ResetCombination::kButtons;
    constexpr std::uint16_t kOther = 0x0100;  // a button outside the combination
    const struct {
        const char* what;
        std::vector<std::pair<int, std::uint16_t>> held;  // frames, buttons
        bool pending;
        int madePendingAt;  // frame number, 0: never
    } cases[] = {
        {"29 frames then released", {{29, kAll}, {1, 0}}, false, 0},
        {"30 frames", {{30, kAll}}, true, 30},
        {"other buttons may be held too", {{30, kAll | kOther}}, true, 30},
        {"two of the three", {{40, ambrel::pad::kButtonB | ambrel::pad::kButtonStart}}, false, 0},
        {"a release starts the count again", {{20, kAll}, {1, ambrel::pad::kButtonX}, {29, kAll}}, false, 0},
        {"then the 30th frame", {{20, kAll}, {1, 0}, {30, kAll}, {5, 0}}, true, 51},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ambrel::ResetCombination reset;
        int frame = 0;
        int madeAt = 0;
        for (const auto& [count, buttons] : c.held) {
            for (int i = 0; i < count; ++i) {
                ++frame;
                // Keeps the last frame for which countFrame() returned true, so a true result in
                // the released frames at the end of the last case would move it past 51.
                if (reset.countFrame(buttons)) madeAt = frame;
            }
        }
        EXPECT_EQ(reset.pending, c.pending);
        EXPECT_EQ(madeAt, c.madePendingAt);
    }
}

}  // namespace
