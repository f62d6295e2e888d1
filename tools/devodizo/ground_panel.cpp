// The ground tool's panel: the brush's mode, the floor materials, and the map-wide ground
// settings (grid size, cell detail, quick shapes, border walls). Every map change is one step.
#include <imgui.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "maplib/document/terrain_grid_ops.h"
#include "maplib/document/text_table.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/cards.h"
#include "tools/devodizo/edit_rules.h"
#include "tools/devodizo/panel_widgets.h"

namespace am {

namespace {

constexpr float kColumn = 80.0f;
constexpr std::int32_t kSizeStep = 4;  // two cells on each side

void section(const char* spanish) { ImGuiCompat::SeparatorText(ambrel::tr(spanish)); }

}  // namespace

// Widgets are drawn and their clicks handled in the same pass. Cell detail and quick shapes ask
// canEditGround themselves, and only after a click; resizing goes through resizeGround with the
// edit context.
void App::drawGroundPanel() {
    section("Dibujar suelo");
    if (toggleButton(ambrel::tr("Añadir suelo"), !holeMode, ImVec2(130.0f, 34.0f))) holeMode = false;
    ImGui::SameLine();
    if (toggleButton(ambrel::tr("Hacer hueco"), holeMode, ImVec2(130.0f, 34.0f))) holeMode = true;
    noteText(ambrel::tr(holeMode ? "Pinta para quitar suelo. Alrededor de los huecos se ponen paredes solas."
                                 : "Pinta para añadir suelo. Mantén Mayús para hacer huecos."));
    drawBrushOptions();

    section("¿Qué suelo?");
    drawFloorPalette();

    section("Tamaño del mapa");
    // Both rows show the same words, so the part after "##" keeps their button ids apart. It
    // belongs to the key given to tr.
    const struct {
        const char* label;
        const char* more;
        const char* less;
        bool alongX;
    } sides[] = {{"Ancho", "Más##w", "Menos##w", true}, {"Largo", "Más##l", "Menos##l", false}};
    for (const auto& side : sides) {
        ImGui::TextUnformatted(ambrel::tr(side.label));
        ImGui::SameLine(kColumn);
        int cells = 0;
        if (ImGui::Button(ambrel::tr(side.more), ImVec2(80.0f, 0.0f))) cells = kSizeStep;
        ImGui::SameLine();
        if (ImGui::Button(ambrel::tr(side.less), ImVec2(80.0f, 0.0f))) cells = -kSizeStep;
        // Zero means neither button was pressed. "Menos" in the "Largo" row passes 0 for x and -4
        // for z.
        if (cells != 0) {
            EditContext context = editContext();
            resizeGround(context, side.alongX ? cells : 0, side.alongX ? 0 : cells);
        }
    }
    // Read after the buttons. The size is in map units, not cells: from -1000 to 1000 shows 2000.
    const ambrel::MapDoc& map = doc.doc;
    char size[96];
    std::snprintf(size, sizeof size, ambrel::tr("Ahora: %.0f x %.0f"), map.maxX - map.minX, map.maxZ - map.minZ);
    noteText(size);

    ImGui::TextUnformatted(ambrel::tr("Detalle"));
    ImGui::SameLine(kColumn);
    const struct {
        const char* label;
        double cell;
    } details[] = {{"Normal", 50.0}, {"Fino", 25.0}};
    for (const auto& detail : details) {
        if (detail.cell != details[0].cell) ImGui::SameLine();
        // The tolerance absorbs small differences in the stored size. A cell of 40 lights neither
        // button, so both can be pressed.
        const bool current = std::abs(doc.doc.cell - detail.cell) <= 0.5;
        // toggleButton comes first in the test so that the button is drawn even when it is the
        // current one, whose click is then ignored.
        if (!toggleButton(ambrel::tr(detail.label), current, ImVec2(80.0f, 0.0f)) || current) continue;
        if (!canEditGround()) continue;
        // A refused size is reported without touching the document. With the 400 cell limit the
        // message names, a side of 12000 fits at 50 (240 cells) but not at 25 (480).
        if (doc.doc.setCellSize(detail.cell))
            doc.touch();
        else
            notify(1, ambrel::tr("El mapa es demasiado grande para ese detalle (más de 400 celdas por lado)."));
    }
    noteText(ambrel::tr("Fino: bordes y laderas con el doble de detalle (gasta más vértices)."));

    section("Formas rápidas");
    noteText(ambrel::tr("Cambian dónde hay suelo de golpe (se puede deshacer)."));
    static constexpr struct {
        const char* id;
        const char* label;
    } kShapes[] = {{"r", "Rectángulo"}, {"o", "Óvalo"}, {"c", "Cruz"}, {"i", "Dos islas"}, {"a", "Anillo"}};
    // The position in kShapes is the shape number given to both shapeButton and applyQuickShape,
    // so reordering the table would put the labels on other shapes. The 5 has to follow the
    // table's length.
    for (int shape = 0; shape < 5; ++shape) {
        if (shape % 3 != 0) ImGui::SameLine();
        if (!shapeButton(*this, kShapes[shape].id, shape, ambrel::tr(kShapes[shape].label), 76.0f)) continue;
        // A game stage's ground is the stage's own: shapes are refused there like every ground edit.
        if (!canEditGround()) continue;
        doc.doc.applyQuickShape(shape);
        doc.touch();
    }

    section("Paredes del borde");
    const ambrel::TerrainMaterial& border = doc.doc.terrain.border;
    // Without a picture of the border's material the button shows a question mark.
    const unsigned int picture = materialThumb(border.source, border.index);
    const bool pick =
        picture != 0
            ? ImGuiCompat::ImageButton("##border", reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(picture)),
                                       ImVec2(48.0f, 48.0f))
            : ImGui::Button("?##border", ImVec2(56.0f, 56.0f));
    if (pick) {
        // This is kBorderTarget in floor_materials.cpp: chooseFloorMaterial then replaces the
        // border's material and leaves the palette alone.
        pickerTarget = -2;
        // Opens the picker at the stage the border's present material comes from.
        pickerSource = border.source;
        pickerOpen = true;
    }
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", ambrel::tr("Pulsa para elegir otro aspecto"));
    ImGui::SameLine();
    ImGui::BeginGroup();
    // The slider edits a copy, and the map's height is written only when it reports a change, so
    // merely showing the panel does not mark the document.
    float height = static_cast<float>(doc.doc.wallHeight);
    ImGui::SetNextItemWidth(150.0f);
    if (ImGui::SliderFloat(ambrel::tr("Altura"), &height, 20.0f, 600.0f, "%.0f")) {
        doc.doc.wallHeight = height;
        doc.touch();
    }
    ImGui::EndGroup();
}

}  // namespace am
