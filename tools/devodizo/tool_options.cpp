// The tool tab's full options of the current tool: the selection and placement tools' own panels,
// the others handed to their panels.
#include <imgui.h>

#include <cstdio>

#include "maplib/document/text_table.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/panel_widgets.h"
#include "tools/devodizo/selection_ops.h"

namespace am {

namespace {

// Fills the tool tab by switching on the current tool. The move and place tools are drawn inline,
// and the other listed tools go to one App draw method each. Widgets write straight into App
// fields and the config, which the tool row edits too, so both views show the same state. Config
// check boxes save at once, while dropping the selection goes through an EditContext.
const ImVec4 kDim(0.59f, 0.62f, 0.56f, 1.0f);

// A settings check box with its tooltip; the settings are saved as soon as it changes.
void settingCheck(Config& config, const char* label, bool& value, const char* tooltip) {
    // Checkbox returns true only on the click that flipped the value, and has stored it by then,
    // so save() writes the new state and does not run on every redraw.
    if (ImGui::Checkbox(label, &value)) config.save();
    // IsItemHovered asks about the last item submitted, so it must directly follow the check box.
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tooltip);
}

}  // namespace

void App::drawToolOptions() {
    switch (tool) {
        case kToolMove: {
            ImGuiCompat::SeparatorText(ambrel::tr("Mover y girar"));
            const float spacing = ImGui::GetStyle().ItemSpacing.x;
            // Three buttons share the width left after two gaps: 320 available with a spacing of
            // 10 gives 100 each.
            const float width = (ImGui::GetContentRegionAvail().x - 2.0f * spacing) / 3.0f;
            static constexpr const char* kModes[] = {"Mover (W)", "Girar (E)", "Escalar (R)"};
            for (int m = 0; m < 3; ++m) {
                if (m > 0) ImGui::SameLine();
                // The index in kModes is the value of gizmoMode, and the tool row lists the same
                // order.
                if (toggleButton(ambrel::tr(kModes[m]), gizmoMode == m, ImVec2(width, 32.0f))) gizmoMode = m;
            }
            noteText(ambrel::tr("Haz clic en algo para elegirlo y arrástralo por el suelo."));
            ImGui::TextColored(kDim, "(?) %s", ambrel::tr("Más atajos"));
            if (ImGui::IsItemHovered())
                ImGui::SetTooltip(
                    "%s\n%s\n%s",
                    ambrel::tr(
                        "Con Ctrl eliges varias cosas a la vez; arrastrando en vacío, todas las de un recuadro."),
                    ambrel::tr("W mueve por los ejes, E gira con el aro y R cambia el tamaño de la decoración."),
                    ambrel::tr(
                        "Alt + clic recorre las cosas superpuestas. Q gira por pasos. Supr borra. Ctrl+D duplica."));
            settingCheck(
                config, ambrel::tr("Ejes locales"), config.localGizmo,
                ambrel::tr("Orienta X/Z según el último objeto seleccionado, en vez de usar los ejes del mapa."));
            // A disabled button never reports a click, so the drop runs only when selectionCanDrop
            // agrees. BeginDisabled and EndDisabled must stay paired whatever the condition is.
            ImGui::BeginDisabled(!selectionCanDrop(doc));
            if (ImGui::Button(ambrel::tr("Colocar sobre el terreno"), ImVec2(-1.0f, 32.0f))) {
                EditContext context = editContext();
                dropSelectionToGround(context);
            }
            ImGui::EndDisabled();
            // A disabled item normally does not count as hovered; the flag lets the tooltip
            // explain the button while it is greyed out.
            if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
                ImGui::SetTooltip(
                    "%s",
                    ambrel::tr(
                        "Baja al suelo la decoración y los objetos seleccionados que estén flotando o enterrados."));
            // Not a settingCheck, because that takes a finished tooltip and this one has the snap
            // step formatted in, which is done only while hovered.
            if (ImGui::Checkbox(ambrel::tr("Encajar en la cuadrícula"), &config.snap)) config.save();
            if (ImGui::IsItemHovered()) {
                char tip[160];
                // The translated text is the format and must keep its single %.0f. snprintf cuts a
                // long translation to fit the buffer, terminator included.
                std::snprintf(tip, sizeof tip, ambrel::tr("Las cosas se colocan alineadas, a saltos de %.0f."),
                              static_cast<double>(config.snapStep));
                ImGui::SetTooltip("%s", tip);
            }
            settingCheck(config, ambrel::tr("Ignorar decoración al seleccionar"), config.ignoreDecorSelection,
                         ambrel::tr("Permite elegir objetivos y construcciones a través de plantas y adornos."));
            break;
        }
        case kToolPlace:
            // catalogOpen decides where the catalogue appears: the place panel is drawn here only
            // while the large one is closed. The branch is chosen before the button is read, so
            // the pass in which it is clicked still draws the panel.
            if (!catalogOpen) {
                if (ImGui::Button(ambrel::tr("Abrir el catálogo grande (C)"), ImVec2(-1.0f, 30.0f))) catalogOpen = true;
                drawPlacePanel();
            } else {
                ImGuiCompat::SeparatorText(ambrel::tr("Poner cosas"));
                noteText(ambrel::tr("El catálogo está abierto abajo, a lo ancho del mapa."));
                if (ImGui::Button(ambrel::tr("Traerlo aquí (C)"), ImVec2(-1.0f, 32.0f))) catalogOpen = false;
            }
            break;
        case kToolGround:
            drawGroundPanel();
            break;
        case kToolRelief:
            drawSculptOptions();
            break;
        case kToolZone:
            drawZoneOptions();
            break;
        case kToolPaint:
            drawPaintPanel();
            break;
        case kToolWater:
            drawWaterOptions();
            break;
        case kToolWalls:
            drawWallOptions();
            break;
        case kToolRamps:
            drawRampOptions();
            break;
        case kToolDecorate:
            drawDecoratePanel();
            break;
        case kToolStrokes:
            drawStrokesPanel();
            break;
        // Any other tool leaves the tab empty, whereas the tool row falls back to the move
        // controls.
        default:
            break;
    }
}

}  // namespace am
