/*
 * Places the move, turn and scale handles over the selection, finds the one under the mouse and
 * draws them. Picking and drawing start alike: the selection's centre is found in the world,
 * projected to the screen, and nothing more happens if either step fails or another tool is
 * current. Ring and scale handle have fixed pixel sizes, while the arrows are world vectors
 * projected at their tips. drawGizmo asks gizmoHit what to highlight, so a change to a handle's
 * shape has to be made in both. Nothing is kept between calls.
 */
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
// Tolerance to either side of the ring: distances of 48 to 68 pixels from the centre count as a
// hit.
constexpr float kRingPick = 10.0f;
constexpr float kScaleFrom = 13.0f;  // the scale handle runs diagonally up and right
constexpr float kScaleTo = 52.0f;
constexpr float kScalePick = 10.0f;
constexpr float kArrowMinLength = 28.0f;  // shorter on screen: seen end-on, not pickable
constexpr float kArrowStart = 16.0f;
constexpr float kArrowPick = 9.0f;
// Stands for "cannot be picked": it is larger than any pick distance, so such an arrow loses every
// comparison.
constexpr float kFar = 1e9f;

float distance(ScreenPoint a, ScreenPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

// The arm grows with the view's distance, or its half height in the top view, so the arrows keep
// about the same screen size while zooming. Below a distance of 562.5 the minimum of 90 applies.
float gizmoArmLength(const ViewCamera& camera) {
    constexpr float kShare = 0.16f;
    constexpr float kMinimum = 90.0f;
    return std::max(kShare * (camera.topView ? camera.orthoHalfHeight : camera.distance), kMinimum);
}

// The centre is the plain mean of the valid elements' x and z: elements at x 100 and 300 give 200.
// Its height comes from the ground at that point, not from the elements. With no valid element it
// returns false and leaves out untouched.
bool selectionCenter(const EditDoc& edit, const GroundQuery& ground, Vec3& out) {
    double sx = 0.0;
    double sz = 0.0;
    int count = 0;
    for (const ElementRef& ref : edit.selection) {
        // A selection may hold references that are no longer valid; they count neither in the sums
        // nor in the divisor.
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
    // Local axes follow the last element in the selection; if that one is not valid, the world
    // axes serve instead.
    if (localGizmo && !edit.selection.empty() && edit.isValid(edit.selection.back())) {
        const double r = elementTransform(edit.doc, edit.selection.back()).rotY * std::numbers::pi / 180.0;
        const auto c = static_cast<float>(std::cos(r));
        const auto s = static_cast<float>(std::sin(r));
        // Both vectors are level, of length 1 and at right angles. At 90 degrees c is 0 and s is
        // 1, so X points along (0, 0, -1) and Z along (1, 0, 0).
        return x ? Vec3{c, 0.0f, -s} : Vec3{s, 0.0f, c};
    }
    return x ? Vec3{1.0f, 0.0f, 0.0f} : Vec3{0.0f, 0.0f, 1.0f};
}

GizmoHandle gizmoHit(const GizmoState& state, ScreenPoint corner, ScreenPoint size, ScreenPoint mouse) {
    Vec3 centre;
    ScreenPoint p;
    // The order matters: selectionCenter fills centre before worldToScreen reads it, and p is used
    // only after both succeed.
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
        // Screen y grows downwards, so subtracting from p.y makes the handle run upwards.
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
        // Also keeps the division below away from a zero length.
        if (length < kArrowMinLength) return kFar;
        const ScreenPoint d{(end.x - p.x) / length, (end.y - p.y) / length};
        // Measured from 16 pixels out, which keeps the crowded spot where both arrows meet from
        // being picked as readily as their shafts.
        return distanceToSegment(mouse.x, mouse.y, p.x + kArrowStart * d.x, p.y + kArrowStart * d.y, end.x, end.y);
    };
    const float dx = arrowDistance(GizmoHandle::ArrowX);
    const float dz = arrowDistance(GizmoHandle::ArrowZ);
    if (std::min(dx, dz) > kArrowPick) return GizmoHandle::None;
    // The nearer arrow wins and a tie goes to X: distances of 4 and 7 give ArrowX.
    return dx <= dz ? GizmoHandle::ArrowX : GizmoHandle::ArrowZ;
}

void drawGizmo(ImDrawList* list, const GizmoState& state, GizmoHandle dragged, bool boxSelecting, ScreenPoint corner,
               ScreenPoint size) {
    Vec3 centre;
    ScreenPoint projected;
    if (state.tool != 0 || boxSelecting || !selectionCenter(state.edit, state.ground, centre) ||
        !worldToScreen(state.camera, state.viewAspect, centre, corner, size, projected)) {
        return;
    }
    const ImVec2 p{projected.x, projected.y};
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const GizmoHandle hovered = gizmoHit(state, corner, size, {mouse.x, mouse.y});
    // The dragged handle stays lit even when the mouse has slipped off it.
    auto active = [&](GizmoHandle handle) { return handle == dragged || handle == hovered; };
    const ImU32 shadow = IM_COL32(16, 22, 14, 225);

    if (state.gizmoMode == GizmoMode::Turn) {
        if (selectionCanRotate(state.edit)) {
            const bool on = active(GizmoHandle::Ring);
            const ImU32 ring = on ? IM_COL32(255, 226, 91, 255) : IM_COL32(220, 188, 69, 255);
            // The wider dark circle goes first, so it shows as an outline round the coloured one.
            list->AddCircle(p, kRingRadius, shadow, 64, on ? 8.0f : 7.0f);
            list->AddCircle(p, kRingRadius, ring, 64, on ? 5.0f : 3.5f);
            // A clockwise arrowhead on the ring, up and right of the centre.
            const ImVec2 a{p.x + 47.205f, p.y - 33.700f};
            // The point above lies 58 pixels from the centre, on the ring; this vector is 8 long
            // along the ring and the next is 7 long across it. They are worked out for kRingRadius
            // as it stands, so a new radius needs new numbers.
            const ImVec2 along{4.648f, 6.511f};
            const ImVec2 across{5.697f, -4.067f};
            list->AddTriangleFilled({a.x + along.x, a.y + along.y},
                                    {a.x - along.x + across.x, a.y - along.y + across.y},
                                    {a.x - along.x - across.x, a.y - along.y - across.y}, ring);
        }
    } else if (state.gizmoMode == GizmoMode::Scale) {
        if (selectionCanScale(state.edit)) {
            const bool on = active(GizmoHandle::Scale);
            const ImU32 handle = on ? IM_COL32(232, 139, 255, 255) : IM_COL32(187, 104, 211, 255);
            const ImVec2 s{p.x + kScaleTo, p.y - kScaleTo};
            list->AddLine(p, s, shadow, on ? 8.0f : 7.0f);
            list->AddLine(p, s, handle, on ? 5.0f : 3.5f);
            list->AddRectFilled({s.x - 7.0f, s.y - 7.0f}, {s.x + 7.0f, s.y + 7.0f}, handle, 2.0f);
            list->AddRect({s.x - 8.0f, s.y - 8.0f}, {s.x + 8.0f, s.y + 8.0f}, IM_COL32(16, 22, 14, 240), 2.0f, 0, 2.0f);
        }
    } else {
        const float arm = gizmoArmLength(state.camera);
        for (const GizmoHandle axis : {GizmoHandle::ArrowX, GizmoHandle::ArrowZ}) {
            ScreenPoint e;
            if (!worldToScreen(state.camera, state.viewAspect,
                               centre + arm * gizmoAxis(state.edit, state.localGizmo, axis), corner, size, e)) {
                continue;
            }
            // An arrow seen end-on can have no length on screen; the floor avoids dividing by
            // zero. Such a short arrow is still drawn, though gizmoHit does not pick it.
            const float length = std::max(distance(e, projected), 0.001f);
            const ImVec2 d{(e.x - p.x) / length, (e.y - p.y) / length};
            // The direction turned by a right angle, used to spread the arrowhead 7 pixels to each
            // side of the shaft.
            const ImVec2 n{-d.y, d.x};
            const ImVec2 end{e.x, e.y};
            const bool on = active(axis);
            const bool x = axis == GizmoHandle::ArrowX;
            const ImU32 colour = x ? IM_COL32(231, 80, 67, 255) : IM_COL32(74, 154, 236, 255);
            list->AddLine(p, end, shadow, on ? 9.0f : 7.0f);
            list->AddLine(p, end, colour, on ? 6.0f : 4.0f);
            list->AddTriangleFilled(end, {end.x - 13.0f * d.x + 7.0f * n.x, end.y - 13.0f * d.y + 7.0f * n.y},
                                    {end.x - 13.0f * d.x - 7.0f * n.x, end.y - 13.0f * d.y - 7.0f * n.y}, colour);
            list->AddText({end.x + 6.0f * d.x - 4.0f, end.y + 6.0f * d.y - 8.0f}, colour, x ? "X" : "Z");
        }
    }
    // Drawn last to cover the inner ends of the lines, and in every mode, even when the selection
    // cannot be turned or scaled.
    list->AddCircleFilled(p, 6.0f, IM_COL32(224, 216, 130, 255));
    list->AddCircle(p, 7.0f, IM_COL32(20, 30, 16, 240), 16, 2.0f);
}

}  // namespace am
