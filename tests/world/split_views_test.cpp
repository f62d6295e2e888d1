// The main game's views: one world view, or in two-captain split screen one per half with the
// halves' scissor rectangles, the captains' cameras and the second player's camera manager; one
// view in deterministic play, drawn from the local player's camera in the presentation pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/audio/se_system.h"
#include "game/gx/frame/view_mapping.h"
#include "game/world/actions/ai_perf.h"
#include "game/world/core/world_view.h"
#include "game/world/flow/mode_state.h"
#include "game/world/flow/world_update_pass.h"
#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/recording_graphics.h"
#include "tests/world/main_game_fixture.h"

namespace {

using ambrel::test::MainGameSettings;
using ambrel::test::RecordingGraphics;

bool same(const RectArea& a, const RectArea& b) {
    return std::tie(a.x1, a.y1, a.x2, a.y2) == std::tie(b.x1, b.y1, b.x2, b.y2);
}

::testing::AssertionResult rectsAre(const std::vector<RectArea>& got, const std::vector<RectArea>& want) {
    if (got.size() != want.size()) return ::testing::AssertionFailure() << got.size() << " rectangles";
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (!same(got[i], want[i])) {
            return ::testing::AssertionFailure() << "rectangle " << i << " is (" << got[i].x1 << ", " << got[i].y1
                                                 << ", " << got[i].x2 << ", " << got[i].y2 << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

constexpr RectArea kWhole{0, 0, 640, 480};
constexpr RectArea kTop{0, 0, 640, 240};
constexpr RectArea kBottom{0, 240, 640, 480};
constexpr RectArea kLeft{0, 0, 320, 480};
constexpr RectArea kRight{320, 0, 640, 480};

class SplitViews : public ambrel::test::MainGameFixture {};

TEST_F(SplitViews, OneCaptainDrawsOneWholeScreenView) {
    RecordingGraphics gfx;
    section.draw(gfx);
    EXPECT_EQ(section.viewCount, 1);
    EXPECT_TRUE(rectsAre(gfx.scissors, {kWhole}));
    EXPECT_TRUE(rectsAre(gfx.viewports, {kWhole}));
    ASSERT_FALSE(gfx.cameras.empty());
    EXPECT_EQ(gfx.cameras.front(), &section.camera);
}

TEST_F(SplitViews, TwoCaptainsGiveOneViewPerHalf) {
    struct Case {
        int split, side;
        RectArea first, second;
    };
    for (const Case& c :
         {Case{1, 0, kTop, kBottom}, Case{1, 1, kBottom, kTop}, Case{0, 0, kLeft, kRight}, Case{0, 1, kRight, kLeft}}) {
        SCOPED_TRACE(testing::Message() << "split " << c.split << " side " << c.side);
        addSecondCaptain();
        MainGameSettings::split = c.split;
        core.splitSide = c.side;
        RecordingGraphics gfx;
        section.draw(gfx);
        EXPECT_EQ(section.viewCount, 2);
        // Each view: the half from beginView, again from the draw pass; then the whole screen back.
        EXPECT_TRUE(rectsAre(gfx.scissors, {c.first, c.first, c.second, c.second, kWhole}));
        EXPECT_TRUE(rectsAre(gfx.viewports, {kWhole, kWhole, kWhole, kWhole, kWhole}));
        // Each view's camera is loaded again after the world draw's queued material instances.
        const std::vector<Camera*> cameras{&section.camera, &naviCamera1, &naviCamera1,
                                           &naviCamera2,    &naviCamera2, &section.camera};
        EXPECT_EQ(gfx.cameras, cameras);
        EXPECT_EQ(core.viewIndex, 0);
        EXPECT_EQ(core.splitActive, 0);
    }
}

TEST_F(SplitViews, SecondViewRunsWithTheSecondCameraManager) {
    addSecondCaptain();
    RecordingGraphics gfx;
    core.beginView(gfx, 0, 10000.0f);
    EXPECT_EQ(BcamCameraManager::currentCameraMgr, &firstCameraMgr);
    // The first view's matrices and queued shapes are dropped before the second, their peaks kept.
    gfx.beginFrame();
    Shape queued;
    Matrix4f root = Graphics::kIdentity;
    queued.animMatrices = &root;
    gfx.queueSortedShape(&queued, nullptr);
    gfx.matricesUsed = 7;
    core.beginView(gfx, 1, 10000.0f);
    EXPECT_EQ(gfx.matricesUsed, 0);
    EXPECT_TRUE(gfx.sortedQueueEmpty());
    EXPECT_GE(gfx.stats.peakMatrices, 7);
    EXPECT_GE(gfx.stats.peakShapes, 1);
    EXPECT_EQ(BcamCameraManager::currentCameraMgr, &secondCameraMgr);
    EXPECT_EQ(core.splitViewIndex, 1);
    core.endViews(gfx, section.camera);
    EXPECT_EQ(BcamCameraManager::currentCameraMgr, &firstCameraMgr);
    EXPECT_EQ(gfx.currentCamera, &section.camera);
    float x = 1.0f;
    float y = 1.0f;
    ambrel::view::projectionOffset(x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
}

TEST_F(SplitViews, CutSceneOrDeterministicPlayDrawsOneView) {
    addSecondCaptain();
    player.playing = 1;
    RecordingGraphics during;
    section.draw(during);
    EXPECT_EQ(section.viewCount, 1);
    player.playing = 0;

    ambrel::det::setRunModes(true, false);
    ambrel::det::beginTick();
    RecordingGraphics simulation;
    section.draw(simulation);
    EXPECT_EQ(section.viewCount, 1);
    EXPECT_TRUE(simulation.cameras.empty());  // the simulation pass keeps the fixed camera
    ambrel::det::beginSecondPass();
    RecordingGraphics presentation;
    section.draw(presentation);
    EXPECT_EQ(section.viewCount, 1);
    // The fixed camera, the local player's captain's, and that one again after the queued
    // material instances.
    ASSERT_EQ(presentation.cameras.size(), 3u);
    EXPECT_EQ(presentation.cameras[1], &naviCamera1);
    EXPECT_EQ(presentation.cameras[2], &naviCamera1);
    ambrel::det::endSecondPass();
}

TEST_F(SplitViews, WorldOverlayIsDrawnPerHalf) {
    addSecondCaptain();
    MainGameSettings::split = 1;
    RunningModeState running(&section, &pad1);
    RecordingGraphics gfx;
    running.draw2d(gfx);
    // Per half: beginView's half, then the overlay's own scissor; the whole screen at the end.
    EXPECT_TRUE(rectsAre(gfx.scissors, {kTop, kTop, kBottom, kBottom, kWhole}));
}

}  // namespace

namespace {

TEST(SplitHud, HalfContextIsAtLeast640Wide) {
    struct Case {
        float aspect;
        int width, height;
    };
    for (const Case& c : {Case{16.0f / 9.0f * 2.0f, 1707, 480}, Case{4.0f / 3.0f * 0.5f, 640, 960},
                          Case{16.0f / 9.0f * 0.5f, 640, 720}}) {
        int width = 0;
        int height = 0;
        worldview::hudHalfSize(c.aspect, width, height);
        EXPECT_EQ(width, c.width) << c.aspect;
        EXPECT_EQ(height, c.height) << c.aspect;
    }
}

}  // namespace

namespace {

class WorldDraw : public ambrel::test::MainGameFixture {};

TEST_F(WorldDraw, WhistleRingTurnsOncePerTickWhateverTheFrameTime) {
    NaviMgr navis(1);
    naviMgr = &navis;
    Navi& captain = *navis.birthNavi();
    captain.whistle.baseRadius = 10.0f;
    captain.whistle.maxRadius = 110.0f;
    captain.whistle.fraction = 0.5f;
    worldview::whistlePhase = 0.0f;
    ambrel::det::setRunModes(true, false);
    for (float dt : {1.0f / 60.0f, 0.5f}) {
        gsys->frameDt = dt;
        ambrel::det::beginTick();
        RecordingGraphics simulation;
        core.draw(simulation);
        ambrel::det::beginSecondPass();
        RecordingGraphics presentation;
        core.draw(presentation);
        ambrel::det::endSecondPass();
    }
    EXPECT_NEAR(worldview::whistlePhase, 0.06f, 1e-6f);
    EXPECT_EQ(captain.whistle.radius, 60.0f);
    EXPECT_NEAR(captain.whistle.ring[0].x, std::sin(0.06f) * 60.0f, 1e-4f);
    EXPECT_NEAR(captain.whistle.ring[6].z, std::cos(0.06f + 3.14159265f / 2.0f) * 60.0f, 1e-4f);
    naviMgr = nullptr;
}

TEST_F(WorldDraw, ScreenFlashMovesOutsideThePresentationPass) {
    ambrel::det::setRunModes(true, false);
    gsys->frameDt = 0.1f;
    core.darkenTarget = 1.0f;
    ambrel::det::beginTick();
    RecordingGraphics simulation;
    core.draw(simulation);
    EXPECT_NEAR(core.darkenLevel, 0.2f, 1e-6f);
    ambrel::det::beginSecondPass();
    RecordingGraphics presentation;
    core.draw(presentation);
    ambrel::det::endSecondPass();
    EXPECT_NEAR(core.darkenLevel, 0.2f, 1e-6f);
    for (int i = 0; i < 10; ++i) core.draw(simulation);
    EXPECT_EQ(core.darkenLevel, 1.0f);
}

// The sound listener moves in view 0 only: at the captain, between two living captains, not at
// all while the sound system is closed; in deterministic play in the presentation pass, at the
// local player's captain.
TEST_F(WorldDraw, SoundListenerFollowsTheCaptainsInTheFirstView) {
    SeSystem sounds;
    navi1.position = Vector3f{10.0f, 0.0f, 20.0f};
    core.viewIndex = 0;
    RecordingGraphics gfx;
    core.draw(gfx);
    EXPECT_FLOAT_EQ(sounds.listener.x, 10.0f);
    EXPECT_FLOAT_EQ(sounds.listener.z, 20.0f);

    addSecondCaptain();
    navi2.position = Vector3f{30.0f, 4.0f, 40.0f};
    navi2.health = 1.0f;
    core.draw(gfx);
    EXPECT_FLOAT_EQ(sounds.listener.x, 20.0f);
    EXPECT_FLOAT_EQ(sounds.listener.y, 2.0f);

    navi1.position.x = 0.0f;
    core.viewIndex = 1;
    core.draw(gfx);
    sounds.closed = true;
    core.viewIndex = 0;
    core.draw(gfx);
    EXPECT_FLOAT_EQ(sounds.listener.x, 20.0f);  // neither the second view nor a closed system moves it
    sounds.closed = false;

    ambrel::det::setRunModes(true, false);  // the local player is 0 here
    ambrel::det::beginTick();
    core.draw(gfx);
    EXPECT_FLOAT_EQ(sounds.listener.x, 20.0f);  // not in the simulation pass
    ambrel::det::beginSecondPass();
    core.draw(gfx);
    ambrel::det::endSecondPass();
    EXPECT_FLOAT_EQ(sounds.listener.x, 0.0f);  // the first captain alone
}

// The collision debug's triangles are outlined once, with the second box (and the query box when
// the collision debug is on), and the list is empty after the draw.
TEST_F(WorldDraw, DebugTrianglesAreDrawnOnceAndForgotten) {
    GameCoreSection::DebugTriangle t;
    t.vertices[1] = Vector3f{10.0f, 0.0f, 0.0f};
    t.vertices[2] = Vector3f{0.0f, 0.0f, 10.0f};
    t.normal = Vector3f{0.0f, 1.0f, 0.0f};
    t.colour = 1;
    ASSERT_TRUE(core.addDebugTriangle(t));
    ASSERT_TRUE(core.addDebugTriangle(t));
    for (const bool collisions : {false, true}) {
        AIPerf::collisionDebug = collisions;
        RecordingGraphics gfx;
        core.draw(gfx);
        // Three edges a triangle, twelve a box.
        EXPECT_EQ(gfx.lines.size(), collisions ? 6u + 24u : 6u + 12u) << collisions;
        ASSERT_FALSE(gfx.lines.empty());
        EXPECT_FLOAT_EQ(gfx.lines[0].from.y, 0.1f);  // lifted along the normal
        EXPECT_EQ(core.debugTriangleCount, 0);
        core.addDebugTriangle(t);
        core.addDebugTriangle(t);
    }
    AIPerf::collisionDebug = false;
    for (int i = 2; i < GameCoreSection::kDebugTriangleCapacity; ++i) EXPECT_TRUE(core.addDebugTriangle(t));
    EXPECT_FALSE(core.addDebugTriangle(t));
    core.debugTriangleCount = 0;
}

}  // namespace

namespace {

class FrameCamera : public ambrel::test::MainGameFixture {};

TEST_F(FrameCamera, ReturnTimerBringsTheFieldOfViewBackInOneOverPointSixSeconds) {
    Camera game;
    game.fov = 40.0f;
    firstCameraMgr.graphicsCamera = &game;
    player.lastCamera.fov = 80.0f;
    player.returnBlend = 1.0f;
    gsys->frameDt = 1.0f / 60.0f;
    RecordingGraphics gfx;
    gfx.setCamera(&section.camera);
    int frames = 0;
    while (player.returnBlend > 0.0f && frames < 1000) {
        section.draw(gfx);
        ++frames;
    }
    EXPECT_NEAR(float(frames) / 60.0f, 1.0f / 0.6f, 2.0f / 60.0f);
    EXPECT_FLOAT_EQ(section.camera.fov, 40.0f);
    EXPECT_EQ(player.recorded, 0);
    section.draw(gfx);  // back in the game: the snapshot follows the game camera
    EXPECT_EQ(player.recorded, 1);
    EXPECT_EQ(player.recordedCamera.fov, 40.0f);
}

// The recording renderer with the texts printed at screen positions.
class PrintRecorder : public RecordingGraphics {
public:
    struct Text {
        int x, y;
        std::string text;
    };
    void print(Font* /*font*/, int x, int y, const char* format, ...) override {
        char text[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        texts.push_back({x, y, text});
    }
    std::vector<Text> texts;
};

TEST_F(SplitViews, TheStatisticsDisplayAddsTheCullingLineToTheOverlay) {
    const std::int32_t counters[worldpass::kCullCounters] = {3, 4, 9, 2};
    std::copy(std::begin(counters), std::end(counters), worldpass::cullCounters);
    struct Case {
        int statistics, isolation;
        bool shown;
    };
    for (const Case& c : {Case{1, 0, true}, Case{0, 0, false}, Case{1, 9, false}}) {
        SCOPED_TRACE(testing::Message() << "statistics " << c.statistics << " isolation " << c.isolation);
        gsys->showFrameCounters = c.statistics;
        core.drawIsolationMode = c.isolation;
        PrintRecorder gfx;
        core.drawOverlay(gfx);
        if (!c.shown) {
            EXPECT_TRUE(gfx.texts.empty());
            continue;
        }
        ASSERT_EQ(gfx.texts.size(), 1u);
        EXPECT_EQ(gfx.texts[0].text, "culled:ai 3 view 4/9 shape 2 (0 tekis)");
        EXPECT_EQ(gfx.texts[0].x, 60);
        EXPECT_EQ(gfx.texts[0].y, 90);
    }
    gsys->showFrameCounters = 0;
    core.drawIsolationMode = 0;
    std::fill(std::begin(worldpass::cullCounters), std::end(worldpass::cullCounters), 0);
}

// The sound debug lists the running sound events over the world: the header, then one line per
// event with its owner's kind, its handle, its kind word and its age; a positional event names
// no owner and an event without a context says so.
TEST_F(SplitViews, TheSoundDebugListsTheRunningSoundEvents) {
    SeSystem sounds;
    Font font;
    Font* const savedFont = std::exchange(gsys->consoleFont, &font);
    SeContext captain;
    captain.owner = &navi1;
    captain.eventType = 1;
    SeContext place;
    place.eventType = 12;  // beyond the kind words
    sounds.items[0] = {5, &captain, 2};
    sounds.items[1] = {6, &place, 7};
    sounds.items[2] = {9, nullptr, 0};
    sounds.count = 3;
    sounds.clock = 10;
    sounds.listener = Vector3f{1.0f, 2.0f, 3.0f};
    AIPerf::soundDebug = true;
    RunningModeState running(&section, &pad1);
    PrintRecorder gfx;
    running.draw2d(gfx);
    AIPerf::soundDebug = false;
    gsys->consoleFont = savedFont;
    sounds.forgetEvents();
    std::vector<std::tuple<int, int, std::string>> lines;
    for (const PrintRecorder::Text& t : gfx.texts) lines.emplace_back(t.x, t.y, t.text);
    const std::vector<std::tuple<int, int, std::string>> expected = {
        {30, 70, "-- se events -- 3/16 (1.0 2.0 3.0): clock 10"},
        {55, 90, std::string("(0) : ") + ObjectKind::getName(navi1.objType) + " 5 battle (8)"},
        {55, 106, "(1) : <pos> 6 ???? (3)"},
        {55, 122, "(2) : handle 9 , seContext = 0"},
    };
    EXPECT_EQ(lines, expected);
}

}  // namespace

namespace {

class DrawPass : public ambrel::test::MainGameFixture {};

class Counting2dState final : public ModeState {
public:
    Counting2dState() : ModeState(nullptr) {}
    ModeState* update(std::int32_t& /*flags*/) override { return this; }
    void draw2d(Graphics& /*gfx*/) override { ++draws; }
    int draws = 0;
};

class CountingScreen final : public DayOverScreen {
public:
    int update(Controller* /*controller*/) override { return 0; }
    void draw(Graphics& /*gfx*/) override { ++draws; }
    int draws = 0;
};

// The recording renderer with the pass mask of each shape it draws.
class ShapeRecorder : public RecordingGraphics {
public:
    void drawShape(Camera& /*camera*/, Shape& /*shape*/) override { shapeMasks.push_back(passMask); }
    std::vector<std::int32_t> shapeMasks;
};

TEST_F(DrawPass, ACutSceneThatReplacesTheWorldDrawsItsSortedShapesAndTheDayEndScreensButNo2dLayers) {
    GameFlow& flow = gameflow();
    flow.pauseMenuOpen = 1;  // the movie update keeps the flags of this frame
    flow.pauseEnabled = 0;
    Counting2dState state;
    section.modeState = &state;
    CountingScreen account;
    mainGame().accountScreen = &account;
    struct Case {
        std::int32_t flags;
        int draws2d;
        std::vector<std::int32_t> shapeMasks;
    };
    for (const Case& c : {Case{0x80, 0, {0x400}}, Case{0, 1, {}}}) {
        SCOPED_TRACE(c.flags);
        state.draws = account.draws = 0;
        flow.cutSceneDisplayFlags = c.flags;
        player.playing = 1;
        ShapeRecorder gfx;
        Shape shape;
        Matrix4f root = Graphics::kIdentity;
        shape.animMatrices = &root;
        gfx.queueSortedShape(&shape, nullptr);
        gfx.passMask = Graphics::kAllPasses;
        section.draw(gfx);
        EXPECT_EQ(state.draws, c.draws2d);
        EXPECT_EQ(account.draws, 1);
        if (c.flags != 0) {
            EXPECT_EQ(gfx.shapeMasks, c.shapeMasks);
        }
    }
    player.playing = 0;
    section.modeState = nullptr;
}

// The draw marks the scene drawn (the versus clock waits for it), but not while the settings
// overlay is open.
struct Marks {
    static inline int count = 0;
    static inline bool overlay = false;
};

TEST_F(DrawPass, TheSceneIsMarkedDrawnOnlyWithTheSettingsOverlayClosed) {
    ambrel::MainGameHooks hooks = ambrel::mainGameHooks();
    const ambrel::MainGameHooks saved = hooks;
    hooks.markGameSceneDrawn = [] { ++Marks::count; };
    hooks.settingsOverlayOpen = [] { return Marks::overlay; };
    ambrel::setMainGameHooks(hooks);
    for (const bool overlay : {false, true}) {
        SCOPED_TRACE(overlay);
        Marks::count = 0;
        Marks::overlay = overlay;
        RecordingGraphics gfx;
        section.draw(gfx);
        EXPECT_EQ(Marks::count, overlay ? 0 : 1);
    }
    ambrel::setMainGameHooks(saved);
}

TEST_F(DrawPass, AForcedModeTakesOverAtTheDraw) {
    Counting2dState forced;
    RecordingGraphics gfx;
    section.forcedMode = &forced;
    section.draw(gfx);
    EXPECT_EQ(section.modeState, &forced);
    EXPECT_EQ(section.forcedMode, nullptr);
    section.modeState = nullptr;
}

}  // namespace
