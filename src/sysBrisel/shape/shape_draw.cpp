// The shape's side of drawing: the pass a shape is drawn in, the stage's joint culling, the
// per-object copies of animated materials, the joint context links and the debug drawing of
// joint boxes, joint labels and routes.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/camera/light_group.h"
#include "src/sysBrisel/maths/bound_box.h"
#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/render/material.h"
#include "src/sysBrisel/shape/dyn_material_set.h"
#include "src/sysBrisel/shape/mesh.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/route_group.h"

namespace {

constexpr std::int32_t kShapePassBits = Material::kPass0 | Material::kPass1 | 0x8000;  // bit 15: a shape-only pass
constexpr std::int32_t kSortedPass = Material::kPass2;
constexpr int kCulled = -1;

constexpr Colour kWhite{255, 255, 255, 255};
constexpr Colour kJointBoxColour{255, 32, 32, 255};
constexpr Colour kRoutePostColour{255, 255, 0, 64};
constexpr float kJointLabelRise = 10.0f;  // joint labels sit this far above the box centre
constexpr float kRouteLineRise = 12.0f;   // links, discs and labels of a route float above its points
constexpr float kRibbonRise = 8.0f;       // the link ribbons lie just below the link lines
constexpr float kPostHeight = 8.0f;       // the vertical mark at each route point
constexpr float kArrowLength = 8.0f;
constexpr float kArrowWidth = 4.0f;
constexpr float kActiveShade = 1.0f;    // ribbon brightness of a link from an open point
constexpr float kInactiveShade = 0.2f;  // from a closed one (state 0)
constexpr int kDiscSegments = 16;
constexpr float kFullTurn = 6.28318530718f;
constexpr int kLabelCapacity = 16;  // "%d" of any int with its terminator

// Whether the joint's box is inside every active camera plane (or no test applies).
bool jointVisible(const Joint& joint, const Camera& camera) {
    if (ambrel::runModeQueries.deterministic() && ambrel::runModeQueries.firstDrawPass()) return true;
    if (camera.planeCount == 0) return true;
    const float box[6] = {joint.boundsMin.x, joint.boundsMin.y, joint.boundsMin.z,
                          joint.boundsMax.x, joint.boundsMax.y, joint.boundsMax.z};
    for (const FrustumPlane& plane : camera.planes) {
        if (plane.active == 0) continue;
        const float farthest = plane.normal.x * box[plane.maxCorner[0]] + plane.normal.y * box[plane.maxCorner[1]] +
                               plane.normal.z * box[plane.maxCorner[2]];
        if (farthest - plane.d < 0.0f) return false;
    }
    return true;
}

void bringInMaterialSets(DynMaterialSet* sets) {
    for (DynMaterialSet* set = sets; set != nullptr; set = set->next) set->updateContext();
}

// Pre-order: the joint, its children, then its following siblings.
template <typename Visit>
void visitTree(Joint* joint, Visit&& visit) {
    for (; joint != nullptr; joint = static_cast<Joint*>(joint->next)) {
        visit(joint);
        visitTree(static_cast<Joint*>(joint->child), visit);
    }
}

bool debugDrawingOn() { return gsys != nullptr && gsys->debugDrawing; }

// "%d" of the value centred on the anchor, through the text drawing with the debug font.
void drawLabel(Graphics& gfx, const Vector3f& anchor, int value) {
    Font* font = gsys->consoleFont;
    if (font == nullptr) return;  // fonts are loaded after the first shapes may be drawn
    char text[kLabelCapacity];
    std::snprintf(text, sizeof text, "%d", value);
    gfx.printAt(font, &anchor, -font->textWidth(text) / 2, 0, "%d", value);
}

Colour withAlpha(const Colour& colour, std::uint8_t alpha) { return Colour{colour.r, colour.g, colour.b, alpha}; }

Colour shaded(const Colour& colour, float shade, std::uint8_t alpha) {
    const auto scale = [shade](std::uint8_t c) { return static_cast<std::uint8_t>(static_cast<float>(c) * shade); };
    return Colour{scale(colour.r), scale(colour.g), scale(colour.b), alpha};
}

Vector3f raised(const Vector3f& p, float height) { return Vector3f{p.x, p.y + height, p.z}; }

// Where a world point lands on the 640 x 480 virtual screen.
void projectToScreen(const Camera& camera, const Graphics& gfx, const Vector3f& world, float& x, float& y) {
    Vector3f v = world;
    v.transformPoint(camera.view);
    const auto& p = camera.projection.m;
    const float cx = p[0][0] * v.x + p[0][1] * v.y + p[0][2] * v.z + p[0][3];
    const float cy = p[1][0] * v.x + p[1][1] * v.y + p[1][2] * v.z + p[1][3];
    const float cw = p[3][0] * v.x + p[3][1] * v.y + p[3][2] * v.z + p[3][3];
    if (cw == 0.0f) return;  // on the eye plane: no screen position
    x = (1.0f + cx / cw) * 0.5f * static_cast<float>(gfx.screenWidth);
    y = (1.0f - cy / cw) * 0.5f * static_cast<float>(gfx.screenHeight);
}

// A flat disc facing the camera, as a fan in the camera's right/up plane.
void drawDisc(Graphics& gfx, const Camera& camera, const Vector3f& centre, float radius) {
    Vector3f rim[kDiscSegments];
    TexCoord uv[kDiscSegments] = {};
    for (int k = 0; k < kDiscSegments; ++k) {
        const float a = kFullTurn * static_cast<float>(k) / static_cast<float>(kDiscSegments);
        const float c = radius * std::cos(a), s = radius * std::sin(a);
        rim[k] =
            Vector3f{centre.x + c * camera.right.x + s * camera.up.x, centre.y + c * camera.right.y + s * camera.up.y,
                     centre.z + c * camera.right.z + s * camera.up.z};
    }
    gfx.drawTexturedPolygon(rim, nullptr, uv, kDiscSegments);
}

// The link's lines, ribbon and arrowhead, from `from` to `to`.
void drawRouteLink(Graphics& gfx, const RouteGroup& group, const RoutePoint& from, const RoutePoint& to) {
    const std::uint8_t alpha = group.colour.a;
    gfx.setColour(withAlpha(kWhite, alpha));
    gfx.drawLine(raised(from.pos, kRouteLineRise), raised(to.pos, kRouteLineRise));

    float dx = to.pos.x - from.pos.x, dz = to.pos.z - from.pos.z;
    const float run = std::sqrt(dx * dx + dz * dz);
    if (run > 0.0f) {
        dx /= run;
        dz /= run;
    }
    const float px = -dz, pz = dx;  // the horizontal perpendicular of the link
    const Vector3f a = raised(from.pos, kRibbonRise), b = raised(to.pos, kRibbonRise);
    const Vector3f ribbon[4] = {{a.x + px * from.width, a.y, a.z + pz * from.width},
                                {b.x + px * to.width, b.y, b.z + pz * to.width},
                                {b.x - px * to.width, b.y, b.z - pz * to.width},
                                {a.x - px * from.width, a.y, a.z - pz * from.width}};
    const TexCoord uv[4] = {};
    gfx.setColour(shaded(group.colour, from.state != 0 ? kActiveShade : kInactiveShade, alpha));
    gfx.drawTexturedPolygon(ribbon, nullptr, uv, 4);

    const Vector3f tip = raised((from.pos + to.pos) * 0.5f, kRouteLineRise);
    const float halfWidth = kArrowWidth * 0.5f;
    gfx.setColour(withAlpha(kWhite, alpha));
    for (const float side : {1.0f, -1.0f}) {
        gfx.drawLine(tip, Vector3f{tip.x - dx * kArrowLength + side * px * halfWidth, tip.y,
                                   tip.z - dz * kArrowLength + side * pz * halfWidth});
    }
}

bool animated(const Material& material) {
    if (!material.isExtended()) return false;
    if (material.colourAnimFrames != 0) return true;
    if (material.tevInfo != nullptr) {
        for (const TevColourTrack& track : material.tevInfo->registers) {
            if (track.frameCount != 0) return true;
        }
    }
    for (const MatTexture& texture : material.textures) {
        if (texture.matrixSlot != MatTexture::kNoMatrix) return true;
    }
    return false;
}

}  // namespace

