#pragma once
// The Controls page's special pages: Keyboard Controls, Gamepad Controls and the Controller
// Guide, with the names under which actions and controller inputs are shown. Main thread.
#include <string>
#include <vector>

namespace ambrel::overlay {

// The 31 bindable actions as shown.
const char* actionName(int action);
// "A" .. "Touchpad" for buttons 0..20, "L Stick Left" .. "R Trigger" for 1000..1011; null else.
const char* controllerInputName(int code);

struct GuideEntry {
    std::string text;
    std::string buttons;
    bool header = false;
};
// The guide's lines, rebuilt from scratch by buildControllerGuide.
extern std::vector<GuideEntry> guideLines;
void buildControllerGuide();

void drawKeyboardPage();
void drawGamepadPage();
void drawGuidePage();

}  // namespace ambrel::overlay
