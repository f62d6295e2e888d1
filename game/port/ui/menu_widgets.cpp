/*
 * Draws the menus' boxes, windows, dialogs, titles, label rows, hint lines and pictures, mostly in
 * one of two ways chosen by whether the text layer is open. With the layer open, panels, texts and
 * pictures become panes that appear when the layer closes; otherwise gradient boxes go straight to
 * the renderer with console text on top. Renderer boxes drawn while the layer is open therefore
 * end up beneath its panes, which is how windows and titles get their shadows. State passes to
 * other code through textBand, set by a window, and lastHintLine, filled by a hint line.
 */
#include "game/port/ui/menu_widgets.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/port/achievements.h"
#include "game/port/ui/notification_log.h"
#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::ui {

namespace {

// A larger step means fewer fills but coarser corners, since both the colour and the corner inset
// are worked out once per band.
constexpr int kBandStep = 2;  // rows of one gradient band
constexpr Rgba kShadow{0, 0, 0, 120};
constexpr int kShadowOffset = 8, kShadowRadius = 26;
constexpr int kWindowInset = 22;

// Null until the system exists and has a renderer, so callers test the result; roundedBox then
// draws nothing.
Graphics* renderer() { return gsys != nullptr ? static_cast<Graphics*>(gsys->renderer) : nullptr; }

void roundedBox(int x, int y, int w, int h, int radius, Rgba top, Rgba bottom) {
    if (Graphics* r = renderer()) fillRoundedRect(*r, x, y, w, h, radius, top, bottom);
}

int textWidthAny(const char* text) { return menuTextWidth(text); }

// Text centred on the box: through the layer's band when it is open, at the console otherwise.
void drawCentredLine(int x, int w, int y, const char* text, Rgba colour, Rgba outline, int size, int height) {
    // The layer branch has no use for outline, and the console branch none for size and height,
    // which is why console callers pass 0 for both. Text wider than w starts left of x and sticks
    // out evenly on both sides.
    if (textLayerOpen()) {
        const int width = textWidth(text, size);
        drawText(x + (w - width) / 2, y, text, colour, size, height);
    } else {
        drawTextf(x + (w - textWidthAny(text)) / 2, y, "%s", colour, outline, text);
    }
}

}  // namespace

void fillRoundedRect(Graphics& renderer, int x, int y, int w, int h, int radius, Rgba top, Rgba bottom) {
    if (w < 1 || h < 1) return;
    // Limiting the radius to half of each side keeps opposite corners from overlapping. A radius
    // of zero or less matches neither corner test below and gives square corners.
    const int r = std::min({radius, h / 2, w / 2});
    for (int i = 0; y + i < y + h; i += kBandStep) {
        int inset = 0;
        // l is the distance from the nearer horizontal edge, and the circle equation turns it into
        // the inset of both ends. With r = 8, the bands at i = 0, 2, 4 and 6 are inset by 8, 3, 2
        // and 1 pixels.
        if (i < r || i > h - r) {
            const int l = i < r ? i : h - i;
            inset = r - static_cast<int>(std::floor(std::sqrt(static_cast<double>(r * r - (r - l) * (r - l)))));
        }
        // t is taken at the band's first row, so the top colour is met exactly and the bottom one
        // only approached: with h = 20 the last band starts at i = 18 and has t = 0.9.
        const float t = std::clamp(static_cast<float>(i) / static_cast<float>(h), 0.0f, 1.0f);
        const auto mix = [t](std::uint8_t a, std::uint8_t b) {
            // b - a is computed as int, so a channel may also fall: from 58 to 7 at t = 0.5 gives
            // 32.5, cut to 32.
            return static_cast<std::uint8_t>(static_cast<float>(a) + static_cast<float>(b - a) * t);
        };
        const Colour colour{mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), mix(top.a, bottom.a)};
        renderer.setPrimaryColour(colour, true);
        // The rectangle is given by its corners, not by a size. The min cuts the last band to one
        // row when h is odd.
        renderer.fillRect(RectArea{x + inset, y + i, x + w - inset, std::min(y + h, y + i + kBandStep)});
    }
}

void drawBox(int x, int y, int w, int h, int style) {
    if (textLayerOpen()) {
        drawPanel(x, y, w, h, style);
    } else if (style == 2) {
        roundedBox(x, y, w, h, 8, Rgba{58, 51, 31, 235}, Rgba{7, 7, 8, 245});
    } else {
        roundedBox(x, y, w, h, 10, Rgba{24, 30, 52, 235}, Rgba{8, 11, 24, 245});
    }
}

