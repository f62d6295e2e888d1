#pragma once
// The sound processor on the game thread: each step advances sound time by whole blocks of 560
// stereo frames (seven audio frames), runs the library's per-frame duties and the mixer, and hands
// the blocks to the SDL2 audio device in queue mode. The device is opened by a short-lived thread so
// that a slow or missing device never stalls the game; without one, sound time keeps running in real
// time and nothing is heard.
#include <atomic>
#include <cstdint>

#include "game/audio/mix_buses.h"

namespace vaudio {

inline constexpr int kBlockFrames = 560;                     // seven audio frames of 80
inline constexpr int kBlockSamples = kBlockFrames * 2;       // interleaved stereo
inline constexpr int kBlockBytes = kBlockSamples * 2;        // 2240
inline constexpr int kBlocksPerCall = 12;                    // 210 ms at most per step
inline constexpr std::uint32_t kQueueFullBytes = 26879;      // 12 blocks waiting or more: mix nothing
inline constexpr std::uint32_t kQueueUnpauseBytes = 11199;   // 5 blocks or more: playback runs
inline constexpr std::int64_t kSilentBlockNs = 17'500'000;   // one block of sound time
inline constexpr std::int64_t kDeviceRetryNs = 500'000'000;  // next open after a failure

using OutputTap = void (*)(const std::int16_t* block, int frames);

// The mixer state and the sound library's DSP records the driver mixes.
MixerState& mixerState();

// Mixes and queues whole blocks as the device queue (or, without a device, real time) allows.
// Returns at once while output is disabled or when re-entered.
void mixAndQueue();
// The step the waits and the input poll call.
void pumpOutput();
// Allows mixing (end of sound-system start-up).
void enableOutput();
bool outputEnabled();
// Stops the output: device thread joined, device closed, audio subsystem quit, final diagnostics
// report, audio heap buffer freed.
void shutdownOutput();
// Window shutdown after shutdownOutput: quits the SDL2 audio subsystem.
void closePcAudioOutput();
// Start-up's reset of the mixer data: buses, effect state, tables to be rebuilt, stream sources.
void resetMixerData();

// Blocks mixed since the program started; the movie playback waits on it as its audio clock.
std::int32_t blockCounter();
void setOutputTap(OutputTap tap);
// While the query answers true (a quick-load replay), silence is queued in place of the mix.
void setReplayQuery(bool (*inReplay)());

// The self-test's tap and its counters.
struct TapCounters {
    std::uint64_t frames;
    std::int32_t peak;
    std::uint64_t nonZero;
};
void outputTap(const std::int16_t* block, int frames);
TapCounters& tapCounters();

}  // namespace vaudio
