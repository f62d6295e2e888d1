#pragma once
// The retrace watcher: a thread woken once per presented frame that watches pad 0 for the
// console's reset combination and keeps the disc-error state. A completed reset does not end
// the process from this thread: it raises a request that the main loop answers by ending
// cleanly with exit code 0.
#include <cstdint>

#include "src/sysBrisel/console/pad_status.h"

class System;

namespace ambrel {

// Pad 0's reset combination held over consecutive frames.
struct ResetCombination {
    static constexpr std::uint16_t kButtons = pad::kButtonB | pad::kButtonX | pad::kButtonStart;
    static constexpr int kHeldFrames = 30;

    // Counts one frame of the pad's buttons; true on the frame that makes the reset pending.
    bool countFrame(std::uint16_t buttons);

    int heldFrames = 0;
    bool pending = false;
};

// Starts the watcher on the system's retrace queue (which must be initialised).
void startRetraceWatcher(System& system);

// True once the reset combination was held and neither a loading screen nor a memory-card
// write was running: the main loop must end and the program exit with 0.
bool resetExitRequested();

}  // namespace ambrel
