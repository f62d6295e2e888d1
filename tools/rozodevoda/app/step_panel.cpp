// The panel beside the 3D view with the controls of the current workflow step. It keeps no state
// of its own: every value lives in the application object, and changes to the fit only ask for a
// refit, which the frame runs later.
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>

#include "tools/common/native_dialogs.h"
#include "tools/rozodevoda/app/app.h"
#include "tools/rozodevoda/fit/placement.h"
#include "tools/rozodevoda/import/maker_language.h"

namespace mm {
namespace {

// Draws the six workflow steps and writes the user's choices into the application's state.
// drawStepPanel() picks the step by number, and every step but the first needs a loaded model.
// Controls that alter the fit set refitPending, those that alter textures or tint set
// checksPending, and choices that only affect the view set neither. Moving or scaling the model
// also moves the skeleton dots by the same amount, while turning it places them afresh. A change
// must therefore reach placement before replaceMarkers() is called, because the automatic placing
// reads it.
const ImVec4 kGreen(150 / 255.0f, 220 / 255.0f, 120 / 255.0f, 1.0f);
const ImVec4 kErrorRed(240 / 255.0f, 110 / 255.0f, 90 / 255.0f, 1.0f);
constexpr ImU32 kCheckGood = IM_COL32(120, 210, 90, 255);
constexpr ImU32 kCheckWarning = IM_COL32(240, 200, 70, 255);
constexpr ImU32 kCheckError = IM_COL32(235, 85, 70, 255);
// Below this many triangles the simplify slider is not offered at all, and it is also the slider's
// lowest value.
constexpr std::size_t kSliderFrom = 5000;
constexpr std::size_t kSliderTo = 150000;

struct StepTitle {
    const char* english;
    const char* spanish;
};
// Indexed by the step number. The clamp to 0..5, the switch and the limits of the two navigation
// buttons in drawStepPanel() all rely on there being six rows.
constexpr StepTitle kStepTitles[] = {{"Source model", "Modelo de origen"},
                                     {"Placement", "Colocación"},
                                     {"Skeleton & weights", "Esqueleto y pesos"},
                                     {"Animation preview", "Vista de animación"},
                                     {"Validation", "Comprobación"},
                                     {"Publish to game", "Publicar en el juego"}};

}  // namespace

// Maps a size limit to a row of the texture list in drawValidationStep(), rounding up between the
// listed sizes: 768 gives row 1, and everything above 1024 gives row 2.
int textureChoice(std::int32_t textureMax) { return textureMax <= 512 ? 0 : textureMax <= 1024 ? 1 : 2; }

void App::setPlacementScale(float scale) {
    // The dots keep to the same body parts: across and deep by the ratio, up from the floor.
    const float floor = reference.boundsMin[1];
    // Taken from the old scale, so placement.scale may only be overwritten after the loop. The
    // lower bound keeps a zero scale from dividing by zero.
    const float ratio = scale / std::max(0.001f, placement.scale);
    for (Vec3f& point : placement.markers.points) {
        point[0] *= ratio;
        point[2] *= ratio;
        // Only the height above the floor is scaled. With the floor at 2 and a ratio of 1.5, a dot
        // at height 12 goes to 2 + 10 * 1.5 = 17, and one standing on the floor stays there.
        point[1] = floor + (point[1] - floor) * ratio;
    }
    placement.scale = scale;
    refitPending = true;
}

// Drops any dots the user has placed by hand and clears the mark that protects them, so call it
// only where the old positions no longer apply or the user asked for it.
void App::replaceMarkers() {
    placement.markers = autoPlaceMarkers(model, reference, placement);
    placement.markersCustom = false;
    refitPending = true;
}

void App::drawStepPanel(float x, float y, float width, float height) {
    ImGui::SetNextWindowPos(ImVec2(x, y));
    ImGui::SetNextWindowSize(ImVec2(width, height));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    // ImGui wants End() even when Begin() returns false, hence the call on this early way out as
    // well.
    if (!ImGui::Begin("##panel", nullptr, flags)) {
        ImGui::End();
        return;
    }
    // Protects only the title lookup; the switch and the buttons below work on step itself.
    const int shown = std::clamp(step, 0, 5);
    ImGui::SetWindowFontScale(1.35f);
    ImGui::TextUnformatted(say(kStepTitles[shown].english, kStepTitles[shown].spanish));
    ImGui::SetWindowFontScale(1.0f);
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, 5));
    // Drawn ahead of the model test because this is the step where a model gets loaded. That is
    // why the switch below has no case for 0.
    if (step == 0) drawSourceStep();
    if (!modelLoaded) {
        ImGui::Dummy(ImVec2(0, 18));
        ImGui::TextDisabled("%s", say("Import a model to unlock the next steps.",
                                      "Importa un modelo para desbloquear los siguientes pasos."));
        ImGui::End();
        return;
    }
    switch (step) {
        case 1:
            drawPlacementStep();
            break;
        case 2:
            drawSkeletonStep();
            break;
        case 3:
            drawAnimationStep();
            break;
        case 4:
            drawValidationStep();
            break;
        case 5:
            drawPublish();
            break;
        default:
            break;
    }
    if (!status.empty()) {
        ImGui::Dummy(ImVec2(0, 4));
        ImGui::PushStyleColor(ImGuiCol_Text, statusIsError ? kErrorRed : kGreen);
        // The status goes in as an argument, not as the format, so a percent sign in it is printed
        // as it stands.
        ImGui::TextWrapped("%s", status.c_str());
        ImGui::PopStyleColor();
    }
    ImGui::Dummy(ImVec2(0, 10));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, 4));
    // The 8 pixels stand for the gap between the two buttons; Next then stretches to the right
    // edge through its negative width.
    const float half = (ImGui::GetContentRegionAvail().x - 8.0f) / 2.0f;
    // Together with the matching test for Next this keeps step within 0..5 when it is changed from
    // here.
    ImGui::BeginDisabled(step <= 0);
    if (ImGui::Button(say("Previous", "Anterior"), ImVec2(half, 40))) --step;
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled(step >= 5);
    const char* next = step == 4 ? say("Go to publish", "Ir a publicar") : say("Next", "Siguiente");
    if (ImGui::Button(next, ImVec2(-FLT_MIN, 40))) ++step;
    ImGui::EndDisabled();
    ImGui::End();
}

