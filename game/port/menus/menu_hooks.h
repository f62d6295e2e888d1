#pragma once
// What the setup menus need of the program shell and of the custom maps: the frame's menu signals
// (the menu input routines with their key repeat), the settings the menus write and the arena
// build. Installed by the wiring place; a missing entry reads as no input, nothing stored.
// Main thread only.
#include <cstdint>
#include <string>

namespace ambrel::menu {

// One frame's menu signals, each the union of keys, pad and controller (with key repeat).
struct MenuSignals {
    bool up = false, down = false, left = false, right = false;
    bool confirm = false, back = false;
    bool copy = false, erase = false;  // X / C and Y / Delete on the pages that have them
    bool exportSplits = false;         // E key, pad Y or the controller's action 3 (speedrun records)
    // Raw keys of the code entry: Ctrl+C and Ctrl+V pressed this frame, Backspace (also counted
    // in back), Escape.
    bool ctrlC = false, ctrlV = false, backspace = false, escape = false;
};

// The speedrun settings the speedrun menu edits.
enum class SpeedrunSetting { IntroHidden, Category, SplitsShown, LiveSplit, HideClock };

struct MenuHooks {
    MenuSignals (*readSignals)() = nullptr;  // this frame's signals; also notes that a menu read input
    void (*resetInput)() = nullptr;          // the menu input routines' repeat state
    int (*coopPlayers)() = nullptr;          // the co-op player count setting
    void (*setCoopPlayers)(int count) = nullptr;
    void (*saveSettings)() = nullptr;
    // The versus settings: rows 1..6 of the options menu (vsDuration .. vsPellets), and vsMap.
    std::int32_t* (*vsSetting)(int row) = nullptr;
    std::string* (*vsMapSetting)() = nullptr;
    int (*languageCode)() = nullptr;  // the port language code; 3 is es
    std::int32_t* (*speedrunSetting)(SpeedrunSetting which) = nullptr;
    // Binding 25 (the speedrun reset) of the keyboard or the gamepad: read, and set in the settings
    // and the active binding tables.
    int (*resetBinding)(bool gamepad) = nullptr;
    void (*setResetBinding)(bool gamepad, int value) = nullptr;
    const char* (*keyName)(int scancode) = nullptr;
    // Capture: the lowest scancode 1..511 pressed this frame (0 none), the first pressed gamepad
    // input (-1 none), Escape, Delete or Backspace pressed this frame, and whether a confirm key,
    // the controller's confirm or any gamepad input is still held.
    int (*pressedScancode)() = nullptr;
    int (*pressedGamepadInput)() = nullptr;
    bool (*escapePressed)() = nullptr;
    bool (*deletePressed)() = nullptr;
    bool (*confirmHeld)() = nullptr;
    bool (*liveSplitConnected)() = nullptr;
    // The effective creature limit of the run (100 in speedrun mode, at most 80 in hard mode).
    int (*budletLimit)() = nullptr;
};
void setMenuHooks(const MenuHooks& hooks);
const MenuHooks& menuHooks();

// The frame's signals through the hooks (none without them); resets the repeat state through them.
MenuSignals readMenuSignals();
// Whether a source of menu signals is installed (without one a menu could never close).
bool menuInputAvailable();
void resetMenuInput();
// Whether the port language is es.
bool spanishText();

}  // namespace ambrel::menu