void Joint::setCallbacks(Joint* joint, AnimContext* context) {
    if (joint == nullptr || joint->shape == nullptr) return;
    BaseShape& owner = *joint->shape;
    visitTree(joint, [&](Joint* j) {
        if (owner.jointContexts != nullptr && j->index >= 0 && j->index < owner.joints.count) {
            owner.jointContexts[j->index] = context;
        }
    });
}

void Shape::draw(Graphics& gfx, Camera& camera, DynMaterialSet* materialSets) {
    const std::int32_t savedMask = gfx.passMask;
    if (meshes.count == 0) return;
    if ((systemFlags & kDepthSortMask) == kDepthSorted && (gfx.passMask & kSortedPass) != 0) {
        gfx.queueSortedShape(this, materialSets);
        gfx.passMask &= ~kSortedPass;
    }
    if ((gfx.passMask & kShapePassBits) != 0 || (systemFlags & kAlwaysDraw) != 0) {
        bringInMaterialSets(materialSets);
        // The caller's matrix itself, not a copy: the renderer keeps a pointer to what it loads.
        const Matrix4f& remembered = gfx.loadedMatrix != nullptr ? *gfx.loadedMatrix : Graphics::kIdentity;
        gfx.shapeDrawnForNobody = false;
        gfx.drawShape(camera, *this);
        // Drawn for nobody, the shape loaded no matrix over the caller's: nothing to put back.
        if (!gfx.shapeDrawnForNobody) gfx.useMatrix(remembered, 0);
        for (CoreNode* node = lightGroups.child; node != nullptr; node = node->next) {
            auto& group = *static_cast<LightGroup*>(node);
            if (group.flares.child != nullptr && group.flareGroup != nullptr) group.queueFlares(remembered);
        }
        if (debugDrawingOn() && (gfx.passMask & kSortedPass) != 0) {
            gfx.useMatrix(camera.view, 0);
            for (CoreNode* node = routeGroups.child; node != nullptr; node = node->next) {
                gfx.useMatrix(camera.view, 0);
                static_cast<RouteGroup*>(node)->drawDebug(gfx);
            }
        }
    }
    gfx.passMask = savedMask;
}

