// The strokes tool's panel: the stroke's kind and measures, the route links and route-free areas
// already made, and applying or clearing the clicked points.
#include <imgui.h>

#include <cstdio>
#include <iterator>

#include "maplib/document/text_table.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/panel_widgets.h"
#include "tools/devodizo/terrain_brushes.h"

namespace am {

namespace {

// A row's position is the stroke kind itself: the panel stores the index in strokeMode, and
// finishStroke and strokePointsNeeded branch on that number. Reordering or inserting rows would
// therefore change what a button makes. The texts are kept untranslated here and go through tr
// when they are drawn.
const struct {
    const char* label;
    const char* hint;
} kStrokeKinds[] = {
    {"Camino", "Un sendero del suelo elegido que sigue la línea y allana un poco el terreno."},
    {"Río", "Un cauce hundido con agua (solo lo cruzan los azules o un puente)."},
    {"Calzada", "Un paso elevado sobre el terreno, con laderas a los lados."},
    {"Zona de suelo", "Contorno cerrado: todo lo de dentro pasa a tener suelo (del material elegido)."},
    {"Hueco", "Contorno cerrado: todo lo de dentro se queda sin suelo (con paredes alrededor)."},
    {"Unir caminos",
     "Dos puntos: los Budlet podrán llevar cosas de uno a otro aunque la red de caminos no los una "
     "(subir a una malla, cruzar un puente)."},
    {"Sin caminos", "Contorno cerrado: ahí no habrá caminos (para que los Budlet no se metan por sitios raros)."},
};

}  // namespace

void App::drawStrokesPanel() {
    ImGuiCompat::SeparatorText(ambrel::tr("Trazos"));
    const int kinds = static_cast<int>(std::size(kStrokeKinds));
    for (int kind = 0; kind < kinds; ++kind) {
        if (kind % 2 == 1) ImGui::SameLine();
        if (toggleButton(ambrel::tr(kStrokeKinds[kind].label), strokeMode == kind, ImVec2(130.0f, 30.0f)))
            strokeMode = kind;
    }
    if (strokeMode >= 0 && strokeMode < kinds) noteText(ambrel::tr(kStrokeKinds[strokeMode].hint));
    // Width matters to the three line kinds; the outline kinds fill whatever lies inside, and the
    // route kinds paint no ground.
    if (strokeMode >= 0 && strokeMode <= 2)
        ImGui::SliderFloat(ambrel::tr("Anchura"), &strokeWidth, 30.0f, 600.0f, "%.0f");
    // Depth and height share strokeDepth: a river subtracts it from the line's height and a
    // causeway adds it. Switching between the two kinds keeps the number.
    if (strokeMode == 1) ImGui::SliderFloat(ambrel::tr("Hondura"), &strokeDepth, 10.0f, 200.0f, "%.0f");
    if (strokeMode == 2) ImGui::SliderFloat(ambrel::tr("Altura"), &strokeDepth, 10.0f, 300.0f, "%.0f");
    // Kinds 0 to 3 write the chosen material into the layers; a hole (4) clears the floor and
    // leaves the materials alone.
    if (strokeMode >= 0 && strokeMode <= 3) drawFloorPalette();
    if (strokeMode == 5 || strokeMode == 6) {
        // Set on each frame while a route kind is selected, so the routes stay visible as they are
        // edited.
        showRoutes = true;
        ambrel::MapDoc& routes = doc.doc;
        bool removed = false;
        char text[64];
        // Erasing shifts the later indices, so a removal ends this loop and skips the zone loop
        // too; the full lists are drawn again on the next frame.
        for (std::size_t i = 0; i < routes.links.size() && !removed; ++i) {
            ImGui::PushID(static_cast<int>(i));
            if (ImGui::SmallButton(ambrel::tr("Quitar"))) {
                routes.links.erase(routes.links.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
            }
            ImGui::SameLine();
            std::snprintf(text, sizeof text, ambrel::tr("Unión %d"), static_cast<int>(i) + 1);
            ImGui::TextUnformatted(text);
            ImGui::PopID();
        }
        for (std::size_t i = 0; i < routes.blocks.size() && !removed; ++i) {
            // The offset keeps these buttons' ImGui ids apart from those of the links above, which
            // carry the same label and also count from 0.
            ImGui::PushID(1000 + static_cast<int>(i));
            if (ImGui::SmallButton(ambrel::tr("Quitar"))) {
                routes.blocks.erase(routes.blocks.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
            }
            ImGui::SameLine();
            std::snprintf(text, sizeof text, ambrel::tr("Zona sin caminos %d"), static_cast<int>(i) + 1);
            ImGui::TextUnformatted(text);
            ImGui::PopID();
        }
        if (removed) doc.touch();
    }
    ImGui::Text(ambrel::tr("Puntos: %d"), static_cast<int>(strokePoints.size()));
    // With two points clicked, a path can be applied but an outline, which needs three, cannot.
    ImGui::BeginDisabled(strokePoints.size() < static_cast<std::size_t>(strokePointsNeeded(strokeMode)));
    if (ImGui::Button(ambrel::tr("Aplicar"), ImVec2(130.0f, 30.0f))) finishStroke();
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button(ambrel::tr("Borrar puntos"), ImVec2(130.0f, 30.0f))) strokePoints.clear();
    noteText(
        ambrel::tr("En los mapas espejo se hace también en el lado del otro jugador. Se puede deshacer con Ctrl+Z."));
}

}  // namespace am
