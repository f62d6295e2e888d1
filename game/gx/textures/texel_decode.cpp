/*
 * Turns tiled texel data into row-by-row RGBA8. walkTiles maps storage order to image positions
 * for the formats with fixed-size texels, and decodeTexels and decodeIndexed hand it a small
 * function per format that reads one texel; CMPR has its own walk because its tiles are split into
 * blocks. Indexed images take their colours from a palette whose entries paletteEntryToRgba has
 * packed beforehand. No state is kept between calls, and the caller provides buffers of the full
 * encoded and decoded size.
 */
#include "game/gx/textures/texel_decode.h"

namespace ambrel::gx {

namespace {

constexpr std::size_t kTileBytes = 32;
constexpr std::size_t kWideTileBytes = 64;  // RGBA8: an (A, R) half and a (G, B) half
// 15 * 17 is 255, so the 16 nibble values spread evenly from 0 to 255.
constexpr int kNibbleScale = 17;            // 4-bit value to 8 bits
constexpr int kMaxAlpha3 = 7;
// The top bit chooses the layout texel by texel, so one image can mix opaque and translucent
// texels.
constexpr std::uint16_t kRgb555Flag = 0x8000;  // RGB5A3: opaque RGB555 when set
constexpr int kCmprBlockBytes = 8;
constexpr int kCmprBlockSize = 4;  // texels per side of a block

struct Tile {
    std::uint32_t width, height;
};

// Tile size in texels of each format (0 x 0 for formats without tiles).
Tile tileOf(std::uint32_t format) {
    switch (format) {
        case kFormatI4:
        case kFormatC4:
        case kFormatCMPR:
            return {8, 8};
        case kFormatI8:
        case kFormatIA4:
        case kFormatC8:
        case kFormatZ8:
            return {8, 4};
        case kFormatIA8:
        case kFormatRGB565:
        case kFormatRGB5A3:
        case kFormatRGBA8:
        case kFormatC14X2:
        case kFormatZ16:
        case kFormatZ24X8:
            return {4, 4};
        default:
            return {0, 0};
    }
}

// Assembles the value from single bytes, so neither the host's byte order nor the alignment of p
// matters.
std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

// Repeats the top bits in the freed low bits so that the full range is reached: 31 becomes 248 | 7
// = 255 and 16 becomes 128 | 4 = 132. A plain shift would stop at 248.
std::uint8_t expand5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
std::uint8_t expand6(unsigned v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }
std::uint8_t expand4(unsigned v) { return static_cast<std::uint8_t>(v * kNibbleScale); }

struct Rgba {
    std::uint8_t r, g, b, a;
};

Rgba fromRgb565(std::uint16_t v) { return {expand5((v >> 11) & 31), expand6((v >> 5) & 63), expand5(v & 31), 255}; }

// With the top bit clear, three bits of alpha and four bits per colour remain. 0x4F80 has alpha 4,
// giving 4 * 255 / 7 = 145, and colours 15, 8 and 0, giving 255, 136 and 0.
Rgba fromRgb5a3(std::uint16_t v) {
    if (v & kRgb555Flag) return {expand5((v >> 10) & 31), expand5((v >> 5) & 31), expand5(v & 31), 255};
    return {expand4((v >> 8) & 15), expand4((v >> 4) & 15), expand4(v & 15),
            static_cast<std::uint8_t>(((v >> 12) & 7) * 255 / kMaxAlpha3)};
}

// Does no bounds check: callers pass only x below width and y below the image height. The size_t
// cast keeps the offset of large images from wrapping at 32 bits.
void put(std::uint8_t* rgba, std::uint32_t width, std::uint32_t x, std::uint32_t y, Rgba c) {
    std::uint8_t* p = rgba + (std::size_t{y} * width + x) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

// The inverse of the packing at the end of paletteEntryToRgba; the two must keep the same byte
// order, or channels would swap in indexed images.
Rgba unpack(std::uint32_t c) {
    return {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c >> 16),
            static_cast<std::uint8_t>(c >> 24)};
}

// Calls texel(tileData, indexInTile, x, y) for every texel inside the image, in storage order.
template <typename Texel>
void walkTiles(std::uint32_t format, const std::uint8_t* data, std::uint32_t width, std::uint32_t height,
               std::size_t tileBytes, Texel texel) {
    // The format must have a tile size, since 0 x 0 would divide by zero below. The callers ensure
    // this by walking only from the cases of their format switches.
    const Tile t = tileOf(format);
    const std::uint32_t across = (width + t.width - 1) / t.width;
    const std::uint32_t down = (height + t.height - 1) / t.height;
    for (std::uint32_t ty = 0; ty < down; ++ty) {
        for (std::uint32_t tx = 0; tx < across; ++tx) {
            // The address counts whole tiles, also at the edges. An 8 x 4 format at width 10 has 2
            // tiles across; the second shows only its columns 0 and 1 but still takes its full 32
            // bytes.
            const std::uint8_t* tile = data + (std::size_t{ty} * across + tx) * tileBytes;
            for (std::uint32_t iy = 0; iy < t.height; ++iy) {
                const std::uint32_t y = ty * t.height + iy;
                if (y >= height) break;
                for (std::uint32_t ix = 0; ix < t.width; ++ix) {
                    const std::uint32_t x = tx * t.width + ix;
                    if (x >= width) break;
                    // The index counts from the tile's full width, so columns skipped at the right
                    // edge do not shift the rows after them.
                    texel(tile, iy * t.width + ix, x, y);
                }
            }
        }
    }
}

// One block's four palette colours: c0 > c1 gives two interpolated colours, otherwise their
// average and transparent black.
void cmprPalette(std::uint16_t c0, std::uint16_t c1, Rgba (&p)[4]) {
    const Rgba a = fromRgb565(c0), b = fromRgb565(c1);
    p[0] = a;
    p[1] = b;
    auto mixed = [&](int wa, int wb, int divisor) {
        return Rgba{static_cast<std::uint8_t>((wa * a.r + wb * b.r) / divisor),
                    static_cast<std::uint8_t>((wa * a.g + wb * b.g) / divisor),
                    static_cast<std::uint8_t>((wa * a.b + wb * b.b) / divisor), 255};
    };
    // The raw 16-bit values are compared, not the expanded colours, and equal values take the
    // transparent branch. White 0xFFFF over black 0 gives the greys 170 and 85; the reverse order
    // gives 127 and transparent black.
    if (c0 > c1) {
        p[2] = mixed(2, 1, 3);
        p[3] = mixed(1, 2, 3);
    } else {
        p[2] = mixed(1, 1, 2);
        p[3] = {0, 0, 0, 0};
    }
}

void decodeCmpr(const std::uint8_t* data, std::uint32_t width, std::uint32_t height, std::uint8_t* rgba) {
    constexpr std::uint32_t kTile = 8;
    const std::uint32_t across = (width + kTile - 1) / kTile, down = (height + kTile - 1) / kTile;
    const std::uint8_t* block = data;
    for (std::uint32_t ty = 0; ty < down; ++ty) {
        for (std::uint32_t tx = 0; tx < across; ++tx) {
            // Four blocks per tile: top-left, top-right, bottom-left, bottom-right.
            for (std::uint32_t b = 0; b < 4; ++b, block += kCmprBlockBytes) {
                const std::uint32_t x0 = tx * kTile + (b % 2) * kCmprBlockSize;
                const std::uint32_t y0 = ty * kTile + (b / 2) * kCmprBlockSize;
                if (x0 >= width || y0 >= height) continue;
                Rgba palette[4];
                cmprPalette(be16(block), be16(block + 2), palette);
                for (std::uint32_t by = 0; by < kCmprBlockSize && y0 + by < height; ++by) {
                    const std::uint8_t row = block[4 + by];
                    for (std::uint32_t bx = 0; bx < kCmprBlockSize && x0 + bx < width; ++bx) {
                        // The leftmost texel sits in the top two bits: a row byte of 0x1B selects
                        // entries 0, 1, 2 and 3 from left to right.
                        put(rgba, width, x0 + bx, y0 + by, palette[(row >> (6 - 2 * bx)) & 3]);
                    }
                }
            }
        }
    }
}

}  // namespace

// Partial tiles count whole: 10 x 10 texels take 3 x 3 tiles of 64 bytes, 576, in RGBA8, but 2 x 2
// tiles of 32 bytes, 128, in CMPR. Z24X8 is sized like RGBA8 although decodeTexels does not
// convert it.
std::size_t encodedSize(std::uint32_t format, std::uint32_t width, std::uint32_t height) {
    const Tile t = tileOf(format);
    if (t.width == 0) return 0;
    const std::size_t tiles = std::size_t{(width + t.width - 1) / t.width} * ((height + t.height - 1) / t.height);
    const bool wide = format == kFormatRGBA8 || format == kFormatZ24X8;
    return tiles * (wide ? kWideTileBytes : kTileBytes);
}

bool isColourIndexed(std::uint32_t format) {
    return format == kFormatC4 || format == kFormatC8 || format == kFormatC14X2;
}

bool isDepthFormat(std::uint32_t format) {
    return format == kFormatZ8 || format == kFormatZ16 || format == kFormatZ24X8;
}

// Relies on the numbers 0 to 6 all being direct colour formats; this must stay in step with the
// cases of decodeTexels.
bool isDecodable(std::uint32_t format) { return format <= kFormatRGBA8 || format == kFormatCMPR; }

bool decodeTexels(std::uint32_t format, const std::uint8_t* data, std::uint32_t width, std::uint32_t height,
                  std::uint8_t* rgba) {
    auto each = [&](std::size_t tileBytes, auto texel) { walkTiles(format, data, width, height, tileBytes, texel); };
    using Index = std::uint32_t;
    switch (format) {
        case kFormatI4:
            each(kTileBytes, [&](const std::uint8_t* tile, Index i, Index x, Index y) {
                // Two texels share a byte, the left one in the high nibble: byte 0x3A gives 3 for
                // the even index and 10 for the odd one.
                const unsigned nibble = (i & 1) ? tile[i / 2] & 15 : tile[i / 2] >> 4;
                const std::uint8_t v = expand4(nibble);
                // The intensity also becomes the alpha, so a black texel of I4 or I8 is fully
                // transparent.
                put(rgba, width, x, y, {v, v, v, v});
            });
            return true;
        case kFormatI8:
            each(kTileBytes, [&](const std::uint8_t* tile, Index i, Index x, Index y) {
                const std::uint8_t v = tile[i];
                put(rgba, width, x, y, {v, v, v, v});
            });
            return true;
        case kFormatIA4:
            each(kTileBytes, [&](const std::uint8_t* tile, Index i, Index x, Index y) {
                // The low nibble is the intensity and the high nibble the alpha: 0xF8 is an opaque
                // grey of 136.
                const std::uint8_t v = expand4(tile[i] & 15), a = expand4(tile[i] >> 4);
                put(rgba, width, x, y, {v, v, v, a});
            });
            return true;
        case kFormatIA8:
            each(kTileBytes, [&](const std::uint8_t* tile, Index i, Index x, Index y) {
                const std::uint8_t a = tile[2 * i], v = tile[2 * i + 1];
                put(rgba, width, x, y, {v, v, v, a});
            });
            return true;
        case kFormatRGB565:
            each(kTileBytes, [&](const std::uint8_t* tile, Index i, Index x, Index y) {
                put(rgba, width, x, y, fromRgb565(be16(tile + 2 * i)));
            });
            return true;
        case kFormatRGB5A3:
            each(kTileBytes, [&](const std::uint8_t* tile, Index i, Index x, Index y) {
                put(rgba, width, x, y, fromRgb5a3(be16(tile + 2 * i)));
            });
            return true;
        case kFormatRGBA8:
            each(kWideTileBytes, [&](const std::uint8_t* tile, Index i, Index x, Index y) {
                // A texel's four bytes lie in two places: A and R at 2 * i in the first 32 bytes,
                // G and B at the same offset in the second 32. Texel 5 takes bytes 10, 11, 42 and
                // 43.
                const std::uint8_t* ar = tile + 2 * i;
                const std::uint8_t* gb = tile + kTileBytes + 2 * i;
                put(rgba, width, x, y, {ar[1], gb[0], gb[1], ar[0]});
            });
            return true;
        case kFormatCMPR:
            decodeCmpr(data, width, height, rgba);
            return true;
        default:
            return false;
    }
}

bool decodeIndexed(std::uint32_t format, const std::uint8_t* data, std::uint32_t width, std::uint32_t height,
                   const std::uint32_t* palette, std::size_t entries, std::uint8_t* rgba) {
    constexpr std::uint16_t kIndex14Mask = 0x3FFF;
    auto lookup = [&](std::uint32_t index, std::uint32_t x, std::uint32_t y) {
        // A texel whose index is out of range is not written, so what the caller filled the buffer
        // with shows through there.
        if (index < entries) put(rgba, width, x, y, unpack(palette[index]));
    };
    switch (format) {
        case kFormatC4:
            walkTiles(format, data, width, height, kTileBytes,
                      [&](const std::uint8_t* tile, std::uint32_t i, std::uint32_t x, std::uint32_t y) {
                          lookup((i & 1) ? tile[i / 2] & 15u : tile[i / 2] >> 4u, x, y);
                      });
            return true;
        case kFormatC8:
            walkTiles(format, data, width, height, kTileBytes,
                      [&](const std::uint8_t* tile, std::uint32_t i, std::uint32_t x, std::uint32_t y) {
                          lookup(tile[i], x, y);
                      });
            return true;
        case kFormatC14X2:
            walkTiles(format, data, width, height, kTileBytes,
                      [&](const std::uint8_t* tile, std::uint32_t i, std::uint32_t x, std::uint32_t y) {
                          // The top two bits of the texel are not part of the index: 0xC005 looks
                          // up entry 5.
                          lookup(be16(tile + 2 * i) & kIndex14Mask, x, y);
                      });
            return true;
        default:
            return false;
    }
}

std::uint32_t paletteEntryToRgba(std::uint32_t paletteFormat, std::uint16_t entry) {
    Rgba c{};
    // The entry is a 16-bit value whose high byte came first in console memory, so IA8 has its
    // alpha in the upper half. Numbers other than the first two palette formats are read as
    // RGB5A3.
    switch (paletteFormat) {
        case kPaletteIA8: {
            const std::uint8_t a = static_cast<std::uint8_t>(entry >> 8), v = static_cast<std::uint8_t>(entry);
            c = {v, v, v, a};
            break;
        }
        case kPaletteRGB565:
            c = fromRgb565(entry);
            break;
        default:
            c = fromRgb5a3(entry);
            break;
    }
    // Shifts rather than a byte copy put red in the lowest byte on any host, as unpack expects.
    return std::uint32_t{c.r} | (std::uint32_t{c.g} << 8) | (std::uint32_t{c.b} << 16) | (std::uint32_t{c.a} << 24);
}

}  // namespace ambrel::gx
