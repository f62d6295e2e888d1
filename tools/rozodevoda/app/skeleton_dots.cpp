// The skeleton dots over the 3D view: drawn with the bones between them, picked under the mouse
// and dragged in the plane facing the camera, mirrored to the other side; while an animation
// plays, the same skeleton rides on the posed model, read-only.
#include <imgui.h>

#include <cmath>

#include "tools/devodizo/camera.h"
#include "tools/rozodevoda/app/app.h"
#include "tools/rozodevoda/fit/rig_maths.h"

namespace mm {
namespace {

// Pairs of dot numbers. Dot 11, the stem, is missing because only Budlet targets have it;
// drawMarkers adds its line.
constexpr int kBones[][2] = {{0, 1}, {1, 2}, {1, 3}, {1, 4}, {3, 5}, {4, 6}, {0, 7}, {0, 8}, {7, 9}, {8, 10}};
constexpr int kStemDot = 11;
// Compared with the squared distance, which saves a root: a mouse 8 pixels across and 8 down gives
// 128 and picks the dot, 9 and 8 gives 145 and misses.
constexpr float kPickRadiusSquared = 144.0f;  // 12 pixels
constexpr ImU32 kBoneColour = IM_COL32(255, 235, 140, 200);
constexpr ImU32 kStemColour = IM_COL32(150, 230, 110, 220);
constexpr ImU32 kOutline = IM_COL32(20, 25, 15, 255);
constexpr ImU32 kLabel = IM_COL32(255, 250, 230, 255);

// The game joint a dot rides on while posed.
int markerJoint(int dot, bool budlet) {
    // Indexed by dot. Several dots share a joint, as 3 and 5 share 7, yet stay apart on screen
    // because each has its own rest point. Dot 2 rides joint 2 on the captain and 4 on a Budlet.
    constexpr int kJoints[kMarkerCount] = {1, 2, 2, 7, 8, 7, 8, 10, 11, 10, 11, 6};
    return dot == 2 && budlet ? 4 : kJoints[dot];
}

ImU32 dotColour(int dot) {
    // The middle dots and the stem are settled before the parity test, which would otherwise give
    // them a side's colour.
    if (dot <= 2) return IM_COL32(250, 210, 80, 255);
    if (dot == kStemDot) return IM_COL32(150, 230, 110, 255);
    return dot % 2 == 0 ? IM_COL32(240, 100, 80, 255) : IM_COL32(90, 150, 245, 255);  // left even, right odd
}

// A zero vector has no direction and would divide by zero, so the caller names the one to use.
Vec3f unitOr(const Vec3f& v, const Vec3f& fallback) {
    const float length = std::sqrt(dot3(v, v));
    return length > 0.0f ? scaled(v, 1.0f / length) : fallback;
}

// The matrix is stored by columns: row 0 of the result is m[0]x + m[4]y + m[8]z + m[12]w. The
// result is not yet divided by w.
std::array<float, 4> apply(const am::Mat4& m, const std::array<float, 4>& v) {
    std::array<float, 4> out{};
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 4; ++k) out[row] += m[k * 4 + row] * v[k];
    return out;
}

}  // namespace

// The stem dot is numbered last, so one less in the count leaves it out of every loop for the
// captain.
int App::dotCount() const { return target != kTargetCaptain ? kMarkerCount : kMarkerCount - 1; }

// Clip y points up and screen y down, hence the minus. In an 800 × 600 view at the origin, x 0 and
// y 0.5 land on pixel (400, 150). A point beyond the view's edges still returns true.
bool App::projectToView(const Vec3f& point, std::array<float, 2>& screen) const {
    const std::array<float, 4> clip = apply(viewProj, {point[0], point[1], point[2], 1.0f});
    if (clip[3] <= 1e-5f) return false;  // behind the camera
    const float x = clip[0] / clip[3];
    const float y = clip[1] / clip[3];
    screen = {viewPos[0] + viewSize[0] * (x * 0.5f + 0.5f), viewPos[1] + viewSize[1] * (0.5f - y * 0.5f)};
    return true;
}

