/*
 * Runs a thread that sleeps on the system's retrace queue and, for each message, counts pad 0's
 * reset combination and refreshes the disc-error state. Completing the combination stops the sound
 * sequences once and leaves the reset pending. The exit request is raised as soon as a frame finds
 * both the loader and the memory card idle.
 */
#include "src/sysBrisel/console/retrace_watcher.h"

#include <atomic>

#include "src/sysBrisel/console/os.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel {
namespace {

constexpr int kNoDiscError = -1;
constexpr int kDriveReady = 0;  // DVDGetDriveStatus: ready

os::OSThread gWatcherThread;
std::atomic<bool> gResetExitRequested{false};

void* watch(void* argument) {
    System& system = *static_cast<System*>(argument);
    ResetCombination reset;
    for (;;) {
        os::OSMessage message = 0;
        os::queueReceiveMessage(&system.retraceQueue, &message);
        if (!reset.pending && reset.countFrame(pad::buttons(0))) {
            if (system.hooks.stopSoundSequences != nullptr) system.hooks.stopSoundSequences();
        }
        const int status = DVDGetDriveStatus();
        system.discErrorState.store(status == kDriveReady ? kNoDiscError : status);
        if (reset.pending && system.loaderRunning.load() == 0 && system.memoryCardBusy.load() == 0) {
            gResetExitRequested.store(true);
        }
    }
}

}  // namespace

bool ResetCombination::countFrame(std::uint16_t buttons) {
    if (pending) return false;
    // All three buttons must be down, though others may be held too; one frame without them
    // restarts the count.
    if ((buttons & kButtons) != kButtons) {
        heldFrames = 0;
        return false;
    }
    // Frames 1 to 29 return false; the 30th in a row sets pending.
    if (++heldFrames < kHeldFrames) return false;
    pending = true;
    return true;
}

void startRetraceWatcher(System& system) {
    os::createThread(&gWatcherThread, &watch, &system);
    OSResumeThread(&gWatcherThread);
}

bool resetExitRequested() { return gResetExitRequested.load(); }

}  // namespace ambrel
