// The user's maps: "Mis mapas" on the home window (which maps, in what order, with what modes and
// age, found by name, opened by a click) and the saved maps of the versus folder by name.
#include "tools/devodizo/my_maps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "maplib/document/map_doc.h"
#include "maplib/document/map_json.h"
#include "maplib/history/element_ops.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "tests/tools/devodizo/editor_fixture.h"
#include "tools/common/config.h"

namespace am::test {
namespace {

namespace platform = ambrel::platform;

constexpr std::int64_t kHour = 3600;

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class MyMapsTest : public EditorAppFixture {
protected:
    void SetUp() override {
        EditorAppFixture::SetUp();
        vs_ = path("game/user/maps/vs");
        platform::createDirectories(vs_);
        app_.config.assetsDir = path("game/assets");
    }
    // A map file changed `hoursAgo` hours before `now_s`; `text` in place of the map when given.
    std::string writeMap(const std::string& file, const std::string& name, std::int32_t modes, std::int64_t hoursAgo,
                         const char* text = nullptr) {
        ambrel::MapDoc map;
        map.name = name;
        map.modes = modes;
        if ((modes & (ambrel::kModeSolo | ambrel::kModeCoop)) != 0) enableStory(map, (modes & ambrel::kModeCoop) != 0);
        const std::string json = text != nullptr ? std::string(text) : ambrel::writeMapJson(map);
        platform::createDirectories(platform::parentDirectory(file));
        EXPECT_TRUE(platform::writeFile(file, json.data(), json.size()));
        const auto when = std::chrono::file_clock::from_sys(
            std::chrono::system_clock::time_point(std::chrono::seconds(now_s - hoursAgo * kHour)));
        std::filesystem::last_write_time(pathFromUtf8(file), when);
        return file;
    }
    // A map of the versus folder, spelt as its listing spells it.
    std::string vsFile(const char* folder) const {
        return platform::joinPath(platform::joinPath(vs_, folder), "map.json");
    }
    void step() {
        now_ += 16;
        frame(ui_);
    }
    std::string vs_;
    std::int64_t now_s = nowSeconds();
};

TEST(MapAgeTest, WholeDaysGiveTodayYesterdayOrHowManyDaysAgo) {
    ambrel::setLanguageSpanish(1);
    const struct {
        std::int64_t hours;
        const char* age;
    } cases[] = {{-5, "hoy"},  {0, "hoy"},          {23, "hoy"},          {36, "ayer"},
                 {47, "ayer"}, {48, "hace 2 días"}, {240, "hace 10 días"}};
    for (const auto& c : cases) EXPECT_EQ(mapAgeText(c.hours * kHour), c.age) << c.hours;
    ambrel::setLanguageSpanish(0);
}

TEST(MapNameMatchTest, CapitalsMatchButAccentsDoNot) {
    EXPECT_TRUE(mapNameMatches("Castillo Alto", "castillo a"));
    EXPECT_TRUE(mapNameMatches("castillo", "CAST"));
    EXPECT_FALSE(mapNameMatches("\xC3\x81rbol", "arbol"));  // Árbol
    EXPECT_TRUE(mapNameMatches("Mapa", ""));
}

TEST_F(MyMapsTest, RecentAndFolderMapsAreListedOnceNewestFirstWithModesAndAge) {
    const std::string elsewhere =
        writeMap(path("mine/claro/map.json"), "Claro", ambrel::kModeVs | ambrel::kModeSolo, 47);
    const std::string fresh = writeMap(vsFile("fresh"), "Recien", ambrel::kModeCoop, 0);
    const std::string broken = writeMap(vsFile("roto"), "", 1, 36, "{ not json");
    const std::string old = writeMap(vsFile("viejo"), "Viejo", ambrel::kModeVs, 48);
    platform::createDirectories(vs_ + "/empty");  // no map.json: not listed
    // The last map, spelt as a save spells it, is also the recent map and a map of the folder.
    const std::string spelt = vs_ + "/viejo/map.json";
    const std::vector<MapListEntry> list = listMyMaps({old, elsewhere, path("gone/map.json")}, spelt, vs_, now_s);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].name, "Recien");
    EXPECT_EQ(list[0].age, "hoy");
    EXPECT_EQ(list[0].modes, "Coop");
    EXPECT_EQ(list[1].name, "roto");  // unreadable: the folder's name, no modes
    EXPECT_EQ(list[1].modes, "");
    EXPECT_EQ(list[1].age, "ayer");
    EXPECT_EQ(list[2].name, "Claro");
    EXPECT_EQ(list[2].modes, "VS \xC2\xB7 Solo");
    EXPECT_EQ(list[2].age, "ayer");
    EXPECT_EQ(list[3].path, old);
    EXPECT_EQ(list[3].age, "hace 2 días");
}

