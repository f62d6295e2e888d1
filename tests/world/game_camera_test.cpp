// The game camera: its parameter file in both layouts, the zoom and height presets and their
// blends, the priority of the vibration events, and the stage banner's wait keeping the sound and
// the window served.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "game/world/captains/navi_mgr.h"
#include "game/world/core/bcam_camera_manager.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/quick_save_view_sources.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/main_game_hooks.h"
#include "game/world/flow/stage_banner_wait.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/console/audio_pump.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/creature.h"
#include "tests/support/camera_parms_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"

namespace ambrel::test {
namespace {

// Drives BcamCameraManager directly, one update at a time at a fixed 60 frames per second, and
// checks the heading, presets, shakes and watch point that result. Most tests start a manager on a
// captain, feed it input and step it until the effect can be measured. Outside input such as the
// wheel, turn axis and followers comes through global hooks, which the tests replace with lambdas
// and put back at the end. The banner test uses the same method with a clock of its own, and the
// last test copies a manager through a quick save record.
constexpr float kPi = 3.14159265f;

// A creature that draws nothing and does nothing when killed, enough for a camera to follow. Bases
// are constructed before members, so during the base constructor only the address of props is
// usable.
class Target : public Creature {
public:
    Target() : Creature(&props) {}
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override {}
    CreatureProp props;
};

class GameCameraTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        system_.emplace();
        // The frame counts in these tests rest on this step: 60 updates make one second.
        gsys->frameDt = 1.0f / 60.0f;
    }
    void TearDown() override {
        system_.reset();
        TempDirTest::TearDown();
    }
    std::optional<ScopedTestSystem> system_;
    Camera camera_;
    NaviProp captainProps_;
};

TEST_F(GameCameraTest, TheParameterFileReadsItsFloatsByVersion) {
    struct Case {
        int version;
        int floats;
        float lastValue;  // ATTENTION_ANGLE_MAX_SPEED after the read
    };
    // Version 7 holds 55 floats and its last one, 0.5, is the attention speed. Version 6 has one
    // float fewer, so its 0.5 lands in another entry and the attention speed keeps its default of
    // pi / 8.
    for (const Case& c : {Case{7, 55, 0.5f}, Case{6, 54, kPi / 8}}) {
        SCOPED_TRACE(c.version);
        std::vector<float> floats(static_cast<std::size_t>(c.floats), 1.0f);
        floats.back() = 0.5f;
        std::vector<std::uint8_t> file = gameCameraParmsFile(CameraParmsDesc{c.version, {1}, floats});
        RamStream stream(file.data(), static_cast<int>(file.size()));
        BcamGameParameters parameters;
        parameters.read(stream);
        EXPECT_EQ(parameters.version, c.version);
        EXPECT_EQ(parameters.cameraSwitch, 1);
        EXPECT_FLOAT_EQ(parameters[BcamGameParameters::kAttentionAngleMaxSpeed], c.lastValue);
        // Nothing left over shows that the read took exactly the number of floats that belongs to
        // the version.
        EXPECT_EQ(stream.getPending(), 0);
    }
    // Without a file the defaults stand: the near low preset and the homing speed.
    BcamCameraManager manager(&camera_, nullptr);
    EXPECT_FLOAT_EQ(manager.parameters[0], 700.0f);
    EXPECT_FLOAT_EQ(manager.parameters[BcamGameParameters::kHomingSpeed], 0.15f);
    EXPECT_FLOAT_EQ(manager.parameters[BcamGameParameters::kAttentionAngleMaxSpeed], kPi / 8);
}

TEST_F(GameCameraTest, ZoomPressesCycleThePresetsAndBlendFromTheLastTarget) {
    BcamCameraManager manager(&camera_, nullptr);
    Target captain;
    captain.faceDirection = 0.5f;
    manager.startCamera(&captain, 0);
    // The camera stands behind the captain, half a turn from the direction it faces.
    EXPECT_FLOAT_EQ(manager.heading, 0.5f + kPi);
    EXPECT_FLOAT_EQ(camera_.fov, 10.0f);  // NEAR_LOW_FOV
    for (int zoom : {1, 2, 0}) {
        SCOPED_TRACE(zoom);
        // Copied before the press, because the old target becomes the start of the new blend. With
        // one update per press the previous blend is still under way, so this also shows that the
        // blend starts from that target and not from the view reached so far.
        const BcamCameraPreset before = manager.toPreset;
        manager.applyInput(BcamCameraInput{false, false, true, false, 0.0f, 0.0f});
        manager.updateCamera();
        EXPECT_EQ(manager.zoom, zoom);
        EXPECT_FLOAT_EQ(manager.fromPreset.distance, before.distance);
        EXPECT_FLOAT_EQ(manager.toPreset.fov, manager.presets[zoom].fov);
    }
    // Height switches between the low and the high presets.
    manager.applyInput(BcamCameraInput{false, false, false, true, 0.0f, 0.0f});
    manager.updateCamera();
    EXPECT_EQ(manager.height, 1);
    // The third press brought the zoom back to 0, so height 1 gives 0 + 3 * 1 = 3, the first of
    // the high presets.
    EXPECT_EQ(manager.presetNumber(), 3);
    // After the blend the eye orbits the captain at the preset's distance.
    for (int i = 0; i < 600; ++i) manager.updateCamera();
    // Ten seconds of updates let the blend finish and the eye settle before the distance is
    // measured.
    EXPECT_NEAR(manager.camera.viewpoint.distance(manager.camera.watchpoint), manager.presets[3].distance, 1.0f);
}

