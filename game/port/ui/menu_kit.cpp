/*
 * Draws menus in two steps: between beginTextLayer and endTextLayer, text, pictures and panels are
 * only recorded in panes from a fixed pool, and endTextLayer then draws the whole screen.
 * createMenuKit has to build the font, screen and pool first; without them no layer opens, and
 * drawTextf falls back to the console font. The drawing functions get their pane from takePane and
 * fill in its fields, which MenuPane::drawSelf reads later. gKit holds the shared state, while
 * textBand carries the horizontal limits from a panel to the text placed after it. Placing order
 * matters, since backgrounds and shadows are recorded before what lies over them.
 */
#include "game/port/ui/menu_kit.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "game/gx/draw/gl_appliers.h"
#include "game/gx/frame/view_mapping.h"
#include "game/gx/state/gx_state.h"
#include "game/gx/state/immediate_vertices.h"
#include "game/gx/textures/gx_texture.h"
#include "game/port/ui/menu_pane.h"
#include "game/screens/q2d_font.h"
#include "game/screens/q2d_graf_context.h"
#include "game/screens/q2d_print.h"
#include "game/screens/q2d_screen.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::ui {

namespace {

namespace gx = ambrel::gx;

constexpr int kSystemHeap = 0;
constexpr const char* kMenuFontName = "sumiw9_2.bfn";
constexpr const char* kConsoleFontTexture = "consFont.bti";
// Entry i is loaded for the KitTexture with value i, so both have to keep the same order, with the
// required textures first.
constexpr const char* kKitTextureNames[] = {
    "screen/eng_tex/ws08_160.bti", "screen/eng_tex/w08_160.bti", "screen/eng_tex/ws08_yel.bti",
    "screen/eng_tex/dot_24.bti",   "screen/eng_tex/dot_32.bti",  "screen/eng_tex/a_btn.bti",
    "screen/eng_tex/b_btn.bti",    "screen/eng_tex/x_btn.bti",   "screen/eng_tex/y_btn.bti",
    "screen/eng_tex/z_btn.bti",
};
constexpr int kKitTextureCount = static_cast<int>(std::size(kKitTextureNames));
constexpr int kRequiredTextures = 4;  // the three panels and the prompt dot gate the screen

constexpr int kMinTextSize = 1;
constexpr float kShadowAlpha = 0.35f;
constexpr int kLargeTextSize = 18, kLargeTextHeight = 26;
constexpr int kTextSize = 12, kTextHeight = 18;
constexpr int kSmallTextSize = 10;
constexpr Rgba kSmallTextOutline{0, 9, 15, 255};
constexpr int kPromptGlyphSize = 16;
constexpr Rgba kPromptGlyphTint{255, 220, 80, 255};
constexpr int kOutlineReachX = 2, kOutlineReachY = 1;  // the console outline's offsets

// Texture splits of the nine-slice panels: the plain window texture, then every other one.
constexpr float kWindowSplitX[4] = {0.0f, 0.2f, 0.8f, 1.0f};
constexpr float kWindowSplitY[4] = {0.0f, 0.36363637f, 0.63636363f, 1.0f};
constexpr float kPanelSplitX[4] = {0.0f, 0.1f, 0.9f, 1.0f};
constexpr float kPanelSplitY[4] = {0.0f, 0.18181819f, 0.8181818f, 1.0f};

constexpr int kBigPanel = 150;  // style 1 and 3 panels this large get a style-0 background
constexpr int kPanelCorner = 16;
constexpr int kRoundCorner = 34;  // style 3 on panels of at least twice this
constexpr Rgba kPanel0White{120, 175, 255, 255};
constexpr Rgba kPanel0Black{22, 50, 150, 0};
constexpr std::uint8_t kPanel0Alpha = 235;

constexpr int kSpinnerTrails = 2;
constexpr float kSpinnerTrailStep = 0.35f;
constexpr int kSpinnerSize = 18;
constexpr float kSpinnerTurnsPerSecond = 10.0f;  // radians per second of the turning dot
constexpr int kChoiceDotSize = 24;
constexpr int kChoiceReach = 20;
constexpr std::uint32_t kChoiceGlideMs = 250;
constexpr float kChoiceGlideRate = 14.0f;
constexpr Rgba kChoiceIdle{150, 170, 195, 255};
constexpr Rgba kChoiceTop{255, 225, 70, 255};
constexpr Rgba kChoiceBottom{255, 135, 0, 255};

// "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty": plain letters of U+00C0..U+00FF.
constexpr const char kPlainLetters[] = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";

// A default Kit means that nothing has been created or tried yet; resetMenuKitForTests relies on
// this.
struct Kit {
    Texture* textures[kKitTextureCount] = {};
    // Marks the attempt, not its success: it stays true when required textures are missing, and
    // font and screen then stay null.
    bool created = false;
    Q2DFont* font = nullptr;
    Q2DScreen* screen = nullptr;
    MenuPane* panes[kPanePoolSize] = {};
    // Panes 0 to used - 1 belong to the current or last layer; the rest are hidden.
    int used = 0;
    bool open = false;
    int width = 0, height = 0;
    bool consoleAttempted = false;
    Font* console = nullptr;
    int penX = 0, penY = 0;
    // The selection marker of drawChoice.
    std::uint32_t markerTime = 0;
    float markerLeft = 0, markerRight = 0, markerMiddle = 0;
};
Kit gKit;

q2d::Rgba toQ2d(Rgba c) { return {c.r, c.g, c.b, c.a}; }
Colour toColour(Rgba c) { return Colour{c.r, c.g, c.b, c.a}; }

// Draws the texture (or nothing) over (x0, y0)-(x1, y1) of the pane's matrix with the corner
// texture coordinates, tinted and faded as a picture is.
void drawQuad(Texture* texture, const Matrix4f& matrix, float x0, float y0, float x1, float y1, float s0, float t0,
              float s1, float t1, q2d::Rgba white, q2d::Rgba black, std::uint8_t alpha) {
    using namespace q2d;
    if (texture == nullptr) return;
    texture->makeResident();
    texture->uploadIfNeeded();
    gx::loadTextureObject(texture->rendererTexture, 0);
    loadPosition(matrix);
    gx::setChannelControl(kChannel0, 0, kFromRegister, kFromRegister, 0, kDiffuseNone, kAttenNone);
    // The pane's alpha travels as the channel colour's alpha and is applied in the last stage.
    gx::setChannelMaterialColor(kChannel0, pack(q2d::Rgba{255, 255, 255, alpha}));
    gx::setTevStageSources(0, 0, 0, kChannel0);
    gx::setTevStagePreset(0, kPresetReplace);
    // Stage 1 blends from black to white by the texture's value, for colour and alpha alike. With
    // red 22 in black and 120 in white, a texel of one half gives about 71.
    gx::setTevColor(kRegister0, pack(black));
    gx::setTevColor(kRegister1, pack(white));
    gx::setTevStageSources(1, kNull, kNull, kChannel0);
    gx::setTevColorInputs(1, kC0, kC1, kCPrev, kZeroC);
    gx::setTevAlphaInputs(1, kA0, kA1, kAPrev, kZeroA);
    defaultStageOperations(1);
    // The last stage passes the colour on and multiplies the blended alpha by the pane's alpha: at
    // 235 a fully opaque texel ends up about 92% opaque.
    gx::setTevStageSources(2, kNull, kNull, kChannel0);
    gx::setTevColorInputs(2, kZeroC, kZeroC, kZeroC, kCPrev);
    gx::setTevAlphaInputs(2, kZeroA, kAPrev, kRasA, kZeroA);
    defaultStageOperations(2);
    gx::setTevStageCount(3);
    gx::setBlendMode(kBlend, kSourceAlpha, kInvSourceAlpha, kLogicClear);
    setDirectFormat(false, true);
    // Each vertex gives its position and then its texture coordinates, going round from the top
    // left corner by way of the top right.
    gx::beginVertices(gx::kQuads, kFormat0, 4);
    gx::vertexPosition3f(x0, y0, 0.0f);
    gx::vertexTexCoord2f(s0, t0);
    gx::vertexPosition3f(x1, y0, 0.0f);
    gx::vertexTexCoord2f(s1, t0);
    gx::vertexPosition3f(x1, y1, 0.0f);
    gx::vertexTexCoord2f(s1, t1);
    gx::vertexPosition3f(x0, y1, 0.0f);
    gx::vertexTexCoord2f(s0, t1);
    gx::endVertices();
}

int menuFontGlyphCount() {
    const Q2DFont* font = gKit.font;
    // With 0 glyphs foldLatin1 treats no accented letter as present and uses plain letters
    // instead.
    if (font == nullptr || font->resource == nullptr || font->resource->texture == nullptr) return 0;
    const Q2DFontResource& r = *font->resource;
    if (r.cellWidth <= 0 || r.cellHeight <= 0) return 0;
    // Counts whole cells only: a 256 by 256 texture with 20 by 20 cells holds 12 * 12 = 144
    // glyphs.
    return (r.texture->width / r.cellWidth) * (r.texture->height / r.cellHeight);
}

// The console outline and text, with the renderer's colours.
void drawConsoleOutlined(int x, int y, const char* text, Rgba colour, Rgba outline) {
    BGXGraphics* renderer = gsys != nullptr ? gsys->renderer : nullptr;
    // consoleFont does not load anything, so no text appears here until loadConsoleFont has
    // succeeded.
    if (renderer == nullptr || consoleFont() == nullptr) return;
    renderer->setPrimaryColour(toColour(outline), true);
    // Fifteen copies in the outline colour, up to 2 pixels sideways and 1 up or down, and then the
    // text itself over them.
    for (int dy = -kOutlineReachY; dy <= kOutlineReachY; ++dy) {
        for (int dx = -kOutlineReachX; dx <= kOutlineReachX; ++dx) {
            setConsolePen(x + dx, y + dy);
            drawConsoleText("%s", text);
        }
    }
    renderer->setPrimaryColour(toColour(colour), true);
    setConsolePen(x, y);
    drawConsoleText("%s", text);
}

}  // namespace

