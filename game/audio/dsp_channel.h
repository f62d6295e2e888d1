#pragma once
// The 64 DSP channel records: fixed-layout parameter blocks that the sound library fills and the
// software mixer reads to decode, resample, filter and mix one voice.
#include <cstddef>
#include <cstdint>

namespace vaudio {

inline constexpr int kDspChannelCount = 64;

struct DspSend {
    std::uint16_t bus;       // bus code, 0 = output not used
    std::int16_t target;     // level the ramp of this audio frame ends at
    std::int16_t current;    // level at the start of the audio frame
    std::uint16_t auxBytes;  // aux byte pair of the group (only printed by diagnostics)
};

struct DspChannel {
    std::int16_t running;    // 0: skipped
    std::uint16_t finished;  // set by the mixer: sample end, stop fade done, bad address
    std::uint16_t ratio;     // 4.12 fixed point; 4096 = one source sample per output sample
    std::uint16_t unused6;
    std::uint16_t newVoice;  // decoders and the slope filter start from zero state
    std::uint16_t pcmEndMarker;
    std::uint16_t paused;
    std::uint16_t mixerMode;  // mixer mode byte of the group
    DspSend sends[6];         // 16
    std::uint8_t unused64[16];
    std::uint16_t pan;        // 80: bits 8..14 left to right, bits 0..6 front to back
    std::int16_t panAux;      // 82: aux level (Q15)
    std::int16_t panCurrent;  // 84
    std::int16_t panTarget;   // 86
    std::uint16_t panMode;    // 88: the six sends are ignored when not 0
    std::uint8_t unused90[6];
    std::uint16_t fraction;  // 96: position fraction, or the generators' phase
    std::uint16_t unused98;
    std::uint16_t cacheCount;  // 100: unread samples of the ADPCM frame cache
    std::int16_t lastSample;   // 102: held while paused
    std::uint32_t position;    // 104: PCM position; stream ring: read index << 16
    std::uint16_t ringLeft;    // 108: stream ring length minus read index
    std::uint16_t unused110;
    std::uint32_t address;        // 112: current byte address in audio memory
    std::uint32_t samplesLeft;    // 116
    std::int16_t history[4];      // 120: the resampler's last 4 source samples
    std::int16_t firHistory[20];  // 128
    std::int16_t iirState[4];     // 168: x1, x2, y1, y2
    std::int16_t cache[16];       // 176: ADPCM frame cache; entries 14, 15 are the history y2, y1
    std::int16_t slopeY;          // 208
    std::int16_t slopeX;          // 210
    std::uint8_t unused212[44];
    std::uint16_t kind;         // 256: source kind
    std::uint16_t loop;         // 258
    std::int16_t loopY1;        // 260
    std::int16_t loopY2;        // 262
    std::uint16_t filters;      // 264: bits 0..4 FIR taps, bit 5 IIR on
    std::uint16_t stopRequest;  // 266
    std::uint32_t age;          // 268
    std::uint32_t loopStart;    // 272 (samples)
    std::uint32_t end;          // 276: end or loop end; stream ring: length << 16
    std::uint32_t start;        // 280: start byte address in audio memory
    std::uint32_t sampleCount;  // 284
    std::int16_t fir[20];       // 288 (Q15)
    std::int16_t iirCoef[4];    // 328: c0..c3 (Q15)
    std::int16_t slopeCoef;     // 336 (Q7), 0 = off
    std::uint8_t unused338[46];
};
static_assert(sizeof(DspChannel) == 384);
static_assert(offsetof(DspChannel, sends) == 16);
static_assert(offsetof(DspChannel, pan) == 80);
static_assert(offsetof(DspChannel, fraction) == 96);
static_assert(offsetof(DspChannel, position) == 104);
static_assert(offsetof(DspChannel, history) == 120);
static_assert(offsetof(DspChannel, cache) == 176);
static_assert(offsetof(DspChannel, slopeY) == 208);
static_assert(offsetof(DspChannel, kind) == 256);
static_assert(offsetof(DspChannel, age) == 268);
static_assert(offsetof(DspChannel, fir) == 288);
static_assert(offsetof(DspChannel, iirCoef) == 328);
static_assert(offsetof(DspChannel, slopeCoef) == 336);

// Source kinds the mixer renders; any other value is silence.
enum SourceKind : std::uint16_t {
    kSourceSquare = 0,
    kSourceSawtooth = 1,
    kSourcePulse = 3,
    kSourceTriangle = 4,
    kSourceAdpcm2 = 5,
    kSourceSine = 7,
    kSourcePcm8 = 8,
    kSourceAdpcm4 = 9,
    kSourceSinePm = 10,
    kSourceNoise = 11,
    kSourceRamp = 12,
    kSourcePcm16 = 16,
    kSourceStreamRing = 33,
};

// The sound library's records (one array for the whole program).
DspChannel* dspChannels();

}  // namespace vaudio
