/*
 * Adds, deletes, copies and pastes map elements, and sets up story mode. An element is named by an
 * ElementRef, its kind plus its index in that kind's list, so erasing from a list shifts the refs
 * behind it while appending leaves existing refs valid. Copying fills a MapDoc used as a
 * clipboard, which pasteElements appends to a document with an offset. Nothing here records an
 * undo step: a caller working on an EditDoc still has to call touch() and commit().
 */
#include "maplib/history/element_ops.h"

#include <algorithm>
#include <cstdlib>

#include "maplib/document/catalogues.h"
#include "maplib/history/edit_doc.h"

namespace am {

using ambrel::MapDoc;

namespace {

// Where the starting set-up of story mode stands, around the centre of the map.
constexpr double kCaptainBehind = 60;
constexpr double kSecondCaptainOffset = 120;
constexpr double kShipAside = 220;
constexpr double kOnionAside = 60;
constexpr double kOnionAhead = 260;
constexpr double kStoryFace = 90;
constexpr double kNewWallHalfLength = 150;

// Returns the index of the new element, which is what its ElementRef needs.
template <typename T>
std::int32_t appended(std::vector<T>& list, T value) {
    list.push_back(std::move(value));
    return static_cast<std::int32_t>(list.size() - 1);
}

// The index must lie within the list; deleteElements makes sure of that with isValid.
template <typename T>
void eraseAt(std::vector<T>& list, std::int32_t index) {
    list.erase(list.begin() + index);
}

// Each element is copied before it is moved, so the clip stays unchanged and can be pasted again.
// to and from must be different lists, since appending may reallocate the one being walked.
template <typename T, typename Move>
void pasteList(std::vector<T>& to, const std::vector<T>& from, ElementKind kind, std::vector<ElementRef>& out,
               Move move) {
    for (const T& element : from) {
        T copy = element;
        move(copy);
        out.push_back(makeRef(kind, appended(to, std::move(copy))));
    }
}

}  // namespace

// What name means depends on the kind: an asset for a prop, a type for an enemy, a number in text
// for an onion; pellets, pieces, guards, walls and ponds ignore it.
ElementRef addElement(MapDoc& doc, std::uint32_t kind, double x, double z, const std::string& name) {
    std::int32_t index = 0;
    // A number beyond the known kinds is mapped to VsBase, which has no case below, so nothing is
    // added and the index stays 0.
    switch (kind < kElementKindCount ? static_cast<ElementKind>(kind) : ElementKind::VsBase) {
        case ElementKind::Pellet:
            index = appended(doc.pellets, {"pr01", x, z});
            break;
        case ElementKind::VsPiece:
            index = appended(doc.pieces, {0, x, z, {}});
            break;
        case ElementKind::Guard:
            // Guards start as the first catalogue entry and unnamed enemies as the second, so the
            // catalogue needs at least two.
            index = appended(doc.guards, {ambrel::enemyCatalog()[0].id, x, z, {}});
            break;
        case ElementKind::Prop: {
            ambrel::MapProp prop;
            prop.asset = name;
            prop.pos = {x, 0, z};
            index = appended(doc.props, prop);
            break;
        }
        case ElementKind::Wall: {
            ambrel::MapWall wall;
            // A new wall runs along x with the given point in its middle: x = 100 gives ends at
            // -50 and 250.
            wall.ax = x - kNewWallHalfLength;
            wall.az = z;
            wall.bx = x + kNewWallHalfLength;
            wall.bz = z;
            index = appended(doc.walls, wall);
            break;
        }
        case ElementKind::Pond: {
            ambrel::MapPond pond;
            pond.centerX = x;
            pond.centerZ = z;
            index = appended(doc.ponds, pond);
            break;
        }
        case ElementKind::Enemy: {
            ambrel::MapEnemy enemy;
            enemy.type = name.empty() ? ambrel::enemyCatalog()[1].id : name;
            enemy.x = x;
            enemy.z = z;
            index = appended(doc.enemies, enemy);
            break;
        }
        case ElementKind::Construction: {
            ambrel::MapConstruction object;
            object.kind = name.empty() ? "bridge" : name;
            object.x = x;
            object.z = z;
            index = appended(doc.objects, object);
            break;
        }
        case ElementKind::StoryOnion:
            // atoi gives 0 for a name that does not start with a number; only an empty name gives
            // 1.
            index = appended(doc.story.onions, {name.empty() ? 1 : std::atoi(name.c_str()), x, z, false});
            break;
        case ElementKind::StoryPart:
            index = appended(doc.story.parts, {name.empty() ? "uf01" : name, x, z});
            break;
        default:
            break;
    }
    return {kind, index, 0};
}

void EditDoc::deleteElements(std::vector<ElementRef>& refs) {
    // Highest index first, so an erase never shifts an element still to be deleted: with 5 and 2,
    // removing 5 leaves 2 in place. Kinds may be mixed freely, because each has its own list and
    // only the order within a list matters.
    std::sort(refs.begin(), refs.end(), [](const ElementRef& a, const ElementRef& b) { return a.index > b.index; });
    for (const ElementRef& ref : refs) {
        // Validity is tested just before each erase, against the list as it stands after the
        // earlier ones.
        if (!isValid(ref) || !elementCaps(ref.kind).removable) continue;
        const std::int32_t i = ref.index;
        switch (static_cast<ElementKind>(ref.kind)) {
            case ElementKind::Pellet:
                eraseAt(doc.pellets, i);
                break;
            case ElementKind::VsPiece:
                eraseAt(doc.pieces, i);
                break;
            case ElementKind::Guard:
                eraseAt(doc.guards, i);
                break;
            case ElementKind::Prop:
                eraseAt(doc.props, i);
                break;
            case ElementKind::Wall:
                eraseAt(doc.walls, i);
                break;
            case ElementKind::Pond:
                eraseAt(doc.ponds, i);
                break;
            case ElementKind::Enemy:
                eraseAt(doc.enemies, i);
                break;
            case ElementKind::Construction:
                eraseAt(doc.objects, i);
                break;
            case ElementKind::CourseGen:
                eraseAt(doc.gens, i);
                break;
            case ElementKind::StoryOnion:
                eraseAt(doc.story.onions, i);
                break;
            case ElementKind::StoryPart:
                eraseAt(doc.story.parts, i);
                break;
            default:
                break;
        }
    }
}

// Elements land in each list in the order of refs, and refs that are no longer valid are skipped.
// A kind that should be copied needs a case here and a matching pasteList call in pasteElements.
MapDoc copySelection(const MapDoc& doc, const std::vector<ElementRef>& refs) {
    MapDoc clip;
    // The lists are emptied so that anything a default MapDoc starts with is not pasted along with
    // the selection.
    clip.walls.clear();
    clip.pellets.clear();
    clip.pieces.clear();
    clip.props.clear();
    clip.ponds.clear();
    clip.guards.clear();
    clip.enemies.clear();
    clip.objects.clear();
    clip.gens.clear();
    for (const ElementRef& ref : refs) {
        if (!isValidRef(doc, ref)) continue;
        const std::int32_t i = ref.index;
        switch (static_cast<ElementKind>(ref.kind)) {
            case ElementKind::Pellet:
                clip.pellets.push_back(doc.pellets[i]);
                break;
            case ElementKind::VsPiece:
                clip.pieces.push_back(doc.pieces[i]);
                break;
            case ElementKind::Guard:
                clip.guards.push_back(doc.guards[i]);
                break;
            case ElementKind::Prop:
                clip.props.push_back(doc.props[i]);
                break;
            case ElementKind::Wall:
                clip.walls.push_back(doc.walls[i]);
                break;
            case ElementKind::Pond:
                clip.ponds.push_back(doc.ponds[i]);
                break;
            case ElementKind::Enemy:
                clip.enemies.push_back(doc.enemies[i]);
                break;
            case ElementKind::Construction:
                clip.objects.push_back(doc.objects[i]);
                break;
            case ElementKind::CourseGen:
                clip.gens.push_back(doc.gens[i]);
                break;
            default:
                break;
        }
    }
    return clip;
}

// Returns refs to the new elements, grouped by kind in the order of the calls below rather than in
// the order they were selected. Everything moves by the same offset, so the pasted group keeps its
// layout.
std::vector<ElementRef> pasteElements(MapDoc& doc, const MapDoc& clip, double dx, double dz) {
    std::vector<ElementRef> out;
    auto byPosition = [dx, dz](auto& element) {
        element.x += dx;
        element.z += dz;
    };
    // Only pos[0] and pos[2] move; pos[1], the height, is kept.
    auto byPos3 = [dx, dz](auto& element) {
        element.pos[0] += dx;
        element.pos[2] += dz;
    };
    pasteList(doc.pellets, clip.pellets, ElementKind::Pellet, out, byPosition);
    pasteList(doc.pieces, clip.pieces, ElementKind::VsPiece, out, byPosition);
    pasteList(doc.guards, clip.guards, ElementKind::Guard, out, byPosition);
    pasteList(doc.props, clip.props, ElementKind::Prop, out, byPos3);
    // Both ends and the centre shift together, so the wall keeps its length and direction.
    pasteList(doc.walls, clip.walls, ElementKind::Wall, out, [dx, dz](ambrel::MapWall& wall) {
        wall.ax += dx;
        wall.az += dz;
        wall.bx += dx;
        wall.bz += dz;
        wall.centerX += dx;
        wall.centerZ += dz;
    });
    pasteList(doc.enemies, clip.enemies, ElementKind::Enemy, out, byPosition);
    pasteList(doc.objects, clip.objects, ElementKind::Construction, out, byPosition);
    pasteList(doc.gens, clip.gens, ElementKind::CourseGen, out, byPos3);
    pasteList(doc.ponds, clip.ponds, ElementKind::Pond, out, [dx, dz](ambrel::MapPond& pond) {
        pond.centerX += dx;
        pond.centerZ += dz;
    });
    return out;
}

// Can be called again on a map that already has story mode: the existing set-up is kept, and coop
// only adds a missing second captain. Calling it without coop does not take a second captain away.
void enableStory(MapDoc& doc, bool coop) {
    double cx = (doc.minX + doc.maxX) / 2;
    double cz = (doc.minZ + doc.maxZ) / 2;
    // On a versus map the set-up is placed around the first base instead of the middle of the
    // bounds.
    if ((doc.modes & ambrel::kModeVs) != 0) {
        cx = doc.bases[0].x;
        cz = doc.bases[0].z;
    }
    ambrel::MapStory& story = doc.story;
    if (!story.enabled) {
        // Starting from a fresh MapStory drops whatever the disabled one still held.
        story = ambrel::MapStory{};
        story.enabled = true;
        story.captainCount = 1;
        // With the centre at (0, 0), the captain stands at z = -60, the ship at x = -220 and the
        // onion at (-60, 260).
        story.captains[0] = {0, cx, cz - kCaptainBehind, kStoryFace, {}};
        story.ship = {0, cx - kShipAside, cz, kStoryFace, {}};
        story.onions = {{1, cx - kOnionAside, cz + kOnionAhead, false}};
    }
    if (coop && story.captainCount < 2) {
        // The second captain is placed from where the first stands now, which may have been moved
        // since: a first captain at z = -60 puts the second at z = 60, with the same x and facing.
        const ambrel::MapPlacement& first = story.captains[0];
        story.captainCount = 2;
        story.captains[1] = {1, first.x, first.z + kSecondCaptainOffset, first.face, {}};
    }
}

}  // namespace am
