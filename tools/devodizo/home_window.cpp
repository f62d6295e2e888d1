// The home window (screen 2): what the new map is for, opening or importing one, the user's maps;
// then the ways to start a map of that mode: blank, a template, a game stage or the arena copy.
#include "tools/devodizo/home_window.h"

#include <imgui.h>

#include <algorithm>
#include <vector>

#include "maplib/document/text_table.h"
#include "maplib/history/element_ops.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/cards.h"
#include "tools/devodizo/content/map_templates.h"
#include "tools/devodizo/icons.h"
#include "tools/devodizo/list_orders.h"
#include "tools/devodizo/panel_widgets.h"
#include "tools/devodizo/status_colours.h"

namespace am {

namespace {

// Shared by the window's main title and the line that names the chosen mode.
const ImVec4 kHeading(0.9f, 0.87f, 0.62f, 1.0f);
constexpr ImU32 kEasyBadge = IM_COL32(70, 150, 70, 230);
constexpr ImU32 kFullBadge = IM_COL32(170, 120, 40, 230);

constexpr float kWindowMargin = 48.0f;
const ImVec2 kWindowMin(600.0f, 540.0f);
const ImVec2 kWindowMax(1080.0f, 900.0f);
constexpr float kSproutScale = 1.15f;
constexpr float kTitleIndent = 62.0f;  // the title stands right of the emblem
// The least height of the title block, measured from its top, so what follows clears the emblem
// even when the two text lines are shorter.
constexpr float kSproutHeight = 58.0f;

// The blank map's size factors: "Pequeño", "Mediano" and "Grande" of 3200 × 1800.
constexpr double kNewMapScales[3] = {0.75, 1.0, 1.5};
// These two serve only the size text beside the buttons; newMap is given the factor, not the
// measures.
constexpr double kBlankWidth = 3200.0;
constexpr double kBlankDepth = 1800.0;
// How far along x from the captain the first ship part of a blank mission stands.
constexpr double kFirstPartAhead = 300.0;

constexpr float kPictureAspect = 0.75f;  // a template's picture is 4 by 3

void sectionTitle(const char* text) { ImGuiCompat::SeparatorText(text); }

}  // namespace

// A 1000 × 700 viewport gives 952 × 652, and 1920 × 1080 gives the maximum of 1080 × 900. The
// minimum wins over the margin: a viewport 500 wide still gets a window of 600, wider than itself.
ImVec2 homeWindowSize(ImVec2 viewport) {
    return ImVec2(std::clamp(viewport.x - kWindowMargin, kWindowMin.x, kWindowMax.x),
                  std::clamp(viewport.y - kWindowMargin, kWindowMin.y, kWindowMax.y));
}

// Draws one of two pages, chosen by newMapMode: 0 shows the cards and the user's maps, any other
// value the ways to start a map of that mode. The pages switch by writing that field, and the
// window leaves by setting screen.
void App::drawWelcome() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    // Set on every frame with a pivot of one half, so the window stays centred while the viewport
    // changes size. The viewport's own position is added because it need not start at 0, 0.
    ImGui::SetNextWindowPos(
        ImVec2(viewport->Pos.x + viewport->Size.x / 2.0f, viewport->Pos.y + viewport->Size.y / 2.0f), ImGuiCond_Always,
        ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(homeWindowSize(viewport->Size));
    // ImGui takes the window's id from the part after ###, so the title can change with the page
    // or the language and it remains the same window.
    const std::string title =
        std::string(ambrel::tr(newMapMode != 0 ? "Mapa nuevo" : "¿Qué quieres hacer?")) + "###welcome";
    if (ImGui::Begin(title.c_str(), nullptr,
                     ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                         ImGuiWindowFlags_NoSavedSettings)) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float top = ImGui::GetCursorPosY();
        // Drawing into the list does not move the cursor, so the indent makes room for the emblem.
        // At this scale its lowest point is about 53 pixels below the top, inside the 58 reserved.
        drawSprout(ImGui::GetWindowDrawList(), ImVec2(at.x + 30.0f, at.y + 29.0f), kSproutScale);
        ImGui::Indent(kTitleIndent);
        ImGui::TextColored(kHeading, "AMBREL MAP MAKER");
        noteText(ambrel::tr("Crea mapas para VS, misiones y campañas."));
        ImGui::Unindent(kTitleIndent);
        ImGui::SetCursorPosY(std::max(ImGui::GetCursorPosY(), top + kSproutHeight));
        // What an operation reported (a start-up map that could not be opened) stands here, on the
        // page itself, where nothing covers it.
        drawToasts();
        ImGui::Spacing();
        if (newMapMode == 0) {
            drawHomeCards();
        } else {
            drawNewMap();
        }
    }
    // Called whether or not Begin returned true, as ImGui requires; the same goes for EndChild on
    // the card page.
    ImGui::End();
}

