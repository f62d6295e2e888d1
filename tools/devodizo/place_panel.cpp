// The Place tool's catalogue: every thing a map can take, in collapsible sections of cards (or
// rows), the user's own meshes imported into the map's folder, and the strip under the view that
// shows the same catalogue wide.
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "maplib/document/catalogues.h"
#include "maplib/document/text_table.h"
#include "maplib/history/element_ref.h"
#include "maplib/meshimport/mesh_import.h"
#include "platform/files.h"
#include "tools/common/config.h"
#include "tools/common/imgui_compat.h"
#include "tools/common/native_dialogs.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/cards.h"
#include "tools/devodizo/content/asset_thumbnail.h"
#include "tools/devodizo/content/place_catalog.h"
#include "tools/devodizo/content/stage_lists.h"
#include "tools/devodizo/element_models.h"
#include "tools/devodizo/icons.h"
#include "tools/devodizo/notifications.h"
#include "tools/devodizo/panel_widgets.h"
#include "tools/devodizo/slugs.h"

namespace am {

namespace {

// PlaceItem holds its kind as a plain 32-bit number, so the enum values are converted once here
// and compared directly below.
constexpr auto kindOf(ElementKind kind) { return static_cast<std::uint32_t>(kind); }
constexpr std::uint32_t kPelletKind = kindOf(ElementKind::Pellet);
constexpr std::uint32_t kVsPieceKind = kindOf(ElementKind::VsPiece);
constexpr std::uint32_t kPropKind = kindOf(ElementKind::Prop);
constexpr std::uint32_t kEnemyKind = kindOf(ElementKind::Enemy);
constexpr std::uint32_t kConstructionKind = kindOf(ElementKind::Construction);
constexpr std::uint32_t kCourseGenKind = kindOf(ElementKind::CourseGen);
constexpr std::uint32_t kStoryOnionKind = kindOf(ElementKind::StoryOnion);
constexpr std::uint32_t kStoryPartKind = kindOf(ElementKind::StoryPart);

const ImVec4 kHint(0.59f, 0.62f, 0.56f, 1.0f);
const ImVec4 kHeading(0.9f, 0.87f, 0.62f, 1.0f);
const ImVec4 kSelectedRow(0.52f, 0.66f, 0.25f, 1.0f);
constexpr float kCardWidth = 88.0f;
constexpr float kCardGap = 6.0f;
constexpr int kDecorColumns = 3;
// The caption of a ship part: its name and carriers line cut as the card's texts are.
constexpr std::size_t kCarriersLineBytes = 95;
constexpr std::size_t kCaptionBytes = 159;
// Model warnings: the triangles of a heavy model and the extent of a large one.
constexpr std::int32_t kHeavyTriangles = 10000;
constexpr float kLargeExtent = 3000.0f;

// The view settings of the catalogue, shared by the side panel and the strip for the run.
struct PlaceView {
    int pelletColour = 0;  // 0 red, 1 blue, 2 yellow
    int pelletNumber = 1;
    float importScale = 1.0f;
    // Chooses between cards and rows in drawCatalogItem alone; the grids of drawPlaceGrid show
    // cards in either state.
    bool list = false;
};
PlaceView& placeView() {
    static PlaceView view;
    return view;
}

// These three helpers translate the Spanish text themselves, so callers pass the untranslated
// string and not the result of tr.
void sectionTitle(const char* spanish) { ImGuiCompat::SeparatorText(ambrel::tr(spanish)); }
void hint(const char* spanish) { hintText(ambrel::tr(spanish)); }
bool section(const char* spanish, Icon icon, bool open) {
    return sectionHeader(ambrel::tr(spanish), icon, open ? ImGuiTreeNodeFlags_DefaultOpen : 0);
}

// Without a line break find gives npos, and substr then returns the whole text.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

std::string cut(std::string text, std::size_t bytes) {
    if (text.size() > bytes) text.resize(bytes);
    return text;
}

// The name goes on the first line because drawPlaceGrid prints only that under the picture; the
// carriers line appears in the tooltip. The carriers line is cut at 95 bytes and the joined
// caption at 159.
std::string partCaption(const ambrel::ShipPartInfo& part) {
    char line[kCarriersLineBytes + 1];
    std::snprintf(line, sizeof line, ambrel::tr("La levantan %d Budlet (más rápido con %d)"), part.carriers,
                  part.maxCarriers);
    return cut(std::string(ambrel::tr(part.name)) + "\n" + line, kCaptionBytes);
}

// Returns a pointer into the given vector, so it must not be kept after the entries change. Null
// means that the path is not among them.
const ambrel::AssetEntry* entryOf(const std::vector<ambrel::AssetEntry>& entries, const std::string& path) {
    for (const ambrel::AssetEntry& entry : entries) {
        if (entry.path == path) return &entry;
    }
    return nullptr;
}

// Gives at most one warning, and the triangle count comes first: a model that is both heavy and
// large is reported as heavy. Null means there is nothing to warn about.
const char* modelWarning(const ambrel::AssetEntry& entry) {
    if (entry.triangles > kHeavyTriangles) return ambrel::tr("Aviso: modelo muy pesado");
    for (int axis = 0; axis < 3; ++axis) {
        // The bounds hold three minima followed by three maxima, so axis + 3 is the maximum that
        // belongs to axis. An extent of exactly 3000 raises no warning.
        if (entry.bounds[static_cast<std::size_t>(axis + 3)] - entry.bounds[static_cast<std::size_t>(axis)] >
            kLargeExtent)
            return ambrel::tr("Aviso: modelo muy grande");
    }
    return nullptr;
}

bool startsWithAny(const std::string& path, std::initializer_list<const char*> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(), [&path](const char* p) { return path.starts_with(p); });
}

ImTextureID textureId(unsigned int texture) {
    // The detour through uintptr_t widens the number to pointer size before the cast.
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture));
}

}  // namespace