void drawWindow(int x, int y, int w, int h, int radius) {
    if (textLayerOpen()) {
        // Drawn at once by the renderer, while the panel waits for the layer to close, so the
        // shadow lies under it. It ends 8 pixels inside each edge of the window.
        roundedBox(x + kShadowOffset, y + kShadowOffset, w - 2 * kShadowOffset, h - 2 * kShadowOffset, kShadowRadius,
                   kShadow, kShadow);
        drawPanel(x, y, w, h, 3);
        // Texts placed after the window are fitted into this band, which stays set after the
        // return. A window at x = 100 with w = 300 gives [122, 378). The console branch leaves the
        // band alone.
        textBand = {x + kWindowInset, x + w - kWindowInset};
        return;
    }
    if (w <= 0 || h <= 0) return;
    // Offsets and size changes relative to the window, painted in array order so that each later
    // layer covers part of the earlier ones. For a 200 by 100 window of radius 26, the third entry
    // is 194 by 92 at (+3, +4) with radius 23.
    struct Layer {
        int dx, dy, dw, dh, dr;
        Rgba top, bottom;
    };
    const Layer layers[] = {
        {7, 9, 0, 0, 0, {0, 0, 0, 150}, {0, 0, 0, 220}},
        {0, 0, 0, 0, 0, {225, 232, 242, 245}, {54, 58, 66, 255}},
        {3, 4, -6, -8, -3, {32, 34, 40, 255}, {3, 4, 7, 255}},
        {9, 10, -18, -20, -8, {41, 49, 83, 248}, {12, 17, 35, 252}},
    };
    for (const Layer& l : layers) {
        // A small window loses its inner layers first: at w = 18 the last entry has no width left
        // and is skipped.
        if (w + l.dw > 0 && h + l.dh > 0)
            roundedBox(x + l.dx, y + l.dy, w + l.dw, h + l.dh, radius + l.dr, l.top, l.bottom);
    }
    constexpr int kGlossHeight = 16, kGlossRadius = 9;
    if (w - 36 > 0)
        roundedBox(x + 18, y + 12, w - 36, kGlossHeight, kGlossRadius, Rgba{255, 255, 255, 76}, Rgba{128, 151, 196, 4});
}

void drawDialog(int x, int y, int w, int h, const char* title, const char* first, const char* second) {
    constexpr Rgba kTitle{255, 207, 75, 255};
    constexpr Rgba kLine{205, 239, 250, 255};
    if (textLayerOpen()) {
        // Removes every pane placed earlier in this layer, so anything that should show together
        // with the dialog must be placed after this call. Boxes already drawn through the renderer
        // are not affected.
        discardPlacedPanes();
        drawPanel(x, y, w, h, 0);
        drawPanel(x, y, w, h, 1);
        drawCentredLine(x, w, y + 10, title, kTitle, kTitle, 14, 20);
        drawCentredLine(x, w, y + h - 39, first, kLine, kLine, 10, 15);
        drawCentredLine(x, w, y + h - 23, second, kLine, kLine, 10, 15);
        return;
    }
    roundedBox(x, y, w, h, 14, Rgba{5, 7, 12, 255}, Rgba{0, 1, 4, 255});
    if (w >= 9) roundedBox(x + 4, y + 4, w - 8, 30, 11, Rgba{74, 84, 112, 255}, Rgba{18, 23, 40, 255});
    drawCentredLine(x, w, y + 12, title, kTitle, Rgba{49, 20, 0, 255}, 0, 0);
    drawCentredLine(x, w, y + h - 39, first, kLine, Rgba{0, 8, 13, 255}, 0, 0);
    drawCentredLine(x, w, y + h - 23, second, kLine, Rgba{0, 8, 13, 255}, 0, 0);
}

void drawLabelValue(int x, int y, int w, const char* label, const char* value, bool selected) {
    constexpr int kGap = 14;
    Rgba colour{185, 237, 255, 255}, outline{0, 9, 15, 255};
    if (selected) {
        // The highlight box belongs to the console look; with the layer open a selected row is
        // marked by the arrow and the colours alone.
        if (!textLayerOpen() && w > 0) roundedBox(x, y - 3, w, 22, 8, Rgba{58, 51, 31, 235}, Rgba{7, 7, 8, 245});
        drawTextf(x + 10, y, "%s", Rgba{255, 229, 120, 255}, Rgba{48, 18, 0, 255}, ">");
        colour = {255, 190, 28, 255};
        outline = {62, 25, 0, 255};
    }
    // The label ends and the value starts kGap pixels from the middle, so rows of equal x and w
    // line up whatever their texts. With x = 0, w = 300 and a 60 pixel label, the label runs from
    // 76 to 136 and the value starts at 164.
    drawTextf(x + w / 2 - menuTextWidth(label) - kGap, y, "%s", colour, outline, label);
    drawTextf(x + w / 2 + kGap, y, "%s", colour, outline, value);
}

