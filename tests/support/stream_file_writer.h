#pragma once
// Writes the sound library's streamed music files (".stx"): the 32-byte big-endian header and
// stereo 4-bit ADPCM frame pairs (9 bytes left, 9 right, 16 samples each).
#include <cstdint>
#include <vector>

namespace ambrel::test {

struct StreamFileSpec {
    std::uint16_t format = 4;  // 4 stereo ADPCM; 3 and 2 are read but give no samples
    std::uint16_t sampleRate = 32000;
    std::uint32_t pairs = 2000;  // 18-byte frame pairs (16 samples per channel each)
    std::uint16_t positionUnit = 1000;
    int level = 4;            // signed nibble of the square wave, -8..7
    std::uint8_t scale = 10;  // shift of the nibbles (predictor 0: sample = nibble << scale)
    std::uint8_t predictor = 0;
    std::uint32_t samplesPerHalfWave = 40;
};

std::vector<std::uint8_t> streamFile(const StreamFileSpec& spec);
// One 9-byte ADPCM frame: header (predictor, scale) and 16 nibbles, high nibble first.
std::vector<std::uint8_t> adpcmFrame(std::uint8_t predictor, std::uint8_t scale, const int (&nibbles)[16]);

}  // namespace ambrel::test
