// Replacing the document with a fresh one: a starter map of a chosen ground shape and size, or
// one of the game's stages as it is.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "maplib/document/starter_map.h"
#include "maplib/document/terrain_grid_ops.h"
#include "maplib/document/text_table.h"
#include "maplib/history/element_ref.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/content/course_base.h"
#include "tools/devodizo/content/stage_lists.h"
#include "tools/devodizo/panel_widgets.h"

namespace am {

namespace {

// Ground around (x, z): every interior vertex within a distance of sqrt(10) vertices.
void groundAround(ambrel::MapDoc& doc, double x, double z) {
    ambrel::TerrainGrid& t = doc.terrain;
    const double column = std::lround((x - doc.minX) / doc.cell);
    const double row = std::lround((z - doc.minZ) / doc.cell);
    for (int dr = -3; dr <= 3; ++dr) {
        for (int dc = -3; dc <= 3; ++dc) {
            if (dc * dc + dr * dr > 10) continue;
            const double c = column + dc, r = row + dr;
            if (c < 1 || c > t.sizeX - 1 || r < 1 || r > t.sizeZ - 1) continue;
            const auto at =
                static_cast<std::size_t>(r) * static_cast<std::size_t>(t.sizeX + 1) + static_cast<std::size_t>(c);
            if (at < t.floor.size()) t.floor[at] = 255;
        }
    }
}

// Ground around (x, z), then on from it towards the map's centre until the way meets standing
// ground of the shape (`shaped`, the floor before any was added here): an element outside the
// shape stands on a way in, not on an island that no route reaches.
void groundTowardsShape(ambrel::MapDoc& doc, const std::vector<std::uint8_t>& shaped, double x, double z) {
    constexpr std::uint8_t kStanding = 128;  // an interpolated floor from here up stands
    const ambrel::TerrainGrid& t = doc.terrain;
    groundAround(doc, x, z);
    const double length = std::hypot(x, z);
    const double step = doc.cell / 2.0;
    for (double along = step; along < length; along += step) {
        const double px = x * (1.0 - along / length), pz = z * (1.0 - along / length);
        const long column = std::lround((px - doc.minX) / doc.cell), row = std::lround((pz - doc.minZ) / doc.cell);
        if (column >= 0 && row >= 0 && column <= t.sizeX && row <= t.sizeZ) {
            const auto at = static_cast<std::size_t>(row) * static_cast<std::size_t>(t.sizeX + 1) +
                            static_cast<std::size_t>(column);
            if (at < shaped.size() && shaped[at] >= kStanding) return;
        }
        groundAround(doc, px, pz);
    }
}

// The ways out between arcs of one circle keep their width when the map is made smaller: the
// routes need a full-size gap to pass between two wall ends.
void keepArcGaps(std::vector<ambrel::MapWall>& walls, double scale) {
    if (!(scale < 1.0)) return;
    std::vector<ambrel::MapWall*> arcs;
    for (ambrel::MapWall& wall : walls) {
        if (wall.arc) arcs.push_back(&wall);
    }
    std::sort(arcs.begin(), arcs.end(),
              [](const ambrel::MapWall* a, const ambrel::MapWall* b) { return a->from < b->from; });
    for (std::size_t i = 1; i < arcs.size(); ++i) {
        ambrel::MapWall& before = *arcs[i - 1];
        ambrel::MapWall& after = *arcs[i];
        if (before.centerX != after.centerX || before.centerZ != after.centerZ || before.radius != after.radius)
            continue;
        const double gap = after.from - before.to;
        if (!(gap > 0)) continue;
        // Each end gives way by half of what the gap lacks, at most half of its own arc.
        const double widen = (gap / scale - gap) / 2.0;
        before.to -= std::min(widen, (before.to - before.from) / 2.0);
        after.from += std::min(widen, (after.to - after.from) / 2.0);
    }
}

}  // namespace

void App::newMap(int shape, double scale, bool keepStarterWalls) {
    campaignLink.clear();
    ambrel::MapDoc map = ambrel::starterMap();
    if (!keepStarterWalls) map.walls.clear();
    if (scale != 1.0) {
        for (const ElementRef& ref : listElements(map)) {
            if (ref.kind == 10) continue;
            ElementTransform t = elementTransform(map, ref);
            t.x *= scale;
            t.z *= scale;
            setElementTransform(map, ref, t);
        }
        for (ambrel::MapWall& wall : map.walls) {
            wall.ax *= scale;
            wall.az *= scale;
            wall.bx *= scale;
            wall.bz *= scale;
            wall.centerX *= scale;
            wall.centerZ *= scale;
            wall.radius *= scale;
        }
        keepArcGaps(map.walls, scale);
        map.minX *= scale;
        map.maxX *= scale;
        map.minZ *= scale;
        map.maxZ *= scale;
        map.terrain = ambrel::TerrainGrid{};
        map.ensureGrid();
    }
    if (shape != 0) {
        map.applyShape(shape);
        // Nothing of the starter map, nor its other player's counterpart, stands over a hole, and
        // each is joined to the shape's ground.
        const std::vector<std::uint8_t> shaped = map.terrain.floor;
        for (const ElementRef& ref : listElements(map)) {
            const ElementTransform t = elementTransform(map, ref);
            groundTowardsShape(map, shaped, t.x, t.z);
            groundTowardsShape(map, shaped, -t.x, -t.z);
        }
    }
    map.name = ambrel::tr("Mi mapa");
    startUnsavedMap(map);
    if (!config.tutorialDone) tutorialStep = 0;
}

void App::startUnsavedMap(const ambrel::MapDoc& map) {
    doc.reset(map, {});
    hiddenList.clear();
    lockedList.clear();
    camera.target = {0.0f, 0.0f, 0.0f};
    camera.distance = 4000.0f;
    camera.topView = false;
    tool = kToolMove;
}

bool App::drawStageChooser() {
    ImGuiCompat::SeparatorText(ambrel::tr("O un escenario del juego"));
    noteText(
        ambrel::tr("El nivel tal cual, con su vegetación y sus enemigos: puedes moverlos, quitarlos y "
                   "añadir lo tuyo. El suelo del nivel no se puede cambiar."));
    const StageRef* picked = nullptr;
    const std::span<const StageRef> lists[2] = {storyStages(), challengeStages()};
    const char* previews[2] = {"Historia", "Desafío"};
    for (int i = 0; i < 2; ++i) {
        if (i == 1) ImGui::SameLine();
        ImGui::PushID(i);
        ImGui::SetNextItemWidth(240.0f);
        if (ImGui::BeginCombo("##course", ambrel::tr(previews[i]))) {
            for (const StageRef& stage : lists[i]) {
                if (ImGui::Selectable(ambrel::tr(stage.name))) picked = &stage;
            }
            ImGui::EndCombo();
        }
        ImGui::PopID();
    }
    return picked != nullptr && loadStage(*picked);
}

bool App::loadStage(const StageRef& stage) {
    ambrel::MapDoc map;
    std::string error;
    if (!loadCourseAsBase(config.assetsDir + "/dataDir", stage, map, error)) {
        notify(2, std::string(ambrel::tr("No se pudo cargar ese escenario: ")) + error);
        return false;
    }
    doc.reset(map, {});
    hiddenList.clear();
    lockedList.clear();
    const ambrel::MapDoc& loaded = doc.doc;
    camera.target = {static_cast<float>(loaded.bases[0].x), 0.0f, static_cast<float>(loaded.bases[0].z)};
    camera.distance = 2500.0f;
    camera.topView = false;
    camera.orthoHalfHeight = static_cast<float>(0.45 * std::max(loaded.maxX - loaded.minX, loaded.maxZ - loaded.minZ));
    tool = kToolMove;
    notify(0, std::string(ambrel::tr("Escenario cargado: ")) + loaded.name);
    return true;
}

}  // namespace am
