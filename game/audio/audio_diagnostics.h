#pragma once
// Mixer diagnostics, switched on by BUDLET_VAUDIO_DUMP: loud-bus and new-voice messages, output,
// voice and bus statistics every two seconds of sound time, and an optional raw recording of the
// first 15 seconds of output (after BUDLET_VAUDIO_DUMP_DELAY_SEC). Everything goes to standard
// error; nothing changes the sound.
#include <cstdint>
#include <optional>
#include <string>

#include "game/audio/dsp_channel.h"
#include "game/audio/mix_buses.h"

namespace vaudio {

inline constexpr const char* kDefaultDumpPath = "/tmp/budlet-vaudio-s16le-32000-stereo.raw";
inline constexpr std::uint32_t kDumpFrames = 480000;  // 15 s at 32000 Hz
inline constexpr std::uint32_t kMaxDumpDelaySeconds = 600;

// The settings as read from the environment (null: unset).
bool diagnosticsEnabledBy(const char* value);
// The delay in seconds; 0 unless the text is a whole unsigned decimal number; at most 600.
std::uint32_t dumpDelaySeconds(const char* value);

// Start-up: ends an earlier run's diagnostics, clears the statistics and reads the settings.
void startDiagnostics();
// Shutdown: the last report when frames were counted since the previous one, then the dump closed
// and diagnostics off.
void finishDiagnostics();
bool diagnosticsOn();

// Hooks of the audio frame: after the start-of-frame stage and after the voice pass.
void diagnoseStage(const MixerState& state);
void diagnoseBuses(const MixerState& state);
// Hooks of the voice pass: at the start of a rendered voice (printed while its new-voice flag is
// set), and after one of its normal-mode sends was ramped into `bus` (printed when the bus got loud).
void diagnoseVoice(unsigned index, const DspChannel& channel);
void diagnoseSend(const DspSend& send, std::int16_t current, std::int64_t step, const std::int32_t* samples,
                  const std::int32_t* bus, std::uint16_t kind);
// After each block of `frames` stereo frames (after the output tap).
void diagnoseBlock(const std::int16_t* block, int frames, const DspChannel* channels);

}  // namespace vaudio
