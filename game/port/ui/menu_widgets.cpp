#include "game/port/ui/menu_widgets.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "game/port/ui/notification_log.h"
#include "src/sysBrisel/bgx_graphics.h"
#include "src/sysBrisel/colour.h"
#include "src/sysBrisel/system.h"

namespace ambrel::ui {

namespace {

constexpr int kBandStep = 2;  // rows of one gradient band
constexpr Rgba kShadow{0, 0, 0, 120};
constexpr int kShadowOffset = 8, kShadowRadius = 26;
constexpr int kWindowInset = 22;

Graphics* renderer() { return gsys != nullptr ? static_cast<Graphics*>(gsys->renderer) : nullptr; }

void roundedBox(int x, int y, int w, int h, int radius, Rgba top, Rgba bottom) {
    if (Graphics* r = renderer()) fillRoundedRect(*r, x, y, w, h, radius, top, bottom);
}

int textWidthAny(const char* text) { return menuTextWidth(text); }

// Text centred on the box: through the layer's band when it is open, at the console otherwise.
void drawCentredLine(int x, int w, int y, const char* text, Rgba colour, Rgba outline, int size, int height) {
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
    const int r = std::min({radius, h / 2, w / 2});
    for (int i = 0; y + i < y + h; i += kBandStep) {
        int inset = 0;
        if (i < r || i > h - r) {
            const int l = i < r ? i : h - i;
            inset = r - static_cast<int>(std::floor(std::sqrt(static_cast<double>(r * r - (r - l) * (r - l)))));
        }
        const float t = std::clamp(static_cast<float>(i) / static_cast<float>(h), 0.0f, 1.0f);
        const auto mix = [t](std::uint8_t a, std::uint8_t b) {
            return static_cast<std::uint8_t>(static_cast<float>(a) + static_cast<float>(b - a) * t);
        };
        const Colour colour{mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), mix(top.a, bottom.a)};
        renderer.setPrimaryColour(colour, true);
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
        roundedBox(x + kShadowOffset, y + kShadowOffset, w - 2 * kShadowOffset, h - 2 * kShadowOffset, kShadowRadius,
                   kShadow, kShadow);
        drawPanel(x, y, w, h, 3);
        textBand = {x + kWindowInset, x + w - kWindowInset};
        return;
    }
    if (w <= 0 || h <= 0) return;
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
        if (!textLayerOpen() && w > 0) roundedBox(x, y - 3, w, 22, 8, Rgba{58, 51, 31, 235}, Rgba{7, 7, 8, 245});
        drawTextf(x + 10, y, "%s", Rgba{255, 229, 120, 255}, Rgba{48, 18, 0, 255}, ">");
        colour = {255, 190, 28, 255};
        outline = {62, 25, 0, 255};
    }
    drawTextf(x + w / 2 - menuTextWidth(label) - kGap, y, "%s", colour, outline, label);
    drawTextf(x + w / 2 + kGap, y, "%s", colour, outline, value);
}

void drawToastLine(int centreX, int y) {
    const Notification note = currentNotification();
    if (!notificationShown(note, SDL_GetTicks())) return;
    const Rgba colour = note.error ? Rgba{255, 140, 140, 255} : Rgba{150, 235, 170, 255};
    drawTextf(centreX - menuTextWidth(note.text) / 2, y, "%s", colour, Rgba{10, 16, 36, 255}, note.text);
}

}  // namespace ambrel::ui
