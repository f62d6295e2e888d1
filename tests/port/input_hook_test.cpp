/*
 * Checks the per-tick input hook: where each tick's pads and extra controls come from, and what is
 * recorded. inputHook() opens the replay or recording on the first tick, fills the pads and slots,
 * and returns an exit code if the run must stop; endTickInput() then closes the tick. Options,
 * open files and turn remainders last for the process, so a test that loops over cases calls
 * resetProcessState() before each one. Most tests build a recording in memory, save it and play it
 * back.
 */
#include "game/port/input_hook.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "game/port/run_options.h"
#include "platform/files.h"
#include "tests/port/port_test.h"
#include "tests/support/output_capture.h"

namespace ambrel::test {
namespace {

using Pads = std::array<PadRecord, 4>;
// The turn that makes one step: a call of addTurn() with four of these gives turnSteps() 4.
constexpr float kTurnUnit = 9.58738e-5f;

class InputHookTest : public PortTest {
protected:
    // One whole tick of the hook; its start messages are kept in `messages`.
    std::optional<int> tick(Pads& pads) {
        StdoutCapture out;
        const auto code = det::inputHook(pads);
        messages += out.take();
        // A tick that returned an exit code has stopped the run, so it is not closed. Tests that
        // read the slots call inputHook() directly, because this helper ends the tick before they
        // could look.
        if (!code) det::endTickInput();
        return code;
    }
    std::string messages;
};

// Builds a file image: the header, then one frame of the version's fixed size per record, then
// extra zero bytes. With no frames it is a bare header.
std::vector<std::uint8_t> recording(int version, const std::vector<det::TickRecord>& frames, std::size_t extra = 0) {
    std::vector<std::uint8_t> bytes(det::kRecordingHeaderSize);
    det::encodeHeader(version, bytes.data());
    for (const auto& frame : frames) {
        const std::size_t at = bytes.size();
        bytes.resize(at + det::frameSizeOf(version));
        det::encodeFrame(frame, version, bytes.data() + at);
    }
    bytes.resize(bytes.size() + extra, 0);
    return bytes;
}

// A failed ASSERT leaves this helper but not the test that called it.
void save(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    ASSERT_TRUE(platform::writeFile(path, bytes.data(), bytes.size()));
}

// All four pads get the same buttons, so a test may check whichever pad it likes.
det::TickRecord recordWithButtons(std::uint16_t buttons) {
    det::TickRecord r{};
    for (auto& p : r) p.pad.buttons = buttons;
    return r;
}

// Fills in the pads whose yaw no replay has supplied. Without the check, a live yaw would
// overwrite the replayed one.
void captureFixedYaw() {
    for (int p = 0; p < 4; ++p) {
        if (!det::yawReplayed(p)) det::storeCameraYaw(p, static_cast<std::uint16_t>(0x1000 + p));
    }
}

// Buttons and flags have all bits set so that the hook's masks show: 0xFF comes out as 0x1F and
// 0x0F. The byte differs per pad, which would reveal a mixed-up index.
void fillLiveControls(det::ExtendedControls& controls) {
    for (std::size_t p = 0; p < controls.size(); ++p) {
        controls[p].buttons = 0xFF;
        controls[p].byte = static_cast<std::uint8_t>(p + 1);
        controls[p].aimA = 0.5f;
        controls[p].aimB = -1.0f;
        controls[p].flags = 0xFF;
    }
}

TEST_F(InputHookTest, UnusableReplaysStopWithExitCode3) {
    // Each of these three is a valid bare header with a single byte changed, so the refusal can
    // have no other cause.
    std::vector<std::uint8_t> v3With56 = recording(3, {});
    v3With56[8] = 56;
    std::vector<std::uint8_t> twoPlayers = recording(4, {});
    twoPlayers[6] = 2;
    std::vector<std::uint8_t> badMagic = recording(4, {});
    badMagic[0] = 'X';
    struct Case {
        const char* file;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"v3.gxni", v3With56, "[netplay] input replay: bad header in v3.gxni\n"},
        {"two.gxni", twoPlayers, "[netplay] input replay: bad header in two.gxni\n"},
        {"magic.gxni", badMagic, "[netplay] input replay: bad header in magic.gxni\n"},
        {"short.gxni", {'G', 'X', 'N', 'I', 4}, "[netplay] input replay: truncated file short.gxni\n"},
        {"absent.gxni", {}, "[netplay] input replay: cannot open absent.gxni\n"},
    };
    for (const Case& c : cases) {
        // The replay is opened once per process, so without this reset the second case would never
        // look at its own file.
        det::resetProcessState();
        messages.clear();
        if (std::strcmp(c.file, "absent.gxni") != 0) save(c.file, c.bytes);
        start({"--input-replay", c.file});
        Pads pads{};
        // A value instead of nullopt asks the run to stop, here with code 3. The message must
        // match in full, so nothing else may be printed.
        EXPECT_EQ(tick(pads), std::optional<int>(3)) << c.file;
        EXPECT_EQ(messages, c.message);
    }
}

TEST_F(InputHookTest, HeaderOnlyReplayHoldsNoTicksAndClearsThePads) {
    save("empty.gxni", recording(4, {}));
    // No option is given here, so the environment variable names the file.
    setEnv("BUDLET_INPUT_REPLAY", "empty.gxni");
    Pads pads{};
    // Planted live input: the hook must overwrite it even though the replay has no tick to offer.
    pads[0].buttons = 0xFFFF;
    pads[2].error = 0;
    ASSERT_EQ(tick(pads), std::nullopt);
    EXPECT_EQ(messages, "[netplay] input replay: empty.gxni (v4, 0 ticks)\n");
    EXPECT_EQ(pads[0].buttons, 0);
    EXPECT_EQ(pads[0].error, 0);
    // Once a replay has no ticks left, pad 0 reads as connected and idle, and the other three as
    // absent with error -1.
    for (int p = 1; p < 4; ++p) EXPECT_EQ(pads[p].error, -1);
}

TEST_F(InputHookTest, TrailingBytesAreReportedAndIgnored) {
    // Five bytes are too few for another frame, so they are dropped and the two whole ticks still
    // play.
    save("t.gxni", recording(2, {recordWithButtons(1), recordWithButtons(2)}, 5));
    start({"--input-replay", "t.gxni"});
    Pads pads{};
    ASSERT_EQ(tick(pads), std::nullopt);
    EXPECT_EQ(messages,
              "[netplay] input replay: trailing 5 bytes ignored in t.gxni\n"
              "[netplay] input replay: t.gxni (v2, 2 ticks)\n");
    EXPECT_EQ(pads[0].buttons, 1);
    ASSERT_EQ(tick(pads), std::nullopt);
    EXPECT_EQ(pads[0].buttons, 2);
    ASSERT_EQ(tick(pads), std::nullopt);
    EXPECT_EQ(pads[0].buttons, 0);  // the replay has ended
    EXPECT_EQ(pads[1].error, -1);
}

TEST_F(InputHookTest, VersionOfANewRecording) {
    struct Case {
        int replayVersion;  // 0: no replay
        bool deterministic;
        int recorded;
    };
    // Without a replay the mode decides: 4 when deterministic, otherwise 2. With one, its own
    // version is kept even in a run that is not deterministic, except that version 1 is recorded
    // as 2.
    const Case cases[] = {{0, true, 4}, {0, false, 2}, {1, true, 2}, {3, true, 3}, {2, false, 2}, {4, false, 4}};
    for (const Case& c : cases) {
        det::resetProcessState();
        messages.clear();
        std::vector<std::string> args = {"--input-record", "out.gxni"};
        if (c.replayVersion != 0) {
            save("in.gxni", recording(c.replayVersion, {recordWithButtons(7)}));
            args.insert(args.end(), {"--input-replay", "in.gxni"});
        }
        start(args);
        det::setRunModes(c.deterministic, false);
        Pads pads{};
        ASSERT_EQ(tick(pads), std::nullopt);
        EXPECT_NE(messages.find("[netplay] input record: out.gxni (v" + std::to_string(c.recorded) + ")\n"),
                  std::string::npos)
            << messages;
        // The file is closed before it is read, so that its size is final: the header and exactly
        // one frame.
        det::closeInputRecording();
        const auto bytes = readBytes("out.gxni");
        ASSERT_EQ(bytes.size(), det::kRecordingHeaderSize + det::frameSizeOf(c.recorded));
        const auto header = det::readRecordingHeader(bytes);
        ASSERT_TRUE(header.has_value());
        EXPECT_EQ(header->version, c.recorded);
    }
}

#if !defined(_WIN32)
// A device that takes no bytes, as a full disk: the run goes on, the log says it once.
TEST_F(InputHookTest, ARecordingThatCannotBeWrittenIsReportedOnceAndTheRunGoesOn) {
    start({"--input-record", "/dev/full"});
    det::setRunModes(true, false);
    Pads pads{};
    // A failed write may show up late if output is buffered, so the run is long: 3000 ticks of 104
    // bytes are 312,000 bytes.
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(tick(pads), std::nullopt);
    // Closing may still write and report, so its output is added before the reports are counted.
    StdoutCapture out;
    det::closeInputRecording();
    messages += out.take();
    const std::string report = "[netplay] cannot write /dev/full: it stops here, the run goes on\n";
    const auto first = messages.find(report);
    EXPECT_NE(first, std::string::npos) << messages;
    // The search goes on just behind the first report and must find no second one.
    EXPECT_EQ(messages.find(report, first + 1), std::string::npos) << messages;
}
#endif

TEST_F(InputHookTest, RecordingThenReplayingReproducesTheTicks) {
    start({"--input-record", "run.gxni"});
    det::setRunModes(true, false);
    det::setCameraYawCapture(captureFixedYaw);
    det::setExtendedControlsProvider(fillLiveControls);
    std::vector<Pads> live(3);
    std::vector<std::int16_t> turns;
    for (int i = 0; i < 3; ++i) {
        live[i][0].buttons = static_cast<std::uint16_t>(0x100 + i);
        live[i][1].stickX = static_cast<std::int8_t>(-10 * i);
        live[i][3].error = -1;
        // Gives 4, 8 and 12 steps in turn. They are whole numbers, so no remainder moves from one
        // tick to the next.
        det::addTurn(0, static_cast<float>(i + 1) * 4.0f * kTurnUnit);
        Pads pads = live[i];
        StdoutCapture quiet;
        ASSERT_EQ(det::inputHook(pads), std::nullopt);
        turns.push_back(det::turnSteps(0));
        // The provider sets all eight bits, and the hook keeps the low five of the buttons and the
        // low four of the flags.
        EXPECT_EQ(det::extButtons(2), 0x1F);
        EXPECT_EQ(det::extFlags(2), 0x0F);
        det::endTickInput();
    }
    EXPECT_EQ(turns, (std::vector<std::int16_t>{4, 8, 12}));
    det::closeInputRecording();
    // A 10-byte header and three version 4 frames of 104 bytes make 322 bytes.
    EXPECT_EQ(readBytes("run.gxni").size(), 10u + 3 * 104);

    // Forgets the recording run, so that the next tick reads the options again and opens the file
    // as a replay.
    det::resetProcessState();
    start({"--input-replay", "run.gxni"});
    det::setRunModes(true, false);
    det::setExtendedControlsProvider(fillLiveControls);  // consumed, not used
    for (int i = 0; i < 3; ++i) {
        Pads pads{};
        StdoutCapture quiet;
        ASSERT_EQ(det::inputHook(pads), std::nullopt);
        EXPECT_EQ(std::memcmp(&pads[0], &live[i][0], 11), 0);
        EXPECT_EQ(pads[0].buttons, live[i][0].buttons);
        EXPECT_EQ(pads[1].stickX, live[i][1].stickX);
        EXPECT_EQ(pads[3].error, -1);
        EXPECT_TRUE(det::yawReplayed(1));
        float s = 0, c = 0;
        EXPECT_TRUE(det::cameraYawDirection(1, &s, &c));
        // No turn is added in this loop, so the steps can come from nowhere but the recording.
        EXPECT_EQ(det::turnSteps(0), turns[i]);
        EXPECT_EQ(det::extFlags(3), 0x0F);
        // Pad 3 was given byte 4, its index plus one.
        EXPECT_EQ(det::takeExtByte(3), 4);
        float a = 0, b = 0;
        det::takeAim(2, &a, &b);
        EXPECT_EQ(a, 0.5f);
        EXPECT_EQ(b, -1.0f);
        det::endTickInput();
    }
}

TEST_F(InputHookTest, ReplayedVersion4MasksOnlyTheAimAndControlBits) {
    // One frame with all control bits set for pad 0. Compared with live input, the buttons are
    // masked in the same way, but the flags keep all eight bits.
    det::TickRecord r{};
    r[0].extButtons = 0xFF;
    r[0].yawAuxOrFlags = 0xFF;
    r[0].yaw = 0x4000;
    save("v4.gxni", recording(4, {r}));
    start({"--input-replay", "v4.gxni"});
    Pads pads{};
    StdoutCapture quiet;
    ASSERT_EQ(det::inputHook(pads), std::nullopt);
    EXPECT_EQ(det::extButtons(0), 0x1F);
    EXPECT_EQ(det::extFlags(0), 0xFF);
    // Both start at the opposite of the expected result, so the call must really write them. A yaw
    // of 0x4000 out of 0x10000 is a quarter turn, with sine 1 and cosine 0.
    float s = 0, c = 1;
    ASSERT_TRUE(det::cameraYawDirection(0, &s, &c));
    EXPECT_NEAR(s, 1.0f, 1e-6);  // a quarter turn
    EXPECT_NEAR(c, 0.0f, 1e-6);
}

TEST_F(InputHookTest, Version1ReplayLeavesTheYawToTheLiveCapture) {
    save("v1.gxni", recording(1, {recordWithButtons(9)}));
    start({"--input-replay", "v1.gxni"});
    det::setCameraYawCapture(captureFixedYaw);
    Pads pads{};
    StdoutCapture quiet;
    ASSERT_EQ(det::inputHook(pads), std::nullopt);
    EXPECT_EQ(pads[2].buttons, 9);
    EXPECT_TRUE(det::yawReplayed(2));
    // Version 1 brings no flags and no controls provider is set in this test, so they read as 0.
    EXPECT_EQ(det::extFlags(2), 0);
}

TEST_F(InputHookTest, TurnAccumulatorRoundsHalvesAwayFromZero) {
    const float twoAndAHalf = 2.5f * kTurnUnit;
    // Makes sure that the division gives exactly 2.5 in float. A value slightly off would not test
    // the rounding of a half.
    ASSERT_EQ(twoAndAHalf / kTurnUnit, 2.5f);
    Pads pads{};
    det::addTurn(1, twoAndAHalf);
    det::addTurn(2, -twoAndAHalf);
    // An infinite turn must neither produce steps nor spoil the sum, and player 4 is outside the
    // range 0 to 3.
    det::addTurn(3, INFINITY);
    det::addTurn(4, twoAndAHalf);
    ASSERT_EQ(tick(pads), std::nullopt);
    // 2.5 gives 3 and leaves -0.5, which rounds to -1 next tick and leaves 0.5.
    StdoutCapture quiet;
    // This second tick gets no new turn, so its steps come from the remainders alone. Player 2
    // mirrors player 1: -3 leaves 0.5, which gives 1.
    ASSERT_EQ(det::inputHook(pads), std::nullopt);
    EXPECT_EQ(det::turnSteps(1), -1);
    EXPECT_EQ(det::turnSteps(2), 1);
    EXPECT_EQ(det::turnSteps(3), 0);
    det::endTickInput();
}

TEST_F(InputHookTest, TurnStepsOfTheFirstTick) {
    Pads pads{};
    det::addTurn(1, 2.5f * kTurnUnit);
    det::addTurn(2, -2.5f * kTurnUnit);
    det::addTurn(0, 1e9f);  // clamped to the largest step count
    StdoutCapture quiet;
    ASSERT_EQ(det::inputHook(pads), std::nullopt);
    // The halves move away from zero on both sides: 2.5 becomes 3 and -2.5 becomes -3.
    EXPECT_EQ(det::turnSteps(1), 3);
    EXPECT_EQ(det::turnSteps(2), -3);
    EXPECT_EQ(det::turnSteps(0), 32767);
}

TEST_F(InputHookTest, LiveSlotsAndTheirEndOfTick) {
    det::setExtendedControlsProvider(fillLiveControls);
    Pads pads{};
    StdoutCapture quiet;
    ASSERT_EQ(det::inputHook(pads), std::nullopt);
    EXPECT_TRUE(det::inputHookRan());
    EXPECT_EQ(det::extButtons(0), 0x1F);
    EXPECT_EQ(det::extFlags(0), 0x0F);
    // Taking the byte also clears it, so one press cannot act twice within a tick. The aim below
    // works the same way.
    EXPECT_EQ(det::takeExtByte(1), 2);
    EXPECT_EQ(det::takeExtByte(1), 0);
    float a = 0;
    // A caller that needs one axis may pass null for the other.
    det::takeAim(0, &a, nullptr);
    EXPECT_EQ(a, 0.5f);
    det::takeAim(0, &a, nullptr);
    EXPECT_EQ(a, 0.0f);
    // Index 7 is no player and reads as no aim.
    det::takeAim(7, &a, nullptr);
    EXPECT_EQ(a, 0.0f);
    det::endTickInput();
    EXPECT_FALSE(det::inputHookRan());
    // Ending the tick clears the buttons but not the flags, so code that runs between ticks sees
    // the two differ.
    EXPECT_EQ(det::extButtons(0), 0);
    EXPECT_EQ(det::extFlags(0), 0x0F);  // kept until the next tick
    EXPECT_EQ(det::extFlags(4), 0);
    EXPECT_FALSE(det::yawReplayed(-1));
}

TEST_F(InputHookTest, QuickSaveMemoryReplayAndSink) {
    // Static, so that the sink can reach it without a capture. It is emptied first in case the
    // test runs more than once in a process.
    static std::vector<std::vector<std::uint8_t>> sunk;
    sunk.clear();
    det::setTickSink([](std::span<const std::uint8_t> frame) { sunk.emplace_back(frame.begin(), frame.end()); });
    // Two version 4 frames back to back with no file header, as startMemoryReplay() takes them.
    std::vector<std::uint8_t> frames(std::size_t{2} * 104);
    det::encodeFrame(recordWithButtons(0x11), 4, frames.data());
    det::encodeFrame(recordWithButtons(0x22), 4, frames.data() + 104);
    det::startMemoryReplay(frames);
    Pads pads{};
    ASSERT_EQ(tick(pads), std::nullopt);
    EXPECT_EQ(pads[3].buttons, 0x11);
    // The index counts the ticks already played. It stays at 2 once the frames have run out.
    EXPECT_EQ(det::memoryReplayIndex(), 1u);
    ASSERT_EQ(tick(pads), std::nullopt);
    EXPECT_EQ(pads[3].buttons, 0x22);
    ASSERT_EQ(tick(pads), std::nullopt);
    EXPECT_EQ(pads[3].buttons, 0);
    EXPECT_EQ(pads[3].error, -1);
    EXPECT_EQ(det::memoryReplayIndex(), 2u);
    // The sink receives a frame on every tick, including the third, which the replay could not
    // supply.
    ASSERT_EQ(sunk.size(), 3u);
    EXPECT_EQ(sunk[0].size(), 104u);
    det::TickRecord first = det::decodeFrame(sunk[0].data(), 4);
    EXPECT_EQ(first[3].pad.buttons, 0x11);
    // Running out of frames is not tested as an end of the replay; the explicit stop is what must
    // make it inactive.
    det::stopMemoryReplay();
    EXPECT_FALSE(det::memoryReplayActive());
}

TEST_F(InputHookTest, LookupOptionValue) {
    const char* argv[] = {"ambrel", "--input-replay", "a", "--input-replay", "b", "--input-record"};
    // The first of two equal options wins, so "b" is never seen.
    EXPECT_EQ(det::lookupOptionValue(6, argv, "--input-replay"), std::optional<std::string>("a"));
    EXPECT_EQ(det::lookupOptionValue(6, argv, "--input-record"), std::nullopt);  // last: no value follows
    // The whole name must match, not just its beginning.
    EXPECT_EQ(det::lookupOptionValue(6, argv, "--input"), std::nullopt);
    // The count limits the search: with 1, nothing behind the program name is looked at.
    EXPECT_EQ(det::lookupOptionValue(1, argv, "--input-replay"), std::nullopt);
    const char* self[] = {"--input-replay", "x"};
    EXPECT_EQ(det::lookupOptionValue(2, self, "--input-replay"), std::nullopt);  // the program name is not an option
}

TEST_F(InputHookTest, ReplayOptionAsTheLastArgumentFallsBackToTheEnvironment) {
    save("env.gxni", recording(3, {recordWithButtons(5)}));
    setEnv("BUDLET_INPUT_REPLAY", "env.gxni");
    // An option without a value counts as not given, so the file from the environment is played.
    start({"--input-replay"});
    Pads pads{};
    ASSERT_EQ(tick(pads), std::nullopt);
    EXPECT_EQ(pads[0].buttons, 5);
}

TEST_F(InputHookTest, UnopenableRecordingIsReportedAndSkipped) {
    start({"--input-record", path("no/such/folder/r.gxni")});
    Pads pads{};
    // Unlike a bad replay, a recording that cannot be opened does not stop the run.
    ASSERT_EQ(tick(pads), std::nullopt);
    EXPECT_EQ(messages, "[netplay] input record: cannot open " + path("no/such/folder/r.gxni") + "\n");
    EXPECT_FALSE(det::isRecording());
}

TEST_F(InputHookTest, PrerollDrawsBeforeTheFirstTick) {
    struct Case {
        const char* value;
        int draws;
    };
    // The whole text must be a positive number: "12x" draws nothing, not 12.
    const Case cases[] = {{"3", 3}, {"12x", 0}, {"-2", 0}, {"", 0}};
    for (const Case& c : cases) {
        det::resetProcessState();
        det::setRunModes(true, false);
        setEnv("BUDLET_NETPLAY_TEST_PREROLL_RAND", c.value);
        // A fixed seed makes the C generator's sequence known, so the number of draws can be
        // checked afterwards.
        std::srand(99);
        Pads pads{};
        ASSERT_EQ(tick(pads), std::nullopt);
        ASSERT_EQ(tick(pads), std::nullopt);  // once per process
        std::uint32_t state = 1;
        // Repeats the stream's step from its start state 1, wrapping at 32 bits. One draw gives
        // 1103527590.
        for (int i = 0; i < c.draws; ++i) state = state * 1103515245u + 12345u;
        EXPECT_EQ(det::simulationStreamState(), state) << c.value;
        // The next value tells how many were taken before it: for "3" it must be the fourth of
        // seed 99. The same seed is then replayed to compare.
        const int next = std::rand();
        std::srand(99);
        for (int i = 0; i < c.draws; ++i) std::rand();
        EXPECT_EQ(next, std::rand()) << c.value;
    }
}

}  // namespace
}  // namespace ambrel::test
