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

// Hooks of the audio frame: after the start-of-frame stage, before the voice pass, after it.
void diagnoseStage(const MixerState& state);
void diagnoseNewVoices(const DspChannel* channels);
void diagnoseBuses(const MixerState& state);
// After each block of `frames` stereo frames (after the output tap).
void diagnoseBlock(const std::int16_t* block, int frames, const DspChannel* channels);

}  // namespace vaudio
