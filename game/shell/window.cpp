/*
 * Owns the SDL window, its OpenGL context and the pacing of presented frames, all held in one
 * gState. create must succeed before anything is shown; after that each present swaps the buffers,
 * runs the hook and then sleeps until the next deadline when the pace is kept in software. The
 * swap interval functions decide whether the driver's vsync is on, and fall back to software
 * pacing when the driver refuses it. Size and fullscreen changes go through SDL and update the
 * recorded size or refresh rate. shutdown releases everything and clears the handles that the
 * other functions test.
 */
#include "game/shell/window.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "game/gx/backends/backend.h"
#include "game/shell/frame_scheduler.h"
#include "game/shell/input/input_devices.h"
#include "platform/system_info.h"

namespace ambrel::window {

namespace {

// Matches the callback that presentWindow takes; the untyped pointer is the window passed along
// with it.
void swapWindow(void* window) { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window)); }

constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;
constexpr double kDefaultRefreshRate = 60.0;  // Hz, when the display tells none
constexpr double kMinRefreshOverride = 20.0;  // Hz, BUDLET_REFRESH_RATE's accepted range
constexpr double kMaxRefreshOverride = 1000.0;
constexpr double kConsoleFieldRate = 60.0;  // Hz; a retrace interval n paces at n/60 s
constexpr std::int64_t kNanosPerSecond = 1000000000;
constexpr int kIconSize = 64;
constexpr std::size_t kErrorTextSize = 256;

// width and height are the size last recorded, while requestedWidth and requestedHeight are the
// size last asked for through setWindowSize. They differ once noteWindowSize reports another size.
struct WindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    int requestedWidth = kDefaultWidth;
    int requestedHeight = kDefaultHeight;
    double refreshRate = kDefaultRefreshRate;
    int vsyncWanted = 1;
    int swapIntervalApplied = 0;
    // What applySwapInterval last asked SDL for; -1: nothing asked yet. Compared instead of the
    // applied value so that a driver that refuses vsync is asked (and logged) once per change.
    int vsyncAsked = -1;
    // A positive n makes present hold each frame for n/60 s. 0 leaves the pace to the monitor or,
    // without monitor pacing, to targetRefreshRate.
    int retraceInterval = 1;
    std::int64_t pacingDeadline = 0;  // steady nanoseconds; 0: not running
    char fullscreenError[kErrorTextSize] = {};
};

WindowState gState;
Hooks gHooks;
bool gQuitRequested = false;

std::int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Hooks are optional, so a null one is skipped.
void call(void (*hook)()) {
    if (hook) hook();
}

// A small green bud on a transparent ground, drawn at start-up rather than shipped as a file.
void setWindowIcon(SDL_Window* window) {
    // RGBA32 names the byte order in memory, whatever the machine's endianness, so bytes 0 to 3 of
    // a pixel are red, green, blue and alpha. If no surface can be made, the window simply keeps
    // its default icon.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kIconSize, kIconSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    constexpr float kCentre = (kIconSize - 1) / 2.0f;
    constexpr float kBudRadius = 24.0f;
    constexpr float kLeafRadius = 9.0f;
    constexpr float kLeafX = kCentre + 9.0f, kLeafY = 9.0f;
    auto* rows = static_cast<std::uint8_t*>(icon->pixels);
    for (int y = 0; y < kIconSize; ++y) {
        // Rows are found through the pitch, since a surface may pad them beyond width x 4 bytes.
        auto* pixel = rows + static_cast<std::ptrdiff_t>(y) * icon->pitch;
        for (int x = 0; x < kIconSize; ++x, pixel += 4) {
            const float dx = x - kCentre, dy = y - (kCentre + 4.0f);
            const float bud = std::sqrt(dx * dx + dy * dy);
            const float lx = x - kLeafX, ly = y - kLeafY;
            // Doubling the horizontal term makes the leaf an upright ellipse, 9 pixels from centre
            // to tip and about 6.4 to each side. The bud is tested first, so it covers the leaf
            // where they overlap.
            const float leaf = std::sqrt(lx * lx * 2.0f + ly * ly);
            std::uint8_t r = 0, g = 0, b = 0, a = 0;  // transparent outside the bud and its leaf
            if (bud <= kBudRadius) {
                // Lit from the upper left: brighter towards that side.
                const float shade = 1.0f - 0.45f * ((dx + dy) / (2.0f * kBudRadius) + 0.5f);
                r = static_cast<std::uint8_t>(70 * shade);
                g = static_cast<std::uint8_t>(200 * shade + 40);
                b = static_cast<std::uint8_t>(60 * shade);
                a = 255;
                if (bud > kBudRadius - 2.0f) r = 20, g = 70, b = 20;  // outline
            } else if (leaf <= kLeafRadius) {
                r = 40, g = 150, b = 40, a = 255;
            }
            pixel[0] = r, pixel[1] = g, pixel[2] = b, pixel[3] = a;
        }
    }
    SDL_SetWindowIcon(window, icon);
    // SDL keeps its own copy of the icon, so the surface can go at once.
    SDL_FreeSurface(icon);
}

