/*
 * Fits a small top view of the map into the lower right corner of the view, lets a click or drag
 * on it move the camera's target, and paints it into the current ImGui window. The placement is
 * plain arithmetic, while the drawing takes whatever position and size it is handed. World x runs
 * to the right and z downwards, each with its own scale. Input is handled before painting, so the
 * camera mark already shows the new target. The layers follow from back to front: ground, walls,
 * elements, camera and frame.
 */
#include "tools/devodizo/minimap.h"

#include <algorithm>
#include <cmath>

#include "maplib/document/text_table.h"
#include "tools/devodizo/app.h"

namespace am {

namespace {

// The width is this share of the view's, held between the two limits below: a view 1000 wide gives
// 220.
constexpr float kWidthShare = 0.22f;
constexpr float kMinWidth = 150.0f;
constexpr float kMaxWidth = 260.0f;
constexpr float kMaxHeightShare = 0.38f;
constexpr float kCornerGap = 16.0f;
// Upper limit for the ground cells along either side, which bounds the rectangles drawn per frame
// to 96 x 96.
constexpr int kMaxCells = 96;
// Columns used when the map has no usable height grid to take a count from.
constexpr int kFlatCells = 48;
// Brightness of the lowest ground; the highest is drawn at 1.
constexpr float kLowShade = 0.62f;
constexpr float kDegreesToRadians = 0.0174533f;

// Colour by kind of element. For elements that belong to a player, drawMinimap replaces it with
// the player's colour.
ImU32 elementColour(std::uint32_t kind) {
    switch (static_cast<ElementKind>(kind)) {
        case ElementKind::Pellet:
        case ElementKind::Construction:
            return IM_COL32(235, 235, 235, 255);
        case ElementKind::VsPiece:
        case ElementKind::BigPiece:
        case ElementKind::StoryPart:
            return IM_COL32(240, 200, 60, 255);
        case ElementKind::Guard:
        case ElementKind::Enemy:
            return IM_COL32(230, 90, 200, 255);
        default:  // captains, the ship and story Onions
            return IM_COL32(120, 220, 255, 255);
    }
}

// Walls get no dot because they are drawn as lines. The default branch also turns down numbers
// beyond the known kinds.
bool drawnOnMinimap(std::uint32_t kind) {
    switch (static_cast<ElementKind>(kind)) {
        case ElementKind::Prop:
        case ElementKind::Wall:
        case ElementKind::Pond:
        case ElementKind::CourseGen:
            return false;
        default:
            return kind < kElementKindCount;
    }
}

}  // namespace

// Keeps the map's proportions within the size limits. A 4000 x 6000 map in a 1000 x 800 view
// starts at 220 x 330, is cut to the height limit of 304 and ends about 203 wide. Returns false
// and leaves `out` alone when a side is zero, negative or not a number.
bool minimapPlacement(double mapWidth, double mapDepth, ImVec2 viewPos, ImVec2 viewSize, MinimapPlacement& out) {
    if (!(mapWidth > 0) || !(mapDepth > 0)) return false;
    float w = std::clamp(kWidthShare * viewSize.x, kMinWidth, kMaxWidth);
    float h = static_cast<float>(w * mapDepth / mapWidth);
    // This limit is applied last and wins over kMinWidth: in a low view the minimap may be
    // narrower than 150.
    if (h > kMaxHeightShare * viewSize.y) {
        h = kMaxHeightShare * viewSize.y;
        w = static_cast<float>(mapWidth * h / mapDepth);
    }
    out.size = ImVec2(w, h);
    out.position = ImVec2(viewPos.x + viewSize.x - w - kCornerGap, viewPos.y + viewSize.y - h - kCornerGap);
    return true;
}

// Sets `overMinimap` to true when the mouse is on it but never clears it, so the caller has to
// start with false.
void App::drawMinimap(ImVec2 position, float w, float h, bool& overMinimap) {
    const ambrel::MapDoc& map = doc.doc;
    const double width = map.maxX - map.minX;
    const double depth = map.maxZ - map.minZ;
    if (!(width > 0) || !(depth > 0)) return;
    const float sx = static_cast<float>(w / width);
    const float sz = static_cast<float>(h / depth);
    const float left = position.x;
    const float top = position.y;
    // With x from -2000 to 2000 on 200 pixels the scale is 0.05, and x = 0 lands 100 pixels from
    // the left edge.
    const auto toScreen = [&](double x, double z) {
        return ImVec2(left + static_cast<float>(x - map.minX) * sx, top + static_cast<float>(z - map.minZ) * sz);
    };
    const GroundQuery ground = editContext().ground();

    const ImVec2 end(left + w, top + h);
    const bool hovered = ImGui::IsMouseHoveringRect(position, end, true);
    if (hovered) overMinimap = true;
    // A drag starts only with a click inside, so a button pressed elsewhere and moved across does
    // not shift the view. Once started it goes on outside the minimap until the button is
    // released.
    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) dragging = true;
    if (ImGui::IsMouseDown(ImGuiMouseButton_Left) && dragging) {
        const ImVec2 mouse = ImGui::GetIO().MousePos;
        // The inverse of toScreen, held to the map's bounds because the mouse may have left the
        // minimap during a drag.
        const double x = std::clamp((mouse.x - left) / sx + map.minX, map.minX, map.maxX);
        const double z = std::clamp((mouse.y - top) / sz + map.minZ, map.minZ, map.maxZ);
        camera.target = {static_cast<float>(x), static_cast<float>(ground.groundHeight(x, z)), static_cast<float>(z)};
    }
    if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) dragging = false;
    if (hovered) ImGui::SetTooltip("%s", ambrel::tr("Haz clic (o arrastra) para mover la vista ahí."));

    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(ImVec2(left - 4.0f, top - 4.0f), ImVec2(end.x + 4.0f, end.y + 4.0f), IM_COL32(16, 22, 16, 215),
                        10.0f);
    list->AddRectFilled(position, end, IM_COL32(21, 34, 20, 255), 8.0f);

    // Ground cells shaded by height, water in blue.
    const ambrel::TerrainGrid& terrain = map.terrain;
    // Heights sit on the cell corners, one more than the cells each way: 10 x 20 cells need 11 x
    // 21 = 231 samples. A grid of any other size is not used, which keeps the lookups below within
    // the arrays.
    const bool heightGrid = terrain.grid && terrain.sizeX > 0 && terrain.sizeZ > 0 &&
                            terrain.heights.size() == static_cast<std::size_t>(terrain.sizeX + 1) *
                                                          static_cast<std::size_t>(terrain.sizeZ + 1);
    const int nx = heightGrid ? std::clamp(terrain.sizeX, 1, kMaxCells) : kFlatCells;
    // Chosen so that the cells are about square: a 4000 x 6000 map with 48 columns gets 72 rows.
    // With 96 columns the limit holds the rows to 96 and the cells become taller.
    const int nz = std::clamp(static_cast<int>(nx * depth / width + 0.5), 1, kMaxCells);
    double lo = 0.0;
    double hi = 1.0;
    // The height range for the shading comes from the stage's own samples when the map has a
    // course, else from the terrain. Samples that are not a number are left out, and the first
    // valid one replaces the starting range.
    if (!map.course.empty()) {
        bool any = false;
        for (const float sample : stageHeightGrid.heights) {
            if (std::isnan(sample)) continue;
            lo = any ? std::min(lo, static_cast<double>(sample)) : sample;
            hi = any ? std::max(hi, static_cast<double>(sample)) : sample;
            any = true;
        }
        if (!any) lo = 0.0, hi = 1.0;
    } else if (heightGrid) {
        const auto [low, high] = std::minmax_element(terrain.heights.begin(), terrain.heights.end());
        lo = *low;
        hi = *high;
    }
    // Keeps the range at least 1 wide, so that level ground causes no division by zero in the
    // shading.
    hi = std::max(hi, lo + 1.0);
    // The water bytes share the corner layout of the heights, so they are read only when both
    // arrays have the same size; the cell size is a divisor below.
    const bool waterMask = heightGrid && terrain.water.size() == terrain.heights.size() && map.cell > 0;
    const double cellWidth = width / nx;
    const double cellDepth = depth / nz;
    for (int i = 0; i < nz; ++i) {
        for (int j = 0; j < nx; ++j) {
            const double x = map.minX + (j + 0.5) * cellWidth;
            const double z = map.minZ + (i + 0.5) * cellDepth;
            // Cells whose centre has no ground are left out, and the dark background shows
            // through.
            if (!ground.hasGroundAt(x, z)) continue;
            bool water = false;
            if (waterMask) {
                const long column =
                    std::clamp(std::lround((x - map.minX) / map.cell), 0L, static_cast<long>(terrain.sizeX));
                const long row =
                    std::clamp(std::lround((z - map.minZ) / map.cell), 0L, static_cast<long>(terrain.sizeZ));
                // The nearest corner sample decides, row by row: with sizeX = 10, row 2 and column
                // 3 give index 25. Only bit 0x80 counts as water.
                water = (terrain.water[static_cast<std::size_t>(row * (terrain.sizeX + 1) + column)] & 0x80) != 0;
            }
            ImU32 colour = IM_COL32(58, 118, 196, 255);
            if (!water) {
                const double t = (ground.groundHeight(x, z) - lo) / (hi - lo);
                // Heights outside the range take the end values. Halfway up, the shade is 0.81 and
                // the colour (77, 121, 50).
                const double s = t >= 1.0 ? 1.0 : t <= 0.0 ? kLowShade : kLowShade + (1.0 - kLowShade) * t;
                colour = IM_COL32(static_cast<int>(96 * s), static_cast<int>(150 * s), static_cast<int>(62 * s), 255);
            }
            const float x0 = left + static_cast<float>(j * cellWidth) * sx;
            const float z0 = top + static_cast<float>(i * cellDepth) * sz;
            // The extra half pixel hides the seams between cells.
            const float x1 = left + static_cast<float>((j + 1) * cellWidth) * sx + 0.5f;
            const float z1 = top + static_cast<float>((i + 1) * cellDepth) * sz + 0.5f;
            list->AddRectFilled(ImVec2(x0, z0), ImVec2(x1, z1), colour);
        }
    }

    // Walls, and on a symmetric map their mirror images.
    const ImU32 wallColour = IM_COL32(150, 120, 90, 255);
    // The mirror image is a half turn about the world origin: x and z both change sign.
    for (const double mirror : {1.0, -1.0}) {
        if (mirror < 0 && !map.rotate180) break;
        for (const ambrel::MapWall& wall : map.walls) {
            if (!wall.arc) {
                list->AddLine(toScreen(mirror * wall.bx, mirror * wall.bz),
                              toScreen(mirror * wall.ax, mirror * wall.az), wallColour, 2.5f);
                continue;
            }
            // At least one piece, as the count is a divisor. An arc from 0 to 90 degrees in 3
            // pieces has points at 0, 30, 60 and 90.
            const int pieces = wall.segments <= 0 ? 1 : wall.segments;
            const auto point = [&](int k) {
                const double angle = (wall.from + k * (wall.to - wall.from) / pieces) * kDegreesToRadians;
                return toScreen(mirror * (wall.centerX + wall.radius * std::cos(angle)),
                                mirror * (wall.centerZ + wall.radius * std::sin(angle)));
            };
            for (int k = 0; k < pieces; ++k) list->AddLine(point(k), point(k + 1), wallColour, 2.5f);
        }
    }

    // The elements as dots.
    for (const ElementRef& ref : listElements(map)) {
        if (!drawnOnMinimap(ref.kind) || isHiddenElement(ref)) continue;
        const ElementTransform at = elementTransform(map, ref);
        const ElementCaps caps = elementCaps(ref.kind);
        float radius = 3.0f;
        ImU32 colour = elementColour(ref.kind);
        if (caps.perPlayer) {
            radius = 4.0f;
            colour = ref.index == 0 ? ImGui::GetColorU32(ImVec4(0.95f, 0.30f, 0.25f, 1.0f))
                                    : ImGui::GetColorU32(ImVec4(0.25f, 0.5f, 1.0f, 1.0f));
        }
        list->AddCircleFilled(toScreen(at.x, at.z), radius, colour);
        // The list holds such an element once, so its counterpart gets a second dot at the
        // opposite point.
        if (map.rotate180 && caps.gameMirrored) list->AddCircleFilled(toScreen(-at.x, -at.z), radius, colour);
    }

    // The camera: a ring in top view, else an arrow along the view.
    const ImVec2 t = toScreen(camera.target[0], camera.target[2]);
    if (camera.topView) {
        list->AddCircle(t, 7.0f, IM_COL32(255, 255, 255, 230), 16, 2.0f);
    } else {
        // Length of the view line on the ground. Only its direction is used; a camera looking
        // straight down has none, and the check below avoids dividing by zero.
        const float reach = std::cos(camera.pitch) * camera.distance;
        float fx = -std::sin(camera.yaw) * reach;
        float fy = -std::cos(camera.yaw) * reach;
        const float length = std::sqrt(fx * fx + fy * fy);
        if (length > 0.0f) {
            fx /= length;
            fy /= length;
        }
        // At right angles to the view direction, for the arrow's base. Yaw 0 gives (0, -1), up on
        // the screen: the tip is 6 pixels above the target, the base corners 14 below it and 8 to
        // either side.
        const float px = fy;
        const float py = -fx;
        list->AddTriangleFilled(ImVec2(t.x + 6.0f * fx, t.y + 6.0f * fy),
                                ImVec2(t.x - 14.0f * fx + 8.0f * px, t.y - 14.0f * fy + 8.0f * py),
                                ImVec2(t.x - 14.0f * fx - 8.0f * px, t.y - 14.0f * fy - 8.0f * py),
                                IM_COL32(255, 255, 255, 110));
        list->AddCircleFilled(t, 3.5f, IM_COL32(255, 255, 255, 255));
    }
    // Drawn last so that the ground cells and lines do not cover the frame.
    list->AddRect(position, end, IM_COL32(112, 139, 59, 255), 8.0f, 0, 2.0f);
}

}  // namespace am
