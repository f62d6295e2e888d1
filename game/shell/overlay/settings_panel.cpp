/*
 * Turns one frame of keyboard, mouse and controller input into changes of the shared settingsPanel
 * state and calls into the settings code. settingsPanelInput runs the order: the open and close
 * keys, a quick load request, the display countdown, then whichever page is open, with tabPages as
 * the fallback. readSignals folds the devices into one Signals value, so the page handlers test
 * directions, confirm and back without asking which device sent them. Handlers set flags and
 * indices here, and the drawing code reads the same object, so both have to agree on row order,
 * scrolling and page priority.
 */
#include "game/shell/overlay/settings_panel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/content/hd_models.h"
#include "game/content/texture_packs.h"
#include "game/port/overlay/options_overlay.h"
#include "game/port/quick_load_prompt.h"
#include "game/port/ui/notification_log.h"
#include "game/shell/input/controller_assignment.h"
#include "game/shell/input/input_bindings.h"
#include "game/shell/input/input_layer.h"
#include "game/shell/input/pointer_input.h"
#include "game/shell/overlay/binding_pages.h"
#include "game/shell/overlay/menu_dispatch.h"
#include "game/shell/overlay/menu_input.h"
#include "game/shell/overlay/options_overlay_input.h"
#include "game/shell/overlay/overlay_row_values.h"
#include "game/shell/overlay/overlay_rows.h"
#include "game/shell/overlay/settings_panel_draw.h"
#include "game/shell/overlay/texture_pack_pages.h"
#include "game/shell/settings/display_settings.h"
#include "game/shell/settings/settings.h"
#include "game/shell/settings/settings_host.h"
#include "game/shell/window.h"
#include "platform/files.h"