TEST_F(GameCameraTest, LowerEventNumbersHavePriority) {
    BcamCameraManager manager(&camera_, nullptr);
    Target captain;
    manager.startCamera(&captain, 0);
    const Vector3f near{10.0f, 0.0f, 0.0f};
    EXPECT_EQ(manager.startVibrationEvent(1, near), 1);
    // A refused request returns the number of the event still running, so the caller sees 1 here
    // and not an error value.
    EXPECT_EQ(manager.startVibrationEvent(3, near), 1) << "event 3 does not interrupt event 1";
    EXPECT_EQ(manager.startVibrationEvent(0, near), 0) << "event 0 interrupts any event";
    EXPECT_EQ(manager.startVibrationEvent(5, near), 0) << "numbers outside the table are refused";
    BcamCameraManager other(&camera_, nullptr);
    other.startCamera(&captain, 0);
    // No event runs in this second manager, so the refusal returns -1.
    EXPECT_EQ(other.startVibrationEvent(2, Vector3f{1000.0f, 0.0f, 0.0f}), -1) << "too far from the captain";
    // The running event ends after its duration.
    for (int i = 0; i < 60; ++i) manager.update();
    // Event 0 was the last one accepted. It runs for about 37 frames, so one second of updates is
    // enough to end it.
    EXPECT_EQ(manager.runningEvent, -1);
}

// A new start takes over no look-around (its flag, timer and angle) and no running shake of the
// one before, whichever event it was.
TEST_F(GameCameraTest, AStartClearsTheAttentionAndTheRunningShake) {
    Target captain;
    for (const int event : {0, 2, 4}) {
        SCOPED_TRACE(event);
        BcamCameraManager manager(&camera_, nullptr);
        manager.startCamera(&captain, 0);
        BcamCameraInput look;
        look.attention = true;
        manager.applyInput(look);
        ASSERT_EQ(manager.attention, 1);
        ASSERT_EQ(manager.startVibrationEvent(event, Vector3f{}), event);
        // Five updates leave the shake in the middle of its run, so the second start has something
        // to clear.
        for (int i = 0; i < 5; ++i) manager.update();
        // Set by hand so that the reset to zero can be seen.
        manager.attentionAngle = 1.0f;
        manager.startCamera(&captain, 0);
        EXPECT_EQ(manager.attention, 0);
        EXPECT_EQ(manager.attentionTimer, 0.0f);
        EXPECT_EQ(manager.attentionAngle, 0.0f);
        EXPECT_EQ(manager.runningEvent, -1);
        EXPECT_EQ(manager.camera.roll, 0.0f);
        // Nothing of the old shake plays on: any event starts again at once.
        EXPECT_EQ(manager.startVibrationEvent(3, Vector3f{}), 3);
    }
}

