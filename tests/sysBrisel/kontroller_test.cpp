/*
 * Feeds scripted pad records to a Kontroller and checks the button words it derives, live, while
 * recording to a RamStream and while replaying from one; a second group checks the vector helpers
 * in kmath and Vector3f. Tests write gPads through setPad, update() fetches the record through the
 * installed readPad, and wordsOf takes a snapshot to compare. The pad reader, gsys->debugPrint and
 * Kontroller::recording are shared state, so the fixture sets or restores them around each test.
 * Edges such as pressed and released depend on the previous update, so the order of the frames in
 * a script matters.
 */
#include "src/sysBrisel/console/kontroller.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/console/pad_status.h"
#include "src/sysBrisel/maths/kmath.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/output_capture.h"
#include "tests/support/test_system.h"

namespace {

namespace pad = ambrel::pad;

// Kept at namespace scope because the reader receives nothing but a pad index. The fixture clears
// it before each test.
std::array<pad::Status, pad::kPadCount> gPads{};
pad::Status readPad(int index) { return gPads[static_cast<std::size_t>(index)]; }

// These are bits of the raw pad record. The controller words use their own numbering: pad A is
// 0x0100 here but 0x1000 in a recorded frame.
constexpr std::uint16_t kPadA = 0x0100;
constexpr std::uint16_t kPadB = 0x0200;

struct Words {
    std::uint32_t buttons, pressed, released, doublePressed;
    bool operator==(const Words&) const = default;
};
// Takes the base class, so the same snapshot works for a plain Controller and for a Kontroller and
// the two can be compared directly.
Words wordsOf(const Controller& c) { return {c.buttons, c.pressed, c.released, c.doublePressed}; }

class KontrollerTest : public ::testing::Test {
protected:
    void SetUp() override {
        gPads = {};
        pad::setStatusReader(readPad);
        savedDebugPrint_ = gsys->debugPrint;
        gsys->debugPrint = 1;
    }
    // The reader and the recording pointer outlive a test. Kontroller::recording in particular may
    // point at a local of the test body, which is gone by now, so it has to be cleared here.
    void TearDown() override {
        pad::setStatusReader(nullptr);
        gsys->debugPrint = savedDebugPrint_;
        Kontroller::recording = nullptr;
    }
    // Replaces the whole record, so a stick or trigger value from an earlier frame does not carry
    // over unless it is passed again.
    static void setPad(std::uint16_t buttons, std::int8_t stickX = 0, std::uint8_t triggerR = 0) {
        gPads[0] = pad::Status{};
        gPads[0].buttons = buttons;
        gPads[0].stickX = stickX;
        gPads[0].triggerR = triggerR;
        gPads[0].error = 0;
    }

