/*
 * Translates key, mouse and controller state into menu presses and runs the binding captures.
 * Directions, confirm and back on a controller pass through repeatPress and its shared slots,
 * while keyboard tests here look for a key going down. A capture starts in startCapture, is
 * stepped by captureKey or capturePadInput once per tick, and ends by writing a code into the
 * edited settings. waitRelease ties these together: it holds a capture back until the press that
 * started it is over, and holds the menus back after a controller capture.
 */
#include "game/shell/overlay/menu_input.h"

#include <algorithm>
#include <cstdlib>

#include "game/shell/input/input_bindings.h"
#include "game/shell/input/input_layer.h"
#include "game/shell/input/menu_repeat.h"
#include "game/shell/overlay/overlay_row_values.h"
#include "game/shell/settings/settings.h"

namespace ambrel::menu {

std::uint32_t clickMask = 0;
bool waitRelease = false;
MenuClick menuClick;

void noteMenuClick(float x, float y) { menuClick = {true, x, y}; }

namespace {

std::uint32_t (*gClock)() = nullptr;

std::uint32_t now() { return gClock != nullptr ? gClock() : SDL_GetTicks(); }

constexpr int kStickThreshold = 16384;
constexpr int kDeadZoneScale = 256;
constexpr int kAxisLeftX = SDL_CONTROLLER_AXIS_LEFTX;
constexpr int kAxisLeftY = SDL_CONTROLLER_AXIS_LEFTY;
constexpr int kActionConfirm = 0, kActionBack = 1;
constexpr int kScancodeCount = 512;
constexpr int kMouseButtonsCaptured = 8;

int axisMagnitude(SDL_GameController* c, int axis, bool& negative) {
    const int v = SDL_GameControllerGetAxis(c, static_cast<SDL_GameControllerAxis>(axis));
    negative = v < 0;
    return std::min(std::abs(v), 0xFFFF);
}

bool stickTowards(SDL_GameController* c, int axis, bool wantNegative) {
    // The player's dead zone can raise the half-way threshold but not lower it: a setting of 80
    // gives 20480, while 40 gives 10240 and leaves 16384 in force.
    const int threshold = std::max(kStickThreshold, settings::current.stickDeadZone * kDeadZoneScale);
    bool negative = false, otherNegative = false;
    const int m = axisMagnitude(c, axis, negative);
    const int other = axisMagnitude(c, axis == kAxisLeftX ? kAxisLeftY : kAxisLeftX, otherNegative);
    // The stronger axis wins, so x 30000 with y 20000 is right and not down as well. On an exact
    // tie both directions count.
    return negative == wantNegative && m > threshold && m >= other;
}

bool direction(SDL_GameController* c, SDL_GameControllerButton button, int axis, bool negative, int slot) {
    if (c == nullptr) return false;
    const bool down = SDL_GameControllerGetButton(c, button) != 0 || stickTowards(c, axis, negative);
    // D-pad and stick share one slot, so sliding from one to the other while held is not a new
    // press.
    return repeatPress(down, slot);
}

// The stored binding of action 0 or 1, or its fallback button when none is stored.
bool boundOrButton(SDL_GameController* c, int action, int fallback) {
    // Player one's bindings are read whichever controller is passed in. A negative code falls back
    // to the standard button, which keeps the menus usable.
    const std::int32_t stored = input::padBindings(0)[static_cast<std::size_t>(action)];
    return input::gamepadInputDown(c, stored >= 0 ? stored : fallback);
}

bool keyBound(std::int32_t code) {
    // The range test drops 0, which means no key, and codes past the scancodes before they reach
    // keyPressed. A shift key bound to an action does not confirm or go back in menus.
    return code > 0 && code < kScancodeCount && code != SDL_SCANCODE_LSHIFT && code != SDL_SCANCODE_RSHIFT &&
           keyPressed(static_cast<int>(code));
}

// A captured input is an edit like any other: it takes effect, and is saved, when the edits are
// kept (the panel's close finishes them).
void storeKey(std::int32_t code) {
    // The row is read before cancelBindingCapture ends the capture it belongs to.
    const auto a = static_cast<std::size_t>(overlay::bindingCapture.row);
    (overlay::bindingCapture.secondary ? settings::edited.keyBindings2 : settings::edited.keyBindings)[a] = code;
    overlay::cancelBindingCapture();
}

void storePad(std::int32_t code) {
    const auto a = static_cast<std::size_t>(overlay::bindingCapture.row);
    (overlay::bindingPlayer == 1 ? settings::edited.padBindings2 : settings::edited.padBindings)[a] = code;
    overlay::cancelBindingCapture();
}

bool anyPadInputHeld(SDL_GameController* c) { return input::captureGamepadInput(c) >= 0; }

}  // namespace

bool repeatPress(bool down, int slot) { return input::repeatPress(down, slot, now()); }

void resetInputRepeat() { input::resetRepeatSlots(); }

bool controllerUp(SDL_GameController* c) {
    return direction(c, SDL_CONTROLLER_BUTTON_DPAD_UP, kAxisLeftY, true, kSlotPadUp);
}
bool controllerDown(SDL_GameController* c) {
    return direction(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN, kAxisLeftY, false, kSlotPadDown);
}
bool controllerLeft(SDL_GameController* c) {
    return direction(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT, kAxisLeftX, true, kSlotPadLeft);
}
bool controllerRight(SDL_GameController* c) {
    return direction(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kAxisLeftX, false, kSlotPadRight);
}
bool controllerConfirm(SDL_GameController* c) {
    if (c == nullptr) return false;
    return repeatPress(boundOrButton(c, kActionConfirm, SDL_CONTROLLER_BUTTON_A), kSlotPadConfirm);
}
bool controllerBack(SDL_GameController* c) {
    if (c == nullptr) return false;
    return repeatPress(boundOrButton(c, kActionBack, SDL_CONTROLLER_BUTTON_B), kSlotPadBack);
}
bool controllerAction(SDL_GameController* c, int action, int slot) {
    if (c == nullptr) return false;
    const std::int32_t code = input::bindingFor(action);
    // An action without an input still reports "not down" to its slot, so the slot is released and
    // not left held.
    return repeatPress(code >= 0 && input::gamepadInputDown(c, code), slot);
}
// Tests what is down now, without a repeat slot, because the captures need to know when the
// starting press ends and must not use up a press.
bool confirmHeld(SDL_GameController* c) {
    if (input::keyHeldNow(SDL_SCANCODE_RETURN) || input::keyHeldNow(SDL_SCANCODE_SPACE)) return true;
    return c != nullptr && boundOrButton(c, kActionConfirm, SDL_CONTROLLER_BUTTON_A);
}

bool keyPressed(int scancode) { return input::keyWentDown(scancode); }

bool confirmKey() {
    const settings::Bindings& k1 = input::keyBindings();
    const settings::Bindings& k2 = input::keyBindings2();
    return keyPressed(SDL_SCANCODE_RETURN) || keyPressed(SDL_SCANCODE_KP_ENTER) || keyPressed(SDL_SCANCODE_SPACE) ||
           keyBound(k1[kActionConfirm]) || keyBound(k2[kActionConfirm]);
}

bool backKey() {
    const settings::Bindings& k1 = input::keyBindings();
    const settings::Bindings& k2 = input::keyBindings2();
    return keyPressed(SDL_SCANCODE_ESCAPE) || keyPressed(SDL_SCANCODE_BACKSPACE) || (clickMask & kRightClick) != 0 ||
           keyBound(k1[kActionBack]) || keyBound(k2[kActionBack]);
}

void startCapture(int page, int action, bool secondKey) {
    // The buttons already down are noted, so the click that started the capture is not taken as
    // its result.
    overlay::bindingCapture = {page, action, secondKey, input::mouseHeldMask()};
    waitRelease = true;
}
bool keyCaptureRunning() { return overlay::bindingCapture.page == overlay::kKeyboardPage; }
bool padCaptureRunning() { return overlay::bindingCapture.page == overlay::kGamepadPage; }

void captureKey(SDL_GameController* c) {
    if (!keyCaptureRunning()) return;
    // Tested ahead of the scan below, so Escape cancels and cannot itself be bound.
    if (keyPressed(SDL_SCANCODE_ESCAPE) || controllerBack(c)) {
        overlay::cancelBindingCapture();
        waitRelease = false;
        return;
    }
    if (waitRelease) {
        // The tick that sees the release still returns, so the earliest key that can be stored is
        // one pressed on a later tick.
        if (!confirmHeld(c)) waitRelease = false;
        return;
    }
    for (int code = 0; code < kScancodeCount; ++code) {
        if (!keyPressed(code)) continue;
        // The lowest scancode wins when two keys go down together. Delete and Backspace clear the
        // binding by storing 0.
        storeKey(code == SDL_SCANCODE_DELETE || code == SDL_SCANCODE_BACKSPACE ? 0 : code);
        return;
    }
    std::uint32_t& held = overlay::bindingCapture.mouseHeld;
    // With the left button held from the start (mask 1) and the right one clicked too (mask 5), 5
    // & ~1 leaves 4, so button 3 is stored. The next line forgets released buttons, so a later
    // left click counts.
    const std::uint32_t fresh = clickMask & ~held;
    held = input::mouseHeldMask();
    for (int n = 1; n <= kMouseButtonsCaptured; ++n) {
        if ((fresh & (1u << (n - 1))) != 0) {
            storeKey(input::kMouseCodeBase + n);
            return;
        }
    }
}

// True means the tick is used up and the caller must not act on it. The function is also called
// with no capture running, to swallow input until the button just bound is let go.
bool capturePadInput(SDL_GameController* c) {
    if (padCaptureRunning()) {
        if (keyPressed(SDL_SCANCODE_ESCAPE)) {
            overlay::cancelBindingCapture();
            waitRelease = false;
            return true;
        }
        if (keyPressed(SDL_SCANCODE_DELETE) || keyPressed(SDL_SCANCODE_BACKSPACE)) {
            storePad(input::kPadUnbound);
            waitRelease = false;
            return true;
        }
        if (!waitRelease) {
            if (c == nullptr) return true;
            const std::int32_t code = input::captureGamepadInput(c);
            if (code >= 0) {
                storePad(code);
                // The captured button is still down here. Without the wait, binding A would at
                // once press confirm on the row.
                waitRelease = true;
            }
            return true;
        }
    } else {
        if (!waitRelease) return false;
        // Waits for the whole controller to be at rest, since the input just bound need not be the
        // confirm button tested below.
        if (c != nullptr && anyPadInputHeld(c)) return true;
    }
    if (!confirmHeld(c)) waitRelease = false;
    return true;
}

void setClock(std::uint32_t (*clock)()) { gClock = clock; }
std::uint32_t (*clock())() { return gClock; }

}  // namespace ambrel::menu
