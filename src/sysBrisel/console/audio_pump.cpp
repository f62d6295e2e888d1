/*
 * Blocks the calling thread while driving the sound hooks by hand, timed by a monotonic
 * millisecond counter cut to 32 bits.
 */
#include "src/sysBrisel/console/audio_pump.h"

#include <chrono>

#include "platform/threads.h"

namespace ambrel {

namespace {
constexpr unsigned kPumpPauseMs = 2;

// Only differences between two counts mean anything: a start of 0xFFFFFFFE and a later 3 give 5.
std::uint32_t ticksMs() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}
}  // namespace

void waitPumpingAudio(std::uint32_t milliseconds) {
    const std::uint32_t start = ticksMs();
    do {
        if (audioPumpHooks.frameUpdate != nullptr) audioPumpHooks.frameUpdate();
        if (audioPumpHooks.pumpOutput != nullptr) audioPumpHooks.pumpOutput();
        platform::sleepMilliseconds(kPumpPauseMs);
    } while (static_cast<std::uint32_t>(ticksMs() - start) < milliseconds);  // wraps like the tick count
}

}  // namespace ambrel