TEST_F(GameCameraTest, EventsRollAndShakeTheCameraUntilTheirEnd) {
    Target captain;
    captain.position = Vector3f{0.0f, 0.0f, 0.0f};
    struct Case {
        int event;
        int frames;  // frames until it has ended (at 60 per second)
        bool rolls;
    };
    const Case cases[] = {{0, 37, true}, {2, 37, false}, {4, 62, false}};
    for (const Case& c : cases) {
        // Both managers get the same start and the same updates, and only one gets the event. The
        // distance between their eyes therefore comes from the shake and not from the camera's
        // ordinary movement.
        BcamCameraManager still(&camera_, nullptr);
        BcamCameraManager shaken(&camera_, nullptr);
        for (BcamCameraManager* m : {&still, &shaken}) {
            m->startCamera(&captain, 0);
            for (int i = 0; i < 120; ++i) m->update();  // settled behind the captain
        }
        ASSERT_EQ(shaken.startVibrationEvent(c.event, Vector3f{}), c.event);
        float largestRoll = 0.0f;
        float largestShift = 0.0f;
        int frames = 0;
        // The cap of 200 frames keeps an event that does not end from hanging the test.
        while (shaken.runningEvent >= 0 && frames < 200) {
            still.update();
            shaken.update();
            ++frames;
            largestRoll = std::max(largestRoll, std::fabs(shaken.camera.roll));
            largestShift = std::max(largestShift, shaken.camera.viewpoint.distance(still.camera.viewpoint));
        }
        EXPECT_NEAR(frames, c.frames, 2) << "event " << c.event;
        EXPECT_EQ(largestRoll > 0.01f, c.rolls) << "event " << c.event;
        // In these cases an event either rolls the camera or shifts its eye, not both, so one flag
        // decides both checks.
        EXPECT_EQ(largestShift > 0.5f, !c.rolls) << "event " << c.event;
        EXPECT_LE(largestRoll, 0.0654f);
        EXPECT_EQ(shaken.camera.roll, 0.0f) << "the roll ends with its event";
    }
}

// The hook lambdas capture nothing and read these variables instead; a test sets them before an
// update to play the part of the input.
int gWheel = 0;
int gWheelAction = 1;
int gFirstPerson = 0;

TEST_F(GameCameraTest, TheWheelZoomsWithinItsLimitsAndFirstPersonLooksAlongTheHeading) {
    // The hooks are global, so the old ones are kept and put back at the end. The checks in
    // between are EXPECTs, which do not leave the body early, so the restore is reached.
    const GameCoreHooks saved = gameCoreHooks();
    GameCoreHooks hooks;
    hooks.mouseWheelAction = [] { return gWheelAction; };
    hooks.takeScrollSteps = [] {
        const int steps = gWheel;
        // Taking the steps clears them, so one wheel movement acts on a single update.
        gWheel = 0;
        return steps;
    };
    setGameCoreHooks(hooks);
    MainGameHooks look;
    look.firstPersonView = [](int /*player*/) { return gFirstPerson; };
    setMainGameHooks(look);

    BcamCameraManager manager(&camera_, nullptr);
    Navi captain(&captainProps_, 0);
    manager.startCamera(&captain, 0);
    gWheel = -100;  // far out: the scale stops at 2.5
    manager.update();
    EXPECT_FLOAT_EQ(manager.zoomScale, 2.5f);
    // Enough steps to cross the whole range from 2.5 in one update; the scale stops at its near
    // limit.
    gWheel = 100;
    manager.update();
    EXPECT_FLOAT_EQ(manager.zoomScale, 0.45f);
    gWheelAction = 0;  // another wheel action snaps the scale back
    manager.update();
    EXPECT_FLOAT_EQ(manager.zoomScale, 1.0f);

    gFirstPerson = 1;
    manager.heading = 0.0f;
    manager.update();
    const Vector3f& eye = manager.camera.viewpoint;
    const Vector3f& watch = manager.camera.watchpoint;
    EXPECT_FLOAT_EQ(eye.y, captain.position.y + 22.0f);
    EXPECT_LT(watch.z, eye.z) << "heading 0 looks along -Z";
    EXPECT_NEAR(watch.x, eye.x, 1e-3f);
    gFirstPerson = 0;
    gWheelAction = 1;
    setGameCoreHooks(saved);
    setMainGameHooks(MainGameHooks{});
}

float gTurn = 0.0f;
int gTurnPlayer = -1;
bool gLookReset = false;

