/*
 * Runs the options overlay: reads a tick of input, moves through its pages and draws its two
 * columns. readInput merges keyboard, mouse and controller into one OverlayInput, which
 * handleInput gives to whatever is on top, from restart notices and captures down to the plain
 * rows. The shared optionsOverlay record holds page, focus, scroll and the open value list;
 * choiceWindow and keepFocusVisible keep its indices in range for the drawing code. Edits are
 * bracketed by open and close, which begin and finish them.
 */
#include "game/shell/overlay/options_overlay_input.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/content/hd_models.h"
#include "game/port/overlay/options_overlay.h"
#include "game/port/speedrun_mode.h"
#include "game/port/ui/notification_log.h"
#include "game/shell/input/controller_assignment.h"
#include "game/shell/input/input_devices.h"
#include "game/shell/input/input_layer.h"
#include "game/shell/input/pointer_input.h"
#include "game/shell/overlay/menu_input.h"
#include "game/shell/overlay/overlay_row_values.h"
#include "game/shell/overlay/overlay_rows.h"
#include "game/shell/overlay/settings_panel.h"
#include "game/shell/settings/display_settings.h"
#include "game/shell/settings/settings.h"

namespace ambrel::overlay {

namespace {

constexpr int kFirstListPage = 100;
constexpr int kShownEntries = 9;
constexpr int kEntryCapacity = 256;
constexpr int kMaxChoicesShown = 6;
constexpr const char* kHdRestartText = "HD model installed. Restart the game to apply it.";
constexpr const char* kPackRestartText = "Texture pack active. Restart the game to apply it.";

OptionsOverlay& ov() { return optionsOverlay; }

ui::Rgba rgba(PaletteColour c) { return {c.r, c.g, c.b, c.a}; }

// The controller that steps a binding capture: the second player's when that player is acting and
// has one, otherwise the first player's.
SDL_GameController* overlayController() {
    if (settingsPanel.actingPlayer == 1) {
        if (SDL_GameController* second = input::playerController(1)) return second;
    }
    return input::playerController(0);
}

std::vector<int> entries(int page) { return listEntriesFor(page, kEntryCapacity); }

// Gives the mouse back as the game needs it.
void restoreMouse() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (speedrun::isActive() || input::controllerConnected()) {
        SDL_SetRelativeMouseMode(SDL_FALSE);
        SDL_ShowCursor(SDL_ENABLE);
        return;
    }
    if (input::controlMode() == input::kControlMouseCursor && input::relativeModeOn()) {
        SDL_SetRelativeMouseMode(SDL_TRUE);
        SDL_ShowCursor(SDL_DISABLE);
        SDL_GetRelativeMouseState(nullptr, nullptr);  // motion made while the menu was up is not aim
    } else {
        SDL_SetRelativeMouseMode(SDL_FALSE);
        SDL_ShowCursor(SDL_ENABLE);
    }
}

void clearRestartFlags() { settingsPanel.texturePackRestartPending = settingsPanel.hdModelRestartPending = false; }

// Tries sizes 11 down to 7 and stops there, so the text can still be wider than the room. The row
// column then shortens its label.
int fittedSize(const char* text, int room) {
    int size = 11;
    while (size > 7 && ui::textWidth(text, size) > room) --size;
    return size;
}

}  // namespace

void open(int page) {
    settings::beginEdits();
    // The whole record is reset first, so no focus, scroll or open list survives from the last
    // visit. An enteredFrom of -1 marks a page with no parent, where back closes the overlay.
    ov() = {};
    ov().open = true;
    ov().page = page;
    ov().enteredFrom = -1;
    menu::resetInputRepeat();
}

bool isOpen() { return ov().open; }

void close() {
    // Finishing the edits comes before the state is cleared. Everything a half-finished
    // interaction could leave behind is then dropped, including a running capture and its release
    // wait, which would otherwise go on swallowing input.
    settings::finishEdits();
    ov() = {};
    ov().enteredFrom = -1;
    cancelBindingCapture();
    menu::waitRelease = false;
    clearRestartFlags();
    bindingPlayer = 0;
    restoreMouse();
}