    // Constructed before SetUp and destroyed after TearDown, so gsys can be used in both.
    ambrel::test::ScopedTestSystem system_;

private:
    int savedDebugPrint_ = 0;
};

TEST_F(KontrollerTest, LiveModeGivesTheControllerWords) {
    struct Frame {
        std::uint16_t buttons;
        std::int8_t stickX;
        Words words;
    };
    // Each row depends on the ones before it, since pressed and released are differences from the
    // previous frame. Stick directions act like buttons: going from 33 with A to -33 without it
    // releases A and right and presses left in one update.
    const Frame frames[] = {
        {kPadA, 0, {Controller::kA, Controller::kA, 0, 0}},
        {kPadA, 32, {Controller::kA, 0, 0, 0}},  // a stick at 32 sets no direction
        {kPadA, 33, {Controller::kA | Controller::kStickRight, Controller::kStickRight, 0, 0}},
        {0, -33, {Controller::kStickLeft, Controller::kStickLeft, Controller::kA | Controller::kStickRight, 0}},
        {0, 0, {0, 0, Controller::kStickLeft, 0}},
    };
    Controller plain;
    Kontroller recorder;
    // Both controllers see the same record in every frame, which makes the plain Controller the
    // reference for live mode.
    for (const Frame& f : frames) {
        setPad(f.buttons, f.stickX);
        plain.update();
        recorder.update();
        EXPECT_EQ(wordsOf(recorder), f.words) << int(f.stickX);
        EXPECT_EQ(wordsOf(recorder), wordsOf(plain));
        EXPECT_EQ(recorder.stickX, f.stickX);
    }
    EXPECT_EQ(recorder.channel, 1);
    EXPECT_STREQ(recorder.name, "<Controller>");
}

TEST_F(KontrollerTest, SecondPressWithinNineFramesIsADoublePress) {
    struct Case {
        int gap;           // frames between the two presses
        bool doublePress;  // the second press is a double press
        bool opensWindow;  // the second press opens a new window
    };
    // A gap of 10 is the odd one out: the second press is too late to be a double press, yet it
    // opens no window either, so the press at frame 12 is single. From a gap of 11 the second
    // press counts as a first one, and the press at frame 13 is a double.
    const Case cases[] = {{2, true, false},   {5, true, false},  {9, true, false},
                          {10, false, false}, {11, false, true}, {14, false, true}};
    for (const Case& c : cases) {
        Kontroller k;
        // Frames 0 to gap + 2, all released except for the three presses. Even with a gap of 2
        // there is an empty frame in between, without which the button would count as held and not
        // as pressed again.
        std::vector<std::uint16_t> script(static_cast<std::size_t>(c.gap + 3), 0);
        script[0] = kPadB;
        script[static_cast<std::size_t>(c.gap)] = kPadB;
        script[static_cast<std::size_t>(c.gap + 2)] = kPadB;  // a third press two frames later
        std::vector<std::uint32_t> doubles;
        for (const std::uint16_t buttons : script) {
            setPad(buttons);
            k.update();
            doubles.push_back(k.doublePressed);
        }
        EXPECT_EQ(doubles[static_cast<std::size_t>(c.gap)] != 0, c.doublePress) << c.gap;
        EXPECT_EQ(doubles[static_cast<std::size_t>(c.gap + 2)] != 0, c.opensWindow) << c.gap;
    }
}

TEST_F(KontrollerTest, DisabledControllerReleasesWhatWasHeld) {
    Kontroller k;
    setPad(kPadA, 90, 200);
    k.update();
    // The pad still reports A, the stick at 90 and the trigger at 200. Disabling has to produce
    // one frame of release edges, so that code waiting for a release is not left hanging. The
    // trigger value alone sets no bit in the words.
    k.disabled = 1;
    k.update();
    EXPECT_EQ(wordsOf(k), (Words{0, 0, Controller::kA | Controller::kStickRight, 0}));
    EXPECT_EQ(k.stickX, 0);
    EXPECT_EQ(k.triggerR, 0);
}

TEST_F(KontrollerTest, RecordsThreeFramesAndReplaysThem) {
    std::array<std::uint8_t, 64> buffer{};
    RamStream out(buffer.data(), static_cast<int>(buffer.size()));
    alignas(32) std::uint32_t header[ControllerRecording::kHeaderSize / 4] = {};
    ControllerRecording record;
    record.header = header;
    Kontroller::recording = &record;

    // Holds A, adds B, then lets both go, so the three frames contain press edges, a held button
    // and release edges. The stick at -5 is too small to set a direction.
    const std::uint16_t script[] = {kPadA, kPadA | kPadB, 0};
    Kontroller recorder;
    recorder.mode = Kontroller::Record;
    recorder.framesLeft = 3;
    recorder.stream = &out;
    std::vector<Words> recorded;
    ambrel::test::StdoutCapture capture;
    for (const std::uint16_t buttons : script) {
        setPad(buttons, -5, 77);
        recorder.update();
        recorded.push_back(wordsOf(recorder));
    }
    const std::string log = capture.take();
    // Three frames of 12 bytes give 36, the number that also appears in the record's length and in
    // the second header word. Reaching the last frame returns the mode to Live and drops the
    // stream pointer.
    EXPECT_EQ(out.getPosition(), 3 * Kontroller::kFrameSize);
    EXPECT_EQ(record.length, 36u);
    EXPECT_EQ(record.buffer, buffer.data());
    EXPECT_EQ(header[0], 1u);
    EXPECT_EQ(header[1], 36u);
    EXPECT_EQ(recorder.mode, Kontroller::Live);
    EXPECT_EQ(recorder.stream, nullptr);
    EXPECT_EQ(log, "Kontroller: ************ stopped\n");
    // The first frame: the button word big-endian, then stick x, stick y, C-stick x and y, the analog
    // buttons and the triggers.
    const std::uint8_t firstFrame[Kontroller::kFrameSize] = {0, 0, 0x10, 0, 0xFB, 0, 0, 0, 0, 0, 0, 77};
    // The stick value -5 is stored as its two's complement byte 0xFB.
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 12),
              std::vector<std::uint8_t>(std::begin(firstFrame), std::end(firstFrame)));

    gPads = {};  // the replay does not read the pads
    RamStream in(buffer.data(), 3 * Kontroller::kFrameSize);
    Kontroller player;
    player.mode = Kontroller::Replay;
    player.framesLeft = 3;
    player.stream = &in;
    ambrel::test::StdoutCapture quiet;
    // A frame stores only the held buttons, so the pressed, released and double press words must
    // be worked out again during the replay. They match because the player starts fresh, as the
    // recorder did.
    for (const Words& expected : recorded) {
        player.update();
        EXPECT_EQ(wordsOf(player), expected);
        EXPECT_EQ(player.stickX, -5);
        EXPECT_EQ(player.triggerR, 77);
    }
    EXPECT_EQ(player.mode, Kontroller::Live);
}