// --- the panes ------------------------------------------------------------------------------

void MenuPane::drawSelf(int x, int y, const Matrix4f& matrix) {
    // The flags are tested in this order and the first one set decides; with none set the pane is
    // a panel. Panes are reused, so whoever fills one must clear the flags tested before its own.
    if (textFlag) {
        drawTextPane(x, y, matrix);
    } else if (plainFlag) {
        Q2DPicture::drawSelf(x, y, matrix);
    } else if (imageFlag) {
        drawQuad(texture, q2d::product(matrix, globalMatrix), 0.0f, 0.0f, static_cast<float>(width()),
                 static_cast<float>(height()), textureLeft, 0.0f, textureRight, textureBottom, white, black, alpha);
    } else {
        drawNineSlice(q2d::product(matrix, globalMatrix));
    }
}

void MenuPane::drawTextPane(int x, int y, const Matrix4f& matrix) {
    Q2DFont* font = gKit.font;
    if (font == nullptr) return;
    font->setupDraw();
    q2d::loadPosition(q2d::product(matrix, globalMatrix));
    Q2DPrint printer(font, 0, 0, toQ2d(topColour), toQ2d(bottomColour));
    printer.defaultFontWidth = std::max(textSize, 0);
    printer.defaultFontHeight = std::max(textHeight, 0);
    printer.resetToDefaults();
    printer.locate(x, y);
    printer.layoutText(text, width(), height(), 2 /* left */, 2 /* top */, 0, 0);
}

