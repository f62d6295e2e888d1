// The toolbar's window and the checks a tool button makes before the tool becomes current.
#include "tools/devodizo/toolbar.h"

#include <algorithm>
#include <cstdio>

#include "maplib/document/text_table.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/edit_rules.h"

namespace am {

namespace {

constexpr float kButtonHeight = 52.0f;
constexpr float kIconSize = 12.0f;
// Text sizes are this share of the current font size, so labels grow and shrink with the font: an
// 18 pixel font gives names of about 12.2 pixels.
constexpr float kSmallText = 0.68f;
const ImVec4 kCurrentButton(0.36f, 0.47f, 0.19f, 1.0f);
const ImU32 kAccent = IM_COL32(183, 207, 75, 255);
const ImU32 kCurrentInk = IM_COL32(255, 255, 240, 255);
const ImU32 kNameInk = IM_COL32(190, 198, 180, 255);
const ImU32 kKeyInk = IM_COL32(130, 138, 120, 255);
const ImU32 kGroupInk = IM_COL32(140, 160, 110, 255);
const ImU32 kGroupLine = IM_COL32(80, 96, 70, 255);

// A group title centred in the button width, in small type.
void groupTitle(const char* spanish, float width) {
    const char* text = ambrel::tr(spanish);
    ImFont* font = ImGui::GetFont();
    const float size = ImGui::GetFontSize() * kSmallText;
    // Measured at the same reduced size it is drawn with, or the centring would be off. The zero
    // turns wrapping off, so a title stays on one line.
    const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0.0f, text);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddText(font, size, ImVec2(at.x + (width - extent.x) * 0.5f, at.y), kGroupInk, text);
    // Draw list text takes no room in the layout, so this empty item moves the cursor below the
    // title, with 3 pixels to spare.
    ImGui::Dummy(ImVec2(width, extent.y + 3.0f));
}

void groupSeparator() {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The ends come from the window and not from the cursor, so the line reaches past the window
    // padding to 6 pixels from each border.
    const float left = ImGui::GetWindowPos().x + 6.0f;
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowWidth() - 6.0f;
    ImGui::GetWindowDrawList()->AddLine(ImVec2(left, at.y + 6.0f), ImVec2(right, at.y + 6.0f), kGroupLine, 1.0f);
    ImGui::Dummy(ImVec2(0.0f, 9.0f));
}

}  // namespace

// Row positions matter: drawToolbar starts its groups at rows 1 and 8 and takes the short names by
// the same index. Adding or moving a row means adjusting those two places as well.
const std::array<ToolButton, kToolButtonCount>& toolButtons() {
    static const std::array<ToolButton, kToolButtonCount> rows{{
        {kToolMove, "Mover y girar", "Coge cosas del mapa y arrástralas", false, Icon::Move, 1},
        {kToolGround, "Dibujar suelo", "Da forma al mapa: añade suelo o haz huecos", true, Icon::Ground, 3},
        {kToolRelief, "Montañas y hoyos", "Sube y baja el terreno con suavidad", true, Icon::Relief, 4},
        {kToolZone, "Elevar o hundir zona", "Plataformas y fosos planos, con bordes de acantilado", true, Icon::Zone,
         5},
        {kToolRamps, "Rampas", "Une dos alturas con una pendiente transitable", true, Icon::Ramp, 9},
        {kToolWater, "Agua", "Pinta lagos (solo los Budlet azules entran)", true, Icon::Water, 7},
        {kToolPaint, "Pintar el suelo", "Cambia el aspecto del suelo", true, Icon::Paint, 6},
        {kToolStrokes, "Trazos", "Caminos, ríos y calzadas por puntos, o zonas de suelo con contorno a mano", true,
         Icon::Strokes, -1},
        {kToolPlace, "Poner cosas", "Piezas, pastillas, enemigos y decoración", false, Icon::Place, 2},
        {kToolDecorate, "Decorar", "Esparce hierbas, flores y piedras pintando", false, Icon::Flower, 0},
        {kToolWalls, "Muros", "Dibuja muros arrastrando", false, Icon::Walls, 8},
    }};
    return rows;
}

const std::array<const char*, kToolButtonCount>& toolShortNames() {
    static const std::array<const char*, kToolButtonCount> names{
        "Mover", "Suelo", "Relieve", "Zona", "Rampa", "Agua", "Pintar", "Trazos", "Poner", "Decorar", "Muros"};
    return names;
}

// A row past the last one throws std::out_of_range, because the lookup uses at().
std::string toolTooltip(std::size_t row) {
    const ToolButton& button = toolButtons().at(row);
    char text[512];
    // Zero is a real key, held by the "Decorar" row, so the test is for negative keys and not for
    // zero.
    if (button.key >= 0)
        std::snprintf(text, sizeof text, "%s  (%d)\n%s", ambrel::tr(button.title), button.key, ambrel::tr(button.text));
    else
        std::snprintf(text, sizeof text, "%s\n%s", ambrel::tr(button.title), ambrel::tr(button.text));
    // snprintf ends the text within the 512 bytes, so a longer translation is cut short and does
    // not overrun.
    return text;
}

// An unknown id falls back by calling itself with kToolMove. That ends only because the table has
// a kToolMove row; without it the recursion would not stop.
const char* toolName(int id) {
    const auto& rows = toolButtons();
    const auto row = std::find_if(rows.begin(), rows.end(), [id](const ToolButton& b) { return b.tool == id; });
    return row == rows.end() ? toolName(kToolMove) : row->title;
}

