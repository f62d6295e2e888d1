// The editor's top bar: the emblem, the way back to a campaign, the file menu, undo and redo, the
// history, the map's name and modes, the checks, the view menu, help and the test buttons.
#include <imgui.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "maplib/document/text_table.h"
#include "platform/file_tree.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/editor_layout.h"
#include "tools/devodizo/icons.h"
#include "tools/devodizo/status_colours.h"

namespace am {

namespace {

constexpr float kButtonHeight = 34.0f;
constexpr float kRowY = 13.0f;    // the buttons' top
constexpr float kLabelY = 20.0f;  // the "*" and the mode badges
constexpr float kStripeHeight = 3.0f;
constexpr float kCampaignWidth = 104.0f;
constexpr float kFileWidth = 112.0f;
constexpr float kStepWidth = 40.0f;  // undo and redo
constexpr float kViewWidth = 78.0f;
constexpr float kHelpWidth = 82.0f;
constexpr float kTestWidth = 170.0f;
constexpr float kTestMoreWidth = 30.0f;
// The right-hand group's room besides its buttons: the checks button's margin round its text,
// and the gaps and the window's margin.
constexpr float kChecksMargin = 54.0f;
constexpr float kRightSlack = 50.0f;
// The name group needs this much room before the right-hand group, and leaves it this much.
constexpr float kNameRoom = 160.0f;
constexpr float kNameGap = 140.0f;
constexpr float kNameMinWidth = 120.0f;
constexpr float kNameMaxWidth = 280.0f;
constexpr float kAfterHistory = 18.0f;
constexpr float kArrowRadius = 8.0f;
constexpr float kArrowThickness = 2.2f;

constexpr ImU32 kBarBackground = IM_COL32(24, 28, 25, 255);
constexpr ImU32 kTitleColour = IM_COL32(232, 235, 220, 255);
constexpr ImU32 kSubtitleColour = IM_COL32(139, 153, 126, 255);
constexpr ImU32 kArrowColour = IM_COL32(230, 232, 214, 255);
constexpr ImU32 kArrowDisabled = IM_COL32(105, 112, 100, 255);
const ImVec4 kNameFrame(0.11f, 0.13f, 0.11f, 1.0f);
const ImVec4 kTestButton(0.45f, 0.59f, 0.20f, 1.0f);
const ImVec4 kTestHovered(0.58f, 0.70f, 0.27f, 1.0f);
const ImVec4 kTestText(0.07f, 0.11f, 0.04f, 1.0f);

constexpr float kToolboxDefaultWidth = 300.0f;  // the settings' first value

void tooltip(const char* text) {
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("%s", ambrel::tr(text));
}

// The undo or redo button, disabled while its stack is empty; true when pressed. Its arrow is the
// upper half of a circle round a point 3 pixels under the button's centre, with its head at the
// left end (undo) or the right end (redo).
bool stepButton(bool redo, bool enabled) {
    ImGui::BeginDisabled(!enabled);
    const bool pressed = ImGui::Button(redo ? "##redo" : "##undo", ImVec2(kStepWidth, kButtonHeight));
    ImGui::EndDisabled();
    tooltip(redo ? "Rehacer (Ctrl+Y)" : "Deshacer (Ctrl+Z)");
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const ImVec2 centre((min.x + max.x) / 2.0f, (min.y + max.y) / 2.0f + 3.0f);
    const ImU32 colour = enabled ? kArrowColour : kArrowDisabled;
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->PathArcTo(centre, kArrowRadius, std::numbers::pi_v<float>, 2.0f * std::numbers::pi_v<float>);
    list->PathStroke(colour, 0, kArrowThickness);
    // The head points down, away from the arc's end.
    const float x = redo ? centre.x + kArrowRadius : centre.x - kArrowRadius;
    list->AddTriangleFilled(ImVec2(x - 4.0f, centre.y - 1.0f), ImVec2(x + 4.0f, centre.y - 1.0f),
                            ImVec2(x, centre.y + 5.0f), colour);
    return pressed;
}

struct ModeBadge {
    std::int32_t mode;
    const char* name;
    ImVec4 colour;
};

ImU32 modeStripeColour(std::int32_t modes) {
    switch (modes) {
        case ambrel::kModeVs:
            return IM_COL32(214, 92, 74, 255);
        case ambrel::kModeSolo:
            return IM_COL32(90, 140, 220, 255);
        case ambrel::kModeCoop:
            return IM_COL32(110, 190, 90, 255);
        default:  // versus and solo, and every other mix
            return IM_COL32(123, 155, 56, 255);
    }
}

std::vector<ModeBadge> modeBadges(std::int32_t modes) {
    static const ModeBadge kBadges[] = {
        {ambrel::kModeVs, "VS", ImVec4(0.84f, 0.36f, 0.29f, 1.0f)},
        {ambrel::kModeSolo, "SOLO", ImVec4(0.35f, 0.55f, 0.86f, 1.0f)},
        {ambrel::kModeCoop, "COOP", ImVec4(0.43f, 0.75f, 0.35f, 1.0f)},
    };
    std::vector<ModeBadge> shown;
    for (const ModeBadge& badge : kBadges) {
        if ((modes & badge.mode) != 0) shown.push_back(badge);
    }
    return shown;
}

// A mode badge: the name on its colour, one item of its own.
void modeBadge(const ModeBadge& badge) {
    const ImVec2 text = ImGui::CalcTextSize(badge.name);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 size(text.x + 12.0f, text.y + 4.0f);
    ImGui::PushID(badge.name);
    ImGui::InvisibleButton("##badge", size);
    ImGui::PopID();
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y), ImGui::GetColorU32(badge.colour), 4.0f);
    list->AddText(ImVec2(at.x + 6.0f, at.y + 2.0f), IM_COL32_WHITE, badge.name);
}

}  // namespace

