/*
 * Turns each button prompt target of the frame into a picture of the key bound to it and draws
 * that over the finished scene. drawKeycaps takes the targets from the frame hooks, and
 * keycapLabel maps each letter to a short key name through the current bindings. The label is the
 * key into keycapCache; a label not yet cached is painted pixel by pixel by drawKeycapImage and
 * uploaded by makeKeycap. Because labels are worked out anew each frame, a changed binding leads
 * to another cache entry, with no need to invalidate the old one.
 */
#include "game/port/overlay/keycaps.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/gx/backends/gl_suppress.h"
#include "game/gx/frame/overlay_draw.h"
#include "game/gx/frame/scene_target.h"
#include "game/port/overlay/options_overlay.h"
#include "game/port/overlay/overlay_renderer.h"
#include "src/sysBrisel/render/big_font_image.h"

namespace ambrel::overlay {

namespace {

// The glyph font: 12 x 16 coverage cells of the printable ASCII characters, 16 glyphs a row.
constexpr int kCellWidth = 12, kCellHeight = 16;
constexpr int kAtlasColumns = 16;
constexpr char kFirstGlyph = 32, kLastGlyph = 126;
constexpr int kGlyphCount = kLastGlyph - kFirstGlyph + 1;
// Rounds up to whole rows: 95 glyphs give (95 + 15) / 16 = 6 rows, an atlas of 192 x 96 pixels
// whose last cell stays blank.
constexpr int kAtlasRows = (kGlyphCount + kAtlasColumns - 1) / kAtlasColumns;
constexpr int kDotScale = 2;  // each dot of the 5 x 7 glyphs covers 2 x 2 cell pixels

struct GlyphAtlas {
    std::uint8_t coverage[kAtlasRows * kCellHeight][kAtlasColumns * kCellWidth] = {};
};

// Built on the first call and kept for the rest of the run, so later keycaps only read it.
const GlyphAtlas& glyphAtlas() {
    static const GlyphAtlas atlas = [] {
        GlyphAtlas a;
        // Centres the 10 x 14 pixels of the doubled dots in the 12 x 16 cell, which leaves a blank
        // border of one pixel on each side. The 1.5 offset in drawKeycapImage relies on this
        // centring.
        constexpr int left = (kCellWidth - big_font::kDotColumns * kDotScale) / 2;
        constexpr int top = (kCellHeight - big_font::kDotRows * kDotScale) / 2;
        for (int g = 0; g < kGlyphCount; ++g) {
            const int cellX = (g % kAtlasColumns) * kCellWidth, cellY = (g / kAtlasColumns) * kCellHeight;
            for (int row = 0; row < big_font::kDotRows; ++row) {
                std::uint8_t bits = 0;
                // A row without dots is skipped and keeps the zero coverage the atlas starts with.
                if (!big_font::dotRow(static_cast<char>(kFirstGlyph + g), row, bits)) continue;
                for (int column = 0; column < big_font::kDotColumns; ++column) {
                    // Bit 4 is the leftmost of the five dots, bit 0 the rightmost.
                    if ((bits & (0x10 >> column)) == 0) continue;
                    for (int dy = 0; dy < kDotScale; ++dy) {
                        for (int dx = 0; dx < kDotScale; ++dx) {
                            a.coverage[cellY + top + row * kDotScale + dy][cellX + left + column * kDotScale + dx] =
                                255;
                        }
                    }
                }
            }
        }
        return a;
    }();
    return atlas;
}

// Key shape: a rounded rectangle of corner radius 9 with a 2.5-pixel rim and a lower lip.
constexpr float kRadius = 9.0f;
// Row where the lower corner arcs have their centres: 35 + 9 = 44, so the shape ends exactly at
// the keycap's height.
constexpr float kBodyBottom = 35.0f;
constexpr float kRimWidth = 2.5f;
// Inside the rim, rows from 38 down take the lip colour. The lower rim begins at row 42, which
// leaves a lip four pixels high.
constexpr int kLipRow = 38;
constexpr std::uint8_t kRim[3] = {34, 32, 40};
constexpr std::uint8_t kFace[3] = {238, 236, 228};
constexpr std::uint8_t kLip[3] = {168, 166, 160};
constexpr std::uint8_t kInk[3] = {32, 30, 38};
constexpr float kWideTextSpace = 58.0f;  // pixels the glyphs of a wide keycap may span
constexpr int kGlyphPitch = 9;           // glyph advance at scale 1
constexpr int kTextBaseline = 37;        // the glyphs are centred over the key's face

constexpr int kChannels = 4;

// Mixes the colour into the pixel by coverage and raises alpha towards 255 by the same share. Over
// an empty pixel the colour is scaled too: the rim's 34, 32, 40 at coverage 0.5 becomes 17, 16, 20
// with alpha 127.
void blend(std::uint8_t* pixel, const std::uint8_t (&colour)[3], float coverage) {
    for (int c = 0; c < 3; ++c) {
        pixel[c] = static_cast<std::uint8_t>(static_cast<float>(pixel[c]) * (1.0f - coverage) +
                                             static_cast<float>(colour[c]) * coverage);
    }
    const float alpha = static_cast<float>(pixel[3]) * (1.0f - coverage) + 255.0f * coverage;
    pixel[3] = static_cast<std::uint8_t>(std::min(alpha, 255.0f));
}

// Actions of the keyboard bindings the prompts name.
constexpr int kStartAction = 5;
constexpr int kStickActions[4] = {12, 14, 13, 15};  // up, left, down, right
constexpr int kCStickActions[4] = {16, 18, 17, 19};
constexpr int kBindingActions = 31;
constexpr int kFirstMouseCode = 512, kLastMouseCode = 520;
constexpr int kNameCapacity = 48;

struct Shortening {
    const char* from;
    const char* to;
};
// Matched against the whole name only; a name not listed here goes onto the keycap in full and
// gets smaller glyphs instead.
constexpr Shortening kShortenings[] = {
    {"Left Shift", "LShift"}, {"Right Shift", "RShift"}, {"Left Ctrl", "LCtrl"}, {"Right Ctrl", "RCtrl"},
    {"Left Alt", "LAlt"},     {"Right Alt", "RAlt"},     {"Return", "Enter"},    {"Escape", "Esc"},
    {"Backspace", "Bksp"},    {"CapsLock", "Caps"},      {"Left GUI", "LWin"},   {"Right GUI", "RWin"},
};

// Without a hook each action counts as unbound, code 0, which keyName turns into "None".
std::int32_t bindingOf(int action) {
    const FrameHooks& hooks = frameHooks();
    return hooks.primaryKey != nullptr ? hooks.primaryKey(action) : 0;
}

// Valid actions are 0 to 30. Names are cut to 47 bytes, which bounds the length of a label and so
// how small its glyphs can get.
std::string actionKeyName(int action) {
    if (action < 0 || action >= kBindingActions) return "None";
    std::string name = keyName(bindingOf(action));
    if (name.size() > kNameCapacity - 1) name.resize(kNameCapacity - 1);
    return name;
}

// Joins the four keys into one label such as "WASD", in the order up, left, down, right. One
// longer name, such as "Up", "None" or a mouse button, makes the whole label the fallback word,
// since the parts could not be told apart.
std::string stickLabel(const int (&actions)[4], const char* fallback) {
    std::string label;
    for (const int action : actions) {
        const std::int32_t code = bindingOf(action);
        const std::string name = keyName(code);
        if (name.size() != 1 || (code >= kFirstMouseCode && code <= kLastMouseCode)) return fallback;
        label += name;
    }
    return label;
}

}  // namespace

// Paints the key shape first and then blends the glyphs over it. Empty and one-character labels
// get the narrow key at scale 2; longer ones get the wide key with glyphs shrunk to fit.
KeycapImage drawKeycapImage(const std::string& label) {
    KeycapImage image;
    const int n = static_cast<int>(label.size());
    float scale = 2.0f;
    int textWidth = 18;
    if (n <= 1) {
        image.width = kKeycapNarrow;
    } else {
        image.width = kKeycapWide;
        // Two characters would allow 58 / 18 = 3.2 and are held at 2; six, as in "LShift", give 58
        // / 54, about 1.07, and so span about 58 of the 70 pixels.
        scale = std::min(kWideTextSpace / static_cast<float>(kGlyphPitch * n), 2.0f);
        textWidth = static_cast<int>(static_cast<float>(kGlyphPitch * n) * scale);
    }
    const int w = image.width;
    image.rgba.assign(static_cast<std::size_t>(w) * kKeycapHeight * kChannels, 0);

    for (int y = 0; y < kKeycapHeight; ++y) {
        for (int x = 0; x < w; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // dx and dy measure how far the pixel centre lies beyond the inner rectangle on which
            // the corner arcs are centred; zero or less means within it on that axis.
            const float dx = std::max(px - (static_cast<float>(w) - kRadius), kRadius - px);
            const float dy = std::max(py - kBodyBottom, kRadius - py);
            const float ex = std::max(dx, 0.0f), ey = std::max(dy, 0.0f);
            // Signed distance to the outline, negative inside. At the top middle of a key, dy is
            // 8.5 and d is -0.5; at the corner pixel both are 8.5, so d is about 3 and the pixel
            // stays transparent.
            const float d = dy > 0.0f ? std::sqrt(ex * ex + ey * ey) - kRadius : ex - kRadius;
            // Fades over the one pixel around the outline, from full coverage at d = -0.5 to none
            // at 0.5, which smooths the edge.
            const float c = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (c == 0.0f) continue;
            const std::uint8_t(&colour)[3] = d > -kRimWidth ? kRim : (y < kLipRow ? kFace : kLip);
            blend(&image.rgba[(static_cast<std::size_t>(y) * w + x) * kChannels], colour, c);
        }
    }

    const GlyphAtlas& atlas = glyphAtlas();
    const int glyphHeight = static_cast<int>(static_cast<float>(kCellHeight) * scale);
    const int glyphWidth = static_cast<int>(static_cast<float>(kCellWidth) * scale);
    const int top = (kTextBaseline - glyphHeight) / 2 + 1;
    // A cell is 12 wide but advances only 9, so half the difference, 1.5, is taken off to centre
    // the ink. One glyph on the narrow key starts at 13 - 3 = 10, and its dots cover columns 12 to
    // 31, the middle of 44.
    const float firstLeft = static_cast<float>((w - textWidth) / 2) - 1.5f * scale;
    for (int i = 0; i < n; ++i) {
        char ch = label[static_cast<std::size_t>(i)];
        // Runs per byte, so a character of several UTF-8 bytes shows as several question marks. It
        // also keeps the atlas index within the 95 glyphs.
        if (ch < kFirstGlyph || ch > kLastGlyph) ch = '?';
        const int g = ch - kFirstGlyph;
        const int cellX = (g % kAtlasColumns) * kCellWidth, cellY = (g / kAtlasColumns) * kCellHeight;
        const int left = static_cast<int>(firstLeft + static_cast<float>(kGlyphPitch * i) * scale);
        for (int row = 0; row < glyphHeight; ++row) {
            const int y = top + row;
            if (y < 0 || y >= kKeycapHeight) continue;
            // Nearest cell row for this output row; the clamp keeps rounding from reaching into
            // the glyph below in the atlas.
            const int sy = std::min(static_cast<int>(static_cast<float>(row) / scale), kCellHeight - 1);
            for (int column = 0; column < glyphWidth; ++column) {
                const int x = left + column;
                if (x < 0 || x >= w) continue;
                const int sx = std::min(static_cast<int>(static_cast<float>(column) / scale), kCellWidth - 1);
                const float a = static_cast<float>(atlas.coverage[cellY + sy][cellX + sx]) / 255.0f;
                // Neighbouring cells overlap because of the narrow advance; skipping blank pixels
                // lets a glyph's margin leave the ink of the one before it untouched.
                if (a == 0.0f) continue;
                blend(&image.rgba[(static_cast<std::size_t>(y) * w + x) * kChannels], kInk, a);
            }
        }
    }
    return image;
}

KeycapTexture makeKeycap(const std::string& label) {
    const KeycapImage image = drawKeycapImage(label);
    return {gl::makeOverlayTexture(image.rgba.data(), image.width, kKeycapHeight), image.width, kKeycapHeight};
}

std::string keyName(std::int32_t code) {
    constexpr int kMouseLeft = 513, kMouseMiddle = 514, kMouseRight = 515, kMouse4 = 516, kMouse5 = 517;
    constexpr int kFirstNumberedMouse = 518;
    if (code == 0) return "None";
    // 512 and 518 to 520 are named by their offset, so 518 is "Mouse 6". The codes between them
    // have names of their own in the switch below.
    if (code == kFirstMouseCode || (code >= kFirstNumberedMouse && code <= kLastMouseCode)) {
        return "Mouse " + std::to_string(code - kFirstMouseCode);
    }
    switch (code) {
        case kMouseLeft:
            return "Mouse Left";
        case kMouseMiddle:
            return "Mouse Middle";
        case kMouseRight:
            return "Mouse Right";
        case kMouse4:
            return "Mouse 4";
        case kMouse5:
            return "Mouse 5";
        default:
            break;
    }
    // The range test keeps negative and too large codes away from SDL. SDL returns an empty string
    // for a scancode without a name, and that ends as "?" too.
    const char* name = code > 0 && code < SDL_NUM_SCANCODES ? SDL_GetScancodeName(static_cast<SDL_Scancode>(code)) : "";
    return name != nullptr && name[0] != '\0' ? name : "?";
}

// The letters p, s and c return at once; the others set an action, and only their names pass
// through the shortening table. An unknown letter gives an empty label, which drawKeycaps skips.
std::string keycapLabel(char letter) {
    int action = -1;
    switch (letter) {
        case 'p':
            return actionKeyName(kStartAction);
        case 's':
            return stickLabel(kStickActions, "Move");
        case 'c':
            return stickLabel(kCStickActions, "C-Stick");
        case 'a':
            action = 0;
            break;
        case 'b':
            action = 1;
            break;
        case 'x':
            action = 2;
            break;
        case 'y':
            action = 3;
            break;
        case 'z':
            action = 4;
            break;
        case 'l':
            action = 6;
            break;
        case 'r':
            action = 7;
            break;
        default:
            return {};
    }
    std::string name = actionKeyName(action);
    for (const Shortening& s : kShortenings) {
        if (name == s.from) return s.to;
    }
    return name;
}

void drawKeycaps() {
    const FrameHooks& hooks = frameHooks();
    const int count = hooks.promptTargetCount != nullptr ? hooks.promptTargetCount() : 0;
    if (count <= 0 || hooks.promptTarget == nullptr) return;
    const auto clear = [&] {
        if (hooks.clearPromptTargets != nullptr) hooks.clearPromptTargets();
    };
    const bool panelOpen = hooks.settingsPanelOpen != nullptr && hooks.settingsPanelOpen();
    // Targets are dropped, not kept, while a settings screen covers the game; otherwise they would
    // still be waiting when it closes.
    if (panelOpen || optionsOverlay.open) {
        clear();
        return;
    }
    const int windowWidth = gl::drawableWidth(), windowHeight = gl::drawableHeight();
    const bool suppressed = gx::glSuppressed();
    bool drawing = false;
    // While GL is suppressed the pass counts as one skipped draw, and the loop below neither
    // uploads nor draws anything.
    if (suppressed) {
        gx::countSkippedDraw();
    } else {
        drawing = gl::beginWindowQuads(windowWidth, windowHeight);
    }
    const auto w = static_cast<float>(windowWidth), h = static_cast<float>(windowHeight);
    constexpr float kKeycapGrowth = 1.2f;  // a keycap stands a little taller than the button it replaces
    for (int i = 0; i < count; ++i) {
        const KeycapTarget target = hooks.promptTarget(i);
        const std::string label = keycapLabel(target.letter);
        if (label.empty()) continue;
        auto found = keycapCache.find(label);
        if (found == keycapCache.end()) {
            // Nothing here evicts entries. A new label is refused once the size has passed the
            // limit of 64, so 65 can be held; labels already cached go on drawing.
            if (static_cast<int>(keycapCache.size()) > kKeycapCacheLimit) continue;
            if (suppressed) continue;
            found = keycapCache.emplace(label, makeKeycap(label)).first;
        }
        if (!drawing) continue;
        const KeycapTexture& cap = found->second;
        const float capHeight = kKeycapGrowth * target.size;
        const float capWidth = static_cast<float>(cap.width) * capHeight / static_cast<float>(cap.height);
        // Converts window pixels to the -1 to 1 range with y pointing up. In a 1280 x 720 window,
        // a target at (640, 180) of size 40 gives a 48-pixel narrow cap: centre (0, 0.5) and 48 /
        // 1280 = 0.0375, which is half its width in that range.
        const float rect[4] = {2.0f * target.centreX / w - 1.0f, 1.0f - 2.0f * target.centreY / h, capWidth / w,
                               capHeight / h};
        const float rotation[3] = {1.0f, 0.0f, w / h};
        const float colour[4] = {1.0f, 1.0f, 1.0f, target.opacity};
        gl::drawWindowQuad(cap.texture, rect, rotation, colour);
    }
    if (drawing) gl::endWindowQuads();
    // Runs whether or not anything was drawn, so this frame's targets are not drawn again in the
    // next.
    clear();
}

}  // namespace ambrel::overlay
