#pragma once
// The running randomizer file's share code put on the clipboard with Ctrl+C, for the pause menu:
// players copy the code of the run they are playing to share it. Main thread only.
#include <cstddef>

#include "game/port/randomizer_seed.h"

namespace ambrel::ui {

constexpr std::size_t kRandomizerCodeBytes = randomizer::kShareCodeLength + 1;

// The press logic behind the randomizer menu's Ctrl+C copy (`menu::copyShareCodeOnCtrlC`): true on the frame a press
// starts during a randomizer run, with the run's share code in `code`; holding the keys or playing a normal run gives
// false.
bool takeRandomizerCodeCopy(bool ctrlCHeld, char (&code)[kRandomizerCodeBytes]);

}  // namespace ambrel::ui