void MenuPane::drawNineSlice(const Matrix4f& matrix) {
    const int w = width(), h = height();
    const int corner = cornerSize != 0 ? cornerSize : kDefaultCorner;
    // Corners shrink to half the pane so that opposite ones never overlap. A 100 by 20 pane with
    // 16 pixel corners gets columns 0, 16, 84, 100 and rows 0, 10, 10, 20, which leaves the middle
    // row without height.
    const int cx = std::min(corner, w / 2), cy = std::min(corner, h / 2);
    const int columns[4] = {0, cx, w - cx, w};
    const int rows[4] = {0, cy, h - cy, h};
    // The window texture has wider borders than the others and needs its own split points. The
    // null test keeps a missing texture from matching a missing Panel1.
    const bool window = texture != nullptr && texture == gKit.textures[static_cast<int>(KitTexture::Panel1)];
    const float* splitX = window ? kWindowSplitX : kPanelSplitX;
    const float* splitY = window ? kWindowSplitY : kPanelSplitY;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            drawQuad(texture, matrix, static_cast<float>(columns[column]), static_cast<float>(rows[row]),
                     static_cast<float>(columns[column + 1]), static_cast<float>(rows[row + 1]), splitX[column],
                     splitY[row], splitX[column + 1], splitY[row + 1], white, black, alpha);
        }
    }
}