OverlayInput readInput() {
    OverlayInput in;
    const auto held = [](int a, int b) { return input::keyHeldNow(a) || input::keyHeldNow(b); };
    // Directions use the held state, since the repeat slot needs to see the key on every tick.
    // Confirm, back and the page keys on the keyboard fire when the key goes down and do not
    // repeat.
    in.up = menu::repeatPress(held(SDL_SCANCODE_UP, SDL_SCANCODE_W), menu::kSlotKeyUp);
    in.down = menu::repeatPress(held(SDL_SCANCODE_DOWN, SDL_SCANCODE_S), menu::kSlotKeyDown);
    in.left = menu::repeatPress(held(SDL_SCANCODE_LEFT, SDL_SCANCODE_A), menu::kSlotKeyLeft);
    in.right = menu::repeatPress(held(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D), menu::kSlotKeyRight);
    in.confirm = menu::confirmKey() || (menu::clickMask & menu::kLeftClick) != 0;
    in.back = menu::backKey();
    in.previousPage = menu::keyPressed(SDL_SCANCODE_Q) || menu::keyPressed(SDL_SCANCODE_PAGEUP);
    in.nextPage = menu::keyPressed(SDL_SCANCODE_E) || menu::keyPressed(SDL_SCANCODE_PAGEDOWN) ||
                  menu::keyPressed(SDL_SCANCODE_TAB);
    if (SDL_GameController* c = input::playerController(0)) {
        in.previousPage |= menu::repeatPress(SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_LEFTSHOULDER) != 0,
                                             menu::kSlotPreviousPage);
        in.nextPage |= menu::repeatPress(SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) != 0,
                                         menu::kSlotNextPage);
        // The |= form evaluates its right side even when the key already gave true, so the
        // controller's slots are updated on every tick. A short-circuiting || would skip them and
        // leave their held state stale.
        in.up |= menu::controllerUp(c);
        in.down |= menu::controllerDown(c);
        in.left |= menu::controllerLeft(c);
        in.right |= menu::controllerRight(c);
        in.confirm |= menu::controllerConfirm(c);
        in.back |= menu::controllerBack(c);
    }
    return in;
}

// The order of the blocks is the order of priority. Each state on top returns before the rows
// below it can see the same press, so confirming a notice does not also change the focused
// setting.
void handleInput(const OverlayInput& in) {
    OptionsOverlay& o = ov();
    SettingsPanel& p = settingsPanel;
    if (p.texturePackRestartPending) {
        if (in.confirm) {
            // Read before the flags are cleared. With both restarts pending a single notification
            // is posted, the HD model one, and both flags go together.
            const bool hd = p.hdModelRestartPending;
            ui::postNotification(!hd, hd ? kHdRestartText : kPackRestartText);
            clearRestartFlags();
        } else if (in.back) {
            clearRestartFlags();
        }
        return;
    }
    if (p.hdModelRestartPending) {
        if (in.confirm) ui::postNotification(false, kHdRestartText);
        if (in.confirm || in.back) clearRestartFlags();
        return;
    }
    if (menu::keyCaptureRunning()) {
        menu::captureKey(overlayController());
        return;
    }
    // waitRelease is tested on its own as well, because it outlasts a controller capture until the
    // bound button is released.
    if (menu::padCaptureRunning() || menu::waitRelease) {
        menu::capturePadInput(overlayController());
        return;
    }
    std::uint32_t keepStart = 0;
    if (settings::displayChangeWaiting(keepStart)) {
        decideKeep(in.confirm, in.back);
        return;
    }
    if (o.valueListOpen) {
        // Page keys are swallowed while the list is open.
        if (in.previousPage || in.nextPage) return;
        const ChoiceWindow w = choiceWindow();
        if (w.count > 0) {
            if (!in.back && !in.left) {
                if (in.up) {
                    // Adding count - 1 steps back without going negative: from index 0 of 4, (0 +
                    // 3) % 4 is 3. Up and down move the highlight alone, and the setting changes
                    // on confirm.
                    o.choiceIndex = (o.choiceIndex + w.count - 1) % w.count;
                } else if (in.down) {
                    o.choiceIndex = (o.choiceIndex + 1) % w.count;
                } else if (in.confirm) {
                    settings::setRowChoice(o.page, o.focusRow, o.choiceIndex);
                    o.valueListOpen = false;
                }
                return;
            }
            o.valueListOpen = false;
            return;
        }
        // The row no longer offers choices, so the list closes and the same input goes on to the
        // rows.
        o.valueListOpen = false;
    }
    if (in.previousPage || in.nextPage) return;
    const int n = rowCount(o.page);
    if (n > 0) {
        // Up and down are separate tests, so both in one tick bring the focus back to where it
        // was.
        if (in.up) {
            o.focusRow = (o.focusRow + n - 1) % n;
            keepFocusVisible();
        }
        if (in.down) {
            o.focusRow = (o.focusRow + 1) % n;
            keepFocusVisible();
        }
    }
    if (in.back) {
        // One level of parent is remembered. Returning restores the row and scroll the page was
        // left with, then clears enteredFrom so that the next back closes the overlay.
        if (o.enteredFrom < 0) {
            close();
        } else {
            o.page = o.enteredFrom;
            o.focusRow = o.savedFocus;
            o.scroll = o.savedScroll;
            o.enteredFrom = -1;
        }
        return;
    }
    // A tick that moved the focus does nothing more, so a confirm arriving with it cannot act on a
    // row the player has only just reached. It also ends here for a page without rows.
    if (in.up || in.down || n < 1) return;
    const ChoiceWindow w = choiceWindow();
    if (w.count > 0) {
        if (in.confirm || in.right) {
            o.valueListOpen = true;
            // The list opens with the highlight on the value in force, so confirming at once keeps
            // it.
            o.choiceIndex = w.present;
        }
        return;
    }
    const int opens = rowOpens(o.page, o.focusRow);
    // The resolution page is left out here, so its row falls through to the ordinary adjustment
    // below.
    if (opens >= kFirstListPage && opens != kResolutionPage && (in.confirm || in.right)) {
        o.enteredFrom = o.page;
        o.savedFocus = o.focusRow;
        o.savedScroll = o.scroll;
        o.page = opens;
        o.focusRow = initialFocus(opens);
        o.scroll = 0;
        keepFocusVisible();
        if (opens == kHdModelsPage) hdmodels::loadModelZip();  // converts the model zips waiting in the folder
        return;
    }
    if (!rowEnabled(o.page, o.focusRow)) return;
    // adjustRow may start a capture, and comparing the page before and after is how that is
    // noticed.
    const int captureBefore = bindingCapture.page;
    bool stepped = false;
    // Rows that act on confirm ignore left and right, except on the HD models page, where they
    // step too.
    if (o.page == kHdModelsPage || !rowActsOnConfirm(o.page, o.focusRow)) {
        if (in.left) {
            adjustRow(o.page, o.focusRow, -1, false);
            stepped = true;
        } else if (in.right) {
            adjustRow(o.page, o.focusRow, +1, false);
            stepped = true;
        }
    }
    // A step and a confirm in the same tick count as the step alone.
    if (!stepped && in.confirm) adjustRow(o.page, o.focusRow, 0, true);
    // A capture started by this press waits until its confirm input is released.
    if (captureBefore == 0 && bindingCapture.page != 0) menu::waitRelease = true;
}

