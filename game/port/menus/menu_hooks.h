#pragma once
// What the setup menus need of the program shell and of the custom maps: the frame's menu signals
// (the menu input routines with their key repeat), the settings the menus write and the arena
// build. Installed by the wiring place; a missing entry reads as no input, nothing stored.
// Main thread only.
#include <cstdint>
#include <string>

class Graphics;
class Shape;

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
    // Q / E and the controller's shoulder buttons (pages of the captain grid).
    bool previousPage = false, nextPage = false;
    bool click = false;      // a left click this frame, anywhere
    bool importKey = false;  // I (the custom maps menu's share-pack import)
};

// The source kinds of the controllers menu's device presses and player sources.
enum DeviceKind : int { kDeviceNone = 0, kDeviceKeyboard = 1, kDeviceGamepad = 2 };

// The shell's count of presses on any device and the last one's kind and gamepad instance.
struct DevicePress {
    std::uint32_t count = 0;
    int kind = kDeviceNone;
    std::int32_t gamepad = -1;
};

// The speedrun settings the speedrun menu edits.
enum class SpeedrunSetting { IntroHidden, Category, SplitsShown, LiveSplit, HideClock };

struct MenuHooks {
    MenuSignals (*readSignals)() = nullptr;  // this frame's signals; also notes that a menu read input
    // An input replay runs: its pad records reach the menus a replay drives; the others stay shut.
    bool (*inputReplaying)() = nullptr;
    void (*resetInput)() = nullptr;  // the menu input routines' repeat state
    int (*coopPlayers)() = nullptr;  // the co-op player count setting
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
    // One source's signals: the keyboard's (with the pointer back click) when `keyboard`, the console
    // pad's new presses (player 1's pad record) when `consolePad`, and the controller of player
    // `controllerPlayer` (0 or 1; -1 none), with repeat.
    MenuSignals (*readSourceSignals)(bool keyboard, int controllerPlayer, bool consolePad) = nullptr;
    DevicePress (*lastDevicePress)() = nullptr;
    // The controllers menu's assignment: explicit on with each player's kind and gamepad instance
    // (-1 for the keyboard), or back to the automatic assignment.
    void (*applyPlayerSources)(int kind1, std::int32_t gamepad1, int kind2, std::int32_t gamepad2) = nullptr;
    void (*resetControllerAssignment)() = nullptr;
    // The name SDL2 reports for the open controller with this instance id (null when none).
    const char* (*controllerName)(std::int32_t gamepad) = nullptr;
    // The character catalogue: the second game's data, the installed custom characters (names and
    // portrait ids, rescanned when a captain menu opens), whether an HD model file exists, and
    // dropping the co-op captains' cached models.
    bool (*secondGameData)() = nullptr;
    void (*scanCharacters)() = nullptr;
    int (*customCharacterCount)() = nullptr;
    const char* (*customCharacterName)(int index) = nullptr;
    const char* (*customCharacterPortrait)(int index) = nullptr;  // null: none
    bool (*hdModelFileExists)(int kind) = nullptr;
    void (*clearCaptainModelCache)() = nullptr;
    // The character preview model of a captain id (loaded once per preview shape); null when it has
    // none or it cannot be loaded.
    Shape* (*captainPreviewShape)(int id) = nullptr;
    // Draws the posed preview shape in the look of the id's character (its HD or installed model,
    // a Budlet's colour and leaf); false leaves the shape to the caller.
    bool (*drawPreviewModel)(Graphics& gfx, Shape& shape, int id) = nullptr;
    // Drops the preview models (a captain menu opens: the previews of an earlier section are gone).
    void (*forgetCaptainPreviews)() = nullptr;
    // One frame of the preview models' idle animation (the grid's previews, once per draw).
    void (*advanceCaptainPreviews)() = nullptr;
    // The system's open-file dialog (0 while an earlier choice is still waiting) and the settings
    // key `missionMap` (the mission last chosen).
    int (*openFilePicker)(std::int32_t requestId, const std::string& title, const std::string& description,
                          const std::string& patterns) = nullptr;
    std::string* (*missionMapSetting)() = nullptr;
    // The text typed into the running code entry since the last call (taken: the buffer empties).
    const char* (*takeTypedText)() = nullptr;
};
void setMenuHooks(const MenuHooks& hooks);
const MenuHooks& menuHooks();

// The frame's signals through the hooks (none without them); resets the repeat state through them.
MenuSignals readMenuSignals();
// Whether a source of menu signals is installed (without one a menu could never close). Under an
// input replay only a menu the replay drives (`replayDriven`) has one.
bool menuInputAvailable(bool replayDriven = false);
void resetMenuInput();
// Whether the port language is es.
bool spanishText();

}  // namespace ambrel::menu
