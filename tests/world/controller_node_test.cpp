// The controller node over the pad records (button word, held, pressed, released, double presses,
// the stick threshold, a disabled controller), the buffered reading stream and the application's
// debug command stream.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "game/world/flow/atx_command_stream.h"
#include "game/world/plug_budl_app.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/console/pad_status.h"
#include "src/sysBrisel/stream/buffered_input_stream.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/host_router.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/output_capture.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/test_system.h"

namespace ambrel::test {
namespace {

constexpr std::uint16_t kPadA = 0x0100;
constexpr std::uint16_t kPadB = 0x0200;

// Kept at namespace scope because the status reader below captures nothing, so the fixture and the
// reader have to share the record through a global.
pad::Status gPad;

// Feeds a real Controller from gPad: a test edits the record, then frame() makes the controller
// read it through the installed status reader.
class ControllerNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        gPad = pad::Status{};
        // Port 0 gets the test's record and other ports read as idle. The controller built with
        // number 1 is the one that reads port 0.
        pad::setStatusReader([](int port) { return port == 0 ? gPad : pad::Status{}; });
    }
    void TearDown() override { pad::setStatusReader(nullptr); }

    // One frame with these buttons held (and the stick where it is).
    void frame(std::uint16_t buttons) {
        // Replaces the button word alone, so stick, trigger and analog values set earlier stay in
        // force over later frames.
        gPad.buttons = buttons;
        controller_.update();
    }

    Controller controller_{1};
};

TEST_F(ControllerNodeTest, HeldPressedAndReleasedFollowTheFrames) {
    const struct {
        std::uint16_t pad;
        std::uint32_t held, pressed, released;
    } frames[] = {
        {kPadA, Controller::kA, Controller::kA, 0},
        {kPadA, Controller::kA, 0, 0},
        {kPadA, Controller::kA, 0, 0},
        {0, 0, 0, Controller::kA},
        {0, 0, 0, 0},
    };
    int n = 0;
    for (const auto& f : frames) {
        SCOPED_TRACE(n++);
        frame(f.pad);
        EXPECT_EQ(controller_.buttons, f.held);
        EXPECT_EQ(controller_.pressed, f.pressed);
        EXPECT_EQ(controller_.released, f.released);
    }
}

TEST_F(ControllerNodeTest, ASecondPressWithinTenFramesIsADoublePress) {
    // With gap 1 the inner loop runs zero times, so B is simply held for two frames and no second
    // press occurs. Gap 3 plays B, none, none, B and counts as double; at gaps 10 and 11 the
    // window has closed.
    for (int gap = 1; gap <= 11; ++gap) {
        SCOPED_TRACE(gap);
        Controller fresh{1};
        // Starting from a fresh state keeps a window opened in the previous round from turning
        // this round's first press into a double.
        controller_ = fresh;
        bool doubled = false;
        frame(kPadB);  // the first press opens the window
        for (int i = 1; i < gap; ++i) frame(0);
        frame(kPadB);  // `gap` frames after the first
        doubled = (controller_.doublePressed & Controller::kB) != 0;
        EXPECT_EQ(doubled, gap >= 2 && gap <= 9);
        frame(0);
    }
}

// The threshold is strict: 32 and -32 leave the button word empty, while 33 and -33 set a
// direction bit.
TEST_F(ControllerNodeTest, SticksSetTheirDirectionsBeyond32) {
    const struct {
        std::int8_t value;
        std::uint32_t x, y, cx, cy;
    } cases[] = {
        {32, 0, 0, 0, 0},
        {-32, 0, 0, 0, 0},
        {33, Controller::kStickRight, Controller::kStickUp, Controller::kCStickRight, Controller::kCStickUp},
        {-33, Controller::kStickLeft, Controller::kStickDown, Controller::kCStickLeft, Controller::kCStickDown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.value));
        // Clearing the record before each axis matters because the whole button word is compared;
        // a leftover deflection would add its own bit.
        gPad = pad::Status{};
        gPad.stickX = c.value;
        frame(0);
        EXPECT_EQ(controller_.buttons, c.x);
        gPad = pad::Status{};
        gPad.stickY = c.value;
        frame(0);
        EXPECT_EQ(controller_.buttons, c.y);
        gPad = pad::Status{};
        gPad.cStickX = c.value;
        frame(0);
        EXPECT_EQ(controller_.buttons, c.cx);
        gPad = pad::Status{};
        gPad.cStickY = c.value;
        frame(0);
        EXPECT_EQ(controller_.buttons, c.cy);
    }
}

