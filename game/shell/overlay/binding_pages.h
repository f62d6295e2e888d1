#pragma once
// The Controls page's special pages: Keyboard Controls, Gamepad Controls and the Controller
// Guide, with the names under which actions and controller inputs are shown. Main thread.
#include <cstddef>
#include <string>
#include <vector>

#include "game/shell/overlay/overlay_rows.h"

namespace ambrel::overlay {

// The 31 bindable actions as shown.
const char* actionName(int action);
// "A" .. "Touchpad" for buttons 0..20, "L Stick Left" .. "R Trigger" for 1000..1011; null else.
const char* controllerInputName(int code);

// The name of the controller input an action answers to in the panel's player's bindings:
// "None" for no input (explicitly none, a layout default that is none, an action outside
// 0..30), "Unknown" for a code outside the known ones.
void padBindingName(int action, char* out, std::size_t size);
// The same, with "(not assigned)" in place of "None".
std::string padBindingText(int action);
// Whether the action answers to an input: a stored one, or the current layout's default.
bool hasPadBinding(int action);

// The guide's lines, rebuilt from scratch by buildControllerGuide.
extern std::vector<GuideLine> guideLines;
void buildControllerGuide();
void addGuideHeader(const std::string& text);
void addGuideLine(const std::string& text, const std::string& buttons);

// "%d / %d" (selected + 1, total) at the top right of a special page's dialog, ending at x 574.
void drawPageCounter(int selected, int total);

void drawKeyboardPage();
void drawGamepadPage();
void drawGuidePage();

}  // namespace ambrel::overlay