// A count of 0 says the row has no value list, and callers test for that. Pages from 100 up give
// this answer without asking for choices.
ChoiceWindow choiceWindow() {
    ChoiceWindow w;
    const OptionsOverlay& o = ov();
    if (o.page >= kFirstListPage) return w;
    int present = -1;
    const std::vector<std::string> choices = rowChoices(o.page, o.focusRow, present);
    if (present < 0 || choices.empty()) return w;
    w.count = static_cast<int>(choices.size());
    w.present = present;
    // The choices can become fewer while the list is open, so the stored highlight is pulled back
    // to the last one. This changes the overlay's state even when called for drawing.
    if (o.valueListOpen && o.choiceIndex >= w.count) optionsOverlay.choiceIndex = w.count - 1;
    w.shown = std::min(kMaxChoicesShown, w.count);
    const int pivot = o.valueListOpen ? o.choiceIndex : present;
    // Centres the window on the pivot and clamps it at both ends. With 10 choices and 6 shown,
    // pivot 5 gives first 2, pivot 1 gives 0 and pivot 9 gives 4.
    w.first = std::max(0, std::min(w.count - w.shown, pivot - w.shown / 2));
    return w;
}

int keepFocusVisible() {
    OptionsOverlay& o = ov();
    const int n = rowCount(o.page);
    if (o.focusRow < 0) o.focusRow = 0;
    if (o.focusRow >= n) o.focusRow = n > 0 ? n - 1 : 0;
    const std::vector<int> list = entries(o.page);
    const auto it = std::find(list.begin(), list.end(), o.focusRow);
    const int e = it == list.end() ? 0 : static_cast<int>(it - list.begin());
    // Section headers stand in the list as the complement of the row that follows them, so row 3
    // has header -4. When the focused row comes right after its header, scrolling up reveals the
    // header too.
    const int top = e > 0 && list[static_cast<std::size_t>(e - 1)] == ~o.focusRow ? e - 1 : e;
    const int bottom = e;
    if (top < o.scroll) o.scroll = top;
    // Nine entries fit: focus on entry 12 with scroll 0 moves the scroll to 4, showing 4 to 12.
    if (bottom > o.scroll + (kShownEntries - 1)) o.scroll = bottom - (kShownEntries - 1);
    const int m = std::max(0, static_cast<int>(list.size()) - kShownEntries);
    if (o.scroll > m) {
        o.scroll = m;
    } else if (o.scroll < 0) {
        o.scroll = 0;
    }
    // The furthest useful scroll, 0 when everything fits.
    return m;
}

