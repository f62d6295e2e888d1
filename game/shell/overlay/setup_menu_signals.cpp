/*
 * Turns keys, the pad record and game controllers into the menu signals of one tick.
 * notePadRecords runs first on each poll and leaves the edges in gState, with a button counting as
 * pressed only if it was up at the last poll. readSetupMenuSignals then merges those edges with
 * the key reads through readSourceSignals and adjusts the result for the menu that is open. Edges
 * stay until the next poll, so a second read in the same tick sees the same pad presses.
 */
#include "game/shell/overlay/setup_menu_signals.h"

#include <SDL.h>

#include <array>
#include <vector>

#include "game/gx/pad_record.h"
#include "game/port/input_hook.h"
#include "game/port/menus/custom_maps_state.h"
#include "game/port/menus/new_game_menu.h"
#include "game/port/menus/randomizer_menu.h"
#include "game/port/menus/speedrun_menu.h"
#include "game/port/menus/zone_map.h"
#include "game/port/run_mode.h"
#include "game/shell/input/controller_assignment.h"
#include "game/shell/input/input_bindings.h"
#include "game/shell/input/input_devices.h"
#include "game/shell/input/input_layer.h"
#include "game/shell/input/pointer_input.h"
#include "game/shell/overlay/menu_input.h"

namespace ambrel::menu {

namespace {

constexpr int kScancodeLimit = 512;                        // bindings from 512 on are mouse buttons
constexpr int kGamepadButtons = 21;                        // SDL2 game-controller buttons 0..20
constexpr int kGuideButton = SDL_CONTROLLER_BUTTON_GUIDE;  // never a menu press
constexpr int kEraseAction = 2, kExportAction = 3;         // the speedrun records' erase and export

// Kept per SDL instance id, so a change in which controller a player uses does not turn a held
// button into a new press.
struct ControllerEdges {
    SDL_JoystickID id = -1;
    std::uint32_t held = 0;  // buttons 0..20 down at the last poll
};

struct State {
    std::uint16_t padHeld = 0;
    std::uint16_t padPressed = 0;  // this tick's newly pressed buttons of player 1's record
    std::vector<ControllerEdges> controllers;
    std::uint32_t pressed[2] = {};  // buttons newly down this tick on player 1's and player 2's controller
    bool actionPressed[2] = {};     // actions 2 and 3 newly down on player 1's controller
    bool actionHeld[2] = {};
    DevicePress device;
};
State gState;

std::uint32_t buttonMask(SDL_GameController* c) {
    std::uint32_t mask = 0;
    for (int b = 0; b < kGamepadButtons; ++b) {
        if (SDL_GameControllerGetButton(c, static_cast<SDL_GameControllerButton>(b)) != 0) mask |= 1u << b;
    }
    return mask;
}

// The reference may dangle after a later call adds an entry and the vector grows, so use it before
// asking for another id. A new entry starts with nothing held, so buttons already down at its
// first poll count as pressed.
ControllerEdges& edgesOf(SDL_JoystickID id) {
    for (ControllerEdges& e : gState.controllers) {
        if (e.id == id) return e;
    }
    gState.controllers.push_back({id, 0});
    return gState.controllers.back();
}

// The keyboard adds at most one to the count per tick, however many keys went down, and each
// controller with a fresh button adds one. The kind and gamepad fields describe the last source
// counted, so a controller wins over a key pressed in the same tick.
void countDevicePresses() {
    // Starts at 1 because scancode 0 is SDL's unknown key.
    for (int code = 1; code < kScancodeLimit; ++code) {
        if (!input::keyWentDown(code)) continue;
        ++gState.device.count;
        gState.device.kind = kDeviceKeyboard;
        gState.device.gamepad = -1;
        break;
    }
    SDL_GameController* players[2] = {input::playerController(0), input::playerController(1)};
    gState.pressed[0] = gState.pressed[1] = 0;
    for (const input::OpenController& open : input::openControllers()) {
        ControllerEdges& e = edgesOf(open.id);
        const std::uint32_t now = buttonMask(open.handle);
        // With bits 0 and 1 held before (0b011) and bits 1 and 2 down now (0b110), only bit 2
        // (0b100) is fresh. The guide button is masked here but still stored in held.
        const std::uint32_t fresh = now & ~e.held & ~(1u << kGuideButton);
        e.held = now;
        // Done before the skip below, and for both players without a break, so one controller that
        // serves both gives its presses to each.
        for (int p = 0; p < 2; ++p) {
            if (players[p] == open.handle) gState.pressed[p] = fresh;
        }
        if (fresh == 0) continue;
        ++gState.device.count;
        gState.device.kind = kDeviceGamepad;
        gState.device.gamepad = open.id;
    }
    // Runs after the loop because erasing would invalidate the reference held there. An id that is
    // gone loses its held mask.
    std::erase_if(gState.controllers, [](const ControllerEdges& e) { return input::findController(e.id) == nullptr; });
}

void noteActions() {
    SDL_GameController* c = input::playerController(0);
    // The order fixes the meaning of the indices: readSetupMenuSignals takes actionPressed[0] as
    // erase and [1] as export.
    const int actions[2] = {kEraseAction, kExportAction};
    for (int i = 0; i < 2; ++i) {
        // Without a controller the code is -1 and the action reads as up, which also clears
        // actionHeld.
        const std::int32_t code = c != nullptr ? input::bindingFor(actions[i]) : -1;
        const bool down = code >= 0 && input::gamepadInputDown(c, code);
        gState.actionPressed[i] = down && !gState.actionHeld[i];
        gState.actionHeld[i] = down;
    }
}

bool pad(std::uint16_t button) { return (gState.padPressed & button) != 0; }
bool key(int scancode) { return keyPressed(scancode); }
bool ctrlHeld() { return input::keyHeldNow(SDL_SCANCODE_LCTRL) || input::keyHeldNow(SDL_SCANCODE_RCTRL); }
bool leftClick() { return (clickMask & kLeftClick) != 0; }
bool controllerPressed(int player, SDL_GameControllerButton button) {
    return (gState.pressed[player] & (1u << button)) != 0;
}

}  // namespace

void notePadRecords(const PadRecord* pads) {
    const std::uint16_t held = pads != nullptr ? pads[0].buttons : 0;
    // The complement is computed as int, hence the cast back to 16 bits. Held 0x0011 before and
    // 0x0013 now gives 0x0002 pressed.
    gState.padPressed = held & static_cast<std::uint16_t>(~gState.padHeld);
    // A null record stores 0 here, so a button still down when records resume counts as a new
    // press.
    gState.padHeld = held;
    if (pads == nullptr) return;
    countDevicePresses();
    noteActions();
}

// Sources are combined with |=, which does not short-circuit: the controller helpers and
// repeatPress run even when a key has already set the same signal.
MenuSignals readSourceSignals(bool keyboard, int controllerPlayer, bool consolePad) {
    MenuSignals s;
    if (keyboard) {
        s.up = key(SDL_SCANCODE_UP) || key(SDL_SCANCODE_W);
        s.down = key(SDL_SCANCODE_DOWN) || key(SDL_SCANCODE_S);
        s.left = key(SDL_SCANCODE_LEFT) || key(SDL_SCANCODE_A);
        s.right = key(SDL_SCANCODE_RIGHT) || key(SDL_SCANCODE_D);
        s.confirm = confirmKey();
        // The pointer's back is taken only when no back key was pressed and the run is not
        // deterministic.
        s.back = backKey() || (!det::isDeterministic() && input::takePointerBack());
        s.previousPage = key(SDL_SCANCODE_Q);
        s.nextPage = key(SDL_SCANCODE_E);
        s.copy = key(SDL_SCANCODE_C);
        s.erase = key(SDL_SCANCODE_DELETE);
        s.importKey = key(SDL_SCANCODE_I);
        // Ctrl+C sets copy as well, since that read ignores Ctrl.
        s.ctrlC = ctrlHeld() && key(SDL_SCANCODE_C);
        s.ctrlV = ctrlHeld() && key(SDL_SCANCODE_V);
        s.backspace = key(SDL_SCANCODE_BACKSPACE);
        s.escape = key(SDL_SCANCODE_ESCAPE);
        s.click = leftClick();
    }
    // Player 1's console pad: the keyboard's bindings and the first controller, newly pressed.
    if (consolePad) {
        s.up |= pad(input::kPadUp);
        s.down |= pad(input::kPadDown);
        s.left |= pad(input::kPadLeft);
        s.right |= pad(input::kPadRight);
        s.confirm |= pad(input::kPadA);
        s.back |= pad(input::kPadB);
    }
    if (controllerPlayer == 0 || controllerPlayer == 1) {
        SDL_GameController* c = input::playerController(controllerPlayer);
        if (c != nullptr) {
            s.up |= controllerUp(c);
            s.down |= controllerDown(c);
            s.left |= controllerLeft(c);
            s.right |= controllerRight(c);
            s.confirm |= controllerConfirm(c);
            s.back |= controllerBack(c);
            // The shoulders feed their live state to repeatPress, each with its own slot, while X
            // and Y below are single edges from the last poll.
            s.previousPage |=
                repeatPress(SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_LEFTSHOULDER) != 0, kSlotPreviousPage);
            s.nextPage |=
                repeatPress(SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) != 0, kSlotNextPage);
            s.copy |= controllerPressed(controllerPlayer, SDL_CONTROLLER_BUTTON_X);
            s.erase |= controllerPressed(controllerPlayer, SDL_CONTROLLER_BUTTON_Y);
        }
    }
    return s;
}

