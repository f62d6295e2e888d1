// The names and usage hints of the editor's tools, and the first-run tutorial.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "maplib/document/text_table.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/toolbar.h"

namespace am {

namespace {

// Gives each tool its name and hint and runs the step-by-step tutorial over the live editor.
// drawTutorial is driven by tutorialStep: negative means it is off, 0 to 5 shows a step, and 6
// ends it and saves that in the config. Each step points at one of App's rectangles, read anew in
// every frame, so the highlight and the window follow the layout. The buttons only change the step
// number; the next call acts on it. toolHint picks its text from the current tool and its mode
// flags.
struct TutorialStep {
    ScreenRect App::*anchor;
    const char* title;  // Spanish, shown through tr
    const char* text;
};

// Has to match the list below: extra entries would not compile, and missing ones would leave a
// step with null pointers.
constexpr int kTutorialSteps = 6;
const TutorialStep kSteps[kTutorialSteps] = {
    {&App::viewportRect, "Este es tu mapa",
     "Mantén el botón derecho del ratón y arrastra para girar la vista. Usa la rueda para acercarte o alejarte."},
    {&App::toolbarRect, "Las herramientas", "Aquí eliges qué hacer. Cada herramienta explica debajo cómo se usa."},
    {&App::groundToolRect, "Dibujar suelo",
     "Con esta herramienta cambias la forma del mapa: añade suelo o haz huecos pintando con el ratón."},
    {&App::placeToolRect, "Poner cosas",
     "Elige piezas de la nave, pastillas, enemigos o decoración y haz clic en el mapa para ponerlos."},
    {&App::propertiesRect, "¿Está listo?",
     "Aquí ves si el mapa ya se puede jugar. Si algo falla, pulsa «Llévame allí» para ir directo."},
    {&App::testButtonRect, "¡A jugar!",
     "Cuando quieras, pulsa aquí: el mapa se guarda y se abre en el juego al momento."},
};

// Used for the window's size and for its placement, so the two cannot drift apart.
constexpr float kTutorialWidth = 380.0f;
constexpr float kAnchorGap = 16.0f;
constexpr float kBottomRoom = 200.0f;  // the window's top stays this far above the work area's bottom

}  // namespace

std::string App::toolName(int id) const {
    // The toolbar's names, but no name at all for what is no tool.
    const auto& rows = toolButtons();
    // An id without a button in the toolbar gives an empty string instead of whatever the free
    // function would return.
    const bool known = std::any_of(rows.begin(), rows.end(), [id](const ToolButton& b) { return b.tool == id; });
    // The am:: is needed: inside App the plain name would find this member function.
    return known ? ambrel::tr(am::toolName(id)) : std::string();
}

// The switch picks the Spanish text and the last line translates it once. Tools with two modes
// describe what plain painting does now.
std::string App::toolHint() const {
    const char* hint = "";
    switch (tool) {
        case kToolMove:
            hint = "W: mover · E: girar · R: escalar · Q: giro por pasos · Supr: borrar";
            break;
        case kToolPlace:
            // The catalogue stands on the right or below the view, never on its left.
            hint = "Haz clic en el mapa para poner lo elegido en el catálogo.";
            break;
        case kToolGround:
            hint = holeMode ? "Pinta con el ratón para hacer huecos."
                            : "Pinta con el ratón para añadir suelo (Mayús: hacer huecos).";
            break;
        case kToolRelief:
            hint = "Pinta con el ratón para subir o bajar el terreno (Mayús: al revés).";
            break;
        case kToolZone:
            hint = zoneRaise ? "Pinta una zona para elevarla, plana (Mayús: hundir)."
                             : "Pinta una zona para hundirla, plana (Mayús: elevar).";
            break;
        case kToolPaint:
            hint = "Pinta con el ratón para cambiar el aspecto del suelo.";
            break;
        case kToolWater:
            hint = waterErase ? "Pinta para quitar agua."
                              : "Pinta sobre el suelo para hacer un lago (Mayús: quitar agua).";
            break;
        case kToolWalls:
            hint = "Haz clic y arrastra para dibujar un muro.";
            break;
        case kToolRamps:
            // Creating a ramp takes two clicks, and the hint follows the one that is due.
            hint = rampSecondStep ? "2/2: mueve el ratón a la zona alta y haz clic para crear."
                                  : "1/2: haz clic donde debe empezar la rampa.";
            break;
        case kToolDecorate:
            hint = decorErase ? "Pinta para quitar decoración." : "Pinta para esparcir decoración (Mayús: quitarla).";
            break;
        case kToolStrokes:
            hint = strokePoints.empty() ? "Haz clic en el mapa para poner el primer punto."
                                        : "Clic: otro punto. Retroceso: quitar el último. Intro: aplicar.";
            break;
        default:
            // An unlisted tool returns here, before the translation, with an empty hint.
            return {};
    }
    return ambrel::tr(hint);
}

ImVec2 tutorialWindowPosition(int step, const ScreenRect& anchor, float workRight, float workBottom) {
    // Right of the anchor if it fits, otherwise left of it. An anchor at 1500, 300 wide, gives
    // 1816; adding 380 passes a right edge of 1920, so x becomes 1500 - 380 - 16 = 1104.
    float x = anchor.min.x + anchor.size.x + kAnchorGap;
    if (x + kTutorialWidth > workRight) x = anchor.min.x - kTutorialWidth - kAnchorGap;
    float y = anchor.min.y + 10.0f;
    // The first step's anchor is the map view itself, so the window is centred inside it, 80 below
    // its top.
    if (step == 0) {
        x = anchor.min.x + anchor.size.x / 2.0f - kTutorialWidth / 2.0f;
        y = anchor.min.y + 80.0f;
    }
    // With the work area's bottom at 1080, y is never more than 880, however low the anchor lies.
    return ImVec2(x, std::min(y, workBottom - kBottomRoom));
}

void App::drawTutorial() {
    if (tutorialStep < 0) {
        // Forgetting the focused step lets a restarted tutorial take the focus again at its first
        // step.
        tutorialFocusedStep = -1;
        return;
    }
    // Both "Saltar" and the last step's button lead here in the next frame. The step goes back to
    // -1, so the config is saved once and not in every frame.
    if (tutorialStep >= kTutorialSteps) {
        config.tutorialDone = true;
        tutorialStep = -1;
        tutorialFocusedStep = -1;
        config.save();
        return;
    }
    const TutorialStep& step = kSteps[tutorialStep];
    const ScreenRect& anchor = this->*step.anchor;
    const std::uint64_t ms = ticks();
    // The frame pulses once per second: alpha runs from 170 up to 255 at a quarter, and down to 85
    // at three quarters.
    const double phase = static_cast<double>(ms % 1000) / 1000.0;
    const int alpha = static_cast<int>(170.0 + 85.0 * std::sin(2.0 * std::numbers::pi * phase));
    // The foreground list is drawn over all windows, so the highlight stays visible above the
    // panel it surrounds, 4 pixels outside its edges.
    ImGui::GetForegroundDrawList()->AddRect(
        ImVec2(anchor.min.x - 4.0f, anchor.min.y - 4.0f),
        ImVec2(anchor.min.x + anchor.size.x + 4.0f, anchor.min.y + anchor.size.y + 4.0f), IM_COL32(255, 200, 40, alpha),
        8.0f, 0, 4.0f);

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Position, size and focus apply to the next window, so they must be set before Begin. A
    // height of 0 lets it fit its text.
    ImGui::SetNextWindowPos(tutorialWindowPosition(tutorialStep, anchor, viewport->WorkPos.x + viewport->WorkSize.x,
                                                   viewport->WorkPos.y + viewport->WorkSize.y));
    ImGui::SetNextWindowSize(ImVec2(kTutorialWidth, 0.0f));
    // Focus only when a step begins: focusing every frame would take the active control from every
    // other window, and the editor must keep working while the tutorial shows.
    if (tutorialFocusedStep != tutorialStep) {
        ImGui::SetNextWindowFocus();
        tutorialFocusedStep = tutorialStep;
    }
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin("##tutorial", nullptr, flags)) {
        ImGui::TextColored(ImVec4(1.0f, 0.8f, 0.2f, 1.0f), ambrel::tr("%s  (%d de %d)"), ambrel::tr(step.title),
                           tutorialStep + 1, kTutorialSteps);
        ImGui::TextWrapped("%s", ambrel::tr(step.text));
        ImGui::Spacing();
        // The choice is gathered in `next`, so the title, text and buttons of this frame all
        // belong to the same step.
        int next = tutorialStep;
        if (tutorialStep > 0) {
            if (ImGui::Button(ambrel::tr("Atrás"))) next = tutorialStep - 1;
            ImGui::SameLine();
        }
        // On step 5 the label becomes "¡Empezar!", and the click gives 6, which finishes the
        // tutorial.
        if (ImGui::Button(ambrel::tr(tutorialStep < kTutorialSteps - 1 ? "Siguiente" : "¡Empezar!"),
                          ImVec2(120.0f, 0.0f))) {
            next = tutorialStep + 1;
        }
        ImGui::SameLine();
        if (ImGui::Button(ambrel::tr("Saltar"))) next = kTutorialSteps;
        tutorialStep = next;
    }
    // ImGui wants End after every Begin, even when Begin returns false.
    ImGui::End();
}

}  // namespace am
