#pragma once
// A test-side H4M encoder: the caller describes every block (kind, value, raw pixels, pattern
// terms, corrections) and every macroblock (mode, whole copy, vector); the encoder makes the
// code trees, runs, escapes and streams, and the container with its groups and records.
#include <array>
#include <cstdint>
#include <vector>

namespace ambrel::test {

struct H4mTerm {
    std::uint16_t code = 0;   // b0 << 8 | b1: position, steps, extra magnitude (bits 13-14), sign (bit 15)
    std::uint8_t weight = 0;  // weight-tree symbol (its value is symbol x 4)
};

struct H4mBlock {
    std::uint8_t kind = 8;  // intra: 0 smooth, 6 raw, 8 flat, other: that many terms
    std::uint8_t value = 0;
    std::array<std::uint8_t, 16> raw{};
    std::vector<H4mTerm> terms;
    int e = 0;  // corrected copies: the two corrections, in value-tree symbols (before the S0 shift)
    int f = 0;
};

struct H4mIntraPicture {
    int width = 0, height = 0;
    bool subsampled = true;       // 4:2:0 chroma
    std::uint8_t s0 = 0, s1 = 0;  // S0 must be 0 unless every value difference is a multiple of 1 << S0
    std::uint16_t originX = 0, originY = 0;
    std::vector<H4mBlock> planes[3];  // each plane's blocks row by row
};

struct H4mMacroblock {
    int mode = 1;  // 0 intra (needs S0 = 0), 1 first reference, 2 second
    bool copyAll = true;
    int vx = 0, vy = 0;               // half pixels
    std::vector<H4mBlock> blocks[3];  // per plane in block order (top-left, bottom-left, bottom-right, top-right)
};

struct H4mPredictedPicture {
    int width = 0, height = 0;
    bool subsampled = true;
    std::uint8_t s0 = 0, s1 = 0;
    std::array<std::uint8_t, 4> ranges{};    // first x, first y, second x, second y
    std::vector<H4mMacroblock> macroblocks;  // row by row
};

std::vector<std::uint8_t> encodeH4mIntra(const H4mIntraPicture& picture);
std::vector<std::uint8_t> encodeH4mPredicted(const H4mPredictedPicture& picture);

// Intra pictures of only raw blocks (exact for any picture) or only flat blocks (one value per block).
H4mIntraPicture h4mRawPicture(int width, int height, const std::vector<std::uint8_t>& yuv420);
H4mIntraPicture h4mFlatPicture(int width, int height, const std::vector<std::uint8_t>& blockValues);

struct H4mRecord {
    std::uint16_t type = 1;  // 0 audio, 1 video
    std::uint16_t flags = 0;
    std::vector<std::uint8_t> body;  // padded to 4 bytes when written
};
H4mRecord h4mVideoRecord(std::uint8_t kind, std::uint32_t pictureNumber, const std::vector<std::uint8_t>& picture);
H4mRecord h4mAudioRecord(const std::vector<std::uint8_t>& bytes);

struct H4mGroup {
    std::uint32_t pictures = 0;
    std::vector<H4mRecord> records;
};

struct H4mFile {
    std::uint16_t width = 640, height = 480;
    std::uint8_t hSampling = 2, vSampling = 2;
    std::uint8_t audioFormat = 2;
    std::uint32_t audioSize = 0;
    std::uint32_t sampleRate = 32000;
    std::vector<H4mGroup> groups;
};
std::vector<std::uint8_t> writeH4mFile(const H4mFile& file);

}  // namespace ambrel::test