// --- set-up ---------------------------------------------------------------------------------

void createMenuKit() {
    if (gKit.created) return;
    gKit.created = true;
    // Everything made below has to come from the system heap; the caller's heap is selected again
    // at the end.
    const int previousHeap = gsys->selectHeap(kSystemHeap);
    for (int i = 0; i < kKitTextureCount; ++i) {
        // A missing texture leaves its menus without it; one that does not read is damaged data.
        bool damaged = false;
        gKit.textures[i] = gsys->loadTexture(kKitTextureNames[i], &damaged);
        if (gKit.textures[i] == nullptr && damaged) gsys->stopOnDamagedFile(kKitTextureNames[i]);
    }
    const bool complete =
        std::all_of(gKit.textures, gKit.textures + kRequiredTextures, [](Texture* t) { return t != nullptr; });
    if (complete) {
        gKit.font = new Q2DFont(kMenuFontName);
        gKit.screen = new Q2DScreen();
        gKit.screen->rect.set(0, 0, Q2DScreen::kWidth, Q2DScreen::kHeight);
        for (MenuPane*& pane : gKit.panes) {
            pane = new MenuPane(gKit.textures[static_cast<int>(KitTexture::Panel0)]);
            pane->hide();
            // The screen takes the panes in pool order, and from here on they are deleted with it.
            Q2DPane::appendChild(gKit.screen, pane);
        }
    }
    gsys->selectHeap(previousHeap);
}

void resetMenuKitForTests() {
    delete gKit.screen;  // with its panes
    delete gKit.font;
    delete gKit.console;
    // Clears the dangling pointers and both attempt flags, so createMenuKit and loadConsoleFont do
    // their work again.
    gKit = Kit{};
}

Texture* kitTexture(KitTexture which) { return gKit.textures[static_cast<int>(which)]; }
Q2DFont* menuFont() { return gKit.font; }
Q2DScreen* menuScreen() { return gKit.screen; }

Font* loadConsoleFont() {
    // One attempt only: after a failure each later call returns null without touching the file
    // again.
    if (gKit.consoleAttempted) return gKit.console;
    gKit.consoleAttempted = true;
    const int previousHeap = gsys->selectHeap(kSystemHeap);
    if (Texture* texture = gsys->loadTexture(kConsoleFontTexture)) {
        gKit.console = new Font();
        gKit.console->setTexture(texture);
    }
    gsys->selectHeap(previousHeap);
    return gKit.console;
}

Font* consoleFont() { return gKit.console; }

int menuFrameWidth() {
    if (view::menusWidened()) return view::menuVirtualWidth();  // BUDLET_MENU_PILLARBOX unset
    return gsys->renderer != nullptr ? gsys->renderer->screenWidth : view::kVirtualWidth;
}

MenuFrame::MenuFrame(bool menuOpen) {
    BGXGraphics* renderer = gsys != nullptr ? gsys->renderer : nullptr;
    // The first open menu loads the console font here. If this returns early, drawing_ is not set
    // and the destructor leaves the layer alone.
    if (!menuOpen || renderer == nullptr || loadConsoleFont() == nullptr) return;
    drawing_ = true;
    width_ = menuFrameWidth();
    height_ = renderer->screenHeight;
    // Opens no layer when the kit is incomplete; the frame still counts as drawing, and drawTextf
    // then uses the console font.
    beginTextLayer(width_, height_);
    largeMenuText = true;
    renderer->setOrthogonal(RectArea{0, 0, width_, height_});
}

MenuFrame::~MenuFrame() {
    if (!drawing_) return;
    largeMenuText = false;
    // The panes recorded during the frame reach the display only here, so the MenuFrame must
    // outlive all the menu's drawing calls.
    endTextLayer();
}

// --- the layer ------------------------------------------------------------------------------

bool textLayerOpen() { return gKit.open; }
int textLayerWidth() { return gKit.width; }
int textLayerHeight() { return gKit.height; }
int panesUsed() { return gKit.used; }

