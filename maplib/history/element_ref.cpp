/*
 * Turns a kind, index and sub reference into reads and writes of whatever the document stores for
 * that element, and into a label for it. Reading and writing a transform follow the same path:
 * kinds kept as a MapPlacement go through playerPlacement, kinds with their own height, turn or
 * scale have a case each, and the rest fall to withPlainPosition. These paths index the lists
 * without a bounds check, so a reference has to pass isValidRef first, and again after a list has
 * changed. mirrorElement is a read followed by a write to the counterpart. Labels start from
 * Spanish strings that pass through tr.
 */
#include "maplib/history/element_ref.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "maplib/document/catalogues.h"
#include "maplib/document/text_table.h"

namespace am {

using ambrel::MapDoc;
using ambrel::tr;

namespace {

constexpr double kFullTurn = 360;
constexpr double kHalfTurn = 180;
// Floor for a prop's scale, applied when a transform is written and not when it is read.
constexpr double kMinPropScale = 0.01;
constexpr std::size_t kLabelBuffer = 160;  // a longer label is cut to 159 bytes
// Length an id must have for its characters from the third on to be read as the pellet's number.
constexpr std::size_t kPelletIdWithNumber = 4;

// With size 3 the indices 0 to 2 pass; an empty list accepts none.
bool inList(std::int32_t index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

// Fixed to two players, the same pair that ElementRef::mirrored swaps with 1 - index.
bool isPlayer(std::int32_t index) { return index == 0 || index == 1; }

// Gives the stored placement itself, so writes through the pointer change the document. Null means
// the kind is stored in another form, and the transform functions then go on to their own switch.
// The player number indexes the arrays unchecked; the ship ignores it, as the story holds a single
// one.
ambrel::MapPlacement* playerPlacement(MapDoc& doc, ElementKind kind, std::int32_t player) {
    switch (kind) {
        case ElementKind::VsBase:
            return &doc.bases[player];
        case ElementKind::VsRocket:
            return &doc.rockets[player];
        case ElementKind::VsGate:
            return &doc.gates[player];
        case ElementKind::VsBombRocks:
            return &doc.bombPiles[player];
        case ElementKind::Captain:
            return &doc.story.captains[player];
        case ElementKind::Ship:
            return &doc.story.ship;
        default:
            return nullptr;
    }
}

// The const_cast lets both overloads share one switch. The result goes out as a pointer to const
// again, so a caller with a const document gets no way to write.
const ambrel::MapPlacement* playerPlacement(const MapDoc& doc, ElementKind kind, std::int32_t player) {
    return playerPlacement(const_cast<MapDoc&>(doc), kind, player);
}

// The x and z of the kinds that hold a plain position and nothing else the transform names.
template <typename Visit>
void withPlainPosition(MapDoc& doc, ElementKind kind, std::int32_t index, std::int32_t sub, Visit visit) {
    // visit receives references to the stored doubles, so one switch serves both the reader that
    // copies them out and the writer that assigns them. For a kind not listed visit is not called:
    // a read keeps its defaults and a write changes nothing.
    switch (kind) {
        case ElementKind::VsOnion: {
            // The versus Onions lie in one flat array grouped by player. If kColorCount is 3,
            // player 1 with colour 2 is entry 1 * 3 + 2 = 5.
            auto& onion = doc.vsOnions[index * ambrel::kColorCount + sub];
            visit(onion.x, onion.z);
            break;
        }
        case ElementKind::Pellet:
            visit(doc.pellets[index].x, doc.pellets[index].z);
            break;
        case ElementKind::VsPiece:
            visit(doc.pieces[index].x, doc.pieces[index].z);
            break;
        case ElementKind::Guard:
            visit(doc.guards[index].x, doc.guards[index].z);
            break;
        case ElementKind::StoryOnion:
            visit(doc.story.onions[index].x, doc.story.onions[index].z);
            break;
        case ElementKind::StoryPart:
            visit(doc.story.parts[index].x, doc.story.parts[index].z);
            break;
        case ElementKind::BigPiece:
            // There is one such piece in the document, so index plays no part.
            visit(doc.bigPieceX, doc.bigPieceZ);
            break;
        case ElementKind::Pond:
            visit(doc.ponds[index].centerX, doc.ponds[index].centerZ);
            break;
        default:
            break;
    }
}

double radians(double degrees) { return degrees * std::numbers::pi / kHalfTurn; }
double degrees(double radians) { return radians * kHalfTurn / std::numbers::pi; }

// Any index other than 0 reads as the second player.
const char* playerWord(std::int32_t index) { return tr(index == 0 ? "Jugador 1" : "Jugador 2"); }

// The words are feminine because they qualify "Cebolla" and "Pastilla". Colour 1 and every value
// outside 0 to 2 come out as red.
const char* colourWord(std::int32_t colour) {
    switch (colour) {
        case 0:
            return tr("azul");
        case 2:
            return tr("amarilla");
        default:
            return tr("roja");
    }
}

// The format has usually been through tr, so a translation must keep the same number and order of
// %s as the Spanish text. With one %s the spare argument b is ignored, which printf allows; a
// format with two needs b to be given.
std::string formatLabel(const char* format, const char* a, const char* b = nullptr) {
    char buffer[kLabelBuffer];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

// The second character of the id picks the colour: 'b' is blue, 'y' yellow, anything else red. So
// "xb05" is labelled as blue with number 5, "xb5" as blue with number 1 because its length is not
// four, and an id shorter than two characters as red with number 1.
std::string pelletLabel(const std::string& id) {
    std::int32_t colour = 1;
    int number = 1;
    if (id.size() >= 2) {
        colour = id[1] == 'b' ? 0 : id[1] == 'y' ? 2 : 1;
        // atoi reads "05" as 5 and gives 0 for text that does not start with a number, so an odd
        // id still yields a label.
        if (id.size() == kPelletIdWithNumber) number = std::atoi(id.c_str() + 2);
    }
    char buffer[kLabelBuffer];
    std::snprintf(buffer, sizeof buffer, tr("Pastilla %s de %d"), colourWord(colour), number);
    return buffer;
}

// A catalogued asset shows its translated name. Any other shows its file name without folders and
// without the ".mod" ending: "a/b/tree.mod" becomes "tree", while "tree.bin" stays as it is.
std::string propLabel(const std::string& asset) {
    if (const char* label = decorationLabel(asset)) return label;
    const std::size_t slash = asset.rfind('/');
    std::string base = slash == std::string::npos ? asset : asset.substr(slash + 1);
    constexpr std::string_view kModSuffix = ".mod";
    // The strict comparison keeps a file named just ".mod" whole, which would otherwise give an
    // empty label.
    if (base.size() > kModSuffix.size() && base.ends_with(kModSuffix)) base.resize(base.size() - kModSuffix.size());
    return base;
}

// The catalogue searches keep the last entry whose id matches.
template <typename Catalogue, typename Name>
std::string catalogueName(Catalogue catalogue, const std::string& id, Name name) {
    // The loop has no early exit, since stopping at the first match would change which duplicate
    // wins. An id the catalogue lacks is returned as it stands, untranslated, so the element still
    // has a recognisable label.
    const char* found = nullptr;
    for (const auto& entry : catalogue) {
        if (id == entry.id) found = name(entry);
    }
    return found ? tr(found) : id;
}

// Gives text that did not pass through a label buffer the same limit as text that did: 200 bytes
// come back as 159, and 159 or fewer are unchanged.
std::string cut(std::string text) {
    if (text.size() >= kLabelBuffer) text.resize(kLabelBuffer - 1);
    return text;
}

}  // namespace

// fmod keeps the sign of its input and leaves a value strictly between -360 and 360, so one added
// or subtracted turn is enough. 270 becomes -90, 540 becomes 180, and -180 becomes 180 because the
// lower end is excluded. NaN stays NaN, and an infinite angle turns into NaN.
double wrapDegrees(double value) {
    double a = std::fmod(value, kFullTurn);
    if (a > kHalfTurn) {
        a -= kFullTurn;
    } else if (a <= -kHalfTurn) {
        a += kFullTurn;
    }
    return a;
}

// An unknown kind gets every flag false, so it offers no operation. perPlayer is set for exactly
// the kinds that ElementRef::mirrored accepts; the two must change together. setElementTransform
// reads canRotateY, but only for kinds stored as a MapPlacement.
ElementCaps elementCaps(std::uint32_t kind) {
    ElementCaps caps;
    if (kind >= kElementKindCount) return caps;
    switch (static_cast<ElementKind>(kind)) {
        case ElementKind::VsBase:
        case ElementKind::VsRocket:
        case ElementKind::VsGate:
            caps.canRotateY = caps.perPlayer = true;
            break;
        // Bomb rocks are stored as a MapPlacement like the three kinds above, yet get no
        // canRotateY, which is what keeps their stored face unchanged when they are moved.
        case ElementKind::VsBombRocks:
        case ElementKind::VsOnion:
            caps.perPlayer = true;
            break;
        case ElementKind::Pellet:
        case ElementKind::VsPiece:
        case ElementKind::Guard:
        case ElementKind::Pond:
            caps.removable = caps.gameMirrored = true;
            break;
        // With no flag set the big piece can be moved in the plane, as setElementTransform still
        // writes its position, but it is not marked as removable or turnable.
        case ElementKind::BigPiece:
            break;
        case ElementKind::Prop:
            caps.canRotateY = caps.canRotateXYZ = caps.canScale = caps.freeHeight = true;
            caps.removable = caps.gameMirrored = true;
            break;
        case ElementKind::Wall:
        case ElementKind::Enemy:
            caps.canRotateY = caps.removable = caps.gameMirrored = true;
            break;
        case ElementKind::Construction:
            caps.canRotateY = caps.freeHeight = caps.removable = caps.gameMirrored = true;
            break;
        // Height is free but no turn is offered, in line with the transform functions, which copy
        // three coordinates and no angle for this kind.
        case ElementKind::CourseGen:
            caps.freeHeight = caps.removable = true;
            break;
        case ElementKind::Captain:
        case ElementKind::Ship:
            caps.canRotateY = true;
            break;
        case ElementKind::StoryOnion:
        case ElementKind::StoryPart:
            caps.removable = true;
            break;
    }
    return caps;
}

// Relies on the story kinds closing the enum. A new kind placed after StoryPart would count as a
// story kind, and one inserted before Captain would not.
bool isStoryKind(std::uint32_t kind) {
    return kind >= static_cast<std::uint32_t>(ElementKind::Captain) && kind < kElementKindCount;
}

// The range covers values 0 to 4. VsPiece and BigPiece are named one by one because Pellet, value
// 5, sits between them and the range and belongs to no single mode.
bool isVsKind(std::uint32_t kind) {
    return kind <= static_cast<std::uint32_t>(ElementKind::VsOnion) ||
           kind == static_cast<std::uint32_t>(ElementKind::VsPiece) ||
           kind == static_cast<std::uint32_t>(ElementKind::BigPiece);
}

// 1 - index swaps players 0 and 1, so index must be one of those two. sub is carried over, which
// pairs an Onion with the one of the same colour.
bool ElementRef::mirrored(ElementRef& out) const {
    if (kind > static_cast<std::uint32_t>(ElementKind::VsOnion)) return false;
    out = {kind, 1 - index, sub};
    return true;
}

// Being valid is not the same as being listed: a versus base passes whatever doc.modes holds,
// though listElements omits it without the versus bit. The big piece and the ship exist once, so
// their index is not looked at.
bool isValidRef(const MapDoc& doc, const ElementRef& ref) {
    if (ref.kind >= kElementKindCount) return false;
    const std::int32_t i = ref.index;
    switch (static_cast<ElementKind>(ref.kind)) {
        case ElementKind::VsBase:
        case ElementKind::VsRocket:
        case ElementKind::VsGate:
        case ElementKind::VsBombRocks:
            return isPlayer(i);
        case ElementKind::VsOnion:
            return isPlayer(i) && ref.sub >= 0 && ref.sub < ambrel::kColorCount;
        case ElementKind::Pellet:
            return inList(i, doc.pellets.size());
        case ElementKind::VsPiece:
            return inList(i, doc.pieces.size());
        case ElementKind::BigPiece:
            return true;
        case ElementKind::Guard:
            return inList(i, doc.guards.size());
        case ElementKind::Prop:
            return inList(i, doc.props.size());
        case ElementKind::Wall:
            return inList(i, doc.walls.size());
        case ElementKind::Pond:
            return inList(i, doc.ponds.size());
        case ElementKind::Enemy:
            return inList(i, doc.enemies.size());
        case ElementKind::Construction:
            return inList(i, doc.objects.size());
        case ElementKind::CourseGen:
            return inList(i, doc.gens.size());
        case ElementKind::Captain:
            // captainCount is a number held in the document, apart from the storage it describes.
            // The second limit stops a count above kPlayerCount from letting an index run past the
            // players.
            return doc.story.enabled && i >= 0 && i < doc.story.captainCount && i < ambrel::kPlayerCount;
        case ElementKind::Ship:
            return doc.story.enabled;
        case ElementKind::StoryOnion:
            return inList(i, doc.story.onions.size());
        case ElementKind::StoryPart:
            return inList(i, doc.story.parts.size());
    }
    return false;
}

// Values a kind does not store keep their defaults, 0 for position and angles and 1 for scale, so
// a tool can treat all kinds alike. Angles are returned as stored or computed, without wrapping.
ElementTransform elementTransform(const MapDoc& doc, const ElementRef& ref) {
    ElementTransform t;
    if (ref.kind >= kElementKindCount) return t;
    const auto kind = static_cast<ElementKind>(ref.kind);
    // This covers the bomb rocks too, so their face shows up as rotY even though a write will not
    // change it.
    if (const ambrel::MapPlacement* p = playerPlacement(doc, kind, ref.index)) {
        t.x = p->x;
        t.z = p->z;
        t.rotY = p->face;
        return t;
    }
    switch (kind) {
        case ElementKind::Prop: {
            const ambrel::MapProp& prop = doc.props[ref.index];
            t.x = prop.pos[0];
            t.y = prop.pos[1];
            t.z = prop.pos[2];
            t.rotX = prop.rot[0];
            t.rotY = prop.rot[1];
            t.rotZ = prop.rot[2];
            t.scale = prop.scale;
            break;
        }
        case ElementKind::Wall: {
            const ambrel::MapWall& wall = doc.walls[ref.index];
            if (wall.arc) {
                t.x = wall.centerX;
                t.z = wall.centerZ;
                // An arc has no stored facing, so the negated middle of its angles stands for it:
                // from 30 to 90 reads as -60. setElementTransform inverts this same formula, so
                // the two have to stay in step.
                t.rotY = -(wall.from + wall.to) / 2;
            } else {
                t.x = (wall.ax + wall.bx) / 2;
                t.z = (wall.az + wall.bz) / 2;
                // A straight wall is read as its midpoint and the negated angle of the line from a
                // to b. Ends (0, 0) and (0, 4) give the point (0, 2) and rotY -90. Swapping the
                // ends turns the result by half a circle, and a wall of no length reads as 0.
                t.rotY = -degrees(std::atan2(wall.bz - wall.az, wall.bx - wall.ax));
            }
            break;
        }
        case ElementKind::Enemy:
            t.x = doc.enemies[ref.index].x;
            t.z = doc.enemies[ref.index].z;
            t.rotY = doc.enemies[ref.index].face;
            break;
        case ElementKind::Construction: {
            const ambrel::MapConstruction& object = doc.objects[ref.index];
            t.x = object.x;
            t.y = object.y;
            t.z = object.z;
            t.rotY = object.face;
            break;
        }
        case ElementKind::CourseGen:
            t.x = doc.gens[ref.index].pos[0];
            t.y = doc.gens[ref.index].pos[1];
            t.z = doc.gens[ref.index].pos[2];
            break;
        default:
            // Casting const away is sound here because this visitor only copies the values out.
            withPlainPosition(const_cast<MapDoc&>(doc), kind, ref.index, ref.sub, [&](double& x, double& z) {
                t.x = x;
                t.z = z;
            });
            break;
    }
    return t;
}

// Writes only what the kind stores and silently drops the other fields of the transform. Callers
// are best served by reading the transform, changing the fields they mean to and writing it back,
// as a fresh one would also reset height, angles and scale.
void setElementTransform(MapDoc& doc, const ElementRef& ref, const ElementTransform& t) {
    if (ref.kind >= kElementKindCount) return;
    const auto kind = static_cast<ElementKind>(ref.kind);
    if (ambrel::MapPlacement* p = playerPlacement(doc, kind, ref.index)) {
        p->x = t.x;
        p->z = t.z;
        // Kinds that cannot turn keep their stored face whatever rotY says; among these placements
        // that is the bomb rocks.
        if (elementCaps(ref.kind).canRotateY) p->face = wrapDegrees(t.rotY);
        return;
    }
    switch (kind) {
        case ElementKind::Prop: {
            ambrel::MapProp& prop = doc.props[ref.index];
            prop.pos = {t.x, t.y, t.z};
            prop.rot = {wrapDegrees(t.rotX), wrapDegrees(t.rotY), wrapDegrees(t.rotZ)};
            // Zero and negative scales also end at 0.01, so a written prop keeps a positive size.
            prop.scale = t.scale > kMinPropScale ? t.scale : kMinPropScale;  // NaN fails the test too
            break;
        }
        case ElementKind::Wall: {
            ambrel::MapWall& wall = doc.walls[ref.index];
            if (wall.arc) {
                // shift is the gap between the wanted rotY and the one the arc has now. For an arc
                // from 30 to 90 and a wanted -90, shift is -90 + 60 = -30, and the angles become
                // 60 and 120, which read back as -90. Both ends move by the same amount so the
                // sweep stays 60; wrapping each alone could break their order.
                const double shift = t.rotY + (wall.from + wall.to) / 2;
                wall.centerX = t.x;
                wall.centerZ = t.z;
                wall.from -= shift;
                wall.to -= shift;
            } else {
                // The half length has to be taken before the ends are overwritten below, since the
                // wall stores no length of its own. For ends (0, 0) and (4, 0) moved to the origin
                // with rotY -90, half is 2 and turn is +90 degrees, giving (0, -2) and (0, 2). The
                // length survives and end a stays on its own side.
                const double half = std::hypot(wall.bx - wall.ax, wall.bz - wall.az) / 2;
                const double turn = -radians(t.rotY);
                wall.ax = t.x - half * std::cos(turn);
                wall.az = t.z - half * std::sin(turn);
                wall.bx = t.x + half * std::cos(turn);
                wall.bz = t.z + half * std::sin(turn);
            }
            break;
        }
        case ElementKind::Enemy:
            doc.enemies[ref.index].x = t.x;
            doc.enemies[ref.index].z = t.z;
            doc.enemies[ref.index].face = wrapDegrees(t.rotY);
            break;
        case ElementKind::Construction: {
            ambrel::MapConstruction& object = doc.objects[ref.index];
            object.x = t.x;
            object.z = t.z;
            object.face = wrapDegrees(t.rotY);
            object.y = t.y;
            break;
        }
        case ElementKind::CourseGen:
            doc.gens[ref.index].pos = {t.x, t.y, t.z};
            break;
        default:
            // The same visitor path as in elementTransform, with the assignments reversed. Height,
            // angles and scale in t have no place to go for these kinds.
            withPlainPosition(doc, kind, ref.index, ref.sub, [&](double& x, double& z) {
                x = t.x;
                z = t.z;
            });
            break;
    }
}

// The source is left alone and the counterpart's old placement is overwritten. A base at (10, -4)
// facing 30 puts the other player's at (-10, 4) facing -150, as 210 wraps around. For bomb rocks
// and Onions only the position carries over, and kinds without a counterpart are left as they are.
void mirrorElement(MapDoc& doc, const ElementRef& ref) {
    ElementRef other;
    if (!ref.mirrored(other)) return;
    ElementTransform t = elementTransform(doc, ref);
    t.x = -t.x;
    t.z = -t.z;
    t.rotY = wrapDegrees(t.rotY + kHalfTurn);
    setElementTransform(doc, other, t);
}

// The order is part of the result: story elements, then versus elements, then those shared by the
// modes. References hold list positions, so a list taken before an insertion or removal may name
// other elements afterwards and should be built again.
std::vector<ElementRef> listElements(const MapDoc& doc) {
    std::vector<ElementRef> out;
    auto each = [&out](ElementKind kind, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) out.push_back(makeRef(kind, static_cast<std::int32_t>(i)));
    };
    // Story Onions and parts are skipped along with the captains and the ship, even if their lists
    // still hold entries.
    if (doc.story.enabled) {
        // Clamping comes before the cast because a negative count would turn into a huge unsigned
        // one, and a count above kPlayerCount would list captains that isValidRef rejects.
        each(ElementKind::Captain,
             static_cast<std::size_t>(std::clamp(doc.story.captainCount, 0, ambrel::kPlayerCount)));
        out.push_back(makeRef(ElementKind::Ship, 0));
        each(ElementKind::StoryOnion, doc.story.onions.size());
        each(ElementKind::StoryPart, doc.story.parts.size());
    }
    if ((doc.modes & ambrel::kModeVs) != 0) {
        // Everything of one player comes before the other's, with the Onions between the rocket
        // and the gate.
        for (std::int32_t player = 0; player < ambrel::kPlayerCount; ++player) {
            out.push_back(makeRef(ElementKind::VsBase, player));
            out.push_back(makeRef(ElementKind::VsRocket, player));
            for (std::int32_t colour = 0; colour < ambrel::kColorCount; ++colour) {
                out.push_back(makeRef(ElementKind::VsOnion, player, colour));
            }
            out.push_back(makeRef(ElementKind::VsGate, player));
            out.push_back(makeRef(ElementKind::VsBombRocks, player));
        }
        out.push_back(makeRef(ElementKind::BigPiece, 0));
        each(ElementKind::VsPiece, doc.pieces.size());
    }
    each(ElementKind::Pellet, doc.pellets.size());
    each(ElementKind::Guard, doc.guards.size());
    each(ElementKind::Enemy, doc.enemies.size());
    each(ElementKind::Construction, doc.objects.size());
    each(ElementKind::Wall, doc.walls.size());
    each(ElementKind::Pond, doc.ponds.size());
    each(ElementKind::Prop, doc.props.size());
    each(ElementKind::CourseGen, doc.gens.size());
    return out;
}

// Needs a valid reference, as the lists are indexed directly; only an unknown kind is caught, with
// an empty string. Text is translated on each call and nothing is cached.
std::string elementLabel(const MapDoc& doc, const ElementRef& ref) {
    if (ref.kind >= kElementKindCount) return {};
    const std::int32_t i = ref.index;
    switch (static_cast<ElementKind>(ref.kind)) {
        case ElementKind::VsBase:
            return formatLabel(tr("Salida del %s"), playerWord(i));
        case ElementKind::VsRocket:
            return formatLabel(tr("Cohete del %s"), playerWord(i));
        case ElementKind::VsGate:
            return formatLabel(tr("Puerta de roca del %s"), playerWord(i));
        case ElementKind::VsBombRocks:
            return formatLabel(tr("Rocas bomba del %s"), playerWord(i));
        case ElementKind::VsOnion:
            return formatLabel(tr("Cebolla %s del %s"), colourWord(ref.sub), playerWord(i));
        case ElementKind::Pellet:
            return pelletLabel(doc.pellets[i].id);
        case ElementKind::VsPiece:
            // Kinds 0 to 2 share one label, and an unknown piece kind falls back to the plain name
            // without a detail.
            switch (doc.pieces[i].kind) {
                case 0:
                case 1:
                case 2:
                    return tr("Pieza de la nave (pequeña)");
                case 3:
                    return tr("Pieza de la nave (vigilada)");
                case 4:
                    return tr("Pieza de la nave (en el agua)");
                default:
                    return tr("Pieza de la nave");
            }
        case ElementKind::BigPiece:
            return tr("Pieza grande (aparece durante la partida)");
        case ElementKind::Guard:
            return tr("Grumpet dormido");
        case ElementKind::Prop:
            // Asset paths, like the type ids and generator labels below, come from the document
            // and may have any length, hence the cut.
            return cut(propLabel(doc.props[i].asset));
        case ElementKind::Wall:
            return tr(doc.walls[i].arc ? "Muro curvo" : "Muro");
        case ElementKind::Pond:
            return tr("Charca");
        case ElementKind::Enemy:
            return cut(
                catalogueName(ambrel::enemyCatalog(), doc.enemies[i].type, [](const auto& e) { return e.name; }));
        case ElementKind::Construction:
            return cut(catalogueName(ambrel::constructionCatalog(), doc.objects[i].kind,
                                     [](const auto& e) { return e.name; }));
        case ElementKind::CourseGen:
            // This label is the document's own text, so it is shown without translation.
            return cut(doc.gens[i].label);
        case ElementKind::Captain:
            // The player is named only when there is more than one captain to tell apart.
            if (doc.story.captainCount > 1) return formatLabel(tr("Capitán del %s"), playerWord(i));
            return tr("Capitán");
        case ElementKind::Ship:
            return tr("Nave");
        case ElementKind::StoryOnion:
            return formatLabel(tr("Cebolla %s"), colourWord(doc.story.onions[i].color));
        case ElementKind::StoryPart: {
            // A part the catalogue does not know shows its raw id inside the brackets.
            const std::string name =
                catalogueName(ambrel::shipPartCatalog(), doc.story.parts[i].id, [](const auto& e) { return e.name; });
            return formatLabel(tr("Pieza de la nave (%s)"), name.c_str());
        }
    }
    return {};
}

// The list is built on the first call and lives until the program ends, so the span and the
// pointers in it stay usable. Entries of one group stand together; a new one should join its
// group. The strings are the untranslated Spanish ones, and whoever shows them has to call tr.
std::span<const DecorationEntry> decorationCatalog() {
    static const std::vector<DecorationEntry> entries = {
        {"objects/weeds/stone1.mod", "Piedra pequeña", "Rocas y obstáculos"},
        {"objects/weeds/stone2.mod", "Piedra mediana", "Rocas y obstáculos"},
        {"objects/weeds/stone3.mod", "Piedra grande", "Rocas y obstáculos"},
        {"objects/bomb/bomb.mod", "Roca bomba (adorno)", "Rocas y obstáculos"},
        {"objects/cylinder/cylinder.mod", "Columna", "Rocas y obstáculos"},
        {"objects/rope/bou.mod", "Palo", "Rocas y obstáculos"},
        {"objects/rope/bobase.mod", "Base del palo", "Rocas y obstáculos"},
        {"objects/hinderrock/cube10.mod", "Caja", "Rocas y obstáculos"},
        {"objects/plants/clover.mod", "Trébol", "Plantas"},
        {"objects/plants/tanpopo.mod", "Diente de león", "Plantas"},
        {"objects/plants/ooinu_l.mod", "Flor azul grande", "Plantas"},
        {"objects/plants/ooinu_s.mod", "Flor azul pequeña", "Plantas"},
        {"objects/plants/hutaba.mod", "Brote", "Plantas"},
        {"objects/plants/ine.mod", "Espiga", "Plantas"},
        {"objects/plants/chidome.mod", "Planta rastrera", "Plantas"},
        {"objects/plants/hae.mod", "Hierba alta", "Plantas"},
        {"objects/plants/kinokolt.mod", "Setas", "Plantas"},
        {"objects/weeds/weed1.mod", "Hierbajo", "Plantas"},
        {"objects/plants/mizukusa.mod", "Planta de agua", "Plantas"},
        {"objects/plants/wakame_l.mod", "Alga grande", "Plantas"},
        {"objects/plants/wakame_s.mod", "Alga pequeña", "Plantas"},
        {"budls/happas/flower.mod", "Flor de Budlet", "Plantas"},
        {"cinemas/demo02/deadufo.mod", "Nave estrellada", "Recuerdos de la historia"},
        {"cinemas/demo01/meteor.mod", "Meteorito", "Recuerdos de la historia"},
        {"objects/rocket/key.mod", "Llave del cohete", "Curiosidades"},
        {"objects/rocket/red3.mod", "Budlet rojo de prueba", "Curiosidades"},
    };
    return entries;
}

// A linear search that stops at the first exact, case-sensitive match. The null result is what
// sends propLabel on to the file name.
const char* decorationLabel(const std::string& asset) {
    for (const DecorationEntry& entry : decorationCatalog()) {
        if (asset == entry.asset) return tr(entry.label);
    }
    return nullptr;
}

}  // namespace am