void App::drawSourceStep() {
    drawHint(say("Import the character that will be fitted automatically to the selected skeleton.",
                 "Importa el personaje que se adaptará automáticamente al esqueleto elegido."));
    if (ImGui::Button(say("Open 3D model…", "Abrir modelo 3D…"), ImVec2(-FLT_MIN, 46))) {
        const std::filesystem::path chosen = am::openFileDialog(
            say("Open model", "Abrir modelo"), say("3D model", "Modelo 3D"), "*.glb *.gltf *.vrm *.fbx *.obj");
        // An empty path means nothing was picked, and then the loaded model and the editing marks
        // stay untouched.
        if (!chosen.empty()) {
            // A freshly opened file is no longer the character being edited. Both marks go before
            // the load, since either one alone keeps the "Editing" line below on show.
            editId.clear();
            editingLegacy = false;
            loadModel(am::pathToUtf8(chosen), false);
        }
    }
    drawHint(say("Or drop it on the window. Works with .glb, .gltf, .vrm (VRoid), .fbx (Mixamo) and .obj.",
                 "O arrástralo a la ventana. Valen .glb, .gltf, .vrm (VRoid), .fbx (Mixamo) y .obj."));
    drawOpenMade();
    if (!editId.empty() || editingLegacy) {
        ImGui::PushStyleColor(ImGuiCol_Text, kGreen);
        ImGui::TextWrapped(say("Editing: %s", "Editando: %s"), editName.c_str());
        ImGui::PopStyleColor();
    }
    if (modelLoaded) {
        const std::string file = am::pathToUtf8(am::pathFromUtf8(model.path).filename());
        ImGui::Text("%s  ·  %s", file.c_str(), model.format.c_str());
        // Both translations must take the same arguments in the same order and of the same type,
        // because one argument list serves them both.
        ImGui::Text(say("%zu triangles, %zu materials, %zu bones", "%zu triángulos, %zu materiales, %zu huesos"),
                    model.triangleCount(), model.materials.size(), model.bones.size());
        // The count before simplification. It decides whether the note about simplifying appears
        // and how far the slider reaches, so a model that was cut down can be raised again.
        const std::size_t full = fullModel.triangleCount();
        if (model.triangleCount() < full) {
            const std::string had =
                say("Simplified automatically (it had ", "Simplificado solo (tenía ") + std::to_string(full) + ").";
            drawHint(had.c_str());
        }
        if (full > kSliderFrom) {
            ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 110.0f);
            // The upper end is the smaller of the full count and kSliderTo: 80000 triangles give
            // 5000 to 80000, 400000 give 5000 to 150000. Dragging only changes targetTris; the
            // model is rebuilt when Apply is pressed.
            ImGui::SliderInt("##target", &targetTris, static_cast<int>(kSliderFrom),
                             static_cast<int>(std::min(full, kSliderTo)), say("%d triangles", "%d triángulos"));
            ImGui::SameLine();
            if (ImGui::Button(say("Apply", "Aplicar"), ImVec2(-FLT_MIN, 0))) resimplify();
        }
    }
    if (target == kTargetAllBudlets) {
        drawHint(say("The game will tint this model red, yellow and blue. Use light or neutral colours.",
                     "El juego teñirá este modelo de rojo, amarillo y azul. Usa colores claros o neutros."));
    } else if (target != kTargetCaptain) {
        drawHint(say("The leaf, bud and flower are added automatically at the tip of the stem.",
                     "La hoja, el capullo y la flor se añaden automáticamente en la punta del tallo."));
    }
}

