/*
 * Turns a held key into one press and then timed repeats, each slot keeping its own deadline
 * between calls.
 */
#include "game/shell/input/menu_repeat.h"

#include <array>

#include "game/shell/overlay/input_repeat.h"

namespace ambrel::input {

namespace {

std::array<menu::InputRepeat, kMenuRepeatSlots> gSlots{};

}  // namespace

bool repeatPress(bool held, int slot, std::uint32_t nowMs) {
    if (slot < 0 || slot >= kMenuRepeatSlots) return held;
    menu::InputRepeat& r = gSlots[static_cast<std::size_t>(slot)];
    if (!held) {
        r.held = false;
        return false;
    }
    if (!r.held) {
        r.held = true;
        r.next = nowMs + kMenuRepeatFirstMs;
        return true;
    }
    // Signed difference: right across the wrap of the tick counter.
    if (static_cast<std::int32_t>(nowMs - r.next) < 0) return false;
    // Counted from now, not from the old deadline, so a late call gives one repeat instead of a
    // burst.
    r.next = nowMs + kMenuRepeatNextMs;
    return true;
}

// A key still held afterwards counts as a new first press.
void resetRepeatSlots() { gSlots.fill(menu::InputRepeat{}); }

}  // namespace ambrel::input
