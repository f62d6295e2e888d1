#pragma once
// The game font of the 2D screens: one texture, "bigFont.bti", of 21 x 42 character cells
// (ASCII, kana and punctuation, 588 kanji), measured once per font name, and the per-user font
// object that maps character codes to glyphs and draws them as coloured, textured quads.
#include <cstdint>

#include "game/screens/gx_2d.h"
#include "src/sysBrisel/render/font.h"

struct Texture;

// Texel extent, advance and bearing of one cell (the renderer's measured glyph).
using Q2DGlyph = Font::Glyph;

class Q2DFontResource {
public:
    static constexpr int kColumns = 21;
    static constexpr int kRows = 42;
    static constexpr int kGlyphCount = kColumns * kRows;
    static constexpr const char* kTextureName = "bigFont.bti";

    // The shared resource of that font name, built on first use and kept in the system's resource
    // list (kind "font") for good. A missing font texture is fatal.
    static Q2DFontResource* find(const char* name);

    Texture* texture = nullptr;
    int cellWidth = 0;
    int cellHeight = 0;
    Q2DGlyph glyphs[kGlyphCount];
};

class Q2DFont {
public:
    static constexpr std::int16_t kLeadByteCodes = 2;  // a byte of 128 or more starts a two-byte code
    static constexpr std::int16_t kTwoByteCodes = 1;
    static constexpr int kFallbackGlyph = 95;  // two-byte codes the font has no glyph for
    static constexpr int kFirstKanjiGlyph = 294;

    explicit Q2DFont(const char* name);

    // The glyph of a character code: one byte, a two-byte symbol or kana, or a kanji.
    static int glyphIndex(int code);
    const Q2DGlyph& glyph(int code) const;
    // fontWidth / cellWidth x the glyph's advance + 1.
    float charAdvance(int code, int fontWidth) const;
    // Font texture on map 0, texture x vertex colour, alpha blending, textured coloured vertices.
    void setupDraw();
    // One quad standing on the pen line.
    void drawGlyph(float penX, float penY, int code, int fontWidth, int fontHeight);

    Q2DFontResource* resource = nullptr;
    std::int16_t encoding = kLeadByteCodes;
    std::uint16_t cellWidth = 0;
    std::uint16_t spare = 5;  // never read by the printer
    std::uint16_t ascent = 0;
    std::uint16_t descent = 0;
    q2d::Rgba vertexColours[4];  // top-left, top-right, bottom-left, bottom-right
};
