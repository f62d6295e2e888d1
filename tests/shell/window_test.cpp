/*
 * Exercises the window module against real SDL, then its placement, refresh-rate and pacing
 * arithmetic with plain numbers. Fixture tests choose video and audio drivers through environment
 * variables, create the window with its output captured, and skip when creation fails where a
 * window is required. Teardown closes whatever window a test left open. The remaining tests need
 * no window: they pass in display areas, texts or a simulated clock, so their results do not
 * depend on the machine.
 */
#include "game/shell/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/system_info.h"
#include "tests/support/environment_skip.h"
#include "tests/support/output_capture.h"

#if defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace {

using ambrel::platform::getEnv;
using ambrel::platform::setEnv;
using ambrel::platform::unsetEnv;

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // A null value removes the variable for the scope. The old value is read in the initialiser
    // list, before the body changes anything.
    ScopedEnv(const char* name, const char* value) : name_(name), old_(getEnv(name)) {
        if (value) {
            setEnv(name_, value);
        } else {
            unsetEnv(name_);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setEnv(name_, *old_);
        } else {
            unsetEnv(name_);
        }
    }

private:
    std::string name_;
    // Empty when the variable was not set, so that the destructor removes it again instead of
    // leaving it set to an empty text.
    std::optional<std::string> old_;
};

// SDL unloads the GL driver when it quits; the driver's own lasting allocations then look like
// leaks to the leak checker. Keeping every loaded library mapped until exit keeps them reachable.
void keepGlDriverLoaded() {
#if defined(__linux__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            // The main program is listed with an empty name and is passed over.
            if (info->dlpi_name && info->dlpi_name[0] != '\0') {
                // RTLD_NOLOAD loads nothing new: it finds the library already mapped, and
                // RTLD_NODELETE then keeps it mapped. The handle is not needed afterwards.
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            // Zero tells dl_iterate_phdr to go on to the next library.
            return 0;
        },
        nullptr);
#endif
}

// Linux tests render without a display through EGL (SDL's offscreen driver); Windows tests under
// wine need an X server and are skipped without one.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
#if !defined(_WIN32)
        // Set only when the variable is absent, so a driver chosen by whoever runs the tests wins.
        if (!getEnv("SDL_VIDEODRIVER")) video_.emplace("SDL_VIDEODRIVER", "offscreen");
#endif
        if (!getEnv("SDL_AUDIODRIVER")) audio_.emplace("SDL_AUDIODRIVER", "dummy");
    }
    void TearDown() override {
        // A test may have shut the window down itself, or never had one.
        if (ambrel::window::handle()) {
            ambrel::test::StdoutCapture quiet;
            ambrel::window::shutdown();
        }
    }
    // Creates the window, keeping its log; false when this machine has no video to offer.
    bool createWindow() {
        ambrel::test::StdoutCapture out;
        const bool made = ambrel::window::create();
        log_ = out.take();
        // Has to come after creation, when the GL driver is loaded, and before any shutdown
        // unloads it.
        if (made) keepGlDriverLoaded();
        return made;
    }

    // What the last creation printed, kept for the checks and for the skip message.
    std::string log_;

private:
    // Both last until the fixture object is destroyed, which is after TearDown, so the window is
    // closed with the same drivers still named in the environment.
    std::optional<ScopedEnv> video_;
    std::optional<ScopedEnv> audio_;
};

// Use it before anything that touches the window. It ends in an open stream expression, so the
// caller adds the semicolon and may stream more text.
#define CREATE_WINDOW_OR_SKIP() \
    if (!createWindow())        \
    AMBREL_SKIP_WITHOUT_ENVIRONMENT() << "no video driver could be initialised (no display): " << log_

// Call it only after the window exists, since SDL looks the name up in the loaded GL library. A
// name that is not found gives a null pointer, which the caller must check.
template <typename F>
F glFunction(const char* name) {
    return reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
}

#if defined(_WIN32)
// GL entry points on Windows use the stdcall convention. Calling them through a pointer type
// without it would upset the stack in a 32-bit build.
#define GL_API __stdcall
#else
#define GL_API
#endif

