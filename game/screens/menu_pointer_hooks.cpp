#include "game/screens/menu_pointer_hooks.h"

namespace zen {
namespace {

MenuPointerHooks sHooks;
constexpr int kClickMargin = 8;  // pixels around an item that still count as a hit
constexpr int kHitStatus = 2;

}  // namespace

void setMenuPointerHooks(const MenuPointerHooks& hooks) { sHooks = hooks; }

const MenuPointerHooks& menuPointerHooks() { return sHooks; }

PointerHit pointerClickTarget(float x, float y, const PointerTarget* targets, const std::uint8_t* enabled, int count) {
    if (count <= 0 || sHooks.nearestTarget == nullptr) return {};
    const int index = sHooks.nearestTarget(x, y, targets, enabled, count, kClickMargin);
    if (index < 0) return {};
    return {index, kHitStatus};
}

}  // namespace zen