void drawToastLine(int centreX, int y) {
    const Notification note = currentNotification();
    // The tick count decides whether the note is still due, so calling this every frame is enough
    // for the line to go away.
    if (!notificationShown(note, SDL_GetTicks())) return;
    const Rgba colour = note.error ? Rgba{255, 140, 140, 255} : Rgba{150, 235, 170, 255};
    drawTextf(centreX - menuTextWidth(note.text) / 2, y, "%s", colour, Rgba{10, 16, 36, 255}, note.text);
}

void drawTitle(int x, int y, int w, const char* title) {
    if (textLayerOpen()) {
        constexpr int kTitleSize = 22, kTitleHeight = 32, kPlateHeight = 68, kShadowHeight = 52;
        const int d = textWidth(title, kTitleSize);
        // The plate is at least 270 wide and otherwise leaves 60 pixels on each side of the title,
        // but w has the last word: a 200 pixel title asks for 320 and gets less in a narrower
        // area.
        const int pw = std::min(w, std::max(270, d + 120));
        const int px = x + (w - pw) / 2;
        // From y = 90 on there is room to lift the whole plate above y: y = 100 puts it at 18 to
        // 86. Nearer the top it starts just 18 pixels above y.
        const int top = y >= 90 ? y - 82 : y - 18;
        roundedBox(px + kShadowOffset, top + kShadowOffset, pw - 2 * kShadowOffset, kShadowHeight, 20, kShadow,
                   kShadow);
        drawPanel(px, top, pw, kPlateHeight, 3);
        drawTextWithShadow(px + (pw - d) / 2, top + 16, title, Rgba{225, 255, 255, 255}, Rgba{170, 225, 235, 255},
                           kTitleSize, kTitleHeight);
        return;
    }
    const int d = menuTextWidth(title);
    int pw = std::max(250, d + 92);
    int gx = 0;
    bool plate = true;
    // The plate needs a margin of 35 pixels on each side. With w = 320 a 250 pixel plate just
    // fits; with w = 300 it is cut to 230; below 71 nothing would remain, so the title is drawn
    // without a plate.
    if (pw < w - 69) {
        gx = x + (w - pw) / 2;
    } else if (w < 71) {
        plate = false;
    } else {
        pw = w - 70;
        gx = x + 35;
    }
    if (plate) {
        roundedBox(gx + 5, y - 11, pw, 52, 18, Rgba{0, 0, 0, 130}, Rgba{0, 0, 0, 210});
        roundedBox(gx, y - 18, pw, 52, 18, Rgba{224, 230, 238, 220}, Rgba{66, 70, 78, 245});
        if (pw >= 7) roundedBox(gx + 3, y - 14, pw - 6, 44, 15, Rgba{20, 22, 27, 248}, Rgba{2, 3, 5, 252});
        if (pw >= 21) roundedBox(gx + 10, y - 10, pw - 20, 16, 10, Rgba{255, 255, 255, 92}, Rgba{255, 255, 255, 2});
    }
    drawTextf(x + w / 2 - d / 2, y + 2, "%s", Rgba{218, 255, 255, 255}, Rgba{0, 8, 12, 255}, title);
}