void setContextAttributes(int major, int minor, int profile) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
}

// Prints the general message after the caller has printed the specific cause, and returns false so
// that create can end with `return fail()`.
bool fail() {
    std::printf("[PC Port Fatal Error] Could not initialize window/OpenGL!\n");
    std::fflush(stdout);
    return false;
}

// Leaves the stored rate as it is when the display is unknown or reports 0, which SDL uses for an
// unspecified rate.
void readRefreshRate() {
    const int display = SDL_GetWindowDisplayIndex(gState.window);
    SDL_DisplayMode mode;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        gState.refreshRate = mode.refresh_rate;
    }
}

}  // namespace

void setHooks(const Hooks& hooks) { gHooks = hooks; }
const Hooks& hooks() { return gHooks; }

// 0.0 means no override. Text after the number is ignored, so "144Hz" gives 144, while "abc", "10"
// and "nan" give 0.0; the negated range test is what turns NaN away.
double refreshRateOverride(const char* text) {
    if (!text) return 0.0;
    char* end = nullptr;
    const double hz = std::strtod(text, &end);
    if (end == text || !(hz >= kMinRefreshOverride && hz <= kMaxRefreshOverride)) return 0.0;
    return hz;
}

bool create() {
    std::printf("[PC Port] Initializing SDL2 window and GL context...\n");
    std::fflush(stdout);
    // A repeated call keeps the existing window and only makes its context current again on the
    // calling thread.
    if (gState.window && gState.context) {
        SDL_GL_MakeCurrent(gState.window, gState.context);
        return true;
    }
    gState.width = gState.requestedWidth = kDefaultWidth;
    gState.height = gState.requestedHeight = kDefaultHeight;
    gQuitRequested = false;

    // The DPI hint has to come before SDL_Init, because it is read when the video subsystem
    // starts.
    SDL_SetHint("SDL_WINDOWS_DPI_AWARENESS", "permonitorv2");
    SDL_SetHint("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1");

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        std::printf("[PC Port Error] SDL_Init failed: %s\n", SDL_GetError());
        std::fflush(stdout);
        return fail();
    }
    // Started separately from the subsystems above, so a machine without sensor support loses only
    // the gyro and not the whole start-up.
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
        std::printf("[PC Port] Gyro: sensor subsystem unavailable: %s\n", SDL_GetError());
    }

    // SDL needs the OpenGL attributes before the window is created, since they influence the pixel
    // format the window gets.
    setContextAttributes(3, 3, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    gState.window = SDL_CreateWindow("Free Ambrel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultWidth,
                                     kDefaultHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!gState.window) {
        std::printf("[PC Port Error] SDL_CreateWindow failed: %s\n", SDL_GetError());
        std::fflush(stdout);
        SDL_Quit();
        return fail();
    }
    setWindowIcon(gState.window);

    gState.context = SDL_GL_CreateContext(gState.window);
    if (!gState.context) {
        std::printf(
            "[PC Port Warning] SDL_GL_CreateContext Compatibility Profile failed: %s. Retrying with default "
            "profile...\n",
            SDL_GetError());
        // The second attempt asks for 2.1 with no particular profile, for drivers that offer no
        // 3.3 compatibility context. It reuses the same window.
        setContextAttributes(2, 1, 0);
        gState.context = SDL_GL_CreateContext(gState.window);
    }
    if (!gState.context) {
        std::printf("[PC Port Error] SDL_GL_CreateContext failed: %s\n", SDL_GetError());
        std::fflush(stdout);
        SDL_DestroyWindow(gState.window);
        // present, setWindowSize and setFullscreenMode take a null window to mean there is none,
        // so the destroyed one must not stay here.
        gState.window = nullptr;
        SDL_Quit();
        return fail();
    }

    SDL_GL_MakeCurrent(gState.window, gState.context);
    // The swap interval belongs to the current context, hence the call after MakeCurrent. Vsync
    // starts off here and is turned on by applySwapInterval or applyVsyncSetting.
    SDL_GL_SetSwapInterval(0);
    gState.swapIntervalApplied = 0;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    call(gHooks.installCursorHook);
    SDL_WarpMouseInWindow(gState.window, gState.width / 2, gState.height / 2);

    readRefreshRate();
    // Read after the display's own rate so that a valid override replaces it; an invalid one
    // leaves the display's rate in place.
    if (const auto text = platform::getEnv("BUDLET_REFRESH_RATE")) {
        if (const double hz = refreshRateOverride(text->c_str()); hz > 0.0) gState.refreshRate = hz;
    }
    std::printf("[PC Port] Target refresh rate: %.2f Hz\n", gState.refreshRate);
    std::printf("[PC Port] USB XInput: not compiled in (build with -DBUDLET_XINPUT_USB=ON and libusb)\n");
    std::fflush(stdout);

    const int joysticks = SDL_NumJoysticks();
    std::printf("[PC Port] SDL %d.%d.%d, sees %d joystick(s) at startup\n", SDL_MAJOR_VERSION, SDL_MINOR_VERSION,
                SDL_PATCHLEVEL, joysticks);
    for (int i = 0; i < joysticks; ++i) input::openController(i);
    // SDL2 may begin with text input active on desktop systems, which would produce text events
    // alongside the key events.
    SDL_StopTextInput();
    std::printf("[PC Port] SDL2 window and GL context initialized successfully (%dx%d)\n", gState.width, gState.height);
    std::fflush(stdout);
    return true;
}

