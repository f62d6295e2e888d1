#pragma once
// The menu input routines every port menu reads the keyboard, the mouse buttons and a game
// controller through: directions and confirm/back with auto-repeat in 12 shared slots, a stick
// used as a d-pad, key-went-down tests, and the capture of a new key or controller input for a
// binding. Main thread only.
#include <SDL.h>

#include <cstdint>

namespace ambrel::menu {

// Repeat slots, shared by every menu (their records: input_repeat.h).
enum RepeatSlot : int {
    kSlotPadUp = 0,
    kSlotPadDown = 1,
    kSlotPadLeft = 2,
    kSlotPadRight = 3,
    kSlotPadConfirm = 4,  // also controller action 0
    kSlotPadBack = 5,     // also controller action 1
    kSlotKeyUp = 6,
    kSlotKeyDown = 7,
    kSlotKeyLeft = 8,
    kSlotKeyRight = 9,
    kSlotPreviousPage = 10,
    kSlotNextPage = 11,
    kRepeatSlots = 12,
};

// An input already read, through the repeat rule of a slot (`ambrel::input::repeatPress` on the
// menu clock): true at once, after 450 ms, then every 175 ms while held.
bool repeatPress(bool down, int slot);
// Releases all 12 slots; every menu opener calls it.
void resetInputRepeat();

bool controllerUp(SDL_GameController* controller);
bool controllerDown(SDL_GameController* controller);
bool controllerLeft(SDL_GameController* controller);
bool controllerRight(SDL_GameController* controller);
bool controllerConfirm(SDL_GameController* controller);
bool controllerBack(SDL_GameController* controller);
bool controllerAction(SDL_GameController* controller, int action, int slot);
bool confirmHeld(SDL_GameController* controller);

bool keyPressed(int scancode);
bool confirmKey();
bool backKey();

// The frame's mouse clicks (bit n - 1 for button n), moved in by the dispatcher.
extern std::uint32_t clickMask;
constexpr std::uint32_t kLeftClick = 1u << (SDL_BUTTON_LEFT - 1);
constexpr std::uint32_t kRightClick = 1u << (SDL_BUTTON_RIGHT - 1);

// The menu click: a left click delivered to the menus, at fractions of the window's size.
struct MenuClick {
    bool pending = false;
    float x = 0.0f, y = 0.0f;
};
extern MenuClick menuClick;
void noteMenuClick(float x, float y);

// A binding capture is `ambrel::overlay::bindingCapture` (the row that started it); this flag
// makes it wait until the confirm input that started it is released.
extern bool waitRelease;
// Starts a capture of an action's binding on the keyboard page (103) or the gamepad page (104).
void startCapture(int page, int action, bool secondKey);
bool keyCaptureRunning();
bool padCaptureRunning();

// The capture steps of the keyboard and controller binding lists. A completed capture is stored
// in the edited settings and kept in the applied ones (the player expects a rebound key to stay
// rebound), and the settings file is written.
void captureKey(SDL_GameController* controller);
bool capturePadInput(SDL_GameController* controller);

// Test hook: the millisecond clock the repeat rule reads (null: SDL's).
void setClock(std::uint32_t (*clock)());
std::uint32_t (*clock())();

}  // namespace ambrel::menu
