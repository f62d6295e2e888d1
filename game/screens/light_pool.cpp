#include "game/screens/light_pool.h"

#include <cmath>

#include "game/gx/draw/gl_appliers.h"
#include "game/gx/state/gx_state.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/shape.h"

namespace {

constexpr int kBeamBlend = 3;  // blend presets of the band and of the glow
constexpr int kGlowBlend = 4;
constexpr float kBeamWidthPerDegree = 2.5f;
constexpr float kBeamOverhang = 8.0f;  // the band runs this far beyond the light and the target
constexpr float kGlowHalfWidth = 80.0f;
constexpr float kDegrees = 3.14159265f / 180.0f;
const Colour kWhite{255, 255, 255, 255};
const Colour kNearColour{32, 255, 32, 128};
const Colour kFarColour{255, 32, 32, 128};
const Colour kFaceColours[2] = {{255, 255, 31, 16}, {255, 0, 0, 16}};

Vector3f viewAxis(const Camera& camera) {
    Vector3f v = camera.target - camera.position;
    v.normalise();
    return v;
}

}  // namespace

void LightPool::draw(Graphics& gfx) {
    Camera* camera = gfx.currentCamera;
    if (camera == nullptr) return;
    // 1.
    gfx.useMatrix(camera->view, 0);
    const int savedBlend = gfx.setBlendPreset(kBeamBlend);
    ambrel::gx::setDepthMode(false, ambrel::gx::kLessEqual, false);
    const bool savedLighting = gfx.setLighting(false);
    // 2. The band across the view; a pool without direction has none (it collapses to the glow).
    gfx.useTexture(beamTexture, 0);
    gfx.setColour(colour);
    Vector3f d = position - target;
    d.normalise();
    const Vector3f w = cross(viewAxis(*camera), d) * (kBeamWidthPerDegree * coneAngle);
    const Vector3f corners[4] = {position + d * kBeamOverhang - w, position + d * kBeamOverhang + w,
                                 target - d * kBeamOverhang + w, target - d * kBeamOverhang - w};
    const TexCoord uv[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    gfx.drawTexturedPolygon(corners, nullptr, uv, 4);
    // 3. The glow.
    gfx.useTexture(glowTexture, 0);
    gfx.setBlendPreset(kGlowBlend);
    gfx.setColour(kWhite);
    if (gfx.currentTextures[0] != nullptr) gfx.drawBillboard(*camera, position, kGlowHalfWidth);
    // 4.
    gfx.setLighting(savedLighting);
    gfx.setBlendPreset(savedBlend);
    ambrel::gx::setDepthMode(true, ambrel::gx::kLessEqual, true);
    // 5.
    if ((displayFlags & kShowCone) != 0) drawCone(gfx, d);
}

void LightPool::drawCone(Graphics& gfx, const Vector3f& d) {
    Camera& camera = *gfx.currentCamera;
    gfx.setFog(false);
    gfx.setLighting(false);
    gfx.useMatrix(camera.view, 0);
    gfx.useTexture(nullptr, 0);
    gfx.setColour(kWhite);
    gfx.drawLine(position, target);
    // Rectangles across the beam at the near and far distances of the cone, from the light
    // towards its target; their half sizes follow the half-angle, the width scaled by the aspect.
    const float slope = std::tan(coneAngle * 0.5f * kDegrees);
    Vector3f ring[2][4];
    const float distances[2] = {nearDistance, farDistance};
    for (int r = 0; r < 2; ++r) {
        const Vector3f centre = position - d * distances[r];
        const Vector3f across = right * (distances[r] * slope * aspect);
        const Vector3f along = up * (distances[r] * slope);
        ring[r][0] = centre - across - along;
        ring[r][1] = centre + across - along;
        ring[r][2] = centre + across + along;
        ring[r][3] = centre - across + along;
    }
    for (int r = 0; r < 2; ++r) {
        gfx.setColour(r == 0 ? kNearColour : kFarColour);
        for (int i = 0; i < 4; ++i) {
            gfx.drawLine(ring[r][i], ring[r][(i + 1) % 4]);
            if (r == 0) gfx.drawLine(ring[0][i], ring[1][i]);  // the edges that join them
        }
    }
    const TexCoord none[4] = {};
    for (int i = 0; i < 4; ++i) {
        gfx.setColour(kFaceColours[i % 2]);
        const Vector3f face[4] = {ring[0][i], ring[0][(i + 1) % 4], ring[1][(i + 1) % 4], ring[1][i]};
        gfx.drawTexturedPolygon(face, nullptr, none, 4);
    }
}
