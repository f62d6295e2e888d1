/*
 * Draws the settings panel for one frame from the shared settingsPanel state. drawSettingsPanel
 * sets up the view through a PanelFrame, paints the backdrop and window, then draws one page, or
 * the countdown in place of all pages. drawPanelPage handles the normal tabs: the tab row, the
 * scrolled row list on the left, the choices or value with help text on the right, and the footer.
 * Apart from correcting the scroll position through keepPanelFocusVisible, it reads the panel
 * state without changing it. Positions are in layer units, and the pointer code tests clicks
 * against the same layout.
 */
#include "game/shell/overlay/settings_panel_draw.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/gx/frame/overlay_draw.h"
#include "game/gx/frame/view_mapping.h"
#include "game/port/achievements.h"
#include "game/port/overlay/options_overlay.h"
#include "game/port/ui/menu_kit.h"
#include "game/port/ui/menu_widgets.h"
#include "game/port/ui/notification_log.h"
#include "game/shell/overlay/binding_pages.h"
#include "game/shell/overlay/options_overlay_input.h"
#include "game/shell/overlay/overlay_row_values.h"
#include "game/shell/overlay/overlay_rows.h"
#include "game/shell/overlay/settings_panel.h"
#include "game/shell/overlay/texture_pack_pages.h"
#include "game/shell/settings/display_settings.h"
#include "game/shell/window.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::overlay {

// Shared with the pointer code, which resets it to the same defaults before testing a click. The
// literal positions in drawPanelPage must move together with these defaults.
PanelGeometry panelGeometry;

