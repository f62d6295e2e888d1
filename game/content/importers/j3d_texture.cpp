/*
 * Turns tiled texture blocks into a row-by-row RGBA8 image. decodeTextureAt takes format, size and
 * data position from a header and passes them to decodeTexture, which looks up the tile shape,
 * checks the input's length and walks the tiles left to right, top to bottom. decodeBlock expands
 * one tile, using decodeSubBlock for format 14, and Image stores the texels. The length check must
 * come first, because the block decoders read through a bare pointer without checking bounds.
 */
#include "game/content/importers/j3d_texture.h"

#include <array>
#include <string>

#include "game/content/content_source.h"
#include "game/content/importers/j3d_bytes.h"

namespace ambrel::j3d {

namespace {

// Tile size in texels and its stored length; decodeBlock loops over width * height while
// decodeTexture advances by bytes, so the three must agree.
struct BlockShape {
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t bytes;
};

// False leaves shape untouched. A format added here also needs a case in decodeBlock, whose
// default arm would otherwise read it as format 6, 64 bytes a tile.
bool blockShape(int format, BlockShape& shape) {
    switch (format) {
        case 0:
            shape = {8, 8, 32};
            return true;
        case 1:
        case 2:
            shape = {8, 4, 32};
            return true;
        case 3:
        case 4:
        case 5:
            shape = {4, 4, 32};
            return true;
        case 6:
            shape = {4, 4, 64};
            return true;
        case 14:
            shape = {8, 8, 32};
            return true;
        default:
            return false;
    }
}

using Texel = std::array<std::uint8_t, 4>;

Texel rgb565(unsigned value) { return {widen5(value >> 11 & 31), widen6(value >> 5 & 63), widen5(value & 31), 255}; }

Texel rgb5a3(unsigned value) {
    // The top bit picks the layout: set is opaque with 5 bits a colour, clear is 3 bits of alpha
    // and 4 a colour. 0x7F00 has it clear and gives red 255, green and blue 0, alpha 255.
    if (value & 0x8000) return {widen5(value >> 10 & 31), widen5(value >> 5 & 31), widen5(value & 31), 255};
    return {std::uint8_t((value >> 8 & 15) * 17), std::uint8_t((value >> 4 & 15) * 17), std::uint8_t((value & 15) * 17),
            widen3(value >> 12 & 7)};
}

class Image {
public:
    explicit Image(AhmTexture& texture) : texture_(texture) {}
    void put(std::uint32_t x, std::uint32_t y, const Texel& texel) {
        if (x >= texture_.width || y >= texture_.height) return;  // padding of the last block
        const std::size_t at = (std::size_t{y} * texture_.width + x) * 4;
        for (int c = 0; c < 4; ++c) texture_.rgba[at + c] = texel[c];
    }

private:
    AhmTexture& texture_;
};

void decodeSubBlock(const std::uint8_t* block, Image& image, std::uint32_t x0, std::uint32_t y0) {
    const unsigned c0 = unsigned(block[0]) << 8 | block[1];
    const unsigned c1 = unsigned(block[2]) << 8 | block[3];
    std::array<Texel, 4> palette = {rgb565(c0), rgb565(c1), Texel{}, Texel{}};
    for (int c = 0; c < 3; ++c) {
        const unsigned a = palette[0][c], b = palette[1][c];
        // The order of the two endpoints selects the mode: c0 > c1 gives two blends at thirds (255
        // and 0 yield 170 and 85), otherwise there is one midpoint and entry 3 stays transparent
        // black.
        if (c0 > c1) {
            palette[2][c] = std::uint8_t((2 * a + b) / 3);
            palette[3][c] = std::uint8_t((a + 2 * b) / 3);
        } else {
            palette[2][c] = std::uint8_t((a + b) / 2);
        }
    }
    palette[2][3] = 255;
    palette[3][3] = c0 > c1 ? 255 : 0;
    // One byte per row, leftmost texel in the top two bits: 0x1B picks entries 0, 1, 2, 3.
    for (std::uint32_t row = 0; row < 4; ++row)
        for (std::uint32_t column = 0; column < 4; ++column)
            image.put(x0 + column, y0 + row, palette[block[4 + row] >> (6 - 2 * column) & 3]);
}

void decodeBlock(int format, const std::uint8_t* block, Image& image, std::uint32_t x0, std::uint32_t y0,
                 const BlockShape& shape) {
    if (format == 14) {
        // Four 4x4 sub-blocks of 8 bytes each: top left, top right, bottom left, bottom right.
        for (std::uint32_t sub = 0; sub < 4; ++sub)
            decodeSubBlock(block + 8 * sub, image, x0 + sub % 2 * 4, y0 + sub / 2 * 4);
        return;
    }
    for (std::uint32_t i = 0; i < shape.width * shape.height; ++i) {
        const std::uint32_t x = x0 + i % shape.width, y = y0 + i / shape.width;
        Texel texel{};
        switch (format) {
            case 0: {
                // Two texels share a byte, the left one in the high half; times 17 stretches 0..15
                // to exactly 0..255.
                const unsigned nibble = i % 2 == 0 ? block[i / 2] >> 4 : block[i / 2] & 15;
                const auto value = std::uint8_t(nibble * 17);
                texel = {value, value, value, value};
                break;
            }
            case 1:
                texel = {block[i], block[i], block[i], block[i]};
                break;
            case 2: {
                const auto value = std::uint8_t((block[i] & 15) * 17);
                texel = {value, value, value, std::uint8_t((block[i] >> 4) * 17)};
                break;
            }
            case 3:
                texel = {block[2 * i + 1], block[2 * i + 1], block[2 * i + 1], block[2 * i]};
                break;
            case 4:
                texel = rgb565(unsigned(block[2 * i]) << 8 | block[2 * i + 1]);
                break;
            case 5:
                texel = rgb5a3(unsigned(block[2 * i]) << 8 | block[2 * i + 1]);
                break;
            default:  // 6: (A, R) pairs, then (G, B) pairs
                texel = {block[2 * i + 1], block[32 + 2 * i], block[32 + 2 * i + 1], block[2 * i]};
                break;
        }
        image.put(x, y, texel);
    }
}

}  // namespace

// Multiplying before dividing keeps both ends exact: 31 becomes 255, while 16 gives 4080 / 31 =
// 131, rounded down.
std::uint8_t widen5(unsigned v) { return std::uint8_t(v * 255 / 31); }
std::uint8_t widen6(unsigned v) { return std::uint8_t(v * 255 / 63); }
std::uint8_t widen3(unsigned v) { return std::uint8_t(v * 255 / 7); }

AhmTexture decodeTexture(std::span<const std::uint8_t> bytes, std::size_t dataPosition, int format, std::uint32_t width,
                         std::uint32_t height) {
    BlockShape shape{};
    if (!blockShape(format, shape))
        hdmodels::throwError("Unsupported Budlet 2 texture format " + std::to_string(format) + ".");
    AhmTexture texture;
    texture.width = width;
    texture.height = height;
    if (width == 0 || height == 0) return texture;
    // Edge tiles are stored whole, so the counts round up: 10 x 5 in format 0 takes 2 x 1 tiles,
    // 64 bytes.
    const std::uint64_t columns = (std::uint64_t{width} + shape.width - 1) / shape.width;
    const std::uint64_t rows = (std::uint64_t{height} + shape.height - 1) / shape.height;
    // Every byte of every block is read, so the whole image must fit before its texels are allocated.
    const std::uint64_t needed = columns * rows * shape.bytes;
    if (dataPosition > bytes.size() || bytes.size() - dataPosition < needed)
        hdmodels::throwError("Truncated Budlet 2 texture.");
    texture.rgba.assign(std::size_t{width} * height * 4, 0);
    Image image(texture);
    const std::uint8_t* block = bytes.data() + dataPosition;
    for (std::uint64_t row = 0; row < rows; ++row)
        for (std::uint64_t column = 0; column < columns; ++column, block += shape.bytes)
            decodeBlock(format, block, image, std::uint32_t(column * shape.width), std::uint32_t(row * shape.height),
                        shape);
    return texture;
}

AhmTexture decodeTextureAt(std::span<const std::uint8_t> bytes, std::size_t header) {
    if (header > bytes.size() || bytes.size() - header < 32) hdmodels::throwError("Truncated Budlet 2 data.");
    // The data offset at byte 28 counts from the header itself, not from the start of bytes.
    return decodeTexture(bytes, header + readU32(bytes, header + 28), bytes[header], readU16(bytes, header + 2),
                         readU16(bytes, header + 4));
}

}  // namespace ambrel::j3d
