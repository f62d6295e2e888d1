/*
 * Draws a generator's children and particles, and a manager's loose particles, as camera-facing
 * squares or as quads laid along a direction. particleGenerator::draw checks the camera, loads its
 * view matrix and draws the children, then hands the particles to the generator's drawOperation;
 * the sprite and oriented functions rely on that preparation and do not repeat it. Loose particles
 * take their own path inside the same beginParticles and endParticles bracket. Drawing is not
 * read-only: the oriented quads write orientation and age back to their particles, on the first
 * pass only.
 */
#include "game/screens/particle_draw.h"

#include <algorithm>
#include <cstring>

#include "game/gx/draw/gl_appliers.h"
#include "game/gx/programs/uniform_upload.h"
#include "game/gx/state/gx_state.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/particle_manager.h"
#include "game/screens/particle_math.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/shape.h"

namespace zen {

using namespace pmath;

namespace {

constexpr int kParticleBlendPreset = 1;
// Alpha compare of the sprite draw: alpha at least 1 and at most 255.
constexpr std::uint8_t kCompareRef0 = 1, kCompareRef1 = 255;
// Loose particles blend source alpha over one minus source alpha with depth compare off.
constexpr std::uint8_t kLooseBlend = 84, kLooseDepth = 11;
constexpr int kLooseColourMode = 2;
constexpr float kMinWidth = 0.0001f;
// Limit for squared lengths, so no square root is needed: 1e-8 is the square of 0.0001, and a
// shorter vector counts as having no usable direction.
constexpr float kMinSquared = 1e-8f;
// Limit for the cosine between a quad's normal and the line to the camera: 0.1 means the view lies
// within about 5.7 degrees of the quad's plane.
constexpr float kEdgeOn = 0.1f;
// Set, the streak runs along the particle's offset from its origin; clear, along its velocity.
constexpr std::uint8_t kBasisFromEmitter = 0x1;
constexpr std::uint8_t kBasisKeepNormal = 0x4;

struct SavedState {
    bool lighting;
    int blendPreset;
};

SavedState beginParticles(Graphics& gfx) {
    SavedState saved{gfx.lightingOn, gfx.blendPreset};
    gfx.setLighting(false);
    gfx.setBlendPreset(kParticleBlendPreset);
    ambrel::gx::setDepthMode(false, ambrel::gx::kLessEqual, true);
    return saved;
}

// Depth compare ends up on, with less-or-equal and writing enabled, whatever was set before
// beginParticles, so a caller that needs another mode has to set it afterwards.
void endParticles(Graphics& gfx, const SavedState& saved) {
    ambrel::gx::setDepthMode(true, ambrel::gx::kLessEqual, true);
    gfx.setBlendPreset(saved.blendPreset);
    gfx.setLighting(saved.lighting);
}

std::uint8_t largestChannel(const std::uint8_t* c) { return std::max({c[0], c[1], c[2]}); }

// The tint colour at the brightness of `c`, keeping `alpha`.
Colour tinted(const particleGenerator& g, const std::uint8_t* c, std::uint8_t alpha) {
    const int m = largestChannel(c);
    // With c = {200, 100, 50} and a tint of {255, 128, 0}, m is 200 and the result is {200, 100,
    // 0}: only the brightness of c survives, not its hue.
    return Colour{std::uint8_t(m * g.childTint[0] / 255), std::uint8_t(m * g.childTint[1] / 255),
                  std::uint8_t(m * g.childTint[2] / 255), alpha};
}

// Colours 1 and 2 of a particle: its key colour with the alpha factor, and its environment colour.
void particleColours(const particleGenerator& g, const particleMdl& p, Colour& first, Colour& second) {
    // A factor of exactly 1 (most particles, most of their lives) keeps the key alpha as it is.
    const auto alpha = p.alphaFactor == 1.0f
                           ? p.colour[3]
                           : std::uint8_t(std::clamp(nearest(float(p.colour[3]) * p.alphaFactor), 0, 255));
    if (g.childTintOn != 0) {
        first = tinted(g, p.colour, alpha);
        second = tinted(g, p.envColour, p.envColour[3]);
        return;
    }
    // The key colour's bytes with that alpha, and the environment colour's bytes as they are.
    static_assert(sizeof(Colour) == 4);
    std::memcpy(&first, p.colour, sizeof first);
    // Has to follow the copy, which brings the unscaled alpha along. A key alpha of 200 with a
    // factor of 0.5 gives 100.
    first.a = alpha;
    std::memcpy(&second, p.envColour, sizeof second);
}

// The list is circular with g.children as its head, so reaching the head again ends the walk and
// an empty list draws nothing. A child's size already contains its parent's size and scale, set
// when the child was emitted.
void drawChildren(particleGenerator& g, Graphics& gfx, Camera& camera) {
    for (zenList* node = g.children.next; node != &g.children; node = node->next) {
        auto& c = *static_cast<particleChildMdl*>(node);
        Colour colour{c.colour[0], c.colour[1], c.colour[2], c.colour[3]};
        if (g.childTintOn != 0) colour = tinted(g, c.colour, c.colour[3]);
        gfx.setTevColours(&colour, &colour);
        gfx.drawBillboard(camera, (c.origin + c.localPosition), c.size * kParticleUnit);
    }
}

// The seven operations fill a 3x3 matrix row by row from the sine and cosine of one angle; for
// sine 0 and cosine 1 each gives the identity.
void orientY(float o[3][3], float sn, float cs) {
    const float m[3][3] = {{cs, 0, sn}, {0, 1, 0}, {-sn, 0, cs}};
    std::copy(&m[0][0], &m[0][0] + 9, &o[0][0]);
}
void orientX(float o[3][3], float sn, float cs) {
    const float m[3][3] = {{1, 0, 0}, {0, cs, -sn}, {0, sn, cs}};
    std::copy(&m[0][0], &m[0][0] + 9, &o[0][0]);
}
void orientZ(float o[3][3], float sn, float cs) {
    const float m[3][3] = {{cs, sn, 0}, {-sn, cs, 0}, {0, 0, 1}};
    std::copy(&m[0][0], &m[0][0] + 9, &o[0][0]);
}
// The transposed orientY matrix times the transposed orientX matrix, multiplied out.
void orient3(float o[3][3], float sn, float cs) {
    const float m[3][3] = {{cs, sn * sn, -sn * cs}, {0, cs, sn}, {sn, -sn * cs, cs * cs}};
    std::copy(&m[0][0], &m[0][0] + 9, &o[0][0]);
}
// The transposed orientZ matrix times the transposed orientX matrix.
void orient4(float o[3][3], float sn, float cs) {
    const float m[3][3] = {{cs, -sn * cs, -sn * sn}, {sn, cs * cs, sn * cs}, {0, -sn, cs}};
    std::copy(&m[0][0], &m[0][0] + 9, &o[0][0]);
}
// The transposed orientZ matrix times the transposed orientY matrix.
void orient5(float o[3][3], float sn, float cs) {
    const float m[3][3] = {{cs * cs, -sn, -sn * cs}, {sn * cs, cs, -sn * sn}, {sn, 0, cs}};
    std::copy(&m[0][0], &m[0][0] + 9, &o[0][0]);
}
// The orientX matrix as it stands, times the transposed orientY, times the transposed orientZ.
void orient6(float o[3][3], float sn, float cs) {
    const float m[3][3] = {{cs * cs, -cs * sn, -sn},
                           {cs * sn * (1 - sn), sn * sn * sn + cs * cs, -cs * sn},
                           {(cs * cs + sn) * sn, cs * sn * (1 - sn), cs * cs}};
    std::copy(&m[0][0], &m[0][0] + 9, &o[0][0]);
}

constexpr OrientationOperation kOrientations[kOrientationCount] = {orientY, orientX, orientZ, orient3,
                                                                   orient4, orient5, orient6};

}  // namespace

OrientationOperation orientationOperation(int code) {
    return code >= 0 && code < kOrientationCount ? kOrientations[code] : nullptr;
}

void particleGenerator::draw(Graphics& gfx) {
    Camera* camera = gfx.currentCamera;
    if (camera == nullptr) return;
    const SavedState saved = beginParticles(gfx);
    gfx.useTexture(secondTexture != nullptr ? secondTexture : firstTexture, 0);
    gfx.useMatrix(camera->view, 0);
    gfx.setBlendAndDepth(blendMode, depthMode, 0);
    // Stage 0 colour inputs: zero, one, colour register 0, zero.
    ambrel::gx::setTevColorInputs(0, ambrel::gx::kColorInZero, ambrel::gx::kColorInOne, ambrel::gx::kColorIn0,
                                  ambrel::gx::kColorInZero);
    if (gfx.setTexturedVertexFormat(true)) drawChildren(*this, gfx, *camera);
    gfx.useTexture(firstTexture, 0);
    if (drawOperation != nullptr) drawOperation(*this, gfx);
    endParticles(gfx, saved);
}

void drawSpriteParticles(particleGenerator& g, Graphics& gfx) {
    // The generator's draw has loaded the camera's view in slot 0.
    Camera& camera = *gfx.currentCamera;
    ambrel::gx::setAlphaCompare(ambrel::gx::kGreaterEqual, kCompareRef0, ambrel::gx::kAlphaAnd, ambrel::gx::kLessEqual,
                                kCompareRef1);
    gfx.setBlendAndDepth(g.blendMode, g.depthMode, g.colourKeys.blend);
    ambrel::gl::traceFileSelectBlend(g.blendMode, g.depthMode, g.colourKeys.blend, g.size);
    if (!gfx.setTexturedVertexFormat(false)) return;
    // Red feeds all three colour channels and alpha stays, so what passes through table 0 carries
    // brightness but no hue; the table goes back to the identity 0, 1, 2, 3 after the loop.
    if (g.childTintOn != 0) ambrel::gx::setTevSwapTable(0, 0, 0, 0, 3);
    for (zenList* node = g.particles.next; node != &g.particles; node = node->next) {
        auto& p = *static_cast<particleMdl*>(node);
        Colour first, second;
        particleColours(g, p, first, second);
        gfx.setTevColours(&first, &second);
        gfx.drawRotatedBillboard(camera, (p.origin + p.localPosition), -p.rotationAngle,
                                 p.size * p.scaleFactor * kParticleUnit);
    }
    if (g.childTintOn != 0) ambrel::gx::setTevSwapTable(0, 0, 1, 2, 3);
}

void drawOrientedParticles(particleGenerator& g, Graphics& gfx) {
    Camera& camera = *gfx.currentCamera;
    gfx.setBlendAndDepth(g.blendMode, g.depthMode, g.colourKeys.blend);
    gfx.setCullMode(0);
    if (!gfx.setTexturedVertexFormat(false)) return;
    const bool firstPass = ambrel::det::isFirstDrawPass();
    static constexpr float kCorners[4][4] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {1, -1, 1, 1}, {-1, -1, 0, 1}};
    for (zenList* node = g.particles.next; node != &g.particles; node = node->next) {
        auto& p = *static_cast<particleMdl*>(node);
        const float w = p.size * p.scaleFactor;
        // Skipped, not dropped: the width follows scaleFactor, which may start near 0 at birth and
        // grow.
        if (w < kMinWidth) continue;
        // Only marks the particle as expired; the next stepParticles sees ageFrames + 1 >=
        // lifetime and releases it. Releasing it here would take the node out of the list this
        // loop is still walking.
        const auto dropParticle = [&] {
            if (!firstPass) return;
            p.ageFrames = p.lifetime;
            p.age = float(p.lifetime);
        };
        const Vector3f x = (p.origin + p.localPosition);
        Vector3f d = (g.streakBasis & kBasisFromEmitter) ? p.localPosition : p.velocity;
        if (isZero(d)) {
            dropParticle();
            continue;
        }
        d = normalised(d);
        const Vector3f& u = p.orientation;
        Vector3f side = cross(d, u);
        if (lengthSq(side) < kMinSquared) {
            dropParticle();
            continue;
        }
        side = normalised(side);
        Vector3f n;
        if (!(g.streakBasis & kBasisKeepNormal)) {
            // The cross product is square to both, so the stored orientation is pulled square to
            // the current motion: d = (0, 1, 0) with u = (0, 0, 1) gives side (1, 0, 0) and n (0,
            // 0, 1). Storing it gives the next draw a starting normal that follows a turning
            // particle.
            n = normalised(cross(side, d));
            if (firstPass) p.orientation = n;
        } else {
            n = u;
            d = normalised(cross(side, u));
        }
        const Vector3f e = (camera.position - x);
        const float e2 = lengthSq(e);
        Vector3f positions[4];
        TexCoord texCoords[4];
        // A camera at the particle's own position has no direction to it; 1 treats the quad as
        // face-on and avoids dividing by zero.
        const float facing = e2 > kMinSquared ? dot(n, e) / std::sqrt(e2) : 1.0f;
        const bool edgeOn = e2 > kMinSquared && facing > -kEdgeOn && facing < kEdgeOn;
        Vector3f across = side;
        if (edgeOn) {
            // Seen edge-on the quad would shrink to a line, so its width is turned to lie across
            // the view; looking straight along d the cross product vanishes and the camera's right
            // axis stands in.
            across = cross(e, d);
            across = lengthSq(across) < kMinSquared ? camera.right : normalised(across);
        }
        for (int i = 0; i < 4; ++i) {
            const float cx = kCorners[i][0], cy = kCorners[i][1];
            const float a = cx * w * kParticleUnit;
            const float b = edgeOn ? cy * g.streakLength * w * kParticleUnit + g.streakOffset * kParticleUnit
                                   : (cy * kParticleUnit + g.streakOffset * kParticleUnit) * g.streakLength * w;
            positions[i] = (x + ((across * a) + (d * b)));
            texCoords[i] = TexCoord{kCorners[i][2], kCorners[i][3]};
        }
        Colour first, second;
        particleColours(g, p, first, second);
        gfx.setTevColours(&first, &second);
        gfx.drawTexturedPolygon(positions, nullptr, texCoords, 4);
    }
}