std::string placeThumbKey(const PlaceItem& item, const std::string& dataDir) { return placeItemModel(item, dataDir); }

void App::drawPlaceGrid(const char* gridId, const std::vector<PlaceCard>& cards) {
    ImGui::PushID(gridId);
    // Each card takes its width plus a gap, except that the last needs no gap, which is why one
    // gap is added to the available width. With 300 pixels, 306 / 94 gives 3 columns. A very
    // narrow panel still gets two.
    const int columns =
        std::max(2, static_cast<int>((ImGui::GetContentRegionAvail().x + kCardGap) / (kCardWidth + kCardGap)));
    int column = 0;
    for (const PlaceCard& card : cards) {
        // The item's id separates the widgets of one grid, so ids must differ within the list of
        // cards.
        ImGui::PushID(card.item.id.c_str());
        if (column > 0) ImGui::SameLine(0.0f, kCardGap);
        const unsigned int picture = thumbFor(placeThumbKey(card.item, config.assetsDir + "/dataDir"));
        const std::string caption = firstLine(card.caption);
        // The grid compares ids because many of its items, such as enemies and ship parts, have an
        // empty model. drawCatalogItem compares the model path instead.
        const bool selected = place.kind == card.item.kind && place.id == card.item.id;
        if (catalogCard(*this, picture, caption, selected, kCardWidth, false)) choosePlaceItem(card.item);
        // The hover test here and the drag source below both refer to the last item drawn, so no
        // other widget may come between them and the card.
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", card.caption.c_str());
        if (ImGui::BeginDragDropSource(ImGuiDragDropFlags_SourceNoHoldToOpenOthers))
            beginPlaceDrag(card.item, picture != 0 ? textureId(picture) : ImTextureID(), caption.c_str());
        // Back at 0 after a full row, which makes the next card skip SameLine and start a new
        // line.
        column = (column + 1) % columns;
        ImGui::PopID();
    }
    if (column != 0) ImGui::NewLine();
    ImGui::PopID();
}