// An empty `bones` means the editable rest skeleton, otherwise the posed one. The hover is cleared
// before any return, so none survives from an earlier frame.
void App::drawMarkers(const std::vector<ambrel::Mtx34>& bones) {
    hoverMarker = -1;
    const bool posed = !bones.empty();
    if (posed && !showSkeleton) return;
    const int count = dotCount();
    std::array<Vec3f, kMarkerCount> at{};
    for (int dot = 0; dot < count; ++dot) {
        // Also the fallback while posed, for a joint that `bones` does not reach.
        at[dot] = placement.markers.points[dot];
        if (posed) {
            const int joint = markerJoint(dot, target != kTargetCaptain);
            // The skinning matrices carry a fitted rest point to its posed place.
            if (static_cast<std::size_t>(joint) < bones.size())
                at[dot] = transformPoint(bones[joint], fit.markers.points[dot]);
        }
    }
    std::array<std::array<float, 2>, kMarkerCount> screen{};
    std::array<bool, kMarkerCount> shown{};
    // All dots are projected before any line is drawn, since a bone needs both ends; with one
    // behind the camera it is left out.
    for (int dot = 0; dot < count; ++dot) shown[dot] = projectToView(at[dot], screen[dot]);
    ImDrawList* list = ImGui::GetWindowDrawList();
    const auto line = [&](int a, int b, ImU32 colour) {
        if (shown[a] && shown[b])
            list->AddLine(ImVec2(screen[a][0], screen[a][1]), ImVec2(screen[b][0], screen[b][1]), colour, 2.5f);
    };
    for (const auto& bone : kBones) line(bone[0], bone[1], kBoneColour);
    if (target != kTargetCaptain) line(2, kStemDot, kStemColour);
    if (!posed) {
        const ImVec2 mouse = ImGui::GetIO().MousePos;
        // Shrinks with each hit, so the nearest dot wins and a tie keeps the lower number. During
        // a drag nothing is hovered.
        float best = kPickRadiusSquared;
        for (int dot = 0; dot < count; ++dot) {
            if (!shown[dot]) continue;
            const float dx = screen[dot][0] - mouse.x;
            const float dy = screen[dot][1] - mouse.y;
            if (dx * dx + dy * dy < best && dragMarker < 0) {
                best = dx * dx + dy * dy;
                hoverMarker = dot;
            }
        }
    }
    // Drawn after the bones so the dots cover the line ends.
    for (int dot = 0; dot < count; ++dot) {
        if (!shown[dot]) continue;
        const bool marked = !posed && (dot == hoverMarker || dot == dragMarker);
        const float radius = posed ? 4.0f : marked ? 9.0f : 7.0f;
        const ImVec2 centre(screen[dot][0], screen[dot][1]);
        list->AddCircleFilled(centre, radius, dotColour(dot));
        list->AddCircle(centre, radius, kOutline, 0, 1.5f);
        if (marked) list->AddText(ImVec2(centre.x + 12.0f, centre.y - 8.0f), kLabel, markerName(dot));
    }
}

// Meets the mouse ray with the plane through the dot that faces the camera, so a drag keeps the
// dot's depth along the view direction.
void App::dragMarkerTo(const std::array<float, 2>& mouse) {
    if (dragMarker < 0 || dragMarker >= dotCount()) return;
    // Undoes the mapping of projectToView: pixel (400, 150) of that 800 × 600 view gives 0 and 0.5
    // again.
    const float x = (mouse[0] - viewPos[0]) / viewSize[0] * 2.0f - 1.0f;
    const float y = 1.0f - (mouse[1] - viewPos[1]) / viewSize[1] * 2.0f;
    const am::Mat4 inverse = am::mat4Inverse(viewProj);
    const auto unproject = [&](float z) {
        const std::array<float, 4> p = apply(inverse, {x, y, z, 1.0f});
        const float w = p[3] != 0.0f ? p[3] : 1.0f;
        return Vec3f{p[0] / w, p[1] / w, p[2] / w};
    };
    // Clip depths -1 and 1 are the near and far ends of the ray under the mouse.
    const Vec3f near = unproject(-1.0f);
    const Vec3f d = unitOr(sub(unproject(1.0f), near), {0.0f, 1.0f, 0.0f});
    const Vec3f v = unitOr(sub(camera.target, orbitEye(camera)), {0.0f, 1.0f, 0.0f});
    const float facing = dot3(d, v);
    if (std::fabs(facing) < 1e-6f) return;  // the ray runs along the drag plane
    Vec3f& point = placement.markers.points[dragMarker];
    // The dot's depth past `near` along v, divided by how much of it one step on the ray covers:
    // depth 5 with facing 0.5 means 10 steps. The old position is read before it is overwritten.
    point = add(near, scaled(d, dot3(sub(point, near), v) / facing));
    if (placement.symmetry) {
        const int mirror = mirrorMarker(dragMarker);
        if (mirror >= 0) {
            // The model's middle is x = 0, so (0.3, 1.2, 0.1) puts its partner at (-0.3, 1.2,
            // 0.1).
            placement.markers.points[mirror] = {-point[0], point[1], point[2]};
        } else {
            point[0] = 0.0f;  // a middle dot stays on the middle plane
        }
    }
    // Marks the dots as placed by hand, which the project file stores; the fit itself is only
    // requested here, not run.
    placement.markersCustom = true;
    refitPending = true;
}

}  // namespace mm
