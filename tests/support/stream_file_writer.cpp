/*
 * Encodes a square wave as stereo ADPCM frames behind a 32-byte header, with the same frame for
 * left and right.
 */
#include "tests/support/stream_file_writer.h"

#include "tests/support/be_writer.h"

namespace ambrel::test {

namespace {
constexpr int kFrameSamples = 16;
constexpr std::uint32_t kHeaderBytes = 32;
constexpr std::uint32_t kPairBytes = 18;
}  // namespace

std::vector<std::uint8_t> adpcmFrame(std::uint8_t predictor, std::uint8_t scale, const int (&nibbles)[16]) {
    std::vector<std::uint8_t> frame{static_cast<std::uint8_t>((scale << 4) | (predictor & 15))};
    for (int i = 0; i < kFrameSamples; i += 2) {
        // Masking keeps the low four bits of a signed value: the pair 4, -4 becomes 0x4C.
        frame.push_back(static_cast<std::uint8_t>(((nibbles[i] & 15) << 4) | (nibbles[i + 1] & 15)));
    }
    return frame;
}

std::vector<std::uint8_t> streamFile(const StreamFileSpec& spec) {
    BeWriter file;
    file.u32(spec.pairs * kPairBytes)
        .u32(spec.pairs * kFrameSamples)
        .u16(spec.sampleRate)
        .u16(spec.format)
        .u16(0)
        .u16(spec.positionUnit)
        .zeros(kHeaderBytes - 16);
    std::uint32_t sample = 0;
    for (std::uint32_t p = 0; p < spec.pairs; ++p) {
        int nibbles[kFrameSamples];
        // The counter runs on across frames, because a half wave of 40 samples does not end on a
        // 16-sample boundary. samplesPerHalfWave must not be 0, as it divides here.
        for (int& n : nibbles) n = (sample++ / spec.samplesPerHalfWave) % 2 ? -spec.level : spec.level;
        const std::vector<std::uint8_t> frame = adpcmFrame(spec.predictor, spec.scale, nibbles);
        file.bytes(frame.data(), frame.size()).bytes(frame.data(), frame.size());
    }
    return file.data();
}

}  // namespace ambrel::test
