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

void registerMenuScreen(int width, int height) { view::beginVirtualScreen(width, height); }

}  // namespace ambrel::menu
