// The option blocks the tool panel draws for the brush-based terrain tools, the walls and the
// ramps; they set the tools' state, and only "flatten" and the ramp change the document.
#include "tools/devodizo/terrain_options.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "maplib/document/text_table.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/panel_widgets.h"
#include "tools/devodizo/terrain_carving.h"

namespace am {

namespace {

// Draws the option blocks as immediate-mode widgets: a draw method shows the current state from
// App fields and writes a click straight back into them, so no separate apply step exists. The
// ramp part splits into pure checks and one edit. rampSlope feeds the live read-out, rampRefusal
// judges two finished ends, and both use the same two thresholds. applyRamp then carves and calls
// doc.touch() if the ground changed.
const ImVec4 kWarning(0.96f, 0.76f, 0.28f, 1.0f);
const ImVec4 kGood(0.57f, 0.84f, 0.37f, 1.0f);
const ImVec4 kDim(0.59f, 0.62f, 0.56f, 1.0f);
const ImVec2 kChip(130.0f, 34.0f);
// Where the brush block's rows continue after their label.
constexpr float kLabelColumn = 78.0f;
// The steepest slope the creatures still walk up (30 degrees).
constexpr double kWalkableGradient = 0.577;
// A rise below this is no rise for the ramp tool.
constexpr double kLevelRise = 5.0;

// The Spanish text itself is what tr receives, here and in the chips, so rewording it also changes
// what is passed for translation.
void section(const char* spanish) { ImGuiCompat::SeparatorText(ambrel::tr(spanish)); }

// The text goes through "%s", so a percent sign in a translation is printed and not read as a
// conversion.
void colouredText(const ImVec4& colour, const char* text) { ImGui::TextColored(colour, "%s", text); }

// Chips that pick one value of `field`; a chip is current while the field equals its value.
template <class T>
void chip(const char* spanish, T& field, T value, ImVec2 size, bool sameLine) {
    // SameLine acts on the item that follows, so it has to come before the button.
    if (sameLine) ImGui::SameLine();
    // T is deduced from both the field and the value, so a float field needs 50.0f; a plain 50
    // would not compile. For floats the match is exact: a field holding 75 lights none of the
    // chips 50, 100, 200.
    if (toggleButton(ambrel::tr(spanish), field == value, size)) field = value;
}

}  // namespace

// Tests length, then rise, then slope, and returns the first reason that applies. The reason is an
// untranslated literal that the caller must not free.
const char* rampRefusal(const float low[3], const float high[3], double cellSize) {
    const double length = std::hypot(high[0] - low[0], high[2] - low[2]);
    // The absolute rise makes the answer the same when the two ends are swapped.
    const double rise = std::fabs(static_cast<double>(high[1]) - static_cast<double>(low[1]));
    // With cells of 200 the shortest ramp is 50; with cells of 60 a quarter is only 15, so the
    // floor of 25 applies. This test also keeps the divisor of the slope test well above zero.
    if (length < std::max(0.25 * cellSize, 25.0))
        return "El final está demasiado cerca. Alarga la rampa y vuelve a hacer clic.";
    if (rise < kLevelRise) return "Los dos extremos están a la misma altura. Elige una zona más alta.";
    // A run of 100 with a rise of 50 gives 0.5 and passes; a rise of 60 gives 0.6 and is refused.
    if (rise / length > kWalkableGradient)
        return "La rampa es demasiado empinada. Aleja el extremo hasta que el rectángulo sea verde.";
    return nullptr;
}

// Judges the slope alone and knows no cell size. A run of 20 with a rise of 10 reads as walkable
// at 50 percent, though rampRefusal turns it down as too short.
RampSlope rampSlope(const float start[3], const float hover[3]) {
    const double run = std::hypot(static_cast<double>(hover[0]) - start[0], static_cast<double>(hover[2]) - start[2]);
    const double rise = std::fabs(static_cast<double>(hover[1]) - start[1]);
    // Comes before the run test, so two points at almost the same place and height read as Level
    // and not as Steep.
    if (rise < kLevelRise) return {};
    // Keeps the division away from a run of zero or nearly zero; a fixed large percentage stands
    // for such a wall.
    if (run <= 1.0) return {RampSlope::Steep, 99900.0};
    const double gradient = rise / run;
    // A run of 200 with a rise of 100 gives 50 percent, walkable; a rise of 120 gives 60 percent,
    // steep. The limit itself counts as walkable, as it does in rampRefusal.
    return {gradient <= kWalkableGradient ? RampSlope::Walkable : RampSlope::Steep, 100.0 * gradient};
}

// Shared by the sculpt, water and zone blocks, which all edit the same three brush fields, so a
// size or shape set in one carries over to the others.
void App::drawBrushOptions() {
    ImGui::SliderFloat(ambrel::tr("Pincel"), &brushSize, kBrushSizeMin, kBrushSizeMax, "%.0f",
                       ImGuiSliderFlags_AlwaysClamp);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", ambrel::tr("Tamaño del pincel (también con Ctrl + rueda del ratón)."));
    colouredText(kDim, ambrel::tr("Forma"));
    ImGui::SameLine(kLabelColumn);
    // The first chip passes false because SameLine has already placed it at the label column; a
    // second SameLine would undo that position.
    chip("Circular", brushShape, 0, ImVec2(88.0f, 0.0f), false);
    chip("Cuadrado", brushShape, 1, ImVec2(88.0f, 0.0f), true);
    colouredText(kDim, ambrel::tr("Borde"));
    ImGui::SameLine(kLabelColumn);
    chip("Suave", brushEdge, 0, ImVec2(88.0f, 0.0f), false);
    chip("Duro", brushEdge, 1, ImVec2(88.0f, 0.0f), true);
}

// The mode number indexes both tables here and kSculptOps of the tool row, so a new or moved mode
// has to change in all three.
void App::drawSculptOptions() {
    static const char* const kModes[] = {"Subir", "Bajar",  "Allanar", "Suavizar",
                                         "Ruido", "Colina", "Cráter",  "Meseta"};
    static const char* const kHints[] = {
        "Pinta para levantar el terreno (montañas, rampas).",
        "Pinta para hundir el terreno (hoyos, valles).",
        "Deja el terreno a la altura donde empiezas a pintar.",
        "Quita picos y escalones.",
        "Pinta para que el terreno salga irregular, como en los niveles del juego.",
        "Un clic: una colina redonda del tamaño del pincel (la fuerza es su altura).",
        "Un clic: un cráter con su borde levantado (la fuerza es su hondura).",
        "Un clic: una meseta plana con laderas (la fuerza es su altura).",
    };
    section("Montañas y hoyos");
    // Odd modes stay on the line of the one before, which gives two columns: 0 and 1, then 2 and
    // 3, and so on.
    for (int mode = 0; mode < 8; ++mode) chip(kModes[mode], sculptOp, mode, kChip, mode % 2 == 1);
    // The range test guards the table lookup; a value outside 0..7 shows no hint.
    if (sculptOp >= 0 && sculptOp < 8) noteText(ambrel::tr(kHints[sculptOp]));
    if (sculptOp == 0 || sculptOp == 1) noteText(ambrel::tr("Con Mayús hace lo contrario."));
    drawBrushOptions();
    ImGui::SliderFloat(ambrel::tr("Fuerza"), &sculptStrength, 20.0f, 600.0f, "%.0f", ImGuiSliderFlags_AlwaysClamp);
    // The sentence is split by hand because TextColored does not wrap on its own.
    colouredText(kWarning, ambrel::tr("Las zonas rojas son tan empinadas"));
    colouredText(kWarning, ambrel::tr("que los Budlet resbalan."));
    if (ImGui::Button(ambrel::tr("Allanar todo el mapa"), ImVec2(-1.0f, 0.0f))) {
        ambrel::TerrainGrid& grid = doc.doc.terrain;
        // A map without a height grid has nothing to flatten, and no step to undo.
        if (grid.grid) {
            // Zeroes the values but keeps the vector's size, so it still fits the grid. Unlike in
            // applyRamp, touch() follows even if the ground was already flat.
            std::fill(grid.heights.begin(), grid.heights.end(), std::int16_t{0});
            doc.touch();
        }
    }
}

void App::drawWaterOptions() {
    section("Agua");
    chip("Poner agua", waterErase, false, kChip, false);
    chip("Quitar agua", waterErase, true, kChip, true);
    // Read after the chips, so the hint already matches a click made in this same pass.
    noteText(ambrel::tr(waterErase ? "Pinta para secar el agua."
                                   : "Pinta sobre el suelo para hacer un lago. Mantén Mayús para quitar agua."));
    drawBrushOptions();
    noteText(ambrel::tr("Cada lago queda plano, a la altura de su orilla más baja."));
    noteText(ambrel::tr("Solo los Budlet azules pueden entrar en el agua: es buen sitio para esconder piezas."));
}

void App::drawZoneOptions() {
    section("Elevar o hundir zona");
    chip("Elevar", zoneRaise, true, kChip, false);
    chip("Hundir", zoneRaise, false, kChip, true);
    noteText(ambrel::tr(zoneRaise
                            ? "Pinta una zona: queda plana y más alta que donde empiezas a pintar (una plataforma)."
                            : "Pinta una zona: queda plana y más baja que donde empiezas a pintar (un foso)."));
    noteText(ambrel::tr("Mantén Mayús para hacer lo contrario."));
    ImGui::TextUnformatted(ambrel::tr("¿Cuánto?"));
    // These four amounts are repeated in the tool row; if the lists differ, an amount picked in
    // one lights nothing in the other.
    chip("Poco", zoneAmount, 50.0f, ImVec2(kChip.x, 0.0f), false);
    chip("Medio", zoneAmount, 100.0f, ImVec2(kChip.x, 0.0f), true);
    chip("Mucho", zoneAmount, 200.0f, ImVec2(kChip.x, 0.0f), false);
    chip("Muchísimo", zoneAmount, 400.0f, ImVec2(kChip.x, 0.0f), true);
    drawBrushOptions();
    colouredText(kWarning, ambrel::tr("Los bordes son acantilados:"));
    colouredText(kWarning, ambrel::tr("los Budlet no pueden subirlos."));
    noteText(
        ambrel::tr("Para unir alturas pon una rampa (Poner cosas > Puentes y rampas) o suaviza el borde con "
                   "«Montañas y hoyos»."));
}

void App::drawWallOptions() {
    section("Muros");
    noteText(ambrel::tr("Haz clic donde empieza el muro y arrastra hasta donde acaba."));
    ImGui::TextUnformatted(ambrel::tr("Altura"));
    // The same three heights appear in the tool row and are compared exactly, so both lists must
    // change together.
    chip("Bajo", wallHeight, 60.0f, ImVec2(80.0f, 0.0f), false);
    chip("Medio", wallHeight, 150.0f, ImVec2(80.0f, 0.0f), true);
    chip("Alto", wallHeight, 300.0f, ImVec2(80.0f, 0.0f), true);
    ImGui::SliderFloat(ambrel::tr("Grosor"), &wallThickness, 10.0f, 200.0f, "%.0f", ImGuiSliderFlags_AlwaysClamp);
    noteText(ambrel::tr("Los muros bajos se pueden ver por encima, pero los Budlet no los cruzan."));
}

void App::drawRampOptions() {
    section("Rampas de terreno");
    if (rampSecondStep)
        colouredText(kGood, ambrel::tr("PASO 2 DE 2 · Haz clic en el extremo alto"));
    else
        colouredText(kWarning, ambrel::tr("PASO 1 DE 2 · Haz clic en el extremo bajo"));
    noteText(
        ambrel::tr("Une dos zonas que ya están a alturas diferentes. No coloca un objeto: modifica el suelo "
                   "dentro del rectángulo."));
    ImGui::SliderFloat(ambrel::tr("Anchura"), &rampWidth, 100.0f, 1000.0f, "%.0f", ImGuiSliderFlags_AlwaysClamp);
    chip("Perfil suavizado", rampSmooth, true, ImVec2(132.0f, 0.0f), false);
    chip("Perfil lineal", rampSmooth, false, ImVec2(120.0f, 0.0f), true);
    if (rampSecondStep) {
        if (rampHoverValid) {
            // Measured only in the second step, from the start already set to the valid point
            // under the mouse.
            const RampSlope slope = rampSlope(rampStart, rampHover);
            // The two percentage messages are themselves the format strings, so a translation must
            // keep one %.0f and write the percent sign as %%.
            if (slope.kind == RampSlope::Level)
                colouredText(kWarning, ambrel::tr("Sin desnivel: apunta a una zona más alta."));
            else if (slope.kind == RampSlope::Walkable)
                ImGui::TextColored(kGood, ambrel::tr("Pendiente transitable: %.0f%%"), slope.percent);
            else
                ImGui::TextColored(kWarning, ambrel::tr("Aviso: pendiente demasiado fuerte (%.0f%%)"), slope.percent);
        }
        // Dropping back to step one is enough to cancel, since no ground is carved before
        // applyRamp.
        if (ImGui::Button(ambrel::tr("Cancelar rampa"), ImVec2(-1.0f, 30.0f))) rampSecondStep = false;
    }
    noteText(ambrel::tr("La rampa modifica el terreno y se puede deshacer con Ctrl+Z."));
}

// Has no slope or length check of its own; that question belongs to rampRefusal, before this call.
// Returns false without a grid or when no ground changed, and then no change is counted.
bool App::applyRamp(const float low[3], const float high[3]) {
    if (!doc.doc.terrain.grid) return false;
    // carveRampMirrored takes half the width: a rampWidth of 300 reaches 150 to either side of the
    // centre line.
    const bool changed = carveRampMirrored(doc.doc, Vec3{low[0], low[1], low[2]}, Vec3{high[0], high[1], high[2]},
                                           rampWidth * 0.5f, rampSmooth);
    if (changed) doc.touch();
    return changed;
}

}  // namespace am