// Draws one model as a card or as a row, with its tooltip, favourites menu and drag source. The
// column counter belongs to the caller, who sets it to 0 where a new block starts; it advances
// only for cards and stays put in list mode.
void App::drawCatalogItem(const PlaceItem& item, const std::string& caption, const std::string& tooltip,
                          const char* menuId, const char* dragLabel, int& column) {
    const std::string& path = item.model;
    ImGui::PushID(path.c_str());
    const bool selected = place.kind == item.kind && place.model == path;
    const bool favourite = isFavorite(path);
    bool clicked = false;
    if (!placeView().list) {
        if (column > 0) ImGui::SameLine(0.0f, kCardGap);
        clicked = catalogCard(*this, thumbFor(path), caption, selected, kCardWidth, favourite);
        column = (column + 1) % kDecorColumns;
    } else {
        // The flag was read before the click is handled, so the push here and the pop below agree
        // even when this very row becomes the choice.
        if (selected) ImGui::PushStyleColor(ImGuiCol_Header, kSelectedRow);
        // ImGui shows the text before ## and uses the whole string as the ID, so two rows with the
        // same caption remain separate.
        const std::string row = (favourite ? std::string("[F] ") : std::string()) + caption + "##" + path;
        clicked = ImGui::Selectable(row.c_str(), selected);
        if (selected) ImGui::PopStyleColor();
    }
    if (clicked) choosePlaceItem(item);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tooltip.c_str());
    if (ImGui::BeginPopupContextItem(menuId)) {
        if (ImGui::MenuItem(favourite ? ambrel::tr("Quitar de favoritos") : ambrel::tr("Añadir a favoritos"))) {
            // The flag from the start of this call decides both the menu's text and what it does.
            // The changed list is saved straight away.
            if (favourite) {
                std::erase(config.favorites, path);
            } else {
                config.favorites.push_back(path);
            }
            config.save();
        }
        ImGui::EndPopup();
    }
    if (ImGui::BeginDragDropSource(ImGuiDragDropFlags_SourceNoHoldToOpenOthers)) {
        // This payload is the bare path with its ending zero, hence the + 1. It has another type
        // name and layout than the AM_PLACE payload, so a drop target has to handle the two
        // separately.
        ImGui::SetDragDropPayload("AM_ASSET", path.c_str(), path.size() + 1);
        ImGui::TextUnformatted(dragLabel);
        ImGui::EndDragDropSource();
    }
    ImGui::PopID();
}

