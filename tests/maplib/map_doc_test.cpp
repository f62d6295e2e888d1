/*
 * Checks the values a new map document starts with, and that copying or moving one behaves as
 * ordinary value semantics demand. The second test runs on the full fixture map, so nested lists
 * take part.
 */
#include "maplib/document/map_doc.h"

#include <gtest/gtest.h>

#include <utility>

#include "tests/maplib/map_fixture.h"

namespace ambrel {
namespace {

TEST(MapDoc, NewDocumentDefaults) {
    const MapDoc doc;
    EXPECT_EQ(doc.name, "Mapa nuevo");
    EXPECT_EQ(doc.modes, kModeVs);
    // Compares the extent, not the corners, so the test does not fix where the origin lies.
    EXPECT_EQ(doc.maxX - doc.minX, 3200);
    EXPECT_EQ(doc.maxZ - doc.minZ, 1800);
    EXPECT_TRUE(doc.rotate180);
    EXPECT_FALSE(doc.terrain.grid);
    EXPECT_EQ(doc.terrain.border.index, 0);
    EXPECT_EQ(doc.terrain.border.attribute, 1);
    EXPECT_EQ(doc.terrain.border.source, kPracticeModel);
    const TerrainMaterial entry;
    EXPECT_EQ(entry.index, 14);
    EXPECT_EQ(entry.attribute, 2);
    EXPECT_EQ(entry.source, kPracticeModel);
    EXPECT_FALSE(doc.story.enabled);
    EXPECT_EQ(doc.story.captainCount, 1);
    EXPECT_EQ(doc.story.startBudlet, (std::array<std::int32_t, 3>{0, 10, 0}));
    EXPECT_EQ(doc.story.days, 1);
    EXPECT_EQ(doc.story.objective, "parts");
    EXPECT_EQ(doc.story.timeLimitEnd, "lose");
    EXPECT_EQ(doc.tint, (std::array<std::int32_t, 3>{255, 255, 255}));
    EXPECT_EQ(MapEnemy{}.type, "swallow");
    EXPECT_EQ(Reaction{}.radius, 60);
    EXPECT_EQ(MapWall{}.segments, 3);
}

TEST(MapDoc, CopiesAreIndependentAndMovesLeaveEmptyLists) {
    MapDoc first = test::kitchenSinkMap();
    first.folder = "maps/a";
    MapDoc copy = first;
    // Changes text three levels down, which a copy sharing any of those lists would pass on to the
    // original.
    copy.story.triggers[0].actions[0].text = "changed";
    EXPECT_EQ(first.story.triggers[0].actions[0].text, "¡Algo ha pasado!");
    EXPECT_EQ(copy.folder, "maps/a");

    MapDoc moved = std::move(copy);
    EXPECT_EQ(moved.story.triggers[0].actions[0].text, "changed");
    // Reading the source after the move is deliberate: its lists must be empty, and it must still
    // allow copying and assignment.
    EXPECT_TRUE(copy.walls.empty());
    EXPECT_TRUE(copy.story.triggers.empty());
    MapDoc again = copy;
    EXPECT_TRUE(again.props.empty());
    copy = first;
    EXPECT_EQ(copy.walls.size(), first.walls.size());
}

}  // namespace
}  // namespace ambrel
