/*
 * Writes each picture as a header followed by its texels, which putPixels appends for both
 * formats. The headers are built field by field in little-endian order, so the host's byte order
 * does not matter. The row order each header declares must match the bottomUp flag passed to
 * putPixels, or the picture comes out upside down. The caller's rgba must hold width * height * 4
 * bytes; nothing here checks it.
 */
#include "tests/support/picture_writer.h"

namespace ambrel::test {
namespace {

// Keeps only the low 16 bits, low byte first: 640 (0x0280) goes out as 80 02.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xffffu);
    put16(out, v >> 16);
}

// Both formats store B G R A; BMP rows go from the bottom.
void putPixels(std::vector<std::uint8_t>& out, std::uint32_t width, std::uint32_t height,
               const std::vector<std::uint8_t>& rgba, bool bottomUp) {
    for (std::uint32_t r = 0; r < height; ++r) {
        // With height 3 and bottomUp, r = 0, 1, 2 reads rows 2, 1, 0.
        const std::uint32_t row = bottomUp ? height - 1 - r : r;
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* p = &rgba[(std::size_t(row) * width + x) * 4];
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    }
}

}  // namespace

std::vector<std::uint8_t> tgaImage(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put16(out, width);
    put16(out, height);
    out.push_back(32);
    out.push_back(0x28);  // 8 alpha bits, rows from the top
    putPixels(out, width, height, rgba, false);
    return out;
}

std::vector<std::uint8_t> bmpImage(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba) {
    const std::uint32_t pixelBytes = width * height * 4;
    std::vector<std::uint8_t> out = {'B', 'M'};
    put32(out, 14 + 108 + pixelBytes);
    put32(out, 0);
    put32(out, 14 + 108);
    put32(out, 108);  // BITMAPV4HEADER, for the alpha mask
    put32(out, width);
    put32(out, height);
    put16(out, 1);
    put16(out, 32);
    put32(out, 3);  // bit fields
    put32(out, pixelBytes);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    // Red, green, blue and alpha masks over a little-endian 32-bit pixel; blue in the low byte is
    // what makes them fit the B G R A order of putPixels.
    put32(out, 0x00ff0000u);
    put32(out, 0x0000ff00u);
    put32(out, 0x000000ffu);
    put32(out, 0xff000000u);
    // The fields so far take 70 bytes; zeros fill the header up to 122, the pixel offset declared
    // above.
    out.resize(14 + 108, 0);
    putPixels(out, width, height, rgba, true);
    return out;
}

}  // namespace ambrel::test