TEST_F(GameCameraTest, TheTurnInputSwingsTheOrbitWhileZoomingIsOnAndALookResetLevelsTheView) {
    const GameCoreHooks saved = gameCoreHooks();
    GameCoreHooks hooks;
    // The turn is cleared once taken, and the player asked for is noted so the test can check it.
    hooks.takeTurnAxis = [](int player) {
        gTurnPlayer = player;
        const float turn = gTurn;
        gTurn = 0.0f;
        return turn;
    };
    hooks.takeLookReset = [] { return std::exchange(gLookReset, false); };
    // A static local can be used by the lambda without a capture.
    static float turned = 0.0f;
    hooks.turnCaptainAim = [](Creature& /*captain*/, float angle) { turned += angle; };
    setGameCoreHooks(hooks);

    BcamCameraManager manager(&camera_, nullptr);
    Navi captain(&captainProps_, 0);
    // A player other than 0, so a camera that asked for a fixed first player would be noticed.
    captain.playerIndex = 1;
    manager.startCamera(&captain, 0);
    struct Case {
        float turn, heading;
        bool zoomEnabled;
        float expected;
    };
    // 3.2 rad per frame at full input, wrapped into [0, 2 pi); nothing while zooming is off.
    for (const Case& c : {Case{0.5f, 1.0f, true, 2.6f}, Case{-0.5f, 1.0f, true, 1.0f - 1.6f + 2.0f * kPi},
                          Case{1.0f, 4.0f, true, 7.2f - 2.0f * kPi}, Case{1.0f, 1.0f, false, 1.0f}}) {
        SCOPED_TRACE(c.turn);
        manager.zoomEnabled = c.zoomEnabled;
        manager.heading = c.heading;
        gTurn = c.turn;
        manager.update();
        // An input of 0.5 turns by 1.6, so 1.0 becomes 2.6. At -0.5 the result is -0.6, which
        // wraps to about 5.68; a full input from 4.0 gives 7.2, which wraps to about 0.92.
        EXPECT_NEAR(manager.heading, c.expected, 1e-4f);
        EXPECT_EQ(gTurnPlayer, 1) << "the camera's captain's player";
    }
    // The aim gets the plain turns without wrapping, and the fourth case adds nothing because
    // zooming is off.
    EXPECT_NEAR(turned, 1.6f - 1.6f + 3.2f, 1e-4f) << "the captain's aim turns with the camera";
    manager.lookSlope = 0.8f;
    gLookReset = true;
    manager.update();
    EXPECT_FLOAT_EQ(manager.lookSlope, -0.15f);
    setGameCoreHooks(saved);
}

Vector3f gAim;
bool gHasAim = false;

TEST_F(GameCameraTest, FollowersPullTheWatchPointAndAttentionSwingsBehindTheAimPoint) {
    const GameCoreHooks saved = gameCoreHooks();
    GameCoreHooks hooks;
    // A thousand followers at (100, 0, 0) against the captain's weight of 1000 at the origin.
    hooks.sumFollowers = [](const Creature& /*captain*/, float range, Vector3f& sum) {
        EXPECT_EQ(range, 500.0f);
        // The hook returns the sum of the positions and their number, not a mean: 1000 followers
        // at x = 100 make 100000. With the captain's weight the watch point's goal is 100000 /
        // (1000 + 1000) = 50.
        sum = Vector3f{100000.0f, 0.0f, 0.0f};
        return 1000;
    };
    hooks.captainAimPoint = [](const Creature& /*captain*/, Vector3f& point) {
        point = gAim;
        return gHasAim;
    };
    setGameCoreHooks(hooks);
    BcamCameraManager manager(&camera_, nullptr);
    Navi captain(&captainProps_, 0);
    manager.startCamera(&captain, 0);
    // Placed at the origin so the single step below is measured from a known point: 50 * 0.15 =
    // 7.5.
    manager.camera.watchpoint = Vector3f{0.0f, 0.0f, 0.0f};
    manager.updateCamera();
    EXPECT_NEAR(manager.camera.watchpoint.x, 50.0f * 0.15f, 1e-3f);  // one homing step toward x = 50

    struct Case {
        bool hasAim;
        Vector3f aim;
        float heading;
    };
    // Facing 0 the camera starts behind the captain (pi); an aim point to +x swings it to 3 pi / 2.
    for (const Case& c : {Case{false, {}, kPi}, Case{true, {100.0f, 0.0f, 0.0f}, 1.5f * kPi}}) {
        SCOPED_TRACE(c.hasAim);
        gHasAim = c.hasAim;
        gAim = c.aim;
        manager.heading = kPi;
        BcamCameraInput press;
        press.attention = true;
        manager.applyInput(press);
        // Half a second is enough for the swing to finish. The loop after the check runs the
        // attention out, so the next case's press begins a new one.
        for (int frame = 0; frame < 30; ++frame) manager.updateCamera();
        EXPECT_NEAR(manager.heading, c.heading, 1e-3f);
        while (manager.attention != 0) manager.updateCamera();
    }
    gHasAim = false;
    setGameCoreHooks(saved);
}

int gFrames = 0;
int gAudio = 0;
int gEvents = 0;
double gClock = 0.0;
int gQuitAfter = -1;

