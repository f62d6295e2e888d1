/*
 * Maps the pointer into menu coordinates and hands each click it reports to consumeClick.
 * readMenuPointer works in the virtual screen last passed to registerMenuScreen and leaves the
 * target search to hooks, while takeScreenClick scales window fractions itself and needs no
 * registered screen. Both report nothing in deterministic mode.
 */
#include "game/port/menus/menu_pointer.h"

#include "game/gx/frame/view_mapping.h"
#include "game/gx/state/gx_context.h"
#include "game/port/run_mode.h"

namespace ambrel::menu {

PointerEvent readMenuPointer(const zen::PointerTarget* targets, const std::uint8_t* enabled, int count, int margin) {
    PointerEvent e;
    if (det::isDeterministic()) return e;
    const zen::MenuPointerHooks& hooks = zen::menuPointerHooks();
    float x = 0, y = 0;
    if (hooks.pointerOverTarget != nullptr && view::pointerToVirtual(false, x, y)) {
        e.over = hooks.pointerOverTarget(x, y, targets, enabled, count, margin);
    }
    if (view::pointerToVirtual(true, x, y)) {
        e.click = true;
        if (hooks.nearestTarget != nullptr) e.clicked = hooks.nearestTarget(x, y, targets, enabled, count, margin);
        if (gx::context().pointerInput.consumeClick != nullptr) gx::context().pointerInput.consumeClick();
    }
    return e;
}

bool takeScreenClick(int& x, int& y, int& centreX) {
    constexpr float kScreenHeight = 480.0f, kNoWindowWidth = 640.0f;
    const view::PointerInput& pointer = gx::context().pointerInput;
    float fx = 0, fy = 0;
    if (det::isDeterministic() || pointer.pendingClick == nullptr || !pointer.pendingClick(fx, fy)) return false;
    if (pointer.consumeClick != nullptr) pointer.consumeClick();
    const float aspect = view::windowAspectRatio();
    // A 16:9 window gives 480 * 1.778 = 853 units, so a click at fractions (0.5, 0.5) becomes x
    // 426, y 240, with centreX 426.
    const float width = aspect > 0.0f ? kScreenHeight * aspect : kNoWindowWidth;
    x = int(fx * width);
    y = int(fy * kScreenHeight);
    centreX = int(width) / 2;
    return true;
}

void registerMenuScreen(int width, int height) { view::beginVirtualScreen(width, height); }

}  // namespace ambrel::menu
