/*
 * Draws and measures menu text in two modes: through the layer's fonts while a text layer is open,
 * and through the console font otherwise. Shortening and word wrapping both measure with
 * menuTextWidthAt by default, so their breaks match the mode that drawMenuText will use. A caller
 * should therefore fit and draw a text under the same layer state.
 */
#include "game/port/menus/menu_text.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "game/custom/content_paths.h"
#include "game/port/ui/menu_kit.h"
#include "game/port/ui/menu_pane.h"
#include "game/port/ui/menu_widgets.h"
#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/render/texture.h"

namespace ambrel::menu {

namespace {

constexpr ui::Rgba kOutline{8, 12, 28, 255};
constexpr ui::Rgba kClosedBox{26, 30, 48, 220};
constexpr char kEllipsis[] = "...";

bool continuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// Removes the last whole UTF-8 character (a stray continuation run counts as one).
void dropLastCharacter(std::string& text) {
    while (!text.empty() && continuationByte(static_cast<unsigned char>(text.back()))) text.pop_back();
    // The loop above took the continuation bytes, so this takes the lead byte: for "é" (C3 A9), A9
    // goes first and C3 here.
    if (!text.empty()) text.pop_back();
}

// Copies as much of `text` as fits `capacity` bytes with the terminator, ending on a character.
void copyWhole(const std::string& text, char* out, std::size_t capacity) {
    if (capacity == 0) return;
    std::size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
    // With capacity 3, "aé" (61 C3 A9) starts at n = 2; text[2] is a continuation byte, so n drops
    // to 1 and only "a" is copied.
    if (n < text.size()) {
        // Cut before the character that the capacity would split.
        while (n > 0 && continuationByte(static_cast<unsigned char>(text[n]))) --n;
    }
    text.copy(out, n);
    out[n] = '\0';
}

}  // namespace

void drawMenuText(int x, int y, const char* text, ui::Rgba colour, int size, int height) {
    if (!ui::textLayerOpen()) {
        ui::drawTextf(x, y, "%s", colour, kOutline, text);
        return;
    }
    if (ui::largeMenuText) {
        ui::drawTextWithShadow(x, y, text, colour, colour, size, height);
    } else {
        ui::drawText(x, y, text, colour, size, height);
    }
    // Whatever pane was taken last (the text's own, or an earlier one once the pool is used up)
    // ends with the text's colour at its bottom.
    if (ui::MenuPane* pane = ui::lastPane()) pane->bottomColour = colour;
}

void drawMenuBox(Graphics& renderer, int x, int y, int w, int h) {
    if (ui::textLayerOpen()) {
        ui::drawPanel(x, y, w, h, 1);
        return;
    }
    renderer.setColour(Colour{kClosedBox.r, kClosedBox.g, kClosedBox.b, kClosedBox.a});
    renderer.fillRect(RectArea{x, y, x + w, y + h});
}

// The console font has one size, so `size` counts only in an open layer. Without a font every text
// measures 0, so nothing is shortened or wrapped.
int menuTextWidthAt(const char* text, int size) {
    if (ui::textLayerOpen()) return ui::textWidth(text, size);
    const Font* font = ui::consoleFont();
    return font != nullptr ? font->textWidth(text != nullptr ? text : "") : 0;
}

void fitTextMeasured(const char* text, char* out, std::size_t capacity, int maxWidth, int size, TextMeasure measure) {
    if (out == nullptr || capacity == 0) return;
    std::string copy = text != nullptr ? text : "";
    copyWhole(copy, out, capacity);
    if (measure(out, size) <= maxWidth) return;
    // Each try starts from the shortened copy and not from `out`, so the dots don't pile up:
    // "Hello" becomes "Hell...", then "Hel...". The copy loses one character per pass, which ends
    // the loop even if no width fits.
    for (;;) {
        if (copy.empty()) break;
        dropLastCharacter(copy);
        copyWhole(copy + kEllipsis, out, capacity);
        if (measure(out, size) <= maxWidth) return;
    }
    copyWhole(kEllipsis, out, capacity);
}

void fitText(const char* text, char* out, std::size_t capacity, int maxWidth, int size) {
    fitTextMeasured(text, out, capacity, maxWidth, size, menuTextWidthAt);
}

int drawParagraph(int x, int y, int width, const char* text, ui::Rgba colour, int bottom) {
    constexpr int kSize = 10, kHeight = 15, kLineStep = 20;
    int lines = 0;
    std::string line;
    const std::string all = text != nullptr ? text : "";
    std::size_t at = 0;
    // Only a line's top is tested against `bottom`: from y 100 with bottom 130, lines start at 100
    // and 120, and the second reaches 135.
    while (at < all.size() && y < bottom) {
        while (at < all.size() && std::isspace(static_cast<unsigned char>(all[at])) != 0) ++at;
        std::size_t end = at;
        while (end < all.size() && std::isspace(static_cast<unsigned char>(all[end])) == 0) ++end;
        // Only trailing white space was left, so there is no further word.
        if (end == at) break;
        const std::string word = all.substr(at, end - at);
        at = end;
        const std::string candidate = line.empty() ? word : line + " " + word;
        // A word wider than `width` is still accepted on an empty line; it is drawn whole and
        // sticks out, since words are not split.
        if (!line.empty() && menuTextWidthAt(candidate.c_str(), kSize) > width) {
            drawMenuText(x, y, line.c_str(), colour, kSize, kHeight);
            ++lines;
            y += kLineStep;
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.empty() && y < bottom) {
        drawMenuText(x, y, line.c_str(), colour, kSize, kHeight);
        ++lines;
    }
    return lines;
}

int drawCampaignPicture(const std::string& folder, const std::string& relative, int x, int y, int width,
                        int maxHeight) {
    if (relative.empty() || ui::artTexture == nullptr || width <= 0) return 0;
    const std::string art = contentPictureArt(folder, relative);
    if (art.empty()) return 0;
    const ui::ArtTexture picture = ui::artTexture(art.c_str());
    if (picture.texture == nullptr || picture.width <= 0 || picture.height <= 0) return 0;
    // The height follows the picture's proportions up to the cap: 640x480 at width 540 gives 405,
    // and a maxHeight of 160 lowers it to 160 while the width stays 540.
    const int height = std::min(maxHeight, width * picture.height / picture.width);
    // The two ratios are the part of the texture that the picture fills: 300 pixels in a 512 wide
    // texture give 0.586. The lower limit of 1 prevents a division by zero.
    ui::drawImage(
        x, y, width, height, picture.texture, float(picture.width) / float(std::max<int>(1, picture.texture->width)),
        float(picture.height) / float(std::max<int>(1, picture.texture->height)), ui::Rgba{255, 255, 255, 255}, 0.0f);
    return height;
}

}  // namespace ambrel::menu
