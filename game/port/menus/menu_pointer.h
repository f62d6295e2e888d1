#pragma once
// The pointer over a setup menu's targets, in the virtual screen its last draw registered: the
// target under a moving pointer and the target of this frame's click (the click is taken).
// Main thread only.
#include <cstdint>

#include "game/screens/menu_pointer_hooks.h"

namespace ambrel::menu {

struct PointerEvent {
    int over = -1;       // the target the pointer moved over (-1 none)
    int clicked = -1;    // the target clicked (-1 none)
    bool click = false;  // a click was taken, on a target or not
};
// Nothing in deterministic mode (the recorded input has no pointer).
PointerEvent readMenuPointer(const zen::PointerTarget* targets, const std::uint8_t* enabled, int count, int margin);

// The older click path: a pending click (at fractions of the window) taken and mapped to a
// 480-high screen as wide as the window's aspect ratio gives (640 without a window size), with
// that screen's centre x; false without a click and always in deterministic play.
bool takeScreenClick(int& x, int& y, int& centreX);

// Registers the menu's layer as the virtual screen the pointer is mapped into (after its draw).
void registerMenuScreen(int width, int height);

}  // namespace ambrel::menu
