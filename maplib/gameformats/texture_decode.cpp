/*
 * Turns tiled console textures into row-by-row RGBA pixels. btiDecode does the work: it checks the
 * header and the data length, then walks the tiles from left to right and top to bottom, handing
 * CMPR tiles to cmprTile and reading the others texel by texel. Model textures have no header of
 * their own, so decodeModTexture builds one in memory and takes the same path through decodeBti.
 * The length check and modTextureDataSize share tileOf and tilesBytes, so both count bytes by the
 * same rule.
 */
#include "maplib/gameformats/texture_decode.h"

#include <array>
#include <cstring>

#include "platform/files.h"

namespace ambrel {

namespace {

// BTI header fields.
constexpr std::size_t kFormatField = 0;
constexpr std::size_t kWidthField = 2;
constexpr std::size_t kHeightField = 4;
// A 32-bit big-endian offset, counted from the first byte of the header.
constexpr std::size_t kDataOffsetField = 28;

constexpr std::size_t kTileBytes = 32;
constexpr std::size_t kWideTileBytes = 64;  // RGBA8: an (A, R) half and a (G, B) half
// The largest side that the header's 16-bit width and height fields can hold.
constexpr std::uint32_t kMaxModTextureSide = 65535;
constexpr std::uint32_t kMaxSizedSide = 1024;   // the largest side modTextureDataSize answers for
constexpr std::uint32_t kDecodableIndices = 8;  // model indices 0..7 have a decoder

// The model's own texture numbering; index 8 is a depth format, sized but never decoded.
constexpr std::array<std::uint32_t, kModTextureFormats> kModFormats = {kBtiRGB565, kBtiCMPR, kBtiRGB5A3, kBtiI4, kBtiI8,
                                                                       kBtiIA4,    kBtiIA8,  kBtiRGBA8,  kBtiZ8};

// Texel conversions, as the game's graphics layer makes them.
constexpr int kNibbleScale = 17;  // 4 bits to 8
constexpr int kMaxAlpha3 = 7;
constexpr std::uint16_t kRgb555Flag = 0x8000;  // RGB5A3: opaque RGB555 when set
constexpr std::size_t kCmprBlockBytes = 8;
constexpr std::uint32_t kCmprBlockSide = 4;

struct Tile {
    std::uint32_t width = 0, height = 0;
    std::size_t bytes = 0;
};

// Tile of a decodable format; width 0 for the others.
Tile tileOf(std::uint32_t format) {
    switch (format) {
        case kBtiI4:
        case kBtiCMPR:
            return {8, 8, kTileBytes};
        case kBtiI8:
        case kBtiIA4:
        case kBtiZ8:
            return {8, 4, kTileBytes};
        case kBtiIA8:
        case kBtiRGB565:
        case kBtiRGB5A3:
            return {4, 4, kTileBytes};
        case kBtiRGBA8:
            return {4, 4, kWideTileBytes};
        // The indexed formats (C4, C8, C14X2) and unknown codes land here. Width 0 would make
        // tilesBytes divide by zero, so callers must rule these formats out first.
        default:
            return {};
    }
}

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

// The files are big-endian; putting the bytes together by shifts gives the same value on any host
// and needs no alignment.
std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Widening by bit replication, as the console's texture unit does.
std::uint8_t expand5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
// The top bits are repeated at the bottom so that the full range is reached: 63 gives 252 | 3 =
// 255, and 32 gives 128 | 2 = 130.
std::uint8_t expand6(unsigned v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }
// Multiplying by 17 repeats the nibble: 10 (0xA) gives 170 (0xAA).
std::uint8_t expand4(unsigned v) { return static_cast<std::uint8_t>(v * kNibbleScale); }

Rgba fromRgb565(std::uint16_t v) { return {expand5((v >> 11) & 31), expand6((v >> 5) & 63), expand5(v & 31), 255}; }

// Without the flag the layout is 3 bits of alpha, then 4 each of red, green and blue. 0x3F80 has
// alpha 3, red 15, green 8 and blue 0, which gives (255, 136, 0) with alpha 3 * 255 / 7 = 109.
Rgba fromRgb5a3(std::uint16_t v) {
    if (v & kRgb555Flag) return {expand5((v >> 10) & 31), expand5((v >> 5) & 31), expand5(v & 31), 255};
    return {expand4((v >> 8) & 15), expand4((v >> 4) & 15), expand4(v & 15),
            static_cast<std::uint8_t>(((v >> 12) & 7) * 255 / kMaxAlpha3)};
}

// Texel i (row by row) of one tile.
Rgba texel(std::uint32_t format, const std::uint8_t* tile, std::uint32_t i) {
    switch (format) {
        case kBtiI4: {
            // Two texels share a byte, the left one in the high nibble: 0xA3 gives 170 and then
            // 51.
            const std::uint8_t v = expand4((i & 1) ? tile[i / 2] & 15 : tile[i / 2] >> 4);
            return {v, v, v, v};
        }
        case kBtiI8:
            return {tile[i], tile[i], tile[i], tile[i]};
        case kBtiIA4: {
            // Intensity is in the low nibble and alpha in the high one.
            const std::uint8_t v = expand4(tile[i] & 15);
            return {v, v, v, expand4(tile[i] >> 4)};
        }
        case kBtiIA8:
            // Each pair of bytes holds alpha first, then intensity.
            return {tile[2 * i + 1], tile[2 * i + 1], tile[2 * i + 1], tile[2 * i]};
        case kBtiRGB565:
            return fromRgb565(be16(tile + 2 * i));
        case kBtiRGB5A3:
            return fromRgb5a3(be16(tile + 2 * i));
        case kBtiRGBA8: {
            // The two halves of the tile are read in step: texel 5 takes A and R from bytes 10 and
            // 11, G and B from bytes 42 and 43.
            const std::uint8_t* ar = tile + 2 * i;
            const std::uint8_t* gb = tile + kTileBytes + 2 * i;
            return {ar[1], gb[0], gb[1], ar[0]};
        }
        default:
            return {};
    }
}

// Does no bounds check; callers must test x and y against the picture, because tiles can reach
// past its right and bottom edges.
void put(RgbaImage& image, std::uint32_t x, std::uint32_t y, Rgba c) {
    std::uint8_t* p = image.pixels.data() + (std::size_t{y} * static_cast<std::uint32_t>(image.width) + x) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

// One block's palette: c0 > c1 gives two interpolated colours, otherwise their average and
// transparent black.
void cmprPalette(std::uint16_t c0, std::uint16_t c1, Rgba (&p)[4]) {
    // Both colours are widened to 8 bits before mixing, so the interpolation works on the expanded
    // values.
    const Rgba a = fromRgb565(c0), b = fromRgb565(c1);
    p[0] = a;
    p[1] = b;
    auto mixed = [&](int wa, int wb, int divisor) {
        return Rgba{static_cast<std::uint8_t>((wa * a.r + wb * b.r) / divisor),
                    static_cast<std::uint8_t>((wa * a.g + wb * b.g) / divisor),
                    static_cast<std::uint8_t>((wa * a.b + wb * b.b) / divisor), 255};
    };
    // The raw 16-bit words are compared, not the colours, so the order in which the two are stored
    // selects the mode. With red 255 and 0, this branch gives 170 and 85 and the other gives 127.
    if (c0 > c1) {
        p[2] = mixed(2, 1, 3);
        p[3] = mixed(1, 2, 3);
    } else {
        p[2] = mixed(1, 1, 2);
        p[3] = {0, 0, 0, 0};
    }
}

// A CMPR tile: four blocks for its quarters, top-left, top-right, bottom-left, bottom-right.
void cmprTile(RgbaImage& image, const std::uint8_t* tile, std::uint32_t left, std::uint32_t top) {
    const auto width = static_cast<std::uint32_t>(image.width), height = static_cast<std::uint32_t>(image.height);
    for (std::uint32_t b = 0; b < 4; ++b) {
        const std::uint8_t* block = tile + b * kCmprBlockBytes;
        // Block b = 2 has b % 2 = 0 and b / 2 = 1, so it starts 4 rows down at the left edge.
        const std::uint32_t x0 = left + (b % 2) * kCmprBlockSide, y0 = top + (b / 2) * kCmprBlockSide;
        Rgba palette[4];
        // A block is 8 bytes: two colours of 2 bytes each, then 4 bytes of palette indices, one
        // for each row.
        cmprPalette(be16(block), be16(block + 2), palette);
        for (std::uint32_t by = 0; by < kCmprBlockSide; ++by) {
            const std::uint8_t row = block[4 + by];
            for (std::uint32_t bx = 0; bx < kCmprBlockSide; ++bx) {
                // The row byte holds four 2-bit indices with the leftmost pixel in the top bits:
                // 0x1B gives 0, 1, 2, 3. Pixels beyond the picture are padding and are dropped.
                if (x0 + bx < width && y0 + by < height)
                    put(image, x0 + bx, y0 + by, palette[(row >> (6 - 2 * bx)) & 3]);
            }
        }
    }
}

// Codes 0 to 6 run without a gap, and each must have a tile size in tileOf and a case in texel;
// CMPR is the one decodable code outside that run.
bool decodable(std::uint32_t format) { return format <= kBtiRGBA8 || format == kBtiCMPR; }

// Partial tiles are stored whole, so both sides round up: a 10 by 5 picture in 8 by 8 tiles needs
// 2 across and 1 down, 64 bytes at 32 per tile. The 64-bit arithmetic keeps the rounding and the
// product from wrapping.
std::uint64_t tilesBytes(const Tile& t, std::uint32_t width, std::uint32_t height) {
    const std::uint64_t across = (std::uint64_t{width} + t.width - 1) / t.width;
    const std::uint64_t down = (std::uint64_t{height} + t.height - 1) / t.height;
    return across * down * t.bytes;
}

}  // namespace

std::uint32_t modTextureBtiFormat(std::uint32_t formatIndex) {
    // An index out of range gives the depth format, which decodable() refuses, so it cannot pass
    // for a picture format.
    return formatIndex < kModTextureFormats ? kModFormats[formatIndex] : kBtiZ8;
}

bool btiDecode(const std::uint8_t* bytes, std::size_t size, RgbaImage& image) {
    if (bytes == nullptr || size < kBtiHeaderBytes) return false;
    const std::uint32_t format = bytes[kFormatField];
    const std::uint32_t width = be16(bytes + kWidthField), height = be16(bytes + kHeightField);
    const std::uint32_t offset = be32(bytes + kDataOffsetField);
    // With offset below size, the subtraction in the length check further down cannot wrap.
    if (width == 0 || height == 0 || offset >= size) return false;
    // The format and the data the size needs are checked before the picture is sized: a short
    // file announcing a huge size must not cost its pixels.
    if (!decodable(format)) return false;
    const Tile t = tileOf(format);
    if (tilesBytes(t, width, height) > size - offset) return false;

    image.width = static_cast<std::int32_t>(width);
    image.height = static_cast<std::int32_t>(height);
    image.pixels.assign(std::size_t{width} * height * 4, 0);
    const std::uint8_t* tile = bytes + offset;
    for (std::uint32_t top = 0; top < height; top += t.height) {
        // The data pointer moves on in the loop header, so the continue after a CMPR tile advances
        // it too.
        for (std::uint32_t left = 0; left < width; left += t.width, tile += t.bytes) {
            if (format == kBtiCMPR) {
                cmprTile(image, tile, left, top);
                continue;
            }
            for (std::uint32_t iy = 0; iy < t.height; ++iy) {
                for (std::uint32_t ix = 0; ix < t.width; ++ix) {
                    const Rgba c = texel(format, tile, iy * t.width + ix);
                    // Texels in the padding of an edge tile are decoded but not stored.
                    if (left + ix < width && top + iy < height) put(image, left + ix, top + iy, c);
                }
            }
        }
    }
    return true;
}

bool decodeBti(const std::uint8_t* bytes, std::size_t size, RgbaImage& image) {
    // Decoding goes into a local picture that is moved out at the end, so the caller's image keeps
    // its old contents on failure.
    RgbaImage decoded;
    if (!btiDecode(bytes, size, decoded) || decoded.empty()) return false;
    image = std::move(decoded);
    return true;
}

bool decodeModTexture(std::uint32_t formatIndex, std::uint32_t width, std::uint32_t height, const std::uint8_t* data,
                      std::size_t length, RgbaImage& image) {
    if (formatIndex >= kDecodableIndices) return false;
    if (width < 1 || width > kMaxModTextureSide || height < 1 || height > kMaxModTextureSide) return false;
    // Header bytes not set below stay 0. With length 0 the buffer is just the 32-byte header, and
    // btiDecode refuses it because the data offset equals the size.
    std::vector<std::uint8_t> bti(kBtiHeaderBytes + length, 0);
    bti[kFormatField] = static_cast<std::uint8_t>(kModFormats[formatIndex]);
    // Stored big-endian, as be16 reads it back: width 300 becomes 0x01, 0x2C.
    bti[kWidthField] = static_cast<std::uint8_t>(width >> 8);
    bti[kWidthField + 1] = static_cast<std::uint8_t>(width);
    bti[kHeightField] = static_cast<std::uint8_t>(height >> 8);
    bti[kHeightField + 1] = static_cast<std::uint8_t>(height);
    // The offset of 32 fits in the lowest byte, which is the last of the four.
    bti[kDataOffsetField + 3] = static_cast<std::uint8_t>(kBtiHeaderBytes);
    if (length > 0) std::memcpy(bti.data() + kBtiHeaderBytes, data, length);
    return decodeBti(bti.data(), bti.size(), image);
}

RgbaImage decodeTexture(const ModelTexture& texture) {
    RgbaImage image;
    // The result can be ignored, because a failed decode leaves image empty.
    decodeModTexture(texture.format, texture.width, texture.height, texture.data.data(), texture.data.size(), image);
    return image;
}

bool btiDecodeFile(const std::string& path, RgbaImage& image) {
    const auto bytes = platform::readFile(path);
    return bytes && btiDecode(bytes->data(), bytes->size(), image);
}

std::uint64_t modTextureDataSize(std::uint32_t formatIndex, std::uint32_t width, std::uint32_t height) {
    if (formatIndex >= kModTextureFormats) return 0;
    if (width < 1 || width > kMaxSizedSide || height < 1 || height > kMaxSizedSide) return 0;
    // All nine model formats have a tile size, the depth format included, so the division is never
    // by zero. A 5 by 4 RGB565 texture takes two 4 by 4 tiles, 64 bytes.
    return tilesBytes(tileOf(kModFormats[formatIndex]), width, height);
}

}  // namespace ambrel

bool loadBtiFile(const std::string& path, RgbaImage& image) {
    const auto bytes = ambrel::platform::readFile(path);
    return bytes && ambrel::decodeBti(bytes->data(), bytes->size(), image);
}
