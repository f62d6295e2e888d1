// The tool row: the current tool's name and its compact controls across the top of the view, and
// the way to the full options in the side panel. It edits tool state only; nothing here counts a
// document change.
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "maplib/document/text_table.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/panel_widgets.h"
#include "tools/devodizo/selection_ops.h"
#include "tools/devodizo/terrain_brushes.h"

namespace am {

namespace {

// Lays out one fixed strip of controls from left to right for the current tool, then places the
// button that leads to the full options. drawToolRow first stores the strip's rectangle in the
// shared toolRow(), and the helpers read it to centre controls of different heights, so it must be
// filled before the first control. The controls edit the same App fields and config as the side
// panel. Applying a stroke and dropping the selection are handed to finishStroke and
// dropSelectionToGround.
const ImVec4 kToolNameColour(0.90f, 0.87f, 0.62f, 1.0f);
const ImVec4 kStepOneColour(0.96f, 0.76f, 0.28f, 1.0f);
const ImVec4 kStepTwoColour(0.57f, 0.84f, 0.37f, 1.0f);
constexpr float kItem = 30.0f;
constexpr float kPaintPicture = 24.0f;  // the chosen floor material's picture

// The position is the value stored in sculptOp, in the same order as the chips and hints of
// drawSculptOptions.
const char* const kSculptOps[] = {"Subir", "Bajar", "Allanar", "Suavizar", "Ruido", "Colina", "Cráter", "Meseta"};
// The position is the value stored in strokeMode. The first three are the modes that show a width
// slider, so reordering them also affects that range test and strokePointsNeeded.
const char* const kStrokeModes[] = {"Camino", "Río",          "Calzada",    "Zona de suelo",
                                    "Hueco",  "Unir caminos", "Sin caminos"};

// Puts the next control's top where a control of `height` is centred in the row.
void centreNext(float height) {
    // Only y moves; x stays where the previous SameLine left it. In a row from y 100 to 144, a
    // control 30 high starts at 100 + (44 - 30) / 2 = 107.
    const ToolRow& row = toolRow();
    ImGui::SetCursorScreenPos(
        ImVec2(ImGui::GetCursorScreenPos().x, row.min.y + ((row.max.y - row.min.y) - height) * 0.5f));
}

// Returns true when an entry is clicked, even the one already chosen. The list needs at least one
// entry, or the clamp below would have its bounds reversed.
bool rowCombo(const char* id, int& value, const char* const* items, int count, float width) {
    centreNext(kItem);
    ImGui::SetNextItemWidth(width);
    // A combo has no height argument; its height is the font size plus twice the vertical padding.
    // With a font of 16 the padding is 7, and 16 + 14 gives the 30 of kItem.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f, (kItem - ImGui::GetFontSize()) * 0.5f));
    bool changed = false;
    // Clamps only the index used for the preview, so a bad value cannot read past the table. The
    // value itself stays as it was until an entry is picked.
    const int shown = std::clamp(value, 0, count - 1);
    if (ImGui::BeginCombo(id, ambrel::tr(items[shown]))) {
        for (int i = 0; i < count; ++i) {
            if (ImGui::Selectable(ambrel::tr(items[i]), i == value)) {
                value = i;
                changed = true;
            }
        }
        // EndCombo belongs only to a BeginCombo that returned true, whereas the style pushed above
        // must be popped in either case.
        ImGui::EndCombo();
    }
    ImGui::PopStyleVar();
    ImGui::SameLine(0.0f, 4.0f);
    return changed;
}

// A width of 0 fits the button to its label. The closing SameLine submits no item, so a caller can
// still ask IsItemHovered about this button.
bool rowButton(const char* label, bool enabled = true) {
    centreNext(kItem);
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::Button(label, ImVec2(0.0f, kItem));
    ImGui::EndDisabled();
    ImGui::SameLine(0.0f, 4.0f);
    return clicked;
}

// A settings check box of the row; the settings are saved as soon as it changes.
void rowCheck(Config& config, const char* label, bool& value, const char* tooltip) {
    // A check box is one frame height tall, not kItem, so it is centred by its own size.
    centreNext(ImGui::GetFrameHeight());
    if (ImGui::Checkbox(label, &value)) config.save();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tooltip);
    ImGui::SameLine(0.0f, 10.0f);
}

// Leaves out the SameLine that the other row helpers end with; each caller adds its own gap, 18
// after the tool name and 12 after the ramp step.
void rowText(const ImVec4& colour, const char* text) {
    centreNext(ImGui::GetFontSize());
    ImGui::TextColored(colour, "%s", text);
}

}  // namespace

