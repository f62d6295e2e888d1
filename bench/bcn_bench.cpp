// Cost of the CPU block decoders on a 1024 x 1024 image of each format, in MB/s of RGBA8 output.
// The BC1-BC3 blocks are random bytes; the BC7 blocks are random with their modes spread evenly
// over all eight, so that every decoding path is timed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "game/gx/textures/bcn_decoder.h"

namespace {

namespace gl = ambrel::gl;

constexpr int kImageSize = 1024;
constexpr int kBlocksPerRow = kImageSize / gl::kBlockEdge;
constexpr std::size_t kPitch = static_cast<std::size_t>(kImageSize) * 4;  // RGBA8 rows
constexpr int kBc7Modes = 8;

using Decoder = void (*)(const std::uint8_t*, std::uint8_t*, std::size_t);

// The fixed seed gives the same blocks on every run, so timings compare like with like. The result
// holds one full image, 256 x 256 blocks.
std::vector<std::uint8_t> randomBlocks(std::size_t blockBytes, bool bc7) {
    std::vector<std::uint8_t> data(static_cast<std::size_t>(kBlocksPerRow) * kBlocksPerRow * blockBytes);
    std::mt19937 rng(7);
    for (std::uint8_t& byte : data) byte = static_cast<std::uint8_t>(rng());
    if (bc7) {
        for (std::size_t b = 0; b * blockBytes < data.size(); ++b) {
            // Cycling through the modes gives each one 8,192 of the 65,536 blocks. Plain random
            // bytes would pick mode 0 for about half of them.
            const unsigned mode = static_cast<unsigned>(b % kBc7Modes);
            std::uint8_t& first = data[b * blockBytes];
            // For mode 3 the mask clears the low four bits and 8 is set, giving xxxx1000; for mode
            // 7 the whole byte becomes 0x80. The bits above the marker stay random.
            first = static_cast<std::uint8_t>((first & ~((2u << mode) - 1)) | 1u << mode);  // lowest set bit = mode
        }
    }
    return data;
}

void decodeImage(benchmark::State& state, Decoder decode, std::size_t blockBytes, bool bc7) {
    const std::vector<std::uint8_t> blocks = randomBlocks(blockBytes, bc7);
    std::vector<std::uint8_t> image(kPitch * kImageSize);
    for (auto _ : state) {
        const std::uint8_t* block = blocks.data();
        for (int by = 0; by < kBlocksPerRow; ++by) {
            // Block row 1 starts four pixel rows down, at byte 4 x 4096 = 16384.
            std::uint8_t* row = image.data() + static_cast<std::size_t>(by) * gl::kBlockEdge * kPitch;
            for (int bx = 0; bx < kBlocksPerRow; ++bx, block += blockBytes) {
                // Each block lands 16 bytes right of the last, and the pitch of a whole image row
                // lets the decoder step down to its next pixel row. The block pointer runs on
                // across rows, as the blocks are stored in that order.
                decode(block, row + static_cast<std::size_t>(bx) * gl::kBlockEdge * 4, kPitch);
            }
        }
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
    }
    // Counts the 4 MiB of decoded pixels, not the compressed input, so formats with different
    // block sizes can be compared.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(image.size()));
}

void BM_Bc1Decode(benchmark::State& state) { decodeImage(state, gl::decodeBc1Block, gl::kBc1BlockBytes, false); }
void BM_Bc2Decode(benchmark::State& state) { decodeImage(state, gl::decodeBc2Block, gl::kBc2BlockBytes, false); }
void BM_Bc3Decode(benchmark::State& state) { decodeImage(state, gl::decodeBc3Block, gl::kBc3BlockBytes, false); }
// Only BC7 asks for the mode bits to be set, since the other formats have no such field.
void BM_Bc7Decode(benchmark::State& state) { decodeImage(state, gl::decodeBc7Block, gl::kBc7BlockBytes, true); }
BENCHMARK(BM_Bc1Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bc2Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bc3Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bc7Decode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