void App::drawHomeCards() {
    const float available = ImGui::GetContentRegionAvail().x;
    // The right column takes 36 % within limits: 1000 pixels give it 360 and the left one 1000 -
    // 360 - 24 = 616. The 24 is the gap passed to SameLine between them.
    const float rightWidth = std::clamp(available * 0.36f, 250.0f, 380.0f);
    if (ImGui::BeginChild("##home_left", ImVec2(available - rightWidth - 24.0f, 0.0f))) {
        sectionTitle(ambrel::tr("Crear un mapa nuevo"));
        noteText(ambrel::tr("Primero, ¿a qué se va a jugar en este mapa? Después eliges cómo empezar."));
        ImGui::Spacing();
        // The four modes in two rows; a card chooses what the new map will be played as.
        static constexpr int kModes[4] = {1, 2, 4, 8};
        // Two cards and the 16 pixel gap between them fill the column exactly.
        const float width = (ImGui::GetContentRegionAvail().x - 16.0f) / 2.0f;
        for (int i = 0; i < 4; ++i) {
            if (i % 2 == 1) ImGui::SameLine(0.0f, 16.0f);
            // The modes are single bits: 1 is VS, 2 solo, 4 coop and 8 campaign. The same number
            // later filters the templates and is written to the map's modes. The other page
            // appears on the next frame.
            if (modeCard(*this, kModes[i], width, 118.0f)) newMapMode = kModes[i];
            // The rows stand 6 pixels apart, in place of the window's own item spacing.
            if (i == 1) ImGui::SetCursorPosY(ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y + 6.0f);
        }
        ImGui::Spacing();
        sectionTitle(ambrel::tr("O trae uno que ya tienes"));
        if (ImGui::Button(ambrel::tr("Abrir un archivo de mapa..."), ImVec2(320.0f, 34.0f))) openMapDialog();
        noteText(ambrel::tr("Un map.json de cualquier carpeta: tuyo o que te hayan pasado."));
        ImGui::Spacing();
        if (ImGui::Button(ambrel::tr("Importar un modelo (OBJ o DAE)..."), ImVec2(320.0f, 34.0f))) importLevel();
        noteText(
            ambrel::tr("Un escenario hecho en Blender o sacado de otro juego: su malla es el suelo y encima "
                       "pones cebollas, piezas y enemigos."));
    }
    ImGui::EndChild();
    ImGui::SameLine(0.0f, 24.0f);
    if (ImGui::BeginChild("##home_right", ImVec2(rightWidth, 0.0f))) drawMyMaps(rightWidth);
    ImGui::EndChild();
}