void App::drawMenuBar(const ScreenRect& rect) {
    ImGui::SetNextWindowPos(rect.min);
    ImGui::SetNextWindowSize(rect.size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(10.0f, 8.0f));
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                        ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                        ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    const bool open = ImGui::Begin("##top", nullptr, kFlags);
    ImGui::PopStyleVar();
    if (!open) {
        ImGui::End();
        return;
    }
    const ImVec2 corner = ImGui::GetWindowPos();
    const float width = ImGui::GetWindowWidth();
    const float height = ImGui::GetWindowHeight();
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(corner, ImVec2(corner.x + width, corner.y + height), kBarBackground);
    list->AddRectFilled(ImVec2(corner.x, corner.y + height - kStripeHeight),
                        ImVec2(corner.x + width, corner.y + height), modeStripeColour(doc.doc.modes));
    drawSprout(list, ImVec2(corner.x + 28.0f, corner.y + 30.0f), 0.86f);
    list->AddText(ImVec2(corner.x + 49.0f, corner.y + 12.0f), kTitleColour, "AMBREL");
    list->AddText(ImVec2(corner.x + 49.0f, corner.y + 33.0f), kSubtitleColour, "MAP MAKER");

    ImGui::SetCursorPos(ImVec2(168.0f, kRowY));
    // The way back while a campaign zone's level is open.
    if (!campaignLink.empty()) {
        if (ImGui::Button(ambrel::tr("< Campaña"), ImVec2(kCampaignWidth, kButtonHeight))) returnToCampaign();
        tooltip("Guarda este nivel y vuelve al mapa de la campaña");
        ImGui::SameLine();
    }
    drawFileMenu();

    ImGui::SameLine(0.0f, 14.0f);
    if (stepButton(false, !doc.undoStack.empty())) doc.undo();
    ImGui::SameLine(0.0f, 4.0f);
    if (stepButton(true, !doc.redoStack.empty())) doc.redo();
    ImGui::SameLine(0.0f, 4.0f);
    drawHistory();
    const float afterHistory = ImGui::GetItemRectMax().x - corner.x + kAfterHistory;

    const std::string checks = readyText();
    const float start = width - kTestWidth - kTestMoreWidth - kHelpWidth - kViewWidth -
                        (ImGui::CalcTextSize(checks.c_str()).x + kChecksMargin) - kRightSlack;
    // On a narrow window the name group gives way to the right-hand group.
    if (start - kNameRoom > afterHistory) drawNameGroup(afterHistory, start);

    ImGui::SetCursorPos(ImVec2(start, kRowY));
    drawReadyButton();
    ImGui::SameLine(0.0f, 10.0f);
    drawViewMenu();
    ImGui::SameLine();
    if (ImGui::Button(ambrel::tr("Ayuda"), ImVec2(kHelpWidth, kButtonHeight))) helpRequested = true;
    ImGui::SameLine();
    drawTestButtons();
    ImGui::End();
}