namespace ambrel::overlay {

// The single instance, changed here and read by the drawing code. Its default state means closed,
// with page at -1, so assigning {} is how the panel is closed and reset.
SettingsPanel settingsPanel;

namespace {

// Passed to listEntriesFor for clicks and for scrolling. The drawing code uses the same number,
// and the two should stay equal so that a click finds the entry drawn under it.
constexpr int kEntryCapacity = 256;
constexpr const char* kHdRestartText = "HD model installed. Restart the game to apply it.";
// The English interface's text for the texture-pack restart prompt.
constexpr const char* kPackRestartText = "Texture packs active. Restart the game to apply them.";

// Milliseconds from SDL, the same clock the drawing code uses for the countdown.
std::uint32_t ticksNow() { return SDL_GetTicks(); }

bool keyDown(int a) { return menu::keyPressed(a); }

// One frame's input after the devices are merged. Several flags can be true at once, so the order
// of the tests in each handler decides which one wins.
struct Signals {
    bool up = false, down = false, left = false, right = false, confirm = false, back = false;
    bool controllerBack = false;
    bool backOrB = false;  // the back key, B or the controller's back: K is left out
};

Signals readSignals(SDL_GameController* c) {
    // The controller is the last operand of each direction, so its helper is not asked in a frame
    // where a key already answered. controllerBack is read into its own field first because both
    // backOrB and back are built from it.
    Signals s;
    s.controllerBack = menu::controllerBack(c);
    s.backOrB = menu::backKey() || keyDown(SDL_SCANCODE_B) || s.controllerBack;
    s.back = s.backOrB || keyDown(SDL_SCANCODE_K);
    s.up = keyDown(SDL_SCANCODE_UP) || keyDown(SDL_SCANCODE_W) || menu::controllerUp(c);
    s.down = keyDown(SDL_SCANCODE_DOWN) || keyDown(SDL_SCANCODE_S) || menu::controllerDown(c);
    s.left = keyDown(SDL_SCANCODE_LEFT) || keyDown(SDL_SCANCODE_A) || menu::controllerLeft(c);
    s.right = keyDown(SDL_SCANCODE_RIGHT) || keyDown(SDL_SCANCODE_D) || menu::controllerRight(c);
    // A left click counts as confirm on each page that tests confirm, wherever the pointer is.
    // Only tabPages looks at the click's position.
    s.confirm = menu::confirmKey() || (menu::clickMask & menu::kLeftClick) != 0 || menu::controllerConfirm(c);
    return s;
}

void clearSubStates() {
    // Resetting the panel object alone would not be enough: resolutionPickerOpen, a running
    // binding capture and waitRelease live outside it and would outlast the panel. The open flag,
    // tab and focus are left for the caller.
    SettingsPanel& p = settingsPanel;
    p.texturePacksOpen = p.resolutionListOpen = p.hdModelsOpen = false;
    p.texturePackRestartPending = p.hdModelRestartPending = false;
    p.keyboardPageOpen = p.padPageOpen = p.guideOpen = false;
    p.choiceListOpen = false;
    settings::resolutionPickerOpen = false;
    cancelBindingCapture();
    menu::waitRelease = false;
}

void keyboardPage(const Signals& s) {
    SettingsPanel& p = settingsPanel;
    // A running capture takes the whole frame, so a key meant as the new binding, such as W or
    // Escape, does not also move the row or leave the page.
    if (menu::keyCaptureRunning()) {
        menu::captureKey(actingController());
        return;
    }
    if (s.up) {
        // Adding kActionCount before the modulo keeps the result from going negative: from row 0
        // this gives kActionCount - 1, the last row.
        p.keyboardRow = (p.keyboardRow + kActionCount - 1) % kActionCount;
    } else if (s.down) {
        p.keyboardRow = (p.keyboardRow + 1) % kActionCount;
    } else if (s.right || s.confirm) {
        // The last argument is true for right without confirm, so the capture can tell the two
        // ways of starting apart.
        menu::startCapture(kKeyboardPage, p.keyboardRow, s.right && !s.confirm);
        // The click that started the capture is dropped here, otherwise it would still be set for
        // code that reads the mask afterwards.
        menu::clickMask = 0;
        input::takeMousePressed();  // a click made before the capture started is not its answer
    } else if (s.left) {
        adjustRow(kKeyboardPage, p.keyboardRow, -1, false);
    } else if (s.back) {
        p.keyboardPageOpen = false;
        cancelBindingCapture();
        menu::waitRelease = false;
    }
}

void guidePage(const Signals& s) {
    SettingsPanel& p = settingsPanel;
    // The lines are rebuilt on each frame the page is open, before their count is used as the
    // limit. With no lines, last is 0 rather than -1, so guideLine stays at 0.
    buildControllerGuide();
    const int last = std::max(0, static_cast<int>(guideLines.size()) - 1);
    if (s.up) p.guideLine = std::max(0, p.guideLine - 1);
    if (s.down) p.guideLine = std::min(last, p.guideLine + 1);
    // Uses backOrB instead of back, so K does not close the guide while it does close the other
    // pages.
    if (s.backOrB || s.confirm) p.guideOpen = false;
}

void padPage(const Signals& s) {
    SettingsPanel& p = settingsPanel;
    // The capture is asked first on each frame. When it returns true it has used the input, and
    // the row keys below are not looked at.
    if (menu::capturePadInput(actingController())) return;
    // bindingPlayer picks the table, so player 2 edits separate codes. The reference points into
    // the edited settings, which means a write to code below changes them at once.
    auto& table = bindingPlayer == 1 ? settings::edited.padBindings2 : settings::edited.padBindings;
    std::int32_t& code = table[static_cast<std::size_t>(p.padRow)];
    if (s.up) {
        p.padRow = (p.padRow + kActionCount - 1) % kActionCount;
    } else if (s.down) {
        p.padRow = (p.padRow + 1) % kActionCount;
    } else if (s.confirm) {
        menu::startCapture(kGamepadPage, p.padRow, false);
    } else if (keyDown(SDL_SCANCODE_DELETE) || keyDown(SDL_SCANCODE_BACKSPACE)) {
        code = input::kPadUnbound;
    } else if (s.left || s.right) {
        // Negative codes other than kPadUnbound count as the default. Left and right therefore
        // turn default into unbound, and turn an unbound row or one with its own button back into
        // default.
        const bool isDefault = code < 0 && code != input::kPadUnbound;
        code = isDefault ? input::kPadUnbound : input::kPadDefault;
    } else if (s.back) {
        p.padPageOpen = false;
        cancelBindingCapture();
        menu::waitRelease = false;
    }
}

void resolutionList(const Signals& s) {
    SettingsPanel& p = settingsPanel;
    const int n = static_cast<int>(settings::resolutionChoices.size());
    // The empty list has to leave here, because the moves below take a remainder by n and the
    // clamp needs n - 1 to be at least 0.
    if (s.controllerBack || n == 0 || s.back) {
        p.resolutionListOpen = settings::resolutionPickerOpen = false;
        return;
    }
    int& at = settings::resolutionChoice;
    if (s.up) at = (at + n - 1) % n;
    if (s.down) at = (at + 1) % n;
    if (s.confirm) {
        // Both flags are cleared before the mode is applied, so the list is already closed when
        // the countdown begins.
        p.resolutionListOpen = settings::resolutionPickerOpen = false;
        // Selecting the mode applies it and starts the keep countdown (unless probing).
        adjustRow(kResolutionPage, std::clamp(at, 0, n - 1), 0, true);
    }
}

void hdModelsPage(const Signals& s) {
    SettingsPanel& p = settingsPanel;
    if (s.up) {
        // Wraps in both directions over the fixed number of slots, so the slot index stays within
        // 0 to kHdModelSlots - 1.
        p.hdModelSlot = (p.hdModelSlot + kHdModelSlots - 1) % kHdModelSlots;
    } else if (s.down) {
        p.hdModelSlot = (p.hdModelSlot + 1) % kHdModelSlots;
    } else if (s.back) {
        p.hdModelsOpen = false;
    } else if (s.left || s.right) {
        toggleHdModelSlot(p.hdModelSlot);
    } else if (s.confirm && !installBusy) {
        // installBusy is set only when the pick reports success, so a failed pick leaves confirm
        // usable. While it is set, confirm does nothing here, but left and right still toggle the
        // slot.
        if (pickHdModelZip(p.hdModelSlot)) installBusy = true;
    }
}

void texturePacksPage(const Signals& s) {
    SettingsPanel& p = settingsPanel;
    // The packs are listed again on each frame, so the row count can change while the page is
    // open. The two extra rows keep it at 2 or more, which makes the modulo below valid with no
    // packs at all.
    const std::vector<std::string> packs = texpack::listPacks();
    const int rows = static_cast<int>(packs.size()) + 2;
    // Brings the focus back after the list got shorter: with 5 packs the last row is 6, and if two
    // disappear there are 5 rows and the focus becomes 4.
    if (p.texturePackRow >= rows) p.texturePackRow = rows - 1;
    if (s.up) {
        p.texturePackRow = (p.texturePackRow + rows - 1) % rows;
    } else if (s.down) {
        p.texturePackRow = (p.texturePackRow + 1) % rows;
    } else if (s.back) {
        p.texturePacksOpen = false;
    } else if (s.left || s.right || s.confirm) {
        activateTexturePackRow(p.texturePackRow, packs);
    }
}

void switchTab(int page) {
    SettingsPanel& p = settingsPanel;
    p.page = page;
    // Focus and scroll belong to the tab being left, and its row numbers mean nothing on the next
    // one. choiceIndex may stay, since opening a choice list sets it again.
    p.focus = p.scroll = 0;
    p.choiceListOpen = false;
}

// A click on the panel, mapped to the letterboxed 640 x 480 screen. True when it counts as
// confirm; otherwise it was handled (or missed everything).
bool pointerClick(float fx, float fy) {
    SettingsPanel& p = settingsPanel;
    const PanelGeometry& g = panelGeometry;
    const auto layerW = static_cast<float>(g.layerWidth), layerH = static_cast<float>(g.layerHeight);
    float w = static_cast<float>(window::width()), h = static_cast<float>(window::height());
    // A window without a size would make the scale 0 and the divisions below invalid, so the
    // layer's own size stands in for it.
    if (w <= 0.0f || h <= 0.0f) {
        w = layerW;
        h = layerH;
    }
    // fx and fy are fractions of the window. With a 1280 x 720 window the scale is min(1.5, 2) =
    // 1.5 and each side bar is 160 wide, so fx 0.5 gives (640 - 160) / 1.5 = 320, the middle of
    // the layer.
    const float scale = std::min(h / layerH, w / layerW);
    const float x = (fx * w - (w - layerW * scale) / 2.0f) / scale;
    const float y = (fy * h - (h - layerH * scale) / 2.0f) / scale;
    constexpr int kTabRowHeight = 22;                   // the tab row spans y 48..69
    constexpr float kCloseX = 560.0f, kCloseW = 26.0f;  // the close mark's box
    constexpr int kRowsBelowTop = 8, kRowStep = 22, kMaxOptions = 8;
    const int rowsTop = g.listTop + kRowsBelowTop;
    if (y >= static_cast<float>(g.tabRowY) && y < static_cast<float>(g.tabRowY + kTabRowHeight)) {
        // The close mark is tested before the tabs, because its box lies to the right of firstTabX
        // and would otherwise be taken for a tab position.
        if (x >= kCloseX && x < kCloseX + kCloseW) {
            closeSettingsPanel();
        } else if (x >= static_cast<float>(g.firstTabX)) {
            const int t = static_cast<int>((x - static_cast<float>(g.firstTabX)) / static_cast<float>(g.tabWidth));
            if (t < kTabCount && t != p.page) switchTab(t);
        }
        return false;
    }
    const bool belowRowsTop = y > static_cast<float>(rowsTop - 1);  // y above 87
    if (x >= static_cast<float>(g.leftX) && x < static_cast<float>(g.leftX + g.leftWidth) && belowRowsTop) {
        // For y just under rowsTop the small negative quotient is cut to 0, so the one-pixel
        // margin above the list still hits the first row. A row is 22 high: y 120 gives 32 / 22 =
        // slot 1.
        const int slot = static_cast<int>((y - static_cast<float>(rowsTop)) / kRowStep);
        const std::vector<int> list = listEntriesFor(p.page, kEntryCapacity);
        const int at = p.scroll + slot;
        // Negative entries are section headings, which cannot take the focus. Slots past the
        // visible rows or past the end of the list are ignored as well.
        if (slot < g.visibleRows && at < static_cast<int>(list.size()) && list[static_cast<std::size_t>(at)] >= 0) {
            const int e = list[static_cast<std::size_t>(at)];
            // The first click on a row moves the focus or closes the open choice list. A second
            // click on the focused row returns true and acts as confirm.
            if (e != p.focus || p.choiceListOpen) {
                p.focus = e;
                p.choiceListOpen = false;
                return false;
            }
            return true;
        }
        return false;
    }
    if (x >= static_cast<float>(g.rightX) && x < static_cast<float>(g.rightX + g.rightWidth) && belowRowsTop) {
        int present = -1;
        const std::vector<std::string> choices = rowChoices(p.page, p.focus, present);
        // Without a current choice the column shows no list to pick from, so the click is passed
        // on as confirm for the focused row.
        if (present < 0) return true;
        const int count = static_cast<int>(choices.size());
        const int slot = static_cast<int>((y - static_cast<float>(rowsTop)) / kRowStep);
        const int shown = std::min(kMaxOptions, count);
        if (slot < shown) {
            // Repeats the drawing code's choice of the first visible option, so the slot hit is
            // the option shown there. With 12 options, 8 shown and option 10 as pivot, first is
            // min(4, 6) = 4, and slot 2 selects option 6.
            const int pivot = p.choiceListOpen ? p.choiceIndex : present;
            const int first = std::max(0, std::min(count - shown, pivot - shown / 2));
            settings::setRowChoice(p.page, p.focus, first + slot);
        }
        p.choiceListOpen = false;
        return false;
    }
    return false;
}

void tabPages(Signals s) {
    SettingsPanel& p = settingsPanel;
    if (p.page < 0) p.page = 0;
    // Reset before pointerClick reads it, so hit tests do not depend on a draw having happened
    // first.
    panelGeometry = PanelGeometry{};  // the pointer hits below read it
    SDL_GameController* c = actingController();
    const int wheel = input::takeScrollSteps();
    // The wheel moves the focus like up and down, one row a frame however many steps were taken.
    // Signals comes in by value, so these changes stay inside this function.
    s.up |= wheel > 0;
    s.down |= wheel < 0;
    bool previous = keyDown(SDL_SCANCODE_Q) || keyDown(SDL_SCANCODE_PAGEUP);
    bool next = keyDown(SDL_SCANCODE_E) || keyDown(SDL_SCANCODE_PAGEDOWN) || keyDown(SDL_SCANCODE_TAB);
    if (c != nullptr) {
        previous |= menu::repeatPress(SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_LEFTSHOULDER) != 0,
                                      menu::kSlotPreviousPage);
        next |= menu::repeatPress(SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) != 0,
                                  menu::kSlotNextPage);
    }
    if (menu::menuClick.pending) {
        const menu::MenuClick click = menu::menuClick;
        // Cleared before the click is handled, so it acts once even when pointerClick closes the
        // panel or returns early.
        menu::menuClick.pending = false;
        // The frame ends when pointerClick has dealt with the click. readSignals may already have
        // set confirm for the same press, and going on would act on the focused row too.
        if (!pointerClick(click.x, click.y)) return;
        s.confirm = true;  // the click counts as confirm
    }
    if (p.choiceListOpen) {
        int present = -1;
        const std::vector<std::string> choices = rowChoices(p.page, p.focus, present);
        const int count = static_cast<int>(choices.size());
        // An open choice list takes all input except a tab change. On a tab change, or when the
        // row no longer offers a current choice, the list is closed and the frame goes on below.
        if (count > 0 && present >= 0 && !previous && !next) {
            if (s.left || s.back) {
                p.choiceListOpen = false;
            } else if (s.up) {
                p.choiceIndex = (p.choiceIndex + count - 1) % count;
            } else if (s.down) {
                p.choiceIndex = (p.choiceIndex + 1) % count;
            } else if (s.confirm) {
                settings::setRowChoice(p.page, p.focus, p.choiceIndex);
                p.choiceListOpen = false;
            }
            return;
        }
        p.choiceListOpen = false;
    }
    if (s.back) {
        closeSettingsPanel();
        return;
    }
    if (previous || next) {
        switchTab(next ? (p.page + 1) % kTabCount : (p.page - 1 + kTabCount) % kTabCount);
        return;
    }
    const int n = rowCount(p.page);
    // Leaves before the clamp and the modulo, both of which need at least one row.
    if (n <= 0) return;
    if (p.focus >= n) p.focus = n - 1;
    if (s.up) {
        p.focus = (p.focus + n - 1) % n;
        keepPanelFocusVisible();
        return;
    }
    if (s.down) {
        p.focus = (p.focus + 1) % n;
        keepPanelFocusVisible();
        return;
    }
    if (!s.left && !s.right && !s.confirm) return;
    // A disabled row can hold the focus, so its help can be read, but it takes no change.
    if (!rowEnabled(p.page, p.focus)) return;
    int present = -1;
    // For a row with choices, right or confirm opens the list at the present choice and left does
    // nothing. Nothing is applied until the list itself gets a confirm.
    if (!rowChoices(p.page, p.focus, present).empty() && present >= 0) {
        if (s.right || s.confirm) {
            p.choiceListOpen = true;
            p.choiceIndex = present;
        }
        return;
    }
    const int opens = rowOpens(p.page, p.focus);
    // The resolution row can be stepped in place with left and right, and only confirm opens its
    // list. This has to come before the general case, where right opens the page.
    if (opens == kResolutionPage && !s.confirm && (s.left || s.right)) {
        adjustRow(p.page, p.focus, s.left ? -1 : +1, false);
        return;
    }
    if (opens != 0) {
        if (!s.right && !s.confirm) return;
        switch (opens) {
            case kResolutionPage:
                settings::openResolutionList();
                p.resolutionListOpen = true;
                break;
            case kTexturePacksPage:
                platform::createDirectories("Load/Textures");
                p.texturePacksOpen = true;
                p.texturePackRow = 0;
                break;
            case kHdModelsPage:
                p.hdModelsOpen = true;
                p.hdModelSlot = 0;
                hdmodels::loadModelZip();  // converts the model zips waiting in the models folder
                break;
            case kKeyboardPage:
                p.keyboardPageOpen = true;
                // Starts at bindingStartRow instead of 0. A capture or release wait left from
                // earlier is ended here, otherwise the page would open while still waiting for
                // input.
                p.keyboardRow = bindingStartRow;
                cancelBindingCapture();
                menu::waitRelease = false;
                break;
            case kGamepadPage:
                p.padPageOpen = true;
                p.padRow = bindingStartRow;
                cancelBindingCapture();
                menu::waitRelease = false;
                break;
            case kGuidePage:
                p.guideOpen = true;
                p.guideLine = 0;
                break;
            default:
                break;
        }
        return;
    }
    // Rows that act on confirm ignore left and right. For the remaining rows the direction goes in
    // as -1 or +1, while confirm passes 0 with the last argument true.
    if (rowActsOnConfirm(p.page, p.focus)) {
        if (s.confirm) adjustRow(p.page, p.focus, 0, true);
    } else if (s.left) {
        adjustRow(p.page, p.focus, -1, false);
    } else if (s.right) {
        adjustRow(p.page, p.focus, +1, false);
    } else if (s.confirm) {
        adjustRow(p.page, p.focus, 0, true);
    }
}

}  // namespace