void Shape::drawJointsSorted(Graphics& gfx, Camera& camera, DynMaterialSet* materialSets) {
    const Matrix4f& remembered = gfx.loadedMatrix != nullptr ? *gfx.loadedMatrix : Graphics::kIdentity;
    gfx.bindShapeArrays(*this);
    bringInMaterialSets(materialSets);
    const bool forNobody = Graphics::drawsForNobody();
    for (int i = 0; i < joints.count; ++i) {
        Joint& joint = joints[i];
        if (!jointVisible(joint, camera)) {
            joint.cullMark = kCulled;
            continue;
        }
        if (forNobody) continue;
        for (int p = matPolys.count - 1; p >= 0; --p) {
            Joint::MatPoly& poly = *matPolys[p];
            if (poly.joint == &joint) gfx.drawMatPoly(*this, poly);
        }
    }
    gfx.applyMaterial(nullptr, 0);
    if (!debugDrawingOn()) return;

    for (int i = 0; i < joints.count; ++i) {
        const Joint& joint = joints[i];
        gfx.useMatrix(camera.view, 0);
        gfx.useTexture(nullptr, 0);
        gfx.setColour(kJointBoxColour);
        bool lighting = gfx.setLighting(false);
        BoundBox{joint.boundsMin, joint.boundsMax}.draw(gfx);
        gfx.setLighting(lighting);
        gfx.useMatrix(remembered, 0);
        if (!jointVisible(joint, camera)) continue;

        lighting = gfx.setLighting(false);
        gfx.useIdentityMatrix();
        gfx.setColour(kWhite);
        const int blend = gfx.setBlendPreset(0);
        Vector3f anchor{(joint.boundsMin.x + joint.boundsMax.x) * 0.5f,
                        (joint.boundsMin.y + joint.boundsMax.y) * 0.5f + kJointLabelRise,
                        (joint.boundsMin.z + joint.boundsMax.z) * 0.5f};
        anchor.transformPoint(camera.view);
        drawLabel(gfx, anchor, joint.cullMark);
        gfx.setBlendPreset(blend);
        gfx.setLighting(lighting);
    }
}

