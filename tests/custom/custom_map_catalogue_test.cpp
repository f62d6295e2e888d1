// The map catalogue over user/maps and user/maps/vs: sorted by id, the versus folder's map keeping
// an id both folders hold, broken maps listed with their error, and a map's facts read.
#include "game/custom/custom_map_catalogue.h"

#include <gtest/gtest.h>

#include "maplib/document/map_doc.h"
#include "maplib/document/map_json.h"
#include "platform/files.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir_test.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace ambrel {
namespace {

// Each test writes real map folders beneath its own temporary directory, and the scans find them
// through the user folder, which TearDown sets back for later tests.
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
    // A map for one player with the Onion its starting Budlet need.
    static MapDoc soloMap() {
        MapDoc doc;
        doc.modes = kModeSolo;
        doc.story.enabled = true;
        doc.story.onions = {StoryOnion{1, 100, 0, false}};
        doc.story.objective = "survive";
        return doc;
    }
    // An ASSERT in here ends this helper alone: after a failed write the calling test runs on,
    // with the failure recorded.
    void writeMap(const std::string& folder, const MapDoc& doc) {
        ASSERT_TRUE(platform::createDirectories(path(folder)));
        ASSERT_TRUE(platform::replaceFile(path(folder + "/map.json"), writeMapJson(doc)));
    }
};

TEST_F(CustomMapCatalogueTest, MapsAreSortedByIdAndTheVersusFolderKeepsASharedId) {
    MapDoc doc = test::customArenaMapDoc();
    doc.name = "Arena";
    writeMap("user/maps/vs/b", doc);
    doc = soloMap();
    doc.name = "Solo";
    writeMap("user/maps/b", doc);
    // C is byte 67 and a is 97, so C sorts first; an order that ignored case would put it third.
    writeMap("user/maps/C", doc);
    writeMap("user/maps/a", doc);
    ASSERT_TRUE(platform::createDirectories(path("user/maps/z")));
    ASSERT_TRUE(platform::replaceFile(path("user/maps/z/map.json"), std::string("{")));
    ASSERT_TRUE(platform::createDirectories(path("user/maps/y")));  // no map.json: no map
    std::vector<MapEntry> maps;
    std::string log;
    {
        test::StderrCapture capture;
        maps = scanMaps(true);
        log = capture.take();
    }
    // The whole log is compared: the broken z and the folder y without a map must add no line of
    // their own.
    EXPECT_EQ(log, "[maps] b: ya hay un mapa con ese id en " + path("user/maps/vs") + "; se ignora\n");
    ASSERT_EQ(maps.size(), 4u);
    EXPECT_EQ(maps[0].id, "C") << "ids compare as bytes";
    EXPECT_EQ(maps[1].id, "a");
    EXPECT_EQ(maps[2].id, "b");
    EXPECT_TRUE(maps[2].inVsFolder);
    EXPECT_EQ(maps[2].name, "Arena");
    EXPECT_EQ(maps[3].id, "z");
    EXPECT_EQ(maps[3].modes, 0);
    EXPECT_EQ(maps[3].name, "z");
    EXPECT_EQ(maps[3].error, "not valid JSON text: " + path("user/maps/z/map.json"));
    // Looking up a path by id follows the same precedence as the list: b lies in both folders and
    // resolves to the versus one.
    EXPECT_EQ(mapPathForId("b"), path("user/maps/vs/b/map.json"));
    EXPECT_EQ(mapPathForId("a"), path("user/maps/a/map.json"));
}

