#pragma once
// The software mixer's shared state and its bus-level stages: the thirteen mix buses, the effect
// units, the start-of-audio-frame stage, the output stage and the capture of the effect inputs.
#include <cstdint>
#include <vector>

#include "game/audio/dsp_tables.h"

namespace vaudio {

inline constexpr int kFrameSamples = 80;  // one audio frame: 80 samples at 32000 Hz (2.5 ms)
inline constexpr int kOutputRate = 32000;
inline constexpr int kBusCount = 13;
inline constexpr int kEffectUnitCount = 4;
inline constexpr int kEffectTaps = 8;
inline constexpr std::uint16_t kOutputGainDefault = 8192;  // times 2 after the shift by 12

// Bus codes (the sound library's buffer codes) and their storage numbers.
enum BusCode : std::uint16_t {
    kBusFrontL = 0xD00,
    kBusFrontR = 0xD60,
    kBusBackL = 0xF40,
    kBusBackR = 0xCA0,
    kBusEffect2In = 0xE80,
    kBusEffect3In = 0xEE0,
    kBusRearAuxL = 0xC00,
    kBusRearAuxR = 0xC50,
    kBusEffect0In = 0xDC0,
    kBusEffect1In = 0xE20,
    kBusCentre0 = 0x9A0,
    kBusCentre1 = 0xFA0,
    kBusCentre2 = 0xB00,
};
// The bus number of a code, -1 when the code names no bus (0 included).
int busNumber(std::uint16_t code);
// The name diagnostics print for a bus number, "" for the unnamed ones.
const char* busName(int number);

// The sound library's bus index table (index 0..11 to code).
inline constexpr std::uint16_t kBusIndexCodes[12] = {0,     0xD00, 0xD60, 0xDC0, 0xE20, 0xE80,
                                                     0xEE0, 0xCA0, 0xF40, 0xFA0, 0xB00, 0x9A0};

struct EffectUnit {
    std::uint16_t mode;                      // 0 off; bit 0 filter before the returns; 2 filter after them
    std::uint16_t slots;                     // 80-sample slots in the ring: the delay in audio frames
    std::int16_t* ring;                      // slots x 80 samples
    std::uint16_t return1Code, return1Gain;  // gain Q15
    std::uint16_t return2Code, return2Gain;
    std::int16_t coef[kEffectTaps];
};

// One entry per DSP channel: the stream player's ring of 16-bit samples in main memory.
struct StreamSource {
    const std::int16_t* ring;
    std::uint32_t length;  // samples
};

struct MixerState {
    std::int32_t bus[kBusCount][kFrameSamples];
    StreamSource streams[64];
    // The emulated audio memory the sampled sources read (null when it does not exist).
    const std::uint8_t* audioMemory;
    std::uint32_t audioMemorySize;
    DspTables tables;
    EffectUnit units[kEffectUnitCount];
    std::uint16_t writeIndex[kEffectUnitCount];
    std::int16_t unitHistory[kEffectUnitCount][kEffectTaps];
    std::uint16_t outputGain;
    // Effect rings of the start-up configuration.
    std::vector<std::int16_t> ringStorage;
};

// Clears buses, histories and write indices, sets the output gain and builds the tables.
void resetMixer(MixerState& state);
// The start-up configuration of the four effect units, with rings owned by the state.
void configureDefaultEffects(MixerState& state);

// The start-of-audio-frame stage: rear carry-over, effect units, rear-send matrix, wave regeneration.
void beginAudioFrame(MixerState& state);
// Turns the buses into 80 interleaved stereo frames of signed 16-bit samples.
void outputStage(const MixerState& state, std::int16_t* stereoOut);
// Writes each active unit's input bus into its ring.
void captureEffects(MixerState& state);

inline std::int32_t* busByCode(MixerState& state, std::uint16_t code) {
    const int n = busNumber(code);
    return n < 0 ? nullptr : state.bus[n];
}

inline std::int16_t clamp16(std::int64_t v) {
    return static_cast<std::int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

}  // namespace vaudio