TEST_F(KontrollerTest, NoFramesLeftStillRecordsOne) {
    std::array<std::uint8_t, 32> buffer{};
    RamStream out(buffer.data(), static_cast<int>(buffer.size()));
    Kontroller recorder;
    recorder.mode = Kontroller::Record;
    // framesLeft stays at its default and no ControllerRecording is installed; one frame is still
    // written before the mode falls back to Live.
    recorder.stream = &out;
    ambrel::test::StdoutCapture quiet;
    setPad(kPadA);
    recorder.update();
    EXPECT_EQ(out.getPosition(), Kontroller::kFrameSize);
    EXPECT_EQ(recorder.mode, Kontroller::Live);
    recorder.mode = 7;  // unknown modes do nothing
    recorder.update();
    // A is still held, so a live update would have cleared pressed. Finding the old value shows
    // that the words were not touched.
    EXPECT_EQ(recorder.pressed, Controller::kA);
}

void expectVector(const Vector3f& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

TEST(Kmath, CatmullRomEndsAndTangent) {
    const Vector3f p0{0, 0, 0}, p1{1, 2, 3}, p2{4, 6, 8}, p3{9, 9, 9};
    expectVector(catmullRomPoint(0.0f, p0, p1, p2, p3), 1, 2, 3);
    expectVector(catmullRomPoint(1.0f, p0, p1, p2, p3), 4, 6, 8);
    expectVector(catmullRomTangent(0.0f, p0, p1, p2, p3), 2, 3, 4);     // (p2 - p0) / 2
    expectVector(catmullRomTangent(1.0f, p0, p1, p2, p3), 4, 3.5f, 3);  // (p3 - p1) / 2
    // Halfway the weights are (-1, 9, 9, -1) / 16, for example x = (0 + 9 + 36 - 9) / 16 = 2.25.
    expectVector(catmullRomPoint(0.5f, p0, p1, p2, p3), 2.25f, 3.9375f, 5.625f);
}

TEST(Kmath, ThrowVelocityReachesTheTarget) {
    struct Case {
        Vector3f from, to;
        float speed;
    };
    const Case cases[] = {
        {{0, 0, 0}, {300, 0, 400}, 100.0f},
        {{10, 5, 10}, {10, 85, 70}, 200.0f},
        {{0, 50, 0}, {-30, 0, 40}, 75.0f},
    };
    constexpr float kGravity = 550.0f;
    for (const Case& c : cases) {
        const Vector3f v = calcThrowVelocity(c.from, c.speed, c.to);
        // The time comes from the straight distance, height included, while the speed applies to
        // the horizontal part of the velocity. The height check puts that time into y + vy t - g
        // t^2 / 2.
        const float t = c.from.distance(c.to) / c.speed;  // the flight time
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.z * v.z), c.from.x == c.to.x && c.from.z == c.to.z ? 0.0f : c.speed, 1e-3f);
        EXPECT_NEAR(c.from.y + v.y * t - 0.5f * kGravity * t * t, c.to.y, 1e-2f);
    }
    const Vector3f level = calcThrowVelocity({0, 0, 0}, 100.0f, {300, 0, 400});
    // The distance is 500, so t = 5. With no height difference, vy = g t / 2 = 1375.
    EXPECT_NEAR(level.y, 0.5f * kGravity * 5.0f, 1e-3f);
    // Equal points give a flight time of 0; the result is a zero vector instead of a division by
    // it.
    expectVector(calcThrowVelocity({1, 2, 3}, 100.0f, {1, 2, 3}), 0, 0, 0);
}

