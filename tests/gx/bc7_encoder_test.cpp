#include "game/gx/textures/bc7_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>

#include "game/gx/textures/bcn_decoder.h"

namespace ambrel::gl {
namespace {

using Pixels = std::array<std::uint8_t, 64>;  // 16 RGBA pixels in row order
using Block = std::array<std::uint8_t, 16>;

// Mode 6 fields, by their first bit in the block.
constexpr unsigned kRedField = 7;       // endpoint 0 at 7, endpoint 1 at 14; then green, blue, alpha
constexpr unsigned kEndpointField = 7;  // bits per endpoint field
constexpr unsigned kPBitField = 63;     // endpoint 0's p-bit, endpoint 1's at 64
constexpr unsigned kIndexField = 65;

unsigned field(const Block& block, unsigned first, unsigned count) {
    unsigned v = 0;
    for (unsigned b = 0; b < count; ++b)
        v |= static_cast<unsigned>(block[(first + b) / 8] >> ((first + b) % 8) & 1) << b;
    return v;
}
unsigned endpointField(const Block& block, int channel, int endpoint) {
    return field(block, kRedField + (2 * channel + endpoint) * kEndpointField, kEndpointField);
}

Pixels pixelsOf(const std::function<std::array<int, 4>(int)>& pixel) {
    Pixels p;
    for (int i = 0; i < 16; ++i) {
        const std::array<int, 4> rgba = pixel(i);
        for (int c = 0; c < 4; ++c) p[4 * i + c] = static_cast<std::uint8_t>(rgba[c]);
    }
    return p;
}

Block encode(const Pixels& pixels) {
    Block block;
    encodeBc7Block(pixels.data(), block.data());
    return block;
}

Pixels roundTrip(const Block& block) {
    Pixels out;
    decodeBc7Block(block.data(), out.data(), 16);
    return out;
}

TEST(Bc7Encoder, UniformBlockKeepsItsQuantisedColourWithIndexZero) {
    const Pixels flat = pixelsOf([](int) { return std::array<int, 4>{100, 150, 200, 255}; });
    const Block block = encode(flat);
    EXPECT_EQ(block[0], 0x40);                   // mode 6
    EXPECT_EQ(field(block, kPBitField, 2), 0u);  // p = 0 is closer overall (alpha 255 -> 254 costs 1, p = 1 costs 3)
    for (unsigned b = kIndexField; b < 128; b += 16) EXPECT_EQ(field(block, b, std::min(16u, 128 - b)), 0u);
    const Pixels out = roundTrip(block);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ((std::array<int, 4>{out[4 * i], out[4 * i + 1], out[4 * i + 2], out[4 * i + 3]}),
                  (std::array<int, 4>{100, 150, 200, 254}))
            << "pixel " << i;
    }
}

TEST(Bc7Encoder, PixelZeroNearEndpointOneSwapsTheEndpoints) {
    // A ramp falling from pixel 0: the fit puts the bright end second, so the encoder must swap.
    const Pixels ramp = pixelsOf([](int i) {
        const int v = 255 - 17 * i;
        return std::array<int, 4>{v, v, v, 255};
    });
    const Block block = encode(ramp);
    EXPECT_EQ(field(block, kIndexField, 3), 0u);
    EXPECT_GT(endpointField(block, 0, 0), endpointField(block, 0, 1));
    const Pixels out = roundTrip(block);
    EXPECT_GE(out[0], 253);
    EXPECT_LE(out[60], 2);
}

TEST(Bc7Encoder, AlphaOnlyVariationFitsAlongAlpha) {
    const Pixels fade = pixelsOf([](int i) { return std::array<int, 4>{40, 80, 120, 17 * i}; });
    const Block block = encode(fade);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(endpointField(block, c, 0), endpointField(block, c, 1)) << "channel " << c;
    const Pixels out = roundTrip(block);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(out[4 * i + 0], out[0]);
        EXPECT_EQ(out[4 * i + 1], out[1]);
        EXPECT_EQ(out[4 * i + 2], out[2]);
        EXPECT_NEAR(out[4 * i + 3], 17 * i, 9) << "pixel " << i;
    }
    EXPECT_NEAR(out[0], 40, 1);
    EXPECT_NEAR(out[1], 80, 1);
    EXPECT_NEAR(out[2], 120, 1);
}

TEST(Bc7Encoder, EqualLargestVarianceStartsFromTheEarlierChannel) {
    // Red and green vary equally and independently: the fit follows red and leaves green at its mean.
    const Pixels block = pixelsOf([](int i) {
        return std::array<int, 4>{i < 8 ? 255 : 0, i % 2 == 0 ? 255 : 0, 0, 255};
    });
    const Pixels out = roundTrip(encode(block));
    int redLow = 255, redHigh = 0;
    for (int i = 0; i < 16; ++i) {
        redLow = std::min<int>(redLow, out[4 * i]);
        redHigh = std::max<int>(redHigh, out[4 * i]);
        EXPECT_NEAR(out[4 * i + 1], 127.5, 2.0) << "pixel " << i;
    }
    EXPECT_LE(redLow, 2);
    EXPECT_GE(redHigh, 253);
}

// Largest channel error and mean absolute error of encoding a whole image block by block.
struct ImageError {
    int largest = 0;
    double mean = 0;
};

ImageError encodeImage(int size, const std::function<std::array<int, 4>(int x, int y)>& pixel) {
    ImageError error;
    long long total = 0;
    for (int by = 0; by < size; by += 4) {
        for (int bx = 0; bx < size; bx += 4) {
            const Pixels in = pixelsOf([&](int i) { return pixel(bx + i % 4, by + i / 4); });
            const Pixels out = roundTrip(encode(in));
            for (int k = 0; k < 64; ++k) {
                const int d = std::abs(in[k] - out[k]);
                error.largest = std::max(error.largest, d);
                total += d;
            }
        }
    }
    error.mean = static_cast<double>(total) / (static_cast<double>(size) * size * 4);
    return error;
}

TEST(Bc7Encoder, RoundTripStaysWithinTheFormatsPrecision) {
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> byte(0, 255);
    // Per block, two random colours with a ramp between them: one line in colour space.
    std::array<std::array<int, 8>, 256> pairs;
    for (auto& p : pairs) {
        for (int& v : p) v = byte(rng);
    }
    struct Case {
        const char* name;
        std::function<std::array<int, 4>(int, int)> pixel;
        int largest;
        double mean;
    };
    const Case cases[] = {
        {"ramps between two colours",
         [&](int x, int y) {
             const auto& p = pairs[static_cast<std::size_t>((y / 4) * 16 + x / 4)];
             const int t = (y % 4) * 4 + x % 4;
             std::array<int, 4> c;
             for (int k = 0; k < 4; ++k) c[k] = p[k] + ((p[4 + k] - p[k]) * t + 7) / 15;
             return c;
         },
         4, 1.0},  // endpoint rounding only: 7 bits plus p-bit, 16 index levels
        {"smooth gradient",
         [](int x, int y) {
             return std::array<int, 4>{x * 4, y * 4, (x + y) * 2, 255 - x * 2};
         },
         10, 2.5},  // not on one line
        {"two colours",
         [](int x, int y) {
             return (x + y) % 2 ? std::array<int, 4>{200, 30, 90, 255} : std::array<int, 4>{20, 180, 60, 128};
         },
         2, 0.5},
    };
    for (const Case& c : cases) {
        const ImageError e = encodeImage(64, c.pixel);
        EXPECT_LE(e.largest, c.largest) << c.name;
        EXPECT_LE(e.mean, c.mean) << c.name;
    }
}

}  // namespace
}  // namespace ambrel::gl
