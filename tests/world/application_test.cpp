// The application object over the synthetic boot data: its construction, the first frame's change
// to the maker logo, the sections that are not built yet, and many section changes on the heaps.
#include <gtest/gtest.h>

#include <bitset>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "game/gx/draw/draw_path.h"
#include "game/gx/frame/frame_replay.h"
#include "game/gx/gl/perf_hooks.h"
#include "game/port/run_mode.h"
#include "game/screens/movie_player.h"
#include "game/world/flow/app_heaps.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/rumble_mgr.h"
#include "game/world/plug_budl_app.h"
#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/ovi_cache.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/output_capture.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace ambrel::test {
namespace {

constexpr std::size_t kSystemHeapBytes = std::size_t(48) << 20;  // room for "ovl" with its language heap

int gLive = 0;   // objects with destructors alive on the game heaps
int gInits = 0;  // section initialisations
int gSectionDraws = 0;
bool gRequestDuringDraw = false;  // the section asks for a change while it draws

// A heap object that owns memory of the global allocator: its destructor must run at the reset.
struct Owner {
    Owner() : bytes(64, 1) { ++gLive; }
    ~Owner() { --gLive; }
    std::vector<int> bytes;
};

class TestSection : public Section {
public:
    TestSection() { ++gLive; }
    ~TestSection() { --gLive; }
    void init() override {
        ++gInits;
        owned = heapObject<Owner>();  // from heap 2, freed by the next change
    }
    void draw(Graphics& gfx) override {
        ++gSectionDraws;
        if (gRequestDuringDraw) gsys->sectionChangeRequested = 1;
        Section::draw(gfx);
    }
    Owner* owned = nullptr;
    std::vector<int> members = std::vector<int>(16, 2);
};

Section* buildTestSection() { return heapObject<TestSection>(); }

class ApplicationTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        ASSERT_TRUE(writeAssetProfile(AssetProfile::Boot, path("assets")));
        system_.emplace(kSystemHeapBytes);
        gsys->makeTransferBlocks();
        gsys->archiveRegion =
            AramRegion{System::kArchiveRegionBase, System::kArchiveRegionBase, System::kArchiveRegionSize};
        gsys->gfx = &gfx_;
        gsys->renderer = nullptr;
        gsys->busyDrawing = 0;
        gLive = gInits = gSectionDraws = 0;
        gRequestDuringDraw = false;
        for (int type = 0; type < kSectionTypeCount; ++type) saved_[type] = GameFlow::sectionKind(type);
    }
    void TearDown() override {
        app_.reset();
        if (gsys->loaderRunning.load() != 0) gsys->endLoadingScreen();
        flow::releaseOwnedHeaps();
        EXPECT_EQ(gLive, 0) << "a heap reset left objects undestroyed";
        for (int type = 0; type < kSectionTypeCount; ++type) {
            GameFlow::registerSection(type, saved_[type].name, saved_[type].build);
        }
        gsys->frameCounter = nullptr;
        gsys->rootBlockCache = nullptr;
        gsys->sectionChangeRequested = 0;
        GamePrefs::rumbleMgr = nullptr;
        system_.reset();
        TempDirTest::TearDown();
    }

    void makeApp() {
        StdoutCapture quiet;
        app_.emplace();
    }

    // One frame; its printed lines.
    std::string frame() {
        StdoutCapture out;
        gfx_.clearRecord();
        gfx_.beginFrame();  // the renderer's frame start, as the program's window renderer does
        app_->idle();
        return out.take();
    }

    void requestSection(int type) {
        gameflow().nextSectionType = type;
        gsys->sectionChangeRequested = 1;
    }

    RecordingGraphics gfx_;
    std::optional<ScopedTestSystem> system_;
    std::optional<PlugBudlApp> app_;
    GameFlow::SectionKind saved_[kSectionTypeCount];
};

