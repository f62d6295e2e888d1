/*
 * Draws debugging lines and text straight through the Graphics object, and raises one flag bit on
 * a particle set. The drawing functions load the current camera's view before their lines, so
 * positions are given in world space, and drawMarker then switches to the identity matrix for its
 * text. A colour set by drawArrow or drawMarker is not put back, while drawCross uses whatever
 * colour is current.
 */
#include "game/world/budlet/vardo_debug.h"

#include "game/screens/particle_generator.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr Colour kArrowColour{255, 125, 0, 255};
constexpr float kHeadShare = 0.2f;  // the head's lines reach back a fifth of the arrow
constexpr float kMarkerHeight = 50.0f;
constexpr float kMarkerTextLift = 10.0f;

void useView(Graphics& gfx) {
    if (gfx.currentCamera != nullptr) gfx.useMatrix(gfx.currentCamera->view, 0);
}

}  // namespace

void markEffect(zen::particleGenerator* effect) {
    if (effect != nullptr) effect->state |= 0x10;
}

void drawCross(Graphics& gfx, const Vector3f& pos, float size) {
    useView(gfx);
    gfx.drawLine(Vector3f{pos.x - size, pos.y, pos.z}, Vector3f{pos.x + size, pos.y, pos.z});
    gfx.drawLine(Vector3f{pos.x, pos.y, pos.z - size}, Vector3f{pos.x, pos.y, pos.z + size});
}

void drawArrow(Graphics& gfx, const Vector3f& from, const Vector3f& dir, float length) {
    Vector3f d = dir;
    if (d.normalise() == 0.0f) return;
    useView(gfx);
    gfx.setColour(kArrowColour);
    const Vector3f tip{from.x + d.x * length, from.y + d.y * length, from.z + d.z * length};
    gfx.drawLine(from, tip);
    // The head spreads across the arrow on the ground (sideways from an upright arrow).
    Vector3f side{-d.z, 0.0f, d.x};
    // For an upright arrow d.x and d.z are 0, so this vector has no length and the x axis stands
    // in.
    if (side.normalise() == 0.0f) side = Vector3f{1.0f, 0.0f, 0.0f};
    // An arrow from the origin along +x with length 100 has its tip at x 100 and a back of 20; the
    // head's lines end at x 80, z 20 and z -20.
    const float back = length * kHeadShare;
    for (const float s : {1.0f, -1.0f}) {
        gfx.drawLine(tip, Vector3f{tip.x - d.x * back + s * side.x * back, tip.y - d.y * back,
                                   tip.z - d.z * back + s * side.z * back});
    }
}

void drawMarker(Graphics& gfx, const Vector3f& at, const Colour& colour, const char* text) {
    const float ground = mapMgr != nullptr ? mapMgr->getMinY(at.x, at.z) : at.y;
    const Vector3f foot{at.x, ground, at.z};
    const Vector3f top{at.x, ground + kMarkerHeight, at.z};
    useView(gfx);
    gfx.setColour(colour);
    gfx.drawLine(foot, top);
    Font* font = gsys != nullptr ? gsys->consoleFont : nullptr;
    if (font == nullptr || text == nullptr) return;
    const Vector3f label{at.x, top.y + kMarkerTextLift, at.z};
    gfx.useIdentityMatrix();
    gfx.printAt(font, &label, -font->textWidth(text) / 2, 0, "%s", text);
}
