#pragma once
// The oscillator engine shared by voices and tracks: envelopes of timed segments, holds, jumps,
// release, fast stop and fade-out.
#include <cstdint>

#include "game/audio/sound_bank.h"

namespace vaudio {

// Envelope point times are scaled by this (32028.5 / 48000) into remaining-time units.
inline constexpr float kEnvelopeTimeScale = 0.6672604f;

enum OscPhase : std::uint8_t {
    kPhaseFinished = 0,
    kPhaseStart = 1,
    kPhaseAttack = 2,
    kPhaseHold = 3,
    kPhaseReleaseRequested = 4,
    kPhaseRelease = 5,
    kPhaseFastStopRequested = 6,
    kPhaseFastStop = 7,
    kPhaseFade = 8,
};

struct OscillatorState {
    std::uint8_t phase;
    std::uint8_t curve;  // 1 squared, 2 square root, other linear
    std::uint16_t pointIndex;
    float remaining;
    float current;
    float target;
    float step;
    std::uint16_t releaseWord;  // low 14 bits time, top 2 bits curve
};

// Built-in envelopes.
extern const EnvelopePoint kSourceReleaseEnvelope[2];   // (1, 10, 0), (15, 0, 0)
extern const EnvelopePoint kFastStopEnvelope[2];        // (0, 5, 0), (15, 0, 0)
extern const EnvelopePoint kDefaultReleaseEnvelope[2];  // (0, 10, 0), (15, 0, 0)

// Advances one step and returns the value; a null oscillator yields 1.0.
float updateOscillator(const Oscillator* osc, OscillatorState& state);

}  // namespace vaudio