TEST_F(ControllerNodeTest, ADisabledControllerReleasesWhatWasHeld) {
    gPad.stickX = 100;
    gPad.triggerL = 200;
    gPad.analogA = 50;
    frame(kPadA | kPadB);
    controller_.disabled = 1;
    // The pad still reports the same input, so the releases checked below come from the disabling
    // alone.
    frame(kPadA | kPadB);
    EXPECT_EQ(controller_.buttons, 0u);
    EXPECT_EQ(controller_.pressed, 0u);
    // The stick at 100 had set its right bit, so it is released along with A and B. The left
    // trigger at 200 contributes no bit.
    EXPECT_EQ(controller_.released, Controller::kA | Controller::kB | Controller::kStickRight);
    EXPECT_EQ(controller_.stickX, 0);
    EXPECT_EQ(controller_.triggerL, 0);
    EXPECT_EQ(controller_.analogA, 50);  // the analog buttons are kept
}

TEST(BufferedInputStreamTest, AShortSourceFillsTheRestWithZeros) {
    ScopedTestSystem system;
    std::uint8_t source[4] = {1, 2, 3, 4};
    RamStream from(source, sizeof source);
    std::uint8_t window[8] = {};
    BufferedInputStream stream;
    stream.init("test", window, sizeof window, &from);
    std::uint8_t got[10];
    // A non-zero fill proves that the trailing zeros were written by the read and were not there
    // beforehand.
    std::memset(got, 0xAA, sizeof got);
    StdoutCapture quiet;
    // Ten bytes exceed both the four in the source and the eight-byte window, so the read has to
    // refill after the source has run dry.
    stream.read(got, sizeof got);
    const std::uint8_t expected[10] = {1, 2, 3, 4, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(got, expected, sizeof got), 0);
}

// A host router over a memory stream that answers the greeting with a fixed value.
class FakeRouter final : public HostRouter {
public:
    explicit FakeRouter(std::uint32_t answer) {
        const std::uint8_t reply[4] = {std::uint8_t(answer >> 24), std::uint8_t(answer >> 16),
                                       std::uint8_t(answer >> 8), std::uint8_t(answer)};
        // The reply goes in big-endian at offset 4, just behind the four bytes of greeting,
        // because writing and reading move through the same memory stream.
        std::memcpy(bytes + 4, reply, 4);
    }
    Stream* openRoute(int channel) override {
        openedChannel = channel;
        // The stream is a member of the router, so closeRoute counts the call and frees nothing.
        return fails ? nullptr : &stream;
    }
    void closeRoute(Stream*) override { ++closes; }
    void begin() override { ++begins; }
    void end() override { ++ends; }

    std::uint8_t bytes[64] = {};
    RamStream stream{bytes, sizeof bytes};
    int openedChannel = -1;
    int begins = 0;
    int ends = 0;
    int closes = 0;
    bool fails = false;
};

TEST(AtxCommandStreamTest, TheServerAcceptsOrRefusesTheApplication) {
    ScopedTestSystem system;
    BaseApp app;
    EXPECT_EQ(AtxCommandStream::open(app, 3, 0xFFFF), nullptr);  // no host router on this platform

    FakeRouter refusing(0xFFFF);
    gsys->hostRouter = &refusing;
    EXPECT_EQ(AtxCommandStream::open(app, 3, 0xFFFF), nullptr);
    EXPECT_EQ(refusing.openedChannel, 3);
    EXPECT_EQ(std::memcmp(refusing.bytes, "app", 4), 0);  // the greeting with its zero
    // Begin and end calls must balance on the refused path too.
    EXPECT_EQ(refusing.begins, refusing.ends);

    FakeRouter accepting(1);
    gsys->hostRouter = &accepting;
    AtxCommandStream* stream = AtxCommandStream::open(app, 3, 0xFFFF);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->streamName, app.name);
    EXPECT_EQ(accepting.begins, 3);  // write, read, flush
    stream->close();
    EXPECT_EQ(accepting.closes, 1);
    // The caller owns the opened stream; close() gives the route back to the router but does not
    // free the object.
    delete stream;

    FakeRouter failing(0);
    // A router that yields no route causes a panic, unlike a missing router, which just gives
    // null. The answer passed above is never read here.
    failing.fails = true;
    gsys->hostRouter = &failing;
    EXPECT_THAT(panicMessageOf([&] { AtxCommandStream::open(app, 3, 0xFFFF); }),
                ::testing::HasSubstr("src/sysBrisel/system:1374: Could not open route to server\n"));
    // The routers are locals destroyed before the test system, so the pointer is cleared while
    // they still exist.
    gsys->hostRouter = nullptr;
}

}  // namespace
}  // namespace ambrel::test