namespace {

using ui::Rgba;

constexpr int kBackdropPasses = 8;
constexpr int kWindowRadius = 26;
constexpr int kEntryCapacity = 256;
// The row height and the limit of 8 options are repeated in the pointer code. Changing them here
// alone would make clicks land on the wrong row or option.
constexpr int kRowStep = 22;
constexpr int kMaxOptionsShown = 8;
constexpr int kHelpWidth = 205;
constexpr int kHelpLineStep = 17;
// A help line starting at 397 with a step of 17 ends at 414, just inside the column box, whose
// bottom edge is 80 + 338 = 418.
constexpr int kHelpLastTop = 397;
constexpr Rgba kKeepTitle{255, 240, 180, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kKeepOutline{18, 26, 56, 255};
constexpr Rgba kConsoleOutline{0, 9, 15, 255};
constexpr Rgba kFooterError{255, 150, 140, 255};
constexpr Rgba kFooterInfo{160, 240, 180, 255};
// Indexed by page number, so the order has to follow the page constants.
constexpr const char* kTabNames[kTabCount] = {"Display",  "Graphics", "Controls", "Camera",
                                              "Gameplay", "Cheats",   "Data",     "Achievements"};

Rgba rgba(PaletteColour c) { return {c.r, c.g, c.b, c.a}; }

int widthOf(const char* text, int size) {
    // Measures with the font that text() will draw with, otherwise centred and right-aligned text
    // would be off. The console font has a single size here, so size is ignored for it.
    return ui::textLayerOpen() ? ui::textWidth(text, size) : ui::menuTextWidth(text);
}

// Text at a size through the layer, or on the console font when the layer is closed.
void text(int x, int y, const char* s, Rgba colour, int size, int height) {
    if (ui::textLayerOpen()) {
        ui::drawText(x, y, s, colour, size, height);
    } else {
        // The string is passed as an argument to "%s", so a percent sign inside it is not read as
        // a format.
        ui::drawTextf(x, y, "%s", colour, kConsoleOutline, s);
    }
}
void centred(int left, int width, int y, const char* s, Rgba colour, int size, int height) {
    // Half the spare room goes on the left: a 10 wide text in a 26 wide box at 560 starts at 568.
    // Text wider than the box sticks out on both sides.
    text(left + (width - widthOf(s, size)) / 2, y, s, colour, size, height);
}
// One and a half times the size in whole numbers: 10 gives 15, 9 gives 13 and 8 gives 12. From 7
// down the height stays at 10.
int sizedHeight(int size) { return size <= 7 ? 10 : size * 15 / 10; }

// The view modes and the layer of the panel's frame, undone on every way out.
class PanelFrame {
public:
    PanelFrame() : wide_(view::isHudWide()) {
        view::setMenuClip(false);
        view::setHudWide(false);
        view::setUi43(false);
        ui::beginTextLayer(panelGeometry.layerWidth, panelGeometry.layerHeight);
        view::setUi43(true);
    }
    ~PanelFrame() {
        ui::endTextLayer();
        view::setUi43(false);
        if (wide_) view::setHudWide(false);
        view::clearForcedVirtualSize();
    }
    // Copying is forbidden because each copy's destructor would end the text layer again.
    PanelFrame(const PanelFrame&) = delete;
    PanelFrame& operator=(const PanelFrame&) = delete;

private:
    bool wide_;
};

void drawKeepLines() {
    std::uint32_t start = 0;
    settings::displayChangeWaiting(start);
    // Unsigned subtraction stays right when the SDL tick counter wraps around.
    const std::uint32_t elapsed = SDL_GetTicks() - start;
    // Rounds the remaining time up to whole seconds: 0 ms gives 8, 1000 ms gives 7 and 7999 ms
    // still gives 1. The 8999 is kKeepWindowMs + 999 and has to follow it. The test keeps the
    // unsigned subtraction from wrapping once the window has passed.
    const int seconds = elapsed < kKeepWindowMs ? static_cast<int>((8999 - elapsed) / 1000) : 0;
    char line[48];
    std::snprintf(line, sizeof line, "Auto-reverting in %d s", seconds);
    const auto at = [](int y, const char* s, Rgba c) {
        ui::drawTextf(320 - ui::menuTextWidth(s) / 2, y, "%s", c, kKeepOutline, s);
    };
    at(94, "Video settings changed.", kKeepTitle);
    at(120, "A: keep   B: revert", kWhite);
    at(146, line, kWhite);
}

void drawFooter() {
    const SettingsPanel& p = settingsPanel;
    const ui::Notification note = ui::currentNotification();
    // The footer has one line, so the first match wins: a live notification, then a fullscreen
    // error, then the key help.
    if (ui::notificationShown(note, SDL_GetTicks()) && note.text[0] != '\0') {
        centred(0, 640, 427, note.text, note.error ? kFooterError : kFooterInfo, 10, 14);
        return;
    }
    if (const char* error = window::fullscreenError(); error != nullptr && error[0] != '\0') {
        char line[160];
        std::snprintf(line, sizeof line, "Video error: %s", error);
        centred(0, 640, 427, line, kFooterError, 10, 14);
        return;
    }
    const char* help = "L/R: tab   Right: options   Up/Down: move   B/Esc: save and close";
    // The open choice list is tested first, since its keys differ from those of the row it belongs
    // to.
    if (p.choiceListOpen) {
        help = "Up/Down: choose   A: apply   Left/B: back";
    } else if (rowActsOnConfirm(p.page, p.focus)) {
        help = "L/R: tab   Up/Down: move   A: select   B/Esc: save and close";
    }
    centred(0, 640, 427, help, rgba(colourDescription), 10, 14);
}

// The achievement's picture in the right column: 56 pixels high, as wide as its aspect gives
// (scaled down to fit 209 pixels), dimmed while it is locked.
void drawAchievementIcon(int id, bool unlocked) {
    Texture* icon = ui::achievementIcon(id);
    // The height is a divisor below, so an icon without a size is skipped along with a missing
    // one.
    if (icon == nullptr || icon->width == 0 || icon->height == 0) return;
    constexpr int kIconHeight = 56, kIconTop = 118, kMaxWidth = 209, kColumnX = 363, kColumnW = 225;
    // A 256 x 64 icon becomes 224 x 56, which is too wide, so it shrinks to 209 x 52 and lands at
    // x 371, y 120. The new height must be worked out before w is overwritten.
    int w = icon->width * kIconHeight / icon->height;
    int h = kIconHeight;
    if (w > kMaxWidth) {
        h = kIconHeight * kMaxWidth / w;
        w = kMaxWidth;
    }
    const Rgba tint = unlocked ? kWhite : Rgba{70, 70, 80, 255};
    ui::drawImage(kColumnX + (kColumnW - w) / 2, kIconTop + (kIconHeight - h) / 2, w, h, icon, 1.0f, 1.0f, tint, 0.0f);
}

// The row name cut with "..." until it fits.
std::string fitName(std::string name, int room) {
    // Each pass drops four bytes and adds three dots, so the name gets one byte shorter:
    // "Gameplay" becomes "Game...", then "Gam...". It stops below five bytes, so the result can
    // still be wider than room.
    while (widthOf(name.c_str(), 10) > room && name.size() >= 5) {
        name = name.substr(0, name.size() - 4) + "...";
    }
    return name;
}

}  // namespace

void drawResolutionPage() {
    ui::drawDialog(54, 78, 532, 360, "Resolution", "Enter: apply", "Up/Down: select   Esc/B: back");
    const std::vector<int>& list = settings::resolutionChoices;
    const int n = static_cast<int>(list.size());
    const int s = settings::resolutionChoice;
    // Nine modes fit. Up to index 7 the list starts at the top; from 8 on the selected mode is the
    // last line, so index 10 shows 2 to 10. An empty list gives last = -1 and draws no rows.
    const int first = s >= 8 ? s - 8 : 0;
    const int last = s >= 8 ? s : std::min(n, 9) - 1;
    for (int i = first; i <= last && i < n; ++i) {
        // The choices are indices into displayModes, not modes themselves, so a list position must
        // go through this lookup.
        const settings::DisplayMode& m =
            settings::displayModes[static_cast<std::size_t>(list[static_cast<std::size_t>(i)])];
        // The mark shows the size held in the edited settings, which can differ from the
        // highlighted line while the user is still choosing.
        const bool current = m.width == settings::edited.windowWidth && m.height == settings::edited.windowHeight;
        char label[64], value[64];
        std::snprintf(label, sizeof label, "%s%dx%d", current ? "> " : "  ", m.width, m.height);
        std::snprintf(value, sizeof value, "%s%s", aspectLabel(m.width, m.height).c_str(),
                      m.desktop ? "  (native)" : (m.scaled ? "  (window)" : ""));
        ui::drawLabelValue(74, 126 + 24 * (i - first), 492, label, value, i == s);
    }
    if (n > 9) drawPageCounter(s, n);
}

void drawPanelPage(BGXGraphics& /*renderer*/) {
    SettingsPanel& p = settingsPanel;
    for (int j = 0; j < kTabCount; ++j) {
        // Eight tabs of 63 run from 54 to 558, just short of the close mark's box at 560.
        const int x = 54 + 63 * j;
        const bool current = j == p.page;
        if (current) ui::drawBox(x + 2, 47, 59, 24, 2);
        // Takes the largest size at which the name fits its tab, with 7 as the fallback that is
        // not measured. Smaller text is moved down by the difference, so size 8 is drawn at y 53
        // instead of 51.
        int size = 7;
        for (int s : {10, 9, 8}) {
            if (widthOf(kTabNames[j], s) < 58) {
                size = s;
                break;
            }
        }
        centred(x, 63, 51 + (10 - size), kTabNames[j], rgba(current ? colourSelected : colourText), size,
                sizedHeight(size));
    }
    centred(560, 26, 51, "X", rgba(colourText), 11, 16);
    ui::drawBox(52, 80, 299, 338, 1);
    ui::drawBox(363, 80, 225, 338, 1);

    // Must run before scroll is used, because focus can be set without a scroll update, as the
    // quick load request does.
    keepPanelFocusVisible();
    const std::vector<int> list = listEntriesFor(p.page, kEntryCapacity);
    const int rows = static_cast<int>(list.size());
    // The narrower width leaves room for the scroll bar: the selection box then ends at 58 + 273 =
    // 331, before the bar at 335.
    const int width = rows > kPanelVisibleRows ? 269 : 283;
    for (int i = 0; i < kPanelVisibleRows && p.scroll + i < rows; ++i) {
        const int entry = list[static_cast<std::size_t>(p.scroll + i)];
        const int y = 88 + kRowStep * i;
        // A heading is the complement of the row it stands above, and ~entry gives that row back.
        // It takes up a line of its own even when no title is found.
        if (entry < 0) {
            if (const char* title = sectionTitle(p.page, pageRows(p.page), ~entry)) {
                text(62, y + 6, title, rgba(colourHeader), 9, 13);
            }
            continue;
        }
        const bool locked = !rowEnabled(p.page, entry);
        const bool selected = entry == p.focus;
        // With the choice list open the row gets box style 1, because style 2 then marks the
        // highlighted option on the right.
        if (selected) ui::drawBox(58, y, width + 4, 20, p.choiceListOpen ? 1 : 2);
        Rgba nameColour = rgba(locked ? colourLocked : colourName);
        Rgba valueColour = rgba(locked ? colourLocked : colourText);
        if (selected) nameColour = valueColour = rgba(locked ? colourLockedSelected : colourSelected);
        const std::string value = rowValue(p.page, entry);
        const int valueWidth = widthOf(value.c_str(), 10);
        // The value is measured at full size and the name gets what is left. With width 283 and a
        // value 60 wide, the name has 271 - 72 = 199 before it is shortened.
        const int room = value.empty() ? width - 12 : width - 12 - (valueWidth + 12);
        const std::string name = fitName(rowLabel(p.page, entry), room);
        text(66, y + 3, name.c_str(), nameColour, 10, 15);
        // Measured again from the shortened name. When the name could not be cut far enough, the
        // value drops to a smaller size to avoid running into it.
        const int valueRoom = (width - 12) - widthOf(name.c_str(), 10) - 12;
        int size = 7;
        for (int s : {10, 9, 8}) {
            if (widthOf(value.c_str(), s) <= valueRoom) {
                size = s;
                break;
            }
        }
        text(54 + width - widthOf(value.c_str(), size), y + 3 + (10 - size), value.c_str(), valueColour, size,
             sizedHeight(size));
    }
    if (rows > kPanelVisibleRows) {
        ui::drawBox(335, 88, 8, 308, 1);
        // With 28 rows the thumb is 14 * 308 / 28 = 154 high, and at the last scroll position, 14,
        // it starts at 242 and ends at 396, the bottom of the bar. Long lists keep a thumb of at
        // least 16. The outer test also keeps the divisor above 0.
        const int thumb = std::max(16, kPanelVisibleRows * 308 / rows);
        ui::drawBox(335, 88 + (308 - thumb) * p.scroll / (rows - kPanelVisibleRows), 8, thumb, 2);
    }

    // Right column.
    int below = 110;
    // Here below is the y where the upper part of the column ends; each branch that needs more
    // room than the single value box moves it, and the help text starts 12 under it.
    int present = -1;
    const std::vector<std::string> options = rowChoices(p.page, p.focus, present);
    if (!options.empty()) {
        const int f = static_cast<int>(options.size());
        const int highlighted = p.choiceListOpen ? p.choiceIndex : present;
        // Keeps the highlighted option near the middle but stops at both ends: with 12 options and
        // number 10 highlighted, first is min(4, 6) = 4. The pointer code works out the same
        // value.
        const int first = std::max(0, std::min(f - kMaxOptionsShown, highlighted - 4));
        const int shown = std::min(kMaxOptionsShown, f);
        for (int k = 0; k < shown; ++k) {
            const int i = first + k;
            const int y = 88 + kRowStep * k;
            Rgba c = rgba(colourName);
            if (i == highlighted) {
                ui::drawBox(369, y, 213, 20, 2);
                // While the list is open the highlight can move away from the setting in force,
                // which then keeps the heading colour. With the list closed the two are the same
                // option.
                c = rgba(colourSelected);
            } else if (i == present) {
                c = rgba(colourHeader);
            }
            centred(371, 209, y + 3, options[static_cast<std::size_t>(i)].c_str(), c, 10, 15);
        }
        // Eight options end at 264; the counter is then drawn at 266 and pushes the help text down
        // to start at 292.
        below = 88 + kRowStep * shown;
        if (f > kMaxOptionsShown) {
            char counter[32];
            std::snprintf(counter, sizeof counter, "%d / %d", highlighted + 1, f);
            centred(371, 209, below + 2, counter, rgba(colourText), 9, 13);
            below += 16;
        }
    } else if (p.page == kAchievementsPage) {
        int unlocked = 0;
        for (int id = 0; id < kAchievementCount; ++id) unlocked += achievements::isUnlocked(id) ? 1 : 0;
        ui::drawBox(369, 88, 213, 20, 1);
        if (213 * unlocked > 43) ui::drawBox(369, 88, 213 * unlocked / kAchievementCount, 20, 2);
        char count[16];
        std::snprintf(count, sizeof count, "%d/%d", unlocked, kAchievementCount);
        centred(369, 213, 91, count, rgba(colourHeader), 10, 15);
        // The lookup can come back empty, and the tab may hold rows of another kind, so both are
        // checked before row->id is used for the icon.
        const auto row = rowAt(p.page, p.focus);
        if (row && row->kind == kAchievementRow) drawAchievementIcon(row->id, achievements::isUnlocked(row->id));
        // The icon area starts at 118 and is 56 high, so 174 is its lower edge. The space is kept
        // even when no icon is drawn, and the help text does not jump between rows.
        below = 174;
    } else {
        // Rows without a choice list show their value in a single box, with the plainer style and
        // the locked colour when the row is disabled.
        const bool enabled = rowEnabled(p.page, p.focus);
        ui::drawBox(369, 88, 213, 20, enabled ? 2 : 1);
        const std::string value = rowValue(p.page, p.focus);
        centred(369, 213, 91, value.c_str(), rgba(enabled ? colourSelected : colourLocked), 10, 15);
    }
    const std::string help = rowHelp(p.page, p.focus);
    drawWrapped(help.c_str(), 373, below + 12, kHelpWidth, kHelpLineStep, kHelpLastTop, rgba(colourDescription), 15);
    drawFooter();
}

void drawSettingsPanel() {
    // Comes before the open test, so a file choice is also collected on frames where the panel is
    // closed.
    takeFileChoice();
    if (!settingsPanel.open || gsys == nullptr || gsys->renderer == nullptr) return;
    // Without the console font nothing is drawn, and the view modes have not been touched yet.
    if (ui::loadConsoleFont() == nullptr) return;
    BGXGraphics& r = *gsys->renderer;
    // Has to come before PanelFrame, whose constructor takes the layer size from it.
    panelGeometry = PanelGeometry{};
    // Named so that it lives to the end of the function. A temporary would be destroyed at the end
    // of this statement and close the text layer before anything is drawn.
    const PanelFrame frame;
    gl::drawBlurredBackdrop(42, 40, 556, 406, kBackdropPasses);
    r.setOrthogonal(RectArea{0, 0, panelGeometry.layerWidth, panelGeometry.layerHeight});
    ui::drawWindow(36, 34, 568, 418, kWindowRadius);
    const SettingsPanel& p = settingsPanel;
    std::uint32_t start = 0;
    // The countdown hides whichever page is open, just as the input code gives it the whole frame.
    // The page flags stay set, so the page is back once the change is decided.
    if (settings::displayChangeWaiting(start)) {
        drawKeepLines();
    } else if (p.keyboardPageOpen) {
        drawKeyboardPage();
    } else if (p.guideOpen) {
        drawGuidePage();
    } else if (p.padPageOpen) {
        drawGamepadPage();
    } else if (p.resolutionListOpen) {
        // The restart flags are tested next to their page flags below, because the prompt is drawn
        // by the same page function.
        drawResolutionPage();
    } else if (p.hdModelsOpen || p.hdModelRestartPending) {
        drawHdModelsPage();
    } else if (p.texturePacksOpen || p.texturePackRestartPending) {
        drawTexturePacksPage();
    } else {
        drawPanelPage(r);
    }
}

}  // namespace ambrel::overlay
