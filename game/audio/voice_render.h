#pragma once
// Voice rendering: once per audio frame every running DSP channel produces its source signal,
// is converted to the output rate, filtered and added into the mix buses.
#include <cstdint>

#include "game/audio/dsp_channel.h"
#include "game/audio/mix_buses.h"

namespace vaudio {

inline constexpr int kMaxSourceSamples = 1280;  // new source samples per audio frame at most
inline constexpr int kHistorySamples = 4;

// Decodes whole ADPCM frames (16 samples each) at the channel's address into `destination`;
// an invalid range gives frames x 16 zeros and marks the channel finished.
void decodeAdpcm(const MixerState& state, DspChannel& channel, std::int16_t* destination, int frames);
// PCM reading with end and loop handling; 1 or 2 bytes per sample.
void readPcm(const MixerState& state, DspChannel& channel, std::int16_t* destination, int count, int bytesPerSample);
// 80 output samples from the source buffer (4 history samples, then the new ones).
void resample(DspChannel& channel, const std::int16_t* table, const std::int16_t* source, std::int32_t* output);
// The voice pass over the 64 channels in index order.
void renderVoices(MixerState& state, DspChannel* channels);

// One audio frame without the sound library's side: start-of-frame stage, voice pass, output stage
// (80 interleaved stereo frames into `stereoOut`) and effect capture.
void mixAudioFrame(MixerState& state, DspChannel* channels, std::int16_t* stereoOut);

}  // namespace vaudio
