// The view's aids as point lists: the world grid's steps and axis lines, the snap grid's spacing,
// the steep cells, a box's edges and the name tags.
#include "tools/devodizo/overlays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <tuple>

#include "maplib/document/text_table.h"
#include "tests/tools/devodizo/edit/edit_fixture.h"

namespace am {
namespace {

using testing::gridDoc;
using testing::vertexAt;

const GroundGrid kNoGrid;

// Only the bounds are set and the terrain keeps its defaults, which means level ground at height
// 0. The y values expected below are therefore just the lift of the lines above the ground: 2 for
// the world grid, 3 for the snap grid.
ambrel::MapDoc flatDoc(double minX, double maxX, double minZ, double maxZ) {
    ambrel::MapDoc doc;
    doc.minX = minX;
    doc.maxX = maxX;
    doc.minZ = minZ;
    doc.maxZ = maxZ;
    return doc;
}

// Lines of constant x and of constant z in a list of pairs.
std::pair<int, int> lineCounts(const std::vector<Vec3>& list) {
    // Points come in pairs, one pair for each piece of a line. The sets fold the pieces of one
    // line into a single entry, so the result counts lines however finely they are cut.
    std::set<float> xs;
    std::set<float> zs;
    for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
        if (list[i].x == list[i + 1].x) xs.insert(list[i].x);
        if (list[i].z == list[i + 1].z) zs.insert(list[i].z);
    }
    return {static_cast<int>(xs.size()), static_cast<int>(zs.size())};
}

TEST(WorldGrid, StepFollowsTheMapSizeAndTheAxesStandApart) {
    struct Case {
        ambrel::MapDoc doc;
        double step;
        std::size_t axisPoints;
    };
    // The number of pieces is the length over the step, rounded up: 1800 / 250 = 7.2 gives 8 and
    // 3200 / 250 = 12.8 gives 13, with two points each. The third map lies wholly on the positive
    // side, so neither axis crosses it and the axis list is empty.
    const Case cases[] = {
        // 13 x lines and 7 z lines of 3200 x 1800; the axes in 8 and 13 pieces.
        {flatDoc(-1600, 1600, -900, 900), 250, 2 * (8 + 13)},
        {flatDoc(-3200, 3200, -900, 900), 500, 2 * (4 + 13)},
        {flatDoc(100, 900, 100, 900), 250, 0},
    };
    for (const Case& c : cases) {
        const GroundQuery ground(c.doc, kNoGrid, kNoGrid);
        const WorldGridLines grid = worldGridLines(c.doc, ground);
        EXPECT_EQ(grid.step, c.step);
        EXPECT_EQ(grid.axis.size(), c.axisPoints);
        ASSERT_FALSE(grid.plain.empty());
        // Pieces end at the ground plus 2, the last one at the border.
        EXPECT_FLOAT_EQ(grid.plain.front().y, 2.0f);
        // The first pair runs along z and spans a whole step, as only a line's last piece is cut
        // short by the border.
        EXPECT_FLOAT_EQ(grid.plain[1].z - grid.plain[0].z, static_cast<float>(c.step));
    }
    const WorldGridLines small = worldGridLines(cases[0].doc, GroundQuery(cases[0].doc, kNoGrid, kNoGrid));
    // One line less each way than the 13 and 7 above, because the two lines through zero are in
    // the axis list.
    EXPECT_EQ(lineCounts(small.plain), (std::pair<int, int>{12, 6}));

    // A map with a height grid gets no world grid at all.
    const ambrel::MapDoc heights = gridDoc(4, 4, 50);
    EXPECT_TRUE(worldGridLines(heights, GroundQuery(heights, kNoGrid, kNoGrid)).plain.empty());
}

TEST(WorldGrid, UnlimitedBoundsGiveAtMostAHundredLinesEachWay) {
    const double inf = std::numeric_limits<double>::infinity();
    // At a step of 250 this width would need eight million lines, so the step has to grow with the
    // map.
    const ambrel::MapDoc huge = flatDoc(-1e9, 1e9, -1e9, 1e9);
    const WorldGridLines grid = worldGridLines(huge, GroundQuery(huge, kNoGrid, kNoGrid));
    const auto [xs, zs] = lineCounts(grid.plain);
    // The added one stands for the axis line, which the plain list leaves out.
    EXPECT_LE(xs + 1, kMaxWorldGridLines);
    EXPECT_LE(zs + 1, kMaxWorldGridLines);
    // Two directions, two points a piece, and at most 100 lines of 100 pieces.
    EXPECT_LE(grid.plain.size() + grid.axis.size(), 2u * 2u * 100u * 100u);
    // An infinite edge, a NaN edge and a map of no width each give an empty list instead of an
    // endless loop or a division by zero.
    for (const ambrel::MapDoc& bad : {flatDoc(-inf, 10, 0, 10), flatDoc(0, std::nan(""), 0, 10), flatDoc(5, 5, 0, 10)})
        EXPECT_TRUE(worldGridLines(bad, GroundQuery(bad, kNoGrid, kNoGrid)).plain.empty());
}

TEST(SnapGrid, SpacingAndPlaceFollowTheSnapStep) {
    // Each spacing is at least 50 and a whole multiple of its step (5 x 10, 2 x 25, 1 x 60, 100 x
    // 0.5), so the drawn lines fall on positions that snapping can reach.
    for (const auto& [step, spacing] :
         {std::pair{10.0, 50.0}, std::pair{25.0, 50.0}, std::pair{60.0, 60.0}, std::pair{0.5, 50.0}})
        EXPECT_EQ(snapGridSpacing(step), spacing) << step;
    const ambrel::MapDoc doc = flatDoc(-5000, 5000, -5000, 5000);
    const std::vector<Vec3> lines = snapGridLines(130, -74, 60, GroundQuery(doc, kNoGrid, kNoGrid));
    // Lines at -8 to 8 spacings make 17 each way. Each is 960 long in pieces of 30, so 34 lines x
    // 32 pieces x 2 points = 2176.
    ASSERT_EQ(lines.size(), 2176u);
    // Centre (120, -60), half size 480: the first line is z = -60 - 480 from x = -360.
    EXPECT_FLOAT_EQ(lines[0].x, -360.0f);
    EXPECT_FLOAT_EQ(lines[0].z, -540.0f);
    EXPECT_FLOAT_EQ(lines[0].y, 3.0f);
    EXPECT_FLOAT_EQ(lines[1].x - lines[0].x, 30.0f);
    EXPECT_TRUE(snapGridShown(true, true, 0));
    EXPECT_TRUE(snapGridShown(true, true, 7));
    EXPECT_FALSE(snapGridShown(true, true, 3));
    EXPECT_FALSE(snapGridShown(false, true, 1));
    EXPECT_FALSE(snapGridShown(true, false, 1));
}

TEST(SteepSlopes, CellsAboveThirtyDegreesWithGroundAreMarked) {
    // Over a cell of 50, a rise of 29 is 0.58 and one of 28 is 0.56, either side of tan 30 =
    // 0.577. A floor value of 0 leaves even the steep cell unmarked.
    for (const auto& [corner, floor, marked] :
         {std::tuple{29, 255, true}, std::tuple{28, 255, false}, std::tuple{29, 0, false}}) {
        ambrel::MapDoc doc = gridDoc(1, 1, 50);
        doc.terrain.heights[vertexAt(doc, 1, 1)] = static_cast<std::int16_t>(corner);
        std::fill(doc.terrain.floor.begin(), doc.terrain.floor.end(), static_cast<std::uint8_t>(floor));
        const std::vector<Vec3> triangles = steepSlopeTriangles(doc);
        // Six points are both triangles of the cell, although only one of them touches the raised
        // corner.
        EXPECT_EQ(triangles.size(), marked ? 6u : 0u) << corner << " " << floor;
        if (marked) {
            // The raised corner, drawn 3 above its height of 29.
            EXPECT_FLOAT_EQ(triangles[4].y, 32.0f);
        }
    }
}

TEST(BoxEdges, TwelveEdgesInCornerOrder) {
    std::vector<Vec3> list;
    appendBoxEdges(list, mat4Identity(), Vec3{0, 0, 0}, Vec3{1, 2, 3});
    ASSERT_EQ(list.size(), 24u);
    EXPECT_FLOAT_EQ(list[1].x, 1.0f);
    EXPECT_FLOAT_EQ(list[23].x, 1.0f);
    EXPECT_FLOAT_EQ(list[23].y, 2.0f);
    EXPECT_FLOAT_EQ(list[23].z, 3.0f);
    Mat4 half = mat4Identity();
    half[15] = 2.0f;  // w = 2 halves every corner
    // The function appends, so without this the index 23 below would still read a corner of the
    // first box.
    list.clear();
    appendBoxEdges(list, half, Vec3{0, 0, 0}, Vec3{1, 2, 3});
    EXPECT_FLOAT_EQ(list[23].z, 1.5f);
}

TEST(NameTags, PlayersStartsOnTheirColoursAndNoTagForParts) {
    // The language is one setting shared by the whole program, so it is set before the texts are
    // read and put back to 0 for the tests that follow.
    ambrel::setLanguageSpanish(1);
    ambrel::MapDoc doc;
    const auto first = elementNameTag(doc, makeRef(ElementKind::VsBase, 0));
    const auto second = elementNameTag(doc, makeRef(ElementKind::VsBase, 1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->text, "Salida");
    EXPECT_EQ(first->background, (std::array<unsigned char, 4>{190, 60, 50, 200}));
    EXPECT_EQ(second->background, (std::array<unsigned char, 4>{50, 100, 200, 200}));
    // The third number of the ref picks the onion's colour, here 2 for yellow.
    EXPECT_EQ(elementNameTag(doc, makeRef(ElementKind::VsOnion, 1, 2))->text, "Cebolla amarilla");
    EXPECT_FALSE(elementNameTag(doc, makeRef(ElementKind::StoryPart, 0)));
    ambrel::setLanguageSpanish(0);
    EXPECT_EQ(elementNameTag(doc, makeRef(ElementKind::VsBase, 0))->text, "Start");
}

TEST(SteepSlopes, TheLayerReadsImpassableSlopesInEnglish) {
    ambrel::setLanguageSpanish(0);
    // The Spanish text is itself the key of the lookup. The comparison is of characters, not of
    // pointers.
    EXPECT_STREQ(ambrel::tr("Pendientes no transitables"), "Impassable slopes");
}

}  // namespace
}  // namespace am