void App::drawFileMenu() {
    const std::string label = std::string(ambrel::tr("Archivo")) + "  v";
    if (ImGui::Button(label.c_str(), ImVec2(kFileWidth, kButtonHeight))) ImGui::OpenPopup("##file_menu");
    tooltip("Nuevo, abrir, guardar y exportar");
    if (!ImGui::BeginPopup("##file_menu")) return;
    if (ImGui::MenuItem(ambrel::tr("Nuevo..."))) newDialogRequested = true;
    if (ImGui::MenuItem(ambrel::tr("Abrir..."))) {
        listSavedMaps();
        openDialogRequested = true;
    }
    ImGui::Separator();
    if (ImGui::MenuItem(ambrel::tr("Guardar"), "Ctrl+S")) saveCurrent(false);
    if (ImGui::MenuItem(ambrel::tr("Guardar como..."))) {
        copyToField(saveName, sizeof saveName, doc.doc.name);
        testAfterSave = false;
        saveDialogRequested = true;
    }
    ImGui::Separator();
    if (ImGui::MenuItem(ambrel::tr("Exportar para compartir (.ambrelpack)"))) {
        // A pack holds the map as saved: a new map is named first, and exported once it is saved.
        if (doc.path.empty() || hasUnsavedChanges()) saveCurrent(false);
        if (!doc.path.empty() && !hasUnsavedChanges()) exportPack(ambrel::platform::parentDirectory(doc.path));
    }
    ImGui::EndPopup();
}

void App::drawNameGroup(float left, float start) {
    ImGui::SetCursorPos(ImVec2(left, kRowY));
    ImGui::SetNextItemWidth(std::clamp(start - left - kNameGap, kNameMinWidth, kNameMaxWidth));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, kNameFrame);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(9.0f, std::max(0.0f, (kButtonHeight - ImGui::GetFontSize()) / 2.0f)));
    char name[128];
    copyToField(name, sizeof name, doc.doc.name);
    if (ImGui::InputText("##mapname", name, sizeof name)) {
        doc.doc.name = name;
        doc.touch();
    }
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
    tooltip("Nombre del mapa: pulsa para cambiarlo");
    if (hasUnsavedChanges()) {
        ImGui::SameLine(0.0f, 6.0f);
        ImGui::SetCursorPosY(kLabelY);
        ImGui::TextColored(kStatusAmber, "*");
        tooltip("Cambios sin guardar");
    }
    for (const ModeBadge& badge : modeBadges(doc.doc.modes)) {
        ImGui::SameLine(0.0f, 10.0f);
        ImGui::SetCursorPosY(kLabelY);
        modeBadge(badge);
    }
}

