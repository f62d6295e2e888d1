#include "game/screens/q2d_picture.h"

#include <cstring>

#include "game/gx/gl_appliers.h"
#include "game/gx/gx_state.h"
#include "game/gx/gx_texture.h"
#include "game/gx/immediate_vertices.h"
#include "game/port/menu_texture.h"
#include "src/sysBrisel/module_log.h"
#include "src/sysBrisel/texture.h"

namespace gx = ambrel::gx;

namespace {

const ambrel::ModuleLog kLog{"Q2DPicture"};

struct Range {
    float from, to;
};

// The texture range of one axis: near and far are the pane edges the image is bound to.
Range axisRange(bool nearBound, bool farBound, bool mirrored, float shown) {
    if (mirrored) std::swap(nearBound, farBound);
    Range r{0.0f, 1.0f};
    if (nearBound && !farBound) r = {0.0f, shown};
    if (!nearBound && farBound) r = {1.0f - shown, 1.0f};
    if (!nearBound && !farBound) r = {0.5f - shown / 2.0f, 0.5f + shown / 2.0f};
    if (mirrored) std::swap(r.from, r.to);
    return r;
}

// Where the image's extent e sits along a pane side of length w: (offset, length).
void placeAxis(bool wrap, bool nearBound, bool farBound, int e, int w, int& at, int& length) {
    at = 0;
    length = w;
    if (wrap || e >= w || (nearBound && farBound)) return;
    length = e;
    if (nearBound) return;
    at = farBound ? w - e : (w - e) / 2;
}

}  // namespace

Q2DPicture::Q2DPicture() { kind = kPicture; }

Q2DPicture::Q2DPicture(Texture* image) : texture(image) {
    kind = kPicture;
    if (image != nullptr) {
        rect.set(0, 0, image->width, image->height);
        textureCount = 1;
    }
    binding = kBindAll;
    wrapX = wrapY = 1;
}

Q2DPicture::~Q2DPicture() { delete[] textureName; }

void Q2DPicture::setTextureName(const char* name) {
    delete[] textureName;
    textureName = nullptr;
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

Q2DPicture::Fit Q2DPicture::fit() const {
    Fit f;
    const int w = width(), h = height();
    const int tw = texture->width, th = texture->height;
    const int extentX = rotate90 ? th : tw;
    const int extentY = rotate90 ? tw : th;
    const bool left = (binding & kBindLeft) != 0, right = (binding & kBindRight) != 0;
    const bool top = (binding & kBindTop) != 0, bottom = (binding & kBindBottom) != 0;
    placeAxis(wrapX != 0, left, right, extentX, w, f.x, f.width);
    placeAxis(wrapY != 0, top, bottom, extentY, h, f.y, f.height);

    const auto ratio = [](int shown, int size) { return static_cast<float>(shown) / static_cast<float>(size); };
    const bool mirrorS = (mirror & kMirrorHorizontal) != 0, mirrorT = (mirror & kMirrorVertical) != 0;
    Range s, t;
    if (rotate90) {
        s = axisRange(top, bottom, mirrorS, ratio(f.height, tw));
        t = axisRange(right, left, mirrorT, ratio(f.width, th));
    } else {
        s = axisRange(left, right, mirrorS, ratio(f.width, tw));
        t = axisRange(top, bottom, mirrorT, ratio(f.height, th));
    }
    f.s0 = s.from, f.s1 = s.to, f.t0 = t.from, f.t1 = t.to;
    const float upright[4][2] = {{f.s0, f.t0}, {f.s1, f.t0}, {f.s0, f.t1}, {f.s1, f.t1}};
    const float turned[4][2] = {{f.s0, f.t1}, {f.s0, f.t0}, {f.s1, f.t1}, {f.s1, f.t0}};
    std::memcpy(f.corner, rotate90 ? turned : upright, sizeof f.corner);
    return f;
}

void Q2DPicture::drawSelf(int /*x*/, int /*y*/, const Matrix4f& matrix) {
    using namespace q2d;
    if (texture == nullptr) return;
    const Fit f = fit();
    texture->makeResident();
    texture->uploadIfNeeded();
    gx::loadTextureObject(texture->rendererTexture, 0);
    loadPosition(product(matrix, globalMatrix));

    // The material colour carries the picture's alpha into the last stage.
    gx::setChannelControl(kChannel0, 0, kFromRegister, kFromRegister, 0, kDiffuseNone, kAttenNone);
    gx::setChannelMaterialColor(kChannel0, pack(Rgba{255, 255, 255, alpha}));
    const bool tinted = !(black == kClearBlack) || !(white == kWhite);
    gx::setTevStageSources(0, 0, 0, kChannel0);
    gx::setTevStagePreset(0, kPresetReplace);
    std::uint32_t stages = 1;
    if (tinted) {
        gx::setTevColor(kRegister0, pack(black));
        gx::setTevColor(kRegister1, pack(white));
        gx::setTevStageSources(stages, kNull, kNull, kChannel0);
        gx::setTevColorInputs(stages, kC0, kC1, kCPrev, kZeroC);
        gx::setTevAlphaInputs(stages, kA0, kA1, kAPrev, kZeroA);
        defaultStageOperations(stages);
        ++stages;
    }
    if (alpha != 255) {
        gx::setTevStageSources(stages, kNull, kNull, kChannel0);
        gx::setTevColorInputs(stages, kZeroC, kZeroC, kZeroC, kCPrev);
        gx::setTevAlphaInputs(stages, kZeroA, kAPrev, kRasA, kZeroA);
        defaultStageOperations(stages);
        ++stages;
    }
    gx::setTevStageCount(static_cast<std::uint8_t>(stages));
    gx::setBlendMode(kBlend, kSourceAlpha, kInvSourceAlpha, kLogicClear);

    setDirectFormat(false, true);
    const auto fx = static_cast<float>(f.x), fy = static_cast<float>(f.y);
    const auto fx1 = static_cast<float>(f.x + f.width), fy1 = static_cast<float>(f.y + f.height);
    constexpr int kTL = 0, kTR = 1, kBL = 2, kBR = 3;
    gx::beginVertices(gx::kQuads, kFormat0, 4);
    gx::vertexPosition3f(fx, fy, 0.0f);
    gx::vertexTexCoord2f(f.corner[kTL][0], f.corner[kTL][1]);
    gx::vertexPosition3f(fx1, fy, 0.0f);
    gx::vertexTexCoord2f(f.corner[kTR][0], f.corner[kTR][1]);
    gx::vertexPosition3f(fx1, fy1, 0.0f);
    gx::vertexTexCoord2f(f.corner[kBR][0], f.corner[kBR][1]);
    gx::vertexPosition3f(fx, fy1, 0.0f);
    gx::vertexTexCoord2f(f.corner[kBL][0], f.corner[kBL][1]);
    gx::endVertices();
    gx::setVertexDescriptor(kAttrTexCoord0, kNotSent);
}
