// The floor materials of the map's ground: the palette grid the ground, paint and stroke panels
// share, and the paint tool's panel with cliff painting and the chosen material's settings.
#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "maplib/document/terrain_grid_ops.h"
#include "maplib/document/text_table.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/panel_widgets.h"

namespace am {

namespace {

const ImVec4 kChosenTile(0.52f, 0.66f, 0.25f, 1.0f);
constexpr int kTilesPerRow = 4;

void section(const char* spanish) { ImGuiCompat::SeparatorText(ambrel::tr(spanish)); }

}  // namespace

void App::drawFloorPalette() {
    auto& palette = doc.doc.terrain.palette;
    paintMaterial = palette.empty() ? 0 : std::clamp(paintMaterial, 0, static_cast<int>(palette.size()) - 1);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        if (i % kTilesPerRow != 0) ImGui::SameLine();
        const bool chosen = static_cast<int>(i) == paintMaterial;
        if (chosen) ImGui::PushStyleColor(ImGuiCol_Button, kChosenTile);
        // Without a loaded picture of the material the tile shows a question mark.
        if (ImGui::Button("?##p", ImVec2(64.0f, 64.0f))) paintMaterial = static_cast<int>(i);
        if (chosen) ImGui::PopStyleColor();
        if (ImGui::IsItemHovered()) {
            char tip[300];
            std::snprintf(tip, sizeof tip, ambrel::tr("Suelo %zu (de %s)"), i + 1, palette[i].source.c_str());
            ImGui::SetTooltip("%s", tip);
        }
        bool removed = false;
        if (ImGui::BeginPopupContextItem("ctx")) {
            if (ImGui::MenuItem(ambrel::tr("Cambiar por otro"))) {
                pickerTarget = static_cast<int>(i);
                pickerSource = palette[i].source;
                pickerOpen = true;
            }
            if (palette.size() > 1 && ImGui::MenuItem(ambrel::tr("Quitar de la lista"))) {
                removed = ambrel::removeTerrainMaterial(doc.doc, i);
                if (removed) doc.touch();
            }
            ImGui::EndPopup();
        }
        ImGui::PopID();
        if (removed) break;
    }
    if (palette.size() < ambrel::kMaxTerrainMaterials) {
        if (!palette.empty() && palette.size() % kTilesPerRow != 0) ImGui::SameLine();
        if (ImGui::Button("+", ImVec2(64.0f, 64.0f))) {
            pickerTarget = -1;
            pickerOpen = true;
        }
        if (ImGui::IsItemHovered())
            ImGui::SetTooltip("%s", ambrel::tr("Añadir otro suelo de los escenarios del juego"));
    }
    noteText(ambrel::tr("Clic derecho en un suelo para cambiarlo o quitarlo."));
}

void App::drawPaintPanel() {
    section("Pintar el suelo");
    noteText(ambrel::tr("Elige un suelo y pinta encima del mapa. Solo cambia el aspecto: la forma no."));
    drawBrushOptions();
    noteText(ambrel::tr("Alt + clic toma el material del suelo."));
    drawFloorPalette();

    section("Acantilados");
    noteText(
        ambrel::tr("Pinta del suelo elegido (mejor una roca) todas las pendientes fuertes del mapa, como las "
                   "paredes de los niveles del juego."));
    ImGui::SliderFloat(ambrel::tr("Desde la pendiente"), &cliffSlope, 0.4f, 3.0f, "%.1f", ImGuiSliderFlags_AlwaysClamp);
    if (ImGui::Button(ambrel::tr("Pintar acantilados"), ImVec2(-1.0f, 30.0f))) paintCliffs();

    auto& palette = doc.doc.terrain.palette;
    if (!ImGui::CollapsingHeader(ambrel::tr("Ajustes del suelo elegido (avanzado)")) || palette.empty()) return;
    ambrel::TerrainMaterial& material = palette[static_cast<std::size_t>(paintMaterial)];
    static constexpr const char* kSounds[] = {"Sólido", "Roca", "Hierba", "Madera", "Barro"};
    const int sound = std::clamp(material.attribute, 0, 4);
    if (ImGui::BeginCombo(ambrel::tr("Al pisarlo suena a"), ambrel::tr(kSounds[sound]))) {
        for (int i = 0; i < 5; ++i) {
            if (ImGui::Selectable(ambrel::tr(kSounds[i]), i == material.attribute) && i != material.attribute) {
                material.attribute = i;
                doc.touch();
            }
        }
        ImGui::EndCombo();
    }
    float shown = static_cast<float>(material.uvScale * 1000.0);
    if (ImGui::SliderFloat(ambrel::tr("Tamaño del dibujo"), &shown, 0.0f, 10.0f,
                           shown > 0.0f ? "%.2f" : ambrel::tr("Normal"))) {
        material.uvScale = shown / 1000.0;
        doc.touch();
    }
}

}  // namespace am