SDL_GameController* actingController() {
    // Player 2 without a controller falls back to player 1's, so the panel can still be driven.
    // The result is tested for null in tabPages before its buttons are read.
    if (settingsPanel.open && settingsPanel.actingPlayer == 1) {
        if (SDL_GameController* second = input::playerController(1)) return second;
    }
    return input::playerController(0);
}

void decideKeep(bool confirm, bool back) { settings::decideDisplayChange(ticksNow(), confirm, back); }

void openSettingsPanel() {
    SettingsPanel& p = settingsPanel;
    // The caller sets actingPlayer before opening. It is saved here because the reset below would
    // put it back to player 1.
    const int player = p.actingPlayer;
    settings::beginEdits();  // rescans the models, copies the applied record, lists the modes
    p = {};
    p.actingPlayer = player;
    bindingPlayer = player;
    p.open = p.pointerMenus = true;
    input::resetMouseDelta();
    input::stopTextInput();
    // The mouse calls are made only when SDL's video subsystem is running, since they depend on
    // it.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_SetRelativeMouseMode(SDL_FALSE);
        SDL_ShowCursor(SDL_ENABLE);
    }
    p.page = 0;
    menu::resetInputRepeat();
}

void closeSettingsPanel() {
    // Runs even when the panel is already closed, so leftover captures and an armed load prompt
    // are cleared too. Only the steps after the wasOpen test are kept for a panel that was open.
    clearSubStates();
    quicksave::disarmLoadPrompt();
    SettingsPanel& p = settingsPanel;
    const bool wasOpen = p.open;
    // The panel counts as closed before close() runs, so a nested call to this function would
    // return at the wasOpen test.
    p = {};
    if (!wasOpen) return;
    input::resetMouseDelta();
    input::stopTextInput();
    close();  // finishes the edits and gives the mouse back
}

