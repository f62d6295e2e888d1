// Cost of the BC7 block encoder on a synthetic 1024 x 1024 RGBA image (smooth gradients with
// hard edges and noise, like a painted texture): blocks encoded per second, and the mean absolute
// channel error of the decoded result.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "game/gx/textures/bc7_encoder.h"
#include "game/gx/textures/bcn_decoder.h"

namespace {

namespace gl = ambrel::gl;

constexpr int kImageSize = 1024;
constexpr int kBlocksPerRow = kImageSize / gl::kBlockEdge;
constexpr int kBlockCount = kBlocksPerRow * kBlocksPerRow;
constexpr int kBlockPixelBytes = 64;  // 16 RGBA pixels

// The image already cut into blocks of 16 pixels in row order.
std::vector<std::uint8_t> syntheticBlocks() {
    std::vector<std::uint8_t> blocks(static_cast<std::size_t>(kBlockCount) * kBlockPixelBytes);
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> noise(-6, 6);
    for (int y = 0; y < kImageSize; ++y) {
        for (int x = 0; x < kImageSize; ++x) {
            const bool stripe = (x / 96 + y / 64) % 2 == 0;  // hard edges every few blocks
            const int rgba[4] = {(x * 255) / kImageSize, (y * 255) / kImageSize, stripe ? 200 : 40,
                                 stripe ? 255 : (x + y) % 256};
            const std::size_t block = static_cast<std::size_t>((y / 4) * kBlocksPerRow + x / 4);
            const std::size_t at = block * kBlockPixelBytes + static_cast<std::size_t>(((y % 4) * 4 + x % 4) * 4);
            for (int c = 0; c < 4; ++c) {
                const int v = rgba[c] + (c < 3 ? noise(rng) : 0);
                blocks[at + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
            }
        }
    }
    return blocks;
}

void BM_Bc7EncodeImage(benchmark::State& state) {
    const std::vector<std::uint8_t> pixels = syntheticBlocks();
    std::vector<std::uint8_t> encoded(static_cast<std::size_t>(kBlockCount) * gl::kBc7BlockBytes);
    for (auto _ : state) {
        for (int b = 0; b < kBlockCount; ++b) {
            gl::encodeBc7Block(&pixels[static_cast<std::size_t>(b) * kBlockPixelBytes],
                               &encoded[static_cast<std::size_t>(b) * gl::kBc7BlockBytes]);
        }
        benchmark::DoNotOptimize(encoded.data());
        benchmark::ClobberMemory();
    }

    long long error = 0;
    std::uint8_t decoded[kBlockPixelBytes];
    for (int b = 0; b < kBlockCount; ++b) {
        gl::decodeBc7Block(&encoded[static_cast<std::size_t>(b) * gl::kBc7BlockBytes], decoded, 16);
        for (int k = 0; k < kBlockPixelBytes; ++k) {
            error += std::abs(decoded[k] -
                              pixels[static_cast<std::size_t>(b) * kBlockPixelBytes + static_cast<std::size_t>(k)]);
        }
    }
    state.counters["blocks/s"] =
        benchmark::Counter(static_cast<double>(kBlockCount), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["mean_abs_error"] =
        static_cast<double>(error) / (static_cast<double>(kBlockCount) * kBlockPixelBytes);
}
BENCHMARK(BM_Bc7EncodeImage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