void App::drawPlacementStep() {
    drawHint(say("Align the model with the reference. Start with Auto-fit and correct only what is needed.",
                 "Alinea el modelo con la referencia. Empieza con Ajuste automático y corrige solo lo necesario."));
    if (ImGui::Button(say("Auto-fit", "Ajustar solo"), ImVec2(-FLT_MIN, 40))) {
        // Rewrites placement from the model and the reference, so the view is framed again
        // afterwards to suit the new size and position.
        autoPlace(model, reference, placement);
        refitPending = true;
        frameView();
    }
    // Half the reference's body height, used as the reach of both offset sliders. A body from 0 to
    // 40 allows -20 to 20, and the floor of 1 keeps the range at least 0.5 either way.
    const float h = std::max(1.0f, reference.bodyTop - reference.boundsMin[1]) / 2.0f;
    float percent = placement.scale * 100.0f;
    ImGui::SetNextItemWidth(-FLT_MIN);
    const char* sizeText = target != kTargetCaptain ? say("Size %.0f%% of a Budlet", "Tamaño %.0f%% del Budlet")
                                                    : say("Size %.0f%% of Vellick", "Tamaño %.0f%% de Vellick");
    // The slider works in percent, so 30 to 300 means a scale of 0.3 to 3. It goes through
    // setPlacementScale() so that the dots scale along with the model.
    if (ImGui::SliderFloat("##scale", &percent, 30.0f, 300.0f, sizeText)) setPlacementScale(percent / 100.0f);
    const float half = ImGui::GetContentRegionAvail().x / 2.0f - 4.0f;
    if (ImGui::Button(say("Turn left", "Girar a la izq."), ImVec2(half, 0))) {
        // Quarter turns wrap within 0..3. The right turn adds 3 instead of subtracting 1, which
        // would make 0 negative: 0 becomes 3, and 3 becomes 2.
        placement.quarter = (placement.quarter + 1) % 4;
        replaceMarkers();
    }
    ImGui::SameLine();
    if (ImGui::Button(say("Turn right", "Girar a la der."), ImVec2(half, 0))) {
        placement.quarter = (placement.quarter + 3) % 4;
        replaceMarkers();
    }
    if (ImGui::Checkbox(say("Lying down (Z up)", "Viene tumbado (Z arriba)"), &placement.lyingDown)) replaceMarkers();
    // Shared by both offset sliders. The dots shift by the difference, so hand-placed ones keep
    // their place on the body: going from 2 to 5 adds 3 to each. The value is stored after the
    // loop, since storing it first would make the difference zero.
    const auto offset = [&](const char* id, float& value, int axis, const char* text) {
        float moved = value;
        ImGui::SetNextItemWidth(-FLT_MIN);
        if (!ImGui::SliderFloat(id, &moved, -h, h, text)) return;
        for (Vec3f& point : placement.markers.points) point[axis] += moved - value;
        value = moved;
        refitPending = true;
    };
    offset("##oy", placement.offsetY, 1, say("Up / down %.1f", "Subir / bajar %.1f"));
    offset("##oz", placement.offsetZ, 2, say("Forward / back %.1f", "Adelante / atrás %.1f"));
}

