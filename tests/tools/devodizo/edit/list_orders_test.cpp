// The orders of the editor's lists: keys, directions and tie-breaks.
#include "tools/devodizo/list_orders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace am::test {
namespace {

// NaN compares false with every number, so a plain less-than on the distance would not be an
// ordering that a sort may rely on. Five of the twenty distances are NaN and are mixed in among
// the others.
TEST(ListOrdersTest, PickCandidatesNearestFirstWithNoNumberLast) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<PickCandidate> picks;
    const float distances[] = {nan, 30, 5, nan, 12, 0, nan, 7, 99, 1, nan, 2, 3, 4, 8, 9, 10, 11, nan, 6};
    // The size is read before the push, so each ref carries its place in the distances. The
    // distance 0 sits at place 5, which is the index expected in front.
    for (float d : distances) picks.push_back({d, makeRef(ElementKind::Prop, static_cast<std::int32_t>(picks.size()))});
    sortPickCandidates(picks);
    ASSERT_EQ(picks.size(), std::size(distances));
    const std::size_t numbers = 15;
    // Strict less-than works because the fifteen numbers differ, and it also fails if a NaN slips
    // in among them.
    for (std::size_t i = 0; i + 1 < numbers; ++i) EXPECT_LT(picks[i].distance, picks[i + 1].distance) << i;
    for (std::size_t i = numbers; i < picks.size(); ++i) EXPECT_TRUE(std::isnan(picks[i].distance)) << i;
    EXPECT_EQ(picks[0].ref.index, 5);
}

TEST(ListOrdersTest, FloorMaterialsMostUsedFirstOrOtherTrianglesForTheBorderWalls) {
    // The floor order 2, 0, 1 follows the last number of each row: 30, 8, 0. With the flag set,
    // material 1 leads on its 500 triangles although its last number is 0.
    const std::vector<MaterialUse> uses = {{0, 10, 8}, {1, 500, 0}, {2, 40, 30}};
    std::vector<MaterialUse> floor = uses;
    sortMaterialUses(floor, false);
    EXPECT_EQ(floor[0].material, 2);
    EXPECT_EQ(floor[1].material, 0);
    EXPECT_EQ(floor[2].material, 1);
    std::vector<MaterialUse> walls = uses;
    sortMaterialUses(walls, true);
    EXPECT_EQ(walls[0].material, 1);  // many wall triangles, no floor ones
    EXPECT_EQ(walls[1].material, 2);
    EXPECT_EQ(walls[2].material, 0);
}

TEST(ListOrdersTest, EasyTemplatesFirstEachGroupInTableOrder) {
    const auto ids = [](const std::vector<MapTemplate>& list) {
        std::string text;
        for (const MapTemplate& t : list) text += t.id;
        return text;
    };
    const auto make = [](const char* id, bool easy) {
        MapTemplate t;
        t.id = id;
        t.easy = easy;
        return t;
    };
    // Only b and d are easy, so they move ahead while a and c keep their order. An unstable sort
    // could swap equals.
    std::vector<MapTemplate> mixed = {make("a", false), make("b", true), make("c", false), make("d", true)};
    sortTemplates(mixed);
    EXPECT_EQ(ids(mixed), "bdac");
    std::vector<MapTemplate> none = {make("a", false), make("b", false), make("c", false)};
    sortTemplates(none);
    EXPECT_EQ(ids(none), "abc");
}

TEST(ListOrdersTest, NamedPathsByBytesThenPath) {
    // Bytes put Z (0x5A) before a (0x61), the prefix alf before alfa, and 0xC3 last because it
    // counts as unsigned. The two alfa rows are settled by path.
    std::vector<NamedPath> list = {
        {"alfa", "/m/2"}, {"Zeta", "/m/1"}, {"alfa", "/m/1"}, {"\xc3\x81rbol", "/m/3"}, {"alf", "/m/9"}};
    sortNamedPaths(list);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Zeta", "/m/1"}, {"alf", "/m/9"}, {"alfa", "/m/1"}, {"alfa", "/m/2"}, {"\xc3\x81rbol", "/m/3"}};
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].name, expected[i].first) << i;
        EXPECT_EQ(list[i].path, expected[i].second) << i;
    }
}

TEST(ListOrdersTest, MyMapsNewestFirstEqualTimesInScanOrder) {
    std::vector<MyMapRow> maps;
    const std::int64_t times[] = {5, 9, 5, 1, 9, 5};
    // Each name is the row's scan place. The 9s stand at 1 and 4, the 5s at 0, 2 and 5, and the 1
    // at 3, hence 140253.
    for (std::int64_t t : times) maps.push_back({std::to_string(maps.size()), "", "", "", t});
    sortMyMaps(maps);
    std::string order;
    for (const MyMapRow& m : maps) order += m.name;
    EXPECT_EQ(order, "140253");
}

}  // namespace
}  // namespace am::test