// Leaves the layer open, so a caller may drop what it has placed and start over with the whole
// pool.
void discardPlacedPanes() {
    for (int i = 0; i < gKit.used; ++i) gKit.panes[i]->hide();
    gKit.used = 0;
}

void beginTextLayer(int width, int height) {
    if (gKit.screen == nullptr) return;
    gKit.open = true;
    gKit.width = width;
    gKit.height = height;
    // Text may use the full width until a style 0 panel narrows the band.
    textBand = {0, width};
    gKit.screen->rect.set(0, 0, width, height);
    // endTextLayer leaves its panes placed, so those of the previous layer are removed here.
    discardPlacedPanes();
}

void endTextLayer() {
    if (!gKit.open) return;
    Q2DOrthoGraph context(gKit.width, gKit.height);
    context.orthoRect.set(0, 1, gKit.width, gKit.height + 1);  // one pixel up
    context.setPort();
    // With depth test and depth writes off, panes cover each other purely by drawing order.
    gx::setDepthMode(false, q2d::kLessEqual, false);
    gKit.screen->draw(0, 0, &context);
    gKit.open = false;
}

MenuPane* takePane(int x, int y, int w, int h) {
    // A closed layer, a used-up pool or an empty size gives null, and callers then draw nothing. A
    // full pool thus drops further items without a message.
    if (!gKit.open || gKit.used >= kPanePoolSize || w <= 0 || h <= 0) return nullptr;
    // The pane still holds the fields of its last use, so the caller must set every one its kind
    // of drawing reads.
    MenuPane* pane = gKit.panes[gKit.used++];
    pane->show();
    pane->rect.set(x, y, x + w, y + h);
    return pane;
}

MenuPane* lastPane() { return gKit.open && gKit.used > 0 ? gKit.panes[gKit.used - 1] : nullptr; }

const MenuPane* placedPane(int index) { return index >= 0 && index < gKit.used ? gKit.panes[index] : nullptr; }

// --- text -----------------------------------------------------------------------------------

void foldLatin1(const char* text, char (&out)[kMenuTextCapacity]) {
    const int glyphs = menuFontGlyphCount();
    int n = 0;
    const auto put = [&](char c) {
        // Stops one short of the capacity, which leaves room for the terminator.
        if (n < kMenuTextCapacity - 1) out[n++] = c;
    };
    const auto continuation = [](unsigned char c) { return c >= 0x80 && c <= 0xBF; };
    const auto* p = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
    constexpr unsigned char kFirstLatin1Lead = 0xC2, kSecondLatin1Lead = 0xC3, kFirstOtherLead = 0xC4;
    constexpr int kFirstPrintable = 32, kFirstLetter = 0xC0;
    constexpr int kInvertedQuestion = 0xBF, kInvertedExclamation = 0xA1;
    while (*p != 0 && n < kMenuTextCapacity - 1) {
        const unsigned char c = *p;
        if ((c == kFirstLatin1Lead || c == kSecondLatin1Lead) && continuation(p[1])) {
            // The bytes C3 A9 give (3 << 6) | 0x29 = 233, which is U+00E9.
            const int code = ((c & 0x1F) << 6) | (p[1] & 0x3F);  // U+0080..U+00FF
            p += 2;
            // The font's cells start at character 32, so code 233 needs at least 202 glyphs. With
            // fewer, index 233 - 192 = 41 of kPlainLetters gives a plain 'e'.
            if (code - kFirstPrintable < glyphs) {
                put(static_cast<char>(code));
            } else if (code >= kFirstLetter) {
                put(kPlainLetters[code - kFirstLetter]);
            } else if (code == kInvertedQuestion) {
                put('?');
            } else if (code == kInvertedExclamation) {
                put('!');
            }
        } else if (c >= kFirstOtherLead && continuation(p[1])) {
            // Characters beyond U+00FF are dropped whole, lead byte and continuation bytes
            // together. The terminator is no continuation byte, so the loop cannot run past the
            // end.
            ++p;
            while (continuation(*p)) ++p;
        } else {
            // ASCII is copied, and so is a byte that starts no valid pair.
            put(static_cast<char>(c));
            ++p;
        }
    }
    out[n] = '\0';
}