// Each way to start a map first loads it, then has applyNewMapMode adapt it, then sets screen to
// 3. The order matters, as applyNewMapMode works on whatever map is open at that moment.
void App::drawNewMap() {
    if (ImGui::Button(ambrel::tr("< Cambiar modo"), ImVec2(170.0f, 34.0f))) {
        newMapMode = 0;
        // Leaves at once, since the rest of the page would be drawn for mode 0, which has no name
        // or templates here.
        return;
    }
    ImGui::SameLine(0.0f, 16.0f);
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 7.0f);
    const char* modeName = newMapMode == 1   ? "VS"
                           : newMapMode == 2 ? ambrel::tr("Solo")
                           : newMapMode == 4 ? ambrel::tr("Coop")
                                             : ambrel::tr("Campaña");
    ImGui::TextColored(kHeading, "%s%s", ambrel::tr("Mapa nuevo para: "), modeName);
    ImGui::Spacing();
    // A campaign starts from its own list.
    if (newMapMode == 8) {
        drawCampaignList();
        return;
    }
    sectionTitle(ambrel::tr("Empieza en blanco"));
    noteText(ambrel::tr("Elige el tamaño y la forma del suelo para empezar. Después puedes cambiarlos como quieras."));
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(ambrel::tr("Tamaño"));
    static constexpr const char* kSizes[3] = {"Pequeño", "Mediano", "Grande"};
    // The value is used as an index into kNewMapScales below, so it is forced into 0 to 2 first.
    newMapSize = std::clamp(newMapSize, 0, 2);
    for (int size = 0; size < 3; ++size) {
        ImGui::SameLine(0.0f, size == 0 ? 16.0f : 8.0f);
        if (toggleButton(ambrel::tr(kSizes[size]), newMapSize == size, ImVec2(130.0f, 30.0f))) newMapSize = size;
    }
    const double scale = kNewMapScales[newMapSize];
    ImGui::SameLine(0.0f, 16.0f);
    // The escape is the UTF-8 form of the × sign. "Pequeño" shows 2400 × 1350 and "Grande" 4800 ×
    // 2700.
    ImGui::TextColored(kStatusNeutral, "%.0f \xC3\x97 %.0f", kBlankWidth * scale, kBlankDepth * scale);
    ImGui::Spacing();
    // Five buttons with four gaps of 18, which make the 72. With 800 pixels free each side is
    // 145.6; the limits keep the buttons between 96 and 150.
    const float side = std::clamp((ImGui::GetContentRegionAvail().x - 72.0f) / 5.0f, 96.0f, 150.0f);
    for (int shape = 0; shape < 5; ++shape) {
        if (shape > 0) ImGui::SameLine(0.0f, 18.0f);
        if (shapeButton(*this, kGroundShapes[shape].id, shape, ambrel::tr(kGroundShapes[shape].label), side)) {
            // The shape is passed as its position in kGroundShapes, so reordering that table also
            // changes what each number means to newMap.
            newMap(shape, scale, newMapMode == 1);
            applyNewMapMode();
            screen = 3;
        }
    }
    ImGui::Spacing();
    const float cardWidth = std::clamp((ImGui::GetContentRegionAvail().x - 80.0f) / 6.0f, 112.0f, 148.0f);
    // True only on the frame in which a card was clicked and its map is already loaded, so the
    // mode can be applied straight away.
    if (drawTemplates(cardWidth, newMapMode)) {
        applyNewMapMode();
        screen = 3;
    }
    ImGui::Spacing();
    if (drawStageChooser()) {
        applyNewMapMode();
        screen = 3;
    }
    if (newMapMode == 1) {
        ImGui::Spacing();
        sectionTitle(ambrel::tr("O bien"));
        // The arena keeps its own modes.
        if (ImGui::Button(ambrel::tr("Copiar la arena del juego"), ImVec2(240.0f, 40.0f))) {
            newFromArena();
            screen = 3;
        }
    }
}

void App::applyNewMapMode() {
    // With 0 no mode was chosen, and a campaign is started from its own list, so in both cases the
    // map is left as it is.
    if (newMapMode == 0 || newMapMode == 8) return;
    // The changes are made on a copy and handed over whole through reset, with the path the
    // document already has.
    ambrel::MapDoc copy = doc.doc;
    if (newMapMode == 2 || newMapMode == 4) {
        // Comes before the look at the objective and the captain, which belong to the story this
        // call sets up. The second argument is true for coop.
        enableStory(copy, newMapMode == 4);
        // A mission to collect ship parts needs one to collect: a blank start has none and would
        // not compile. One stands near the captain.
        if (copy.story.objective == "parts" && copy.story.parts.empty()) {
            const ambrel::MapPlacement& captain = copy.story.captains[0];
            // With the captain at x = -500 the part stands at x = -200, on the same z.
            copy.story.parts.push_back(ambrel::StoryPart{"uf01", captain.x + kFirstPartAhead, captain.z});
        }
    }
    // Replaces the modes instead of adding to them: a template made for several modes ends up with
    // just the chosen one.
    copy.modes = static_cast<std::uint32_t>(newMapMode);
    doc.reset(copy, doc.path);
}