TEST_F(MyMapsTest, AMapKnownByARelativeAndAnAbsolutePathIsListedOnce) {
    // A template opened from the command line by a relative path (the test's folder is the working
    // folder), then from the list by its absolute one; the last map spelt a third way.
    const std::string absolute = writeMap(path("mine/plantilla/map.json"), "Plantilla", ambrel::kModeVs, 1);
    const std::string other = writeMap(path("mine/otro/map.json"), "Otro", ambrel::kModeVs, 2);
    const std::vector<MapListEntry> list =
        listMyMaps({"mine/plantilla/map.json", absolute, other, "./mine/otro/map.json"},
                   "mine/otro/../plantilla/map.json", vs_, now_s);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "Plantilla");
    EXPECT_EQ(list[1].name, "Otro");
}

TEST_F(MyMapsTest, OnlyTheFirstSixtyCandidatesAreListedWhateverTheirTimes) {
    std::vector<std::string> recents;
    for (int i = 0; i < 61; ++i) {
        // The last candidate is the newest.
        recents.push_back(writeMap(path("m/" + std::to_string(i) + "/map.json"), "M" + std::to_string(i), 1, 100 - i));
    }
    const std::vector<MapListEntry> list = listMyMaps(recents, "", vs_, now_s);
    ASSERT_EQ(list.size(), kMyMapsMost);
    EXPECT_EQ(list.front().name, "M59");
    for (const MapListEntry& entry : list) EXPECT_NE(entry.name, "M60");
}

TEST_F(MyMapsTest, SavedMapsAreSortedByNameThenPath) {
    writeMap(vsFile("b"), "Igual", 1, 1);
    writeMap(vsFile("a"), "Igual", 1, 1);
    writeMap(vsFile("c"), "Antes", 1, 1);
    platform::createDirectories(vs_ + "/d");
    app_.listSavedMaps();
    ASSERT_EQ(app_.myMaps.size(), 3u);
    EXPECT_EQ(app_.myMaps[0].name, "Antes");
    EXPECT_EQ(pathFromUtf8(app_.myMaps[1].path), pathFromUtf8(vsFile("a")));
    EXPECT_EQ(pathFromUtf8(app_.myMaps[2].path), pathFromUtf8(vsFile("b")));
}

TEST_F(MyMapsTest, ARowOfTheHomeWindowOpensItsMapInTheEditor) {
    const std::string file = writeMap(vsFile("claro"), "Claro del rocío", 1, 36);
    app_.screen = 2;
    step();
    step();
    ASSERT_EQ(app_.myMapsList.size(), 1u);
    EXPECT_EQ(app_.myMapsList[0].age, "ayer");
    ASSERT_TRUE(clickScoped(childWindowName("/##maps_list_"), {0, "##recent"}, ui_));
    EXPECT_EQ(app_.screen, 3);
    EXPECT_EQ(pathFromUtf8(app_.doc.path), pathFromUtf8(file));
}

}  // namespace
}  // namespace am::test
