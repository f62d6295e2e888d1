#include "game/gx/textures/bcn_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace ambrel::gl {
namespace {

using Rgba = std::array<int, 4>;
using Block8 = std::array<std::uint8_t, 8>;
using Block16 = std::array<std::uint8_t, 16>;
using Pixels = std::array<Rgba, 16>;

constexpr std::size_t kTightPitch = 16;  // four RGBA pixels per row

template <typename Decoder>
Pixels decode(Decoder decoder, const std::uint8_t* block) {
    std::uint8_t out[64];
    decoder(block, out, kTightPitch);
    Pixels pixels;
    for (int i = 0; i < 16; ++i) pixels[i] = {out[4 * i], out[4 * i + 1], out[4 * i + 2], out[4 * i + 3]};
    return pixels;
}

// A colour block: endpoints c0, c1 (RGB565) and one 2-bit index per pixel.
Block8 colourBlock(std::uint16_t c0, std::uint16_t c1, const std::array<unsigned, 16>& indices) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 16; ++i) bits |= (indices[i] & 3u) << (2 * i);
    return {static_cast<std::uint8_t>(c0),         static_cast<std::uint8_t>(c0 >> 8),
            static_cast<std::uint8_t>(c1),         static_cast<std::uint8_t>(c1 >> 8),
            static_cast<std::uint8_t>(bits),       static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

constexpr std::array<unsigned, 16> kCycleIndices = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};

void expectCycle(const Pixels& pixels, const std::array<Rgba, 4>& palette) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pixels[i], palette[i % 4]) << "pixel " << i;
}

TEST(Bc1Decoder, EndpointsExpandToFullChannels) {
    struct Case {
        std::uint16_t c0;
        Rgba colour;
    };
    const Case cases[] = {{0xF800, {255, 0, 0, 255}},
                          {0x07E0, {0, 255, 0, 255}},
                          {0x001F, {0, 0, 255, 255}},
                          {0x8410, {132, 130, 132, 255}}};
    for (const Case& c : cases) {
        const Block8 block = colourBlock(c.c0, 0x0000, {});
        EXPECT_EQ(decode(decodeBc1Block, block.data())[0], c.colour) << std::hex << c.c0;
    }
}

TEST(Bc1Decoder, FourColourPaletteWhenFirstEndpointIsGreater) {
    const Block8 block = colourBlock(0xF800, 0x001F, kCycleIndices);  // red over blue
    expectCycle(decode(decodeBc1Block, block.data()),
                {{{255, 0, 0, 255}, {0, 0, 255, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}}});
}

TEST(Bc1Decoder, ThreeColourModeEndsInTransparentBlack) {
    // Equal endpoints and endpoints in rising order both select three colours.
    const Block8 equal = colourBlock(0x07E0, 0x07E0, kCycleIndices);
    expectCycle(decode(decodeBc1Block, equal.data()),
                {{{0, 255, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}, {0, 0, 0, 0}}});
    const Block8 rising = colourBlock(0x0000, 0xFFFF, kCycleIndices);
    expectCycle(decode(decodeBc1Block, rising.data()),
                {{{0, 0, 0, 255}, {255, 255, 255, 255}, {128, 128, 128, 255}, {0, 0, 0, 0}}});
}

TEST(Bc1Decoder, WritesRowsAtThePitchAndNothingBetween) {
    constexpr std::size_t kPitch = 40;
    std::vector<std::uint8_t> image(kPitch * 4, 0xAB);
    const Block8 block = colourBlock(0xFFFF, 0x0000, {});  // all white
    decodeBc1Block(block.data(), image.data(), kPitch);
    for (std::size_t i = 0; i < image.size(); ++i) {
        EXPECT_EQ(image[i], i % kPitch < 16 ? 0xFF : 0xAB) << "byte " << i;
    }
}

TEST(Bc3Decoder, ColourHalfAlwaysUsesFourOpaqueColours) {
    Block16 block{};
    block[0] = block[1] = 255;  // opaque alpha
    const Block8 colour = colourBlock(0x07E0, 0x07E0, kCycleIndices);
    std::copy(colour.begin(), colour.end(), block.begin() + 8);
    expectCycle(decode(decodeBc3Block, block.data()),
                {{{0, 255, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}}});
}

