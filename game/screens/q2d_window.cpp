/*
 * Draws a colour-graded content quad, four corner images and the four edges between them, then
 * narrows the clip rectangle to the content area. loadResource must come first: it turns the
 * corner names into textures and derives the minimum size that drawSelf tests. A window below that
 * size shows no frame or content but still narrows the clip. Coordinates are relative to the pane
 * and the matrix places them, which is why drawSelf ignores x and y.
 */
#include "game/screens/q2d_window.h"

#include <algorithm>
#include <cstring>

#include "game/gx/draw/gl_appliers.h"
#include "game/gx/state/gx_state.h"
#include "game/gx/state/immediate_vertices.h"
#include "game/gx/textures/gx_texture.h"
#include "game/port/menu_texture.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/system/module_log.h"

namespace gx = ambrel::gx;

namespace {

const ambrel::ModuleLog kLog{"Q2DWindow"};

// Frame texture coordinates: 0 and -1 under a repeating texture; 0 to -1 shows the image mirrored.
constexpr float kUpright[2] = {-1.0f, 0.0f};
constexpr float kMirrored[2] = {0.0f, -1.0f};

int widthOf(const Texture* t) { return t != nullptr ? t->width : 0; }
int heightOf(const Texture* t) { return t != nullptr ? t->height : 0; }

// The s or t span of a corner: mirrored when the bit is set.
const float* span(std::uint32_t bits, int bit) { return ((bits >> bit) & 1) != 0 ? kMirrored : kUpright; }

// An edge keeps one coordinate fixed: -1 when the bit is set, else 0.
float fixedAt(std::uint32_t bits, int bit) { return ((bits >> bit) & 1) != 0 ? -1.0f : 0.0f; }

// A null texture draws nothing, so a missing corner drops out together with the edges that borrow
// its image. The vertices go round the outline from the top left, each position followed by its
// texture coordinate.
void texturedQuad(Texture* texture, int x, int y, int w, int h, float s0, float s1, float t0, float t1) {
    if (texture == nullptr) return;
    texture->uploadIfNeeded();
    gx::loadTextureObject(texture->rendererTexture, 0);
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
    const auto fx1 = static_cast<float>(x + w), fy1 = static_cast<float>(y + h);
    gx::beginVertices(gx::kQuads, q2d::kFormat0, 4);
    gx::vertexPosition3f(fx, fy, 0.0f);
    gx::vertexTexCoord2f(s0, t0);
    gx::vertexPosition3f(fx1, fy, 0.0f);
    gx::vertexTexCoord2f(s1, t0);
    gx::vertexPosition3f(fx1, fy1, 0.0f);
    gx::vertexTexCoord2f(s1, t1);
    gx::vertexPosition3f(fx, fy1, 0.0f);
    gx::vertexTexCoord2f(s0, t1);
    gx::endVertices();
}

}  // namespace

// Frees the names alone; the corner textures come from loadMenuTexture and are not released here.
Q2DWindow::~Q2DWindow() {
    for (char* name : cornerNames) delete[] name;
}

// Null clears the corner. The old name is freed before the new one is copied, so the argument must
// not be the stored pointer.
void Q2DWindow::setCornerName(int corner, const char* name) {
    delete[] cornerNames[corner];
    cornerNames[corner] = nullptr;
    if (name == nullptr) return;
    cornerNames[corner] = new char[std::strlen(name) + 1];
    std::strcpy(cornerNames[corner], name);
}

void Q2DWindow::loadResource() {
    for (int i = 0; i < kCornerCount; ++i) {
        if (cornerNames[i] == nullptr) {
            kLog.print("No texName.\n");
            continue;
        }
        corners[i] = ambrel::ui::loadMenuTexture(cornerNames[i]);
        if (corners[i] == nullptr) kLog.print("can't load texture\n");
    }
    // A missing corner counts as 0 x 0: the frame is drawn without it.
    minWidth = static_cast<std::int16_t>(widthOf(corners[kTopLeft]) + widthOf(corners[kTopRight]));
    // The size comes from the top pair and the left pair only: two top corners 16 wide give a
    // minimum width of 32.
    minHeight = static_cast<std::int16_t>(heightOf(corners[kTopLeft]) + heightOf(corners[kBottomLeft]));
}

void Q2DWindow::makeResident() {
    for (Texture* t : corners) {
        if (t != nullptr) t->makeResident();
    }
}

void Q2DWindow::draw(int x, int y) { drawSelf(x, y, q2d::identity()); }

