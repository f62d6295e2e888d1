/*
 * Turns texel values from a callback into tiled texture bytes for tests. gxTexels takes tile shape
 * and texel size from layoutOf, walks tile by tile and stores values high byte first; cmprTexels
 * does the same walk but asks for ready-made 4 x 4 blocks. The functions share no state, so they
 * can be called in any order.
 */
#include "tests/support/gx_texel_writer.h"

namespace ambrel::test {

namespace {

// Tile shape and texel size give 256 bits, one 32-byte tile (8 x 8 x 4, 8 x 4 x 8, 4 x 4 x 16);
// with 32-bit texels a tile takes twice that.
struct Layout {
    int tileWidth, tileHeight, bitsPerTexel;
};

Layout layoutOf(int format) {
    switch (format) {
        case 0:  // I4
        case 8:  // C4
            return {8, 8, 4};
        case 1:  // I8
        case 2:  // IA4
        case 9:  // C8
            return {8, 4, 8};
        case 6:  // RGBA8: 32 bits in two 32-byte halves per tile
            return {4, 4, 32};
        default:  // IA8, RGB565, RGB5A3, C14X2
            return {4, 4, 16};
    }
}

constexpr int kTileBytes = 32;

}  // namespace

Bytes gxTexels(int format, int width, int height, const std::function<std::uint32_t(int x, int y)>& value) {
    const Layout l = layoutOf(format);
    // Rounds up so that a partial tile is stored whole: width 10 with 8-wide tiles gives (10 + 7)
    // / 8 = 2.
    const int across = (width + l.tileWidth - 1) / l.tileWidth;
    const int down = (height + l.tileHeight - 1) / l.tileHeight;
    const int tileBytes = l.bitsPerTexel == 32 ? 2 * kTileBytes : kTileBytes;
    // The zero fill matters twice: it is the padding of partial tiles, and the 4-bit case ORs its
    // nibbles into it.
    Bytes out(static_cast<std::size_t>(across) * down * tileBytes, 0);
    for (int ty = 0; ty < down; ++ty) {
        for (int tx = 0; tx < across; ++tx) {
            std::uint8_t* tile = out.data() + (static_cast<std::size_t>(ty) * across + tx) * tileBytes;
            for (int i = 0; i < l.tileWidth * l.tileHeight; ++i) {
                const int x = tx * l.tileWidth + i % l.tileWidth, y = ty * l.tileHeight + i / l.tileWidth;
                // Keeps `value` from being called with coordinates outside the picture.
                if (x >= width || y >= height) continue;
                const std::uint32_t v = value(x, y);
                switch (l.bitsPerTexel) {
                    case 4:
                        // The even texel takes the high nibble: 0xA followed by 0x5 gives 0xA5.
                        tile[i / 2] |= static_cast<std::uint8_t>((i & 1) ? (v & 15) : (v & 15) << 4);
                        break;
                    case 8:
                        tile[i] = static_cast<std::uint8_t>(v);
                        break;
                    case 16:
                        tile[2 * i] = static_cast<std::uint8_t>(v >> 8);
                        tile[2 * i + 1] = static_cast<std::uint8_t>(v);
                        break;
                    default:  // (A, R) pairs, then (G, B) pairs
                        // For i = 1, 0x80FF4020 puts 80 FF at bytes 2 and 3, and 40 20 at bytes 34
                        // and 35.
                        tile[2 * i] = static_cast<std::uint8_t>(v >> 24);
                        tile[2 * i + 1] = static_cast<std::uint8_t>(v >> 16);
                        tile[kTileBytes + 2 * i] = static_cast<std::uint8_t>(v >> 8);
                        tile[kTileBytes + 2 * i + 1] = static_cast<std::uint8_t>(v);
                        break;
                }
            }
        }
    }
    return out;
}

Bytes cmprTexels(int width, int height, const std::function<CmprBlock(int bx, int by)>& block) {
    constexpr int kTileSize = 8, kBlockSize = 4, kBlockBytes = 8;
    const int across = (width + kTileSize - 1) / kTileSize, down = (height + kTileSize - 1) / kTileSize;
    Bytes out;
    for (int ty = 0; ty < down; ++ty) {
        for (int tx = 0; tx < across; ++tx) {
            for (int b = 0; b < 4; ++b) {  // top-left, top-right, bottom-left, bottom-right
                // `block` is also asked for blocks past the edge when a side is not a multiple of
                // 8: a 4 x 4 picture requests four blocks.
                const CmprBlock k = block(tx * 2 + b % 2, ty * 2 + b / 2);
                std::uint8_t bytes[kBlockBytes] = {
                    static_cast<std::uint8_t>(k.c0 >> 8), static_cast<std::uint8_t>(k.c0),
                    static_cast<std::uint8_t>(k.c1 >> 8), static_cast<std::uint8_t>(k.c1)};
                for (int row = 0; row < kBlockSize; ++row) {
                    for (int col = 0; col < kBlockSize; ++col) {
                        // The leftmost texel lands in the top two bits, so a row of 0, 1, 2, 3
                        // becomes 0x1B.
                        bytes[4 + row] |= static_cast<std::uint8_t>((k.index[row * 4 + col] & 3) << (6 - 2 * col));
                    }
                }
                out.insert(out.end(), bytes, bytes + kBlockBytes);
            }
        }
    }
    return out;
}

Bytes paletteEntries(const std::vector<std::uint16_t>& entries) {
    Bytes out;
    for (std::uint16_t e : entries) {
        out.push_back(static_cast<std::uint8_t>(e >> 8));
        out.push_back(static_cast<std::uint8_t>(e));
    }
    return out;
}

}  // namespace ambrel::test