void App::drawSkeletonStep() {
    // A negative animIndex means the rest pose, the state in which the dots are edited; both
    // buttons here just switch between that and a playing animation.
    if (animIndex < 0) {
        if (ImGui::Button(say("See it move", "Ver cómo se mueve"), ImVec2(-FLT_MIN, 40))) {
            // Falls back to the first animation when none is called "walk", and to -1, which
            // leaves the rest pose on, when the list is empty.
            int walk = animations.empty() ? -1 : 0;
            for (std::size_t i = 0; i < animations.size(); ++i)
                if (animations[i].shortName == "walk") walk = static_cast<int>(i);
            animIndex = walk;
        }
        drawHint(say(
            R"(Drag each dot into place: shoulders, hands, pelvis, hips, feet and neck. The arms swing from the shoulders you mark.)",
            R"(Arrastra cada punto a su sitio: hombros, manos, cadera, piernas, pies y cuello. Los brazos giran desde los hombros que marques.)"));
    } else if (ImGui::Button(say("Move the skeleton dots", "Mover los puntos del esqueleto"), ImVec2(-FLT_MIN, 40))) {
        animIndex = -1;
    }
    ImGui::Checkbox(say("Symmetry (left = right)", "Simetría (izquierda = derecha)"), &placement.symmetry);
    if (ImGui::Button(say("Place the dots automatically", "Recolocar los puntos solos"), ImVec2(-FLT_MIN, 0)))
        replaceMarkers();
    // Only the first choice depends on the model having a skeleton; the automatic weights stay
    // selectable, so the disabled block ends before them.
    ImGui::BeginDisabled(!model.hasSkeleton);
    if (ImGui::RadioButton(say("Model's weights", "Pesos del modelo"), placement.useSkeleton)) {
        placement.useSkeleton = true;
        // Dots nobody has moved are placed again under the new setting, while hand-placed ones are
        // kept. The refit is requested separately because this call may be skipped.
        if (!placement.markersCustom) replaceMarkers();
        refitPending = true;
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::RadioButton(say("Automatic", "Automáticos"), !placement.useSkeleton)) {
        placement.useSkeleton = false;
        refitPending = true;
    }
    if (!model.hasSkeleton)
        drawHint(say("The model has no skeleton: weights come from the dots.",
                     "El modelo no trae esqueleto: los pesos se calculan con los puntos."));
    if (ImGui::Checkbox(say("Arms like Vellick's", "Brazos como los de Vellick"), &placement.straightenArms))
        refitPending = true;
    ImGui::SameLine();
    if (ImGui::Checkbox(say("Legs", "Piernas"), &placement.straightenLegs)) refitPending = true;
    // Read only when the model is drawn, so it needs no refit.
    ImGui::Checkbox(say("Show weights (colours)", "Ver pesos (colores)"), &showWeights);
    if (target != kTargetCaptain) {
        if (ImGui::Checkbox(
                say("Add the Budlet's stem if the model has none", "Añadir el tallo del Budlet si el modelo no trae"),
                &placement.addStem))
            refitPending = true;
        // Comes from the last finished fit, so the hint follows the checkbox only after the
        // requested refit has run.
        if (fit.stemTriangles != 0)
            drawHint(say("Original stem added: it goes from the head top to the stem tip (yellow dots).",
                         "Tallo original añadido: va de la coronilla a la punta del tallo (puntos amarillos)."));
    }
}

