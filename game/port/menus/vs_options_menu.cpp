/*
 * Runs the versus options menu: a map row and six rule rows, changed by keys or pointer. Opening
 * it resets the menu state and takes the map list; each step then applies the pointer first, the
 * keys second, and confirm or back last. Changes go straight into the settings reached through the
 * menu hooks, while saving waits until the menu closes. The outcome is left as a result for the
 * caller to read.
 */
#include "game/port/menus/vs_options_menu.h"

#include <algorithm>

#include "game/custom/current_custom_map.h"
#include "game/custom/vs_map_selection.h"
#include "game/port/menus/menu_pointer.h"

namespace ambrel::menu {

namespace {

VsOptionsMenu gMenu;

// Values of rows 1..6: duration, rocket siege, rocket health, big part, Budlet per player, pellets.
constexpr int kRowValues[kVsRows] = {0, 5, 2, 3, 4, 3, 4};

void save() {
    if (menuHooks().saveSettings != nullptr) menuHooks().saveSettings();
}

std::string* mapSetting() { return menuHooks().vsMapSetting != nullptr ? menuHooks().vsMapSetting() : nullptr; }

// Moves the current row one value on or back, wrapping at both ends. Without maps, or without a
// setting behind the row, nothing happens.
void stepRow(int step) {
    if (gMenu.row == kVsMapRow) {
        const int n = int(gMenu.maps.size());
        if (n == 0) return;
        // An index outside the list, such as one for a map not found, is first pulled to the
        // nearest end and then stepped.
        int index = gMenu.mapIndex < 0 ? 0 : gMenu.mapIndex >= n ? n - 1 : gMenu.mapIndex;
        index = (index + step + n) % n;
        gMenu.mapIndex = index;
        if (std::string* map = mapSetting()) *map = gMenu.maps[index].id;
        gMenu.message.clear();
        return;
    }
    std::int32_t* value = menuHooks().vsSetting != nullptr ? menuHooks().vsSetting(gMenu.row) : nullptr;
    if (value == nullptr) return;
    const int count = kRowValues[gMenu.row];
    // A stored value outside the range is brought into it before the step. With 5 values, 7 counts
    // as 2. Adding the count keeps a step back from going negative: from 0 it gives (0 - 1 + 5) %
    // 5 = 4.
    const int current = *value < 0 ? 0 : *value % count;
    *value = (current + step + count) % count;
}

void play() {
    const std::string* map = mapSetting();
    const std::string chosen = map != nullptr ? *map : std::string();
    // The selection is made before the arena error is asked for. On an error the menu stays open
    // on the map row with the message, and nothing is saved.
    vs::selectVsMapId(chosen);
    if (const char* error = arenaBuildError()) {
        gMenu.message = error;
        gMenu.row = kVsMapRow;
        return;
    }
    save();
    gMenu.result = 1;
    gMenu.open = false;
}

}  // namespace

VsOptionsMenu& vsOptionsMenu() { return gMenu; }

// The map row reports 0, like a row out of range, since its count depends on the map list.
int vsRowValueCount(int row) { return row > kVsMapRow && row < kVsRows ? kRowValues[row] : 0; }

void openVsOptions(std::vector<VsMapEntry> maps) {
    gMenu = VsOptionsMenu{};
    gMenu.open = true;
    gMenu.maps = std::move(maps);
    const std::string* map = mapSetting();
    for (int i = 0; map != nullptr && i < int(gMenu.maps.size()); ++i) {
        // If several entries carry the stored id, the last one is picked.
        if (gMenu.maps[i].id == *map) gMenu.mapIndex = i;
    }
    resetMenuInput();
}

std::int32_t vsOptionsResult() { return gMenu.result; }

void vsOptionsStep(const MenuSignals& in) {
    if (!gMenu.open) return;
    bool confirm = in.confirm;
    if (gMenu.layerWidth > 0) {
        // The seven rows of the rules column and the play area of the hint line.
        constexpr int kTargets = kVsRows + 1, kMargin = 8, kRowTop = 138, kRowBottom = 104, kRowStep = 34;
        // With a layer 1280 wide, w is 800, a is 364 and the rows span x 652 to 1016. Each target
        // is 34 high, equal to the row step, so the rows meet without gaps.
        const int w = std::min(800, gMenu.layerWidth - 24), a = (w - 72) / 2;
        const int left = gMenu.layerWidth / 2 - w / 2 + 48 + a, half = gMenu.layerHeight / 2;
        zen::PointerTarget targets[kTargets];
        for (int i = 0; i < kVsRows; ++i) {
            targets[i] = {left, half - kRowTop + kRowStep * i, left + a, half - kRowBottom + kRowStep * i};
        }
        int n = kVsRows;
        // The play area is added after the seven rows, so its index equals kVsRows, which the
        // click test below relies on.
        if (gMenu.hasPlayArea) targets[n++] = {gMenu.playX0, gMenu.playY0, gMenu.playX1, gMenu.playY1};
        const PointerEvent e = readMenuPointer(targets, nullptr, n, kMargin);
        // Hovering selects the row before the keys are read, so up and down start from the row
        // under the pointer.
        if (e.over >= 0 && e.over < kVsRows) gMenu.row = e.over;
        if (e.clicked == kVsRows) {
            confirm = true;
        } else if (e.clicked >= 0) {
            gMenu.row = e.clicked;
            stepRow(in.left ? -1 : 1);
        }
    }
    if (in.up) gMenu.row = (gMenu.row + kVsRows - 1) % kVsRows;
    if (in.down) gMenu.row = (gMenu.row + 1) % kVsRows;
    if (in.left || in.right) stepRow(in.left ? -1 : 1);
    // Confirm wins over back when both arrive in the same step, even if the map is then refused.
    if (confirm) {
        play();
        return;
    }
    if (in.back) {
        // Leaving with back also keeps the changed rules; only the result differs from starting a
        // match.
        save();
        gMenu.result = 0;
        gMenu.open = false;
    }
}

void vsOptionsInput() {
    if (!gMenu.open) return;
    vsOptionsStep(readMenuSignals());
    // The older click path has no use here: its click is dropped so no later menu takes it.
    int x = 0, y = 0, cx = 0;
    takeScreenClick(x, y, cx);
}

}  // namespace ambrel::menu