// Draws the catalogue from top to bottom, with the document deciding which parts appear: the
// mission sections need the story, the VS ship parts need the VS mode, and a map built on a game
// course stops before the decoration. Cards are gathered again on each call and only for open
// sections, so edits to the map show without any refresh step.
void App::drawPlacePanel() {
    ambrel::MapDoc& map = doc.doc;
    PlaceView& view = placeView();
    sectionTitle("¿Qué quieres poner?");
    hint("Elige algo y haz clic en el mapa. Puedes poner varios seguidos.");

    if (map.story.enabled) {
        if (section("Misión: piezas para la nave", Icon::Gear, true)) {
            hint("En solo y coop: hay que llevarlas a la nave. Cada pieza solo puede estar una vez.");
            std::vector<PlaceCard> cards;
            for (const ambrel::ShipPartInfo& part : ambrel::shipPartCatalog()) {
                // A story part already on the map gets no card, which keeps each part to one
                // placement. Once it is removed from the map, the next draw offers it again.
                const bool placed = std::any_of(map.story.parts.begin(), map.story.parts.end(),
                                                [&part](const ambrel::StoryPart& p) { return p.id == part.id; });
                if (!placed) cards.push_back({{kStoryPartKind, "", part.id}, partCaption(part)});
            }
            drawPlaceGrid("storyparts", cards);
        }
        if (section("Misión: cebollas", Icon::Pellet, false)) {
            hint("En solo y coop: una de cada color como mucho. Hace falta la de cada color de Budlet del principio.");
            // The position in this table is the onion's colour number and, as text, its id: 0
            // blue, 1 red, 2 yellow. The pellet colours further down start with red instead, so
            // the two tables cannot be exchanged.
            static constexpr const char* kOnions[3] = {"Azul", "Roja", "Amarilla"};
            for (int colour = 0; colour < 3; ++colour) {
                if (colour > 0) ImGui::SameLine();
                const bool taken = std::any_of(map.story.onions.begin(), map.story.onions.end(),
                                               [colour](const ambrel::StoryOnion& o) { return o.color == colour; });
                const std::string label = std::to_string(colour);
                // A colour the map already has is drawn but cannot be clicked, which limits the
                // map to one onion of each.
                ImGui::BeginDisabled(taken);
                if (accentButton(ambrel::tr(kOnions[colour]), place.kind == kStoryOnionKind && place.id == label,
                                 ImVec2(90.0f, 32.0f)))
                    place = {kStoryOnionKind, "", label};
                ImGui::EndDisabled();
            }
        }
    }
    // The mode is tested first, so without VS not even the section's header is drawn. Unlike the
    // story parts, these cards stay available after one has been placed.
    if ((map.modes & ambrel::kModeVs) != 0 && section("Piezas de la nave", Icon::Gear, true)) {
        hint("Lo que hay que llevar al cohete. Las grandes necesitan muchos Budlet y dan más puntos.");
        std::vector<PlaceCard> cards;
        for (const ambrel::ShipPartInfo& part : ambrel::shipPartCatalog())
            cards.push_back({{kVsPieceKind, "", part.id}, partCaption(part)});
        drawPlaceGrid("parts", cards);
    }
    if (section("Pastillas", Icon::Pellet, false)) {
        static constexpr const char* kColours[3] = {"Roja", "Azul", "Amarilla"};
        static constexpr int kNumbers[4] = {1, 5, 10, 20};
        for (int colour = 0; colour < 3; ++colour) {
            if (colour > 0) ImGui::SameLine();
            // Colour and number only set up the wide button below. Changing them does not touch
            // the current choice, so an earlier pellet stays selected until that button is
            // clicked.
            if (accentButton(ambrel::tr(kColours[colour]), view.pelletColour == colour, ImVec2(80.0f, 0.0f)))
                view.pelletColour = colour;
        }
        for (int i = 0; i < 4; ++i) {
            if (i > 0) ImGui::SameLine();
            const std::string label = std::to_string(kNumbers[i]);
            if (accentButton(label.c_str(), view.pelletNumber == kNumbers[i], ImVec2(58.0f, 0.0f)))
                view.pelletNumber = kNumbers[i];
        }
        // Built after the buttons, so a click on a colour or number already shows in this frame's
        // label.
        const std::string id = pelletId(view.pelletColour, view.pelletNumber);
        // One format for the whole label, so that each language orders its own words.
        char label[96];
        std::snprintf(label, sizeof label, ambrel::tr("Pastilla %s de %d"), ambrel::tr(kColours[view.pelletColour]),
                      view.pelletNumber);
        if (accentButton(label, place.kind == kPelletKind && place.id == id, ImVec2(-1.0f, 32.0f)))
            place = {kPelletKind, "", id};
        hint("Al llevarla a la cebolla de su color salen Budlet nuevos (tantos como su número).");
    }
    auto enemies = [](bool bosses) {
        std::vector<PlaceCard> cards;
        for (const ambrel::EnemyInfo& enemy : ambrel::enemyCatalog()) {
            // A bossType from 0 to 3 marks a boss and any other value, such as -1, an ordinary
            // enemy. Comparing that result with the wanted kind puts each catalogue entry in
            // exactly one of the two sections.
            if ((enemy.bossType >= 0 && enemy.bossType <= 3) != bosses) continue;
            cards.push_back({{kEnemyKind, "", enemy.id},
                             std::string(ambrel::tr(enemy.name)) + "\n" + ambrel::tr(enemy.description)});
        }
        return cards;
    };
    if (section("Enemigos", Icon::Creature, false)) drawPlaceGrid("enemies", enemies(false));
    if (section("Jefes", Icon::Crown, false)) {
        hint("Enormes y muy peligrosos: mejor en mapas grandes.");
        drawPlaceGrid("bosses", enemies(true));
    }
    if (section("Construcciones", Icon::Bridge, false)) {
        hint(
            "Funcionan como en el juego: los Budlet construyen puentes y rampas, empujan bloques y derriban "
            "puertas.");
        std::vector<PlaceCard> cards;
        for (const ambrel::ConstructionInfo& object : ambrel::constructionCatalog())
            cards.push_back({{kConstructionKind, "", object.id},
                             std::string(ambrel::tr(object.name)) + "\n" + ambrel::tr(object.description)});
        drawPlaceGrid("objects", cards);
    }
    // The catalogue is fetched before the header because an empty one hides the whole section.
    const std::vector<PlaceEntry>& gens = buildPlaceCatalog(config.assetsDir + "/dataDir");
    if (!gens.empty() && section("Objetos del juego (como en la historia)", Icon::Dots, false)) {
        hint(
            "Los mismos generadores que los niveles originales: el juego los crea y los recuerda de un día a otro. "
            "Al elegir uno, puedes cambiar su radio, cuántos salen o su giro.");
        // Works through runs of neighbouring entries with the same group: for groups A, A, B the
        // first round takes 0 and 1 and the second takes 2. The entries must arrive ordered by
        // group, or a group would get a second heading. The inner loop accepts at least the entry
        // at i, so the outer one always advances.
        for (std::size_t i = 0; i < gens.size();) {
            std::size_t end = i;
            std::vector<PlaceCard> cards;
            for (; end < gens.size() && gens[end].group == gens[i].group; ++end) {
                // A generator without a label of its own is shown by its key.
                const std::string text = gens[end].gen.label.empty() ? gens[end].key : gens[end].gen.label;
                cards.push_back({{kCourseGenKind, "", gens[end].key}, text});
            }
            ImGui::TextColored(kHint, "%s", ambrel::tr(gens[i].group.c_str()));
            drawPlaceGrid(gens[i].group.c_str(), cards);
            i = end;
        }
    }
    // The return below also skips the saved pieces, the mesh import and the advanced list, so a
    // section meant for course maps has to be placed above it.
    if (!map.course.empty()) {
        drawCutoutPanel();
        hint("En los escenarios del juego todavía no se puede añadir decoración: el nivel ya trae la suya.");
        return;
    }
    if (section("Piezas de los niveles del juego", Icon::Dots, false)) {
        hint(
            "Latas, tocones, raíces, botellas, rocas... sacadas de los escenarios del juego (de tu copia: el mapa "
            "solo guarda de dónde).");
        std::vector<PlaceCard> cards;
        for (const CutoutPiece& piece : cutoutCatalog())
            cards.push_back({{kPropKind, cutoutId(piece), piece.id}, ambrel::tr(piece.label)});
        drawPlaceGrid("officialpieces", cards);
    }
    if (!config.pieces.empty() && section("Mis piezas (recortes de escenarios)", Icon::Dots, false)) {
        hint(
            "Trozos de los niveles del juego que has guardado (troncos, raíces, latas, rocas...). Se pisan y se ven "
            "igual que en el nivel. Con «Quitar» sale de la biblioteca.");
        std::vector<PlaceCard> cards;
        // The saved pair is name first and id second, and the item takes them the other way round:
        // the id becomes the model and the name becomes the item's id.
        for (const auto& [name, id] : config.pieces) cards.push_back({{kPropKind, id, name}, name});
        drawPlaceGrid("pieces", cards);
        for (std::size_t i = 0; i < config.pieces.size(); ++i) {
            // All the buttons have the same label, so the index is what tells them apart for
            // ImGui.
            ImGui::PushID(static_cast<int>(i));
            const bool removed = ImGui::SmallButton(ambrel::tr("Quitar"));
            ImGui::SameLine();
            ImGui::TextUnformatted(config.pieces[i].first.c_str());
            ImGui::PopID();
            // Erasing shifts the entries after it, so the loop stops and the remaining rows are
            // drawn on the next frame. PopID has already run by then, which keeps the ID stack
            // balanced despite the break.
            if (removed) {
                config.pieces.erase(config.pieces.begin() + static_cast<std::ptrdiff_t>(i));
                config.save();
                break;
            }
        }
    }
    if (section("Mallas propias (OBJ o DAE)", Icon::Dots, false)) drawMeshImport();

    // The decoration's heading with its icon.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The icon goes straight into the draw list and takes up no layout space; the indent below
    // makes room for it beside the title.
    drawIcon(ImGui::GetWindowDrawList(), ImVec2(at.x + 9.0f, at.y + 0.55f * ImGui::GetFontSize()), 8.0f, Icon::Flower,
             ImGui::GetColorU32(ImGuiCol_Text));
    ImGui::Indent(24.0f);
    sectionTitle("Decoración");
    ImGui::Unindent(24.0f);
    drawDecorFilters();
    // The search text and the texts it is compared with both pass through foldAccents, so that
    // they are matched in the same form. The advanced list further down uses this same string.
    const std::string search = foldAccents(decorSearch);
    int column = 0;
    const char* lastGroup = nullptr;
    for (const DecorationEntry& decoration : decorationCatalog()) {
        const std::string name = ambrel::tr(decoration.label);
        const std::string group = ambrel::tr(decoration.group);
        if (!search.empty() &&
            foldAccents(name + " " + decoration.asset + " " + group).find(search) == std::string::npos)
            continue;
        if (!passesDecorFilters(decoration.asset)) continue;
        // The heading waits for the first entry that passes the filters, so a group with no
        // matches shows no title. Groups are compared by content, and their entries must stand
        // together in the catalogue to share one heading.
        if (lastGroup == nullptr || std::string(lastGroup) != decoration.group) {
            if (column != 0) ImGui::NewLine();
            // Without the reset, the first card of the new group would be put on the same line as
            // its heading.
            column = 0;
            ImGui::TextColored(kHint, "%s", group.c_str());
            lastGroup = decoration.group;
        }
        char tip[512];
        // A decoration that is missing from the asset entries keeps its card and can still be
        // chosen; its tooltip then has just the name and path, with no triangle counts or warning.
        if (const ambrel::AssetEntry* entry = entryOf(assetEntries(), decoration.asset)) {
            const char* warning = modelWarning(*entry);
            std::snprintf(tip, sizeof tip, "%s\n%s\n%s: %d · %s: %d%s%s", name.c_str(), decoration.asset,
                          ambrel::tr("Triángulos"), entry->triangles, ambrel::tr("Triángulos de colisión"),
                          entry->collisionTris, warning != nullptr ? "\n" : "", warning != nullptr ? warning : "");
        } else {
            std::snprintf(tip, sizeof tip, "%s\n%s", name.c_str(), decoration.asset);
        }
        // The item's model is the asset path, by which drawCatalogItem finds selection and
        // favourites, and its id is the translated name.
        drawCatalogItem({kPropKind, decoration.asset, name}, name, tip, "##asset_ctx", name.c_str(), column);
    }
    if (column != 0) ImGui::NewLine();

    if (section("Más cosas del juego (avanzado)", Icon::Dots, false)) {
        hint("Cualquier modelo del juego como decoración. Algunos se ven raros o son muy grandes.");
        // The counter is shared with the decoration list above and starts again for this section.
        column = 0;
        for (const ambrel::AssetEntry& entry : assetEntries()) {
            // Only entries of kind 0 that have no error recorded go on to the tests below. Those
            // drop whole categories, models that decorationName knows and certain folders, before
            // the user's search and filters are applied.
            if (entry.kind != 0 || !entry.error.empty()) continue;
            if (entry.category == "terrain" || entry.category == "effects" || entry.category == "ship_parts" ||
                entry.category == "pellets" || entry.category == "enemies" || entry.category == "budlet")
                continue;
            if (decorationName(entry.path) != nullptr) continue;
            // Prefixes need not end at a folder: "objects/slimeEff" and "objects/rocket/rocket"
            // leave out each path that begins that way.
            if (startsWithAny(entry.path,
                              {"shapes/", "testdata/", "intro/", "objects/gate/", "objects/bridge/", "objects/slimeEff",
                               "objects/water/", "objects/fl_water/", "objects/goal/", "objects/budlhead/",
                               "objects/rocket/rocket", "objects/ufo/", "cinemas/titles/"}))
                continue;
            if (!search.empty() && foldAccents(entry.path + " " + entry.category).find(search) == std::string::npos)
                continue;
            if (!passesDecorFilters(entry.path)) continue;
            const char* warning = modelWarning(entry);
            char tip[512];
            std::snprintf(tip, sizeof tip, "%s\n%s: %d\n%s: %d\n%s: %.0f × %.0f × %.0f%s%s", entry.path.c_str(),
                          ambrel::tr("Triángulos"), entry.triangles, ambrel::tr("Triángulos de colisión"),
                          entry.collisionTris, ambrel::tr("Dimensiones"),
                          static_cast<double>(entry.bounds[3] - entry.bounds[0]),
                          static_cast<double>(entry.bounds[4] - entry.bounds[1]),
                          static_cast<double>(entry.bounds[5] - entry.bounds[2]), warning != nullptr ? "\n" : "",
                          warning != nullptr ? warning : "");
            const std::size_t slash = entry.path.find_last_of('/');
            const std::string file = entry.path.substr(slash == std::string::npos ? 0 : slash + 1);
            // A card shows the file name without folder and extension, so "objects/a/b.mod"
            // becomes "b". A row has the space for the whole path.
            const std::string caption = view.list ? entry.path : file.substr(0, file.find_last_of('.'));
            drawCatalogItem({kPropKind, entry.path, entry.path}, caption, tip, "##catalog_ctx", entry.path.c_str(),
                            column);
        }
        if (column != 0) ImGui::NewLine();
    }
}

