// The workflow screen's two fixed bars: the top bar (home, opening a model, the model's name, the
// language and the view's help) and the left column (the target, the six steps, the target choice
// and whether the model is ready to publish).
#include <imgui.h>

#include <algorithm>
#include <filesystem>

#include "maplib/document/text_table.h"
#include "tools/common/config.h"
#include "tools/common/native_dialogs.h"
#include "tools/rozodevoda/app/app.h"
#include "tools/rozodevoda/import/maker_language.h"

namespace mm {
namespace {

constexpr float kBarButtonHeight = 42.0f;
// The cursor is moved by this amount for the title only; drawTopBar puts it back before it draws
// the buttons on the right.
constexpr float kTitleDrop = 10.0f;  // the product name sits this much below the buttons' top
constexpr float kStepHeight = 46.0f;
constexpr float kTargetBlockHeight = 152.0f;  // kept free at the column's foot for the target
constexpr int kSteps = 6;

struct StepLabel {
    const char* english;
    const char* spanish;
};

const StepLabel kStepLabels[kSteps] = {
    {"1  Model", "1  Modelo"},        {"2  Placement", "2  Colocación"}, {"3  Skeleton", "3  Esqueleto"},
    {"4  Animation", "4  Animación"}, {"5  Validate", "5  Comprobar"},   {"6  Publish", "6  Publicar"},
};

// Turns channels of 0 to 255 into ImGui's 0 to 1 range at full opacity: 51 becomes 0.2.
ImVec4 rgb(int r, int g, int b) { return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

}  // namespace

// Pending checks win over whatever `checks` still holds. After that a model is ready only with at
// least one item and no note of severity 2. Other severities do not block it, and an empty result
// needs attention even without a note. buildAhm refuses on the same two conditions, so a change
// here belongs there too.
Readiness readiness(bool checksPending, const CheckResult& checks) {
    if (checksPending) return Readiness::Analysing;
    const bool errors = std::any_of(checks.checkNotes.begin(), checks.checkNotes.end(),
                                    [](const CheckMsg& message) { return message.severity == 2; });
    return !checks.checkItems.empty() && !errors ? Readiness::Ready : Readiness::NeedsAttention;
}

const char* readinessText(Readiness state) {
    switch (state) {
        case Readiness::Analysing:
            return say("Analysing changes…", "Analizando cambios…");
        case Readiness::Ready:
            return say("Ready to publish", "Listo para publicar");
        default:
            return say("Needs attention", "Requiere atención");
    }
}

void App::drawTopBar(float width) {
    const bool open = beginFixedWindow("##topbar", ImGui::GetMainViewport()->WorkPos, ImVec2(width, kTopBarHeight),
                                       ImVec2(14, 10), ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse);
    // The window has been begun either way, and ImGui wants its End even when there is nothing to
    // draw.
    if (!open) {
        ImGui::End();
        return;
    }
    // Kept because the title lowers the cursor and the buttons on the right have to come back to
    // this height.
    const float lineTop = ImGui::GetCursorPosY();
    if (ImGui::Button(say("Home", "Inicio"), ImVec2(82, kBarButtonHeight))) showStart = true;
    ImGui::SameLine();
    if (ImGui::Button(say("Open model…", "Abrir modelo…"), ImVec2(142, kBarButtonHeight))) {
        const std::filesystem::path chosen = am::openFileDialog(
            say("Open model", "Abrir modelo"), say("3D model", "Modelo 3D"), "*.glb *.gltf *.vrm *.fbx *.obj");
        // An empty path leaves the current model and step as they are. Otherwise the edit state
        // and the step are reset first, so loadModel runs with no edit id and the workflow at step
        // 0.
        if (!chosen.empty()) {
            editId.clear();
            editingLegacy = false;
            step = 0;
            loadModel(am::pathToUtf8(chosen), false);
        }
    }
    ImGui::SameLine();
    ImGui::SetCursorPosY(lineTop + kTitleDrop);
    ImGui::TextColored(rgb(181, 222, 92), "AMBREL MODEL MAKER");
    ImGui::SameLine();
    std::string shown = say("No model", "Sin modelo");
    if (modelLoaded) {
        try {
            shown = am::pathToUtf8(am::pathFromUtf8(model.path).filename());
        } catch (const std::exception&) {
            shown = model.path;  // a name that is not UTF-8 is shown as it came
        }
    }
    // The name goes through %s so that a percent sign in it is not read as a format.
    ImGui::TextDisabled("  /  %s", shown.c_str());
    ImGui::SameLine();
    const bool spanish = ambrel::languageSpanish() != 0;
    // Places the last two buttons from the right edge: a bar 1280 wide puts them at x = 1148 in
    // Spanish and 1156 in English. A long model name pushes them on, 12 past its end, so they are
    // not drawn over it.
    ImGui::SetCursorPos(ImVec2(std::max(width - (spanish ? 132.0f : 124.0f), ImGui::GetCursorPosX() + 12.0f), lineTop));
    // The label names the language a press switches to, not the one in use.
    if (ImGui::Button(spanish ? "EN" : "ES", ImVec2(48, kBarButtonHeight))) toggleLanguage();
    ImGui::SameLine();
    if (ImGui::Button("?", ImVec2(48, kBarButtonHeight))) ImGui::OpenPopup("##help");
    // The id must be the one given to OpenPopup, and EndPopup is due only when this returns true.
    if (ImGui::BeginPopup("##help")) {
        ImGui::TextUnformatted(say("3D navigation", "Navegación 3D"));
        ImGui::Separator();
        ImGui::TextUnformatted(say("Drag: orbit", "Arrastrar: orbitar"));
        ImGui::TextUnformatted(say("Shift or middle button: pan", "Mayús o botón central: desplazar"));
        ImGui::TextUnformatted(say("Wheel: zoom", "Rueda: zoom"));
        ImGui::EndPopup();
    }
    ImGui::End();
}

void App::drawWorkflow(float x, float y, float width, float height) {
    if (!beginFixedWindow("##workflow", ImVec2(x, y), ImVec2(width, height), ImGui::GetStyle().WindowPadding)) {
        ImGui::End();
        return;
    }
    ImGui::TextDisabled("%s", say("WORKFLOW", "FLUJO DE TRABAJO"));
    ImGui::Dummy(ImVec2(0, 8));
    // The scale holds for the whole window until it is set again, so the return to 1.0 after the
    // name must stay.
    ImGui::SetWindowFontScale(1.18f);
    ImGui::TextUnformatted(targetName(target));
    ImGui::SetWindowFontScale(1.0f);
    ImGui::TextDisabled("%s", target == kTargetCaptain ? say("Captain skeleton", "Esqueleto de capitán")
                                                       : say("Budlet skeleton", "Esqueleto Budlet"));
    ImGui::Dummy(ImVec2(0, 14));

    // The colour push and pop both test this copy. With `step` itself, pressing the button at s =
    // 2 while on step 0 would pop a colour that was never pushed.
    const int current = step;  // a press shows from the next frame on
    float lastBottom = ImGui::GetCursorPosY();
    for (int s = 0; s < kSteps; ++s) {
        if (s == current) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.43f, 0.57f, 0.19f, 1.0f));
        // Step 0 is where a model comes from, so it stays open without one; the later steps need a
        // loaded model.
        ImGui::BeginDisabled(s > 0 && !modelLoaded);
        if (ImGui::Button(say(kStepLabels[s].english, kStepLabels[s].spanish),
                          ImVec2(ImGui::GetContentRegionAvail().x, kStepHeight)))
            step = s;
        ImGui::EndDisabled();
        if (s == current) ImGui::PopStyleColor();
        // After a button the cursor already stands one item spacing below it; taking that off
        // gives the button's own lower edge.
        lastBottom = ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y;
    }
    // A height of 700 puts the target block at 548. In a column too short for that, the block
    // follows 12 below the last step and does not cover the buttons.
    ImGui::SetCursorPosY(std::max(height - kTargetBlockHeight, lastBottom + 12.0f));

    ImGui::Separator();
    ImGui::TextDisabled("%s", say("TARGET", "OBJETIVO"));
    ImGui::BeginDisabled(busy.load());
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
    if (ImGui::BeginCombo("##workflowtarget", targetName(target))) {
        // Runs over the target numbers from 0 up to and including kTargetAllBudlets, so that one
        // must stay the highest. Picking the current target again does not call setTarget.
        for (int t = 0; t <= kTargetAllBudlets; ++t) {
            if (ImGui::Selectable(targetName(t), t == target) && t != target) setTarget(t);
        }
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();

    if (modelLoaded) {
        const Readiness state = readiness(checksPending, checks);
        const ImVec4 colour = state == Readiness::Analysing ? rgb(232, 188, 72)
                              : state == Readiness::Ready   ? rgb(125, 211, 99)
                                                            : rgb(231, 91, 75);
        ImGui::TextColored(colour, "%s", readinessText(state));
    }
    ImGui::End();
}

}  // namespace mm