TEST_F(ApplicationTest, ConstructionPreparesTheHeapsTheCacheAndTheFirstChange) {
    makeApp();
    const GameFlow& flow = gameflow();
    EXPECT_STREQ(app_->name, "Budl the Game");
    EXPECT_EQ(flow.app, &*app_);
    EXPECT_EQ(flow.currentSectionType, kNoSection);
    EXPECT_EQ(flow.nextSectionType, kLogoSection);
    EXPECT_EQ(gsys->sectionChangeRequested, 1);
    EXPECT_EQ(gsys->currentHeap, -1);
    EXPECT_EQ(gsys->showFrameCounters, 1);
    EXPECT_EQ(flow.framesSinceChange, 2);
    EXPECT_EQ(flow.logoBanner, 1);
    ASSERT_NE(flow.bannerTexture, nullptr);  // intro/korvane.bti of the kit
    EXPECT_FLOAT_EQ(flow.secondsPerDay, 1200.0f);
    EXPECT_FLOAT_EQ(flow.secondsPerHour, 50.0f);
    ASSERT_NE(flow.parameters, nullptr);
    EXPECT_FLOAT_EQ(flow.parameters->countdownHour.value, 18.5f);
    ASSERT_NE(flow.rumbleMgr, nullptr);
    EXPECT_TRUE(flow.rumbleMgr->on);
    EXPECT_NE(flow.genFlow, nullptr);

    struct Expected {
        int index;
        const char* name;
        int type;
    };
    for (const Expected& heap :
         {Expected{1, "ovl", Heap::TopDown}, Expected{3, "load", Heap::Stack}, Expected{4, "teki", Heap::TopDown},
          Expected{5, "movie", Heap::TopDown}, Expected{7, "language", Heap::Stack}}) {
        SCOPED_TRACE(heap.name);
        EXPECT_STREQ(gsys->heaps[heap.index].name, heap.name);
        EXPECT_EQ(gsys->heaps[heap.index].type, heap.type);
    }
    EXPECT_EQ(gsys->heaps[3].size, 8 << 20);
    EXPECT_EQ(gsys->heaps[4].size, 10 << 20);
    EXPECT_EQ(gsys->heaps[5].size, 256 << 10);
    EXPECT_EQ(gsys->heaps[7].size, 8 << 20);
    // "ovl" takes what heap 0 had left, less 8 bytes.
    EXPECT_LE(gsys->heaps[1].size, gsys->heaps[0].size);

    ASSERT_NE(gsys->rootBlockCache, nullptr);
    EXPECT_EQ(gsys->rootBlockCache->heap->totalBytes, std::size_t(PlugBudlApp::kRootCacheEntries) * 64);
    EXPECT_STREQ(gsys->rootBlockCache->root.name, "root");
    EXPECT_STREQ(gsys->screenLayoutFolder, "screen/eng_blo/");
    EXPECT_STREQ(gsys->textureFolder, "screen/eng_tex/");
}