void App::drawViewMenu() {
    if (ImGui::Button(ambrel::tr("Vista"), ImVec2(kViewWidth, kButtonHeight))) ImGui::OpenPopup("##view_menu");
    if (!ImGui::BeginPopup("##view_menu")) return;
    bool layoutChanged = ImGui::Checkbox(ambrel::tr("Panel de herramientas"), &config.showToolbox);
    layoutChanged |= ImGui::Checkbox(ambrel::tr("Panel de propiedades"), &config.showSidePanel);
    ImGuiCompat::SeparatorText(ambrel::tr("Capas del visor"));
    // The layers belong to this run only.
    ImGui::Checkbox(ambrel::tr("Colisión compilada"), &showCollision);
    ImGui::Checkbox(ambrel::tr("Rutas de los Budlet"), &showRoutes);
    ImGui::Checkbox(ambrel::tr("Pendientes no transitables"), &showSteepSlopes);
    ImGui::Checkbox(ambrel::tr("Superficie del agua"), &showWater);
    ImGui::Checkbox(ambrel::tr("Nombres de elementos"), &showLabels);
    ImGui::Checkbox(ambrel::tr("Minimapa (abajo a la derecha)"), &showMinimap);
    ImGui::Separator();
    if (ImGui::MenuItem(ambrel::tr("Restablecer disposición"))) {
        config.toolboxWidth = kToolboxDefaultWidth;
        config.sidePanelWidth = kSidePanelDefaultWidth;
        config.showToolbox = true;
        config.showSidePanel = true;
        layoutChanged = true;
    }
    if (layoutChanged) config.save();
    ImGui::EndPopup();
}

void App::drawTestButtons() {
    const std::int32_t modes = doc.doc.modes & (ambrel::kModeVs | ambrel::kModeSolo | ambrel::kModeCoop);
    ImGui::PushStyleColor(ImGuiCol_Button, kTestButton);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, kTestHovered);
    ImGui::PushStyleColor(ImGuiCol_Text, kTestText);
    const bool test = ImGui::Button(ambrel::tr("Probar en el juego"), ImVec2(kTestWidth, kButtonHeight));
    const bool testHovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
    testButtonRect = {ImGui::GetItemRectMin(), ImGui::GetItemRectSize()};  // the tutorial's last anchor
    ImGui::SameLine(0.0f, 2.0f);
    const bool more = ImGui::Button("v##test_more", ImVec2(kTestMoreWidth, kButtonHeight));
    const bool moreHovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
    // The tooltips after the buttons' dark text is gone: they are read on the popups' dark box.
    ImGui::PopStyleColor(3);
    // Once pressed, the test button's tooltip waits until the pointer has left it: the pointer is
    // still on the button when the test run ends and the window is back.
    if (test)
        testTooltipHeld = true;
    else if (!testHovered)
        testTooltipHeld = false;
    if (testHovered && !testTooltipHeld)
        ImGui::SetTooltip("%s", ambrel::tr("Guarda el mapa y lo abre en el juego para jugarlo (F5)"));
    if (moreHovered) ImGui::SetTooltip("%s", ambrel::tr("Más formas de probar"));
    if (test) {
        // One mode is tested at once; of several, the player picks one.
        if (std::popcount(static_cast<std::uint32_t>(modes)) > 1) {
            ImGui::OpenPopup("##test_mode");
        } else {
            testInGame(false);
        }
    }
    if (more) ImGui::OpenPopup("##test_more");

    if (ImGui::BeginPopup("##test_more")) {
        if (ImGui::Selectable(ambrel::tr("Probar desde el principio (F5)"))) testInGame(false);
        const bool fromCamera = doc.doc.story.enabled && (modes & (ambrel::kModeSolo | ambrel::kModeCoop)) != 0;
        if (ImGui::Selectable(ambrel::tr("Probar desde donde mira la cámara (Mayús+F5)"), false,
                              fromCamera ? 0 : ImGuiSelectableFlags_Disabled))
            testInGame(true);
        ImGui::TextColored(kStatusNeutral, "%s",
                           ambrel::tr("Desde la cámara: en solo y coop, el capitán empieza en el centro de la vista."));
        ImGui::EndPopup();
    }
    if (ImGui::BeginPopup("##test_mode")) {
        static constexpr struct {
            std::int32_t mode;
            const char* label;
        } kChoices[] = {{ambrel::kModeVs, "VS (2 jugadores)"},
                        {ambrel::kModeSolo, "Solo (1 jugador)"},
                        {ambrel::kModeCoop, "Coop (2 jugadores)"}};
        for (const auto& choice : kChoices) {
            if ((modes & choice.mode) == 0) continue;
            if (ImGui::Selectable(ambrel::tr(choice.label), testMode == choice.mode)) {
                testMode = choice.mode;
                testInGame(false);
            }
        }
        ImGui::EndPopup();
    }
}

}  // namespace am
