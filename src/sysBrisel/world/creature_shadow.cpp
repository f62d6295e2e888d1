// The default shadow of a creature: a soft quad under small creatures, the shadow image
// projected onto the ground triangles under large ones.
#include <algorithm>
#include <cmath>

#include "game/gx/draw/draw_path.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/world/creature.h"
#include "src/sysBrisel/world/world_hooks.h"

namespace {

constexpr float kBelowGround = 5.0f;          // a creature this far under its ground casts nothing
constexpr float kProjectedSize = 20.0f;       // from this scaled size on, the shadow is projected
constexpr float kFadeHeight = 200.0f;         // the simple shadow fades out over this height
constexpr float kMaxStretch = 30.0f;          // towards the camera, at most
constexpr float kStretchPerDistance = 0.25f;  // of the camera distance
constexpr float kStretchFadeHeight = 30.0f;   // the stretch fades out over this height
constexpr float kLift = 0.1f;                 // above the ground, against depth fighting
constexpr int kMaxShadowTriangles = 50;
constexpr float kFacingUp = 0.5f;          // a neighbour must face this much like the first triangle
constexpr float kProjectionScale = 30.0f;  // texture scale of a creature of size 30 ...
constexpr float kProjectionSpan = 64.0f;   // ... over 64 units
constexpr int kQuadVertices = 6;
constexpr float kOpaque = 255.0f;  // the full alpha of the shadow colour

constexpr Colour kProjectedColour{0xFF, 0xFF, 0xFF, 0xFF};

// The simple shadow's colour at this height above its ground (under kFadeHeight).
Colour simpleShadowColour(float height) {
    const float strength = 1.0f - height / kFadeHeight;
    // A creature up to kBelowGround under its ground is stronger than full: the alpha stays opaque.
    return Colour{0xFF, 0xFF, 0xFF, static_cast<std::uint8_t>(kOpaque * std::min(strength, 1.0f))};
}

// Which side of the ground-plan line a -> b the point lies on.
float side(const Vector3f& a, const Vector3f& b, const Vector3f& p) {
    return (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x);
}

}  // namespace

void Creature::drawGroundShadow(Graphics& gfx) { drawGroundShadow(gfx, Graphics::drawsForNobody()); }

void Creature::drawGroundShadow(Graphics& gfx, bool forNobody) {
    if (!needShadow()) return;
    // Without the shadow texture the shadow would be the blend's plain colour: black over the ground.
    if (shadowTexture == nullptr) return;
    if (!worldIsDeterministic() && (flags & kOffScreen) != 0) return;
    if (mapMgr == nullptr) return;
    const float size = getScaledSize();
    CollTriangle* ground = mapMgr->getGroundTriangle(position.x, position.z, shadowGround);
    if (ground == nullptr) return;
    const float groundHeight = MapMgr::heightOn(*ground, position.x, position.z);
    if (position.y < groundHeight - kBelowGround) return;
    if (forNobody) {
        // Nothing reaches the screen in this pass: only the colour and texture the shadow would
        // leave set carry on to what is drawn next.
        const float height = position.y - groundHeight;
        if (size < kProjectedSize && height >= kFadeHeight) return;  // as the simple shadow does
        gfx.setColour(size < kProjectedSize ? simpleShadowColour(height) : kProjectedColour);
        gfx.useTexture(shadowTexture, 0);
        return;
    }
    // The shadow lies on the ground: it casts no shadow of its own in the shadow pass.
    ambrel::gl::suspendShadowCapture();
    if (size < kProjectedSize) {
        drawSimpleShadow(gfx, *ground, groundHeight, size);
    } else {
        drawProjectedShadow(gfx, *ground, size);
    }
    ambrel::gl::resumeShadowCapture();
}