TEST_F(WindowTest, CreatesWindowAndContextThatDraw) {
    // Must be set before the window is created, because the rate is checked in the creation log.
    ScopedEnv rate("BUDLET_REFRESH_RATE", "144");
    CREATE_WINDOW_OR_SKIP();
    SDL_Window* window = ambrel::window::handle();
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Free Ambrel");
    EXPECT_EQ(ambrel::window::width(), 1280);
    EXPECT_EQ(ambrel::window::height(), 720);
    EXPECT_EQ(ambrel::window::refreshRate(), 144.0);
    EXPECT_EQ(ambrel::window::swapIntervalApplied(), 0);
    EXPECT_NE(log_.find("[PC Port] Target refresh rate: 144.00 Hz\n"), std::string::npos) << log_;
    EXPECT_NE(log_.find("[PC Port] SDL2 window and GL context initialized successfully (1280x720)\n"),
              std::string::npos)
        << log_;
    EXPECT_NE(log_.find("joystick(s) at startup\n"), std::string::npos);

    using GetString = const unsigned char*(GL_API*)(unsigned int);
    using Viewport = void(GL_API*)(int, int, int, int);
    using ClearColor = void(GL_API*)(float, float, float, float);
    using Clear = void(GL_API*)(unsigned int);
    using ReadPixels = void(GL_API*)(int, int, int, int, unsigned int, unsigned int, void*);
    constexpr unsigned int kVersion = 0x1F02, kColourBit = 0x4000, kRgba = 0x1908, kUnsignedByte = 0x1401;
    const auto getString = glFunction<GetString>("glGetString");
    const auto viewport = glFunction<Viewport>("glViewport");
    const auto clearColor = glFunction<ClearColor>("glClearColor");
    const auto clear = glFunction<Clear>("glClear");
    const auto readPixels = glFunction<ReadPixels>("glReadPixels");
    ASSERT_TRUE(getString && viewport && clearColor && clear && readPixels);

    const char* version = reinterpret_cast<const char*>(getString(kVersion));
    ASSERT_NE(version, nullptr);
    int major = 0, minor = 0;
    ASSERT_EQ(std::sscanf(version, "%d.%d", &major, &minor), 2) << version;
    // Folds the version into one number for the comparison: 3.3 gives 33 and 4.6 gives 46.
    EXPECT_GE(major * 10 + minor, 33) << version;  // the 3.3 compatibility context, not the fallback

    viewport(0, 0, 320, 240);
    clearColor(0.2f, 0.4f, 0.8f, 1.0f);
    clear(kColourBit);
    unsigned char pixel[4] = {};
    // Read before present(), since the back buffer's contents are not defined after a swap.
    readPixels(16, 16, 1, 1, kRgba, kUnsignedByte, pixel);
    // The clear colour scaled to bytes: 0.2 x 255 = 51, 0.4 x 255 = 102 and 0.8 x 255 = 204, with
    // 2 allowed for rounding.
    EXPECT_NEAR(pixel[0], 51, 2);
    EXPECT_NEAR(pixel[1], 102, 2);
    EXPECT_NEAR(pixel[2], 204, 2);

    ambrel::window::present();  // swap with the default framebuffer bound; no vsync pacing yet

    // Shut down here rather than in TearDown, so that the result and the message can be checked;
    // TearDown then finds no window.
    ambrel::test::StdoutCapture out;
    EXPECT_EQ(ambrel::window::shutdown(), 0);
    EXPECT_EQ(out.take(), "[PC Port] SDL2 window and GL context shut down\n");
    EXPECT_EQ(ambrel::window::handle(), nullptr);
}

