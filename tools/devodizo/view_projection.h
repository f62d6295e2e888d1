#pragma once
// The geometric services of the editor's 3D view: projecting world points to pixels, the ground
// under a point of the map (a game stage's ground, ground props or the map's own grid), the mouse
// ray onto that ground, framing the map or the selection, and the orientation gizmo's layout.
// Only the camera changes here; the document never does.
#include <imgui.h>

#include <array>
#include <cstdint>

#include "maplib/document/map_doc.h"
#include "maplib/history/edit_doc.h"
#include "tools/devodizo/camera.h"
#include "tools/devodizo/content/ground_grid.h"

namespace am {

struct ScreenPoint {
    float x = 0.0f, y = 0.0f;
};

// Perspective from fovY in the orbit, orthographic from orthoHalfHeight in top view.
Mat4 projectionMatrix(const ViewCamera& camera, float aspect);
// False when the point is not in front of the camera.
bool worldToScreen(const ViewCamera& camera, float aspect, Vec3 world, ScreenPoint corner, ScreenPoint size,
                   ScreenPoint& out);

// The pointer's ray into the world, from the near plane; a unit direction unless it has no length.
struct ViewRay {
    Vec3 origin;
    Vec3 direction;
};
// Through the view image at corner with size, the pointer at `pointer`.
ViewRay viewRay(const ViewCamera& camera, float aspect, ScreenPoint pointer, ScreenPoint corner, ScreenPoint size);

// The ground of one document; the grids are the stage's ground and the ground props'.
class GroundQuery {
public:
    GroundQuery(const ambrel::MapDoc& doc, const GroundGrid& stage, const GroundGrid& props)
        : doc_(doc), stage_(stage), props_(props) {}
    // 0 where nothing gives a height.
    double groundHeight(double x, double z) const;
    bool hasGroundAt(double x, double z) const;
    // True when the ray meets the ground inside the map bounds.
    bool rayToGround(Vec3 origin, Vec3 direction, Vec3& out) const;
    const ambrel::MapDoc& doc() const { return doc_; }

private:
    bool propSample(double x, double z, float& height) const;
    const ambrel::MapDoc& doc_;
    const GroundGrid& stage_;
    const GroundGrid& props_;
};

// What steers the view's camera in one frame, from the pointer and keys over the view image.
struct CameraInput {
    bool live = false;       // over the view, on no overlay, no tutorial: the wheel zooms
    bool hovered = false;    // over the view and on no overlay: the buttons steer
    float wheel = 0.0f;      // notches, positive away from the user
    bool orbitDrag = false;  // the right button dragged past the drag threshold
    bool panDrag = false;    // the middle button dragged
    bool flying = false;     // the right button held
    float dx = 0.0f;         // the pointer's movement this frame, pixels
    float dy = 0.0f;
    float imageHeight = 1.0f;
    bool forward = false, back = false, left = false, right = false, fast = false;  // W S A D, Shift
    float seconds = 0.0f;                                                           // the frame's time
};
// Zoom by 12 % a notch, orbit, pan with the ground under the pointer following it, and fly.
void steerCamera(ViewCamera& camera, const CameraInput& input);

void frameWholeMap(ViewCamera& camera, const ambrel::MapDoc& doc, float aspect);
// Looks at the last selected element from close by; nothing for an empty selection.
void focusSelection(ViewCamera& camera, const EditDoc& edit, const GroundQuery& ground);

// The orientation gizmo in the view's top-right corner.
enum class GizmoView : std::int32_t { Top = 0, SideX = 1, SideMinusX = 2, SideZ = 3, SideMinusZ = 4 };

struct ViewGizmoAxis {
    Vec3 direction;
    std::array<std::uint8_t, 4> colour;
    const char* label;  // null: a short disc only
    GizmoView view;
    const char* tooltip;  // Spanish, shown through tr
};
// X, -X, Z, -Z, Y.
const std::array<ViewGizmoAxis, 5>& viewGizmoAxes();

struct ViewGizmoLayout {
    ScreenPoint centre;
    bool overDisc = false;
    std::array<ScreenPoint, 5> ends{};  // by table row
    std::array<float, 5> depth{};
    std::array<int, 5> order{};  // table rows, the farthest (drawn first) first
    int hoveredAxis = -1;        // table row, -1 none
    bool centreHovered = false;
    bool overFrameButton = false;  // "Ver todo"
    // Whether the mouse is anywhere over the gizmo, so the view starts no drag there.
    bool blocksView() const { return overDisc || overFrameButton; }
};
ViewGizmoLayout viewGizmoLayout(const ViewCamera& camera, ScreenPoint corner, ScreenPoint size, ScreenPoint mouse);
// What a left click does at that layout.
void viewGizmoClick(ViewCamera& camera, const ViewGizmoLayout& layout, const ambrel::MapDoc& doc, float aspect);
// Draws the gizmo at the mouse, shows its tooltips and takes its clicks; sets (never clears)
// overGizmo while the mouse is over it.
void drawViewGizmo(ImDrawList* list, ViewCamera& camera, const ambrel::MapDoc& doc, float aspect, ScreenPoint corner,
                   ScreenPoint size, bool& overGizmo);
// A text tag 28 units above (x, height, z); nothing when that point is not in view.
void drawWorldLabel(ImDrawList* list, const ViewCamera& camera, float aspect, ScreenPoint corner, ScreenPoint size,
                    float x, float height, float z, const char* text, ImU32 outline);

}  // namespace am
