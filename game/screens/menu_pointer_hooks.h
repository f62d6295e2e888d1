#pragma once
// What the menus use of the pointer layer above them: noting that a pointer-driven screen is
// open, the nearest item under the pointer, and the pointer's back click. The program's wiring
// installs the entries; without them the menus answer the controller alone.
#include <cstdint>

namespace zen {

// A target rectangle in the menu's virtual screen.
struct PointerTarget {
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct MenuPointerHooks {
    void (*notePointerUse)() = nullptr;
    // The target containing the point with the nearest centre (then within margin); -1 for none or a disabled one.
    int (*nearestTarget)(float x, float y, const PointerTarget* targets, const std::uint8_t* enabled, int count,
                         int margin) = nullptr;
    // nearestTarget, also marking the pointer as over a target for this frame.
    int (*pointerOverTarget)(float x, float y, const PointerTarget* targets, const std::uint8_t* enabled, int count,
                             int margin) = nullptr;
    bool (*takePointerBack)() = nullptr;
};

void setMenuPointerHooks(const MenuPointerHooks& hooks);
const MenuPointerHooks& menuPointerHooks();

// The menus' click test: status 2 with the index of the item hit, else index -1 and status 0.
struct PointerHit {
    int index = -1;
    int status = 0;
};
PointerHit pointerClickTarget(float x, float y, const PointerTarget* targets, const std::uint8_t* enabled, int count);

}  // namespace zen
