/*
 * Steps events, cameras and faders frame by frame and compares the results with numbers worked out
 * by hand. The fixture initialises NSystem with gsys and sets the shared frame time, from which an
 * update takes its step; both are put back afterwards. Most event tests follow one order: link the
 * event to its condition, camera or vectors, reset it, update it once per frame, then ask whether
 * it is finished. Camera parameter files are built in memory and read through a stream.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "src/sysBrisel/camera/attention_camera_fader.h"
#include "src/sysBrisel/camera/bcam_camera.h"
#include "src/sysBrisel/camera/bcam_camera_parameters.h"
#include "src/sysBrisel/camera/bcam_events.h"
#include "src/sysBrisel/node/beve_event.h"
#include "src/sysBrisel/node/nsystem.h"
#include "src/sysBrisel/stream/nvector3f_io.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/camera_parms_writer.h"
#include "tests/sysBrisel/stream_fixtures.h"

namespace {

using ambrel::test::CapturedLog;
using ::testing::HasSubstr;

constexpr float kStep = 0.125f;  // a frame time that adds up exactly
constexpr float kSixtieth = 1.0f / 60.0f;
constexpr float kPi = 3.14159265f;
constexpr float kTolerance = 1e-4f;

void expectNear(const Vector3f& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, kTolerance);
    EXPECT_NEAR(v.y, y, kTolerance);
    EXPECT_NEAR(v.z, z, kTolerance);
}

// A fader with the game core's drawing left out.
template <typename Timing>
struct Drawn : Timing {
    void drawFadeIn(Graphics&) override {}
    void drawFadeOut(Graphics&) override {}
};

class EventsTest : public ::testing::Test {
protected:
    // The old values are read before anything is changed, because TearDown can only put back what
    // was saved here.
    void SetUp() override {
        savedSystem_ = NSystem::system;
        savedDt_ = gsys->frameDt;
        NSystem::init(gsys);
        gsys->frameDt = kStep;
    }
    void TearDown() override {
        gsys->frameDt = savedDt_;
        NSystem::system = savedSystem_;
    }

    static void run(BeveEvent& event, int frames) {
        for (int i = 0; i < frames; ++i) event.update();
    }

private:
    // gsys and NSystem outlive a test. Since these values are restored, a test may change the
    // frame time without cleaning up.
    System* savedSystem_ = nullptr;
    float savedDt_ = 0.0f;
};

TEST_F(EventsTest, TheConditionDecidesWhenAnEventIsFinished) {
    BeveEvent bare;
    EXPECT_TRUE(bare.isFinished());  // no condition

    BeveTimeCondition time;
    // The event ends when the elapsed time reaches the duration: 0.125 after one update is too
    // little, 0.25 after two is enough. A reset starts the time again.
    time.duration = 2 * kStep;
    BeveEvent timed;
    timed.condition = &time;
    timed.reset();
    EXPECT_FALSE(timed.isFinished());
    timed.update();
    EXPECT_FALSE(timed.isFinished());
    timed.update();
    EXPECT_TRUE(timed.isFinished());
    timed.reset();
    EXPECT_FALSE(timed.isFinished());

    // 0x10 and 0x3 make 0x13; clearing 0x11 leaves 0x2.
    timed.setAllFlags(0x10);
    timed.setFlags(0x3);
    timed.clearFlags(0x11);
    EXPECT_EQ(timed.flags, 0x2u);
}

TEST_F(EventsTest, CameraVibrationFadesToZeroAtItsDuration) {
    gsys->frameDt = kSixtieth;
    BcamCamera camera;
    camera.viewpoint = Vector3f{0.0f, 0.0f, 0.0f};
    camera.watchpoint = Vector3f{0.0f, 0.0f, 100.0f};
    BcamVibrationEvent shake;
    constexpr float kDuration = 0.5f;
    constexpr float kStrength = 4.0f;
    shake.setup(&camera, kDuration, 0.1f, kStrength);
    shake.reset();
    // The envelope falls in a straight line from the strength to zero: 4 at the start, 2 at 0.25
    // seconds, 0 at 0.5.
    EXPECT_FLOAT_EQ(shake.shake.envelope.value(0.0f), kStrength);
    EXPECT_FLOAT_EQ(shake.shake.envelope.value(kDuration / 2), kStrength / 2);
    EXPECT_NEAR(shake.shake.envelope.value(kDuration), 0.0f, 1e-6f);

    constexpr int kFrames = 30;  // half a second at 60 frames per second
    // An update moves the camera from where it stands, so the size of one push is the change in y
    // since the frame before. The last push is close to zero because the envelope has run out by
    // then.
    float last = 0.0f;
    float before = camera.viewpoint.y;
    for (int i = 0; i < kFrames; ++i) {
        EXPECT_FALSE(shake.isFinished());
        shake.update();
        last = camera.viewpoint.y - before;
        before = camera.viewpoint.y;
    }
    EXPECT_TRUE(shake.isFinished());
    EXPECT_NEAR(last, 0.0f, 1e-5f);
    EXPECT_EQ(camera.viewpoint.x, 0.0f);  // the shake is across the line of sight
    EXPECT_EQ(camera.viewpoint.z, 0.0f);
    // Both points move by the same amount, so the camera shakes without turning.
    EXPECT_FLOAT_EQ(camera.watchpoint.y, camera.viewpoint.y);
    EXPECT_EQ(camera.watchpoint.z, 100.0f);
}

TEST_F(EventsTest, VibrationDirectionIsUpAcrossTheLineOfSight) {
    struct Case {
        Vector3f watch;  // from a viewpoint at the origin
        Vector3f direction;
        bool zero;
    };
    // The direction is up, (0, 1, 0), less its part along the line of sight, and is not scaled to
    // length one: looking along (0, 10, 10) leaves (0, 0.5, -0.5). Looking straight down leaves
    // nothing, so the z axis is used. With both points in one place there is no line of sight; up
    // stays whole and the failed normalize is logged.
    const float half = 0.5f;
    for (const Case& c : {Case{{0, 0, 100}, {0, 1, 0}, false}, Case{{0, -50, 0}, {0, 0, 1}, false},
                          Case{{0, 10, 10}, {0, half, -half}, false}, Case{{0, 0, 0}, {0, 1, 0}, true}}) {
        SCOPED_TRACE(testing::Message() << c.watch.x << "," << c.watch.y << "," << c.watch.z);
        BcamCamera camera;
        camera.watchpoint = c.watch;
        BcamVibrationEvent shake;
        CapturedLog log;
        shake.setup(&camera, 1.0f, 0.5f, 1.0f);
        expectNear(shake.direction, c.direction.x, c.direction.y, c.direction.z);
        const std::string text = log.take();
        EXPECT_EQ(text.find("nlibgeometry: !normalize:zero:0.000000") != std::string::npos, c.zero) << text;
        // The frequency is in radians per second: a period of 0.5 gives 4 pi.
        EXPECT_FLOAT_EQ(shake.shake.vibration.frequency, 2 * kPi / 0.5f);
    }
}

// A period of zero has no frequency 2 pi / period, and a duration of zero gives the envelope no
// slope. Either one must leave both points in place; a NaN would fail these comparisons too.
TEST_F(EventsTest, VibrationWithoutDurationOrPeriodLeavesTheCameraWhereItIs) {
    struct Case {
        float duration;
        float period;
    };
    for (const Case& c : {Case{0.0f, 0.1f}, Case{0.5f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.duration << " " << c.period);
        BcamCamera camera;
        camera.viewpoint = Vector3f{1.0f, 2.0f, 3.0f};
        camera.watchpoint = Vector3f{1.0f, 2.0f, 103.0f};
        BcamVibrationEvent shake;
        shake.setup(&camera, c.duration, c.period, 4.0f);
        shake.reset();
        shake.update();
        expectNear(camera.viewpoint, 1.0f, 2.0f, 3.0f);
        expectNear(camera.watchpoint, 1.0f, 2.0f, 103.0f);
    }
}

TEST_F(EventsTest, SideVibrationMovesTheSideOffsetUntilStopped) {
    BcamCamera camera;
    BcamSideVibrationEvent side;
    const float terms[] = {3.0f};
    side.camera = &camera;
    side.timeCondition.duration = 1.0f;
    // The offset is amplitude times sine times envelope: 2 * sin(pi / 2) * 3 = 6. The zero
    // frequency holds the sine at its peak, and a single coefficient makes the envelope constant.
    side.shake.vibration.phase = kPi / 2;
    side.shake.vibration.frequency = 0.0f;
    side.shake.vibration.amplitude = 2.0f;
    side.shake.envelope.coefficients = terms;
    side.shake.envelope.count = 1;
    side.reset();
    side.update();
    EXPECT_FLOAT_EQ(camera.sideOffset, 6.0f);
    // Stopping sets the offset back to zero, so the camera does not keep the last swing.
    side.stop();
    EXPECT_EQ(camera.sideOffset, 0.0f);
}

TEST_F(EventsTest, AccelerationMovesThenSpeedsUp) {
    NVector3fIOClass position, velocity, acceleration;
    velocity.vector = Vector3f{1.0f, 2.0f, 3.0f};
    acceleration.vector = Vector3f{0.0f, -10.0f, 0.0f};
    BeveParabolaEvent throwing;
    throwing.position = &position;
    throwing.velocity = &velocity;
    throwing.acceleration = &acceleration;
    throwing.reset();
    throwing.update();
    // The position moves with the old velocity: y gains 2 * 0.125 = 0.25. Only then does the
    // velocity drop by 10 * 0.125 to 0.75. The other order would give a y of 0.09375.
    expectNear(position.vector, 0.125f, 0.25f, 0.375f);
    expectNear(velocity.vector, 1.0f, 0.75f, 3.0f);
}

TEST_F(EventsTest, SineWaveStartsAtItsStartPhase) {
    NVector3fIOClass v;
    BeveHorizontalSinWaveEvent wave;
    wave.vector = &v;
    wave.xSpeed = 8.0f;
    wave.zSpeed = -8.0f;
    wave.baseHeight = 5.0f;
    wave.amplitude = 2.0f;
    wave.startPhase = kPi / 2;
    wave.phaseSpeed = 4.0f;
    // Differs from the start phase, so the test shows that reset replaces it.
    wave.phase = 1.0f;
    wave.reset();
    wave.update();
    // The height uses the phase from before the step: 5 + 2 * sin(pi / 2) = 7. The phase then
    // advances by 4 * 0.125 = 0.5, which the next update uses.
    expectNear(v.vector, 1.0f, 7.0f, -1.0f);
    EXPECT_FLOAT_EQ(wave.phase, kPi / 2 + 0.5f);
    wave.update();
    EXPECT_NEAR(v.vector.y, 5.0f + 2.0f * std::sin(kPi / 2 + 0.5f), kTolerance);
}

TEST_F(EventsTest, CircleMoveDrawsThePointTowardsItsPlaceOnTheCircle) {
    struct Case {
        Vector3f start;
        float blend;
        float angle;
        Vector3f after;
    };
    // Centre (0, 0, 0), radius 5, height 2, no angular speed.
    for (const Case& c : {Case{{0, 0, 0}, 1.0f, 0.0f, {0, 2, 5}}, Case{{10, 0, 0}, 1.0f, kPi / 2, {5, 2, 0}},
                          Case{{10, 0, 0}, 0.5f, kPi / 2, {7.5f, 1, 0}}}) {
        SCOPED_TRACE(c.start.x);
        NVector3fIOClass point, centre;
        point.vector = c.start;
        BeveCircleMoveEvent move;
        move.point = &point;
        move.centre = &centre;
        move.blendFactor = c.blend;
        move.radius = 5.0f;
        move.height = 2.0f;
        move.reset();
        EXPECT_NEAR(move.angle, c.angle, kTolerance);
        move.update();
        expectNear(point.vector, c.after.x, c.after.y, c.after.z);
    }
}

TEST_F(EventsTest, SerialEventPlaysItsChildrenInTurn) {
    BeveTimeCondition first, second;
    first.duration = kStep;
    second.duration = 2 * kStep;
    BeveEvent a, b;
    a.condition = &first;
    b.condition = &second;
    // The array is the storage that addChild fills, so it needs room for both children.
    NArray<NNode> steps(2);
    BcamLongVibrationEvent serial(&steps);
    serial.addChild(&a);
    serial.addChild(&b);
    serial.reset();
    serial.update();
    // The first child is finished now, but the step changes only in the next update. That update
    // also starts the second child and gives it its first frame, so its elapsed time is one step.
    EXPECT_EQ(serial.step, 0);
    EXPECT_FALSE(serial.isFinished());
    serial.update();  // a is finished: b starts
    EXPECT_EQ(serial.step, 1);
    EXPECT_FLOAT_EQ(second.elapsed, kStep);
    EXPECT_FALSE(serial.isFinished());
    serial.update();
    EXPECT_TRUE(serial.isFinished());
    serial.update();  // stays on its last child
    EXPECT_EQ(serial.step, 1);
}

TEST_F(EventsTest, SerialEventWithOneOrNoChildren) {
    BeveTimeCondition time;
    time.duration = kStep;
    BeveEvent only;
    only.condition = &time;
    NArray<NNode> one(1);
    BeveSerialEvent single(&one);
    single.addChild(&only);
    single.reset();
    EXPECT_FALSE(single.isFinished());
    single.update();
    EXPECT_TRUE(single.isFinished());

    // Four is the room in the array, not the number of children. With none added, the event counts
    // as finished.
    NArray<NNode> empty(4);
    BeveSerialEvent none(&empty);
    none.reset();
    none.update();
    EXPECT_TRUE(none.isFinished());

    // Without an array the event is finished as well, but looking for a child logs a message,
    // which is captured here.
    BeveSerialEvent noArray;
    CapturedLog log;
    noArray.reset();
    noArray.update();
    EXPECT_TRUE(noArray.isFinished());
    EXPECT_THAT(log.take(), HasSubstr("?getChild:children==null:this:"));
}

TEST_F(EventsTest, CameraParametersReadBothLayouts) {
    struct Case {
        ambrel::test::CameraParmsDesc file;
        std::vector<int> ints;
        float float0;
        float float53;
    };
    std::vector<float> all(BcamCameraParameters::kFloatCount, 0.0f);
    for (int i = 0; i < BcamCameraParameters::kFloatCount; ++i) all[static_cast<std::size_t>(i)] = 0.5f * i;
    // The last float has index 53, so a full file holds 0.5 * 53 = 26.5 there.
    const Case cases[] = {
        {{6, {4, 5}, all}, {4, 5}, 0.0f, 26.5f},
        {{7, {4, 5, 6}, all}, {4, 5}, 0.0f, 26.5f},  // the third int does not fit the table
        {{9, {8}, {1.5f}}, {8, -1}, 1.5f, -1.0f},    // what the file lacks keeps its value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.version);
        std::vector<std::uint8_t> bytes = ambrel::test::cameraParmsFile(c.file);
        RamStream stream(bytes.data(), static_cast<int>(bytes.size()));
        BcamCameraParameters parms(2);
        // Marks the last entry of each table, so that the short file shows which values a read
        // leaves alone.
        parms.parameters.ints[1] = -1;
        parms.parameters.floats[BcamCameraParameters::kFloatCount - 1] = -1.0f;
        parms.read(stream);
        EXPECT_EQ(parms.version, c.file.version);
        EXPECT_EQ(std::vector<int>(parms.parameters.ints, parms.parameters.ints + 2), c.ints);
        EXPECT_EQ(parms.parameters.floats[0], c.float0);
        EXPECT_EQ(parms.parameters.floats[BcamCameraParameters::kFloatCount - 1], c.float53);
        // The stream must be used up in all cases, even when an int is dropped; otherwise the
        // floats after it would be read from the wrong place.
        EXPECT_EQ(stream.getPending(), 0);
    }
}

class BcamCameraTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        float* f = parms_.parameters.floats;
        f[BcamCameraParameters::kDistanceScale] = 100.0f;
        f[BcamCameraParameters::kZoomNear] = 10.0f;
        f[BcamCameraParameters::kZoomFar] = 20.0f;
        // Near and far are equal for the follow weight and the height offset, so these do not
        // change with the distance. The zoom values differ on purpose.
        f[BcamCameraParameters::kFollowWeightNear] = 2.0f;
        f[BcamCameraParameters::kFollowWeightFar] = 2.0f;
        f[BcamCameraParameters::kHeightOffsetNear] = 1.0f;
        f[BcamCameraParameters::kHeightOffsetFar] = 1.0f;
        f[BcamCameraParameters::kFollowRadius] = 50.0f;
        camera_.parameters = &parms_;
        camera_.watched = &target_;
        camera_.distance = 25.0f;
    }

    BcamCameraParameters parms_;
    BcamWatchTarget target_;
    BcamCamera camera_;
};

TEST_F(BcamCameraTest, ZoomValueBlendsNearAndFarByTheDistance) {
    // The zoom is 1 - 25 / 100 = 0.75, and 10 + 0.75 * (20 - 10) = 17.5. At the full distance
    // scale the zoom is 0, which leaves the near value.
    EXPECT_FLOAT_EQ(camera_.zoomValue(), 17.5f);  // zoom 0.75
    camera_.distance = 100.0f;
    EXPECT_FLOAT_EQ(camera_.zoomValue(), 10.0f);
}

TEST_F(BcamCameraTest, WatchPointOfACaptainLeansTowardsItsBudlet) {
    // The third lies exactly 50 away, at the follow radius, and still counts.
    const Vector3f budlet[] = {{10, 0, 0}, {100, 0, 0}, {0, 30, 40}};  // the second is too far
    target_.position = Vector3f{0, 0, 0};
    target_.followerPositions = budlet;
    target_.followerCount = 3;
    struct Case {
        int kind;
        float weight;
        Vector3f point;
    };
    // The two budlets in range average (5, 15, 20). The watch point goes half way there, to (2.5,
    // 7.5, 10), and the height offset adds 1 to y. With weight 0, or for another kind of object,
    // it stays on the target and gets the height offset alone.
    for (const Case& c : {Case{BcamWatchTarget::kCaptainKind, 2.0f, {2.5f, 8.5f, 10.0f}},
                          Case{BcamWatchTarget::kCaptainKind, 0.0f, {0, 1, 0}}, Case{12, 2.0f, {0, 1, 0}}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.weight);
        target_.objectKind = c.kind;
        parms_.parameters.floats[BcamCameraParameters::kFollowWeightNear] = c.weight;
        parms_.parameters.floats[BcamCameraParameters::kFollowWeightFar] = c.weight;
        Vector3f out;
        camera_.makeWatchPoint(out);
        expectNear(out, c.point.x, c.point.y, c.point.z);
    }
}

TEST_F(BcamCameraTest, SetWatchPlacesTheCameraOnItsOrbit) {
    target_.objectKind = 12;
    target_.position = Vector3f{10, 0, 20};
    camera_.watchDistance = 100.0f;
    // This angle is in degrees, while the yaw passed to setWatch is in radians.
    camera_.watchAngle = 30.0f;
    camera_.setWatch(kPi / 2);
    EXPECT_FLOAT_EQ(camera_.yaw, kPi / 2);
    expectNear(camera_.watchpoint, 10, 1, 20);
    // At 30 degrees and distance 100 the camera is 50 above the watch point and 86.6 away across
    // the ground. A yaw of pi / 2 puts all of that on x.
    expectNear(camera_.viewpoint, 10 + 86.60254f, 51, 20);
}

TEST_F(EventsTest, FadersFinishWhenTheirHalfSecondIsUsedUp) {
    struct Case {
        float dt;
        int updates;
    };
    // With a step of 0.2 the time left goes 0.3, 0.1, then stops at exactly 0 instead of turning
    // negative.
    for (const Case& c : {Case{kSixtieth, 30}, Case{0.5f, 1}, Case{0.2f, 3}}) {
        SCOPED_TRACE(c.dt);
        gsys->frameDt = c.dt;
        Drawn<SimpleFader> simple;
        Drawn<DefaultFader> fader;
        // An even number of updates picks the simple fader, an odd one the default fader. The cast
        // is needed because the two operands have unrelated types and share only a base.
        AttentionCamera::Fader& f = (c.updates % 2 == 0) ? static_cast<AttentionCamera::Fader&>(simple) : fader;
        f.startFadeOut();
        EXPECT_EQ(f.remaining, 0.5f);
        EXPECT_EQ(f.duration, 0.5f);
        for (int i = 1; i < c.updates; ++i) EXPECT_FALSE(f.updateFadeOut()) << i;
        EXPECT_TRUE(f.updateFadeOut());
        EXPECT_EQ(f.remaining, 0.0f);
        // Starting the fade in loads the full half second again after the fade out has used it up.
        f.startFadeIn();
        EXPECT_EQ(f.remaining, 0.5f);
    }
}

}  // namespace
