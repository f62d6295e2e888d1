#pragma once
// A bitmap font drawn from a texture of equal character cells. The glyph table is measured from
// the texture itself: the ink of each cell gives the drawn extent, and the cell's last row marks
// the pen origin and advance with a run of clear texels.
#include <cstdint>
#include <vector>

struct Texture;

class Font {
public:
    static constexpr int kColumns = 16;  // the console font's cells across
    static constexpr int kRows = 8;
    static constexpr int kGridColumns = 21;     // the big font's cells across
    static constexpr int kFirstCharacter = 32;  // glyph 0 is the space
    static constexpr int kMissingGlyph = 95;    // two-byte characters outside the conversion table

    struct Glyph {
        std::int16_t x = 0;        // texel x of the drawn left edge (cell x + left trim)
        std::int16_t y = 0;        // texel y of the cell's top
        std::int16_t width = 0;    // drawn width in texels (negative for a cell without ink)
        std::int16_t height = 0;   // the cell's height without its marker row
        std::int16_t advance = 0;  // pen advance in pixels
        std::int16_t offset = 0;   // how far left of the pen the left edge is drawn
        std::int32_t texLeft = 0;
        std::int32_t texTop = 0;
        std::int32_t texRight = 0;
        std::int32_t texBottom = 0;
    };

    // A texture of 16 x 8 cells.
    void setTexture(Texture* fontTexture);
    // A texture of 21 cells across and `gridRows` down.
    void setTextureGrid(Texture* fontTexture, int gridRows);

    // The glyph of the character starting at `text`; `length` is set to its bytes (1 or 2). A byte
    // with the top bit set starts a two-byte Shift-JIS character.
    static int glyphIndex(const char* text, int& length);
    // The glyph of a two-byte Shift-JIS code.
    static int shiftJisGlyph(int code);
    // The sum of the glyphs' advances plus 1; 1 for an empty text.
    int textWidth(const char* text) const;

    // The glyph for an index; indices outside the table give glyph 0.
    const Glyph& glyph(int index) const;

    Texture* texture = nullptr;
    int columns = 0;
    int rows = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    std::vector<Glyph> glyphs;  // row by row

private:
    void build(Texture* fontTexture, int cellColumns, int cellRows);
    Glyph measureCell(int cellX, int cellY) const;
};