// A BC3 block whose alpha endpoints are a0, a1 and whose pixel i uses alpha index i % 8.
Block16 bc3AlphaBlock(std::uint8_t a0, std::uint8_t a1) {
    Block16 block{};
    block[0] = a0;
    block[1] = a1;
    std::uint64_t bits = 0;
    for (int i = 0; i < 16; ++i) bits |= static_cast<std::uint64_t>(i % 8) << (3 * i);
    for (int b = 0; b < 6; ++b) block[2 + b] = static_cast<std::uint8_t>(bits >> (8 * b));
    return block;
}

TEST(Bc3Decoder, AlphaPalettesTruncate) {
    struct Case {
        std::uint8_t a0, a1;
        std::array<int, 8> alphas;
    };
    const Case cases[] = {
        {255, 0, {255, 0, 218, 182, 145, 109, 72, 36}},  // eight-step: (6 * 255) / 7 = 218
        {10, 200, {10, 200, 48, 86, 124, 162, 0, 255}},  // six-step with 0 and 255
        {90, 90, {90, 90, 90, 90, 90, 90, 0, 255}},
    };
    for (const Case& c : cases) {
        const Block16 block = bc3AlphaBlock(c.a0, c.a1);
        const Pixels pixels = decode(decodeBc3Block, block.data());
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(pixels[i][3], c.alphas[i % 8]) << int(c.a0) << "/" << int(c.a1) << " pixel " << i;
    }
}

TEST(Bc2Decoder, ExplicitAlphaNibblesInRowOrder) {
    Block16 block{};
    for (int i = 0; i < 16; ++i) block[i / 2] |= static_cast<std::uint8_t>((15 - i) << (4 * (i % 2)));
    const Block8 colour = colourBlock(0x001F, 0x001F, {});
    std::copy(colour.begin(), colour.end(), block.begin() + 8);
    const Pixels pixels = decode(decodeBc2Block, block.data());
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pixels[i], (Rgba{0, 0, 255, (15 - i) * 17})) << "pixel " << i;
}

// Builds a BC7 block field by field from bit 0 up.
class Bc7Writer {
public:
    Bc7Writer& put(unsigned value, unsigned bits) {
        for (unsigned b = 0; b < bits; ++b, ++pos_) {
            if (value >> b & 1) block_[pos_ / 8] |= static_cast<std::uint8_t>(1u << (pos_ % 8));
        }
        return *this;
    }
    Bc7Writer& mode(unsigned m) { return put(1u << m, m + 1); }
    const Block16& block() const {
        EXPECT_EQ(pos_, 128u);
        return block_;
    }

private:
    Block16 block_{};
    unsigned pos_ = 0;
};

TEST(Bc7Decoder, BlockWithoutModeIsTransparentBlack) {
    std::uint8_t out[64];
    std::fill(std::begin(out), std::end(out), 0x5A);
    Block16 block{};
    block[5] = 0xFF;  // data after an empty mode field changes nothing
    decodeBc7Block(block.data(), out, kTightPitch);
    for (std::uint8_t byte : out) ASSERT_EQ(byte, 0);
}

TEST(Bc7Decoder, Mode6InterpolatesWithFourBitWeights) {
    Bc7Writer w;
    w.mode(6);
    w.put(127, 7).put(0, 7);  // red 255 .. 0 (with the p-bits below)
    w.put(0, 7).put(64, 7);   // green 1 .. 128 (p-bit 1 lifts endpoint 0)
    w.put(10, 7).put(10, 7);  // blue 20 / 21
    w.put(127, 7).put(0, 7);  // alpha 255 .. 0
    w.put(1, 1).put(0, 1);    // p-bits
    w.put(0, 3);              // pixel 0: index 0 (anchor, 3 bits)
    for (unsigned i = 1; i < 16; ++i) w.put(i, 4);
    const Pixels pixels = decode(decodeBc7Block, w.block().data());
    for (int i = 0; i < 16; ++i) {
        const int weight = kBc7Weights4[i];
        const auto mix = [weight](int e0, int e1) { return ((64 - weight) * e0 + weight * e1 + 32) >> 6; };
        EXPECT_EQ(pixels[i], (Rgba{mix(255, 0), mix(1, 128), mix(21, 20), mix(255, 0)})) << "pixel " << i;
    }
    EXPECT_EQ(pixels[15], (Rgba{0, 128, 20, 0}));
}

