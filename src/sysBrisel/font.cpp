/*
 * Cuts a texture into equal cells and scans each cell's alpha for the columns its glyph covers.
 * Both setters go through build, which replaces the whole glyph table and reads the texture's size
 * and texels, so the texture must not be null.
 */
#include "src/sysBrisel/font.h"

#include "src/sysBrisel/texture.h"

void Font::setTexture(Texture* fontTexture) { build(fontTexture, kColumns, kRows); }

void Font::setTextureGrid(Texture* fontTexture, int gridRows) { build(fontTexture, kGridColumns, gridRows); }

void Font::build(Texture* fontTexture, int cellColumns, int cellRows) {
    texture = fontTexture;
    columns = cellColumns;
    rows = cellRows;
    cellWidth = cellColumns > 0 ? fontTexture->width / cellColumns : 0;
    cellHeight = cellRows > 0 ? fontTexture->height / cellRows : 0;
    glyphs.assign(static_cast<std::size_t>(cellColumns > 0 && cellRows > 0 ? cellColumns * cellRows : 0), Glyph{});
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Visible columns 3 to 9 give left 3 and width 7. A fully transparent cell leaves last
            // at -1 and keeps the default width of 0.
            int first = cellWidth;
            int last = -1;
            for (int x = 0; x < cellWidth; ++x) {
                for (int y = 0; y < cellHeight; ++y) {
                    if (fontTexture->getAlpha(column * cellWidth + x, row * cellHeight + y) == 0) continue;
                    if (x < first) first = x;
                    last = x;
                    // One visible texel settles the column.
                    break;
                }
            }
            if (last >= 0) glyphs[static_cast<std::size_t>(row * columns + column)] = Glyph{first, last - first + 1};
        }
    }
}