void App::drawAnimationStep() {
    drawHint(say("Test real in-game motions and compare the silhouette with the original character.",
                 "Prueba movimientos reales del juego y compara la silueta con el personaje original."));
    const char* rest = say("Rest pose (edit dots)", "Pose de reposo (editar puntos)");
    // The index may be -1 or lie past the end of the list; in both cases the box shows the rest
    // pose instead of reading outside the vector.
    const bool chosen = animIndex >= 0 && static_cast<std::size_t>(animIndex) < animations.size();
    const std::string preview = chosen ? animationDisplayName(animations[static_cast<std::size_t>(animIndex)]) : rest;
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (ImGui::BeginCombo("##anim", preview.c_str(), ImGuiComboFlags_HeightLarge)) {
        if (ImGui::Selectable(rest, animIndex < 0)) animIndex = -1;
        for (const int index : animOrder) {
            // animOrder gives the display order as indices into animations, and entries that point
            // outside the list are skipped.
            if (index < 0 || static_cast<std::size_t>(index) >= animations.size()) continue;
            // Two animations may carry the same display name, so the index, not the text, tells
            // the rows apart.
            ImGui::PushID(index);
            const std::string name = animationDisplayName(animations[static_cast<std::size_t>(index)]);
            if (ImGui::Selectable(name.c_str(), index == animIndex)) {
                animIndex = index;
                // A newly picked motion starts from its beginning, not from the time the previous
                // one had reached.
                animTime = 0.0f;
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    if (ImGui::Button(animPlaying ? say("Pause", "Pausa") : say("Play", "Seguir"), ImVec2(90, 0)))
        animPlaying = !animPlaying;
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-FLT_MIN);
    ImGui::SliderFloat("##speed", &animSpeed, 0.1f, 2.0f, say("Speed %.1fx", "Velocidad %.1fx"));
    if (target != kTargetCaptain) {
        const char* tips[] = {say("On the tip: leaf", "En la punta: hoja"),
                              say("On the tip: bud", "En la punta: capullo"),
                              say("On the tip: flower", "En la punta: flor")};
        ImGui::SetNextItemWidth(-FLT_MIN);
        ImGui::Combo("##leaf", &tipKind, tips, 3);
    }
    // The row number is stored in referenceMode and read by drawViewport(), where 1 draws the
    // reference solid and 2 lays it over the model. The two sets of names must keep that order.
    const char* modes[3];
    if (target != kTargetCaptain) {
        modes[0] = say("Original Budlet: hidden", "Budlet original: oculto");
        modes[1] = say("Original Budlet: beside", "Budlet original: al lado");
        modes[2] = say("Original Budlet: overlaid", "Budlet original: encima");
    } else {
        modes[0] = say("Vellick: hidden", "Vellick: oculto");
        modes[1] = say("Vellick: beside", "Vellick: al lado");
        modes[2] = say("Vellick: overlaid", "Vellick: encima");
    }
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (ImGui::Combo("##vellick", &referenceMode, modes, 3)) frameView();
    ImGui::Checkbox(say("Show skeleton", "Ver esqueleto"), &showSkeleton);
}

void App::drawValidationStep() {
    drawHint(say("These checks detect problems before the character is installed.",
                 "Estos controles detectan problemas antes de instalar el personaje."));
    // The earlier notes stay listed below while new checks are awaited.
    if (checksPending) drawHint(say("Checking…", "Comprobando…"));
    for (const CheckMsg& note : checks.checkNotes) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // Anything other than 0 or 1 is shown as an error, so an unknown severity is not played
        // down.
        const ImU32 colour = note.severity == 0 ? kCheckGood : note.severity == 1 ? kCheckWarning : kCheckError;
        ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(at.x + 7, at.y + ImGui::GetTextLineHeight() / 2 + 1), 6,
                                                    colour);
        // The dot is painted straight on the draw list and takes up no room in the layout; this
        // spacer keeps the text from running over it.
        ImGui::Dummy(ImVec2(18, 0));
        ImGui::SameLine();
        ImGui::TextWrapped("%s", note.text.c_str());
    }
    if (ImGui::TreeNode(say("More options", "Más opciones"))) {
        const char* sizes[] = {say("Textures: 512 (Android)", "Texturas: 512 (Android)"),
                               say("Textures: 1024", "Texturas: 1024"),
                               say("Textures: 2048 (PC)", "Texturas: 2048 (PC)")};
        int choice = textureChoice(textureMax);
        ImGui::SetNextItemWidth(-FLT_MIN);
        if (ImGui::Combo("##tex", &choice, sizes, 3)) {
            textureMax = choice == 0 ? 512 : choice == 1 ? 1024 : 2048;
            checksPending = true;
        }
        ImGui::TextUnformatted(say("No co-op tint (face, visor):", "Sin tinte en cooperativo (cara, visor):"));
        // Bounded by both lists, as noTint can be shorter than the material list.
        for (std::size_t m = 0; m < model.materials.size() && m < noTint.size(); ++m) {
            ImGui::PushID(static_cast<int>(m));
            // The checkbox needs a real bool, so the stored number is copied out and written back
            // only on a change.
            bool flag = noTint[m] != 0;
            if (ImGui::Checkbox(model.materials[m].name.c_str(), &flag)) {
                noTint[m] = flag ? 1 : 0;
                checksPending = true;
            }
            ImGui::PopID();
        }
        ImGui::TreePop();
    }
}

}  // namespace mm
