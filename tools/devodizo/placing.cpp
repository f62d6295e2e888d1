// The Place tool's item put into the map, and the placement lists the settings keep.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "maplib/document/catalogues.h"
#include "maplib/document/text_table.h"
#include "maplib/history/element_ops.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/content/asset_thumbnail.h"
#include "tools/devodizo/content/place_catalog.h"
#include "tools/devodizo/content/stage_lists.h"

namespace am {

namespace {

// Upper bounds for two separate lists in the settings: config.placeRecents holds placement texts,
// config.recents holds prop models.
constexpr std::size_t kPlaceRecents = 10;
constexpr std::size_t kModelRecents = 16;
// Both limits are inclusive, and medium takes in light: 1000 triangles pass either cost filter,
// 3000 pass only the medium one, 5001 pass neither.
constexpr std::int32_t kLightTriangles = 1000;
constexpr std::int32_t kMediumTriangles = 5000;

// Rule 1 of placing: versus-only kinds need the versus mode, story kinds an enabled story. A
// kind that names no element is never placed (it would select a reference to nothing).
bool documentTakes(const ambrel::MapDoc& doc, std::uint32_t kind) {
    if (kind >= kElementKindCount) return false;
    if (isVsKind(kind) && (doc.modes & ambrel::kModeVs) == 0) return false;
    if (isStoryKind(kind) && !doc.story.enabled) return false;
    return true;
}

// Erasing before inserting keeps a text from appearing twice, so choosing it again only moves it
// to the front: c pushed onto a, b, c gives c, a, b. The cut at the end drops the oldest entry.
// The text must not be a reference into the list itself, since the erase would shift or destroy
// it.
void pushFront(std::vector<std::string>& list, const std::string& text, std::size_t most) {
    std::erase(list, text);
    list.insert(list.begin(), text);
    if (list.size() > most) list.resize(most);
}

bool contains(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

// atoi's reading (spaces, a sign, the leading digits; 0 for none), saturating rather than
// overflowing; a negative or huge number comes out as a kind no element has.
std::uint32_t leadingKind(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Clamping after each digit, not once at the end, keeps the next multiplication by ten
        // small, so a digit run of any length cannot wrap round to a valid kind.
        value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(text[i] - '0'), kElementKindCount);
    }
    // "-0" still reads as kind 0, while "-3" becomes the count itself, which parsePlacementText
    // refuses.
    if (negative && value != 0) return kElementKindCount;
    return static_cast<std::uint32_t>(value);
}

}  // namespace

// An enemy or construction id that its catalogue lacks is returned as it stands, so an outdated
// entry still shows something.
std::string placeEntryName(std::uint32_t kind, const std::string& model, const std::string& id) {
    if (kind == static_cast<std::uint32_t>(ElementKind::Enemy)) {
        for (const ambrel::EnemyInfo& enemy : ambrel::enemyCatalog()) {
            if (id == enemy.id) return ambrel::tr(enemy.name);
        }
        return id;
    }
    if (kind == static_cast<std::uint32_t>(ElementKind::Construction)) {
        for (const ambrel::ConstructionInfo& object : ambrel::constructionCatalog()) {
            if (id == object.id) return ambrel::tr(object.name);
        }
        return id;
    }
    // Only a prop without an id is named after its model file, "a/b/oak.obj" giving "oak"; one
    // with an id falls through and is listed by that id.
    if (kind == static_cast<std::uint32_t>(ElementKind::Prop) && !model.empty() && id.empty()) {
        // The stem as a path sees it; text that is no UTF-8 path keeps its whole spelling.
        try {
            return toUtf8(pathFromUtf8(model).stem());
        } catch (const std::exception&) {
            return model;
        }
    }
    return id;
}

std::string placementText(const PlaceItem& item) {
    return std::to_string(item.kind) + "|" + item.model + "|" + item.id;
}

// Only the first two bars separate, so an id may contain bars but a model may not: "3|a.obj|x|y"
// gives the model "a.obj" and the id "x|y". With fewer than two bars the item is left untouched;
// with a kind out of range it has already been overwritten when false comes back.
bool parsePlacementText(const std::string& text, PlaceItem& item) {
    const std::size_t first = text.find('|');
    if (first == std::string::npos) return false;
    const std::size_t second = text.find('|', first + 1);
    if (second == std::string::npos) return false;
    item.kind = leadingKind(text.substr(0, first));
    // For "12|oak|x" the bars are at 2 and 6, so this takes 6 - 2 - 1 = 3 characters from position
    // 3.
    item.model = text.substr(first + 1, second - first - 1);
    item.id = text.substr(second + 1);
    return item.kind < kElementKindCount;
}

