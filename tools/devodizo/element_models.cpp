/*
 * Turns a reference to a map element, or an item chosen for placing, into what is drawn for it: a
 * model path, a tint and a world matrix. The functions on placed elements pass the reference
 * through isValidRef before its index reaches the document's lists, and answer a bad one with an
 * empty path, white or the identity matrix. Placement items are not in the document yet, so their
 * model comes from the item itself or from catalogues searched by its id. Heights come from the
 * GroundQuery the caller hands in, and nothing is remembered between calls.
 */
#include "tools/devodizo/element_models.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "tools/devodizo/content/place_catalog.h"
#include "tools/devodizo/slugs.h"

namespace am {

namespace {
constexpr const char* kFirstPartModel = "objects/ufoparts/fuzoku1.mod";
constexpr const char* kOnionModel = "objects/goal/goal.mod";
constexpr const char* kPelletModel = "objects/pellets/white1.mod";
constexpr float kKeyDoorScale = 6.0f;  // the key door's model is made six times too small

constexpr Rgba kBlue{0.45f, 0.6f, 1.0f, 1.0f};
constexpr Rgba kRed{1.0f, 0.45f, 0.4f, 1.0f};
constexpr Rgba kYellow{1.0f, 0.9f, 0.35f, 1.0f};
// Returned by elementTint for a bad reference and for the kinds that have no colour to show.
constexpr Rgba kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Colour 0 is blue and 1 is red; whatever else comes in, negative numbers included, gives yellow.
Rgba colourTint(std::int32_t colour) { return colour == 0 ? kBlue : colour == 1 ? kRed : kYellow; }

// An id that findShipPart does not know gets the fallback, so the caller chooses what an unknown
// part looks like.
std::string shipPartModel(const std::string& id, const std::string& fallback) {
    const ambrel::ShipPartInfo* part = findShipPart(id);
    return part != nullptr ? part->model : fallback;
}

std::string pelletModel(const std::string& id) {
    // The two digits of a four-character id give the pellet's number: 5, 10 and 20 have their own.
    if (id.size() == 4 && std::isdigit(static_cast<unsigned char>(id[2])) &&
        std::isdigit(static_cast<unsigned char>(id[3]))) {
        // The digits are the third and fourth characters: an id ending in "20" gives 2 * 10 + 0 =
        // 20 and so white4.
        switch ((id[2] - '0') * 10 + (id[3] - '0')) {
            case 5:
                return "objects/pellets/white2.mod";
            case 10:
                return "objects/pellets/white3.mod";
            case 20:
                return "objects/pellets/white4.mod";
            // Other numbers, such as 1 or 7, end at the same model as ids without two digits.
            default:
                break;
        }
    }
    return kPelletModel;
}
}  // namespace

std::string elementModelPath(const ambrel::MapDoc& doc, const ElementRef& ref) {
    // Must come before the cast below: a negative index would turn into a huge one and read
    // outside the lists.
    if (!isValidRef(doc, ref)) return {};
    const auto at = static_cast<std::size_t>(ref.index);
    switch (static_cast<ElementKind>(ref.kind)) {
        case ElementKind::VsBase:
        case ElementKind::Captain:
            // Index 0 is the first player's model; other indexes get the second.
            return ref.index == 0 ? "budls/nv1Model.mod" : "budls/nv2Model.mod";
        case ElementKind::VsGate:
            return "objects/gate/gt_hard.mod";
        case ElementKind::VsBombRocks:
            return "objects/bomb/bomb.mod";
        case ElementKind::VsOnion:
        case ElementKind::StoryOnion:
            return kOnionModel;
        case ElementKind::Pellet:
            return pelletModel(doc.pellets[at].id);
        case ElementKind::VsPiece: {
            // A named part brings its own model. Otherwise the kind picks a numbered file, counted
            // from 1: kind 0 gives fuzoku1, kind 3 gives fuzoku4, and a negative kind is raised to
            // 0 first.
            const ambrel::VsPiece& piece = doc.pieces[at];
            return shipPartModel(piece.part,
                                 "objects/ufoparts/fuzoku" + std::to_string(std::max(piece.kind, 0) + 1) + ".mod");
        }
        case ElementKind::BigPiece:
            return kFirstPartModel;
        case ElementKind::Guard:
            return "tekis/ruzidi/ruzidi.mod";
        case ElementKind::Prop:
            return doc.props[at].asset;
        case ElementKind::Enemy: {
            // A type the catalogue does not know gives an empty path, not an error; constructions
            // below do the same.
            const ambrel::EnemyInfo* enemy = findEnemy(doc.enemies[at].type);
            return enemy != nullptr ? enemy->model : std::string();
        }
        case ElementKind::Construction: {
            const ambrel::ConstructionInfo* object = findConstruction(doc.objects[at].kind);
            return object != nullptr ? object->model : std::string();
        }
        case ElementKind::CourseGen:
            return doc.gens[at].model;
        case ElementKind::StoryPart:
            return shipPartModel(doc.story.parts[at].id, kFirstPartModel);
        // Rockets, walls, ponds and the ship arrive here.
        default:
            return {};
    }
}

// A pellet has the plain model here whatever its id, because the number is not looked at before it
// is placed.
std::string placeItemModel(const PlaceItem& item, const std::string& dataDir) {
    switch (static_cast<ElementKind>(item.kind)) {
        case ElementKind::Pellet:
            return kPelletModel;
        case ElementKind::VsPiece:
        case ElementKind::StoryPart:
            return shipPartModel(item.id, kFirstPartModel);
        case ElementKind::Guard:
            return "tekis/swallow/swallow.mod";
        case ElementKind::Prop:
            return item.model;
        case ElementKind::Enemy: {
            const ambrel::EnemyInfo* enemy = findEnemy(item.id);
            return enemy != nullptr ? enemy->model : std::string();
        }
        case ElementKind::Construction: {
            const ambrel::ConstructionInfo* object = findConstruction(item.id);
            return object != nullptr ? object->model : std::string();
        }
        case ElementKind::CourseGen: {
            const PlaceEntry* entry = findPlaceEntry(dataDir, item.id);
            return entry != nullptr ? entry->gen.model : std::string();
        }
        case ElementKind::StoryOnion:
            return kOnionModel;
        default:
            return {};
    }
}

Rgba elementTint(const ambrel::MapDoc& doc, const ElementRef& ref) {
    // The colour travels in the reference's sub value, so this answer needs neither the document
    // nor a valid index.
    if (ref.kind == static_cast<std::uint32_t>(ElementKind::VsOnion)) return colourTint(ref.sub);
    if (!isValidRef(doc, ref)) return kWhite;
    const auto at = static_cast<std::size_t>(ref.index);
    if (ref.kind == static_cast<std::uint32_t>(ElementKind::StoryOnion)) return colourTint(doc.story.onions[at].color);
    if (ref.kind == static_cast<std::uint32_t>(ElementKind::Pellet)) {
        const std::string& id = doc.pellets[at].id;
        // The second character is the colour letter. An id too short to have one counts as red,
        // and so does a letter other than b or y.
        const char letter = id.size() >= 2 ? id[1] : 'r';
        return letter == 'b' ? kBlue : letter == 'y' ? kYellow : kRed;
    }
    return kWhite;
}

// Works in a fixed order: stored transform, then the mirror, then the height from the ground, then
// the matrix. Swapping the middle steps would take the height from the unmirrored place.
Mat4 elementMatrix(const ambrel::MapDoc& doc, const GroundQuery& ground, const ElementRef& ref, bool mirrored) {
    if (!isValidRef(doc, ref)) return mat4Identity();
    ElementTransform t = elementTransform(doc, ref);
    const bool prop = ref.kind == static_cast<std::uint32_t>(ElementKind::Prop);
    const bool gen = ref.kind == static_cast<std::uint32_t>(ElementKind::CourseGen);
    const bool construction = ref.kind == static_cast<std::uint32_t>(ElementKind::Construction);
    if (mirrored) {
        // The copy is the element turned half a turn about the origin: one at (100, 40) facing 30
        // degrees lands at (-100, -40) facing 210.
        t.rotY += 180.0;
        // A prop keeps its height above the ground at the mirrored place.
        if (prop) t.y += ground.groundHeight(-t.x, -t.z) - ground.groundHeight(t.x, t.z);
        // The signs change after the prop's height is corrected, as that step reads the ground at
        // both places. A prop at 25 over ground at 10 whose mirrored ground is at 40 goes to 55,
        // still 15 above it.
        t.x = -t.x;
        t.z = -t.z;
    }
    // Props and course generators keep their own height and scale; for the others the stored scale
    // is replaced too. A construction stored at 12 on ground at 30 stands at 42.
    if (!prop && !gen) {
        // Everything else stands on the ground; a construction's stored height is its offset.
        t.y = ground.groundHeight(t.x, t.z) + (construction ? t.y : 0.0);
        t.scale =
            construction && doc.objects[static_cast<std::size_t>(ref.index)].kind == "key_door" ? kKeyDoorScale : 1.0;
    }
    constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
    const float rx = static_cast<float>(t.rotX) * kRadians;
    const float ry = static_cast<float>(t.rotY) * kRadians;
    const float rz = static_cast<float>(t.rotZ) * kRadians;
    const float s = static_cast<float>(t.scale);
    const float cx = std::cos(rx), sx = std::sin(rx);
    const float cy = std::cos(ry), sy = std::sin(ry);
    const float cz = std::cos(rz), sz = std::sin(rz);
    // The numbers run column by column: three turned and scaled axes, then the position. The turn
    // about x applies first, then y, then z. With only rotY = 90 and scale 2, the first column is
    // (0, 0, -2), so the model's x axis points along negative z.
    return {s * (cz * cy),
            s * (sz * cy),
            s * (-sy),
            0.0f,
            s * (cz * sx * sy - sz * cx),
            s * (sz * sx * sy + cz * cx),
            s * (sx * cy),
            0.0f,
            s * (cz * cx * sy + sz * sx),
            s * (sz * cx * sy - cz * sx),
            s * (cx * cy),
            0.0f,
            static_cast<float>(t.x),
            static_cast<float>(t.y),
            static_cast<float>(t.z),
            1.0f};
}

bool goodPlaceSpot(const GroundQuery& ground, std::uint32_t kind, double x, double z) {
    constexpr double kProbe = 30.0;
    constexpr double kLevelTolerance = 22.0;
    if (!ground.hasGroundAt(x, z)) return false;
    // These kinds need ground below them but may stand on a slope, so they leave before the level
    // test.
    if (kind == static_cast<std::uint32_t>(ElementKind::Prop) ||
        kind == static_cast<std::uint32_t>(ElementKind::CourseGen))
        return true;
    // With 100 here, neighbours at 100, 118, 95 and 121 pass, while a single one at 123 refuses
    // the spot.
    const double h = ground.groundHeight(x, z);
    const double probes[4][2] = {{kProbe, 0}, {-kProbe, 0}, {0, kProbe}, {0, -kProbe}};
    return std::all_of(std::begin(probes), std::end(probes), [&](const auto& p) {
        return std::fabs(ground.groundHeight(x + p[0], z + p[1]) - h) <= kLevelTolerance;
    });
}

bool hasGroundProps(const ambrel::MapDoc& doc) {
    return std::any_of(doc.props.begin(), doc.props.end(), [](const ambrel::MapProp& prop) { return prop.ground; });
}

}  // namespace am