void present() {
    if (!gState.window) return;
    // The backend does the swap through the callback. The hook and the wait come afterwards, so
    // time spent in the hook counts towards the frame's period.
    gx::backend().presentWindow(swapWindow, gState.window);
    call(gHooks.framePresented);

    const bool suspended = gHooks.pacingSuspended && gHooks.pacingSuspended();
    // A period of 0 means no software wait: vsync is not wanted, pacing is suspended, or the
    // interval is 0 and the monitor sets the pace. A retrace interval of 2 gives 2/60 s, about
    // 33.3 ms.
    double period = 0.0;
    if (gState.vsyncWanted && !suspended) {
        if (gState.retraceInterval > 0) {
            period = gState.retraceInterval / kConsoleFieldRate;
        } else if (!monitorPacing()) {
            period = 1.0 / targetRefreshRate();
        }
    }
    if (period <= 0.0) {
        // Forgetting the deadline makes pacing start afresh when it resumes, instead of measuring
        // from a time long past.
        gState.pacingDeadline = 0;
        return;
    }
    static const PacingClock realClock{steadyNanoseconds, [](std::int64_t nanoseconds) {
                                           std::this_thread::sleep_for(std::chrono::nanoseconds(nanoseconds));
                                       }};
    gState.pacingDeadline =
        paceFrame(gState.pacingDeadline, static_cast<std::int64_t>(period * kNanosPerSecond), realClock);
}