int textWidth(const char* text, int size) {
    if (text == nullptr || text[0] == '\0' || gKit.font == nullptr) return 0;
    char folded[kMenuTextCapacity];
    // Measures the folded text, the same characters drawText stores in the pane; the raw UTF-8
    // would count two bytes for one letter.
    foldLatin1(text, folded);
    float sum = 0.0f;
    // The cast keeps codes above 127 from turning negative where char is signed.
    for (const char* p = folded; *p != '\0'; ++p) sum += gKit.font->charAdvance(static_cast<unsigned char>(*p), size);
    return static_cast<int>(sum + 0.5f);
}

void drawText(int x, int y, const char* text, Rgba colour, int size, int height) {
    if (!gKit.open || text == nullptr) return;
    // A text of just ">" becomes the 16 by 16 prompt dot, one pixel lower, and ignores colour,
    // size and band.
    if (std::strcmp(text, ">") == 0) {
        MenuPane* pane = takePane(x, y + 1, kPromptGlyphSize, kPromptGlyphSize);
        if (pane == nullptr) return;
        pane->plainFlag = true;
        pane->imageFlag = pane->textFlag = false;
        pane->texture = kitTexture(KitTexture::PromptDot);
        pane->alpha = 255;
        pane->white = toQ2d(kPromptGlyphTint);
        pane->black = q2d::kClearBlack;
        return;
    }
    const int left = textBand.left, right = textBand.right;
    const int bandWidth = right - left;
    int width = textWidth(text, size);
    int limit = 0;
    bool centre = false;
    if (width > bandWidth) {
        // Wider than the whole band: shrink to the band's width and centre in it.
        limit = std::max(bandWidth, 1);
        centre = true;
    } else {
        if (x < left) {
            // Text starting left of the band keeps its right edge. With a band from 16 to 304, x =
            // 10 and width 100, the limit is 94 and x becomes 16, so it still ends at 110.
            limit = x + width - left;
        } else if (x + width > right) {
            // Text running over the right side keeps its start: x = 250 with the same band leaves
            // 54 pixels.
            limit = right - x;
        } else {
            limit = bandWidth;
        }
        // Text wholly outside the band would give a limit of 0 or less.
        limit = std::max(limit, 1);
        x = std::max(left, x);
    }
    if (width > limit) {
        if (size > kMinTextSize) {
            const int original = size;
            // Steps down one size at a time and measures again. It ends at size 1 even if the text
            // is still too wide.
            while (width > limit && size > kMinTextSize) {
                --size;
                width = textWidth(text, size);
            }
            // The height follows the size: from 18 to 9, a height of 26 becomes 13.
            height = std::max(1, height * size / original);
        } else {
            height = std::max(1, height);
        }
    }
    // Uses the width after shrinking, so the smaller text is the one centred.
    if (centre) x = left + (bandWidth - width) / 2;
    constexpr int kPaneSlackX = 2, kPaneSlackY = 6;
    MenuPane* pane = takePane(x, y, width + kPaneSlackX, height + kPaneSlackY);
    if (pane == nullptr) return;
    pane->textFlag = true;
    pane->textSize = size;
    pane->textHeight = height;
    pane->topColour = pane->bottomColour = colour;
    // The pane keeps its own folded copy, because drawing happens in endTextLayer, when the
    // caller's string may be gone.
    foldLatin1(text, pane->text);
}

void drawTextWithShadow(int x, int y, const char* text, Rgba colour, Rgba bottom, int size, int height) {
    if (!gKit.open) return;
    Rgba shadow = colour;
    // An opaque colour gives 255 * 0.35, cut to 89.
    shadow.a = static_cast<std::uint8_t>(static_cast<float>(colour.a) * kShadowAlpha);
    // The shadow goes first, so the text covers it, and lies height / 4 + 1 lower: 7 pixels for
    // height 26. Each shadowed text costs two panes.
    drawText(x, y + height / 4 + 1, text, shadow, size, height);
    drawText(x, y, text, colour, size, height);
    if (MenuPane* pane = lastPane()) pane->bottomColour = bottom;
}