// The height passed in is ignored; props and course generators take theirs from the ground at the
// snapped x and z. Both early returns come before any change to the map, the selection or the
// change state.
void App::placeAt(float x, float /*y*/, float z) {
    ambrel::MapDoc& map = doc.doc;
    if (!documentTakes(map, place.kind)) return;
    const double px = snap(x);
    const double pz = snap(z);
    const GroundQuery ground = editContext().ground();
    ElementRef ref;
    switch (static_cast<ElementKind>(place.kind)) {
        case ElementKind::Prop: {
            ref = addElement(map, place.kind, px, pz, place.model);
            ambrel::MapProp& prop = map.props[static_cast<std::size_t>(ref.index)];
            prop.pos[1] = ground.groundHeight(px, pz);
            // The map's own models and the stage's cut-out pieces are ground one walks on.
            if (place.model.starts_with("map:") || place.model.starts_with("cut:")) {
                prop.collide = true;
                prop.ground = true;
            }
            // This must follow the prefix test, because it overrides it: a known cut-out piece
            // takes its own collide flag and is not ground. The id alone is not enough, the
            // piece's asset must also be the chosen model.
            if (const CutoutPiece* piece = findCutout(place.id);
                piece != nullptr && cutoutAssetId(*piece) == place.model) {
                prop.collide = piece->collide != 0;
                prop.ground = false;
            }
            break;
        }
        case ElementKind::CourseGen: {
            const PlaceEntry* entry = findPlaceEntry(config.assetsDir + "/dataDir", place.id);
            if (entry == nullptr) return;
            // A copy, so that position and mirroring are set on the map's generator and not on the
            // catalogue entry.
            ambrel::CourseGen gen = entry->gen;
            gen.pos = {px, ground.groundHeight(px, pz), pz};
            gen.mirror = map.rotate180 && (map.modes & ambrel::kModeVs) != 0;
            map.gens.push_back(std::move(gen));
            ref = {place.kind, static_cast<std::int32_t>(map.gens.size() - 1), 0};
            break;
        }
        case ElementKind::Enemy:
        case ElementKind::Construction:
        case ElementKind::StoryOnion:
        case ElementKind::StoryPart:
            // These kinds hand addElement the id in the argument where a prop hands its model.
            ref = addElement(map, place.kind, px, pz, place.id);
            break;
        default:
            // The remaining kinds are added with an empty text; pellets and versus pieces then get
            // the id written into their own field, and for the others it is not used.
            ref = addElement(map, place.kind, px, pz, {});
            if (place.kind == static_cast<std::uint32_t>(ElementKind::Pellet)) {
                map.pellets[static_cast<std::size_t>(ref.index)].id = place.id;
            } else if (place.kind == static_cast<std::uint32_t>(ElementKind::VsPiece)) {
                map.pieces[static_cast<std::size_t>(ref.index)].part = place.id;
            }
            break;
    }
    // The new element replaces the whole selection, and touch comes last, once its fields are
    // complete.
    doc.selection = {ref};
    doc.touch();
}

void App::rememberPlacement(const PlaceItem& item) {
    pushFront(config.placeRecents, placementText(item), kPlaceRecents);
    config.save();
}

std::vector<PlaceItem> App::recentPlacements() const {
    std::vector<PlaceItem> items;
    for (const std::string& text : config.placeRecents) {
        PlaceItem item;
        // Parsing has to come first, as it fills the kind that documentTakes checks. Entries the
        // current map does not take are only left out of the result; they stay in the settings and
        // reappear once the mode or story is enabled.
        if (parsePlacementText(text, item) && documentTakes(doc.doc, item.kind)) items.push_back(std::move(item));
    }
    return items;
}

// The item becomes the current one whatever its kind, but only a prop with a model enters the
// recent models and causes a save.
void App::choosePlaceItem(const PlaceItem& item) {
    place = item;
    if (item.kind != static_cast<std::uint32_t>(ElementKind::Prop) || item.model.empty()) return;
    pushFront(config.recents, item.model, kModelRecents);
    config.save();
}

bool App::isFavorite(const std::string& model) const { return contains(config.favorites, model); }

// The filters add up: a model must pass each one that is set, and the first failure decides.
bool App::passesDecorFilters(const std::string& model) const {
    if (decorFilter.tab == 1 && !isFavorite(model)) return false;
    if (decorFilter.tab == 2 && !contains(config.recents, model)) return false;
    const auto found = std::find_if(assetEntries().begin(), assetEntries().end(),
                                    [&model](const ambrel::AssetEntry& e) { return e.path == model; });
    const ambrel::AssetEntry* entry = found == assetEntries().end() ? nullptr : &*found;
    // A model missing from the asset entries still gets a category, worked out from its path.
    const std::string category = entry != nullptr ? entry->category : ambrel::assetCategory(model, 0);
    const bool plants = category == "plants";
    const bool objects = category == "objects";
    if (decorFilter.category == 1 && !plants) return false;
    if (decorFilter.category == 2 && !objects) return false;
    if (decorFilter.category == 3 && (plants || objects)) return false;
    // Without an entry no collision count is known, so the model fails this filter, whereas the
    // cost filters below let it through.
    if (decorFilter.collisionOnly && (entry == nullptr || entry->collisionTris <= 0)) return false;
    if (entry != nullptr && decorFilter.cost == 1 && entry->triangles > kLightTriangles) return false;
    if (entry != nullptr && decorFilter.cost == 2 && entry->triangles > kMediumTriangles) return false;
    return true;
}

}  // namespace am