// Draws the cards whose modes share a bit with the mask and returns true once a clicked one has
// become the open map. Without a fitting template it draws nothing, not even the heading.
bool App::drawTemplates(float cardWidth, int modeMask) {
    std::vector<MapTemplate> shown;
    for (const MapTemplate& entry : templateList()) {
        // Entries without a build function are dropped here, which is why the clicked one can be
        // built below without another test.
        if ((entry.modes & static_cast<std::uint32_t>(modeMask)) != 0 && entry.build != nullptr) shown.push_back(entry);
    }
    if (shown.empty()) return false;
    sortTemplates(shown);
    sectionTitle(ambrel::tr("O empieza con una plantilla"));
    noteText(ambrel::tr("Mapas ya hechos, listos para jugar o para cambiarlos a tu gusto."));
    // With 1000 pixels free and cards of 148, 1000 / 164 gives 6 columns. The lower limit of 1
    // keeps a narrow window from getting none.
    const int columns = std::max(1, static_cast<int>(ImGui::GetContentRegionAvail().x / (16.0f + cardWidth)));
    const MapTemplate* clicked = nullptr;  // into `shown`, which outlives its use
    int column = 0;
    for (const MapTemplate& card : shown) {
        const MapTemplate* entry = &card;
        ImGui::PushID(entry->id.c_str());
        ImGui::BeginGroup();
        // Kept from before the picture is drawn, because the badge goes over that corner
        // afterwards and the cursor has moved on by then.
        const ImVec2 corner = ImGui::GetCursorScreenPos();
        const float groupLeft = ImGui::GetCursorPosX();
        const ImVec2 pictureSize(cardWidth, kPictureAspect * cardWidth);
        // A picture number of 0 means there is none to show; a plain button of about the same size
        // takes its place, so the card can still be clicked.
        if (const unsigned int picture = templateThumb(*entry); picture != 0) {
            if (ImGuiCompat::ImageButton("##t", reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(picture)),
                                         pictureSize)) {
                clicked = entry;
            }
        } else if (ImGui::Button("...", ImVec2(pictureSize.x + 8.0f, pictureSize.y + 8.0f))) {
            clicked = entry;
        }
        const char* badge = ambrel::tr(entry->easy ? "Fácil" : "Completa");
        const ImVec2 badgeText = ImGui::CalcTextSize(badge);
        const ImVec2 badgeMin(corner.x + 6.0f, corner.y + 6.0f);
        ImDrawList* list = ImGui::GetWindowDrawList();
        // The box is the text plus 12 by 4 pixels, which leaves 6 at each side and 2 above and
        // below it.
        list->AddRectFilled(badgeMin, ImVec2(badgeMin.x + badgeText.x + 12.0f, badgeMin.y + badgeText.y + 4.0f),
                            entry->easy ? kEasyBadge : kFullBadge, 8.0f);
        list->AddText(ImVec2(badgeMin.x + 6.0f, badgeMin.y + 2.0f), IM_COL32_WHITE, badge);
        ImGui::PushTextWrapPos(groupLeft + cardWidth + 8.0f);
        ImGui::TextUnformatted(ambrel::tr(entry->name.c_str()));
        ImGui::PopTextWrapPos();
        ImGui::EndGroup();
        // After EndGroup the whole card counts as the last item, so the tooltip shows over the
        // name as well as the picture.
        if (ImGui::IsItemHovered()) {
            ImGui::SetTooltip("%s\n\n%s", ambrel::tr(entry->description.c_str()),
                              ambrel::tr(entry->easy ? "Fácil: sencilla, buena para empezar."
                                                     : "Completa: con de todo, para quien ya sabe."));
        }
        ImGui::PopID();
        if (++column < columns) {
            ImGui::SameLine(0.0f, 12.0f);
        } else {
            column = 0;
        }
    }
    // An unfinished last row ends with a SameLine, which would pull the next section up beside the
    // cards.
    if (column != 0) ImGui::NewLine();
    if (clicked == nullptr) return false;
    // Built only after the loop, when every id and group opened for the cards has been closed
    // again.
    startUnsavedMap(clicked->build());
    // The name is read from the document after the new map has been loaded, so it is that map's
    // own.
    notify(0, std::string(ambrel::tr("Plantilla cargada: ")) + doc.doc.name);
    return true;
}

}  // namespace am