void drawRowColumn() {
    const OptionsOverlay& o = ov();
    ui::drawPanel(40, 198, 322, 234, 1);
    const std::vector<int> list = entries(o.page);
    const int count = static_cast<int>(list.size());
    // Up to nine entries need no scroll bar, so the rows take its 16 units of width.
    const bool wide = count < 10;
    const int valueEdge = wide ? 344 : 328;
    const int barWidth = wide ? 306 : 290;
    const int band = wide ? 286 : 270;
    for (int k = 0; k < kShownEntries && o.scroll + k < count; ++k) {
        const int entry = list[static_cast<std::size_t>(o.scroll + k)];
        const int y = 212 + 22 * k;
        if (entry < 0) {
            const char* title = sectionTitle(o.page, pageRows(o.page), ~entry);
            if (title != nullptr) ui::drawText(54, y, title, rgba(colourHeader), 9, 13);
            continue;
        }
        // An entry with no row record counts as unlocked.
        const bool unlocked = !rowAt(o.page, entry).has_value() || rowEnabled(o.page, entry);
        ui::Rgba labelColour = rgba(unlocked ? colourName : colourLocked);
        ui::Rgba valueColour = rgba(unlocked ? colourText : colourLocked);
        if (entry == o.focusRow) {
            ui::drawPanel(48, y - 6, barWidth, 20, o.valueListOpen ? 1 : 2);
            labelColour = valueColour = rgba(unlocked ? colourSelected : colourLockedSelected);
        }
        char value[128];
        rowValueText(o.page, entry, value, sizeof value);
        std::string label = rowLabel(o.page, entry);
        char folded[ui::kMenuTextCapacity];
        ui::foldLatin1(label.c_str(), folded);
        const int labelWidth = folded[0] != '\0' ? ui::textWidth(label.c_str(), 11) : 0;
        // The value is sized first, against the label at full size, and the label then gets what
        // is left. In a band of 286 with a label 100 wide, the value has 174; if it takes 60, the
        // label may use 214.
        const int room = band - labelWidth - 12;
        const int valueSize = fittedSize(value, room);
        int labelBand = band;
        if (value[0] != '\0') labelBand -= ui::textWidth(value, valueSize) + 12;
        int labelSize = fittedSize(label.c_str(), labelBand);
        // Each pass cuts the full label afresh, since label already holds the previous attempt
        // with its dots. "Shadows" becomes "Shadow...", then "Shado...", until it fits or just the
        // dots remain.
        for (int keep = static_cast<int>(label.size()) - 1;
             ui::textWidth(label.c_str(), labelSize) > labelBand && keep >= 0; --keep) {
            char cut[ui::kMenuTextCapacity];
            std::snprintf(cut, sizeof cut, "%.*s...", keep, rowLabel(o.page, entry).c_str());
            label = cut;
        }
        const auto heightOf = [](int size) { return size <= 7 ? 10 : size * 16 / 11; };
        // Smaller text is moved down, by 2 at size 9 and 4 at size 7, to sit level with full-size
        // text.
        const auto offsetOf = [](int size) { return size <= 7 ? 4 : 11 - size; };
        ui::drawText(58, y + offsetOf(labelSize) - 4, label.c_str(), labelColour, labelSize, heightOf(labelSize));
        const int vw = ui::textWidth(value, valueSize);
        ui::drawText(valueEdge - vw, y + offsetOf(valueSize) - 4, value, valueColour, valueSize, heightOf(valueSize));
    }
    if (count > kShownEntries) {
        ui::drawPanel(340, 206, 8, 198, 1);
        // 1782 is 9 * 198, so the thumb covers the share of entries on show: 18 entries give 99.
        // At least 16 is kept for long lists.
        const int h = std::max(16, 1782 / count);
        // The last scroll position puts the thumb's foot at the track's end: with 18 entries and
        // scroll 9 it runs from 305 to 404. More than nine entries are certain here, so the
        // divisor is not 0.
        ui::drawPanel(340, 206 + (198 - h) * o.scroll / (count - kShownEntries), 8, h, 2);
    }
}

