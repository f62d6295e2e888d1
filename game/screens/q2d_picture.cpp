/*
 * Draws a picture pane as one textured quad and reports controller button glyphs to the prompt
 * hooks. fit() works out which part of the pane the image covers and which texture range it shows,
 * from the edge binding, wrapping, mirroring and quarter turn. drawSelf() binds the texture, then
 * either hands a glyph over to the keyboard overlay or builds one to three colour stages and sends
 * the quad. After that, drawTree() calls recordButtonGlyph(), which relies on the matrices made
 * for this draw. The answer to whether the texture is a glyph is kept in `glyphId` until the
 * texture name changes.
 */
#include "game/screens/q2d_picture.h"

#include <cmath>
#include <cstring>

#include "game/gx/draw/gl_appliers.h"
#include "game/gx/state/gx_state.h"
#include "game/gx/state/immediate_vertices.h"
#include "game/gx/textures/gx_texture.h"
#include "game/port/menu_texture.h"
#include "game/screens/q2d_screen.h"
#include "game/screens/window_projection.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/system/module_log.h"

namespace gx = ambrel::gx;

namespace {

const ambrel::ModuleLog kLog{"Q2DPicture"};

struct Range {
    float from, to;
};

// The texture range of one axis: near and far are the pane edges the image is bound to.
Range axisRange(bool nearBound, bool farBound, bool mirrored, float shown) {
    // Mirroring swaps the bindings first and the resulting range last, so the bound pane edge
    // still shows an edge of the image. Bound near with half the image shown, the range is 0 to
    // 0.5 plain and 1 to 0.5 mirrored.
    if (mirrored) std::swap(nearBound, farBound);
    Range r{0.0f, 1.0f};
    if (nearBound && !farBound) r = {0.0f, shown};
    if (!nearBound && farBound) r = {1.0f - shown, 1.0f};
    // Bound to neither edge, the image is centred: with `shown` 2 the range runs from -0.5 to 1.5.
    if (!nearBound && !farBound) r = {0.5f - shown / 2.0f, 0.5f + shown / 2.0f};
    if (mirrored) std::swap(r.from, r.to);
    return r;
}

// Where the image's extent e sits along a pane side of length w: (offset, length).
void placeAxis(bool wrap, bool nearBound, bool farBound, int e, int w, int& at, int& length) {
    at = 0;
    length = w;
    // The image covers the full side when it wraps, is at least as long as the side, or is bound
    // at both ends and thus stretched.
    if (wrap || e >= w || (nearBound && farBound)) return;
    length = e;
    if (nearBound) return;
    // An extent of 32 on a side of 100 sits at 68 when bound far and at 34 when unbound.
    at = farBound ? w - e : (w - e) / 2;
}

constexpr int kMaxPromptSiblings = 64;
constexpr const char* kStickNote = "stick glyph: a direction, not a press";
constexpr const char* kDiagramNote = "controller diagram, not a prompt";
constexpr const char* kBehindNote = "behind the camera";

}  // namespace

Q2DPicture::Q2DPicture() { kind = kPicture; }

// In `glyphId`, -1 means not asked yet and 0 means the texture is no button glyph; both
// non-negative cases skip the hook.
char Q2DPicture::buttonGlyph() {
    if (glyphId >= 0) return static_cast<char>(glyphId);
    const q2d::ScreenPromptHooks& hooks = q2d::screenPromptHooks();
    if (hooks.buttonGlyphOfTexture == nullptr) return 0;  // asked again once the input layer is there
    glyphId = static_cast<std::int8_t>(textureName != nullptr ? hooks.buttonGlyphOfTexture(textureName) : 0);
    return static_cast<char>(glyphId);
}