// Draws the search box, tabs, view buttons and filters that both decoration lists obey. It runs
// before those lists, so a change made here applies to them in the same frame.
void App::drawDecorFilters() {
    PlaceView& view = placeView();
    ImGui::SetNextItemWidth(-1.0f);
    ImGui::InputTextWithHint("##decorsearch", ambrel::tr("Buscar..."), decorSearch, sizeof decorSearch);
    static constexpr const char* kTabs[3] = {"Todos", "Favoritos", "Recientes"};
    static constexpr float kTabWidths[3] = {72.0f, 88.0f, 88.0f};
    for (int tab = 0; tab < 3; ++tab) {
        if (tab > 0) ImGui::SameLine();
        if (accentButton(ambrel::tr(kTabs[tab]), decorFilter.tab == tab, ImVec2(kTabWidths[tab], 0.0f)))
            decorFilter.tab = tab;
    }
    if (accentButton(ambrel::tr("Cuadrícula"), !view.list, ImVec2(100.0f, 0.0f))) view.list = false;
    ImGui::SameLine();
    if (accentButton(ambrel::tr("Lista"), view.list, ImVec2(80.0f, 0.0f))) view.list = true;
    static constexpr const char* kCategories[4] = {"Todas las categorías", "Plantas", "Objetos", "Otros"};
    static constexpr const char* kCosts[3] = {"Cualquier coste", "Ligero", "Medio"};
    // The stored value is the position in the names table, so it must lie between 0 and count - 1,
    // and reordering a table changes what an already stored value selects.
    auto combo = [](const char* id, int& value, const char* const* names, int count) {
        ImGui::SetNextItemWidth(-1.0f);
        // EndCombo may be called only when BeginCombo returned true, that is, while the list is
        // open.
        if (ImGui::BeginCombo(id, ambrel::tr(names[value]))) {
            for (int i = 0; i < count; ++i) {
                if (ImGui::Selectable(ambrel::tr(names[i]), i == value)) value = i;
            }
            ImGui::EndCombo();
        }
    };
    combo("##Categoría", decorFilter.category, kCategories, 4);
    combo("##Coste", decorFilter.cost, kCosts, 3);
    ImGui::Checkbox(ambrel::tr("Solo con colisión"), &decorFilter.collisionOnly);
}

