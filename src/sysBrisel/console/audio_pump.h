#pragma once
// Waits that keep the sound running: the program's start-up checks wait on the main thread before
// the main loop services audio, so each wait runs the game-side sound update and the mixer itself.
#include <cstdint>

namespace ambrel {

// What a wait runs of the sound system, installed by the layers above the engine core; an empty
// entry is skipped.
struct AudioPumpHooks {
    void (*frameUpdate)() = nullptr;  // vaudio::frameUpdate
    void (*pumpOutput)() = nullptr;   // vaudio::pumpOutput
};
inline AudioPumpHooks audioPumpHooks;

// Repeats one sound update, one mixer step and a 2-millisecond pause until at least
// `milliseconds` have passed; always at least once.
void waitPumpingAudio(std::uint32_t milliseconds);

}  // namespace ambrel