void drawLooseParticles(particleManager& manager, Graphics& gfx) {
    Camera* camera = gfx.currentCamera;
    if (camera == nullptr || manager.loose.empty()) return;
    const SavedState saved = beginParticles(gfx);
    gfx.useMatrix(camera->view, 0);
    if (gfx.setTexturedVertexFormat(false)) {
        for (zenList* node = manager.loose.next; node != &manager.loose; node = node->next) {
            auto& p = *static_cast<particleMdl*>(node);
            // Bound for each particle, since loose particles carry their own textures.
            gfx.useTexture(p.texture, 0);
            gfx.setBlendAndDepth(kLooseBlend, kLooseDepth, kLooseColourMode);
            const auto alpha = std::uint8_t(std::clamp(nearest(float(p.colour[3]) * p.alphaFactor), 0, 255));
            const Colour first{p.colour[0], p.colour[1], p.colour[2], alpha};
            const Colour second{p.envColour[0], p.envColour[1], p.envColour[2], p.envColour[3]};
            gfx.setTevColours(&first, &second);
            gfx.drawRotatedBillboard(*camera, (p.origin + p.localPosition), -p.rotationAngle,
                                     p.size * p.scaleFactor * kParticleUnit);
        }
    }
    endParticles(gfx, saved);
}

}  // namespace zen