TEST_F(ApplicationTest, TheFirstFrameChangesToTheLogoAndDrawsNothing) {
    makeApp();
    const std::string printed = frame();
    const GameFlow& flow = gameflow();
    EXPECT_EQ(flow.currentSectionType, kLogoSection);
    EXPECT_EQ(app_->sectionReady, 1);
    EXPECT_EQ(gsys->sectionChangeRequested, 0);
    EXPECT_TRUE(gfx_.polygons.empty());
    EXPECT_TRUE(gfx_.lines.empty());
    EXPECT_NE(printed.find("[PC Port] KorLogoSection is not built yet: an empty section stands in\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("GameFlow: *--------------- "), std::string::npos) << printed;  // always logged
    EXPECT_EQ(printed.find("section change"), std::string::npos) << printed;               // the log switch is off

    // The tree: application -> "GameFlow" -> the section.
    ASSERT_EQ(app_->child, flow.genFlow);
    EXPECT_STREQ(flow.genFlow->name, "GameFlow");
    EXPECT_EQ(flow.genFlow->child, flow.section);
    EXPECT_STREQ(gsys->heaps[2].name, "app");
    EXPECT_EQ(flow.moviePlayer->freeMovieCount(), MoviePlayer::kFreeMovies);
    EXPECT_EQ(flow.pauseEnabled, 1);
    EXPECT_EQ(flow.framesSinceChange, 0);
    EXPECT_FLOAT_EQ(flow.loadNoticeTarget, 255.0f);

    // A normal frame updates and draws once, on the application's heap, and leaves no heap current.
    EXPECT_EQ(app_->heapIndex, 2);
    frame();
    EXPECT_EQ(app_->heapIndex, 2);
    EXPECT_EQ(gsys->currentHeap, -1);
    EXPECT_EQ(flow.framesSinceChange, 1);
    EXPECT_EQ(flow.updateCount, 1);
}

TEST_F(ApplicationTest, TheScreenFadeMovesAtItsRateBothWays) {
    makeApp();
    frame();
    const float savedDt = gsys->frameDt;
    gsys->frameDt = 1.0f / 6.0f;
    gsys->fadeRate = 3.0f;  // a full fade in a third of a second
    const struct {
        float from, to;
        float afterOne, afterTwo;
    } cases[] = {{1.0f, 0.0f, 0.5f, 0.0f}, {0.0f, 1.0f, 0.5f, 1.0f}, {0.2f, 0.4f, 0.4f, 0.4f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        gsys->fadeLevel = c.from;
        gsys->fadeTarget = c.to;
        frame();
        EXPECT_NEAR(gsys->fadeLevel, c.afterOne, 1e-5f);
        frame();
        EXPECT_NEAR(gsys->fadeLevel, c.afterTwo, 1e-5f);
    }
    gsys->frameDt = savedDt;
    gsys->fadeLevel = gsys->fadeTarget = 1.0f;
    gsys->fadeRate = 0.0f;
}

// A renderer that keeps the text lines it is asked to print, with their positions.
class PrintingGraphics : public RecordingGraphics {
public:
    void print(Font* /*font*/, int x, int y, const char* format, ...) override {
        char text[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        printed.push_back(std::to_string(x) + "," + std::to_string(y) + " " + text);
    }
    std::vector<std::string> printed;
};

TEST_F(ApplicationTest, TheCountersAndThePerformanceOverlayShowWhileSwitchedOn) {
    PrintingGraphics gfx;
    gsys->gfx = &gfx;
    Font font;
    gsys->consoleFont = &font;
    makeApp();
    frame();  // the change

    frame();
    const std::vector<std::string> counters = {"32,32 0 polys = 0 pps", "32,44 0 anims",
                                               "32,56 0 mats",          "32,68 0 disps",
                                               "32,80 0 mtxs",          "32,92 0 / 0 lighting skips / sets",
                                               "32,104 0 light sets"};
    EXPECT_EQ(gfx.printed, counters);
    gfx.printed.clear();
    gsys->showFrameCounters = 0;
    frame();
    EXPECT_TRUE(gfx.printed.empty());

    AppHooks hooks = PlugBudlApp::hooks();
    const AppHooks saved = hooks;
    hooks.perfHudEnabled = [] { return true; };
    PlugBudlApp::setHooks(hooks);
    for (int i = 0; i < 29; ++i) frame();
    EXPECT_STREQ(app_->hudLine(0), "perf hud: waiting for samples");
    ASSERT_EQ(gfx.printed.size(), 29u * 3);
    EXPECT_EQ(gfx.printed[0], "16,400 perf hud: waiting for samples");
    frame();  // the 30th frame rebuilds the lines
    EXPECT_STREQ(app_->hudLine(2), "gpu: no timer queries");
    EXPECT_EQ(std::string(app_->hudLine(0)).rfind("0 fps  cpu 0.0 ms (p99 0.0)", 0), 0u) << app_->hudLine(0);
    EXPECT_STREQ(app_->loadNotice(), "load took 0.0 secs");
    PlugBudlApp::setHooks(saved);
    gsys->consoleFont = nullptr;
    app_.reset();
    gsys->gfx = &gfx_;
}

TEST_F(ApplicationTest, TheFlowKeepsItsClockAndTheLastRealLoadTime) {
    GameFlow::registerSection(kAnimationTestSection, "BaniTestSection", buildTestSection);
    makeApp();
    gameflow().nextSectionType = kAnimationTestSection;
    frame();
    GameFlow& flow = gameflow();
    flow.clockSpeed = 2.0f;
    frame();
    EXPECT_FLOAT_EQ(flow.secondsPerDay, 2400.0f);  // "p00" x speed x 60
    EXPECT_FLOAT_EQ(flow.secondsPerHour, 100.0f);
    flow.clockSpeed = 1.0f;

    // A quick change right after another keeps the time of the one before.
    flow.loadTime = 5.0f;
    requestSection(kAnimationTestSection);
    frame();
    requestSection(kAnimationTestSection);
    frame();
    EXPECT_FLOAT_EQ(flow.loadNoticeTimer, 15.0f);
    if (flow.loadTime != 5.0f) {
        // A slow host (wine, a loaded machine) can take longer than a quick change over it: then
        // the time is rightly its own; shorter than that, the earlier time was lost.
        ASSERT_GE(flow.loadTime, 0.02f) << "a quick change lost the earlier load time";
        GTEST_SKIP() << "this host took " << flow.loadTime << " s over the change, longer than a quick one";
    }
}

TEST_F(ApplicationTest, ASectionThatIsNotBuiltLeavesTheRunningOneInPlace) {
    GameFlow::registerSection(kAnimationTestSection, "BaniTestSection", buildTestSection);
    requestSection(kAnimationTestSection);
    makeApp();
    gameflow().nextSectionType = kAnimationTestSection;
    frame();
    ASSERT_EQ(gameflow().currentSectionType, kAnimationTestSection);
    Section* running = gameflow().section;
    EXPECT_EQ(gInits, 1);

    requestSection(kTitlesSection);
    const std::string printed = frame();
    EXPECT_NE(printed.find("[PC Port] TitlesSection is not built yet: staying on BaniTestSection\n"), std::string::npos)
        << printed;
    EXPECT_EQ(gameflow().currentSectionType, kAnimationTestSection);
    EXPECT_EQ(gameflow().nextSectionType, kAnimationTestSection);
    EXPECT_EQ(gameflow().section, running);
    EXPECT_EQ(gInits, 1);                        // not initialised again
    EXPECT_EQ(gsys->sectionChangeRequested, 0);  // no change is pending: the next frame runs the section
    frame();
    EXPECT_EQ(gSectionDraws, 1);
}

TEST_F(ApplicationTest, AHundredSectionChangesFreeEverythingTheyMade) {
    GameFlow::registerSection(kAnimationTestSection, "BaniTestSection", buildTestSection);
    GameFlow::registerSection(kScreenTestSection, "zen::UxTestSection", buildTestSection);
    makeApp();
    gameflow().nextSectionType = kAnimationTestSection;
    frame();
    constexpr int kChanges = 100;
    for (int i = 0; i < kChanges; ++i) {
        // Every third change asks for the running type again: the same section, initialised anew.
        const int type = i % 3 == 2 ? gameflow().currentSectionType
                                    : (gameflow().currentSectionType == kAnimationTestSection ? kScreenTestSection
                                                                                              : kAnimationTestSection);
        requestSection(type);
        frame();
        ASSERT_EQ(gameflow().currentSectionType, type);
        frame();  // a normal frame walks the new tree
        // Alive: the section object and what its last initialisation made.
        ASSERT_EQ(gLive, 2) << "change " << i;
        ASSERT_EQ(gameflow().moviePlayer->freeMovieCount(), MoviePlayer::kFreeMovies);
    }
    EXPECT_EQ(gInits, kChanges + 1);
    EXPECT_EQ(gSectionDraws, kChanges);
}

TEST_F(ApplicationTest, TheTwoPassTickDrawsTheTreeTwice) {
    GameFlow::registerSection(kAnimationTestSection, "BaniTestSection", buildTestSection);
    makeApp();
    gameflow().nextSectionType = kAnimationTestSection;
    frame();
    det::setRunModes(true, false);
    frame();
    EXPECT_EQ(gSectionDraws, 2);  // the simulation pass and the presentation pass
    // A change requested before the presentation pass skips it.
    gsys->afterDraw = nullptr;
    gRequestDuringDraw = true;
    frame();
    EXPECT_EQ(gSectionDraws, 3);
    det::resetProcessState();
}

}  // namespace
}  // namespace ambrel::test

namespace ambrel::test {
namespace {

constexpr std::uint64_t kRecordedFrame = 7;
constexpr int kTickChannels = 27;
std::bitset<kTickChannels> gPushedChannels;

// A normal frame begins the renderer's frame, records it for the frame replay, counts and
// measures it, and hands the graphics processor back unbusy; a change frame does none of it.
TEST_F(ApplicationTest, EachNormalFrameIsCountedRecordedAndLeftUnbusy) {
    const gl::PerfHooks savedPerf = gl::perfHooks();
    const auto savedFrameNumber = gl::applicationFrameNumberHook();
    const AppHooks savedHooks = PlugBudlApp::hooks();
    gl::applicationFrameNumberHook() = [] { return kRecordedFrame; };
    gl::frameRecorder() = {};
    gl::setFrameReplay(true);
    gPushedChannels.reset();

    makeApp();
    const std::uint64_t before = gl::frameCounter();
    frame();  // the change to the first section
    EXPECT_EQ(gl::frameCounter(), before) << "a change frame is not a drawn frame";
    frame();
    EXPECT_EQ(gl::frameCounter(), before + 1);
    ASSERT_TRUE(gl::frameRecorder().current.has_value());
    EXPECT_EQ(gl::frameRecorder().current->frame, kRecordedFrame);
    EXPECT_FALSE(gl::frameRecorder().recording) << "recording ends with the frame's drawing";
    EXPECT_EQ(gsys->busyDrawing, 0);
    EXPECT_TRUE(gPushedChannels.none()) << "nothing is measured without tick statistics";

    const auto push = [](int channel, double) { gPushedChannels.set(channel); };
    gl::perfHooks() = {[] { return true; }, push};
    AppHooks hooks = savedHooks;
    hooks.tickStatsEnabled = [] { return true; };
    hooks.pushSample = push;
    PlugBudlApp::setHooks(hooks);
    frame();
    EXPECT_EQ(gl::frameCounter(), before + 2);
    for (int channel : {0, 1, 2, 3}) EXPECT_TRUE(gPushedChannels.test(channel)) << channel;

    PlugBudlApp::setHooks(savedHooks);
    gl::perfHooks() = savedPerf;
    gl::applicationFrameNumberHook() = savedFrameNumber;
    gl::setFrameReplay(false);
    gl::frameRecorder() = {};
}

}  // namespace
}  // namespace ambrel::test