void RouteGroup::drawDebug(Graphics& gfx) {
    const bool lighting = gfx.setLighting(false);
    gfx.resetBlendState();
    const std::uint8_t alpha = colour.a;
    for (CoreNode* p = points.child; p != nullptr; p = p->next) {
        const auto& point = *static_cast<RoutePoint*>(p);
        for (CoreNode* l = point.links.child; l != nullptr; l = l->next) {
            const RoutePoint* target = static_cast<RouteLink*>(l)->target;
            if (target != nullptr) drawRouteLink(gfx, *this, point, *target);
        }
    }

    gfx.setColour(colour);
    for (CoreNode* p = points.child; p != nullptr; p = p->next) {
        auto& point = *static_cast<RoutePoint*>(p);
        gfx.setColour(kRoutePostColour);
        gfx.drawLine(point.pos, raised(point.pos, kPostHeight));
        if (gfx.currentCamera == nullptr) continue;  // discs and labels face the camera
        const Vector3f above = raised(point.pos, kRouteLineRise);
        gfx.setColour(withAlpha(kWhite, alpha));
        gfx.useTexture(nullptr, 0);
        drawDisc(gfx, *gfx.currentCamera, above, point.reserved);
        projectToScreen(*gfx.currentCamera, gfx, above, point.screenX, point.screenY);
        gfx.setColour(kWhite);
        drawLabel(gfx, above, point.index);
    }
    gfx.setLighting(lighting);
}

namespace {

// The set's own copies of the shape's materials `collected` (extended ones with their own TEV
// info and texture transforms).
template <typename Materials>
void fillMaterialCopies(DynMaterialSet& set, Materials& materials, const int* collected, int count) {
    set.count = count;
    if (count == 0) return;
    set.materials = ambrel::heapNewArray<Material>(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        Material& copy = set.materials[k];
        copy = materials[collected[k]];
        if (!copy.isExtended()) continue;
        if (copy.tevInfo != nullptr) copy.tevInfo = ambrel::heapNew<TevInfo>(*copy.tevInfo);
        // The texture transforms keep per-object frames and matrices too, so each copy owns them.
        if (copy.textures.count > 0) {
            const MatTexture* shared = copy.textures.items;
            copy.textures.allocate(copy.textures.count);
            for (int t = 0; t < copy.textures.count; ++t) copy.textures[t] = shared[t];
        }
    }
}

}  // namespace

void Shape::prepareMaterialInstance(DynMaterialSet& set, int jointIndex) {
    set.shape = this;
    set.count = 0;
    set.materials = nullptr;
    if (jointIndex < 0 || jointIndex >= joints.count) return;

    int collected[DynMaterialSet::kMaxMaterials];
    int count = 0;
    Joint& start = joints[jointIndex];
    const auto visit = [&](Joint* visited) {
        for (int p = 0; p < matPolys.count; ++p) {
            const Joint::MatPoly& poly = *matPolys[p];
            if (poly.joint != visited || poly.material == nullptr) continue;
            const int index = poly.material->index;
            bool seen = false;
            for (int k = 0; k < count; ++k) seen = seen || collected[k] == index;
            if (seen || !animated(*poly.material)) continue;
            // The byte-sized table holds at most this many; further ones stay unanimated.
            if (count < DynMaterialSet::kMaxMaterials) collected[count++] = index;
        }
    };
    visit(&start);
    visitTree(static_cast<Joint*>(start.child), visit);

    fillMaterialCopies(set, materials, collected, count);
}

void Shape::prepareMaterialCopy(DynMaterialSet& set, int materialIndex) {
    set.shape = this;
    set.count = 0;
    set.materials = nullptr;
    if (materialIndex < 0 || materialIndex >= materials.count || !animated(materials[materialIndex])) return;
    const int collected[1] = {materialIndex};
    fillMaterialCopies(set, materials, collected, 1);
}
