/*
 * Expands compact constant data into the lookup tables that the mixer reads at run time.
 * buildDspTables derives the mirrored half of the filter and the rest of the sine from short
 * arrays, computes the triangle and the pan curve, and plants the start values of two waves that
 * beginAudioFrame rewrites in each audio frame. It relies on no earlier content, so a second call
 * restores the initial state.
 */
#include "game/audio/dsp_tables.h"

#include <cmath>

namespace vaudio {
namespace {

// Rows 0..31 of the resampling filter; row 63 - p is row p reversed.
constexpr std::int16_t kResampleRows[32][4] = {
    {3129, 26285, 3398, -33},   {2873, 26262, 3679, -40},   {2628, 26217, 3971, -48},   {2394, 26150, 4276, -56},
    {2173, 26061, 4592, -65},   {1963, 25950, 4920, -74},   {1764, 25817, 5260, -84},   {1576, 25663, 5611, -95},
    {1399, 25487, 5974, -106},  {1233, 25291, 6347, -118},  {1077, 25075, 6732, -130},  {932, 24838, 7127, -143},
    {796, 24583, 7532, -156},   {671, 24309, 7947, -170},   {554, 24016, 8371, -184},   {446, 23706, 8804, -198},
    {347, 23379, 9246, -212},   {257, 23036, 9696, -226},   {174, 22678, 10153, -240},  {99, 22304, 10618, -254},
    {31, 21917, 11088, -268},   {-30, 21517, 11564, -280},  {-84, 21104, 12045, -293},  {-132, 20679, 12531, -304},
    {-173, 20244, 13020, -314}, {-210, 19799, 13512, -323}, {-241, 19345, 14006, -330}, {-267, 18882, 14501, -336},
    {-289, 18413, 14997, -340}, {-306, 17937, 15493, -341}, {-320, 17456, 15988, -340}, {-330, 16970, 16480, -337},
};

// The first quarter of the 64-sample sine cycle, S[0..16].
constexpr std::int16_t kSineQuarter[17] = {0,     3211,  6392,  9511,  12539, 15446, 18204, 20787, 23170,
                                           25329, 27245, 28898, 30273, 31356, 32137, 32609, 32767};

constexpr std::uint32_t kAdpcmCoefWords[kAdpcmCoefCount] = {
    0x00000000, 0x08000000, 0x00000800, 0x04000400, 0x1000F800, 0x0E00FA00, 0x0C00FC00, 0x1200F600,
    0x1068F738, 0x12C0F704, 0x1400F400, 0x0800F800, 0x0400FC00, 0xFC000400, 0xFC000000, 0xF8000000,
};

constexpr int kNoiseWave = kWaveBase + 2 * kWaveLength;
constexpr int kRampWave = kWaveBase + 3 * kWaveLength;

}  // namespace

const std::uint32_t* getAdpcmCoefTable() { return kAdpcmCoefWords; }

void buildDspTables(DspTables& tables) {
    std::int16_t* t = tables.table;
    for (int p = 0; p < 32; ++p) {
        for (int k = 0; k < 4; ++k) {
            t[4 * p + k] = kResampleRows[p][k];
            // Row 0 thus also gives phase 63 its taps, reversed to {-33, 3398, 26285, 3129}.
            t[4 * (63 - p) + k] = kResampleRows[p][3 - k];
        }
    }
    std::int16_t* sine = t + kWaveBase;
    for (int i = 0; i <= 16; ++i) {
        sine[i] = kSineQuarter[i];
        sine[32 - i] = kSineQuarter[i];
    }
    // The largest value negated is 32767, so the result stays within 16 bits.
    for (int i = 1; i < 32; ++i) sine[32 + i] = static_cast<std::int16_t>(-sine[i]);
    sine[32] = 0;

    std::int16_t* triangle = t + kWaveBase + kWaveLength;
    triangle[0] = triangle[32] = 0;
    // The rise lies one below the fall at the mirrored place: entry 15 is 30719, entry 17 is
    // 30720. The peak is set apart because 2048 * 16 is 32768, one too large for 16 bits.
    for (int i = 1; i <= 15; ++i) triangle[i] = static_cast<std::int16_t>(2048 * i - 1);
    triangle[16] = 32767;
    for (int i = 17; i <= 31; ++i) triangle[i] = static_cast<std::int16_t>(2048 * (32 - i));
    for (int i = 1; i <= 31; ++i) triangle[32 + i] = static_cast<std::int16_t>(-triangle[i]);

    for (int i = 0; i < kWaveLength; ++i) t[kNoiseWave + i] = t[kRampWave + i] = 0;
    // The next frame's noise grows from this last pair; with 64 zero entries the recurrence would
    // stay at zero.
    t[kNoiseWave + 62] = 8191;
    t[kNoiseWave + 63] = 16383;
    t[kRampWave + 62] = 8191;
    t[kRampWave + 63] = -16383;

    for (int i = 0; i < kAdpcmCoefCount; ++i) {
        // 0x1000F800 splits into 4096 and -2048; the casts give each half its sign back.
        tables.adpcmCoef[i][0] = static_cast<std::int16_t>(kAdpcmCoefWords[i] >> 16);
        tables.adpcmCoef[i][1] = static_cast<std::int16_t>(kAdpcmCoefWords[i] & 0xFFFF);
    }

    const double quarterTurn = 3.14159265358979323846 / 2.0;
    tables.panCurve[0] = 0;
    for (int i = 1; i < kPanCurveSize; ++i) {
        // Dividing by 127, the last index, makes the final entry reach full scale.
        tables.panCurve[i] = static_cast<std::int16_t>(std::trunc(std::sin(i * quarterTurn / 127.0) * 32767.0));
    }
}

}  // namespace vaudio