void drawTextf(int x, int y, const char* format, Rgba colour, Rgba outline, ...) {
    char text[kMenuTextCapacity];
    va_list arguments;
    va_start(arguments, outline);
    // Longer results are cut to the capacity and stay terminated.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (gKit.open) {
        // Inside a layer the outline colour is unused; large menu text gets a shadow instead.
        if (largeMenuText) {
            drawTextWithShadow(x, y, text, colour, colour, kLargeTextSize, kLargeTextHeight);
        } else {
            drawText(x, y, text, colour, kTextSize, kTextHeight);
        }
        return;
    }
    drawConsoleOutlined(x, y, text, colour, outline);
}

int menuTextWidth(const char* text) {
    // Picks the same sizes as drawTextf, so that callers can line up text with what it draws.
    // Shrinking to the band is not taken into account.
    if (gKit.open) return textWidth(text, largeMenuText ? kLargeTextSize : kTextSize);
    return gKit.console != nullptr ? gKit.console->textWidth(text != nullptr ? text : "") : 0;
}

void drawSmallText(int x, int y, const char* text, Rgba colour, int height) {
    if (gKit.open) {
        drawText(x, y, text, colour, kSmallTextSize, height);
    } else {
        // The text goes through "%s" so that a percent sign in it is not read as a format. The
        // console font ignores the height.
        drawTextf(x, y, "%s", colour, kSmallTextOutline, text != nullptr ? text : "");
    }
}

void setConsolePen(int x, int y) {
    gKit.penX = x;
    gKit.penY = y;
}

void drawConsoleText(const char* /*format*/, const char* text) {
    BGXGraphics* renderer = gsys != nullptr ? gsys->renderer : nullptr;
    if (renderer == nullptr || gKit.console == nullptr || text == nullptr) return;
    renderer->print(gKit.console, gKit.penX, gKit.penY, "%s", text);
}

// --- pictures and panels --------------------------------------------------------------------

void drawImage(int x, int y, int w, int h, Texture* texture, float right, float bottom, Rgba colour, float left) {
    if (texture == nullptr) return;
    MenuPane* pane = takePane(x, y, w, h);
    if (pane == nullptr) return;
    pane->imageFlag = true;
    pane->textFlag = pane->plainFlag = false;
    // A left value above the right one mirrors the picture, which drawSpinnerDot uses for the back
    // of its dot.
    pane->textureLeft = left;
    pane->textureRight = right;
    pane->textureBottom = bottom;
    pane->texture = texture;
    pane->white = toQ2d(colour);
    pane->alpha = colour.a;
    pane->black = q2d::kClearBlack;
}

void drawPanel(int x, int y, int w, int h, int style) {
    if ((style == 1 || style == 3) && w >= kBigPanel && h >= kBigPanel) {
        // The style 0 call would narrow the text band, but the background must not change it, so
        // the band is put back. The recursion ends after one step because style 0 fails the test
        // above.
        const TextBand band = textBand;
        drawPanel(x, y, w, h, 0);
        textBand = band;
    }
    if (!gKit.open) return;
    MenuPane* pane = takePane(x, y, w, h);
    if (pane == nullptr) return;
    // With all three flags off, drawSelf takes the nine-slice path.
    pane->textFlag = pane->plainFlag = pane->imageFlag = false;
    pane->alpha = 255;
    pane->white = q2d::kWhite;
    pane->black = q2d::kClearBlack;
    pane->cornerSize = kPanelCorner;
    switch (style) {
        case 0:
            pane->texture = kitTexture(KitTexture::Panel0);
            pane->white = toQ2d(kPanel0White);
            pane->black = toQ2d(kPanel0Black);
            pane->alpha = kPanel0Alpha;
            // Later text stays clear of the panel's corners: x = 10 and w = 300 give a band from
            // 26 to 294.
            textBand = {x + kPanelCorner, x + w - kPanelCorner};
            break;
        case 1:
            pane->texture = kitTexture(KitTexture::Panel1);
            break;
        case 3: {
            pane->texture = kitTexture(KitTexture::Panel1);
            const int side = std::min(w, h);
            // A shorter side of 80 gets corners of 34; a side of 60 gets 30, so the two corners
            // just meet.
            pane->cornerSize = side >= 2 * kRoundCorner ? kRoundCorner : side / 2;
            break;
        }
        default:
            pane->texture = kitTexture(KitTexture::Panel2);
            break;
    }
}