// Breaks text at spaces and newlines, drawing a line once the next word does not fit. lastTop
// limits where a line may start, not where it ends, and text beyond it is dropped.
void drawWrapped(const char* text, int x, int y, int width, int lineStep, int lastTop, ui::Rgba colour, int height) {
    std::string line;
    const auto flush = [&](bool advanceEmpty) {
        if (!line.empty()) {
            ui::drawText(x, y, line.c_str(), colour, 10, height);
            y += lineStep;
        } else if (advanceEmpty) {
            y += 8;  // an empty line is a short gap
        }
        line.clear();
    };
    constexpr std::size_t kLineCapacity = 255;
    const char* p = text;
    while (*p != '\0' && y <= lastTop) {
        const char* end = p;
        while (*end != '\0' && *end != ' ' && *end != '\n') ++end;
        const std::string word(p, end);
        if (!word.empty()) {
            const std::string joined = line.empty() ? word : line + " " + word;
            // A word that starts a line is accepted whatever its width, so an overlong word sticks
            // out and is not split.
            if (!line.empty() && (ui::textWidth(joined.c_str(), 10) > width || joined.size() > kLineCapacity)) {
                flush(false);
                if (y > lastTop) break;
                line = word;
            } else {
                line = joined;
            }
        }
        // In "a\n\nb" the first newline draws "a" and the second finds an empty line and adds the
        // gap.
        if (*end == '\n') flush(true);
        // The terminating null is not stepped over, so the loop condition can see it.
        p = *end == '\0' ? end : end + 1;
    }
    if (y <= lastTop) flush(false);
}

void drawDetailColumn() {
    const OptionsOverlay& o = ov();
    ui::drawPanel(370, 198, 230, 234, 1);
    if (rowCount(o.page) <= 0) return;
    const ChoiceWindow w = choiceWindow();
    const bool enabled = rowEnabled(o.page, o.focusRow);
    const auto centred = [](const char* text, int y, ui::Rgba c, int size, int height) {
        // 485 is the middle of the column, 370 plus half of 230.
        ui::drawText(485 - ui::textWidth(text, size) / 2, y, text, c, size, height);
    };
    int helpTop = 238;
    if (w.count == 0) {
        ui::drawPanel(378, 206, 214, 20, enabled ? 2 : 1);
        std::string value = rowValue(o.page, o.focusRow);
        // A row without a value shows its label in the box.
        if (value.empty()) value = rowLabel(o.page, o.focusRow);
        centred(value.c_str(), 209, rgba(enabled ? colourSelected : colourLocked), 10, 15);
    } else {
        int present = -1;
        const std::vector<std::string> choices = rowChoices(o.page, o.focusRow, present);
        const int pivot = o.valueListOpen ? o.choiceIndex : w.present;
        for (int i = w.first; i < w.first + w.shown && i < static_cast<int>(choices.size()); ++i) {
            const int y = 209 + 22 * (i - w.first);
            ui::Rgba c = rgba(colourName);
            if (i == pivot) {
                ui::drawPanel(378, y - 3, 214, 20, 2);
                c = rgba(colourSelected);
            } else if (i == w.present) {
                c = rgba(colourHeader);
            }
            centred(choices[static_cast<std::size_t>(i)].c_str(), y, c, 10, 15);
        }
        if (w.shown < w.count) {
            char counter[32];
            std::snprintf(counter, sizeof counter, "%d / %d", pivot + 1, w.count);
            centred(counter, 22 * w.shown + 208, rgba(colourText), 9, 13);
            // The help text starts below whatever was drawn: with six choices shown and a counter
            // at 340 it begins at 364, with three choices and no counter at 282.
            helpTop = 22 * w.shown + 232;
        } else {
            helpTop = 22 * w.shown + 216;
        }
    }
    const std::string help = rowHelp(o.page, o.focusRow);
    constexpr ui::Rgba kDisabledHelp{255, 190, 110, 255};
    drawWrapped(help.c_str(), 384, helpTop, 202, 16, 412, enabled ? rgba(colourDescription) : kDisabledHelp, 14);
}

}  // namespace ambrel::overlay
