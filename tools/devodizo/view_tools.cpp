// What the pointer does in the 3D view for the current tool: picking and moving things, placing,
// the ground brushes, strokes, ramps and walls; then the camera.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "maplib/document/text_table.h"
#include "maplib/history/element_ref.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/box_pick.h"
#include "tools/devodizo/element_models.h"
#include "tools/devodizo/list_orders.h"
#include "tools/devodizo/terrain_brushes.h"
#include "tools/devodizo/terrain_carving.h"
#include "tools/devodizo/terrain_options.h"
#include "tools/devodizo/transform_gizmo.h"
#include "tools/devodizo/view_projection.h"

namespace am {

namespace {

constexpr float kDragThreshold = 4.0f;  // pixels before a press becomes a drag or a box
constexpr float kCycleRadius = 6.0f;    // an Alt click this near the last one picks the next hit
constexpr double kShortestWall = 30.0;
constexpr float kWallEndReach = 14.0f;  // pixels from a wall end's top that grab it
// The scale drag's factor and the scale an element may reach.
constexpr double kMaxScaleFactor = 10.0;
constexpr double kMinScaleFactor = 0.1;
constexpr double kMinElementScale = 0.05;
constexpr double kMaxElementScale = 20.0;

// Counts on the tool numbers from kToolGround to kToolWater being consecutive: a tool numbered
// between them is treated as a brush.
bool isBrushTool(int tool) { return (tool >= kToolGround && tool <= kToolWater) || tool == kToolDecorate; }

bool isDecoration(std::uint32_t kind) {
    return kind == static_cast<std::uint32_t>(ElementKind::Prop) ||
           kind == static_cast<std::uint32_t>(ElementKind::CourseGen);
}

// Where the ray crosses the level plane at `height`; none when it runs level or the plane is behind.
bool cutAtHeight(const ViewRay& ray, float height, Vec3& out) {
    // The plane has no edge, unlike the ground of rayToGround, so a ring drag goes on turning with
    // the pointer past the map's border.
    if (std::fabs(ray.direction.y) < 0.000001f) return false;
    const float t = (height - ray.origin.y) / ray.direction.y;
    if (t < 0.0f) return false;
    out = ray.origin + t * ray.direction;
    return true;
}

float snapped(float value, bool snap, float step) {
    return snap && step > 0.0f ? std::round(value / step) * step : value;
}

}  // namespace

// Gathers at most one hit per element, its nearest, then sorts and takes the one cycle asks for.
// Returns false with distance -1 and out untouched when the ray meets nothing.
bool App::pickElement(const ViewRay& ray, ElementRef& out, float& distance, int cycle) {
    distance = -1.0f;
    const GroundQuery ground = editContext().ground();
    std::vector<PickCandidate> hits;
    for (const ElementRef& ref : listElements(doc.doc)) {
        if (isHiddenElement(ref) || isLocked(ref) || (config.ignoreDecorSelection && isDecoration(ref.kind))) continue;
        const auto kind = static_cast<ElementKind>(ref.kind);
        float best = -1.0f;
        const auto keep = [&best](float t) {
            if (t >= 0.0f && (best < 0.0f || t < best)) best = t;
        };
        if (kind == ElementKind::Wall) {
            const ambrel::MapWall& wall = doc.doc.walls[static_cast<std::size_t>(ref.index)];
            const auto h = static_cast<float>(wall.height);
            const auto t = static_cast<float>(wall.thickness);
            for (const WallSegmentBox& box : wallSegmentBoxes(wall, ground)) {
                keep(rayBoxHit(ray.origin, ray.direction, box.matrix, -box.length / 2.0f, -20.0f, -t / 2.0f,
                               box.length / 2.0f, h, t / 2.0f));
            }
        } else if (kind == ElementKind::Pond) {
            const ambrel::MapPond& pond = doc.doc.ponds[static_cast<std::size_t>(ref.index)];
            const auto y = static_cast<float>(ground.groundHeight(pond.centerX, pond.centerZ));
            if (std::fabs(ray.direction.y) < 1e-6f) continue;
            const float t = (y - ray.origin.y) / ray.direction.y;
            if (t < 0.0f || pond.radiusX <= 0.0 || pond.radiusZ <= 0.0) continue;
            const Vec3 p = ray.origin + t * ray.direction;
            const double u = (p.x - pond.centerX) / pond.radiusX;
            const double v = (p.z - pond.centerZ) / pond.radiusZ;
            const double r = u * u + v * v;
            // r is the squared distance from the centre in radii, so only the outer rim is hit,
            // from about 0.74 of the radius to 1: for a round pond of radius 100, between 74 and
            // 100 units. A click in the middle passes through to whatever else lies there. The
            // added 1 makes the pond count as slightly farther than it is.
            if (r > 0.55 && r < 1.0) keep(t * std::sqrt(dot(ray.direction, ray.direction)) + 1.0f);
        } else {
            const Mat4 m = elementMatrix(doc.doc, ground, ref, false);
            const std::string path = elementModelPath(doc.doc, ref);
            const std::shared_ptr<GpuModel> model = path.empty() ? nullptr : gpuModelFor(path);
            if (model != nullptr) {
                // The bounds are widened to at least 25 on each side and 40 upwards, so a thin or
                // tiny model still offers something to click.
                keep(rayBoxHit(ray.origin, ray.direction, m, std::min(model->boundsMin[0], -25.0f), model->boundsMin[1],
                               std::min(model->boundsMin[2], -25.0f), std::max(model->boundsMax[0], 25.0f),
                               std::max(model->boundsMax[1], 40.0f), std::max(model->boundsMax[2], 25.0f)));
            } else {
                const bool tall = kind == ElementKind::VsRocket || kind == ElementKind::Ship;
                const float h = tall ? 45.0f : 30.0f;
                keep(rayBoxHit(ray.origin, ray.direction, m, -h, 0.0f, -h, h, tall ? 150.0f : 60.0f, h));
            }
        }
        if (best >= 0.0f) hits.push_back({best, ref});
    }
    if (hits.empty()) return false;
    sortPickCandidates(hits);
    // Wraps round: with 3 hits, cycle 4 takes index 1. The max comes first because a negative
    // cycle cast to size_t would turn into a huge number.
    const PickCandidate& hit = hits[static_cast<std::size_t>(std::max(cycle, 0)) % hits.size()];
    out = hit.ref;
    distance = hit.distance;
    return true;
}

// One frame of pointer input. Gestures last over several frames in members, so the state of tools
// that are not current is dropped first, then the current tool acts. The camera moves last, so
// that no tool projects with a camera newer than ray.
void App::handleViewportTools(const ViewRay& ray, ImVec2 imagePos, ImVec2 imageSize) {
    using ImGuiCompat::Key;
    ImGuiIO& io = ImGui::GetIO();
    const bool live = viewHovered && tutorialStep < 0;
    const bool leftDown = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    const bool leftClick = ImGui::IsMouseClicked(ImGuiMouseButton_Left, false);
    const GroundQuery ground = editContext().ground();
    Vec3 hit;
    // hit is read below only where onGround is true; otherwise it may hold a point outside the
    // map.
    const bool onGround = ground.rayToGround(ray.origin, ray.direction, hit);
    bool wheelUsed = false;

    // Each tool's cursor and gesture state lasts only while that tool is current.
    if (tool != kToolRamps) rampHoverValid = false;
    // pressApplied outlives the pointer leaving the view, so a press that comes back goes on at
    // the level it began with; only leaving the brush tools or a release clears it.
    if (!isBrushTool(tool) || !live) {
        brushHover = false;
        brushActive = false;
        if (!isBrushTool(tool)) pressApplied = false;
    }
    if (tool != kToolPlace) placeHover = false;
    if (tool != kToolWalls) wallDragging = false;
    if (tool != kToolMove) {
        boxSelecting = false;
        selectionBeforeBox.clear();
        gizmoDrag = 0;
    }

    if (tool == kToolRamps && viewHovered) {
        rampHoverValid = live && onGround;
        if (rampHoverValid) {
            rampHover[0] = hit.x;
            rampHover[1] = hit.y;
            rampHover[2] = hit.z;
        }
        if (rampHoverValid && leftClick) {
            if (!rampSecondStep) {
                // The first click stores the start; the second is checked by rampRefusal and
                // carried out by applyRamp. When either fails, rampSecondStep stays set, so the
                // start is kept and just the end needs another click.
                std::copy(rampHover, rampHover + 3, rampStart);
                rampSecondStep = true;
                notify(0, ambrel::tr("Inicio marcado. Ahora haz clic en una zona más alta."));
            } else if (const char* refusal = rampRefusal(rampStart, rampHover, doc.doc.cell)) {
                notify(1, ambrel::tr(refusal));
            } else if (applyRamp(rampStart, rampHover)) {
                rampSecondStep = false;
                notify(0, ambrel::tr("Rampa creada. Puedes deshacerla con Ctrl+Z."));
            } else {
                notify(1,
                       ambrel::tr("La rampa no alcanzó ningún punto del terreno. Prueba con más anchura o longitud."));
            }
        }
    }

    if (isBrushTool(tool) && live) {
        brushHover = onGround;
        if (onGround) brushPos = hit;
        // Alt with the paint brush picks the floor under the pointer: a press that picks paints nothing.
        const bool picking = tool == kToolPaint && io.KeyAlt;
        if (picking && onGround && leftClick) {
            const int material = floorMaterialAt(doc.doc, hit.x, hit.z);
            if (material >= 0) {
                paintMaterial = material;
                notify(0, ambrel::tr("Material tomado del terreno."));
            }
        }
        if (onGround && leftDown && !picking) {
            // Shift turns the tool's mode round for this frame only.
            const bool invert = io.KeyShift;
            const auto flip = [invert](bool& mode) {
                if (invert) mode = !mode;
            };
            // applyBrush takes no mode arguments, so the modes are changed in the members for the
            // call and put back right after it. Without that, a held Shift would turn them again
            // on each frame.
            const int savedSculpt = sculptOp;
            flip(decorErase);
            flip(holeMode);
            flip(waterErase);
            flip(zoneRaise);
            if (invert && tool == kToolRelief && (sculptOp == 0 || sculptOp == 1)) sculptOp = 1 - sculptOp;
            // The press's first application takes the level; leaving the ground mid-press keeps it.
            if (!pressApplied) {
                // From a ground of 120 with zoneAmount 50, raising aims at 170 and lowering at 70.
                // Taken anew each frame, the target would run ahead of the ground just raised.
                const auto base = static_cast<float>(ground.groundHeight(hit.x, hit.z));
                targetLevel = tool == kToolZone ? base + (zoneRaise ? zoneAmount : -zoneAmount) : base;
            }
            applyBrush(hit.x, hit.y, hit.z, io.DeltaTime);
            brushActive = true;
            pressApplied = true;
            flip(decorErase);
            flip(holeMode);
            flip(waterErase);
            flip(zoneRaise);
            sculptOp = savedSculpt;
        } else {
            brushActive = false;
            if (!leftDown) pressApplied = false;
        }
        if (io.KeyCtrl && io.MouseWheel != 0.0f) {
            // Multiplies per notch: 100 becomes 115, then 132.25, within the limits. wheelUsed
            // then keeps the same notch from zooming the camera as well.
            brushSize = std::clamp(brushSize * std::pow(1.15f, io.MouseWheel), kBrushSizeMin, kBrushSizeMax);
            wheelUsed = true;
        }
    }

    if (tool == kToolPlace && live) {
        placeHover = onGround;
        if (onGround) placePos = hit;
        if (onGround && leftClick) {
            placeAt(hit.x, hit.y, hit.z);
            rememberPlacement(place);
        }
    }

    if (tool == kToolStrokes) {
        if (live && onGround && leftClick) strokePoints.push_back(hit);
        // The keys work with the pointer anywhere, but while a text field has the keyboard
        // Backspace and Enter belong to it.
        if (!io.WantTextInput) {
            if (ImGuiCompat::IsKeyPressed(Key::Backspace, true) && !strokePoints.empty()) strokePoints.pop_back();
            if (ImGuiCompat::IsKeyPressed(Key::Enter, true)) finishStroke();
        }
    }

    if (tool == kToolWalls) {
        if (live && onGround) {
            const Vec3 p{snapped(hit.x, config.snap, config.snapStep), hit.y,
                         snapped(hit.z, config.snap, config.snapStep)};
            if (leftClick) {
                wallDragging = true;
                wallStart = p;
            }
            // placePos is the wall's moving end. It is left alone while the pointer is off the
            // ground, so the wall then ends at the last point that was on it.
            if (wallDragging) placePos = p;
        }
        if (wallDragging && !leftDown) {
            wallDragging = false;
            const Vec3 d = placePos - wallStart;
            // A plain click has length 0 and builds nothing. The height difference counts too: 20
            // along and 25 up is about 32, enough for a wall.
            if (std::sqrt(dot(d, d)) >= kShortestWall) {
                ambrel::MapWall wall;
                wall.ax = wallStart.x;
                wall.az = wallStart.z;
                wall.bx = placePos.x;
                wall.bz = placePos.z;
                wall.thickness = wallThickness;
                wall.height = wallHeight;
                doc.doc.walls.push_back(wall);
                doc.selection = {makeRef(ElementKind::Wall, static_cast<std::int32_t>(doc.doc.walls.size() - 1))};
                doc.touch();
            }
        }
    }

    if (tool == kToolMove) {
        if (live && leftClick) pressMoveTool(ray, imagePos, imageSize);
        if (boxSelecting) {
            boxEnd = io.MousePos;
            if (!leftDown) {
                const ImVec2 lo(std::min(boxStart.x, boxEnd.x), std::min(boxStart.y, boxEnd.y));
                const ImVec2 hi(std::max(boxStart.x, boxEnd.x), std::max(boxStart.y, boxEnd.y));
                // A box within 4 pixels both ways is a click, and the selection made by the press
                // stays.
                if (hi.x - lo.x > kDragThreshold || hi.y - lo.y > kDragThreshold) {
                    // Starts from the selection at the press: empty without Ctrl, since
                    // pressMoveTool cleared it, or with Ctrl the earlier one to add to.
                    std::vector<ElementRef> chosen = selectionBeforeBox;
                    const auto inBox = [&](double x, double z) {
                        // An element is tested by one point, 20 above the ground at its place, not
                        // by its outline: a large thing only half in the box counts by that point.
                        const Vec3 anchor{static_cast<float>(x), static_cast<float>(ground.groundHeight(x, z)) + 20.0f,
                                          static_cast<float>(z)};
                        ScreenPoint screen;
                        return worldToScreen(camera, viewImageAspect, anchor, {imagePos.x, imagePos.y},
                                             {imageSize.x, imageSize.y}, screen) &&
                               screen.x >= lo.x && screen.x <= hi.x && screen.y >= lo.y && screen.y <= hi.y;
                    };
                    for (const ElementRef& ref : listElements(doc.doc)) {
                        if (isHiddenElement(ref) || isLocked(ref) ||
                            (config.ignoreDecorSelection && isDecoration(ref.kind)) ||
                            std::find(chosen.begin(), chosen.end(), ref) != chosen.end())
                            continue;
                        const ElementTransform at = elementTransform(doc.doc, ref);
                        // The other player's copy of a symmetric map counts where it is shown.
                        const bool mirrorShown =
                            showOtherSide && doc.doc.rotate180 && elementCaps(ref.kind).gameMirrored;
                        // The copy lies half a turn about the origin away, (300, -200) at (-300,
                        // 200). Either place selects the one element, once.
                        if (inBox(at.x, at.z) || (mirrorShown && inBox(-at.x, -at.z))) chosen.push_back(ref);
                    }
                    doc.selection = std::move(chosen);
                }
                boxSelecting = false;
                selectionBeforeBox.clear();
            }
        }
        // Runs before the release is handled, so the movement of the last frame still counts.
        if (dragOnSelection) dragSelection(ray, imagePos, imageSize);
        if (!leftDown) {
            dragMoved = false;
            dragOnSelection = false;
            wallEndHit = -1;
            gizmoDrag = 0;
        }
    }

    CameraInput input;
    input.live = live && !wheelUsed;
    input.hovered = viewHovered;
    input.wheel = io.MouseWheel;
    input.orbitDrag = ImGui::IsMouseDragging(ImGuiMouseButton_Right);
    input.panDrag = ImGui::IsMouseDragging(ImGuiMouseButton_Middle);
    // The held right button flies while dragging it orbits, so W, S, A and D do nothing to the
    // camera without it.
    input.flying = ImGui::IsMouseDown(ImGuiMouseButton_Right);
    input.dx = io.MouseDelta.x;
    input.dy = io.MouseDelta.y;
    input.imageHeight = imageSize.y;
    input.forward = ImGuiCompat::IsKeyDown(Key::W);
    input.back = ImGuiCompat::IsKeyDown(Key::S);
    input.left = ImGuiCompat::IsKeyDown(Key::A);
    input.right = ImGuiCompat::IsKeyDown(Key::D);
    input.fast = io.KeyShift;
    input.seconds = io.DeltaTime;
    steerCamera(camera, input);
}

// A press is offered in turn to the gizmo, the ends of a lone wall, the elements and at last the
// selection box. It also records what dragSelection measures from: the press point, the pivot, the
// start angle or distance, and the start transforms.
void App::pressMoveTool(const ViewRay& ray, ImVec2 imagePos, ImVec2 imageSize) {
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 mouse = io.MousePos;
    const ScreenPoint corner{imagePos.x, imagePos.y};
    const ScreenPoint size{imageSize.x, imageSize.y};
    const GroundQuery ground = editContext().ground();
    const GizmoState gizmo{
        doc, ground, camera, viewImageAspect, tool, static_cast<GizmoMode>(gizmoMode), config.localGizmo};
    wallEndHit = -1;
    gizmoDrag = static_cast<int>(gizmoHit(gizmo, corner, size, {mouse.x, mouse.y}));
    if (gizmoDrag == static_cast<int>(GizmoHandle::Ring)) {
        // The angle is measured on the level plane through the pivot, as dragSelection does later.
        // If the ray misses that plane there is no start angle, so the ring is given up and the
        // press goes on to the elements.
        Vec3 cut;
        if (selectionCenter(doc, ground, gizmoPivot) && cutAtHeight(ray, gizmoPivot.y, cut))
            rotateStartAngle = std::atan2(cut.z - gizmoPivot.z, cut.x - gizmoPivot.x);
        else
            gizmoDrag = 0;
    } else if (gizmoDrag == static_cast<int>(GizmoHandle::Scale)) {
        // The start distance is in pixels on the screen and at least 1, because dragSelection
        // divides by it.
        ScreenPoint pivot;
        if (selectionCenter(doc, ground, gizmoPivot) &&
            worldToScreen(camera, viewImageAspect, gizmoPivot, corner, size, pivot))
            scaleStartDist = std::max(1.0f, std::hypot(mouse.x - pivot.x, mouse.y - pivot.y));
        else
            gizmoDrag = 0;
    }
    bool box = false;
    if (gizmoDrag == 0) {
        // A lone straight wall: a press near one of its ends grabs that end.
        if (doc.selection.size() == 1 && doc.selection[0].kind == static_cast<std::uint32_t>(ElementKind::Wall) &&
            doc.isValid(doc.selection[0])) {
            const ambrel::MapWall& wall = doc.doc.walls[static_cast<std::size_t>(doc.selection[0].index)];
            const double ends[2][2] = {{wall.ax, wall.az}, {wall.bx, wall.bz}};
            for (int end = 0; end < 2 && !wall.arc && wallEndHit < 0; ++end) {
                const double x = ends[end][0];
                const double z = ends[end][1];
                const Vec3 top{static_cast<float>(x), static_cast<float>(ground.groundHeight(x, z) + wall.height),
                               static_cast<float>(z)};
                ScreenPoint p;
                if (worldToScreen(camera, viewImageAspect, top, corner, size, p) &&
                    std::hypot(mouse.x - p.x, mouse.y - p.y) <= kWallEndReach)
                    wallEndHit = end;
            }
        }
        if (wallEndHit < 0) {
            if (io.KeyAlt) {
                const float dx = mouse.x - lastClickPos.x;
                const float dy = mouse.y - lastClickPos.y;
                // Alt clicks within 6 pixels of each other step through the hits under the
                // pointer: index 0, then 1, then 2. An Alt click farther off, or one without Alt,
                // sets the step back to 0.
                clickCycle = dx * dx + dy * dy <= kCycleRadius * kCycleRadius ? clickCycle + 1 : 0;
                lastClickPos = mouse;
            } else {
                clickCycle = 0;
            }
            ElementRef ref;
            float distance = 0.0f;
            if (pickElement(ray, ref, distance, clickCycle)) {
                // A plain press on something already selected leaves the selection whole, so a
                // group can be dragged by one of its members.
                if (io.KeyCtrl)
                    doc.select(ref, true);
                else if (!doc.isSelected(ref))
                    doc.selection = {ref};
            } else {
                if (!io.KeyCtrl) doc.selection.clear();
                box = true;
            }
        }
    }
    boxStart = boxEnd = mouse;
    boxSelecting = box;
    selectionBeforeBox = doc.selection;
    const bool handle =
        gizmoDrag == static_cast<int>(GizmoHandle::Ring) || gizmoDrag == static_cast<int>(GizmoHandle::Scale);
    // Ring and scale work from the pivot. A move needs a start point on the ground, which
    // rayToGround writes into dragGroundStart, and is on offer in gizmo mode 0.
    dragOnSelection = !doc.selection.empty() &&
                      (handle || (gizmoMode == 0 && ground.rayToGround(ray.origin, ray.direction, dragGroundStart)));
    // dragSelection computes each frame from these start transforms, not from the last result, so
    // rounding does not add up from frame to frame.
    dragStartItems.clear();
    for (const ElementRef& selected : doc.selection)
        dragStartItems.push_back({selected, elementTransform(doc.doc, selected)});
}

void App::dragSelection(const ViewRay& ray, ImVec2 imagePos, ImVec2 imageSize) {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const float dx = mouse.x - boxStart.x;
    const float dy = mouse.y - boxStart.y;
    // Once past 4 pixels the drag stays one until release, even if the pointer returns, so an
    // element can be put back where it was.
    if (dx * dx + dy * dy > kDragThreshold * kDragThreshold) dragMoved = true;
    if (!dragMoved) return;
    EditContext context = editContext();
    const GroundQuery ground = context.ground();
    const bool many = dragStartItems.size() > 1;
    // Props and generators keep their height above the ground they are moved over.
    const auto keepHeight = [&ground](const DragItem& item, ElementTransform& moved) {
        // A prop at 130 over ground at 100, moved to ground at 160, ends at 190. Other kinds keep
        // the y they started with.
        if (isDecoration(item.ref.kind))
            moved.y =
                item.start.y - ground.groundHeight(item.start.x, item.start.z) + ground.groundHeight(moved.x, moved.z);
    };
    const auto write = [&](const ElementRef& ref, const ElementTransform& moved) {
        setElementTransform(doc.doc, ref, moved);
        applyCounterpart(context, ref);
    };
    if (gizmoDrag == static_cast<int>(GizmoHandle::Ring)) {
        Vec3 cut;
        if (!cutAtHeight(ray, gizmoPivot.y, cut)) return;
        // The minus turns the atan2 sense, from x toward z, into that of rotY, which runs the
        // other way.
        double delta =
            (std::atan2(cut.z - gizmoPivot.z, cut.x - gizmoPivot.x) - rotateStartAngle) * -180.0 / std::numbers::pi;
        // atan2 jumps at half a turn: from 170 to -170 degrees the line above gives 340, and the
        // remainder brings it to -20, the short way.
        delta = std::remainder(delta, 360.0);
        // The turn is snapped, not the resulting angle: an element at 10 turned by 37 with a step
        // of 15 ends at 40.
        if (config.snap && config.snapAngle > 0) delta = std::round(delta / config.snapAngle) * config.snapAngle;
        const double c = std::cos(delta * std::numbers::pi / 180.0);
        const double sn = std::sin(delta * std::numbers::pi / 180.0);
        for (const DragItem& item : dragStartItems) {
            if (!doc.isValid(item.ref)) continue;
            ElementTransform moved = item.start;
            if (elementCaps(item.ref.kind).canRotateY) moved.rotY = item.start.rotY + delta;
            if (many) {
                const double ox = item.start.x - gizmoPivot.x;
                const double oz = item.start.z - gizmoPivot.z;
                // Same sense as rotY: at 90 degrees an offset of (1, 0) goes to (0, -1), so a
                // group keeps its arrangement while it turns.
                moved.x = gizmoPivot.x + c * ox + sn * oz;
                moved.z = gizmoPivot.z - sn * ox + c * oz;
                keepHeight(item, moved);
            }
            write(item.ref, moved);
        }
    } else if (gizmoDrag == static_cast<int>(GizmoHandle::Scale)) {
        ScreenPoint pivot;
        if (!worldToScreen(camera, viewImageAspect, gizmoPivot, {imagePos.x, imagePos.y}, {imageSize.x, imageSize.y},
                           pivot))
            return;
        double factor = std::hypot(mouse.x - pivot.x, mouse.y - pivot.y) / scaleStartDist;
        // The limits come before snapping, so the ends of the range are reached exactly; between
        // them 1.27 becomes 1.3.
        if (factor >= kMaxScaleFactor)
            factor = kMaxScaleFactor;
        else if (factor <= kMinScaleFactor)
            factor = kMinScaleFactor;
        else if (config.snap)
            factor = std::max(kMinScaleFactor, std::round(factor * 10.0) / 10.0);
        for (const DragItem& item : dragStartItems) {
            if (!doc.isValid(item.ref)) continue;
            ElementTransform moved = item.start;
            if (elementCaps(item.ref.kind).canScale)
                moved.scale = std::clamp(item.start.scale * factor, kMinElementScale, kMaxElementScale);
            if (many) {
                // Places spread by the full factor even where canScale is false or the element's
                // own scale has hit its limit.
                moved.x = gizmoPivot.x + (item.start.x - gizmoPivot.x) * factor;
                moved.z = gizmoPivot.z + (item.start.z - gizmoPivot.z) * factor;
                keepHeight(item, moved);
            }
            write(item.ref, moved);
        }
    } else {
        Vec3 hit;
        if (!ground.rayToGround(ray.origin, ray.direction, hit)) return;
        if (wallEndHit >= 0 && !doc.selection.empty()) {
            const ElementRef& first = doc.selection[0];
            if (first.kind != static_cast<std::uint32_t>(ElementKind::Wall) || !doc.isValid(first)) return;
            ambrel::MapWall& wall = doc.doc.walls[static_cast<std::size_t>(first.index)];
            (wallEndHit == 0 ? wall.ax : wall.bx) = snap(hit.x);
            (wallEndHit == 0 ? wall.az : wall.bz) = snap(hit.z);
            // The wall is written to directly here, past write, so its counterpart has to be
            // updated separately.
            applyCounterpart(context, first);
        } else {
            // The offset is from the ground point that was pressed, not from the element's centre,
            // so nothing jumps to the pointer.
            double ox = hit.x - dragGroundStart.x;
            double oz = hit.z - dragGroundStart.z;
            bool snapEach = config.snap;
            if (gizmoDrag == static_cast<int>(GizmoHandle::ArrowX) ||
                gizmoDrag == static_cast<int>(GizmoHandle::ArrowZ)) {
                const Vec3 axis = gizmoAxis(doc, config.localGizmo, static_cast<GizmoHandle>(gizmoDrag));
                // Projects the movement onto the arrow: (30, 40) along (1, 0) leaves 30 in x and
                // nothing in z.
                double along = ox * axis.x + oz * axis.z;
                // Along a turned element's own axis the step is taken along the arrow, not on the grid.
                if (config.localGizmo && config.snap && config.snapStep > 0) {
                    along = std::round(along / config.snapStep) * config.snapStep;
                    snapEach = false;
                }
                ox = along * axis.x;
                oz = along * axis.z;
            }
            for (const DragItem& item : dragStartItems) {
                if (!doc.isValid(item.ref)) continue;
                ElementTransform moved = item.start;
                moved.x = item.start.x + ox;
                moved.z = item.start.z + oz;
                // Each element is snapped by itself after the move, so the gaps inside a group can
                // change.
                if (snapEach) {
                    moved.x = snap(moved.x);
                    moved.z = snap(moved.z);
                }
                keepHeight(item, moved);
                write(item.ref, moved);
            }
        }
    }
    // The early returns above skip this, as they change nothing.
    doc.touch();
}

}  // namespace am
