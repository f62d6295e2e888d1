#pragma once
// The value of each settings row as the overlay writes it, and one change of it: a step left or
// right, or the confirm button. Changes go to `ambrel::settings::edited`; display and graphics
// rows are applied at once and Budlet-model choices saved at once, except during a maintenance
// run or while `ambrel::overlay::probing` is set. Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/shell/overlay/overlay_rows.h"

namespace ambrel::overlay {

// The row's name: the table label for pages 0..6, the entry's name on a list page; empty for a
// row that does not exist.
std::string rowLabel(int page, int row);
// The row's value text into `buffer` (NUL-terminated, cut to `size`); empty when it has none.
void rowValueText(int page, int row, char* buffer, std::size_t size);
// The same as a string.
std::string rowValue(int page, int row);
// Steps the row (direction -1 left, +1 right, 0 none) or confirms it.
void adjustRow(int page, int row, int direction, bool confirm);

// The same for a row record of a page table.
std::string rowValue(const Row& row);
void adjustRow(const Row& row, int direction, bool confirm);

// The graphics rows' change; `open` is set when confirming opens a list page.
void changeGraphicsRow(int index, bool left, bool next, bool& open);

// What the Data page's rows and the gyro calibration do when confirmed, installed by start-up. An
// empty entry does nothing; an empty quickLoadPrompt means the load confirmation is not armed.
struct RowActions {
    void (*openSaveFolder)() = nullptr;
    void (*resetAllSettings)() = nullptr;
    void (*quickSaveNow)() = nullptr;
    void (*quickLoadNow)() = nullptr;
    const char* (*quickLoadPrompt)() = nullptr;  // the armed confirmation's text; null while not armed
    // Empty: the input layer's calibration.
    bool (*startGyroCalibration)(float seconds) = nullptr;
    // Milliseconds of the window system's tick counter; empty: SDL's.
    std::uint32_t (*ticks)() = nullptr;
};
void setRowActions(const RowActions& actions);
const RowActions& rowActions();
// The quick load's armed confirmation text, or null.
const char* quickLoadPrompt();

// A binding row waiting for its new key or button (the settings panel completes or cancels it).
struct BindingCapture {
    int page = 0;                 // kKeyboardPage or kGamepadPage while capturing, else 0
    int row = -1;                 // the action
    bool secondary = false;       // the keyboard's second key
    std::uint32_t mouseHeld = 0;  // mouse buttons already held when it started: they do not count
};
extern BindingCapture bindingCapture;
void cancelBindingCapture();

// Back to no calibration countdown and no capture (tests and tools).
void resetRowActionState();

}  // namespace ambrel::overlay
