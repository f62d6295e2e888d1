#pragma once
// The move tool's handles over the selection: arrows along X and Z, a turning ring and a scale
// handle. Which handle is under the mouse and the centre and axes they use; the move tool decides
// what a drag does.
#include <imgui.h>

#include <cstdint>

#include "maplib/history/edit_doc.h"
#include "tools/devodizo/camera.h"
#include "tools/devodizo/view_projection.h"

namespace am {

enum class GizmoHandle : std::int32_t { None = 0, ArrowX = 1, ArrowZ = 2, Ring = 3, Scale = 4 };
enum class GizmoMode : std::int32_t { Move = 0, Turn = 1, Scale = 2 };

struct GizmoState {
    const EditDoc& edit;
    const GroundQuery& ground;
    const ViewCamera& camera;
    float viewAspect = 1.0f;
    std::int32_t tool = 0;  // the handles belong to tool 0, "Mover y girar"
    GizmoMode gizmoMode = GizmoMode::Move;
    bool localGizmo = false;  // the arrows follow the last selected element's rotation
};

// World length of the arrows, never below 90.
float gizmoArmLength(const ViewCamera& camera);
// Average x and z of the selected elements that exist, 55 above the ground there.
bool selectionCenter(const EditDoc& edit, const GroundQuery& ground, Vec3& out);
inline bool selectionCentre(const EditDoc& edit, const GroundQuery& ground, Vec3& out) {
    return selectionCenter(edit, ground, out);
}
// Horizontal unit direction of handle 1 (X) or 2 (Z).
Vec3 gizmoAxis(const EditDoc& edit, bool localGizmo, GizmoHandle axis);
GizmoHandle gizmoHit(const GizmoState& state, ScreenPoint corner, ScreenPoint size, ScreenPoint mouse);
// Draws the handles of the current mode; none during a rubber-band selection. `dragged` is the
// handle the move tool is dragging.
void drawGizmo(ImDrawList* list, const GizmoState& state, GizmoHandle dragged, bool boxSelecting, ScreenPoint corner,
               ScreenPoint size);

}  // namespace am
