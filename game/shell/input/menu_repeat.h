#pragma once
// The menu repeat rule on the 12 repeat slots every port menu shares: a held input fires at once,
// again after 450 ms and then every 175 ms; a released input clears its slot. The menus' open
// operations reset the slots. Main thread only.
#include <cstdint>

namespace ambrel::input {

constexpr int kMenuRepeatSlots = 12;
constexpr std::uint32_t kMenuRepeatFirstMs = 450;
constexpr std::uint32_t kMenuRepeatNextMs = 175;

// `held` through the rule of `slot` at `nowMs` (SDL milliseconds); a slot outside 0..11 passes
// `held` through.
bool repeatPress(bool held, int slot, std::uint32_t nowMs);
// Releases all 12 slots.
void resetRepeatSlots();

}  // namespace ambrel::input
