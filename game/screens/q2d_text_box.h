#pragma once
// Text inside a pane's rectangle, printed with the game font in two colours (glyph tops and
// bottoms), bound horizontally and vertically, with the escape sequences of the printer.
#include <cstdint>

#include "game/screens/gx_2d.h"
#include "game/screens/q2d_pane.h"

class Q2DFont;

class Q2DTextBox : public Q2DPane {
public:
    enum HBinding : std::uint32_t { kCentreH = 0, kRight = 1, kLeft = 2 };
    enum VBinding : std::uint32_t { kCentreV = 0, kBottom = 1, kTop = 2 };

    Q2DTextBox() { kind = kTextBox; }
    ~Q2DTextBox() override;

    void loadResource() override;  // makes the font object from the font name
    void makeResident() override;
    void draw(int x, int y) override;
    void drawSelf(int x, int y, const Matrix4f& matrix) override;

    void setText(const char* newText);
    void setFontName(const char* name);
    const char* textOrEmpty() const { return text != nullptr ? text : ""; }

    char* fontName = nullptr;  // owned
    Q2DFont* font = nullptr;   // owned
    q2d::Rgba colour;
    q2d::Rgba gradientColour;
    std::uint32_t hBinding = kCentreH;
    std::uint32_t vBinding = kCentreV;
    std::int16_t charSpacing = 0;
    std::int16_t lineSpacing = 0;
    std::int16_t fontWidth = 0;
    std::int16_t fontHeight = 0;
    char* text = nullptr;  // owned
    std::int16_t textOffsetX = 0;
    std::int16_t textOffsetY = 0;
    std::int16_t cursorX = 0;
    std::int16_t cursorY = 0;
};

namespace zen {

// Four digits of value (thousands to units), or "****" when it is negative.
void setDigitText4(Q2DPane* root, std::uint32_t tag, int value);
// Two digits (tens and units), or "**".
void setDigitText2(Q2DPane* root, std::uint32_t tag, int value);

}  // namespace zen