void Q2DPicture::recordButtonGlyph(const Q2DGrafContext& context, const Q2DPane* parentPane) {
    const q2d::ScreenPromptHooks& hooks = q2d::screenPromptHooks();
    if (hooks.recordButtonPrompt == nullptr) return;
    const char glyph = buttonGlyph();
    if (glyph == 0) return;
    const char* screenName = Q2DScreen::currentScreenName();
    // A glyph without a button mask is still recorded, but not as clickable.
    bool clickable = hooks.buttonMaskOfGlyph != nullptr && hooks.buttonMaskOfGlyph(glyph) != 0;
    const char* note = clickable ? "" : kStickNote;
    if (clickable && hooks.isControllerDiagramScreen != nullptr && hooks.isControllerDiagramScreen(screenName)) {
        clickable = false;
        note = kDiagramNote;
    }
    q2d::WindowRect window;
    bool projected = false;
    if (parentPane == nullptr) {
        // A root picture is projected from its own corner at (0, 0) through its own matrix. In the
        // other branch the rectangles are in the parent's coordinates, so the parent's matrix is
        // used there.
        projected = q2d::projectRect(q2d::product(context.position, globalMatrix), 0.0f, 0.0f,
                                     static_cast<float>(width()), static_cast<float>(height()), window);
    } else {
        // Neighbours on the same rows are collected so that the hook can extend the prompt's
        // rectangle with regard to them. Those beyond the array's size are left out.
        q2d::PromptSibling siblings[kMaxPromptSiblings];
        int count = 0;
        for (Q2DPane* s = parentPane->firstChild(); s != nullptr && count < kMaxPromptSiblings; s = s->nextSibling()) {
            if (s == this || !s->isVisible() || s->rect.empty()) continue;
            if (s->kind != kPicture && s->kind != kTextBox) continue;
            // Rows that only touch do not count: a sibling ending at 20 is not beside a picture
            // starting at 20.
            if (s->rect.y1 <= rect.y0 || s->rect.y0 >= rect.y1) continue;  // not on this picture's rows
            const bool isGlyph = s->kind == kPicture && static_cast<Q2DPicture*>(s)->buttonGlyph() != 0;
            siblings[count++] = {q2d::WindowRect{s->rect.x0, s->rect.y0, s->rect.x1, s->rect.y1}, isGlyph};
        }
        const q2d::WindowRect own{rect.x0, rect.y0, rect.x1, rect.y1};
        const q2d::WindowRect grown =
            hooks.growPromptRect != nullptr ? hooks.growPromptRect(own, siblings, count) : own;
        projected = q2d::projectRect(q2d::product(context.position, parentPane->globalMatrix),
                                     static_cast<float>(grown.x0), static_cast<float>(grown.y0),
                                     static_cast<float>(grown.x1), static_cast<float>(grown.y1), window);
    }
    // A prompt that cannot be projected is still recorded, with an empty rectangle and not
    // clickable.
    if (!projected) {
        clickable = false;
        window = {};
        note = kBehindNote;
    }
    // Going through unsigned char prevents sign extension, which would turn a glyph of 0x80 into
    // 0xFF80.
    hooks.recordButtonPrompt(static_cast<std::uint16_t>(static_cast<unsigned char>(glyph)), window, screenName,
                             textureName, clickable, note);
}

// Takes its size from the image; a null image leaves the rectangle empty, and drawTree() skips it.
// Bound on all sides, the image stretches when the pane is resized.
Q2DPicture::Q2DPicture(Texture* image) : texture(image) {
    kind = kPicture;
    if (image != nullptr) {
        rect.set(0, 0, image->width, image->height);
        textureCount = 1;
    }
    binding = kBindAll;
    wrapX = wrapY = 1;
}

// Frees the copied name only; the texture is not released here.
Q2DPicture::~Q2DPicture() { delete[] textureName; }

// Copies the name, so the caller's string need not outlive the call. Resetting `glyphId` makes
// buttonGlyph() ask again for the new name. The texture itself changes with loadResource().
void Q2DPicture::setTextureName(const char* name) {
    delete[] textureName;
    textureName = nullptr;
    glyphId = -1;
    if (name == nullptr) return;
    textureName = new char[std::strlen(name) + 1];
    std::strcpy(textureName, name);
}

