#pragma once
// The game's one SDL2 window with its OpenGL context: creation at start-up, size, fullscreen
// mode, swap interval, refresh rate, presenting a frame (with software pacing when the driver
// does not pace), the quit request, and the shutdown at the end of the main loop.
// Main thread only; the context is current on the main thread.
#include <cstdint>
#include <functional>

struct SDL_Window;

namespace ambrel::window {

// What the window calls of layers that are not its own. The program's wiring fills it in before
// create(); an empty entry is skipped.
struct Hooks {
    void (*installCursorHook)() = nullptr;  // pointer input: hand cursor off, its cursor hook installed
    void (*releaseCursors)() = nullptr;     // pointer input: hand cursor off, system cursors freed, hook cleared
    void (*framePresented)() = nullptr;     // button prompts: this frame's prompts become pointer targets
    void (*stopAudio)() = nullptr;          // audio: output stopped and reset
    // True while deterministic mode runs unthrottled or fast-forwards: presents are not paced.
    bool (*pacingSuspended)() = nullptr;
};
void setHooks(const Hooks& hooks);
const Hooks& hooks();

// Creates SDL, the window and the GL context; false when the program must stop (exit code 1).
bool create();
// End of a frame: swaps the buffers and paces the present when the driver cannot.
void present();
// Applies the vsync choice to SDL when it or the renderer's retrace interval changed.
void applySwapInterval(int retraceInterval);
// The start-up and display-settings step: remembers the vsync choice and applies it when it
// differs from the swap interval in force.
void applyVsyncSetting(bool wanted);
// Forgets the software-pacing deadline; the next paced present starts a new one.
void resetPacingDeadline();

enum FullscreenMode : int { Windowed = 0, Fullscreen = 1, DesktopFullscreen = 2 };
// The new refresh rate, 0 without a window (or when the display tells none), or SDL's negative error code.
int setFullscreenMode(int mode);
bool isFullscreen();
// "fullscreen: <SDL error>" after a failed switch, else empty.
const char* fullscreenError();

// Resizes the window and, when the size differs from the last one asked for, centres it.
void setWindowSize(int width, int height);
// Records a size without resizing (resize events, a size kept for a fullscreen window).
void noteWindowSize(int width, int height);
int width();
int height();

double refreshRate();
void setRefreshRate(double hz);
bool vsyncWanted();
int swapIntervalApplied();

SDL_Window* handle();

// Stops audio, controllers and cursors, deletes the context, destroys the window and quits SDL.
int shutdown();

// Where setWindowSize puts a window of the given size (plus borders) on a display area: centred,
// with a display smaller than the window giving the area's origin plus the border.
struct Area {
    int x, y, w, h;
};
struct Borders {
    int top, left, bottom, right;
};
void centredPosition(const Area& display, const Borders& borders, int width, int height, int& x, int& y);

// BUDLET_REFRESH_RATE's value when it is a number in the window's accepted 20..1000 Hz, else 0.
double refreshRateOverride(const char* text);

// The software pacing of one present, in steady nanoseconds: without a deadline (0) it starts one
// a period from now; otherwise it waits until the deadline has passed and moves it on by whole
// periods past the current time. Gives the new deadline. A host sleep may wake early (a
// millisecond sleep rounds down), so the wait sleeps again until the deadline is reached.
struct PacingClock {
    std::function<std::int64_t()> now;
    std::function<void(std::int64_t nanoseconds)> sleep;
};
std::int64_t paceFrame(std::int64_t deadline, std::int64_t period, const PacingClock& clock);

}  // namespace ambrel::window

namespace ambrel {

bool shouldQuit();
void requestQuit();
// The quit flag is cleared by window creation; code that runs the loop without a window clears it here.
void clearQuitRequest();

}  // namespace ambrel
