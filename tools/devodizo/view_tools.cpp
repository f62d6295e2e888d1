// What the pointer does in the 3D view for the current tool: picking and moving things, placing,
// the ground brushes, strokes, ramps and walls; then the camera.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "maplib/document/text_table.h"
#include "maplib/history/element_ref.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/box_pick.h"
#include "tools/devodizo/element_models.h"
#include "tools/devodizo/list_orders.h"
#include "tools/devodizo/terrain_carving.h"
#include "tools/devodizo/terrain_options.h"
#include "tools/devodizo/view_projection.h"

namespace am {

namespace {

constexpr float kDragThreshold = 4.0f;  // pixels before a press becomes a drag or a box
constexpr float kCycleRadius = 6.0f;    // an Alt click this near the last one picks the next hit
constexpr double kShortestWall = 30.0;

bool isBrushTool(int tool) { return (tool >= kToolGround && tool <= kToolWater) || tool == kToolDecorate; }

bool isDecoration(std::uint32_t kind) {
    return kind == static_cast<std::uint32_t>(ElementKind::Prop) ||
           kind == static_cast<std::uint32_t>(ElementKind::CourseGen);
}

float snapped(float value, bool snap, float step) {
    return snap && step > 0.0f ? std::round(value / step) * step : value;
}

}  // namespace

bool App::pickElement(const ViewRay& ray, ElementRef& out, float& distance, int cycle) {
    distance = -1.0f;
    const GroundQuery ground = editContext().ground();
    std::vector<PickCandidate> hits;
    for (const ElementRef& ref : listElements(doc.doc)) {
        if (isHidden(ref) || isLocked(ref) || (config.ignoreDecorSelection && isDecoration(ref.kind))) continue;
        const auto kind = static_cast<ElementKind>(ref.kind);
        float best = -1.0f;
        const auto keep = [&best](float t) {
            if (t >= 0.0f && (best < 0.0f || t < best)) best = t;
        };
        if (kind == ElementKind::Wall) {
            const ambrel::MapWall& wall = doc.doc.walls[static_cast<std::size_t>(ref.index)];
            const auto h = static_cast<float>(wall.height);
            const auto t = static_cast<float>(wall.thickness);
            for (const WallSegment& segment : wallSegments(wall)) {
                const double mx = (segment.x0 + segment.x1) / 2.0;
                const double mz = (segment.z0 + segment.z1) / 2.0;
                const auto length = static_cast<float>(std::hypot(segment.x1 - segment.x0, segment.z1 - segment.z0));
                const Mat4 m = segmentTransform(segment, static_cast<float>(ground.groundHeight(mx, mz)));
                keep(rayBoxHit(ray.origin, ray.direction, m, -length / 2.0f, -20.0f, -t / 2.0f, length / 2.0f, h,
                               t / 2.0f));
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
            if (r > 0.55 && r < 1.0) keep(t * std::sqrt(dot(ray.direction, ray.direction)) + 1.0f);
        } else {
            const Mat4 m = elementMatrix(doc.doc, ground, ref, false);
            const std::string path = elementModelPath(doc.doc, ref);
            const std::shared_ptr<GpuModel> model = path.empty() ? nullptr : gpuModelFor(path);
            if (model != nullptr) {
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
    const PickCandidate& hit = hits[static_cast<std::size_t>(std::max(cycle, 0)) % hits.size()];
    out = hit.ref;
    distance = hit.distance;
    return true;
}

void App::handleViewportTools(const ViewRay& ray, ImVec2 imagePos, ImVec2 imageSize) {
    using ImGuiCompat::Key;
    ImGuiIO& io = ImGui::GetIO();
    const bool live = viewHovered && tutorialStep < 0;
    const bool leftDown = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    const bool leftClick = ImGui::IsMouseClicked(ImGuiMouseButton_Left, false);
    const ImVec2 mouse = io.MousePos;
    const GroundQuery ground = editContext().ground();
    Vec3 hit;
    const bool onGround = ground.rayToGround(ray.origin, ray.direction, hit);
    bool wheelUsed = false;

    if (tool != kToolRamps) rampHoverValid = false;
    if (tool != kToolWalls) wallDragging = false;
    if (tool != kToolMove) {
        boxSelecting = false;
        selectionBeforeBox.clear();
    }
    if (!isBrushTool(tool)) {
        brushActive = false;
        pressApplied = false;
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
        if (onGround && leftDown) {
            // Shift turns the tool's mode round for this frame only.
            const bool invert = io.KeyShift;
            const auto flip = [invert](bool& mode) {
                if (invert) mode = !mode;
            };
            const int savedSculpt = sculptMode;
            flip(decorErase);
            flip(holeMode);
            flip(waterErase);
            flip(zoneRaise);
            if (invert && tool == kToolRelief && (sculptMode == 0 || sculptMode == 1)) sculptMode = 1 - sculptMode;
            if (!brushActive) {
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
            sculptMode = savedSculpt;
        } else {
            brushActive = false;
            if (!leftDown) pressApplied = false;
        }
        if (io.KeyCtrl && io.MouseWheel != 0.0f) {
            brushSize = std::clamp(brushSize * std::pow(1.15f, io.MouseWheel), kBrushSizeMin, kBrushSizeMax);
            wheelUsed = true;
        }
    }

    if (tool == kToolPlace && live && onGround && leftClick) {
        placeAt(hit.x, hit.y, hit.z);
        rememberPlacement(place);
    }

    if (tool == kToolStrokes) {
        if (live && onGround && leftClick) strokePoints.push_back(hit);
        if (!io.WantTextInput) {
            if (ImGuiCompat::IsKeyPressed(Key::Backspace, true) && !strokePoints.empty()) strokePoints.pop_back();
            if (ImGuiCompat::IsKeyPressed(Key::Enter, true)) applyStroke();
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
            if (wallDragging) wallEnd = p;
        }
        if (wallDragging && !leftDown) {
            wallDragging = false;
            const Vec3 d = wallEnd - wallStart;
            if (std::sqrt(dot(d, d)) >= kShortestWall) {
                ambrel::MapWall wall;
                wall.ax = wallStart.x;
                wall.az = wallStart.z;
                wall.bx = wallEnd.x;
                wall.bz = wallEnd.z;
                wall.thickness = wallThickness;
                wall.height = wallHeight;
                doc.doc.walls.push_back(wall);
                doc.selection = {makeRef(ElementKind::Wall, static_cast<std::int32_t>(doc.doc.walls.size() - 1))};
                doc.touch();
            }
        }
    }

    if (tool == kToolMove) {
        if (live && leftClick) {
            ElementRef ref;
            float distance = 0.0f;
            if (io.KeyAlt) {
                const float dx = mouse.x - lastClickPos.x;
                const float dy = mouse.y - lastClickPos.y;
                clickCycle = dx * dx + dy * dy <= kCycleRadius * kCycleRadius ? clickCycle + 1 : 0;
                lastClickPos = mouse;
            } else {
                clickCycle = 0;
            }
            bool box = false;
            if (pickElement(ray, ref, distance, clickCycle)) {
                if (io.KeyCtrl)
                    doc.select(ref, true);
                else if (!doc.isSelected(ref))
                    doc.selection = {ref};
            } else {
                if (!io.KeyCtrl) doc.selection.clear();
                box = true;
            }
            boxStart = boxEnd = mouse;
            boxSelecting = box;
            selectionBeforeBox = doc.selection;
            dragOnSelection = !doc.selection.empty() && !box && gizmoMode == 0 && onGround;
            if (dragOnSelection) dragGroundStart = hit;
            dragStartItems.clear();
            for (const ElementRef& selected : doc.selection)
                dragStartItems.push_back({selected, elementTransform(doc.doc, selected)});
        }
        if (boxSelecting) {
            boxEnd = mouse;
            if (!leftDown) {
                const ImVec2 lo(std::min(boxStart.x, boxEnd.x), std::min(boxStart.y, boxEnd.y));
                const ImVec2 hi(std::max(boxStart.x, boxEnd.x), std::max(boxStart.y, boxEnd.y));
                if (hi.x - lo.x > kDragThreshold || hi.y - lo.y > kDragThreshold) {
                    std::vector<ElementRef> chosen = selectionBeforeBox;
                    for (const ElementRef& ref : listElements(doc.doc)) {
                        if (isHidden(ref) || isLocked(ref) || (config.ignoreDecorSelection && isDecoration(ref.kind)) ||
                            std::find(chosen.begin(), chosen.end(), ref) != chosen.end())
                            continue;
                        const ElementTransform at = elementTransform(doc.doc, ref);
                        const Vec3 anchor{static_cast<float>(at.x),
                                          static_cast<float>(ground.groundHeight(at.x, at.z)) + 20.0f,
                                          static_cast<float>(at.z)};
                        ScreenPoint screen;
                        if (worldToScreen(camera, viewImageAspect, anchor, {imagePos.x, imagePos.y},
                                          {imageSize.x, imageSize.y}, screen) &&
                            screen.x >= lo.x && screen.x <= hi.x && screen.y >= lo.y && screen.y <= hi.y)
                            chosen.push_back(ref);
                    }
                    doc.selection = std::move(chosen);
                }
                boxSelecting = false;
                selectionBeforeBox.clear();
            }
        }
        if (dragOnSelection) {
            const float dx = mouse.x - boxStart.x;
            const float dy = mouse.y - boxStart.y;
            if (dx * dx + dy * dy > kDragThreshold * kDragThreshold) dragMoved = true;
            if (dragMoved && onGround) {
                const float ox = hit.x - dragGroundStart.x;
                const float oz = hit.z - dragGroundStart.z;
                for (const DragItem& item : dragStartItems) {
                    if (!isValidRef(doc.doc, item.ref)) continue;
                    ElementTransform moved = item.start;
                    moved.x = snapped(static_cast<float>(item.start.x) + ox, config.snap, config.snapStep);
                    moved.z = snapped(static_cast<float>(item.start.z) + oz, config.snap, config.snapStep);
                    if (isDecoration(item.ref.kind))
                        moved.y = item.start.y - ground.groundHeight(item.start.x, item.start.z) +
                                  ground.groundHeight(moved.x, moved.z);
                    setElementTransform(doc.doc, item.ref, moved);
                }
                doc.touch();
            }
        }
        if (!leftDown) {
            dragMoved = false;
            dragOnSelection = false;
        }
    }

    CameraInput input;
    input.live = live && !wheelUsed;
    input.hovered = viewHovered;
    input.wheel = io.MouseWheel;
    input.orbitDrag = ImGui::IsMouseDragging(ImGuiMouseButton_Right);
    input.panDrag = ImGui::IsMouseDragging(ImGuiMouseButton_Middle);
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

}  // namespace am