MenuSignals readSetupMenuSignals() {
    input::noteMenuReadInput();
    // A replay's menus read its pad records alone: a key or a controller would make the run differ.
    if (det::isReplaying()) return readSourceSignals(false, -1, true);
    MenuSignals s = readSourceSignals(true, 0, true);
    // Plain assignment drops what readSourceSignals found, so Delete and the controller's Y do not
    // erase on this page, where the pad's Y exports. Copy is cleared because the controller's X
    // sets it.
    if (speedrunMenu().open) {
        // The records page: X erases and E exports, from the keys, the pad and the bound actions.
        s.erase = key(SDL_SCANCODE_X) || pad(input::kPadX) || gState.actionPressed[0];
        s.exportSplits = key(SDL_SCANCODE_E) || pad(input::kPadY) || gState.actionPressed[1];
        s.copy = false;
    }
    // A left click confirms in the menus that take a click anywhere; the new-game menu and the
    // captain grid take theirs on their own targets.
    if (expeditionLostShown() || playersMenu().open || randomizerMenu().open || speedrunMenu().open ||
        customMapsState().open || zoneMap().open) {
        s.confirm |= s.click;
    }
    return s;
}

DevicePress lastDevicePress() { return gState.device; }

int pressedScancode() {
    for (int code = 1; code < kScancodeLimit; ++code) {
        if (key(code)) return code;
    }
    return 0;
}

int pressedGamepadInput() { return input::captureGamepadInput(input::playerController(0)); }

bool escapePressed() { return key(SDL_SCANCODE_ESCAPE); }
bool deletePressed() { return key(SDL_SCANCODE_DELETE) || key(SDL_SCANCODE_BACKSPACE); }

bool setupConfirmHeld() {
    SDL_GameController* c = input::playerController(0);
    return confirmHeld(c) || (c != nullptr && input::captureGamepadInput(c) >= 0);
}

// The held masks go to zero too, so a button kept down through the reset counts as pressed at the
// next poll.
void resetSetupMenuSignals() { gState = State{}; }

}  // namespace ambrel::menu