TEST_F(WindowTest, UnknownVideoDriverFailsCleanly) {
    // Replaces the driver picked by SetUp for this test only, and is undone before the fixture's
    // own setting is.
    ScopedEnv driver("SDL_VIDEODRIVER", "nosuch");
    EXPECT_FALSE(createWindow());
    EXPECT_EQ(ambrel::window::handle(), nullptr);
    EXPECT_NE(log_.find("[PC Port Error] SDL_Init failed: "), std::string::npos) << log_;
    const std::string fatal = "[PC Port Fatal Error] Could not initialize window/OpenGL!\n";
    // Without this check a shorter log would make the unsigned subtraction below wrap around.
    ASSERT_GE(log_.size(), fatal.size());
    EXPECT_EQ(log_.substr(log_.size() - fatal.size()), fatal);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST_F(WindowTest, SameSizeTwiceMovesTheWindowOnlyOnce) {
    CREATE_WINDOW_OR_SKIP();
    SDL_Window* window = ambrel::window::handle();
    // A mark to recognise: if the window is still at 5, 7 after a call, that call did not move it.
    SDL_SetWindowPosition(window, 5, 7);
    ambrel::window::setWindowSize(640, 480);
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_FALSE(x == 5 && y == 7) << "the first request centres the window";
    EXPECT_EQ(ambrel::window::width(), 640);
    EXPECT_EQ(ambrel::window::height(), 480);

    SDL_SetWindowPosition(window, 5, 7);
    // The size is already 640x480, so this request must leave the window at the position just
    // given.
    ambrel::window::setWindowSize(640, 480);
    SDL_GetWindowPosition(window, &x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 7);
}

TEST_F(WindowTest, RefusedSwapIntervalIsReportedOncePerChange) {
    CREATE_WINDOW_OR_SKIP();
    {
        ambrel::test::StdoutCapture quiet;
        ambrel::window::applyVsyncSetting(true);
        // Starting from 3 makes both values in the loop real changes: 3 to 2, then 2 to 1.
        ambrel::window::applySwapInterval(3);
    }
    // Each change of the retrace interval asks SDL again; a refusal is logged once per change.
    for (const int interval : {2, -3}) {  // a negative interval counts as 1
        ambrel::test::StdoutCapture first;
        ambrel::window::applySwapInterval(interval);
        const std::string once = first.take();
        // Drivers differ, so both outcomes are accepted: a refusal leaves 0 applied and is logged,
        // while success leaves 1 applied, even for interval 2, and prints nothing.
        if (ambrel::window::swapIntervalApplied() == 0) {
            EXPECT_NE(once.find("[PC Port] Driver VSync unavailable: "), std::string::npos) << once;
        } else {
            EXPECT_EQ(ambrel::window::swapIntervalApplied(), 1);
            EXPECT_EQ(once, "");
        }
        ambrel::test::StdoutCapture again;
        // After -3 the interval in force is 1, so asking for 1 is no change and must stay silent,
        // even where the driver refused.
        ambrel::window::applySwapInterval(interval < 0 ? 1 : interval);
        ambrel::window::applySwapInterval(interval < 0 ? 1 : interval);
        EXPECT_EQ(again.take(), "") << interval;
    }
}

// Uses no fixture and creates nothing: the calls must cope with a missing window, and the mode
// change still reports 0.
TEST(WindowWithoutWindow, OperationsAreHarmless) {
    EXPECT_EQ(ambrel::window::setFullscreenMode(ambrel::window::DesktopFullscreen), 0);
    EXPECT_FALSE(ambrel::window::isFullscreen());
    ambrel::window::present();
}

TEST(WindowPlacement, CentresOnTheDisplayArea) {
    // The expected position is that of the area inside the borders. In the second case the outer
    // height is 720 + 30 + 2 = 752, which leaves (1040 - 752) / 2 = 144 above it; adding the top
    // border of 30 gives y = 174.
    struct {
        ambrel::window::Area display;
        ambrel::window::Borders borders;
        int width, height, x, y;
    } const cases[] = {
        {{0, 0, 1920, 1080}, {0, 0, 0, 0}, 1280, 720, 320, 180},
        {{0, 0, 1920, 1040}, {30, 2, 2, 2}, 1280, 720, 320 - 2 + 2, (1040 - 752) / 2 + 30},
        {{1920, 0, 1280, 1024}, {0, 0, 0, 0}, 640, 480, 1920 + 320, 272},
        // A display smaller than the window: its origin plus the border.
        {{100, 50, 1024, 600}, {25, 3, 3, 3}, 1280, 720, 103, 75},
        // One spare pixel is not split.
        {{0, 0, 1281, 721}, {0, 0, 0, 0}, 1280, 720, 0, 0},
    };
    for (const auto& c : cases) {
        // Start values that no case expects, so a result left unwritten fails the check.
        int x = -1, y = -1;
        ambrel::window::centredPosition(c.display, c.borders, c.width, c.height, x, y);
        EXPECT_EQ(x, c.x) << c.display.w << "x" << c.display.h;
        EXPECT_EQ(y, c.y) << c.display.w << "x" << c.display.h;
    }
}

TEST(WindowRefreshRate, OverrideAcceptsTwentyToOneThousandHertz) {
    // Both limits are included: 20 and 1000 pass, 19 and 1001 do not. A result of 0 means that
    // there is no override, as for a null pointer or a word.
    struct {
        const char* text;
        double hz;
    } const cases[] = {{"144", 144.0}, {"20", 20.0}, {"1000", 1000.0}, {"59.94", 59.94}, {"19", 0.0},
                       {"1001", 0.0},  {"15", 0.0},  {"", 0.0},        {"fast", 0.0},    {nullptr, 0.0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ambrel::window::refreshRateOverride(c.text), c.hz) << (c.text ? c.text : "(unset)");
    }
}

// A clock that moves only when slept on, with a millisecond sleep that rounds down (as a
// Windows host sleep does): the present is paced to its deadline all the same.
TEST(WindowPacing, WaitsOutAnEarlySleepAndKeepsWholePeriods) {
    constexpr std::int64_t kMs = 1000000;
    constexpr std::int64_t kPeriod = 16666666;  // 1/60 s
    std::int64_t now = 1000 * kMs;
    int sleeps = 0;
    const ambrel::window::PacingClock clock{[&] { return now; },
                                            [&](std::int64_t ns) {
                                                ++sleeps;
                                                // A request for 11666666 ns moves the clock by only
                                                // 11000000 ns, so the caller must sleep again for
                                                // the rest. A request below one millisecond moves it
                                                // by a whole one, which lets such a wait finish.
                                                now += ns < kMs ? kMs : ns - ns % kMs;
                                            }};
    // A deadline of 0 means that none is set yet: the call returns at once with a deadline one
    // period from now.
    const std::int64_t first = ambrel::window::paceFrame(0, kPeriod, clock);
    EXPECT_EQ(first, now + kPeriod);
    EXPECT_EQ(sleeps, 0);

    now += 5 * kMs;  // a short frame waits for its deadline
    const std::int64_t second = ambrel::window::paceFrame(first, kPeriod, clock);
    EXPECT_GE(now, first);
    // Counted from the old deadline, not from the time of waking, so that oversleeping does not
    // add up over the frames.
    EXPECT_EQ(second, first + kPeriod);

    // The clock stands two and a half periods past the deadline, so the next whole period is the
    // third.
    now = second + 5 * kPeriod / 2;  // a long frame: no wait, the deadline skips to the next whole period
    sleeps = 0;
    EXPECT_EQ(ambrel::window::paceFrame(second, kPeriod, clock), second + 3 * kPeriod);
    EXPECT_EQ(sleeps, 0);
}

TEST(QuitRequest, IsSetAndCleared) {
    // The request is shared by the whole process, so it is cleared first in case an earlier test
    // left it set, and again at the end for later ones.
    ambrel::clearQuitRequest();
    EXPECT_FALSE(ambrel::shouldQuit());
    ambrel::requestQuit();
    EXPECT_TRUE(ambrel::shouldQuit());
    ambrel::clearQuitRequest();
    EXPECT_FALSE(ambrel::shouldQuit());
}

}  // namespace