TEST_F(GameCameraTest, TheBannerWaitKeepsTheSoundAndTheWindowServed) {
    const StageBannerHooks saved = stageBannerHooks();
    const AudioPumpHooks savedAudio = audioPumpHooks;
    StageBannerHooks hooks;
    hooks.nowSeconds = [] { return gClock; };
    hooks.drawFrame = [] {
        ++gFrames;
        // Only drawing moves the clock, by a quarter second each time, so a wait of 2.0 seconds
        // takes 8 frames and no real time passes.
        gClock += 0.25;
    };
    hooks.pumpEvents = [] { ++gEvents; };
    // A negative gQuitAfter means the window is not closed; 3 asks to quit once the third frame is
    // drawn.
    hooks.shouldQuit = [] { return gQuitAfter >= 0 && gFrames >= gQuitAfter; };
    setStageBannerHooks(hooks);
    // Both sound hooks add to the same counter, which is why two counts per frame are expected.
    audioPumpHooks.frameUpdate = [] { ++gAudio; };
    audioPumpHooks.pumpOutput = [] { ++gAudio; };

    Texture banner;
    GameFlow& flow = gameflow();
    Texture* const savedBanner = flow.bannerTexture;
    flow.bannerTexture = &banner;
    struct Case {
        int quitAfter;
        int frames;
    };
    for (const Case& c : {Case{-1, 8}, Case{3, 3}}) {
        SCOPED_TRACE(c.quitAfter);
        gFrames = gAudio = gEvents = 0;
        gClock = 0.0;
        gQuitAfter = c.quitAfter;
        // Starts at 0 so the check for 1 shows that the wait itself sets it, also when it is cut
        // short.
        flow.bannerAlpha = 0.0f;
        EXPECT_EQ(showStageBanner(2.0), c.frames);
        EXPECT_EQ(gFrames, c.frames);
        EXPECT_EQ(gEvents, c.frames) << "the window's events are taken every frame";
        EXPECT_EQ(gAudio, 2 * c.frames) << "the sound update and the mixer run every frame";
        EXPECT_FLOAT_EQ(flow.bannerAlpha, 1.0f);
    }
    flow.bannerTexture = nullptr;
    EXPECT_EQ(showStageBanner(2.0), 0) << "no banner, no wait";

    flow.bannerTexture = savedBanner;
    audioPumpHooks = savedAudio;
    setStageBannerHooks(saved);
}

}  // namespace
}  // namespace ambrel::test

namespace ambrel::test {
namespace {

// What a quick save stores of a camera manager comes back into another manager field for field;
// the target and the parameters are not part of it.
TEST_F(GameCameraTest, TheQuickSaveRecordCarriesTheManagerStateBothWays) {
    BcamCameraManager saved(&camera_, nullptr);
    saved.runningEvent = 2;
    // The six coordinates all differ, so a swapped point or axis shows in the single component
    // checked of each.
    saved.camera.viewpoint = Vector3f{1.0f, 2.0f, 3.0f};
    saved.camera.watchpoint = Vector3f{4.0f, 5.0f, 6.0f};
    saved.camera.yaw = 0.75f;
    saved.zoomEnabled = true;
    saved.attentionPreset.blur = 90.0f;
    saved.toPreset.fov = 33.0f;
    saved.zoom = 2;
    saved.heightRequest = 1;
    saved.attention = 1;
    saved.zoomScale = 1.5f;
    saved.attentionAngle = 12.0f;
    saved.heading = 1.25f;
    saved.thirdTimer = 0.5f;
    QuickSaveCameraManager record;
    copyToQuickSaveRecord(saved, record);
    EXPECT_EQ(record.camera, &camera_);

    // The second manager is built on another camera, so the last check can tell its own pointer
    // from the one held in the record.
    Camera other;
    BcamCameraManager restored(&other, nullptr);
    copyFromQuickSaveRecord(record, restored);
    EXPECT_EQ(restored.runningEvent, 2);
    EXPECT_FLOAT_EQ(restored.camera.viewpoint.y, 2.0f);
    EXPECT_FLOAT_EQ(restored.camera.watchpoint.z, 6.0f);
    EXPECT_FLOAT_EQ(restored.camera.yaw, 0.75f);
    EXPECT_TRUE(restored.zoomEnabled);
    EXPECT_FLOAT_EQ(restored.attentionPreset.blur, 90.0f);
    EXPECT_FLOAT_EQ(restored.toPreset.fov, 33.0f);
    EXPECT_EQ(restored.zoom, 2);
    EXPECT_EQ(restored.heightRequest, 1);
    EXPECT_EQ(restored.attention, 1);
    EXPECT_FLOAT_EQ(restored.zoomScale, 1.5f);
    EXPECT_FLOAT_EQ(restored.attentionAngle, 12.0f);
    EXPECT_FLOAT_EQ(restored.heading, 1.25f);
    EXPECT_FLOAT_EQ(restored.thirdTimer, 0.5f);
    EXPECT_EQ(restored.graphicsCamera, &other);  // the graphics camera itself is read in place
}

}  // namespace
}  // namespace ambrel::test
