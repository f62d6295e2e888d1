/*
 * Draws the keyboard, gamepad and controller guide pages and turns stored pad bindings into the
 * text they show. A stored binding of zero or more is an input code, kPadUnbound means nothing is
 * assigned, and another negative number stands for the layout's default, which is looked up when
 * the text is made. The pad text follows the edited settings and the player chosen by
 * bindingPlayer. The guide page rebuilds the shared guideLines on each draw and then shows a
 * window of it, so the list holds no state between draws.
 */
#include "game/shell/overlay/binding_pages.h"

#include <algorithm>
#include <cstdio>

#include "game/port/ui/menu_widgets.h"
#include "game/shell/input/input_bindings.h"
#include "game/shell/overlay/menu_input.h"
#include "game/shell/overlay/overlay_row_values.h"
#include "game/shell/overlay/overlay_rows.h"
#include "game/shell/overlay/settings_panel.h"
#include "game/shell/settings/settings.h"

namespace ambrel::overlay {

// Emptied and refilled by buildControllerGuide; addGuideHeader and addGuideLine only append, so
// the order of the calls is the order on the page.
std::vector<GuideLine> guideLines;

namespace {

namespace s = ambrel::settings;

constexpr int kPageX = 54, kPageY = 78, kPageW = 532, kPageH = 360;
constexpr int kRowX = 74, kRowW = 492, kRowTop = 126, kRowStep = 24;
// Integer division: 290 / 24 gives 12 rows, the last starting at y 126 + 11 * 24 = 390, inside the
// dialog that ends at 438.
constexpr int kGuideVisible = (418 - 128) / 24;
constexpr ui::Rgba kCounterColour{180, 180, 200, 255};
constexpr ui::Rgba kOutline{10, 16, 36, 255};
constexpr ui::Rgba kGuideHeader{255, 214, 120, 255};

bool isAction(int a) { return a >= 0 && a < kActionCount; }
// Player 1 reads the second set of bindings; any other value reads the first.
const s::Bindings& pads() { return bindingPlayer == 1 ? s::edited.padBindings2 : s::edited.padBindings; }
// An action outside the table reads as unbound, so the array is never indexed with it and callers
// need no range check of their own.
std::int32_t stored(int a) { return isAction(a) ? pads()[static_cast<std::size_t>(a)] : input::kPadUnbound; }

// The name of the input an action answers to now: a default is the layout's own input.
std::string inputName(int a) {
    // The unbound mark is left out here, or a cleared action would show the layout's default. The
    // default can itself be negative, which then reads "None".
    std::int32_t c = stored(a);
    if (c < 0 && c != input::kPadUnbound) c = input::defaultPadBinding(s::edited.padScheme, a);
    if (c < 0) return "None";
    const char* name = controllerInputName(c);
    return name != nullptr ? name : "Unknown";
}

std::string assignHint(const char* name) { return std::string("Assign \"") + name + "\""; }

// The visible window of a 31-row page: up to 9 rows, the selection on the last once past row 8.
void window31(int s, int& first, int& last) {
    // Selection 3 gives rows 0 to 8; selection 12 gives rows 4 to 12, with the selected row at the
    // bottom.
    first = s < 8 ? 0 : s - 8;
    last = std::min(std::max(s, 8), kActionCount - 1);
}

void header(const char* text) { addGuideHeader(text); }
void line(const std::string& text, const std::string& buttons) { addGuideLine(text, buttons); }

}  // namespace

// Text too long for the buffer is cut and still terminated; a null buffer or a size of 0 is left
// untouched.
void padBindingName(int action, char* out, std::size_t size) {
    if (out == nullptr || size == 0) return;
    std::snprintf(out, size, "%s", inputName(action).c_str());
}

// Unlike padBindingName, which writes "None", this gives the guide's own wording for an action
// without an input.
std::string padBindingText(int action) { return hasPadBinding(action) ? inputName(action) : "(not assigned)"; }

// True for an assigned code, or for a default that the current layout really maps to an input; the
// same stored value can therefore change its answer with the layout.
bool hasPadBinding(int action) {
    const std::int32_t c = stored(action);
    if (c == input::kPadUnbound) return false;
    if (c >= 0) return true;
    return input::defaultPadBinding(s::edited.padScheme, action) >= 0;
}

// The selection counts from 0: selection 0 of 31 shows "1 / 31".
void drawPageCounter(int selected, int total) {
    char text[32];
    std::snprintf(text, sizeof text, "%d / %d", selected + 1, total);
    // Measured as drawTextf draws it, so that it ends at the dialog's right edge.
    ui::drawTextf(574 - ui::menuTextWidth(text), 90, "%s", kCounterColour, kOutline, text);
}

void addGuideHeader(const std::string& text) { guideLines.push_back({text, "", true}); }
void addGuideLine(const std::string& text, const std::string& buttons) { guideLines.push_back({text, buttons, false}); }

// The input layer keeps the names; the pages show nothing for a number outside the table.
const char* actionName(int action) { return action >= 0 && action < kActionCount ? input::actionName(action) : ""; }

const char* controllerInputName(int code) { return input::padCodeName(code); }

void buildControllerGuide() {
    guideLines.clear();
    const s::Settings& e = s::edited;
    const int layout = e.padScheme;
    // The right stick turns the camera in layout 1 or with the free camera on, unless aim mode 2
    // has taken the stick for the cursor.
    const bool stickCamera = (layout == 1 || e.freeCamera != 0) && e.rsAimMode != 2;
    const auto N = [](int a) { return padBindingText(a); };
    std::string swarm = "Right Stick";
    const char* layoutHeader = "Layout: Quadrel (original)";
    if (e.rsAimMode == 2 || stickCamera || layout == 1 || e.freeCamera != 0) {
        const std::int32_t c = stored(26);
        // With the stick used otherwise, swarming needs action 26 held. In layout 0 a default does
        // not count as assigned, so the hint is shown; in layout 1 the default is named.
        swarm = c == input::kPadUnbound || (c < 0 && layout == 0) ? assignHint("Swarm with right stick")
                                                                  : "Hold " + N(26) + " + Right Stick";
        if (layout == 1) layoutHeader = "Layout: Varnet";
    }
    header(layoutHeader);
    header("Moving");
    line("Move the captain and the cursor", "Left Stick");
    if (e.rsAimMode == 2) line("Aim the cursor", "Right Stick");
    if (e.rsAimMode == 1) {
        line("Aim the cursor",
             hasPadBinding(28) ? "Hold " + N(28) + " + Right Stick" : assignHint("Right Stick Aim Button"));
    }
    header("Budlet");
    line("Throw a Budlet (hold, then release)", N(0));
    line("Pluck a sprout", N(0) + (e.holdToPluck != 0 ? " (hold to keep going)" : ""));
    line("Whistle (hold for a bigger circle)", N(1));
    if (e.throwCancelB != 0) line("Put the Budlet in hand back", "Hold " + N(0) + ", press " + N(1));
    line("Swarm the squad", swarm);
    // Listed only for an explicitly assigned code; both the unbound mark and a default are
    // negative and leave the line out.
    if (stored(20) >= 0) line("Swarm toward the cursor", N(20));
    line("Dismiss the squad", N(2));
    const std::int32_t lie = stored(27);
    // The same rule as for action 26: without an assignment of its own in layout 0, or when
    // cleared, the line names the input of action 9.
    line("Lie down", lie == input::kPadUnbound || (lie < 0 && layout == 0) ? N(9) : N(27));
    line("Change the colour to throw", layout == 1 ? N(11) : N(10) + " / " + N(11));
    if (e.p2Selection != 0) {
        line("Leaf, bud or flower (Budlet in hand)",
             layout == 1 ? "Hold " + N(0) + ", press " + N(2) : "Hold " + N(0) + ", " + N(8) + " / " + N(9));
    }
    header("Camera");
    line("Turn the camera", stickCamera ? "Right Stick left / right" : "Hold " + N(6) + " + Left Stick");
    line("Face forward", "Tap " + N(6));
    line("Camera height", layout == 1 ? "Right Stick up / down" : N(4));
    line("Zoom", N(7));
    // The header appears only when at least one line follows it. Charge is not tested because its
    // line is shown only under Lock-On.
    if (e.lockOn != 0 || e.firstPerson != 0 || e.gyroEnabled != 0 || e.bombControl != 0) {
        header("Mods you have on");
        if (e.lockOn != 0) {
            // In layout 1 without an input for action 21, the line names the input of action 6
            // instead.
            line("Lock-On", layout == 1 && !hasPadBinding(21) ? N(6) + " (also faces forward)" : N(21));
            if (e.charge != 0) {
                const std::string a = hasPadBinding(20) ? N(20) : "";
                const std::string t = hasPadBinding(26) ? "Tap " + N(26) : "";
                // Either way of charging may be missing: both give "X or Tap Y", one gives that
                // one alone, and none leaves the text empty for the hint below.
                std::string c = !a.empty() && !t.empty() ? a + " or " + t : !a.empty() ? a : t;
                if (c.empty()) c = assignHint("Swarm to cursor");
                line("Charge at the locked target", c);
            }
        }
        if (e.firstPerson != 0) line("First-person view", N(22));
        if (e.gyroEnabled != 0) line("Bring the gyro cursor back", N(23));
        if (e.bombControl != 0) line("Bomb Control (Yellow with a bomb rock)", N(24));
    }
    header("Menus");
    line("Pause", N(5));
    line("Accept / Back", N(0) + " / " + N(1));
}

void drawKeyboardPage() {
    const SettingsPanel& p = settingsPanel;
    ui::drawDialog(kPageX, kPageY, kPageW, kPageH, "Keyboard Controls", "Enter: capture   Left/Right: default",
                   "Up/Down: select   Esc/B: back");
    int first = 0, last = 0;
    window31(p.keyboardRow, first, last);
    for (int k = first; k <= last; ++k) {
        const std::string value = rowValue(kKeyboardPage, k);
        ui::drawLabelValue(kRowX, kRowTop + kRowStep * (k - first), kRowW, actionName(k), value.c_str(),
                           k == p.keyboardRow);
    }
    drawPageCounter(p.keyboardRow, kActionCount);
}

void drawGamepadPage() {
    const SettingsPanel& p = settingsPanel;
    // Read once per draw, so the help text and the selected row agree on whether a capture is
    // running.
    const bool capturing = menu::padCaptureRunning();
    ui::drawDialog(kPageX, kPageY, kPageW, kPageH, "Gamepad Controls",
                   capturing ? "Press a button, trigger or stick   Esc: cancel"
                             : "Enter: capture   Left/Right: default/none   Del: none",
                   "Up/Down: select   Esc/B: back");
    int first = 0, last = 0;
    window31(p.padRow, first, last);
    for (int k = first; k <= last; ++k) {
        char name[64];
        padBindingName(k, name, sizeof name);
        std::string value = capturing && k == p.padRow ? "[Press a button...]" : std::string(name);
        // Covers an input whose name is an empty text; a missing name has already become
        // "Unknown".
        if (value.empty()) value = "None";
        ui::drawLabelValue(kRowX, kRowTop + kRowStep * (k - first), kRowW, actionName(k), value.c_str(), k == p.padRow);
    }
    drawPageCounter(p.padRow, kActionCount);
}

void drawGuidePage() {
    const SettingsPanel& p = settingsPanel;
    ui::drawDialog(kPageX, kPageY, kPageW, kPageH, "Controller Guide", "What each button does now",
                   "Up/Down: scroll   Esc/B: back");
    // Must run before the size is read, since the number of lines depends on the settings.
    buildControllerGuide();
    const int n = static_cast<int>(guideLines.size());
    const int s = p.guideLine;
    const int first = s < kGuideVisible ? 0 : s - kGuideVisible + 1;
    for (int i = first; i < std::min(n, first + kGuideVisible); ++i) {
        const GuideLine& g = guideLines[static_cast<std::size_t>(i)];
        const int y = kRowTop + kRowStep * (i - first);
        if (g.header) {
            ui::drawTextf(78, y + 4, "%s", kGuideHeader, kOutline, g.text.c_str());
        } else {
            // Headers count as scroll positions but take no highlight, so none is visible while
            // the selection is on one.
            ui::drawLabelValue(kRowX, y, kRowW, g.text.c_str(), g.buttons.c_str(), i == s);
        }
    }
    if (n > kGuideVisible) drawPageCounter(s, n);
}

}  // namespace ambrel::overlay