void Creature::drawSimpleShadow(Graphics& gfx, const CollTriangle& ground, float groundHeight, float size) {
    const float height = position.y - groundHeight;
    if (height >= kFadeHeight) return;
    const float strength = 1.0f - height / kFadeHeight;
    const float half = (2.0f - strength) * size;

    // Towards the camera in the ground plan; straight along z without one.
    float towardX = 0.0f;
    float towardZ = 1.0f;
    float stretch = 0.0f;
    if (gfx.currentCamera != nullptr) {
        const float dx = gfx.currentCamera->position.x - position.x;
        const float dz = gfx.currentCamera->position.z - position.z;
        const float planDistance = std::sqrt(dx * dx + dz * dz);
        if (planDistance > 0.0f) {
            towardX = dx / planDistance;
            towardZ = dz / planDistance;
        }
        const float distance = position.distance(gfx.currentCamera->position);
        const float fade = std::max(0.0f, 1.0f - std::max(height, 0.0f) / kStretchFadeHeight);
        stretch = std::min(distance * kStretchPerDistance, kMaxStretch) * fade;
    }
    const float sideX = towardZ;
    const float sideZ = -towardX;

    // Corners: far left, far right, near right, near left; the near edge reaches to the camera.
    const float along[4] = {-half, -half, half + stretch, half + stretch};
    const float across[4] = {-half, half, half, -half};
    const float cornerS[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    const float cornerT[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    Vector3f corners[4];
    for (int i = 0; i < 4; ++i) {
        const float x = position.x + towardX * along[i] + sideX * across[i];
        const float z = position.z + towardZ * along[i] + sideZ * across[i];
        corners[i] = Vector3f{x, MapMgr::heightOn(ground, x, z) + kLift, z};
    }
    static constexpr int kOrder[kQuadVertices] = {0, 1, 2, 0, 2, 3};
    Vector3f vertices[kQuadVertices];
    TexCoord texCoords[kQuadVertices];
    for (int i = 0; i < kQuadVertices; ++i) {
        vertices[i] = corners[kOrder[i]];
        texCoords[i] = TexCoord{cornerS[kOrder[i]], cornerT[kOrder[i]]};
    }
    gfx.setColour(simpleShadowColour(height));
    gfx.useTexture(shadowTexture, 0);
    gfx.drawTexturedPolygon(vertices, nullptr, texCoords, kQuadVertices);
}

void Creature::drawProjectedShadow(Graphics& gfx, CollTriangle& ground, float size) {
    CollTriangle* found[kMaxShadowTriangles];
    int count = 0;
    found[count++] = &ground;
    const Vector3f& up = ground.plane.normal;
    for (int i = 0; i < count; ++i) {
        const CollTriangle& triangle = *found[i];
        for (int k = 0; k < 3 && count < kMaxShadowTriangles; ++k) {
            CollTriangle* next = mapMgr->neighbour(triangle, k);
            if (next == nullptr || std::find(found, found + count, next) != found + count) continue;
            if (dot(next->plane.normal, up) <= kFacingUp) continue;
            const Vector3f& a = mapMgr->vertex(triangle, k);
            const Vector3f& b = mapMgr->vertex(triangle, (k + 1) % 3);
            const Vector3f& opposite = mapMgr->vertex(triangle, (k + 2) % 3);
            // In front of the shared edge: on the same side of it as the rest of the triangle.
            if (side(a, b, position) * side(a, b, opposite) < 0.0f) continue;
            found[count++] = next;
        }
    }
    const float scaleUV = kProjectionScale / size / kProjectionSpan;
    gfx.setColour(kProjectedColour);
    gfx.useTexture(shadowTexture, 0);
    for (int i = 0; i < count; ++i) {
        const CollTriangle& triangle = *found[i];
        const Vector3f& n = triangle.plane.normal;
        Vector3f vertices[3];
        TexCoord texCoords[3];
        for (int k = 0; k < 3; ++k) {
            const Vector3f& v = mapMgr->vertex(triangle, k);
            vertices[k] = v + kLift * n;
            texCoords[k] =
                TexCoord{(vertices[k].x - position.x) * scaleUV + 0.5f, (vertices[k].z - position.z) * scaleUV + 0.5f};
        }
        gfx.drawTexturedPolygon(vertices, nullptr, texCoords, 3);
    }
}
