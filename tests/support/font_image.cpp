/*
 * Keeps one byte per texel in the order the 8 x 4 tiles take in memory, so the buffer goes to a
 * texture without conversion. The drawing methods all end in set(), which alone turns cell
 * coordinates into an offset.
 */
#include "tests/support/font_image.h"

#include "src/sysBrisel/render/texture.h"

namespace ambrel::test {

namespace {
constexpr int kTileWidth = 8;  // IA4 tiles
constexpr int kTileHeight = 4;
}  // namespace

FontImage::FontImage(int columns, int rows, int cellWidth, int cellHeight)
    : columns_(columns),
      rows_(rows),
      cellWidth_(cellWidth),
      cellHeight_(cellHeight),
      texels_(static_cast<std::size_t>(columns * cellWidth * rows * cellHeight), kClear) {}

void FontImage::set(int cell, int x, int y, std::uint8_t value) {
    const int tx = (cell % columns_) * cellWidth_ + x;
    const int ty = (cell / columns_) * cellHeight_ + y;
    // With two columns of 16 x 16 cells, cell 1 at x 3, y 5 is tx 19, ty 5: tile column 2 of tile
    // row 1, four tiles to a row, so 3 + 8 * (1 + 4 * (2 + 4)) = 203.
    const int index =
        tx % kTileWidth +
        kTileWidth * (ty % kTileHeight + kTileHeight * (tx / kTileWidth + (ty / kTileHeight) * (width() / kTileWidth)));
    texels_[static_cast<std::size_t>(index)] = value;
}

void FontImage::inkRect(int cell, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) set(cell, x, y, kInk);
    }
}

void FontImage::marker(int cell, int from, int to) {
    for (int x = 0; x < cellWidth_; ++x) set(cell, x, cellHeight_ - 1, x >= from && x < to ? kClear : kInk);
}

void FontImage::makeTexture(Texture& texture) {
    texture.createBuffer(width(), height(), Texture::kIA4, texels_.data());
}

}  // namespace ambrel::test
