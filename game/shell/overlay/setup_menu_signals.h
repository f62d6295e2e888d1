#pragma once
// The setup menus' frame signals, read from the menu input routines: keys that went down this
// frame, the console pad buttons newly pressed this tick, the controllers' directions, confirm and
// back with the shared repeat, the pointer's clicks; and the count of presses on any device that
// the controllers menu waits for. Installed in the setup menus' hooks by the wiring place.
// Main thread only.
#include <cstdint>

#include "game/port/menus/menu_hooks.h"

struct PadRecord;

namespace ambrel::menu {

// Once per poll, before the dispatcher: takes the tick's pad record of player 1 (its buttons newly
// pressed since the last tick) and counts this tick's device presses. Null forgets the record.
void notePadRecords(const PadRecord* pads);

// The signals of the open setup menu (the keys and sources that menu reads).
MenuSignals readSetupMenuSignals();
// One source's signals: the keyboard (with the pointer back click), player 1's pad record when
// `consolePad`, and the controller of player 0 or 1 (-1 none). While an input replay runs, the
// open setup menu reads the pad record alone.
MenuSignals readSourceSignals(bool keyboard, int controllerPlayer, bool consolePad);
DevicePress lastDevicePress();

// The capture reads of the speedrun menu's reset binding.
int pressedScancode();      // the lowest scancode 1..511 that went down this frame, 0 none
int pressedGamepadInput();  // the first input player 1's controller presents, -1 none
bool escapePressed();
bool deletePressed();     // Delete or Backspace
bool setupConfirmHeld();  // a confirm key, the controller's confirm or any gamepad input held

// Back to no pad record, no edges and no device presses (tests).
void resetSetupMenuSignals();

}  // namespace ambrel::menu