void Q2DPicture::loadResource() {
    if (textureName == nullptr) {
        kLog.print("No texName.\n");
        return;
    }
    texture = ambrel::ui::loadMenuTexture(textureName);
    if (texture == nullptr) {
        kLog.print("can't load texture [%s] \n", textureName);
        kLog.error("can't load texture [%s] \n", textureName);
    }
    textureCount = 1;
}

void Q2DPicture::makeResident() {
    if (texture != nullptr) texture->makeResident();
}

void Q2DPicture::draw(int x, int y) { drawSelf(x, y, q2d::identity()); }

// Reads the texture's size, so `texture` must be set; drawSelf() checks that first.
Q2DPicture::Fit Q2DPicture::fit() const {
    Fit f;
    const int w = width(), h = height();
    const int tw = texture->width, th = texture->height;
    // After a quarter turn the image's height lies along the pane's width.
    const int extentX = rotate90 ? th : tw;
    const int extentY = rotate90 ? tw : th;
    const bool left = (binding & kBindLeft) != 0, right = (binding & kBindRight) != 0;
    const bool top = (binding & kBindTop) != 0, bottom = (binding & kBindBottom) != 0;
    placeAxis(wrapX != 0, left, right, extentX, w, f.x, f.width);
    placeAxis(wrapY != 0, top, bottom, extentY, h, f.y, f.height);

    // The number of image lengths shown: 64 pixels of a 32 pixel texture give 2, two repeats,
    // while 16 pixels give 0.5, a crop.
    const auto ratio = [](int shown, int size) { return static_cast<float>(shown) / static_cast<float>(size); };
    const bool mirrorS = (mirror & kMirrorHorizontal) != 0, mirrorT = (mirror & kMirrorVertical) != 0;
    Range s, t;
    if (rotate90) {
        s = axisRange(top, bottom, mirrorS, ratio(f.height, tw));
        // In a turned picture t runs from right to left across the pane, so the right edge is the
        // near one.
        t = axisRange(right, left, mirrorT, ratio(f.width, th));
    } else {
        s = axisRange(left, right, mirrorS, ratio(f.width, tw));
        t = axisRange(top, bottom, mirrorT, ratio(f.height, th));
    }
    f.s0 = s.from, f.s1 = s.to, f.t0 = t.from, f.t1 = t.to;
    const float upright[4][2] = {{f.s0, f.t0}, {f.s1, f.t0}, {f.s0, f.t1}, {f.s1, f.t1}};
    // Both tables are ordered top-left, top-right, bottom-left, bottom-right. The image's own
    // top-left corner lands at the pane's top right, a clockwise turn.
    const float turned[4][2] = {{f.s0, f.t1}, {f.s0, f.t0}, {f.s1, f.t1}, {f.s1, f.t0}};
    std::memcpy(f.corner, rotate90 ? turned : upright, sizeof f.corner);
    return f;
}

