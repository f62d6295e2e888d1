#pragma once
// The text printer of the 2D screens: lays a text out in a box (wrapping, line widths, horizontal
// and vertical binding), follows control characters and escape sequences that change colour,
// gradient, spacing, font size and position, and draws each glyph through the font.
#include <cstdint>

#include "game/screens/gx_2d.h"

class Q2DFont;

class Q2DPrint {
public:
    static constexpr int kMaxTextBytes = 1024;  // a layout uses at most this much of a text
    static constexpr int kLineTableSize = kMaxTextBytes + 1;
    static constexpr int kEndOfLines = 65535;  // ends the table of measured line widths

    // A null font is fatal.
    Q2DPrint(Q2DFont* font, int charSpacing, int lineSpacing, const q2d::Rgba& colour, const q2d::Rgba& gradientColour);

    void locate(int x, int y);
    // Measures, binds and draws the text inside the box, starting at the pen.
    void layoutText(const char* text, int boxWidth, int boxHeight, int hBinding, int vBinding, int xOffset,
                    int yOffset);
    // One pass over at most `length` bytes (or up to a NUL). Measuring (draw false) writes every
    // line's width, rounded, into `lines`, ended by kEndOfLines; drawing shifts each line by its
    // entry of `lines` (kLineTableSize entries). Returns the lowest pen line a character stood on (0 when none).
    float print(const char* text, int length, float wrapWidth, int* lines, bool draw);
    // The current values back to the defaults.
    void resetToDefaults();

    Q2DFont* font = nullptr;
    int defaultCharSpacing = 0;
    int defaultLineSpacing = 0;
    std::uint8_t defaultGradient = 1;
    int originX = 0;
    int originY = 0;
    float penX = 0.0f;
    float penY = 0.0f;
    float lastAdvance = 0.0f;
    q2d::Rgba colour, defaultColour;
    q2d::Rgba gradientColour, defaultGradientColour;
    int defaultTabWidth = 0;
    int defaultFontWidth = 0;
    int defaultFontHeight = 0;
    int charSpacing = 0;
    int lineSpacing = 0;
    std::uint8_t gradient = 1;
    int tabWidth = 0;
    int fontWidth = 0;
    int fontHeight = 0;

private:
    // Reads an escape at text[i] (the escape byte); returns the bytes it used, 0 when it is not one.
    int escape(const char* text, int i, int length, int& line, float x0, float y0, int* lines, bool draw,
               float& lineWidth);
    void setGlyphColours(bool startOfPass);
};

namespace zen {

// One line of text in the font at (x, y) of the current 2D context, bound in a box `boxWidth` wide
// (binding as a text box's: 0 centred, 1 right, 2 left), in two colours: the debug screens' lists.
void printLine(Q2DFont* font, const char* text, int x, int y, int boxWidth, int hBinding, const q2d::Rgba& top,
               const q2d::Rgba& bottom);
// The height of one line of the font.
int fontLineHeight(const Q2DFont* font);

}  // namespace zen
