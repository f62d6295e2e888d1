#pragma once
// The fixed tables the voice renderer reads: the resampling filter and four oscillator waves
// (`DspTable`), the ADPCM predictor pairs and the pan curve.
#include <cstdint>

namespace vaudio {

inline constexpr int kDspTableSize = 512;
inline constexpr int kResampleTaps = 256;  // entries 0..255: 64 phases of 4 taps
inline constexpr int kWaveBase = 256;      // wave w is entries 256 + 64w .. 319 + 64w
inline constexpr int kWaveLength = 64;
inline constexpr int kPanCurveSize = 128;
inline constexpr int kAdpcmCoefCount = 16;

struct DspTables {
    std::int16_t table[kDspTableSize];
    std::int16_t adpcmCoef[kAdpcmCoefCount][2];  // (c1, c2)
    std::int16_t panCurve[kPanCurveSize];
};

// Fills all three tables from the fixed data (also resets waves 2 and 3 to their initial content).
void buildDspTables(DspTables& tables);

// The 16 predictor pairs as the library hands them out: c1 in the upper 16 bits of each word.
const std::uint32_t* getAdpcmCoefTable();

}  // namespace vaudio