void Q2DPicture::drawSelf(int /*x*/, int /*y*/, const Matrix4f& matrix) {
    using namespace q2d;
    if (texture == nullptr) return;
    const Fit f = fit();
    texture->makeResident();
    // The texture data has to be uploaded before the texture object is bound on the next line.
    texture->uploadIfNeeded();
    gx::loadTextureObject(texture->rendererTexture, 0);
    loadPosition(product(matrix, globalMatrix));
    const auto fx = static_cast<float>(f.x), fy = static_cast<float>(f.y);
    const auto fx1 = static_cast<float>(f.x + f.width), fy1 = static_cast<float>(f.y + f.height);

    // Keyboard players see the key in place of a button glyph: the overlay draws it there.
    const ScreenPromptHooks& hooks = screenPromptHooks();
    if (hooks.showKeyboardPrompts != nullptr && hooks.showKeyboardPrompts() && buttonGlyph() != 0) {
        float ax = 0, ay = 0, bx = 0, by = 0;
        if (alpha != 0 && hooks.addPromptTarget != nullptr && projectToWindowPixels(fx, fy, ax, ay) &&
            projectToWindowPixels(fx1, fy1, bx, by)) {
            hooks.addPromptTarget(buttonGlyph(), (ax + bx) / 2.0f, (ay + by) / 2.0f, std::fabs(by - ay),
                                  static_cast<float>(alpha) / 255.0f);
        }
        // The quad is skipped even when no target was added, for example at alpha 0.
        return;
    }

    // The material colour carries the picture's alpha into the last stage.
    gx::setChannelControl(kChannel0, 0, kFromRegister, kFromRegister, 0, kDiffuseNone, kAttenNone);
    gx::setChannelMaterialColor(kChannel0, pack(Rgba{255, 255, 255, alpha}));
    // The default colours would leave the texture unchanged, so the tint stage is added only when
    // one of them differs.
    const bool tinted = !(black == kClearBlack) || !(white == kWhite);
    gx::setTevStageSources(0, 0, 0, kChannel0);
    gx::setTevStagePreset(0, kPresetReplace);
    std::uint32_t stages = 1;
    if (tinted) {
        gx::setTevColor(kRegister0, pack(black));
        gx::setTevColor(kRegister1, pack(white));
        gx::setTevStageSources(stages, kNull, kNull, kChannel0);
        // Blends from `black` to `white` by the texel: with 50 and 250, a texel at half intensity
        // gives 150. The alpha line does the same with the two alphas.
        gx::setTevColorInputs(stages, kC0, kC1, kCPrev, kZeroC);
        gx::setTevAlphaInputs(stages, kA0, kA1, kAPrev, kZeroA);
        defaultStageOperations(stages);
        ++stages;
    }
    if (alpha != 255) {
        gx::setTevStageSources(stages, kNull, kNull, kChannel0);
        gx::setTevColorInputs(stages, kZeroC, kZeroC, kZeroC, kCPrev);
        // Multiplies the alpha so far by the material's alpha, while the colour passes through
        // unchanged. At 255 the factor is one, so the stage is left out.
        gx::setTevAlphaInputs(stages, kZeroA, kAPrev, kRasA, kZeroA);
        defaultStageOperations(stages);
        ++stages;
    }
    // One stage for the texture, plus one each for tint and fade when present.
    gx::setTevStageCount(static_cast<std::uint8_t>(stages));
    gx::setBlendMode(kBlend, kSourceAlpha, kInvSourceAlpha, kLogicClear);

    setDirectFormat(false, true);
    constexpr int kTL = 0, kTR = 1, kBL = 2, kBR = 3;
    gx::beginVertices(gx::kQuads, kFormat0, 4);
    gx::vertexPosition3f(fx, fy, 0.0f);
    gx::vertexTexCoord2f(f.corner[kTL][0], f.corner[kTL][1]);
    gx::vertexPosition3f(fx1, fy, 0.0f);
    gx::vertexTexCoord2f(f.corner[kTR][0], f.corner[kTR][1]);
    // The corners go round the outline, so bottom right comes before bottom left, unlike their
    // order in the table.
    gx::vertexPosition3f(fx1, fy1, 0.0f);
    gx::vertexTexCoord2f(f.corner[kBR][0], f.corner[kBR][1]);
    gx::vertexPosition3f(fx, fy1, 0.0f);
    gx::vertexTexCoord2f(f.corner[kBL][0], f.corner[kBL][1]);
    gx::endVertices();
    // Switches the texture coordinate off again, so that later vertices are not expected to carry
    // one.
    gx::setVertexDescriptor(kAttrTexCoord0, kNotSent);
}