// Makes the tool current only if every check passes. On false, both the current tool and a
// half-made ramp stay as they were.
bool App::selectTool(int id) {
    const auto& rows = toolButtons();
    const auto row = std::find_if(rows.begin(), rows.end(), [id](const ToolButton& b) { return b.tool == id; });
    if (row == rows.end()) return false;
    const bool onStage = !doc.doc.course.empty();
    // These two rows do not need editable ground, so the later ground check would let them
    // through; a map with a course has to refuse them here.
    if (onStage && (id == kToolWalls || id == kToolDecorate)) {
        notify(1, ambrel::tr("En los escenarios del juego todavía no se pueden poner muros ni decoración."));
        return false;
    }
    // The flag is tested first, so canEditGround() is asked only for tools that change the ground.
    if (row->needsEditableGround && !canEditGround()) return false;
    tool = id;
    // A half-made ramp is forgotten once another tool is chosen.
    if (id != kToolRamps) rampSecondStep = false;
    return true;
}

void App::drawToolbar(ImVec2 position, ImVec2 size) {
    toolbarRect = {position, size};
    ImGui::SetNextWindowPos(position);
    ImGui::SetNextWindowSize(size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8.0f, 10.0f));
    const bool open =
        ImGui::Begin("##tools", nullptr,
                     ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings);
    // Begin has already read the padding, so it is popped here, ahead of the early return, which
    // keeps both paths balanced.
    ImGui::PopStyleVar();
    if (!open) {
        // ImGui wants End for each Begin, even when Begin returns false.
        ImGui::End();
        return;
    }
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 3.0f));
    // Takes off the 8 pixel window padding on both sides.
    const float width = ImGui::GetWindowWidth() - 16.0f;
    const bool onStage = !doc.doc.course.empty();
    ImDrawList* list = ImGui::GetWindowDrawList();
    ImFont* font = ImGui::GetFont();
    const float fontSize = ImGui::GetFontSize();
    const ImU32 textInk = ImGui::GetColorU32(ImGuiCol_Text);
    for (std::size_t i = 0; i < kToolButtonCount; ++i) {
        const ToolButton& button = toolButtons()[i];
        if (i == 0) groupTitle("ELEGIR", width);
        if (i == 1) {
            groupSeparator();
            groupTitle("TERRENO", width);
        }
        // Row 8 is "Poner cosas", so the groups are row 0, rows 1 to 7 and rows 8 to 10.
        if (i == 8) {
            groupSeparator();
            groupTitle("PONER", width);
        }
        // All the buttons share the label "##tool"; the row index is what gives each its own ImGui
        // id.
        ImGui::PushID(static_cast<int>(i));
        const bool current = tool == button.tool;
        // Dimmed buttons still take clicks: selectTool makes the decision and can tell the user
        // why a tool is refused.
        const bool dimmed =
            onStage && (button.tool == kToolWalls || button.tool == kToolDecorate || button.needsEditableGround);
        if (dimmed) ImGui::PushStyleVar(ImGuiStyleVar_Alpha, ImGui::GetStyle().Alpha * 0.4f);
        if (current) ImGui::PushStyleColor(ImGuiCol_Button, kCurrentButton);
        const bool clicked = ImGui::Button("##tool", ImVec2(width, kButtonHeight));
        if (current) ImGui::PopStyleColor();
        // The hover state and the rectangle belong to the last item, so they are read before any
        // other item is added.
        const bool hovered = ImGui::IsItemHovered();
        const ImVec2 min = ImGui::GetItemRectMin();
        const ImVec2 max = ImGui::GetItemRectMax();
        if (current) list->AddRectFilled(min, ImVec2(min.x + 3.0f, max.y), kAccent, 2.0f);
        const float middle = (min.x + max.x) * 0.5f;
        drawIcon(list, ImVec2(middle, min.y + 19.0f), kIconSize, button.icon, current ? kCurrentInk : textInk);
        const char* name = ambrel::tr(toolShortNames()[i]);
        const float nameSize = fontSize * kSmallText;
        const ImVec2 extent = font->CalcTextSizeA(nameSize, 1e9f, 0.0f, name);
        // Keeps a long translated name from running over the button's sides, leaving 2 pixels at
        // each.
        const ImVec4 clip(min.x + 2.0f, min.y, max.x - 2.0f, max.y);
        list->AddText(font, nameSize, ImVec2(middle - extent.x * 0.5f, max.y - 5.0f - extent.y),
                      current ? kCurrentInk : kNameInk, name, nullptr, 0.0f, &clip);
        if (button.key >= 0) {
            // Twelve bytes hold any 32-bit int with its sign and the closing zero.
            char digit[12];
            std::snprintf(digit, sizeof digit, "%d", button.key);
            list->AddText(font, fontSize * 0.62f, ImVec2(max.x - 9.0f, min.y + 2.0f), kKeyInk, digit);
        }
        // Popped before the tooltip is made, so the tooltip of a dimmed button is not faded too.
        if (dimmed) ImGui::PopStyleVar();
        if (hovered) ImGui::SetTooltip("%s", toolTooltip(i).c_str());
        if (button.tool == kToolGround) groundToolRect = {min, ImVec2(max.x - min.x, max.y - min.y)};
        if (button.tool == kToolPlace) placeToolRect = {min, ImVec2(max.x - min.x, max.y - min.y)};
        ImGui::PopID();
        // Comes after the drawing, so the clicked button shows as current from the next frame.
        if (clicked) selectTool(button.tool);
    }
    ImGui::PopStyleVar();
    ImGui::End();
}

}  // namespace am