// Waits until the deadline and returns the next one, which lies after the current time. A deadline
// of 0 starts the sequence without sleeping. With deadline 100, period 16 and now 90, it sleeps 10
// and, waking at 101, returns 116; if now is already 140, it does not sleep and returns 148. The
// clock's sleep must move its time forward, or the wait would not end.
std::int64_t paceFrame(std::int64_t deadline, std::int64_t period, const PacingClock& clock) {
    // Without this, the loop that adds whole periods could never get past the current time.
    if (period <= 0) return 0;
    std::int64_t now = clock.now();
    if (deadline == 0) return now + period;
    // Checked again after each sleep, because a sleep may end before the deadline.
    while (deadline > now) {
        clock.sleep(deadline - now);
        now = clock.now();
    }
    // Whole periods only: a long frame does not cause a burst of presents afterwards.
    while (deadline <= now) deadline += period;
    return deadline;
}

void applySwapInterval(int retraceInterval) {
    // A negative interval is treated as 1; 0 is a valid request of its own.
    if (retraceInterval < 0) retraceInterval = 1;
    if (retraceInterval == gState.retraceInterval && gState.vsyncWanted == gState.vsyncAsked) return;
    gState.vsyncAsked = gState.vsyncWanted;
    // The driver is told only on or off. The retrace interval itself is kept by the software wait
    // in present.
    if (SDL_GL_SetSwapInterval(gState.vsyncWanted) != 0) {
        gState.swapIntervalApplied = 0;
        if (gState.vsyncWanted) {
            std::printf("[PC Port] Driver VSync unavailable: %s; using software monitor pacing\n", SDL_GetError());
            // With monitor pacing off, an interval of 0 is timed by targetRefreshRate in present,
            // so frames are still held back without the driver's help.
            setMonitorPacing(false);
        }
    } else {
        gState.swapIntervalApplied = gState.vsyncWanted;
    }
    gState.retraceInterval = retraceInterval;
    // The old deadline was computed from the previous period, so the next present begins a new
    // sequence.
    gState.pacingDeadline = 0;
}

void applyVsyncSetting(bool wanted) {
    gState.vsyncWanted = wanted ? 1 : 0;
    // Recorded even when no call follows, so that applySwapInterval does not put the same request
    // to the driver again.
    gState.vsyncAsked = gState.vsyncWanted;
    if (gState.vsyncWanted == gState.swapIntervalApplied) return;
    if (SDL_GL_SetSwapInterval(gState.vsyncWanted) == 0) {
        gState.swapIntervalApplied = gState.vsyncWanted;
    } else if (wanted) {
        setMonitorPacing(false);
        gState.swapIntervalApplied = 0;
        std::printf("[PC Port] Driver VSync unavailable: %s; using software monitor pacing\n", SDL_GetError());
    }
}

void resetPacingDeadline() { gState.pacingDeadline = 0; }

// Any mode other than the two fullscreen ones returns to a window. The result is SDL's negative
// code on failure, the display's refresh rate in Hz on success, or 0 when there is no window or
// the rate is unknown. A known rate also replaces the stored one.
int setFullscreenMode(int mode) {
    if (!gState.window) return 0;
    const Uint32 flags = mode == Fullscreen          ? SDL_WINDOW_FULLSCREEN
                         : mode == DesktopFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP
                                                     : 0;
    if (const int result = SDL_SetWindowFullscreen(gState.window, flags); result != 0) {
        std::snprintf(gState.fullscreenError, sizeof gState.fullscreenError, "fullscreen: %s", SDL_GetError());
        return result;
    }
    gState.fullscreenError[0] = '\0';
    const int display = SDL_GetWindowDisplayIndex(gState.window);
    SDL_DisplayMode current;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &current) == 0 && current.refresh_rate > 0) {
        gState.refreshRate = current.refresh_rate;
        return current.refresh_rate;
    }
    return 0;
}

