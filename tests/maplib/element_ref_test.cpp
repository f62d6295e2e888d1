/*
 * Checks the functions that let the editor treat different map elements alike through an
 * ElementRef: whether a ref is valid, what its kind allows, its transform, its mirrored
 * counterpart, its place in the list and its label. Each test fills the lists of a MapDoc directly
 * and then goes through refs. Transform tests read an ElementTransform, change a field and write
 * it back, since the write takes the whole struct. Expected labels are built with the same tr()
 * table as the real ones, so they do not depend on the active language.
 */
#include "maplib/history/element_ref.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "maplib/document/catalogues.h"
#include "maplib/document/text_table.h"

namespace am {
namespace {

using ambrel::MapDoc;
using ambrel::tr;

ElementRef ref(ElementKind kind, int index, int sub = 0) { return makeRef(kind, index, sub); }

// Player elements are checked against fixed limits, indices 0 and 1 and onion subs 0 to 2, while
// pellets and parts are checked against their lists. BigPiece accepts index 5 although nothing was
// added for it. Captains and the ship also need story mode, and captains must be below
// captainCount; a story part is valid even with story mode off.
TEST(ElementRef, ValidityFollowsListsPlayersAndStoryMode) {
    MapDoc doc;
    doc.story.parts.push_back({});
    EXPECT_FALSE(isValidRef(doc, ref(ElementKind::VsBase, 2)));
    EXPECT_TRUE(isValidRef(doc, ref(ElementKind::VsBase, 1)));
    EXPECT_FALSE(isValidRef(doc, ref(ElementKind::VsOnion, 1, 3)));
    EXPECT_TRUE(isValidRef(doc, ref(ElementKind::VsOnion, 1, 2)));
    EXPECT_TRUE(isValidRef(doc, ref(ElementKind::BigPiece, 5)));
    EXPECT_FALSE(isValidRef(doc, ref(ElementKind::Pellet, 0)));
    EXPECT_FALSE(isValidRef(doc, ref(ElementKind::Captain, 0)));
    EXPECT_FALSE(isValidRef(doc, ref(ElementKind::Ship, 0)));
    EXPECT_TRUE(isValidRef(doc, ref(ElementKind::StoryPart, 0)));
    doc.story.enabled = true;
    EXPECT_TRUE(isValidRef(doc, ref(ElementKind::Captain, 0)));
    EXPECT_FALSE(isValidRef(doc, ref(ElementKind::Captain, 1)));
    EXPECT_TRUE(isValidRef(doc, ref(ElementKind::Ship, 0)));
    EXPECT_FALSE(isValidRef(doc, {19, 0, 0}));
}

// Kinds are given as raw numbers to pin the numbering as well. Story kinds end at 18, and 19 is
// past the last kind, so it must have no capability and belong to no group. The vs group is not
// one unbroken range: 4 and 6 are in it, 5 is not.
TEST(ElementRef, CapabilitiesAndKindGroups) {
    const ElementCaps prop = elementCaps(9);
    EXPECT_TRUE(prop.canRotateY && prop.canRotateXYZ && prop.canScale && prop.freeHeight && prop.removable &&
                prop.gameMirrored);
    EXPECT_FALSE(prop.perPlayer);
    const ElementCaps bomb = elementCaps(3);
    EXPECT_TRUE(bomb.perPlayer);
    EXPECT_FALSE(bomb.canRotateY);
    const ElementCaps none = elementCaps(19);
    EXPECT_FALSE(none.canRotateY || none.removable || none.perPlayer || none.freeHeight);
    EXPECT_FALSE(elementCaps(7).removable);
    EXPECT_TRUE(elementCaps(14).removable && elementCaps(14).freeHeight && !elementCaps(14).gameMirrored);
    EXPECT_TRUE(isStoryKind(15) && isStoryKind(18) && !isStoryKind(14) && !isStoryKind(19));
    EXPECT_TRUE(isVsKind(0) && isVsKind(4) && isVsKind(6) && isVsKind(7));
    EXPECT_FALSE(isVsKind(5) || isVsKind(8));
}

TEST(ElementRef, WrittenAnglesAreWrapped) {
    MapDoc doc;
    doc.enemies.push_back({});
    // Stored angles lie above -180 and up to 180 inclusive. So 540 - 360 gives 180, -180 becomes
    // 180, -190 + 360 gives 170, and 725 - 720 gives 5.
    const struct { double given, stored; } cases[] = {{540, 180}, {-180, 180}, {180, 180}, {-190, 170}, {725, 5}};
    for (const auto& c : cases) {
        ElementTransform t = elementTransform(doc, ref(ElementKind::Enemy, 0));
        t.rotY = c.given;
        setElementTransform(doc, ref(ElementKind::Enemy, 0), t);
        EXPECT_DOUBLE_EQ(doc.enemies[0].face, c.stored) << c.given;
    }
}

TEST(ElementRef, PropScaleHasAFloorAndUnknownKindsAreInert) {
    MapDoc doc;
    doc.props.push_back({});
    // NaN is in the list because comparisons with it are false, so a plain "less than the minimum"
    // test would let it through into the document.
    for (double scale : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN()}) {
        ElementTransform t;
        t.scale = scale;
        setElementTransform(doc, ref(ElementKind::Prop, 0), t);
        EXPECT_DOUBLE_EQ(doc.props[0].scale, 0.01);
    }
    // Reading an unknown kind gives the default transform, with scale 1 rather than 0. Writing one
    // must touch nothing: a scale of 5 leaking through would replace the 0.01 left by the loop.
    const ElementTransform fresh = elementTransform(doc, {19, 0, 0});
    EXPECT_EQ(fresh.x, 0);
    EXPECT_EQ(fresh.scale, 1);
    const MapDoc before = doc;
    setElementTransform(doc, {19, 0, 0}, {5, 5, 5, 5, 5, 5, 5});
    EXPECT_EQ(doc.props[0].scale, before.props[0].scale);
}

// The rocks report their facing, yet a written rotY is dropped while the new x is kept. This
// matches elementCaps(), where this kind cannot rotate.
TEST(ElementRef, BombRocksMoveWithoutTurning) {
    MapDoc doc;
    doc.bombPiles[0].face = 30;
    ElementTransform t = elementTransform(doc, ref(ElementKind::VsBombRocks, 0));
    EXPECT_EQ(t.rotY, 30);
    t.x = 100;
    t.rotY = 90;
    setElementTransform(doc, ref(ElementKind::VsBombRocks, 0), t);
    EXPECT_EQ(doc.bombPiles[0].x, 100);
    EXPECT_EQ(doc.bombPiles[0].face, 30);
}

TEST(ElementRef, TurningWallsKeepsTheirShape) {
    MapDoc doc;
    ambrel::MapWall straight;
    straight.ax = -100;
    straight.bx = 100;
    doc.walls.push_back(straight);
    ambrel::MapWall arc;
    arc.arc = true;
    arc.radius = 300;
    arc.from = 10;
    arc.to = 70;
    doc.walls.push_back(arc);

    // A straight wall stores only its end points, so turning it means rotating both about their
    // midpoint. The length of 200 must survive and the middle must land on the new x of 50. The
    // tolerances allow for rounding in the trigonometry.
    ElementTransform t = elementTransform(doc, ref(ElementKind::Wall, 0));
    EXPECT_NEAR(t.rotY, 0, 1e-9);
    t.rotY = -90;
    t.x = 50;
    setElementTransform(doc, ref(ElementKind::Wall, 0), t);
    const ambrel::MapWall& w = doc.walls[0];
    EXPECT_NEAR(std::hypot(w.bx - w.ax, w.bz - w.az), 200, 1e-9);
    EXPECT_NEAR((w.ax + w.bx) / 2, 50, 1e-9);
    EXPECT_NEAR(elementTransform(doc, ref(ElementKind::Wall, 0)).rotY, -90, 1e-9);

    // An arc turns by shifting its two angles together. Its rotation is minus the middle angle,
    // -(10 + 70) / 2 = -40; writing 0 moves that middle to 0, and the span of 60 and the radius
    // stay. Only sums are involved, so the checks can be exact.
    t = elementTransform(doc, ref(ElementKind::Wall, 1));
    EXPECT_EQ(t.rotY, -40);
    t.rotY = 0;
    setElementTransform(doc, ref(ElementKind::Wall, 1), t);
    EXPECT_EQ(doc.walls[1].to - doc.walls[1].from, 60);
    EXPECT_EQ(doc.walls[1].radius, 300);
    EXPECT_EQ(elementTransform(doc, ref(ElementKind::Wall, 1)).rotY, 0);
}

TEST(ElementRef, MirroringPutsTheCounterpartOpposite) {
    MapDoc doc;
    // Onions sit in one flat array, three per player, so the counterpart of player 0's first onion
    // is slot 3. The mirror is a half turn about the origin: both coordinates change sign.
    doc.vsOnions[0] = {0, 0, 100, -40};
    mirrorElement(doc, ref(ElementKind::VsOnion, 0, 0));
    EXPECT_EQ(doc.vsOnions[3].x, -100);
    EXPECT_EQ(doc.vsOnions[3].z, 40);
    // A half turn adds 180 degrees: 90 becomes 270, which is stored wrapped as -90.
    doc.bases[0].face = 90;
    mirrorElement(doc, ref(ElementKind::VsBase, 0));
    EXPECT_EQ(doc.bases[1].face, -90);
    // Odd start values show that mirrored() leaves its output alone when a kind has no
    // counterpart. When there is one, only the player changes and the onion's sub stays.
    ElementRef out{99, 99, 99};
    EXPECT_FALSE(ref(ElementKind::Pellet, 0).mirrored(out));
    EXPECT_EQ(out.kind, 99u);
    ASSERT_TRUE(ref(ElementKind::VsOnion, 1, 2).mirrored(out));
    EXPECT_EQ(out, ref(ElementKind::VsOnion, 0, 2));
}

TEST(ElementRef, HierarchyOrder) {
    MapDoc doc;
    doc.modes = ambrel::kModeVs | ambrel::kModeSolo;
    doc.story.enabled = true;
    doc.story.captainCount = 2;
    doc.story.onions.push_back({});
    doc.pieces.push_back({});
    doc.pellets.push_back({});
    doc.gens.push_back({});
    doc.walls.push_back({});
    const std::vector<ElementRef> list = listElements(doc);
    // Four story elements come first, then seven for each player, then BigPiece, the one VsPiece,
    // and the pellet, wall and generator: 23 in all. Player 0 fills places 4 to 10, so player 1's
    // base is at 11 and the shared elements start at 18.
    ASSERT_EQ(list.size(), 4u + 2 * 7 + 1 + 1 + 3u);
    EXPECT_EQ(list[0], ref(ElementKind::Captain, 0));
    EXPECT_EQ(list[1], ref(ElementKind::Captain, 1));
    EXPECT_EQ(list[2], ref(ElementKind::Ship, 0));
    EXPECT_EQ(list[3], ref(ElementKind::StoryOnion, 0));
    EXPECT_EQ(list[4], ref(ElementKind::VsBase, 0));
    EXPECT_EQ(list[6], ref(ElementKind::VsOnion, 0, 0));
    EXPECT_EQ(list[9], ref(ElementKind::VsGate, 0));
    EXPECT_EQ(list[11], ref(ElementKind::VsBase, 1));
    EXPECT_EQ(list[18], ref(ElementKind::BigPiece, 0));
    EXPECT_EQ(list[19], ref(ElementKind::VsPiece, 0));
    EXPECT_EQ(list[20], ref(ElementKind::Pellet, 0));
    EXPECT_EQ(list[21], ref(ElementKind::Wall, 0));
    EXPECT_EQ(list[22], ref(ElementKind::CourseGen, 0));
    // The lists still hold their entries, but without vs and story mode only the pellet, the wall
    // and the generator are listed.
    doc.modes = ambrel::kModeSolo;
    doc.story.enabled = false;
    EXPECT_EQ(listElements(doc).size(), 3u);
}

TEST(ElementRef, Labels) {
    MapDoc doc;
    // The second letter picks the colour and the two digits after it the number. "pw07" has no
    // colour the label knows and falls back to red but keeps 7; "pb5" keeps blue but, with one
    // digit only, falls back to 1; "p" falls back on both.
    for (const char* id : {"pb5", "pw07", "pr01", "py10", "p"}) doc.pellets.push_back({id, 0, 0});
    const auto label = [&doc](ElementKind kind, int index, int sub = 0) {
        return elementLabel(doc, ref(kind, index, sub));
    };
    const auto pellet = [](const char* colour, int n) {
        char buffer[160];
        std::snprintf(buffer, sizeof buffer, tr("Pastilla %s de %d"), tr(colour), n);
        return std::string(buffer);
    };
    EXPECT_EQ(label(ElementKind::Pellet, 0), pellet("azul", 1));
    EXPECT_EQ(label(ElementKind::Pellet, 1), pellet("roja", 7));
    EXPECT_EQ(label(ElementKind::Pellet, 2), pellet("roja", 1));
    EXPECT_EQ(label(ElementKind::Pellet, 3), pellet("amarilla", 10));
    EXPECT_EQ(label(ElementKind::Pellet, 4), pellet("roja", 1));

    char expected[160];
    std::snprintf(expected, sizeof expected, tr("Cebolla %s del %s"), tr("amarilla"), tr("Jugador 2"));
    EXPECT_EQ(label(ElementKind::VsOnion, 1, 2), expected);

    // A lone captain is not tied to a player. The player's name appears only once there are two.
    doc.story.enabled = true;
    EXPECT_EQ(label(ElementKind::Captain, 0), tr("Capitán"));
    doc.story.captainCount = 2;
    std::snprintf(expected, sizeof expected, tr("Capitán del %s"), tr("Jugador 2"));
    EXPECT_EQ(label(ElementKind::Captain, 1), expected);

    // A catalogued asset shows its translated name. Others show the file name without folder,
    // "map:" prefix or ".mod" ending, except that ".mod" alone stays whole, since cutting it would
    // leave an empty label.
    doc.props.push_back({"map:meshes/roca.mod"});
    doc.props.push_back({"objects/foo/bar.mod"});
    doc.props.push_back({""});
    doc.props.push_back({"objects/weeds/stone1.mod"});
    doc.props.push_back({".mod"});
    EXPECT_EQ(label(ElementKind::Prop, 0), "roca");
    EXPECT_EQ(label(ElementKind::Prop, 1), "bar");
    EXPECT_EQ(label(ElementKind::Prop, 2), "");
    EXPECT_EQ(label(ElementKind::Prop, 3), tr("Piedra pequeña"));
    EXPECT_EQ(label(ElementKind::Prop, 4), ".mod");

    // Ids missing from a catalogue are shown as they are, so a map with unknown content can still
    // be told apart in the list. Onion colour 7 is out of range and reads as red.
    doc.enemies.push_back({});
    doc.enemies.back().type = "nobody";
    doc.enemies.push_back({});
    doc.enemies.back().type = ambrel::enemyCatalog()[0].id;
    EXPECT_EQ(label(ElementKind::Enemy, 0), "nobody");
    EXPECT_EQ(label(ElementKind::Enemy, 1), tr(ambrel::enemyCatalog()[0].name));
    doc.story.parts.push_back({"zzzz"});
    std::snprintf(expected, sizeof expected, tr("Pieza de la nave (%s)"), "zzzz");
    EXPECT_EQ(label(ElementKind::StoryPart, 0), expected);
    doc.story.onions.push_back({7});
    std::snprintf(expected, sizeof expected, tr("Cebolla %s"), tr("roja"));
    EXPECT_EQ(label(ElementKind::StoryOnion, 0), expected);
    doc.gens.push_back({});
    doc.gens.back().label = std::string(300, 'g');
    // Labels are cut to 159 characters plus the terminator, so a long name from a map cannot
    // overrun the buffer.
    EXPECT_EQ(label(ElementKind::CourseGen, 0).size(), 159u);
}

TEST(ElementRef, DecorationCatalogue) {
    EXPECT_EQ(decorationCatalog().size(), 26u);
    // Wrapping one side in std::string compares the text; two char pointers would be compared by
    // address. An asset outside the catalogue gives a null pointer, which callers must check
    // before use.
    EXPECT_EQ(decorationLabel("objects/plants/clover.mod"), std::string(tr("Trébol")));
    EXPECT_EQ(decorationLabel("objects/plants/none.mod"), nullptr);
}

}  // namespace
}  // namespace am
