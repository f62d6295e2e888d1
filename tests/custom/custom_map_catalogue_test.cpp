// The map catalogue over user/maps and user/maps/vs: sorted by id, the versus folder's map keeping
// an id both folders hold, broken maps listed with their error, and a map's facts read.
#include "game/custom/custom_map_catalogue.h"

#include <gtest/gtest.h>

#include "maplib/document/map_doc.h"
#include "maplib/document/map_json.h"
#include "platform/files.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel {
namespace {

class CustomMapCatalogueTest : public test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        setUserFolder(path("user"));
    }
    void TearDown() override {
        setUserFolder("user");
        TempDirTest::TearDown();
    }
    void writeMap(const std::string& folder, const MapDoc& doc) {
        ASSERT_TRUE(platform::createDirectories(path(folder)));
        ASSERT_TRUE(platform::replaceFile(path(folder + "/map.json"), writeMapJson(doc)));
    }
};

TEST_F(CustomMapCatalogueTest, MapsAreSortedByIdAndTheVersusFolderKeepsASharedId) {
    MapDoc doc;
    doc.name = "Arena";
    writeMap("user/maps/vs/b", doc);
    doc.name = "Solo";
    doc.modes = kModeSolo;
    doc.story.enabled = true;
    writeMap("user/maps/b", doc);
    writeMap("user/maps/C", doc);
    writeMap("user/maps/a", doc);
    ASSERT_TRUE(platform::createDirectories(path("user/maps/z")));
    std::vector<MissionEntry> maps;
    {
        test::StderrCapture quiet;
        maps = scanMaps(true);
    }
    ASSERT_EQ(maps.size(), 4u);
    EXPECT_EQ(maps[0].id, "C") << "ids compare as bytes";
    EXPECT_EQ(maps[1].id, "a");
    EXPECT_EQ(maps[2].id, "b");
    EXPECT_TRUE(maps[2].inVsFolder);
    EXPECT_EQ(maps[2].displayName, "Arena");
    EXPECT_EQ(maps[3].id, "z");
    EXPECT_EQ(maps[3].modes, 0);
    EXPECT_EQ(maps[3].displayName, "z");
    EXPECT_EQ(maps[3].error, "cannot find " + path("user/maps/z/map.json"));
    EXPECT_EQ(mapPathForId("b"), path("user/maps/vs/b/map.json"));
    EXPECT_EQ(mapPathForId("a"), path("user/maps/a/map.json"));
}

TEST_F(CustomMapCatalogueTest, AMapsFactsAreItsGoalDaysStartAndMedals) {
    MapDoc doc;
    doc.modes = kModeSolo | kModeCoop;
    doc.story.enabled = true;
    doc.story.objective = "boss";
    doc.story.days = 4;
    doc.story.startBudlet = {5, 6, 7};
    doc.story.bronze = 10;
    doc.story.gold = 30;
    doc.story.parts = {StoryPart{"uf07", 0, 0}};
    writeMap("m", doc);
    MapFacts facts;
    std::string error, raw;
    ASSERT_TRUE(loadMapFile(path("m/map.json"), facts, error, &raw)) << error;
    EXPECT_EQ(facts.objective, kObjectiveBosses);
    EXPECT_EQ(facts.days, 4);
    EXPECT_EQ(facts.startBudlet, (std::array<std::int32_t, 3>{5, 6, 7}));
    EXPECT_EQ(facts.medals, (std::array<std::int32_t, 3>{10, 0, 30}));
    EXPECT_EQ(facts.storyParts, std::vector<std::string>{"uf07"});
    EXPECT_EQ(raw, writeMapJson(doc));
    platform::replaceFile(path("m/map.json"), std::string("{"));
    EXPECT_FALSE(loadMapFile(path("m/map.json"), facts, error, nullptr));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(facts.days, 4) << "a failed read leaves the facts alone";
}

TEST_F(CustomMapCatalogueTest, TheVersusListStartsWithTheBuiltInArenaAndShowsBrokenVersusMaps) {
    MapDoc doc;
    writeMap("user/maps/vs/ring", doc);
    doc.modes = kModeSolo;
    doc.story.enabled = true;
    writeMap("user/maps/solo", doc);
    ASSERT_TRUE(platform::createDirectories(path("user/maps/vs/broken")));
    ASSERT_TRUE(platform::createDirectories(path("user/maps/lost")));
    std::vector<std::string> ids;
    for (const MissionEntry& e : versusMapList(true)) ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"", "broken", "ring"}));
    EXPECT_EQ(versusMapList(false)[0].displayName, kBuiltinArenaName);
}

}  // namespace
}  // namespace ambrel
