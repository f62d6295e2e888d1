#pragma once
// The speedrun overlay on top of the game: the run timer with the splits timer's connection dot,
// the status lines, the latest splits against the personal best, the debug keys' reminder and the
// input display for run videos. Drawn once a frame by the speedrun frame. Main thread only.
#include <SDL.h>

#include <cstdint>
#include <string>

#include "game/port/speedrun_frame.h"
#include "game/port/ui/virtual_canvas.h"

namespace ambrel::speedrun {

// "+1.2", "-1:01.3": sign ("-" below 0, else "+"), whole minutes when there are any, seconds and
// tenths, truncating.
std::string formatDelta(std::int64_t ms);
// "1:02.345", or "1:02:03.004" once there are whole hours.
std::string overlayTimeText(std::uint64_t ms);

// The input the display shows.
struct InputView {
    bool controller = false;  // the first controller, else the keyboard and mouse
    int controllerType = 0;   // SDL2's game-controller type number
    bool buttons[SDL_CONTROLLER_BUTTON_MAX] = {};
    float axes[SDL_CONTROLLER_AXIS_MAX] = {};  // divided by 32767
    const std::uint8_t* keys = nullptr;        // SDL2's keyboard state, by scancode
    int keyCount = 0;
    std::uint32_t mouseButtons = 0;  // SDL_BUTTON masks
};

// What one frame of the overlay reads beside the run, the records and the category.
struct OverlayFrame {
    int screenHeight = 480;
    SplitsTimerSettings settings;
    bool connected = false;         // the setting on and the client connected
    std::int64_t resetHeldMs = -1;  // the reset action's hold that may still trigger, else -1
    bool debugReminder = false;     // BUDLET_SR_DEBUG
    InputView input;
};

// What the overlay asks of the input layer.
struct OverlayInputHost {
    SDL_GameController* (*firstController)() = nullptr;  // the first open controller, or null
    bool (*lastInputFromGamepad)() = nullptr;
};
void setOverlayInputHost(const OverlayInputHost& host);
const OverlayInputHost& overlayInputHost();

// The controller or the keyboard and mouse as they stand.
InputView readInput();

void drawStick(float x, float y, float axisX, float axisY, bool pressed);
// A key of width factor `factor` at (x, y) lit while its scancode is down; a null label shows the
// key's name, an empty one none; scancode 0 is a gap. The width used, in units.
float drawKey(float x, float y, int scancode, float factor, const char* label, const InputView& input);
void drawKeyCap(float x, float y, float w, float h, int scancode, const char* label, const InputView& input);

// Draws the overlay of one frame on the painter (nothing unless the run is shown).
void drawOverlay(ui::Painter& painter, const OverlayFrame& frame);
// The program's frame: with a graphics object, on the renderer and the menu kit's layer at the
// screen's size.
void drawOverlay();

}  // namespace ambrel::speedrun