namespace {

constexpr int kSegmentCapacity = 256;  // bytes of one plain segment with the terminator
constexpr int kHintSegments = 64;

bool isButtonLetter(const char* text, int i) {
    const char c = text[i];
    // strchr also finds the terminator of its set, so '\0' has to be ruled out separately. That
    // also makes reading text[i + 1] below valid.
    if (std::strchr("ABXYZ", c) == nullptr || c == '\0') return false;
    // A button letter must start the text or follow a space, and be followed by a space, slash or
    // colon. Thus the A in "A: OK" counts, while the one in "BACK" does not.
    if (i > 0 && text[i - 1] != ' ') return false;
    const char next = text[i + 1];
    return next == ' ' || next == '/' || next == ':';
}

Texture* buttonPicture(char letter) {
    switch (letter) {
        case 'A':
            return kitTexture(KitTexture::ButtonA);
        case 'B':
            return kitTexture(KitTexture::ButtonB);
        case 'X':
            return kitTexture(KitTexture::ButtonX);
        case 'Y':
            return kitTexture(KitTexture::ButtonY);
        default:
            return kitTexture(KitTexture::ButtonZ);
    }
}

// The text cut at its button letters: segment i, then (when letters[i] is not 0) that button.
struct HintPieces {
    // The zero fill ends every segment and marks pieces without a button, as splitHint writes
    // neither a terminator nor an empty letter. It must be given cleared pieces.
    char segments[kHintSegments][kSegmentCapacity] = {};
    char letters[kHintSegments] = {};
    int count = 0;
};

void splitHint(const char* text, HintPieces& pieces) {
    int length = 0;
    pieces.count = 1;
    for (int i = 0; text[i] != '\0'; ++i) {
        // "A: OK  B: Back" gives an empty segment with A, ": OK  " with B, and ": Back" with no
        // letter. Once all 64 pieces are in use, further button letters stay in the text of the
        // last one.
        if (isButtonLetter(text, i) && pieces.count < kHintSegments) {
            pieces.letters[pieces.count - 1] = text[i];
            ++pieces.count;
            length = 0;
            continue;
        }
        // Bytes beyond 255 in one segment are dropped, which keeps the final zero in place.
        if (length < kSegmentCapacity - 1) pieces.segments[pieces.count - 1][length++] = text[i];
    }
}

}  // namespace

void drawHintLine(int centreX, int y, const char* text, Rgba colour, int maxWidth) {
    if (text == nullptr) text = "";
    if (!textLayerOpen()) {
        drawTextf(centreX - menuTextWidth(text) / 2, y, "%s", colour, Rgba{8, 12, 28, 255}, text);
        return;
    }
    // Only the layer branch records the line; a hint drawn at the console leaves the previous
    // record as it was.
    lastHintLine.count = 0;
    static HintPieces pieces;  // no allocation per frame
    pieces = HintPieces{};
    splitHint(text, pieces);
    constexpr int kFullSize = 14, kFullGlyph = 26, kFullLine = 20, kSmallestSize = 10;
    // Must add up the same widths as the drawing loop below, or the line would no longer be
    // centred.
    const auto measure = [&](int size, int glyph) {
        int total = 0;
        for (int i = 0; i < pieces.count; ++i) {
            total += textWidth(pieces.segments[i], size);
            if (pieces.letters[i] != 0) total += glyph;
        }
        return total;
    };
    int size = kFullSize, glyph = kFullGlyph, line = kFullLine;
    int total = measure(size, glyph);
    if (total > maxWidth) {
        // Shrinks text, pictures and line height together until the line fits: size 12 gives a 22
        // pixel glyph and a 17 pixel line. The break at the smallest size keeps size at 10,
        // matching glyph and line, even if the text is still too wide; it then overhangs both
        // sides.
        for (size = kFullSize - 1; size >= kSmallestSize; --size) {
            glyph = kFullGlyph * size / kFullSize;
            line = kFullLine * size / kFullSize;
            total = measure(size, glyph);
            if (total <= maxWidth || size == kSmallestSize) break;
        }
    }
    int x = centreX - total / 2;
    for (int i = 0; i < pieces.count; ++i) {
        const char* segment = pieces.segments[i];
        if (segment[0] != '\0') {
            if (largeMenuText) {
                // The shadow is the same segment at 35 percent of the alpha, 255 becoming 89,
                // placed before the text and 6 pixels lower at full size.
                Rgba shadow = colour;
                shadow.a = static_cast<std::uint8_t>(static_cast<float>(colour.a) * 0.35f);
                drawText(x, y + line / 4 + 1, segment, shadow, size, line);
            }
            drawText(x, y, segment, colour, size, line);
            x += textWidth(segment, size);
        }
        const char letter = pieces.letters[i];
        if (letter == 0) continue;
        // Stores the glyph's left edge before x moves on. Glyphs beyond the capacity are still
        // drawn, just not recorded.
        if (lastHintLine.count < kHintGlyphCapacity) lastHintLine.glyphs[lastHintLine.count++] = {letter, x};
        if (Texture* picture = buttonPicture(letter)) {
            // Centres the picture on the line and lifts it one pixel: a 26 pixel glyph on a 20
            // pixel line starts 4 pixels above y.
            drawImage(x, y + (line - glyph) / 2 - 1, glyph, glyph, picture, 1.0f, 1.0f, Rgba{255, 255, 255, 255}, 0.0f);
        } else {
            // Without a picture the letter is centred in the same glyph width, so the measured
            // total holds either way.
            const char alone[2] = {letter, '\0'};
            drawText(x + (glyph - textWidth(alone, size)) / 2, y, alone, colour, size, line);
        }
        x += glyph;
    }
    lastHintLine.endX = x;
    lastHintLine.top = y;
    lastHintLine.lineHeight = line;
}

