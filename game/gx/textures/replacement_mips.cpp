/*
 * Converts between block-compressed levels and RGBA and halves RGBA images, so that mip levels can
 * be generated for either kind. Going down a compressed chain means decoding a level once, then
 * averaging and encoding for each smaller size. One format switch picks the decoder and also
 * decides which formats count as block formats, and the encoder relies on that check. Nothing is
 * kept between calls, and images whose sides are not multiples of 4 are handled at the right and
 * bottom edges.
 */
#include "game/gx/textures/replacement_mips.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/gx/textures/bc7_encoder.h"
#include "game/gx/textures/bcn_decoder.h"
#include "game/gx/textures/replacement_image.h"
#include "platform/stb_dxt_encoder.h"

namespace ambrel::texpack {

namespace {

constexpr int kRgba = 4;
// The BC1 and BC2 encoders below are written for 16 texels a block, so this has to be 4.
constexpr int kEdge = gl::kBlockEdge;
constexpr std::uint8_t kOpaqueFrom = 128;  // a BC1 texel with less alpha is transparent

using BlockDecoder = void (*)(const std::uint8_t*, std::uint8_t*, std::size_t);

// The sRGB and plain variants share a decoder because their blocks are laid out alike; only the
// meaning of the colour values differs. Null marks a format that is not handled here, and
// blockBytesOf relies on that.
BlockDecoder decoderOf(std::uint32_t internalFormat) {
    switch (internalFormat) {
        case kGlBc1:
        case kGlBc1Srgb:
            return gl::decodeBc1Block;
        case kGlBc2:
        case kGlBc2Srgb:
            return gl::decodeBc2Block;
        case kGlBc3:
        case kGlBc3Srgb:
            return gl::decodeBc3Block;
        case kGlBc7:
        case kGlBc7Srgb:
            return gl::decodeBc7Block;
        default:
            return nullptr;
    }
}

// The sRGB curve: a straight line near black and a power above it. Stored 10 (0.0392) is still on
// the line, 11 (0.0431) is on the power part.
float toLinear(std::uint8_t value) {
    const float v = static_cast<float>(value) / 255.0f;
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

// The inverse of toLinear, with 0.41666666 standing for 1 / 2.4. Adding 0.5 rounds to the nearest
// step, and the clamp catches float results just outside 0 to 255 before the narrowing cast.
std::uint8_t fromLinear(float m) {
    const float v = m <= 0.0031308f ? m * 12.92f : 1.055f * std::pow(m, 0.41666666f) - 0.055f;
    const int stored = static_cast<int>(v * 255.0f + 0.5f);
    return static_cast<std::uint8_t>(std::clamp(stored, 0, 255));
}

// stb_dxt's 8-byte colour block of 16 texels, alpha ignored, in its high-quality mode.
void compressColour(const std::uint8_t* texels, std::uint8_t* out) {
    // The alpha is overwritten in a copy, so two blocks that differ only in alpha get the same
    // colour block.
    std::uint8_t opaque[16 * kRgba];
    std::memcpy(opaque, texels, sizeof opaque);
    for (int k = 0; k < 16; ++k) opaque[k * kRgba + 3] = 255;
    stb_compress_dxt_block(out, opaque, 0, STB_DXT_HIGHQUAL);
}

std::uint16_t readLe16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Scales 5 and 6 bits to 0..255, rounding down: 31 of 31 gives 255, and 16 of 31 gives 131.
void expand565(std::uint16_t c, int rgb[3]) {
    rgb[0] = (c >> 11 & 31) * 255 / 31;
    rgb[1] = (c >> 5 & 63) * 255 / 63;
    rgb[2] = (c & 31) * 255 / 31;
}

// BC1 with punch-through alpha: stb_dxt knows no transparency, so its endpoints are reused in the
// three-colour mode (colour 0 not above colour 1), where index 3 is transparent black.
void encodeBc1(const std::uint8_t* texels, std::uint8_t* out) {
    // Only the colours in this copy are changed; transparency is still judged by the original
    // `texels`.
    std::uint8_t work[16 * kRgba];
    std::memcpy(work, texels, sizeof work);
    int firstOpaque = -1;
    bool anyTransparent = false;
    for (int k = 0; k < 16; ++k) {
        if (texels[k * kRgba + 3] < kOpaqueFrom) {
            anyTransparent = true;
        } else if (firstOpaque < 0) {
            firstOpaque = k;
        }
    }
    // Transparent texels take an opaque colour so they do not pull the endpoints away.
    if (firstOpaque >= 0) {
        for (int k = 0; k < 16; ++k) {
            if (texels[k * kRgba + 3] < kOpaqueFrom) std::memcpy(work + k * kRgba, texels + firstOpaque * kRgba, 3);
        }
    }
    compressColour(work, out);
    // An opaque block keeps stb's endpoints and indices as they are.
    if (!anyTransparent) return;

    const std::uint16_t a = readLe16(out), b = readLe16(out + 2);
    // The order of the endpoints selects the mode, and equal ones also mean three colours. Since
    // the palette changes with it, stb's indices no longer fit and are all chosen again below.
    const std::uint16_t c0 = std::min(a, b), c1 = std::max(a, b);
    int palette[3][3];
    expand565(c0, palette[0]);
    expand565(c1, palette[1]);
    // The third colour is the midpoint of the two endpoints, for example 100 and 201 give 150.
    for (int c = 0; c < 3; ++c) palette[2][c] = (palette[0][c] + palette[1][c]) >> 1;
    std::uint32_t indices = 0;
    for (int k = 0; k < 16; ++k) {
        std::uint32_t index = 3;
        if (texels[k * kRgba + 3] >= kOpaqueFrom) {
            int distance[3];
            for (int p = 0; p < 3; ++p) {
                distance[p] = 0;
                for (int c = 0; c < 3; ++c) {
                    const int d = int(texels[k * kRgba + c]) - palette[p][c];
                    distance[p] += d * d;
                }
            }
            // Picks the smallest squared RGB distance. Both comparisons are strict, so a tie goes
            // to colour 0 over colour 1 and to an endpoint over the midpoint.
            index = distance[1] < distance[0] ? 1 : 0;
            if (distance[2] < distance[index]) index = 2;
        }
        // Two bits a texel, the first texel lowest: texel 5 with index 2 sets bit 11.
        indices |= index << (2 * k);
    }
    // Endpoints and indices are stored low byte first, whatever the byte order of the machine.
    out[0] = static_cast<std::uint8_t>(c0 & 0xFF);
    out[1] = static_cast<std::uint8_t>(c0 >> 8);
    out[2] = static_cast<std::uint8_t>(c1 & 0xFF);
    out[3] = static_cast<std::uint8_t>(c1 >> 8);
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(indices >> (8 * i));
}

// Explicit 4-bit alpha, then the colour block.
void encodeBc2(const std::uint8_t* texels, std::uint8_t* out) {
    // The alpha nibbles are ORed in below, so the bytes must start at zero.
    std::memset(out, 0, 8);
    for (int k = 0; k < 16; ++k) {
        // Rounds to the nearest of 16 steps: 255 gives 15, 128 gives 8, 9 gives 1 and 8 gives 0.
        // Even texels take the low half of the byte, odd ones the high half.
        const int alpha = (15 * texels[k * kRgba + 3] + 127) / 255;
        out[k / 2] = static_cast<std::uint8_t>(out[k / 2] | alpha << (k % 2 == 0 ? 0 : 4));
    }
    compressColour(texels, out + 8);
}

}  // namespace

// Covers block formats only: kGlSrgb8Alpha8 gives false. The loader uses the answer both to choose
// how levels are averaged and to choose the RGBA fallback format.
bool isSrgbBlockFormat(std::uint32_t internalFormat) {
    return internalFormat == kGlBc1Srgb || internalFormat == kGlBc2Srgb || internalFormat == kGlBc3Srgb ||
           internalFormat == kGlBc7Srgb;
}

// Here 0 means an unknown format, but to levelByteSize it means plain RGBA, so callers must rule
// it out before asking for a size.
std::uint32_t blockBytesOf(std::uint32_t internalFormat) {
    if (decoderOf(internalFormat) == nullptr) return 0;
    return internalFormat == kGlBc1 || internalFormat == kGlBc1Srgb ? 8 : 16;
}

// Decodes into a local buffer and moves it to `out` at the end, so `out` is unchanged when this
// returns false. Block data longer than the level needs is accepted and the surplus ignored.
bool decodeBlocksToRgba(std::uint32_t internalFormat, std::uint32_t width, std::uint32_t height,
                        const std::vector<std::uint8_t>& blocks, std::vector<std::uint8_t>& out) {
    const BlockDecoder decode = decoderOf(internalFormat);
    if (decode == nullptr || width == 0 || height == 0) return false;
    const std::uint32_t blockBytes = blockBytesOf(internalFormat);
    std::uint64_t need = 0;
    if (!levelByteSize(width, height, blockBytes, need) || blocks.size() < need) return false;
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * kRgba, 0);
    const std::size_t pitch = std::size_t(width) * kRgba;
    const std::uint8_t* block = blocks.data();
    std::uint8_t scratch[kEdge * kEdge * kRgba];
    for (std::uint32_t by = 0; by < height; by += kEdge) {
        // The block pointer moves in the loop header, so the `continue` for whole blocks advances
        // it too.
        for (std::uint32_t bx = 0; bx < width; bx += kEdge, block += blockBytes) {
            std::uint8_t* dest = rgba.data() + by * pitch + std::size_t(bx) * kRgba;
            // A whole block is decoded straight into the image. A decoder writes all 4 x 4 texels,
            // so at an edge it would run into the next row or past the buffer; those blocks go
            // through `scratch`.
            if (bx + kEdge <= width && by + kEdge <= height) {
                decode(block, dest, pitch);
                continue;
            }
            // The right and bottom edges: only the texels inside the image are kept.
            decode(block, scratch, kEdge * kRgba);
            // At width 6 the second block starts at 4, so 2 of its columns are kept.
            const std::uint32_t columns = std::min<std::uint32_t>(kEdge, width - bx);
            const std::uint32_t rows = std::min<std::uint32_t>(kEdge, height - by);
            for (std::uint32_t r = 0; r < rows; ++r)
                std::memcpy(dest + r * pitch, scratch + r * kEdge * kRgba, std::size_t(columns) * kRgba);
        }
    }
    out = std::move(rgba);
    return true;
}

// Each output texel averages a box of source texels, and the boxes cover the source without gaps
// or overlaps. A side of 5 becomes 2, from texels 0-1 and 2-4; a side of 1 stays 1. Both sides
// must be at least 1, and `source` must hold sw x sh texels.
std::vector<std::uint8_t> downsampleRgba(const std::vector<std::uint8_t>& source, int sw, int sh, bool srgb) {
    const int dw = std::max(1, sw >> 1), dh = std::max(1, sh >> 1);
    std::vector<std::uint8_t> out(std::size_t(dw) * dh * kRgba);
    for (int y = 0; y < dh; ++y) {
        // The products are taken in 64 bits because position times side can exceed an int on large
        // images.
        const int y0 = int(std::int64_t(y) * sh / dh), y1 = int(std::int64_t(y + 1) * sh / dh);
        for (int x = 0; x < dw; ++x) {
            const int x0 = int(std::int64_t(x) * sw / dw), x1 = int(std::int64_t(x + 1) * sw / dw);
            const int n = (x1 - x0) * (y1 - y0);
            for (int c = 0; c < kRgba; ++c) {
                // Alpha is stored linearly even in sRGB formats, so it is averaged as it is.
                const bool linear = srgb && c < 3;
                int sum = 0;
                float linearSum = 0.0f;
                for (int sy = y0; sy < y1; ++sy) {
                    for (int sx = x0; sx < x1; ++sx) {
                        const std::uint8_t value = source[(std::size_t(sy) * sw + sx) * kRgba + c];
                        if (linear) {
                            linearSum += toLinear(value);
                        } else {
                            sum += value;
                        }
                    }
                }
                // Two texels of 0 and two of 255 give 188 through linear light, but (510 + 2) / 4
                // = 128 as plain bytes. Adding n / 2 rounds the integer mean to nearest.
                out[(std::size_t(y) * dw + x) * kRgba + c] = linear ? fromLinear(linearSum / static_cast<float>(n))
                                                                    : static_cast<std::uint8_t>((sum + n / 2) / n);
            }
        }
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> encodeRgbaToBlocks(std::uint32_t internalFormat, std::uint32_t width,
                                                            std::uint32_t height,
                                                            const std::vector<std::uint8_t>& rgba) {
    const std::uint32_t blockBytes = blockBytesOf(internalFormat);
    std::uint64_t need = 0;
    // A zero block size is tested first, so unknown formats never reach the switch below.
    if (blockBytes == 0 || width == 0 || height == 0 || rgba.size() < std::size_t(width) * height * kRgba ||
        !levelByteSize(width, height, blockBytes, need))
        return std::nullopt;
    std::vector<std::uint8_t> blocks(need, 0);
    std::uint8_t* out = blocks.data();
    std::uint8_t texels[kEdge * kEdge * kRgba];
    for (std::uint32_t by = 0; by < height; by += kEdge) {
        for (std::uint32_t bx = 0; bx < width; bx += kEdge, out += blockBytes) {
            // Levels smaller than a block repeat their last column and row.
            for (std::uint32_t j = 0; j < kEdge; ++j) {
                // The clamp also serves larger levels with a side that is not a multiple of 4: at
                // width 6 the second block reads columns 4, 5, 5 and 5.
                const std::uint32_t row = std::min(by + j, height - 1);
                for (std::uint32_t i = 0; i < kEdge; ++i) {
                    const std::uint32_t column = std::min(bx + i, width - 1);
                    std::memcpy(texels + (j * kEdge + i) * kRgba,
                                rgba.data() + (std::size_t(row) * width + column) * kRgba, kRgba);
                }
            }
            switch (internalFormat) {
                case kGlBc1:
                case kGlBc1Srgb:
                    encodeBc1(texels, out);
                    break;
                case kGlBc2:
                case kGlBc2Srgb:
                    encodeBc2(texels, out);
                    break;
                case kGlBc3:
                case kGlBc3Srgb:
                    stb_compress_dxt_block(out, texels, 1, STB_DXT_HIGHQUAL);
                    break;
                // Only the two BC7 formats can arrive here. A format added to decoderOf needs its
                // own case above, or it would be encoded as BC7.
                default:
                    gl::encodeBc7Block(texels, out);
                    break;
            }
        }
    }
    return blocks;
}

}  // namespace ambrel::texpack
