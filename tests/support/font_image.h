#pragma once
// Font textures for the tests: an IA4 image of equal character cells in the console's 8 x 4
// tiles, with ink and marker-row texels set one by one.
#include <cstdint>
#include <vector>

struct Texture;

namespace ambrel::test {

class FontImage {
public:
    static constexpr std::uint8_t kInk = 0xFF;  // white, opaque
    static constexpr std::uint8_t kClear = 0x00;

    FontImage(int columns, int rows, int cellWidth, int cellHeight);

    // Texels relative to a cell's top-left corner.
    void set(int cell, int x, int y, std::uint8_t value);
    void inkRect(int cell, int x0, int y0, int x1, int y1);  // inclusive
    // The cell's marker row: clear from `from` up to (not including) `to`, ink elsewhere.
    void marker(int cell, int from, int to);

    // Points the texture at this image's texels (which must outlive it).
    void makeTexture(Texture& texture);

    int width() const { return columns_ * cellWidth_; }
    int height() const { return rows_ * cellHeight_; }

private:
    int columns_, rows_, cellWidth_, cellHeight_;
    std::vector<std::uint8_t> texels_;
};

}  // namespace ambrel::test