Texture* achievementIcon(int id) {
    if (id < 0 || id >= achievements::kCount) return nullptr;
    // Indexed by ship part index. The numbers do not follow an even step (26, 27, 29, 31, 32),
    // hence a table: index 3 gives image010.bti and index 12 gives image027.bti.
    constexpr int kPartImages[] = {4,  6,  8,  10, 12, 14, 16, 18, 20, 22, 24, 26, 27, 29, 31,
                                   32, 34, 36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60};
    char name[64];
    const std::uint32_t part = achievements::table[static_cast<std::size_t>(id)].partId;
    if (part != 0) {
        // An absent shipPartIndex is treated like an unknown part, and both end at the rocket
        // picture.
        const int p = shipPartIndex != nullptr ? shipPartIndex(part) : -1;
        if (p >= 0 && p < static_cast<int>(std::size(kPartImages))) {
            std::snprintf(name, sizeof name, "screen/tex/image%03d.bti", kPartImages[p]);
        } else {
            std::snprintf(name, sizeof name, "screen/tex/i_rocket.bti");
        }
        return loadMenuTexture(name);
    }
    // The picture for ids that have neither a ship part nor a case below.
    const char* picture = "screen/tex/parts32.bti";
    switch (id) {
        case 19:
            picture = "screen/tex/rp_f64.bti";
            break;
        case 20:
            picture = "screen/tex/yp_f64.bti";
            break;
        case 21:
            picture = "screen/tex/bp_f64.bti";
            break;
        case 33:
            picture = "screen/tex/end_navi.bti";
            break;
        case 34:
        case 41:
            picture = "screen/tex/ca_snap.bti";
            break;
        case 35:
            picture = "screen/tex/rocket2.bti";
            break;
        case 36:
            picture = "screen/tex/c_star.bti";
            break;
        case 37:
        case 40:
            picture = "screen/tex/fo_snap.bti";
            break;
        case 38:
            picture = "screen/tex/sun_64.bti";
            break;
        case 39:
            picture = "screen/tex/pr_snap.bti";
            break;
        case 42:
            picture = "screen/tex/ya_snap.bti";
            break;
        case 43:
            picture = "screen/tex/ga_snap.bti";
            break;
        default:
            break;
    }
    return loadMenuTexture(picture);
}

// Returns the width taken up, or 0 when there is no picture, so a caller can place what follows
// beside it.
int drawArtPicture(const char* name, int x, int y, int maxWidth, int height) {
    if (name == nullptr || name[0] == '\0' || artTexture == nullptr) return 0;
    char path[512];
    std::snprintf(path, sizeof path, "@%s", name);
    const ArtTexture art = artTexture(path);
    if (art.texture == nullptr || art.width <= 0 || art.height <= 0) return 0;
    if (height <= 0) return 0;
    // Keeps the proportions at the given height: 300 by 200 art at height 60 is 90 wide. When
    // maxWidth is smaller, only the width gives way and the picture is squeezed.
    const int width = std::min(maxWidth, art.width * height / art.height);
    if (width <= 0) return 0;
    // The art may fill only part of its texture, so the layer needs the used share: 300 of 512
    // texels gives about 0.586. The renderer branch passes the same area in texels instead.
    const float right = static_cast<float>(art.width) / static_cast<float>(std::max<int>(art.texture->width, 1));
    const float bottom = static_cast<float>(art.height) / static_cast<float>(std::max<int>(art.texture->height, 1));
    if (textLayerOpen()) {
        drawImage(x, y, width, height, art.texture, right, bottom, Rgba{255, 255, 255, 255}, 0.0f);
    } else if (Graphics* r = renderer()) {
        r->setPrimaryColour(Colour{255, 255, 255, 255}, true);
        r->useTexture(art.texture, 0);
        const RectArea texels{0, 0, art.width, art.height};
        r->drawTexturedRect(RectArea{x, y, x + width, y + height}, texels, nullptr);
    }
    return width;
}

}  // namespace ambrel::ui