// Asks SDL for the window's state rather than remembering the last mode requested, so a failed
// switch is not reported as done.
bool isFullscreen() {
    return gState.window &&
           (SDL_GetWindowFlags(gState.window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

const char* fullscreenError() { return gState.fullscreenError; }

// Centres the window together with its borders, but x and y are the corner of the area inside
// them, which is what SDL positions. On a 1920x1040 area at 0,0, with borders of 8 and a 30 pixel
// title bar, a 1280x720 window leaves 624 and 282 spare and lands at 320,171. A window larger than
// the area starts at its top left edge, so the title bar stays reachable.
void centredPosition(const Area& display, const Borders& borders, int width, int height, int& x, int& y) {
    const int totalWidth = width + borders.left + borders.right;
    const int totalHeight = height + borders.top + borders.bottom;
    const int spareX = display.w - totalWidth;
    const int spareY = display.h - totalHeight;
    x = display.x + borders.left + (spareX < 2 ? 0 : spareX / 2);
    y = display.y + borders.top + (spareY < 2 ? 0 : spareY / 2);
}

void setWindowSize(int width, int height) {
    if (gState.window) {
        // Compared with the last request, not the current size: if the window was resized by hand
        // since, asking for the same size again restores it without moving it.
        if (width == gState.requestedWidth && height == gState.requestedHeight) {
            SDL_SetWindowSize(gState.window, width, height);
        } else {
            // Looked up before the resize, because a larger window may count as being on a
            // neighbouring display.
            const int display = SDL_GetWindowDisplayIndex(gState.window);
            SDL_SetWindowSize(gState.window, width, height);
            gState.requestedWidth = width;
            gState.requestedHeight = height;
            SDL_Rect bounds{};
            bool haveBounds = false;
            if (display >= 0) {
                // The usable area leaves out taskbars and docks; the full display bounds serve
                // when it is not available.
                haveBounds = SDL_GetDisplayUsableBounds(display, &bounds) == 0 && bounds.w > 0 && bounds.h > 0;
                if (!haveBounds) haveBounds = SDL_GetDisplayBounds(display, &bounds) == 0;
            }
            if (haveBounds) {
                Borders borders{};
                if (SDL_GetWindowBordersSize(gState.window, &borders.top, &borders.left, &borders.bottom,
                                             &borders.right) != 0) {
                    // Unknown borders count as zero, which centres the inner area alone.
                    borders = {};
                }
                int x = 0, y = 0;
                centredPosition({bounds.x, bounds.y, bounds.w, bounds.h}, borders, width, height, x, y);
                SDL_SetWindowPosition(gState.window, x, y);
            }
        }
    }
    noteWindowSize(width, height);
}

// Records a size without touching the window or the requested size.
void noteWindowSize(int width, int height) {
    gState.width = width;
    gState.height = height;
}

int width() { return gState.width; }
int height() { return gState.height; }
double refreshRate() { return gState.refreshRate; }
void setRefreshRate(double hz) { gState.refreshRate = hz; }
bool vsyncWanted() { return gState.vsyncWanted != 0; }
int swapIntervalApplied() { return gState.swapIntervalApplied; }
SDL_Window* handle() { return gState.window; }

// Audio, controllers and cursors are released while SDL is still running, and the context goes
// before its window; SDL_Quit has to come last.
int shutdown() {
    call(gHooks.stopAudio);
    input::closeControllers();
    call(gHooks.releaseCursors);
    if (gState.context) SDL_GL_DeleteContext(gState.context);
    if (gState.window) SDL_DestroyWindow(gState.window);
    // Cleared so that later calls see no window and a new create builds one instead of returning
    // early.
    gState.context = nullptr;
    gState.window = nullptr;
    SDL_Quit();
    std::printf("[PC Port] SDL2 window and GL context shut down\n");
    return 0;
}

}  // namespace ambrel::window

namespace ambrel {

bool shouldQuit() { return window::gQuitRequested; }
// Only raises a flag, which stays up until clearQuitRequest or a create that builds a new window
// lowers it.
void requestQuit() { window::gQuitRequested = true; }
void clearQuitRequest() { window::gQuitRequested = false; }

}  // namespace ambrel