void App::drawToolRow(const ScreenRect& rect) {
    ImGui::SetNextWindowPos(rect.min);
    ImGui::SetNextWindowSize(rect.size);
    // Begin reads the padding, so it is pushed before. It is popped right after, ahead of the
    // early return, so that both paths stay balanced and later windows keep the normal padding.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(10.0f, 7.0f));
    const bool open = ImGui::Begin("##toolrow", nullptr,
                                   ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleVar();
    if (!open) {
        // ImGui requires End even when Begin returned false.
        ImGui::End();
        return;
    }
    ToolRow& row = toolRow();
    row.min = rect.min;
    row.max = ImVec2(rect.min.x + rect.size.x, rect.min.y + rect.size.y);
    ImDrawList* list = ImGui::GetWindowDrawList();
    // The background and the line go into the window's draw list before any control, so the
    // controls are painted over them. The line sits one pixel up to stay inside the row.
    list->AddRectFilled(row.min, row.max, IM_COL32(30, 35, 31, 255));
    list->AddLine(ImVec2(row.min.x, row.max.y - 1.0f), ImVec2(row.max.x, row.max.y - 1.0f), IM_COL32(60, 72, 58, 255));

    rowText(kToolNameColour, ambrel::tr(am::toolName(tool)));
    ImGui::SameLine(0.0f, 18.0f);

    switch (tool) {
        case kToolPlace:
            // A single button acts as a switch: it is lit while the catalogue is open, and a click
            // flips the same flag that the side panel's buttons set.
            if (toolRowButton(ambrel::tr(catalogOpen ? "Cerrar catálogo" : "Catálogo (C)"), catalogOpen))
                catalogOpen = !catalogOpen;
            toolRowSeparator();
            rowCheck(config, ambrel::tr("Cuadrícula"), config.snap, ambrel::tr("Encajar en la cuadrícula"));
            break;
        case kToolGround:
            // Two buttons share one flag, so exactly one is lit, and clicking the lit one changes
            // nothing. The first may change the flag before the second reads it.
            if (toolRowButton(ambrel::tr("Añadir suelo"), !holeMode)) holeMode = false;
            if (toolRowButton(ambrel::tr("Hacer hueco"), holeMode)) holeMode = true;
            drawBrushStrip();
            break;
        case kToolRelief:
            rowCombo("##heightop", sculptOp, kSculptOps, static_cast<int>(std::size(kSculptOps)), 140.0f);
            // The limits repeat those of the side panel's slider, so neither view can show a
            // strength outside the other's range.
            toolRowSlider("##strength", &sculptStrength, 20.0f, 600.0f, ambrel::tr("Fuerza %.0f"), nullptr, 120.0f,
                          ImGuiSliderFlags_AlwaysClamp);
            drawBrushStrip();
            break;
        case kToolZone: {
            if (toolRowButton(ambrel::tr("Elevar"), zoneRaise)) zoneRaise = true;
            if (toolRowButton(ambrel::tr("Hundir"), !zoneRaise)) zoneRaise = false;
            toolRowSeparator();
            static constexpr struct {
                const char* label;
                float amount;
            } kAmounts[] = {{"Poco", 50.0f}, {"Medio", 100.0f}, {"Mucho", 200.0f}, {"Muchísimo", 400.0f}};
            // The match is exact, so an amount outside this list lights no button and stays until
            // one is clicked.
            for (const auto& a : kAmounts)
                if (toolRowButton(ambrel::tr(a.label), zoneAmount == a.amount)) zoneAmount = a.amount;
            drawBrushStrip();
            break;
        }
        case kToolPaint: {
            const auto& palette = doc.doc.terrain.palette;
            // With an empty palette there is no material to show, and the clamp below would get an
            // upper bound of -1.
            if (!palette.empty()) {
                // Writes the corrected index back, so one left from a longer palette is repaired
                // before the lookup: 7 with five materials becomes 4.
                paintMaterial = std::clamp(paintMaterial, 0, static_cast<int>(palette.size()) - 1);
                // Without a loaded picture of the material the button shows a question mark.
                const auto& chosen = palette[static_cast<std::size_t>(paintMaterial)];
                const unsigned int picture = materialThumb(chosen.source, chosen.index);
                bool clicked = false;
                if (picture != 0) {
                    // An image button is larger than its picture by the frame padding above and
                    // below: 24 with a padding of 3 makes 30.
                    centreNext(kPaintPicture + 2.0f * ImGui::GetStyle().FramePadding.y);
                    // The picture number is widened to pointer size first, so that the cast to
                    // ImTextureID does not go from a narrower integer.
                    clicked = ImGuiCompat::ImageButton(
                        "##paintmat", reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(picture)),
                        ImVec2(kPaintPicture, kPaintPicture));
                } else {
                    centreNext(kItem);
                    clicked = ImGui::Button("?##paintmat", ImVec2(kItem, kItem));
                }
                // Either form of the button only asks for the tool tab to come forward; the
                // material itself is not changed here.
                if (clicked) focusToolTab = true;
                if (ImGui::IsItemHovered())
                    ImGui::SetTooltip("%s", ambrel::tr("El suelo con el que pintas: pulsa para elegir otro"));
                ImGui::SameLine(0.0f, 4.0f);
            }
            drawBrushStrip();
            break;
        }
        case kToolWater:
            if (toolRowButton(ambrel::tr("Poner agua"), !waterErase)) waterErase = false;
            if (toolRowButton(ambrel::tr("Quitar agua"), waterErase)) waterErase = true;
            drawBrushStrip();
            break;
        case kToolWalls: {
            static constexpr struct {
                const char* label;
                float height;
            } kHeights[] = {{"Bajo", 60.0f}, {"Medio", 150.0f}, {"Alto", 300.0f}};
            for (const auto& h : kHeights)
                if (toolRowButton(ambrel::tr(h.label), wallHeight == h.height)) wallHeight = h.height;
            toolRowSeparator();
            toolRowSlider("##thick", &wallThickness, 10.0f, 200.0f, ambrel::tr("Grosor %.0f"), nullptr, 130.0f,
                          ImGuiSliderFlags_AlwaysClamp);
            break;
        }
        case kToolRamps:
            // The prompt follows rampSecondStep, the same flag that the ramp block of the side
            // panel reads.
            if (rampSecondStep)
                rowText(kStepTwoColour, ambrel::tr("Paso 2 de 2: clic en el extremo alto"));
            else
                rowText(kStepOneColour, ambrel::tr("Paso 1 de 2: clic en el extremo bajo"));
            ImGui::SameLine(0.0f, 12.0f);
            toolRowSlider("##rampw", &rampWidth, 100.0f, 1000.0f, ambrel::tr("Anchura %.0f"), nullptr, 140.0f,
                          ImGuiSliderFlags_AlwaysClamp);
            if (toolRowButton(ambrel::tr("Suavizado"), rampSmooth)) rampSmooth = true;
            if (toolRowButton(ambrel::tr("Lineal"), !rampSmooth)) rampSmooth = false;
            // The short circuit also decides whether the button is drawn: in step one rowButton is
            // not called and takes up no room.
            if (rampSecondStep && rowButton(ambrel::tr("Cancelar"))) rampSecondStep = false;
            break;
        case kToolDecorate:
            if (toolRowButton(ambrel::tr("Poner"), !decorErase)) decorErase = false;
            if (toolRowButton(ambrel::tr("Quitar"), decorErase)) decorErase = true;
            toolRowSeparator();
            toolRowSlider("##density", &decorDensity, 1.0f, 30.0f, ambrel::tr("Cuánta %.0f"), nullptr, 120.0f);
            drawBrushStrip();
            break;
        case kToolStrokes:
            rowCombo("##tracemode", strokeMode, kStrokeModes, static_cast<int>(std::size(kStrokeModes)), 150.0f);
            // Covers "Camino", "Río" and "Calzada"; the other modes get no width slider.
            if (strokeMode >= 0 && strokeMode <= 2)
                toolRowSlider("##tracew", &strokeWidth, 30.0f, 600.0f, ambrel::tr("Anchura %.0f"), nullptr, 130.0f);
            toolRowSeparator();
            // Stays greyed out until the mode has the number of points that strokePointsNeeded
            // asks for, so this button cannot finish a stroke that is too short.
            if (rowButton(ambrel::tr("Aplicar (Intro)"),
                          strokePoints.size() >= static_cast<std::size_t>(strokePointsNeeded(strokeMode))))
                finishStroke();
            // Drops the points only; the mode and the width are kept for the next stroke.
            if (rowButton(ambrel::tr("Borrar puntos"))) strokePoints.clear();
            break;
        // Serves the move tool and any tool without a case above, so the row is never left with
        // just its name.
        default: {
            static constexpr const char* kModes[] = {"Mover (W)", "Girar (E)", "Escalar (R)"};
            for (int m = 0; m < 3; ++m)
                if (toolRowButton(ambrel::tr(kModes[m]), gizmoMode == m)) gizmoMode = m;
            toolRowSeparator();
            rowCheck(config, ambrel::tr("Cuadrícula"), config.snap, ambrel::tr("Encajar en la cuadrícula"));
            rowCheck(config, ambrel::tr("Ejes locales"), config.localGizmo,
                     ambrel::tr("Orienta X/Z según el último objeto seleccionado, en vez de usar los ejes del mapa."));
            rowCheck(config, ambrel::tr("Ignorar decoración"), config.ignoreDecorSelection,
                     ambrel::tr("Permite elegir objetivos y construcciones a través de plantas y adornos."));
            // The button is greyed out when nothing selected can be dropped, and a click then does
            // not reach the body.
            if (rowButton(ambrel::tr("Al suelo"), selectionCanDrop(doc))) {
                EditContext context = editContext();
                dropSelectionToGround(context);
            }
            // Still refers to the drop button; the flag keeps its explanation available while it
            // is disabled.
            if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
                ImGui::SetTooltip(
                    "%s",
                    ambrel::tr(
                        "Baja al suelo la decoración y los objetos seleccionados que estén flotando o enterrados."));
            break;
        }
    }

    // "Más opciones" keeps to the right edge unless the controls already reach it.
    const char* more = ambrel::tr("Más opciones");
    const float width = ImGui::CalcTextSize(more).x + 26.0f;
    const float rowWidth = rect.size.x;
    // Measured from the row's left edge, so it can be compared with widths; it is where the next
    // control would start.
    const float cursor = ImGui::GetCursorScreenPos().x - rect.min.x;
    // In a row of 1000 with a button of 120 the limit is 868. A cursor at 500 puts the button at
    // 870, ending 10 before the edge; a cursor at 900 puts it at 906. The 4 taken off is the gap
    // that rowButton and rowCombo already leave behind them.
    const float x = cursor < rowWidth - width - 12.0f ? rowWidth - width - 10.0f : cursor + 10.0f - 4.0f;
    ImGui::SetCursorScreenPos(ImVec2(rect.min.x + x, row.min.y + (rect.size.y - kItem) * 0.5f));
    if (ImGui::Button(more, ImVec2(width, kItem))) focusToolTab = true;
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s", ambrel::tr("Todas las opciones de la herramienta, en el panel de la derecha"));
    ImGui::End();
}

}  // namespace am