bool settingsPanelOpen() { return settingsPanel.open; }

int keepPanelFocusVisible() {
    SettingsPanel& p = settingsPanel;
    const std::vector<int> list = listEntriesFor(p.page, kEntryCapacity);
    const auto it = std::find(list.begin(), list.end(), p.focus);
    const int e = it == list.end() ? 0 : static_cast<int>(it - list.begin());
    // A heading is stored as the complement of the row below it: the one above row 3 is ~3 = -4.
    // When the focused row has a heading right above, scrolling up shows that too.
    const int top = e > 0 && list[static_cast<std::size_t>(e - 1)] == ~p.focus ? e - 1 : e;
    if (top < p.scroll) p.scroll = top;
    if (e >= p.scroll + kPanelVisibleRows) p.scroll = e - (kPanelVisibleRows - 1);
    // The return value is the largest scroll position, and it is negative when the list is shorter
    // than the view. The outer max then holds scroll at 0. With 20 entries and 14 visible rows, m
    // is 6.
    const int m = static_cast<int>(list.size()) - kPanelVisibleRows;
    p.scroll = std::max(0, std::min(p.scroll, m));
    return m;
}

void disarmLoadPromptAway(int page, int focus) {
    // A closed panel has page -1, which is not the data tab, so closing also counts as leaving the
    // row.
    if (quicksave::loadPromptArmed() && (page != kDataPage || focus != quickLoadRow())) quicksave::disarmLoadPrompt();
}

