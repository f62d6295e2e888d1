#pragma once
// The composite pieces of the port's menus, built on the text layer: the menu window with its
// drop shadow, boxes, a dialog, the label-value row, the notification line, and the rounded
// gradient boxes drawn directly through the renderer (the look of every widget while the text
// layer is closed). Coordinates and colours as in the menu kit. Main thread only.
#include "game/port/ui/menu_kit.h"

class Graphics;

namespace ambrel::ui {

void fillRoundedRect(Graphics& renderer, int x, int y, int w, int h, int radius, Rgba top, Rgba bottom);
void drawBox(int x, int y, int w, int h, int style);
void drawWindow(int x, int y, int w, int h, int radius);
void drawDialog(int x, int y, int w, int h, const char* title, const char* first, const char* second);
void drawLabelValue(int x, int y, int w, const char* label, const char* value, bool selected);
// The current notification centred on x, while it is shown.
void drawToastLine(int centreX, int y);
void drawTitle(int x, int y, int w, const char* title);

// The last hint line drawn: its button pictures (menus make the A picture clickable).
inline constexpr int kHintGlyphCapacity = 8;
struct HintGlyph {
    char letter = 0;
    std::int32_t x = 0;
};
struct HintLine {
    HintGlyph glyphs[kHintGlyphCapacity] = {};
    int count = 0;
    std::int32_t endX = 0, top = 0, lineHeight = 0;
};
inline HintLine lastHintLine;
// A line of text whose button letters (A, B, X, Y or Z standing alone before a space, slash or
// colon) are drawn as the button pictures, shrunk to fit the maximum width.
void drawHintLine(int centreX, int y, const char* text, Rgba colour, int maxWidth);

// The ship part's index of a four-character part id (items and world objects), or -1.
inline int (*shipPartIndex)(std::uint32_t partId) = nullptr;
// The picture of an achievement (ids 0..43); null when missing.
Texture* achievementIcon(int id);

// An art picture of the HD models' catalogue: the texture (which may be larger than the picture)
// and the picture's own size.
struct ArtTexture {
    Texture* texture = nullptr;
    std::int32_t width = 0, height = 0;
};
inline ArtTexture (*artTexture)(const char* name) = nullptr;
// The art "@" + name, `height` pixels high at (x, y), at most maxWidth wide; the width used (0 for
// none).
inline constexpr int kArtPictureHeight = 96;
int drawArtPicture(const char* name, int x, int y, int maxWidth, int height = kArtPictureHeight);

}  // namespace ambrel::ui
