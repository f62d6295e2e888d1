// The starter map: its content, and that it is written in format 1 and reads back unchanged.
#include "maplib/document/starter_map.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "maplib/document/map_json.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel {
namespace {

class StarterMap : public test::TempDirTest {};

// Pins the starter map's values one by one, so a change to its content has to be made here as
// well.
TEST_F(StarterMap, Content) {
    const MapDoc doc = starterMap();
    EXPECT_EQ(doc.modes, kModeVs);
    EXPECT_TRUE(doc.rotate180);
    EXPECT_FALSE(doc.story.enabled);
    // An ASSERT, since the lines below index into the walls and a shorter list would be read past
    // its end.
    ASSERT_EQ(doc.walls.size(), 4u);
    EXPECT_TRUE(doc.walls[1].arc);
    EXPECT_DOUBLE_EQ(doc.walls[1].centerX, -2300);
    EXPECT_DOUBLE_EQ(doc.walls[1].radius, 1150);
    EXPECT_DOUBLE_EQ(doc.walls[1].from, -18.3);
    EXPECT_DOUBLE_EQ(doc.walls[1].to, -6);
    EXPECT_EQ(doc.walls[1].segments, 3);
    EXPECT_EQ(doc.walls[3].segments, 6);
    EXPECT_DOUBLE_EQ(doc.walls[3].to, 51.5);

    // The two sides mirror each other by a half turn about the origin: x = -1260 becomes 1260, and
    // a face of 90 becomes 270, which is -90.
    EXPECT_EQ(doc.bases[0].player, 0);
    EXPECT_DOUBLE_EQ(doc.bases[0].x, -1260);
    EXPECT_DOUBLE_EQ(doc.bases[0].face, 90);
    EXPECT_EQ(doc.bases[1].player, 1);
    EXPECT_DOUBLE_EQ(doc.bases[1].x, 1260);
    EXPECT_DOUBLE_EQ(doc.bases[1].face, -90);
    EXPECT_DOUBLE_EQ(doc.rockets[1].x, 1480);
    EXPECT_DOUBLE_EQ(doc.gates[1].x, 1150);
    EXPECT_DOUBLE_EQ(doc.gates[1].face, 90);
    EXPECT_DOUBLE_EQ(doc.bombPiles[1].z, 650);
    EXPECT_DOUBLE_EQ(doc.bombPiles[1].face, 0);
    EXPECT_EQ(doc.gates[0].reaction.count, 1);
    EXPECT_DOUBLE_EQ(doc.gates[0].reaction.radius, 60);
    // Onions are stored player by player and, within a player, by colour, so the index is player *
    // kColorCount + color.
    const VsOnion& yellow1 = doc.vsOnions[1 * kColorCount + 2];
    EXPECT_EQ(yellow1.player, 1);
    EXPECT_EQ(yellow1.color, 2);
    EXPECT_DOUBLE_EQ(yellow1.x, 1320);
    EXPECT_DOUBLE_EQ(yellow1.z, 420);
    EXPECT_DOUBLE_EQ(doc.vsOnions[0].z, 700);

    ASSERT_EQ(doc.pellets.size(), 2u);
    EXPECT_EQ(doc.pellets[1].id, "pb01");
    ASSERT_EQ(doc.pieces.size(), 3u);
    EXPECT_EQ(doc.pieces[2].kind, 2);
    EXPECT_DOUBLE_EQ(doc.pieces[1].x, -760);
    EXPECT_TRUE(doc.pieces[0].part.empty());
    // The starter map leaves all of these lists empty.
    EXPECT_TRUE(doc.guards.empty() && doc.enemies.empty() && doc.objects.empty() && doc.props.empty() &&
                doc.ponds.empty() && doc.gens.empty());
    EXPECT_TRUE(doc.terrain.grid);
    EXPECT_EQ(doc.terrain.sizeX, 64);
    EXPECT_EQ(doc.terrain.sizeZ, 36);
}

TEST_F(StarterMap, WrittenInFormatOneAndReadBack) {
    const std::string text = writeMapJson(starterMap());
    const nlohmann::json root = nlohmann::json::parse(text);
    EXPECT_EQ(root.at("format"), 1);
    // With the story off, its block is left out altogether, and the versus items stand under "vs"
    // instead of in a common list.
    EXPECT_FALSE(root.contains("entities"));
    EXPECT_FALSE(root.contains("story"));
    const nlohmann::json& vs = root.at("vs");
    // The order within each list matters: entry 0 belongs to player 0 and entry 1 to player 1.
    for (const char* key : {"bases", "rockets", "gates", "bombPiles"}) {
        ASSERT_EQ(vs.at(key).size(), 2u) << key;
        EXPECT_EQ(vs.at(key)[0].at("player"), 0) << key;
        EXPECT_EQ(vs.at(key)[1].at("player"), 1) << key;
    }
    EXPECT_EQ(vs.at("onions").size(), 6u);
    EXPECT_EQ(vs.at("pellets").size(), 2u);

    MapDoc back;
    std::string error;
    ASSERT_TRUE(parseMapJson(text.data(), text.size(), back, error)) << error;
    // Comparing the texts covers each field the writer puts out without comparing two documents
    // member by member. A field that it doesn't write would go unnoticed.
    EXPECT_EQ(writeMapJson(back), text);
    EXPECT_EQ(back.walls.size(), 4u);
    EXPECT_EQ(back.pieces.size(), 3u);
    // Checks one stored position directly, so that a reader filling the slots in another order
    // would show.
    EXPECT_DOUBLE_EQ(back.vsOnions[4].x, 1320);
}

}  // namespace
}  // namespace ambrel
