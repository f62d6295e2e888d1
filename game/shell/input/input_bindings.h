#pragma once
// The 31 bindable actions and their binding codes: what a stored keyboard or controller binding
// means, the defaults of the two controller layouts, the input layer's copies of the four
// binding tables, how a controller binding is tested and how a binding is named on screen.
// Main thread only.
#include <SDL.h>

#include <cstdint>

#include "game/shell/settings/settings.h"

namespace ambrel::input {

constexpr int kActionCount = settings::kActionCount;

// Action numbers, as stored after the "key_", "key2_", "gp_" and "gp2_" prefixes.
enum Action : int {
    kActionA = 0,
    kActionB = 1,
    kActionX = 2,
    kActionY = 3,
    kActionZ = 4,
    kActionStart = 5,
    kActionL = 6,
    kActionR = 7,
    kActionPadUp = 8,
    kActionPadDown = 9,
    kActionPadLeft = 10,
    kActionPadRight = 11,
    kActionStickUp = 12,
    kActionStickDown = 13,
    kActionStickLeft = 14,
    kActionStickRight = 15,
    kActionCStickUp = 16,
    kActionCStickDown = 17,
    kActionCStickLeft = 18,
    kActionCStickRight = 19,
    kActionSwarmToCursor = 20,
    kActionLockOn = 21,
    kActionFirstPerson = 22,
    kActionGyroRecenter = 23,
    kActionBomb = 24,
    kActionSpeedrunReset = 25,
    kActionSwarmStick = 26,
    kActionLieDown = 27,
    kActionAimStick = 28,
    kActionQuickSave = 29,
    kActionQuickLoad = 30,
};

// The name shown to the user ("A", "D-Pad Up", "Quick Save", ...); "?" outside 0..30.
const char* actionName(int action);

// Keyboard codes: 0 none, 1..511 an SDL scancode, 512 + n mouse button n (1 left .. 8).
constexpr std::int32_t kKeyNone = 0;
constexpr std::int32_t kScancodeLimit = 512;  // scancodes are below it
constexpr std::int32_t kMouseCodeBase = 512;
constexpr std::int32_t kMouseLeftCode = kMouseCodeBase + SDL_BUTTON_LEFT;
constexpr std::int32_t kMouseMiddleCode = kMouseCodeBase + SDL_BUTTON_MIDDLE;
constexpr std::int32_t kMouseRightCode = kMouseCodeBase + SDL_BUTTON_RIGHT;
constexpr std::int32_t kMouseCodeLast = kMouseCodeBase + 8;  // mouse button 8

// Controller codes: -2 unbound, other negatives the layout's default, 0..20 an SDL controller
// button, 1000..1011 an axis direction (axis = (code - 1000) / 2, odd codes positive).
constexpr std::int32_t kPadUnbound = -2;
constexpr std::int32_t kPadDefault = -1;
constexpr std::int32_t kPadButtonLast = 20;  // the touchpad button
constexpr std::int32_t kAxisCodeBase = 1000;
constexpr std::int32_t kAxisCodeLast = 1011;
constexpr int kAxisHeld = 12000;  // an axis direction counts as held beyond this deflection

constexpr int kSchemeQuadrel = 0;
constexpr int kSchemeVarnet = 1;

// The default controller binding of an action in a pad scheme (scheme 1 is the Varnet layout,
// any other the Quadrel layout); -1 when the layout has none.
std::int32_t defaultPadBinding(int scheme, int action);
// The effective binding in one controller table: -1 for an action outside 0..30 or a stored
// -2, the stored value when it is 0 or more, else the scheme's default.
std::int32_t effectivePadBinding(const settings::Bindings& table, int scheme, int action);

// The input layer's copies of the binding tables. Until applyControlMode copies them from the
// settings, the first reader fills the keyboard pair with the defaults and the controller pair
// with -1 (the layout's default).
const settings::Bindings& keyBindings();
const settings::Bindings& keyBindings2();
// Player 0 reads "gp_", player 1 "gp2_".
const settings::Bindings& padBindings(int player);
void copyBindingTables(const settings::Settings& store);
// Back to the state before the first reader (tests and tools).
void resetBindingTables();

// Player 1's effective controller binding in the active pad scheme (see effectivePadBinding).
std::int32_t bindingFor(int action);

// True when the controller is present and the code is a held button (0..20) or an axis code
// whose axis is beyond 12000 in its direction.
bool gamepadInputDown(SDL_GameController* controller, std::int32_t code);

// The on-screen name of a keyboard code ("Mouse %d" is formatted into a buffer owned here).
const char* bindingName(std::int32_t code);
// The on-screen name of a controller button 0..20 or axis code 1000..1011; null for others.
const char* padCodeName(std::int32_t code);

}  // namespace ambrel::input