// Imports a mesh into the map's folder and lists the ones already there. Both need a map that has
// been saved, since the files live beside it; until then only the hints are drawn.
void App::drawMeshImport() {
    hint(
        "Partes del nivel hechas en Blender u otro programa (.obj con su .mtl, o .dae, y texturas PNG o JPG): "
        "suelos, troncos, cuevas, puentes... Se guardan en la carpeta del mapa y viajan con él.");
    const std::string folder = mapFolder();
    if (doc.path.empty() || folder.empty()) {
        hint("Guarda el mapa primero: las mallas van en su carpeta.");
        return;
    }
    PlaceView& view = placeView();
    ImGui::SetNextItemWidth(160.0f);
    // The clamp flag also limits numbers typed in by hand, so the scale stays between 0.01 and
    // 1000 and cannot become zero or negative.
    ImGui::DragFloat(ambrel::tr("Escala al importar"), &view.importScale, 0.1f, 0.01f, 1000.0f, "%.2f",
                     ImGuiSliderFlags_AlwaysClamp);
    if (ImGui::Button(ambrel::tr("Importar OBJ o DAE...")) && dialogsUsable()) {
        const std::filesystem::path chosen =
            openFileDialog(ambrel::tr("Elige la malla"), ambrel::tr("Malla OBJ o DAE"), "*.obj *.OBJ *.dae *.DAE");
        // Stays empty when the conversion throws, and the test after the catch then skips the
        // import. An empty string therefore stands for nothing to import, whatever the reason.
        std::string source;
        try {
            source = toUtf8(chosen);
        } catch (const std::exception&) {
            // A Windows name with an unpaired surrogate has no UTF-8 form to read it by.
            notify(2, ambrel::tr("No se pudo importar: "));
        }
        if (!source.empty()) {
            std::string asset, error;
            ObjInfo info;
            if (saveImportedMesh(source, folder, view.importScale, asset, info, error)) {
                // The import may have written over a file that was already loaded, so the model
                // held for that path is dropped; otherwise the old shape could go on being drawn.
                forgetGpuModel(assetFilePath(asset));
                char text[256];
                std::snprintf(text, sizeof text,
                              ambrel::tr("Malla importada: %zu triángulos, mide %.0f × %.0f × %.0f. Haz clic en el "
                                         "mapa para ponerla."),
                              static_cast<std::size_t>(info.triangles),
                              static_cast<double>(info.boundsMax[0] - info.boundsMin[0]),
                              static_cast<double>(info.boundsMax[1] - info.boundsMin[1]),
                              static_cast<double>(info.boundsMax[2] - info.boundsMin[2]));
                std::string message = text;
                if (!info.warnings.empty()) message += "\n" + info.warnings;
                // A clean import is reported with level 0, one with warnings with level 1, and the
                // failures in this function with level 2.
                notify(info.warnings.empty() ? 0 : 1, message);
                // The new mesh becomes the current choice, with its asset id as both model and id.
                place = {kPropKind, asset, asset};
            } else {
                notify(2, ambrel::tr("No se pudo importar: ") + readableParserMessage(error));
            }
        }
    }
    // Read after the import above, so a mesh imported in this frame can already be listed. The
    // folder is read again on each draw while the section is open.
    std::vector<std::string> files = ambrel::platform::listDirectory(folder + "/meshes");
    for (const std::string& file : files) {
        // The length is tested first because size() - 4 would wrap around for a shorter name and
        // make compare throw.
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".mod") != 0) continue;
        // For "rock.mod" the model id is "map:meshes/rock.mod" and the row reads "rock", the id
        // following ## being hidden. The selected row is found by comparing this id with the
        // chosen model.
        const std::string id = "map:meshes/" + file;
        const std::string label = file.substr(0, file.size() - 4) + "##" + id;
        if (ImGui::Selectable(label.c_str(), place.kind == kPropKind && place.model == id)) place = {kPropKind, id, id};
    }
}

