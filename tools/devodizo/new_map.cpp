// Replacing the document with a fresh one: a starter map of a chosen ground shape and size, or
// one of the game's stages as it is.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>

#include "maplib/document/starter_map.h"
#include "maplib/document/terrain_grid_ops.h"
#include "maplib/document/text_table.h"
#include "maplib/history/element_ref.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/content/course_base.h"
#include "tools/devodizo/content/stage_lists.h"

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
        map.minX *= scale;
        map.maxX *= scale;
        map.minZ *= scale;
        map.maxZ *= scale;
        map.terrain = ambrel::TerrainGrid{};
        ambrel::makeTerrainGrid(map);
    }
    if (shape != 0) {
        ambrel::shapeTerrainFloor(map, shape);
        // Nothing of the starter map, nor its other player's counterpart, stands over a hole.
        for (const ElementRef& ref : listElements(map)) {
            const ElementTransform t = elementTransform(map, ref);
            groundAround(map, t.x, t.z);
            groundAround(map, -t.x, -t.z);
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
    ImGui::TextWrapped("%s",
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
