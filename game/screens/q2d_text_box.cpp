/*
 * Prints a pane's text with a font object built from the box's font name, and fills number boxes
 * found by tag. loadResource has to run before a draw, since drawSelf takes the glyph set-up and
 * the tab width from the font. Each draw sets up a new printer, lays the text out in the pane's
 * rectangle and keeps the final pen position as the cursor.
 */
#include "game/screens/q2d_text_box.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/screens/q2d_font.h"
#include "game/screens/q2d_print.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"Q2DTextBox"};
const ambrel::ModuleLog kDigitLog{"drawHiScore"};
constexpr int kTabCellsPerStop = 4;

char* copyText(const char* text) {
    if (text == nullptr) return nullptr;
    auto* copy = new char[std::strlen(text) + 1];
    std::strcpy(copy, text);
    return copy;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
std::int16_t roundAway(float v) { return static_cast<std::int16_t>(std::lround(v)); }

Q2DTextBox* findTextBox(Q2DPane* root, std::uint32_t tag) {
    Q2DPane* pane = root->search(tag, true);
    if (pane->kind != Q2DPane::kTextBox) {
        // Takes the tag's characters from the highest byte down: a shift of 24 for i = 0, none for
        // i = 3.
        const auto c = [tag](int i) { return static_cast<char>((tag >> (24 - 8 * i)) & 0xFF); };
        kDigitLog.print("tag <%c%c%c%c> is not TextBox Pane. \n", c(0), c(1), c(2), c(3));
        kDigitLog.error("tag <%c%c%c%c> is not TextBox Pane. \n", c(0), c(1), c(2), c(3));
    }
    return static_cast<Q2DTextBox*>(pane);
}

}  // namespace

Q2DTextBox::~Q2DTextBox() {
    delete[] fontName;
    delete[] text;
    delete font;
}

void Q2DTextBox::setText(const char* newText) {
    // The copy is made before the old buffer goes, so a caller may pass the box's own text.
    char* copy = copyText(newText);
    delete[] text;
    text = copy;
}

void Q2DTextBox::setFontName(const char* name) {
    char* copy = copyText(name);
    delete[] fontName;
    fontName = copy;
}

void Q2DTextBox::loadResource() {
    delete font;
    font = new Q2DFont(fontName != nullptr ? fontName : "");
}

void Q2DTextBox::makeResident() {
    if (font != nullptr) font->resource->texture->makeResident();
}

void Q2DTextBox::draw(int x, int y) { drawSelf(x, y, q2d::identity()); }

void Q2DTextBox::drawSelf(int x, int y, const Matrix4f& matrix) {
    if (font == nullptr) kLog.error("逝ってよし！\n");
    font->setupDraw();
    q2d::loadPosition(q2d::product(matrix, globalMatrix));
    Q2DPrint printer(font, charSpacing, lineSpacing, colour, gradientColour);
    printer.defaultGradient = 1;
    printer.defaultTabWidth = kTabCellsPerStop * font->cellWidth;
    // A negative size from the layout counts as 0.
    printer.defaultFontWidth = std::max<int>(fontWidth, 0);
    printer.defaultFontHeight = std::max<int>(fontHeight, 0);
    printer.resetToDefaults();
    printer.locate(x, y);
    printer.layoutText(textOrEmpty(), width(), height(), static_cast<int>(hBinding), static_cast<int>(vBinding),
                       textOffsetX, textOffsetY);
    cursorX = roundAway(printer.penX);
    cursorY = roundAway(printer.penY);
}

namespace zen {

namespace {

// The last `places` decimal digits of value, or as many '*' when it is negative.
void setDigitText(Q2DPane* root, std::uint32_t tag, int value, int places) {
    Q2DTextBox* box = findTextBox(root, tag);
    // The stars stay for a negative value and are cut to length below. With two places, 7 gives
    // "07" and 123 gives 123 % 100 = "23"; with four, 12345 gives "2345".
    char digits[8] = "****";
    int modulus = 1;
    for (int i = 0; i < places; ++i) modulus *= 10;
    if (value >= 0) std::snprintf(digits, sizeof digits, "%0*d", places, value % modulus);
    digits[places] = '\0';
    box->setText(digits);
}

}  // namespace

void setDigitText4(Q2DPane* root, std::uint32_t tag, int value) { setDigitText(root, tag, value, 4); }

void setDigitText2(Q2DPane* root, std::uint32_t tag, int value) { setDigitText(root, tag, value, 2); }

}  // namespace zen