void drawSpinnerDot(int x, int y, int size, float phase) {
    Texture* dot = kitTexture(KitTexture::SpinnerDot);
    if (dot == nullptr || !gKit.open) return;
    // Counts down so that the faint trails are placed first and the full dot, n = 0, lies on top.
    for (int n = kSpinnerTrails; n >= 0; --n) {
        // The dot seems to turn about its vertical axis: the cosine is its visible width, and each
        // trail lags 0.35 radians behind the one before it.
        const float k = std::cos(phase - kSpinnerTrailStep * static_cast<float>(n));
        constexpr int kTrailAlpha = 100;  // the trails fade by thirds of this
        // The trails get alpha 33 for n = 2 and 66 for n = 1.
        const auto alpha = static_cast<std::uint8_t>(
            n == 0 ? 255 : static_cast<int>((1.0f - static_cast<float>(n) / 3.0f) * kTrailAlpha));
        // Size 18 at a cosine of 0.5 is drawn 9 pixels wide; edge-on the dot keeps 2 pixels, so it
        // never vanishes.
        const int dotWidth = std::max(2, static_cast<int>(std::fabs(k) * static_cast<float>(size) + 0.5f));
        const bool back = k < 0.0f;
        if (gKit.used >= kPanePoolSize) return;
        drawImage(x - dotWidth / 2, y - size / 2, dotWidth, size, dot, back ? 0.0f : 1.0f, 1.0f,
                  Rgba{255, 255, 255, alpha}, back ? 1.0f : 0.0f);
    }
}

namespace {
float spinnerPhase() {
    const float seconds = static_cast<float>(SDL_GetTicks()) / 1000.0f;
    // All spinners share the clock and so turn in step, one turn in about 0.63 seconds. The
    // remainder keeps the phase below a full turn.
    return std::fmod(seconds * kSpinnerTurnsPerSecond, 2.0f * std::numbers::pi_v<float>);
}
}  // namespace

void drawSpinner(int x, int y) { drawSpinnerDot(x, y, kSpinnerSize, spinnerPhase()); }

void drawChoice(int x, int y, int w, int h, const char* text, bool selected, int size, int height) {
    const int tw = textWidth(text, size);
    const int tx = x + (w - tw) / 2;
    const int ty = y + (h - height) / 2;
    if (!selected) {
        drawTextWithShadow(tx, ty - 2, text, kChoiceIdle, kChoiceIdle, size, height);
        return;
    }
    const float left = static_cast<float>(tx - kChoiceReach);
    const float right = static_cast<float>(tx + tw + kChoiceReach);
    const float middle = static_cast<float>(ty + height / 2 - 1);
    const std::uint32_t now = SDL_GetTicks();
    // A marker drawn within the last 250 ms glides to its new place; after a longer gap, as when a
    // menu opens anew, it jumps. There is one marker for all menus, so only one choice per frame
    // should be selected.
    if (gKit.markerTime != 0 && now - gKit.markerTime <= kChoiceGlideMs) {
        // After 16 ms the marker covers 0.224 of the remaining way; from about 72 ms on the factor
        // is capped at 1, so it cannot overshoot.
        const float f = std::min(1.0f, static_cast<float>(now - gKit.markerTime) / 1000.0f * kChoiceGlideRate);
        gKit.markerLeft += (left - gKit.markerLeft) * f;
        gKit.markerRight += (right - gKit.markerRight) * f;
        gKit.markerMiddle += (middle - gKit.markerMiddle) * f;
    } else {
        gKit.markerLeft = left;
        gKit.markerRight = right;
        gKit.markerMiddle = middle;
    }
    // Renewed at every draw, so the time difference is the length of one frame while the menu
    // stays open.
    gKit.markerTime = now;
    const float phase = spinnerPhase();
    drawSpinnerDot(static_cast<int>(gKit.markerLeft), static_cast<int>(gKit.markerMiddle), kChoiceDotSize, phase);
    drawSpinnerDot(static_cast<int>(gKit.markerRight), static_cast<int>(gKit.markerMiddle), kChoiceDotSize, phase);
    drawTextWithShadow(tx, ty - 2, text, kChoiceTop, kChoiceBottom, size, height);
}

}  // namespace ambrel::ui