void Q2DWindow::drawSelf(int /*x*/, int /*y*/, const Matrix4f& matrix) {
    using namespace q2d;
    // Below the minimum, corners would overlap and the edge between them would get a negative
    // length.
    if (width() >= minWidth && height() >= minHeight) {
        loadPosition(product(matrix, globalMatrix));
        gx::setChannelControl(kChannel0, 0, kFromVertex, kFromVertex, 0, kDiffuseNone, kAttenNone);
        gx::setTevStageCount(1);
        if (!contentRect.empty()) {
            // One translucent corner is enough to need blending, because alpha is interpolated
            // across the whole quad.
            const bool opaque = std::all_of(std::begin(contentColours), std::end(contentColours),
                                            [](const Rgba& c) { return c.a == 255; });
            if (opaque) {
                gx::setBlendMode(kBlendNone, kSourceAlpha, kInvSourceAlpha, kLogicClear);
            } else {
                gx::setBlendMode(kBlend, kSourceAlpha, kInvSourceAlpha, kLogicClear);
            }
            gx::setTevStageSources(0, kNull, kNull, kChannel0);
            gx::setTevStagePreset(0, kPresetPassColour);
            setDirectFormat(true, false);
            const Q2DRect& c = contentRect;
            // The colours are stored row by row, but a quad has to follow its outline, so bottom
            // right comes before bottom left here. In storage order the quad would cross itself.
            const struct {
                int x, y;
                const Rgba& colour;
            } round[] = {{c.x0, c.y0, contentColours[kTopLeft]},
                         {c.x1, c.y0, contentColours[kTopRight]},
                         {c.x1, c.y1, contentColours[kBottomRight]},
                         {c.x0, c.y1, contentColours[kBottomLeft]}};
            gx::beginVertices(gx::kQuads, kFormat0, 4);
            for (const auto& v : round) {
                gx::vertexPosition3f(static_cast<float>(v.x), static_cast<float>(v.y), 0.0f);
                gx::vertexColor4u8(v.colour.r, v.colour.g, v.colour.b, v.colour.a);
            }
            gx::endVertices();
        }

        // Set again for the images, since the content may have left blending off or may have been
        // skipped.
        gx::setBlendMode(kBlend, kSourceAlpha, kInvSourceAlpha, kLogicClear);
        gx::setTevStageSources(0, 0, 0, kChannel0);
        gx::setTevStagePreset(0, kPresetReplace);
        setDirectFormat(false, true);
        const int w = width(), h = height();
        Texture* tl = corners[kTopLeft];
        Texture* tr = corners[kTopRight];
        Texture* bl = corners[kBottomLeft];
        Texture* br = corners[kBottomRight];
        // The right column and the bottom row are placed by the bottom right corner's size, so the
        // four images are expected to match in size.
        const int rw = widthOf(br), bh = heightOf(br), tlw = widthOf(tl), tlh = heightOf(tl);
        // Two mirror bits per corner, s above t: 7 and 6 for top left, 5 and 4 for top right, 3
        // and 2 for bottom left, 1 and 0 for bottom right.
        const std::uint32_t m = cornerMirror;
        const auto corner = [&](Texture* t, int x, int y, int sBit, int tBit) {
            const float* s = span(m, sBit);
            const float* tt = span(m, tBit);
            texturedQuad(t, x, y, widthOf(t), heightOf(t), s[0], s[1], tt[0], tt[1]);
        };
        corner(tl, 0, 0, 7, 6);
        corner(tr, w - rw, 0, 5, 4);
        corner(bl, 0, h - bh, 3, 2);
        corner(br, w - rw, h - bh, 1, 0);
        const float* t4 = span(m, 4);
        const float* t0 = span(m, 0);
        const float* s3 = span(m, 3);
        const float* s1 = span(m, 1);
        // An edge stretches one line of a corner image by holding one texture coordinate fixed.
        // The top edge borrows the top right image, the left edge the bottom left one, and the
        // bottom and right edges the bottom right one. With a width of 200 and corners 16 wide,
        // the top edge starts at 16 and is 168 long.
        texturedQuad(tr, tlw, 0, w - rw - tlw, heightOf(tr), fixedAt(m, 5), fixedAt(m, 5), t4[0], t4[1]);
        texturedQuad(br, tlw, h - bh, w - rw - tlw, bh, fixedAt(m, 1), fixedAt(m, 1), t0[0], t0[1]);
        texturedQuad(bl, 0, tlh, widthOf(bl), h - bh - tlh, s3[0], s3[1], fixedAt(m, 2), fixedAt(m, 2));
        texturedQuad(br, w - rw, tlh, rw, h - bh - tlh, s1[0], s1[1], fixedAt(m, 0), fixedAt(m, 0));
        gx::setVertexDescriptor(kAttrTexCoord0, kNotSent);
    }
    // The content rectangle is moved to the pane's bounds and intersected with the clip already
    // there, so it can only shrink. A clip of 0 to 640, bounds starting at 100 and content from 16
    // to 184 leave 116 to 284.
    clipRect.set(
        std::max<int>(clipRect.x0, bounds.x0 + contentRect.x0), std::max<int>(clipRect.y0, bounds.y0 + contentRect.y0),
        std::min<int>(clipRect.x1, bounds.x0 + contentRect.x1), std::min<int>(clipRect.y1, bounds.y0 + contentRect.y1));
}