TEST(Bc7Decoder, Mode1SplitsSubsetsByPartitionWithSharedPBits) {
    // Partition 13: the lower two rows form subset 1, whose anchor is pixel 15.
    Bc7Writer w;
    w.mode(1).put(13, 6);
    const unsigned endpoints[3][4] = {
        {63, 0, 0, 63}, {0, 63, 32, 32}, {0, 0, 63, 0}};  // r, g, b of s0e0 s0e1 s1e0 s1e1
    for (const auto& channel : endpoints) {
        for (unsigned v : channel) w.put(v, 6);
    }
    w.put(1, 1).put(0, 1);  // subset 0 p-bit 1, subset 1 p-bit 0
    for (int i = 0; i < 16; ++i) {
        const unsigned index = i < 8 ? 7 : 0;  // subset 0 at its second endpoint, subset 1 at its first
        w.put(index, (i == 0 || i == 15) ? 2 : 3);
    }
    const Pixels pixels = decode(decodeBc7Block, w.block().data());
    // Subset 0, second endpoint: 7-bit values 1, 127, 1 -> 2, 255, 2. Pixel 0 is an anchor: index 3 of 7.
    const int w3 = kBc7Weights3[3];
    const auto mix = [](int e0, int e1, int wt) { return ((64 - wt) * e0 + wt * e1 + 32) >> 6; };
    EXPECT_EQ(pixels[0], (Rgba{mix(255, 2, w3), mix(2, 255, w3), mix(2, 2, w3), 255}));
    for (int i = 1; i < 8; ++i) EXPECT_EQ(pixels[i], (Rgba{2, 255, 2, 255})) << "pixel " << i;
    // Subset 1, first endpoint: 7-bit values 0, 64, 126 -> 0, 129, 253.
    for (int i = 8; i < 16; ++i) EXPECT_EQ(pixels[i], (Rgba{0, 129, 253, 255})) << "pixel " << i;
}

TEST(Bc7Decoder, Mode5RotationAndMode4IndexSelection) {
    // Mode 5, rotation 1 (red and alpha change places): red 7 bits, alpha 8 bits, no p-bits.
    Bc7Writer five;
    five.mode(5).put(1, 2);
    five.put(127, 7).put(127, 7).put(0, 7).put(0, 7).put(64, 7).put(64, 7);  // r, g, b endpoints
    five.put(16, 8).put(16, 8);                                              // alpha
    five.put(0, 31).put(0, 31);                                              // colour and alpha indices
    EXPECT_EQ(decode(decodeBc7Block, five.block().data())[7], (Rgba{16, 0, 129, 255}));

    // Mode 4 with the selector set: colour follows the 3-bit indices, alpha the 2-bit ones.
    Bc7Writer four;
    four.mode(4).put(0, 2).put(1, 1);
    four.put(0, 5).put(31, 5).put(0, 5).put(31, 5).put(0, 5).put(31, 5);  // grey 0 .. 255
    four.put(63, 6).put(0, 6);                                            // alpha 255 .. 0
    four.put(0, 1);
    for (int i = 1; i < 16; ++i) four.put(1, 2);  // 2-bit set: weight 21
    four.put(0, 2);
    for (int i = 1; i < 16; ++i) four.put(7, 3);  // 3-bit set: weight 64
    const Pixels pixels = decode(decodeBc7Block, four.block().data());
    EXPECT_EQ(pixels[0], (Rgba{0, 0, 0, 255}));
    const int alpha = ((64 - 21) * 255 + 32) >> 6;
    EXPECT_EQ(pixels[9], (Rgba{255, 255, 255, alpha}));
}

}  // namespace
}  // namespace ambrel::gl