// The strip calls the same drawPlacePanel as the side panel, so the choice, the search, the
// filters and the view settings are common to both. Position and size are set on each call, so the
// caller's layout decides them.
void App::drawCatalogStrip(ImVec2 position, ImVec2 size) {
    ImGui::SetNextWindowPos(position);
    ImGui::SetNextWindowSize(size);
    // A layout region like the view: opening it leaves the keyboard where it was.
    if (ImGui::Begin("##catalog", nullptr,
                     ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_NoFocusOnAppearing)) {
        ImGui::TextColored(kHeading, "%s", ambrel::tr("Catálogo: elige algo y haz clic en el mapa"));
        // Starts 130 pixels before the right edge, which leaves 12 beyond the 118 wide button.
        ImGui::SameLine(ImGui::GetWindowWidth() - 130.0f);
        // Closing only clears the flag; the rest of the strip is still drawn for this frame.
        if (ImGui::Button(ambrel::tr("Cerrar (C)"), ImVec2(118.0f, 0.0f))) catalogOpen = false;
        ImGui::Separator();
        // ImGui wants EndChild and End called whatever BeginChild and Begin returned, so both
        // stand outside their conditions.
        if (ImGui::BeginChild("##catalog_body")) drawPlacePanel();
        ImGui::EndChild();
    }
    ImGui::End();
}

}  // namespace am
