#pragma once
// A font drawn from a texture of equal glyph cells, with the visible extent of each glyph.
#include <vector>

struct Texture;

class Font {
public:
    static constexpr int kColumns = 16;  // the console font's cells across
    static constexpr int kRows = 8;
    static constexpr int kGridColumns = 21;  // the big font's cells across

    // Where a glyph's visible texels lie inside its cell (width 0: an empty cell).
    struct Glyph {
        int left = 0;
        int width = 0;
    };

    // A texture of 16 x 8 cells.
    void setTexture(Texture* fontTexture);
    // A texture of 21 cells across and `gridRows` down.
    void setTextureGrid(Texture* fontTexture, int gridRows);

    Texture* texture = nullptr;
    int columns = 0;
    int rows = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    std::vector<Glyph> glyphs;  // row by row

private:
    void build(Texture* fontTexture, int cellColumns, int cellRows);
};