TEST(Kmath, BasisFromDirection) {
    float basis[3][3];
    basisFromDirection({0, 1, 0}, basis);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(basis[r][c], r == c ? 1.0f : 0.0f) << r << c;
    }
    basisFromDirection({0, 0, 2}, basis);
    EXPECT_EQ(basis[0][0], 0.0f);
    EXPECT_EQ(basis[1][0], 0.0f);
    EXPECT_EQ(basis[2][1], 2.0f);  // the direction as given
    // The second column holds the direction and the first a unit vector at right angles to it: (4,
    // -3, 0) / 5 = (0.8, -0.6, 0), and 3 * 0.8 - 4 * 0.6 = 0.
    basisFromDirection({3, 4, 0}, basis);
    EXPECT_FLOAT_EQ(basis[0][0], 0.8f);
    EXPECT_FLOAT_EQ(basis[1][0], -0.6f);
}

TEST(Kmath, NormaliseXZ) {
    Vector3f v{3, 7, 4};
    EXPECT_FLOAT_EQ(v.normaliseXZ(), 5.0f);
    expectVector(v, 0.6f, 0.0f, 0.8f);
    Vector3f up{0, 7, 0};
    // Without a horizontal part there is nothing to divide by, so the vector keeps its y. In the
    // case above y was cleared.
    EXPECT_EQ(up.normaliseXZ(), 0.0f);
    expectVector(up, 0, 7, 0);
}

}  // namespace

namespace {

// One recorded frame read back as it is stored: the button word big-endian, signed sticks,
// unsigned analogue buttons and triggers.
TEST(KontrollerRead, ARecordedFrameGivesTheButtonsSticksAndTriggers) {
    std::uint8_t frame[Kontroller::kFrameSize] = {0x00, 0x00, 0x10, 0x00, 0x7F, 0x80,
                                                  0x00, 0x00, 0xFF, 0x00, 0x10, 0x20};
    RamStream in(frame, Kontroller::kFrameSize);
    Kontroller pad;
    // Called without update(), so the stored word is checked in recordedButtons, before any edges
    // are derived from it.
    pad.read(in);
    EXPECT_EQ(pad.recordedButtons, 0x1000u);
    EXPECT_EQ(pad.stickX, 127);
    EXPECT_EQ(pad.stickY, -128);
    EXPECT_EQ(pad.cStickX, 0);
    EXPECT_EQ(pad.cStickY, 0);
    EXPECT_EQ(pad.analogA, 255);
    EXPECT_EQ(pad.analogB, 0);
    EXPECT_EQ(pad.triggerL, 16);
    EXPECT_EQ(pad.triggerR, 32);
}

}  // namespace
