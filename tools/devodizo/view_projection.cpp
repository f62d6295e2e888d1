/*
 * Converts between the 3D world and the pixels of the view image, in both directions, for a camera
 * that is either an orbit or a top view. projectionMatrix feeds both worldToScreen and viewRay, so
 * a change there moves drawing and picking together. A pointer becomes a ray through viewRay, and
 * GroundQuery::rayToGround brings it down onto the stage, the props or the document's grid.
 * steerCamera, the framing functions and the gizmo's clicks write the camera. The gizmo works from
 * one layout per draw, which decides hover, drawing and click alike.
 */
#include "tools/devodizo/view_projection.h"

#include <algorithm>
#include <cmath>

#include "maplib/document/text_table.h"
#include "maplib/history/element_ref.h"

namespace am {

namespace {

constexpr float kNear = 10.0f;
constexpr float kFarPerspective = 60000.0f;
constexpr float kFarOrtho = 30000.0f;
constexpr int kRayRounds = 8;
constexpr std::uint8_t kFloorSolid = 128;  // an interpolated floor from here up stands

float length(ScreenPoint a, ScreenPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The value of a per-vertex field at (x, z), over the two triangles of its cell split along the
// diagonal from (i + 1, j) to (i, j + 1).
template <typename At>
double interpolateCell(double u, double v, int i, int j, At at) {
    // The callers cap u and v at the grid's size and the lower side is capped here, so a point
    // outside the grid takes the value of its border. At u = nx the cell is i = nx - 1 and fu is
    // 1, which reads the last vertex without stepping past it.
    const double fu = std::max(u, 0.0) - i;
    const double fv = std::max(v, 0.0) - j;
    // Corner heights of 0, 10 at i + 1, 20 at j + 1 and 50 at the far corner give 7.5 at fu = fv =
    // 0.25 and 32.5 at 0.75. Both formulas give 15 in the middle of the diagonal, so the surface
    // has no step there.
    if (fu + fv <= 1.0) {
        const double h = at(i, j);
        return h + (at(i + 1, j) - h) * fu + (at(i, j + 1) - h) * fv;
    }
    const double h = at(i + 1, j + 1);
    return h + (at(i, j + 1) - h) * (1.0 - fu) + (at(i + 1, j) - h) * (1.0 - fv);
}

}  // namespace

Mat4 projectionMatrix(const ViewCamera& camera, float aspect) {
    Mat4 p{};
    if (camera.topView) {
        const float halfH = camera.orthoHalfHeight;
        const float halfW = halfH * aspect;
        p[0] = 1.0f / halfW;
        p[5] = 1.0f / halfH;
        p[10] = -2.0f / (kFarOrtho - kNear);
        p[14] = -(kFarOrtho + kNear) / (kFarOrtho - kNear);
        p[15] = 1.0f;
        return p;
    }
    const float f = 1.0f / std::tan(camera.fovY / 2.0f);
    p[0] = f / aspect;
    p[5] = f;
    p[10] = (kFarPerspective + kNear) / (kNear - kFarPerspective);
    p[11] = -1.0f;
    p[14] = 2.0f * kFarPerspective * kNear / (kNear - kFarPerspective);
    return p;
}

bool worldToScreen(const ViewCamera& camera, float aspect, Vec3 world, ScreenPoint corner, ScreenPoint size,
                   ScreenPoint& out) {
    const Mat4 m = mat4Mul(projectionMatrix(camera, aspect), lookAt(camera));
    const float qx = m[0] * world.x + m[4] * world.y + m[8] * world.z + m[12];
    const float qy = m[1] * world.x + m[5] * world.y + m[9] * world.z + m[13];
    const float qw = m[3] * world.x + m[7] * world.y + m[11] * world.z + m[15];
    // Written as a negation so that a not-a-number w is refused too. Only w is tested: a point
    // beside the image still returns true, with coordinates outside the rectangle. On false, out
    // keeps its old value.
    if (!(qw > 0.0f)) return false;
    out.x = corner.x + (qx / qw * 0.5f + 0.5f) * size.x;
    out.y = corner.y + (0.5f - qy / qw * 0.5f) * size.y;
    return true;
}

bool GroundQuery::propSample(double x, double z, float& height) const {
    return props_.cols >= 1 && props_.sample(static_cast<float>(x), static_cast<float>(z), height);
}

// The sources have a fixed order. With a course in the document only the stage grid counts, even
// where it has no sample; otherwise the props win over the terrain grid.
double GroundQuery::groundHeight(double x, double z) const {
    float sampled = 0.0f;
    if (!doc_.course.empty()) {
        return stage_.sample(static_cast<float>(x), static_cast<float>(z), sampled) ? sampled : 0.0;
    }
    if (propSample(x, z, sampled)) return sampled;
    const ambrel::TerrainGrid& t = doc_.terrain;
    const int nx = t.sizeX;
    const int nz = t.sizeZ;
    // Heights sit on vertices, one more than the cells along each axis: 2 by 3 cells need 12
    // values. A shorter array reads as height 0 instead of being indexed past its end.
    if (!t.grid || nx <= 0 || nz <= 0 ||
        t.heights.size() < static_cast<std::size_t>(nx + 1) * static_cast<std::size_t>(nz + 1))
        return 0.0;
    const double u = std::min((x - doc_.minX) / doc_.cell, static_cast<double>(nx));
    const double v = std::min((z - doc_.minZ) / doc_.cell, static_cast<double>(nz));
    const int i = std::min(std::max(static_cast<int>(u), 0), nx - 1);
    const int j = std::min(std::max(static_cast<int>(v), 0), nz - 1);
    return interpolateCell(u, v, i, j, [&](int a, int b) { return static_cast<double>(t.heights[b * (nx + 1) + a]); });
}

// Follows the same order of sources as groundHeight, but the map bounds are strict here: on or
// past the edge there is no ground, while groundHeight can still answer there with a border
// height.
bool GroundQuery::hasGroundAt(double x, double z) const {
    if (!(doc_.minX < x && x < doc_.maxX && doc_.minZ < z && z < doc_.maxZ)) return false;
    float sampled = 0.0f;
    if (!doc_.course.empty()) return stage_.sample(static_cast<float>(x), static_cast<float>(z), sampled);
    if (propSample(x, z, sampled)) return true;
    const ambrel::TerrainGrid& t = doc_.terrain;
    if (!t.grid) return !t.none;
    const int nx = t.sizeX;
    const int nz = t.sizeZ;
    if (nx <= 0 || nz <= 0 || t.floor.size() < static_cast<std::size_t>(nx + 1) * static_cast<std::size_t>(nz + 1))
        return false;
    const double u = std::min((x - doc_.minX) / doc_.cell, static_cast<double>(nx));
    const double v = std::min((z - doc_.minZ) / doc_.cell, static_cast<double>(nz));
    const int i = std::min(std::max(static_cast<int>(u), 0), nx - 1);
    const int j = std::min(std::max(static_cast<int>(v), 0), nz - 1);
    // The outer border never stands, so the ground ends half a cell inside the grid's edge.
    const double value = interpolateCell(u, v, i, j, [&](int a, int b) {
        if (a == 0 || b == 0 || a == nx || b == nz) return 0.0;
        return static_cast<double>(t.floor[b * (nx + 1) + a]);
    });
    // Halfway between a floor of 255 and the border's 0 the value is 127.5, just under the 128
    // that stands.
    return value >= kFloorSolid;
}

namespace {

// A point through the inverse view-projection, divided by w unless w is 0 or 1.
Vec3 unproject(const Mat4& inverse, float x, float y, float z) {
    float v[4];
    for (int row = 0; row < 4; ++row) {
        const auto r = static_cast<std::size_t>(row);
        v[row] = inverse[r] * x + inverse[4 + r] * y + inverse[8 + r] * z + inverse[12 + r];
    }
    if (v[3] != 0.0f && v[3] != 1.0f) return {v[0] / v[3], v[1] / v[3], v[2] / v[3]};
    return {v[0], v[1], v[2]};
}

}  // namespace

// Undoes the pixel mapping of worldToScreen, then takes the same clip x and y at depth -1 and 1,
// the near and far planes; the line between them is the ray. This serves both projections. size
// must not be 0 in either axis, as it divides.
ViewRay viewRay(const ViewCamera& camera, float aspect, ScreenPoint pointer, ScreenPoint corner, ScreenPoint size) {
    const float nx = (pointer.x - corner.x) / size.x * 2.0f - 1.0f;
    const float ny = 1.0f - (pointer.y - corner.y) / size.y * 2.0f;
    const Mat4 inverse = mat4Inverse(mat4Mul(projectionMatrix(camera, aspect), lookAt(camera)));
    const Vec3 from = unproject(inverse, nx, ny, -1.0f);
    const Vec3 d = unproject(inverse, nx, ny, 1.0f) - from;
    // A zero-length direction stays as it is rather than becoming not-a-number.
    return {from, dot(d, d) > 0.0f ? normalize(d) : d};
}

// Alternates between cutting the ray at level h and reading the ground under that cut, moving h
// toward it. Over flat ground at 100, h goes 0, 70, 91, 97.3, 99.19, 99.757 and stops there, less
// than 0.5 away. When the rounds run out, the last estimate is used. A result outside the map is
// still written to out, so callers must look at the return value.
bool GroundQuery::rayToGround(Vec3 origin, Vec3 direction, Vec3& out) const {
    constexpr float kParallel = 0.000001f;
    constexpr float kClose = 0.5f;
    constexpr float kDamping = 0.7f;  // steps short of the height difference so a slope does not overshoot
    float h = 0.0f;
    Vec3 p = origin;
    for (int round = 0; round < kRayRounds; ++round) {
        if (std::fabs(direction.y) < kParallel) return false;
        const float t = (h - origin.y) / direction.y;
        if (t < 0.0f) return false;
        p = origin + t * direction;
        const float g = static_cast<float>(groundHeight(p.x, p.z)) - h;
        if (std::fabs(g) < kClose) break;
        h += kDamping * g;
    }
    p.y = h;
    out = p;
    return doc_.minX <= p.x && p.x <= doc_.maxX && doc_.minZ <= p.z && p.z <= doc_.maxZ;
}

// Wheel zoom asks for live, everything after it for hovered, so with a tutorial open the view can
// still be orbited and panned but not zoomed.
void steerCamera(ViewCamera& camera, const CameraInput& input) {
    constexpr float kZoomPerNotch = 0.88f;
    constexpr float kOrbitPerPixel = 0.006f;
    constexpr float kMinPitch = 0.08f;
    // Just short of a quarter turn (1.5708). Looking straight down would make forward parallel to
    // the up vector in viewGizmoLayout, and its cross product would have no direction.
    constexpr float kMaxPitch = 1.55f;
    if (input.live && input.wheel != 0.0f) {
        const float factor = std::pow(kZoomPerNotch, input.wheel);
        if (camera.topView) {
            camera.orthoHalfHeight = std::max(100.0f, camera.orthoHalfHeight * factor);
        } else {
            camera.distance = std::max(80.0f, camera.distance * factor);
        }
    }
    if (!input.hovered) return;
    // World units per pixel of drag. In top view it is exact: a half height of 500 on an image
    // 1000 pixels high gives 1. In the orbit it is an approximation from the distance, 1.6 at
    // 1000.
    const float k = camera.topView ? 2.0f * camera.orthoHalfHeight / input.imageHeight : camera.distance * 0.0016f;
    const float dx = input.dx;
    const float dy = input.dy;
    if (input.orbitDrag && !camera.topView) {
        camera.yaw -= dx * kOrbitPerPixel;
        camera.pitch = std::clamp(camera.pitch + dy * kOrbitPerPixel, kMinPitch, kMaxPitch);
    }
    if (input.panDrag || (camera.topView && input.orbitDrag)) {
        if (camera.topView) {
            camera.target[0] -= k * dx;
            camera.target[2] -= k * dy;
        } else {
            // The drag is turned by the yaw so that it follows the screen: at yaw 0 a drag to the
            // right lowers target x, at a quarter turn it raises target z.
            const float c = std::cos(camera.yaw);
            const float s = std::sin(camera.yaw);
            camera.target[0] -= k * (dx * c + dy * s);
            camera.target[2] -= k * (-dx * s + dy * c);
        }
    }
    if (input.flying) {
        const float speed = std::max(camera.distance, 400.0f) * (input.fast ? 3.0f : 1.0f) * input.seconds;
        const float c = std::cos(camera.yaw);
        const float s = std::sin(camera.yaw);
        const float ahead = (input.forward ? 1.0f : 0.0f) - (input.back ? 1.0f : 0.0f);
        const float side = (input.right ? 1.0f : 0.0f) - (input.left ? 1.0f : 0.0f);
        camera.target[0] += speed * (-s * ahead + c * side);
        camera.target[2] += speed * (-c * ahead - s * side);
    }
}

// Sets the sizes for both projections, whichever is showing, and leaves yaw, pitch and topView
// alone, so switching views afterwards still frames the whole map.
void frameWholeMap(ViewCamera& camera, const ambrel::MapDoc& doc, float aspect) {
    constexpr double kFrameMargin = 0.55;  // a little more than half the larger extent
    const double width = doc.maxX - doc.minX;
    const double depth = doc.maxZ - doc.minZ;
    camera.target = {static_cast<float>((doc.minX + doc.maxX) / 2), 0.0f,
                     static_cast<float>((doc.minZ + doc.maxZ) / 2)};
    camera.distance = static_cast<float>(std::max(depth, width));
    // Dividing the width by the aspect turns it into the image height it needs. A map 4000 wide
    // and 2000 deep at aspect 2 needs 2000 either way, which gives a half height of 1100.
    camera.orthoHalfHeight = static_cast<float>(kFrameMargin * std::max(depth, width / aspect));
}

void focusSelection(ViewCamera& camera, const EditDoc& edit, const GroundQuery& ground) {
    constexpr float kFocusDistance = 700.0f;
    constexpr float kFocusHalfHeight = 500.0f;
    if (edit.selection.empty() || !edit.isValid(edit.selection.back())) return;
    const ElementTransform t = elementTransform(edit.doc, edit.selection.back());
    camera.target = {static_cast<float>(t.x), static_cast<float>(ground.groundHeight(t.x, t.z)),
                     static_cast<float>(t.z)};
    camera.distance = kFocusDistance;
    camera.orthoHalfHeight = kFocusHalfHeight;
}

// Rows are addressed by index: ends, depth, order and hoveredAxis in ViewGizmoLayout all use this
// order. A new row needs those array sizes and the loop in viewGizmoLayout raised with it.
const std::array<ViewGizmoAxis, 5>& viewGizmoAxes() {
    static const std::array<ViewGizmoAxis, 5> axes{{
        {{1, 0, 0}, {231, 80, 67, 255}, "X", GizmoView::SideX, "Mirar desde el lado X"},
        {{-1, 0, 0}, {140, 66, 60, 235}, nullptr, GizmoView::SideMinusX, "Mirar desde el lado −X"},
        {{0, 0, 1}, {74, 154, 236, 255}, "Z", GizmoView::SideZ, "Mirar desde el lado Z"},
        {{0, 0, -1}, {58, 96, 146, 235}, nullptr, GizmoView::SideMinusZ, "Mirar desde el lado −Z"},
        {{0, 1, 0}, {126, 204, 92, 255}, "Y", GizmoView::Top, "Ver desde arriba"},
    }};
    return axes;
}

ViewGizmoLayout viewGizmoLayout(const ViewCamera& camera, ScreenPoint corner, ScreenPoint size, ScreenPoint mouse) {
    constexpr float kInset = 62.0f;
    constexpr float kDiscReach = 52.0f;
    constexpr float kArm = 38.0f;
    constexpr float kAxisPick = 11.0f;
    constexpr float kCentrePick = 10.0f;
    ViewGizmoLayout layout;
    layout.centre = {corner.x + size.x - kInset, corner.y + kInset};
    const ScreenPoint k = layout.centre;
    layout.overDisc = length(mouse, k) <= kDiscReach;

    Vec3 forward{0, -1, 0};
    Vec3 right{1, 0, 0};
    Vec3 up{0, 0, -1};
    if (!camera.topView) {
        forward = normalize(cameraTarget(camera) - cameraEye(camera));
        right = normalize(cross(forward, {0, 1, 0}));
        up = cross(right, forward);
    }
    const auto& axes = viewGizmoAxes();
    float nearest = kAxisPick;
    for (int a = 0; a < 5; ++a) {
        const Vec3 d = axes[a].direction;
        // Screen y grows downwards, hence the minus. In top view Z ends 38 pixels below the centre
        // and Y exactly on it.
        layout.ends[a] = {k.x + kArm * dot(d, right), k.y - kArm * dot(d, up)};
        layout.depth[a] = dot(d, forward);
        layout.order[a] = a;
        // An axis seen end-on sits under the centre disc (the Y axis in top view); the centre
        // keeps the hover there, or its click back to the 3D view could never be reached.
        const float reach = length(mouse, layout.ends[a]);
        if (reach < nearest && length(layout.ends[a], k) >= kCentrePick) {
            nearest = reach;
            layout.hoveredAxis = a;
        }
    }
    // Farthest first, so nearer discs cover the ones behind. In top view the four side axes share
    // depth 0, and the stable sort keeps them in table order from frame to frame.
    std::stable_sort(layout.order.begin(), layout.order.end(),
                     [&](int a, int b) { return layout.depth[a] > layout.depth[b]; });
    layout.centreHovered = layout.hoveredAxis < 0 && length(mouse, k) < kCentrePick;

    // The "Ver todo" button under the disc.
    layout.overFrameButton =
        mouse.x >= k.x - 44.0f && mouse.x <= k.x + 44.0f && mouse.y >= k.y + 60.0f && mouse.y <= k.y + 84.0f;
    return layout;
}

// At most one thing happens per click, in the order centre, axis, button. A click on the bare disc
// or away from the gizmo changes nothing, which lets drawViewGizmo pass on left clicks unfiltered.
void viewGizmoClick(ViewCamera& camera, const ViewGizmoLayout& layout, const ambrel::MapDoc& doc, float aspect) {
    constexpr float kSidePitch = 0.5f;
    if (layout.centreHovered) {
        camera.topView = !camera.topView;
    } else if (layout.hoveredAxis >= 0) {
        const GizmoView view = viewGizmoAxes()[layout.hoveredAxis].view;
        if (view == GizmoView::Top) {
            // Yaw and pitch are kept, so leaving top view through the centre returns to the same
            // orbit.
            camera.topView = true;
            return;
        }
        camera.topView = false;
        camera.pitch = kSidePitch;
        switch (view) {
            case GizmoView::SideX:
                camera.yaw = 1.5708f;
                break;
            case GizmoView::SideMinusX:
                camera.yaw = -1.5708f;
                break;
            case GizmoView::SideZ:
                camera.yaw = 0.0f;
                break;
            default:
                camera.yaw = 3.14159f;
                break;
        }
    } else if (layout.overFrameButton) {
        frameWholeMap(camera, doc, aspect);
    }
}

void drawViewGizmo(ImDrawList* list, ViewCamera& camera, const ambrel::MapDoc& doc, float aspect, ScreenPoint corner,
                   ScreenPoint size, bool& overGizmo) {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const ViewGizmoLayout layout = viewGizmoLayout(camera, corner, size, {mouse.x, mouse.y});
    if (layout.blocksView()) overGizmo = true;
    const ImVec2 k{layout.centre.x, layout.centre.y};
    list->AddCircleFilled(k, 51.0f, layout.overDisc ? IM_COL32(32, 40, 32, 215) : IM_COL32(24, 30, 24, 150));
    const auto& axes = viewGizmoAxes();
    for (const int a : layout.order) {
        const ViewGizmoAxis& axis = axes[a];
        const ImVec2 end{layout.ends[a].x, layout.ends[a].y};
        const ImU32 colour = IM_COL32(axis.colour[0], axis.colour[1], axis.colour[2], axis.colour[3]);
        if (axis.label != nullptr) {
            list->AddLine(k, end, colour, 2.5f);
            list->AddCircleFilled(end, 9.5f, colour);
        } else {
            list->AddCircleFilled(end, 7.0f, colour);
        }
        if (a == layout.hoveredAxis) list->AddCircle(end, 11.5f, IM_COL32(255, 255, 255, 230), 0, 2.0f);
        if (axis.label != nullptr) {
            const ImVec2 text = ImGui::CalcTextSize(axis.label);
            list->AddText({end.x - text.x / 2, end.y - text.y / 2}, IM_COL32(20, 24, 20, 255), axis.label);
        }
    }
    list->AddCircleFilled(k, 7.0f, layout.centreHovered ? IM_COL32(255, 255, 255, 240) : IM_COL32(210, 214, 196, 200));
    if (layout.centreHovered) {
        ImGui::SetTooltip("%s", ambrel::tr(camera.topView ? "Volver a la vista 3D (T)" : "Ver desde arriba (T)"));
    } else if (layout.hoveredAxis >= 0) {
        ImGui::SetTooltip("%s", ambrel::tr(axes[layout.hoveredAxis].tooltip));
    }

    // The same rectangle viewGizmoLayout tests for overFrameButton, 88 by 24 pixels. Change both
    // together, or the hover and the drawn button part.
    const ImVec2 from{k.x - 44.0f, k.y + 60.0f};
    const ImVec2 to{k.x + 44.0f, k.y + 84.0f};
    list->AddRectFilled(from, to, layout.overFrameButton ? IM_COL32(70, 88, 52, 235) : IM_COL32(32, 40, 32, 215), 6.0f);
    const char* label = ambrel::tr("Ver todo");
    list->AddText({k.x - ImGui::CalcTextSize(label).x / 2, from.y + 4.0f}, IM_COL32(230, 232, 214, 255), label);
    if (layout.overFrameButton) ImGui::SetTooltip("%s", ambrel::tr("Ver todo el mapa (Inicio)"));
    // The camera is changed at the very end, so the discs, tooltips and click of one draw all
    // belong to the same layout.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) viewGizmoClick(camera, layout, doc, aspect);
}

void drawWorldLabel(ImDrawList* list, const ViewCamera& camera, float aspect, ScreenPoint corner, ScreenPoint size,
                    float x, float height, float z, const char* text, ImU32 outline) {
    ScreenPoint p;
    if (!worldToScreen(camera, aspect, {x, height, z}, corner, size, p)) return;
    const ImVec2 extent = ImGui::CalcTextSize(text);
    // The tag stands on the projected point: for a text of 40 by 13 pixels at (100, 100) the box
    // runs from (73, 80) to (127, 105).
    const ImVec2 from{p.x - extent.x / 2 - 7.0f, p.y - extent.y - 7.0f};
    const ImVec2 to{p.x + extent.x / 2 + 7.0f, p.y + 5.0f};
    list->AddRectFilled(from, to, IM_COL32(25, 35, 20, 230), 5.0f);
    list->AddRect(from, to, outline, 5.0f, 0, 2.0f);
    list->AddText({p.x - extent.x / 2, p.y - extent.y - 2.0f}, IM_COL32(255, 250, 220, 255), text);
}

}  // namespace am