TEST_F(CustomMapCatalogueTest, AMapIsReadWithItsGoalDaysStartAndMedals) {
    MapDoc doc = soloMap();
    doc.story.days = 4;
    doc.story.startBudlet = {5, 6, 7};
    // startBudlet now holds some of each of the three kinds, so the single Onion of soloMap gives
    // way to one for each kind.
    doc.story.onions = {StoryOnion{0, 100, 0, false}, StoryOnion{1, 200, 0, false}, StoryOnion{2, 300, 0, false}};
    doc.story.bronze = 10;
    doc.story.gold = 30;
    doc.story.parts = {StoryPart{"uf07", 0, 0}};
    writeMap("m", doc);
    MapDef facts;
    std::string error, raw;
    ASSERT_TRUE(loadMapFile(path("m/map.json"), facts, error, &raw)) << error;
    EXPECT_EQ(facts.objective, kObjectiveSurvive);
    EXPECT_EQ(facts.days, 4);
    EXPECT_EQ(facts.startBudlet, (std::array<std::int32_t, 3>{5, 6, 7}));
    // Silver was never set and reads as 0; the other two medals keep their values.
    EXPECT_EQ((std::array<std::int32_t, 3>{facts.medalBronze, facts.medalSilver, facts.medalGold}),
              (std::array<std::int32_t, 3>{10, 0, 30}));
    ASSERT_EQ(facts.storyParts.size(), 1u);
    // The four characters are packed with the first in the highest byte: u is 75, f is 66, 0 is 30
    // and 7 is 37 in hexadecimal.
    EXPECT_EQ(facts.storyParts[0].part, 0x75663037u) << "uf07";
    EXPECT_EQ(raw, writeMapJson(doc));
    platform::replaceFile(path("m/map.json"), std::string("{"));
    // facts still holds the good read from above, which the check on days below relies on. A
    // caller that does not want the raw text passes null.
    EXPECT_FALSE(loadMapFile(path("m/map.json"), facts, error, nullptr));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(facts.days, 4) << "a failed read leaves the facts alone";
}

TEST_F(CustomMapCatalogueTest, TheVersusListStartsWithTheBuiltInArenaAndShowsBrokenVersusMaps) {
    writeMap("user/maps/vs/ring", test::customArenaMapDoc());
    writeMap("user/maps/solo", soloMap());
    writeMap("user/maps/vs/alone", soloMap());  // loads, but is no versus map
    ASSERT_TRUE(platform::createDirectories(path("user/maps/vs/broken")));
    ASSERT_TRUE(platform::replaceFile(path("user/maps/vs/broken/map.json"), std::string("{")));
    ASSERT_TRUE(platform::createDirectories(path("user/maps/lost")));
    ASSERT_TRUE(platform::createDirectories(path("user/maps/vs/lone")));
    // A file other than map.json does not make the folder a map, not even a broken one.
    ASSERT_TRUE(platform::replaceFile(path("user/maps/vs/lone/thumb.png"), std::string("png")));
    ASSERT_TRUE(platform::createDirectories(path("user/maps/vs/vs")));
    // A named document: the cross compiler's flow analysis loses track of a temporary's members.
    const MapDoc blank;
    writeMap("user/maps/vs/vs", blank);
    std::vector<std::string> ids;
    for (const VsMapChoice& e : vsMapList(true)) ids.push_back(e.id);
    // The empty id is the built-in arena, ahead of the sorted rest. solo and alone load as
    // one-player maps and are left out, while broken stays listed although its modes cannot be
    // read.
    EXPECT_EQ(ids, (std::vector<std::string>{"", "broken", "ring", "vs"}))
        << "folders without map.json are no maps; a vs folder inside the versus folder is one";
    // The arena the program carries converts: the list shows it by its own name and author.
    const VsMapChoice& arena = vsMapList(false)[0];
    // arena refers into the list that is kept between calls, so it is read here, before a refresh
    // can replace the elements.
    EXPECT_EQ(arena.name, kBuiltinArenaName);
    EXPECT_EQ(arena.author, "Free Ambrel");
    EXPECT_EQ(arena.error, "");
    writeMap("user/maps/vs/later", blank);
    EXPECT_EQ(vsMapList(false).size(), 4u) << "kept until a refresh";
    // The built-in arena, broken, ring and vs made four; the refresh finds later as the fifth.
    EXPECT_EQ(vsMapList(true).size(), 5u);

    // An installed arena that does not convert gives way to the carried text, and says so.
    ASSERT_TRUE(platform::createDirectories(path("maps/vs/vevoza_vaduv")));
    ASSERT_TRUE(platform::replaceFile(path("maps/vs/vevoza_vaduv/map.json"), std::string("{")));
    std::string log;
    {
        test::StderrCapture capture;
        EXPECT_EQ(vsMapList(true)[0].name, kBuiltinArenaName);
        log = capture.take();
    }
    // rfind with position 0 tests how the text begins. The reason in parentheses is left open, so
    // the parser's wording may change without breaking this check.
    EXPECT_EQ(log.rfind("[VS map] maps/vs/vevoza_vaduv/map.json no es válido (", 0), 0u) << log;
    EXPECT_NE(log.find("); se usa el incluido\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace ambrel