bool restartPending() { return settingsPanel.texturePackRestartPending || settingsPanel.hdModelRestartPending; }

void settingsPanelInput(bool view, bool viewSecondOnly) {
    SettingsPanel& p = settingsPanel;
    // Tested before everything else, so these keys close the panel from any page, even during a
    // capture or the countdown.
    if (keyDown(SDL_SCANCODE_F1) || keyDown(SDL_SCANCODE_GRAVE)) {
        if (p.open) {
            closeSettingsPanel();
        } else {
            p.actingPlayer = 0;
            openSettingsPanel();
        }
        return;
    }
    // Only opens. A View press on an open panel is handled further down, after the countdown had
    // its turn.
    if (view && !p.open) {
        p.actingPlayer = viewSecondOnly ? 1 : 0;
        openSettingsPanel();
        return;
    }
    if (input::quickLoadRequested) {
        // Cleared first so that the request is served once. The tab and focus are set in the same
        // frame as the prompt is armed, so the next frame's disarmLoadPromptAway finds the focus
        // on the right row and leaves it armed.
        input::quickLoadRequested = false;
        if (!p.open) {
            p.actingPlayer = 0;
            openSettingsPanel();
        }
        switchTab(kDataPage);
        p.focus = quickLoadRow();
        quicksave::armLoadPrompt();
        return;
    }
    disarmLoadPromptAway(p.page, p.focus);
    if (!p.open) {
        // Clicks made while the panel is closed are thrown away, otherwise an old one would act on
        // the first frame after opening.
        menu::clickMask = 0;
        menu::menuClick.pending = false;
        return;
    }
    SDL_GameController* c = actingController();
    std::uint32_t keepStart = 0;
    // While a display change waits for its answer, this block uses up the frame. The page
    // underneath does not move, and View does not close the panel.
    if (settings::displayChangeWaiting(keepStart)) {
        const bool keep = menu::confirmKey() || (menu::clickMask & menu::kLeftClick) != 0 || keyDown(SDL_SCANCODE_J) ||
                          menu::controllerConfirm(c);
        const bool revert =
            menu::backKey() || keyDown(SDL_SCANCODE_K) || keyDown(SDL_SCANCODE_B) || menu::controllerBack(c);
        decideKeep(keep, revert);
        return;
    }
    if (view) {
        // View closes the panel unless a capture is running or a release is awaited. During a key
        // capture on the keyboard page the frame goes to captureKey instead.
        if (menu::keyCaptureRunning()) {
            if (p.keyboardPageOpen) {
                menu::captureKey(c);
                return;
            }
        } else if (!menu::padCaptureRunning() && !menu::waitRelease) {
            closeSettingsPanel();
            return;
        }
    }
    const Signals s = readSignals(c);
    // The order of these tests matches the order in which drawSettingsPanel picks a page. If one
    // changes without the other, input could go to a page that is not the one on screen.
    if (p.keyboardPageOpen) return keyboardPage(s);
    if (p.guideOpen) return guidePage(s);
    if (p.padPageOpen) return padPage(s);
    if (p.resolutionListOpen) return resolutionList(s);
    // The restart prompt comes before its own page, which is still open beneath it. When confirm
    // and back arrive together, back wins and no notification is posted.
    if (p.hdModelRestartPending) {
        if (s.confirm && !s.back) ui::postNotification(false, kHdRestartText);
        if (s.confirm || s.back) p.hdModelRestartPending = false;
        return;
    }
    if (p.hdModelsOpen) return hdModelsPage(s);
    if (p.texturePackRestartPending) {
        if (s.confirm && !s.back) {
            ui::postNotification(true, kPackRestartText);
            // Accepting the pack prompt also leaves the pack page, while back returns to it.
            p.texturePacksOpen = false;
        }
        if (s.confirm || s.back) p.texturePackRestartPending = false;
        return;
    }
    if (p.texturePacksOpen) return texturePacksPage(s);
    tabPages(s);
}

}  // namespace ambrel::overlay
