// The scene list: every element of the map in nine groups, found by name, selected one, several
// or all of a type at a time, and hidden or locked in the view while the map maker runs.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "maplib/document/text_table.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/panel_widgets.h"
#include "tools/devodizo/selection_ops.h"
#include "tools/devodizo/slugs.h"
#include "tools/devodizo/toolbar.h"

namespace am {

namespace {

// The id is what groupOf returns, and it also goes into the tree node's name and the row ids. The
// place in kGroups decides only the drawing order, so a group can be moved there without touching
// its id.
struct HierarchyGroup {
    int id;
    const char* label;  // Spanish, shown through tr
    bool openAtFirst;
};

// In drawing order.
constexpr std::array<HierarchyGroup, 9> kGroups = {{
    {8, "Misión (solo y coop)", true},
    {0, "Jugador 1", true},
    {1, "Jugador 2", true},
    {2, "Objetivos", true},
    {3, "Enemigos", false},
    {4, "Construcciones", false},
    {5, "Muros y agua", false},
    {6, "Decoración", false},
    {7, "Elementos del escenario", false},
}};

// Rows push group × this + row as their id.
constexpr int kRowIdsPerGroup = 100000;
constexpr float kRowButtons = 58.0f;  // room for V and B beside a row
// Keeps the name clickable in a very narrow panel: with 80 pixels free, 80 - 58 leaves 22, so the
// row takes 40. A width of zero would mean "all the room left" to ImGui.
constexpr float kMinRowWidth = 40.0f;
constexpr float kToggleWidth = 22.0f;

// The order of the tests matters: story kinds go to the mission group before the per-player test
// is asked, and only what is left reaches the switch. Of the per-player kinds, index 0 belongs to
// the first player and any other index to the second. A kind that no case names lands in group 7,
// so it still gets a row.
int groupOf(const ElementRef& ref) {
    if (isStoryKind(ref.kind)) return 8;
    if (elementCaps(ref.kind).perPlayer) return ref.index == 0 ? 0 : 1;
    switch (static_cast<ElementKind>(ref.kind)) {
        case ElementKind::Pellet:
        case ElementKind::VsPiece:
        case ElementKind::BigPiece:
            return 2;
        case ElementKind::Guard:
        case ElementKind::Enemy:
            return 3;
        case ElementKind::Construction:
            return 4;
        case ElementKind::Wall:
        case ElementKind::Pond:
            return 5;
        case ElementKind::Prop:
            return 6;
        default:
            return 7;
    }
}

// Both references must be valid for this document, since their indexes are used without a range
// check. Once the kinds are equal, both indexes point into the same list. Kinds without a case of
// their own count as one type.
bool sameType(const ambrel::MapDoc& doc, const ElementRef& a, const ElementRef& b) {
    if (a.kind != b.kind) return false;
    const auto i = static_cast<std::size_t>(a.index);
    const auto j = static_cast<std::size_t>(b.index);
    switch (static_cast<ElementKind>(a.kind)) {
        case ElementKind::VsOnion:
            // The distinguishing part is in the reference itself here, so the document is not
            // looked at.
            return a.sub == b.sub;
        case ElementKind::Pellet:
            return doc.pellets[i].id == doc.pellets[j].id;
        case ElementKind::VsPiece:
            return doc.pieces[i].kind == doc.pieces[j].kind && doc.pieces[i].part == doc.pieces[j].part;
        case ElementKind::Guard:
            return doc.guards[i].enemy == doc.guards[j].enemy;
        case ElementKind::Prop:
            return doc.props[i].asset == doc.props[j].asset;
        case ElementKind::Wall:
            return doc.walls[i].arc == doc.walls[j].arc;
        case ElementKind::Enemy:
            return doc.enemies[i].type == doc.enemies[j].type;
        case ElementKind::Construction:
            return doc.objects[i].kind == doc.objects[j].kind;
        case ElementKind::CourseGen:
            return doc.gens[i].file == doc.gens[j].file && doc.gens[i].label == doc.gens[j].label &&
                   doc.gens[i].model == doc.gens[j].model;
        default:
            return true;
    }
}

}  // namespace

// The answer is worked out from the document and the previewed day as well as the list, so callers
// ask here instead of searching hiddenList themselves.
bool App::isHiddenElement(const ElementRef& ref) const { return am::isHidden(doc.doc, hiddenList, previewDay, ref); }

// The am:: is needed: inside the class a plain isLocked would find this member and not the free
// function.
bool App::isLocked(const ElementRef& ref) const { return am::isLocked(lockedList, ref); }

void App::toggleHidden(const ElementRef& ref) {
    // std::erase returns how many entries it removed, so zero means the element was not listed and
    // has to be added. One call therefore switches either way and leaves no duplicate.
    if (std::erase(hiddenList, ref) == 0) hiddenList.push_back(ref);
    // Asked again after the change, so that an element which is now hidden does not stay selected.
    // Locking below keeps the same rule.
    if (isHiddenElement(ref)) deselect(doc, ref);
}

void App::toggleLocked(const ElementRef& ref) {
    if (std::erase(lockedList, ref) == 0) lockedList.push_back(ref);
    if (isLocked(ref)) deselect(doc, ref);
}

void App::drawHierarchy() {
    const std::vector<ElementRef> elements = listElements(doc.doc);
    // Read before the input box, so the box's width and the clear button agree within a frame; the
    // button appears on the frame after the first letter.
    const bool searching = hierarchySearch[0] != '\0';
    ImGui::SetNextItemWidth(searching ? -30.0f : -1.0f);
    ImGui::InputTextWithHint("##hierarchy_search", ambrel::tr("Buscar..."), hierarchySearch, sizeof hierarchySearch);
    if (searching) {
        ImGui::SameLine();
        if (ImGui::SmallButton("×##clear_hierarchy_search")) hierarchySearch[0] = '\0';
    }
    // Taken after the box and the clear button, so the rows follow this frame's text. The labels
    // go through the same foldAccents before they are compared.
    const std::string needle = foldAccents(hierarchySearch);
    const bool filtering = !needle.empty();
    const auto matches = [&](const ElementRef& ref) {
        return !filtering || foldAccents(elementLabel(doc.doc, ref)).find(needle) != std::string::npos;
    };
    noteText(ambrel::tr("Clic para elegir; doble clic para ir hasta ello. Ctrl+clic elige varios."));
    noteText(ambrel::tr("V oculta y B bloquea mientras editas (no cambia el mapa)."));

    int total = 0;
    for (const HierarchyGroup& group : kGroups) {
        std::vector<ElementRef> rows;
        for (const ElementRef& ref : elements) {
            if (groupOf(ref) == group.id && matches(ref)) rows.push_back(ref);
        }
        const int count = static_cast<int>(rows.size());
        // While filtering, any group without a match is left out. Otherwise an empty mission or
        // player group disappears, but groups 2 to 7 stay in the list with a count of 0.
        if (count == 0 && (filtering || group.id == 8 || group.id == 0 || group.id == 1)) continue;
        // Added before the node is opened, so matches inside a closed group also hold back the "no
        // matches" note at the end.
        total += count;
        char node[160];
        std::snprintf(node, sizeof node, "%s (%d)##hierarchy_group_%d", ambrel::tr(group.label), count, group.id);
        const ImGuiTreeNodeFlags flags = group.openAtFirst || filtering ? ImGuiTreeNodeFlags_DefaultOpen : 0;
        if (!ImGui::TreeNodeEx(node, flags)) continue;
        // Row 12 of group 3 gets the id 300012. Ids stay distinct as long as a group has fewer
        // than 100000 rows.
        for (int n = 0; n < count; ++n)
            drawHierarchyRow(rows[static_cast<std::size_t>(n)], group.id * kRowIdsPerGroup + n);
        // Only an opened node may be popped; the continue above skips this for closed ones.
        ImGui::TreePop();
    }
    if (filtering && total == 0) noteText(ambrel::tr("No hay elementos que coincidan con la búsqueda."));
}

void App::drawHierarchyRow(const ElementRef& ref, int rowId) {
    // Each row uses the same names for its menu, V and B, and labels may repeat, so this id is
    // what tells the rows apart.
    ImGui::PushID(rowId);
    const bool selected = doc.isSelected(ref);
    const bool hidden = isHiddenElement(ref);
    const bool locked = isLocked(ref);
    // Covers only the name. V and B stay outside it, or a hidden or locked element could not be
    // brought back from its own row.
    ImGui::BeginDisabled(hidden || locked);
    const std::string label = elementLabel(doc.doc, ref);
    const float width = std::max(ImGui::GetContentRegionAvail().x - kRowButtons, kMinRowWidth);
    if (ImGui::Selectable(label.c_str(), selected, ImGuiSelectableFlags_AllowDoubleClick, ImVec2(width, 0.0f))) {
        doc.select(ref, ImGui::GetIO().KeyCtrl);
        tool = kToolMove;
        // Checked after the select call, so the view moves only if this element is part of the
        // selection that resulted.
        if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) && doc.isSelected(ref)) focusSelection();
    }
    ImGui::EndDisabled();
    // Attaches to the last item drawn, so it has to come after the name and before the V button.
    if (ImGui::BeginPopupContextItem("##hierarchy_item_menu")) {
        if (ImGui::MenuItem(ambrel::tr("Seleccionar todos los del mismo tipo"))) {
            // The selection is rebuilt from a fresh listing. The clicked element comes back
            // through it too, as it is of its own type, while hidden and locked ones are left out.
            doc.selection.clear();
            for (const ElementRef& other : listElements(doc.doc)) {
                if (sameType(doc.doc, ref, other) && !isHiddenElement(other) && !isLocked(other))
                    doc.selection.push_back(other);
            }
            tool = kToolMove;
        }
        ImGui::EndPopup();
    }
    // Walls and ponds get a disabled V button, so they cannot be hidden from their row; locking
    // them still works.
    const bool fixedView = ref.kind == static_cast<std::uint32_t>(ElementKind::Wall) ||
                           ref.kind == static_cast<std::uint32_t>(ElementKind::Pond);
    ImGui::SameLine();
    ImGui::BeginDisabled(fixedView);
    // V is lit while the element is visible and B while it is locked, hence the negation here
    // only.
    if (toggleButton("V##visibility", !hidden, ImVec2(kToggleWidth, 0.0f))) toggleHidden(ref);
    ImGui::EndDisabled();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ImGui::SetTooltip("%s", ambrel::tr(hidden ? "Mostrar en el visor" : "Ocultar temporalmente"));
    }
    ImGui::SameLine();
    if (toggleButton("B##lock", locked, ImVec2(kToggleWidth, 0.0f))) toggleLocked(ref);
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("%s", ambrel::tr(locked ? "Desbloquear selección" : "Bloquear selección"));
    }
    ImGui::PopID();
}

}  // namespace am
