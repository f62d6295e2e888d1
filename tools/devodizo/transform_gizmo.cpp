#include "tools/devodizo/transform_gizmo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "maplib/history/element_ref.h"
#include "tools/devodizo/selection_ops.h"
#include "tools/devodizo/terrain_carving.h"

namespace am {

namespace {
constexpr float kCentreLift = 55.0f;  // the handles float above the ground
constexpr float kRingRadius = 58.0f;
constexpr float kRingPick = 10.0f;
constexpr float kScaleFrom = 13.0f;  // the scale handle runs diagonally up and right
constexpr float kScaleTo = 52.0f;
constexpr float kScalePick = 10.0f;
constexpr float kArrowMinLength = 28.0f;  // shorter on screen: seen end-on, not pickable
constexpr float kArrowStart = 16.0f;
constexpr float kArrowPick = 9.0f;
constexpr float kFar = 1e9f;

float distance(ScreenPoint a, ScreenPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

float gizmoArmLength(const OrbitCamera& camera) {
    constexpr float kShare = 0.16f;
    constexpr float kMinimum = 90.0f;
    return std::max(kShare * (camera.topView ? camera.orthoHalfHeight : camera.distance), kMinimum);
}

bool selectionCenter(const EditDoc& edit, const GroundQuery& ground, Vec3& out) {
    double sx = 0.0;
    double sz = 0.0;
    int count = 0;
    for (const ElementRef& ref : edit.selection) {
        if (!edit.isValid(ref)) continue;
        const ElementTransform t = elementTransform(edit.doc, ref);
        sx += t.x;
        sz += t.z;
        ++count;
    }
    if (count == 0) return false;
    const double x = sx / count;
    const double z = sz / count;
    out = {static_cast<float>(x), static_cast<float>(ground.groundHeight(x, z)) + kCentreLift, static_cast<float>(z)};
    return true;
}

Vec3 gizmoAxis(const EditDoc& edit, bool localGizmo, GizmoHandle axis) {
    const bool x = axis == GizmoHandle::ArrowX;
    if (localGizmo && !edit.selection.empty() && edit.isValid(edit.selection.back())) {
        const double r = elementTransform(edit.doc, edit.selection.back()).rotY * std::numbers::pi / 180.0;
        const auto c = static_cast<float>(std::cos(r));
        const auto s = static_cast<float>(std::sin(r));
        return x ? Vec3{c, 0.0f, -s} : Vec3{s, 0.0f, c};
    }
    return x ? Vec3{1.0f, 0.0f, 0.0f} : Vec3{0.0f, 0.0f, 1.0f};
}

GizmoHandle gizmoHit(const GizmoState& state, ScreenPoint corner, ScreenPoint size, ScreenPoint mouse) {
    Vec3 centre;
    ScreenPoint p;
    if (state.tool != 0 || !selectionCenter(state.edit, state.ground, centre) ||
        !worldToScreen(state.camera, state.viewAspect, centre, corner, size, p)) {
        return GizmoHandle::None;
    }
    if (state.gizmoMode == GizmoMode::Turn) {
        return selectionCanRotate(state.edit) && std::fabs(distance(mouse, p) - kRingRadius) <= kRingPick
                   ? GizmoHandle::Ring
                   : GizmoHandle::None;
    }
    if (state.gizmoMode == GizmoMode::Scale) {
        return selectionCanScale(state.edit) && distanceToSegment(mouse.x, mouse.y, p.x + kScaleFrom, p.y - kScaleFrom,
                                                                  p.x + kScaleTo, p.y - kScaleTo) <= kScalePick
                   ? GizmoHandle::Scale
                   : GizmoHandle::None;
    }
    const float arm = gizmoArmLength(state.camera);
    auto arrowDistance = [&](GizmoHandle axis) {
        ScreenPoint end;
        if (!worldToScreen(state.camera, state.viewAspect, centre + arm * gizmoAxis(state.edit, state.localGizmo, axis),
                           corner, size, end)) {
            return kFar;
        }
        const float length = distance(end, p);
        if (length < kArrowMinLength) return kFar;
        const ScreenPoint d{(end.x - p.x) / length, (end.y - p.y) / length};
        return distanceToSegment(mouse.x, mouse.y, p.x + kArrowStart * d.x, p.y + kArrowStart * d.y, end.x, end.y);
    };
    const float dx = arrowDistance(GizmoHandle::ArrowX);
    const float dz = arrowDistance(GizmoHandle::ArrowZ);
    if (std::min(dx, dz) > kArrowPick) return GizmoHandle::None;
    return dx <= dz ? GizmoHandle::ArrowX : GizmoHandle::ArrowZ;
}

}  // namespace am
