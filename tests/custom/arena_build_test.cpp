// The versus-arena slot: the current map loaded once per choice, compiled once per map
// generation, and served as the four in-memory stage files through System::openFile.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/custom/current_custom_map.h"
#include "game/custom/custom_map_catalogue.h"
#include "game/custom/custom_map_files.h"
#include "game/custom/mission_list.h"
#include "game/custom/mission_play.h"
#include "game/custom/vs_map_selection.h"
#include "maplib/document/map_json.h"
#include "platform/files.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace ambrel {
namespace {

// Chooses a map, asks arenaBuildError for a build and then examines the virtual stage files, the
// stores and the captured log. A null result means the arena is ready; otherwise the text tells
// why it is not. The map choice, arenaStore and the mission request are globals, so the fixture
// clears them around each test. A successful compile writes the line below, and counting it tells
// a fresh build from one served out of the store.
constexpr const char* kBuilt = "[VS arena] built courses/vsarena/arena.mod: ";

// The search resumes one character after each hit, so overlapping matches count as well: "aa" is
// found twice in "aaa".
int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class ArenaBuildTest : public test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        system_ = std::make_unique<test::ScopedTestSystem>();
        ASSERT_TRUE(test::writeCustomMapBaseStage(path("assets")));
        installVirtualStageFiles();
        reset();
    }
    void TearDown() override {
        // The source is taken out while system_ is still alive, because this call goes through
        // gsys.
        gsys->setVirtualFileSource(nullptr);
        reset();
        system_.reset();
        TempDirTest::TearDown();
    }
    // These globals outlive a test; left alone, the next one could be served the map or the
    // compiled arena of this one. Mission mode belongs here too, since it decides whether the
    // mission's map or the versus map is built.
    static void reset() {
        vs::vsMapSelection = {};
        arenaStore = {};
        missionRequest = {};
        setMissionMode(false);
        setMissionActive(false);
    }
    // A map document written as `folder`/map.json; its path.
    std::string writeMap(const std::string& folder, const MapDoc& doc) {
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(platform::createDirectories(path(folder)));
        EXPECT_TRUE(platform::replaceFile(path(folder + "/map.json"), writeMapJson(doc)));
        return path(folder + "/map.json");
    }
    // Asks through System::openFile, so the installed source and the disc both get their chance,
    // while openVirtualStageFile asks the slot alone.
    static bool opens(const char* name) { return gsys->openFile(name, true, true) != nullptr; }

    std::unique_ptr<test::ScopedTestSystem> system_;
};

TEST_F(ArenaBuildTest, AVersusMapIsCompiledOnceAndServedUnderTheSlotsExactNames) {
    vs::selectVsMapDocument(writeMap("arena", test::customArenaMapDoc()));
    test::StderrCapture log;
    ASSERT_EQ(arenaBuildError(), nullptr);
    std::unique_ptr<RamStream> model(openVirtualStageFile(kArenaModelName));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getPending(), int(arenaStore.arenaModel.size()));
    // Since the stream reads arenaStore.arenaModel in place, that buffer must stay as it is for as
    // long as a stream on it is in use.
    EXPECT_EQ(model->buffer, arenaStore.arenaModel.data()) << "a view of the compiled model, not a copy";
    EXPECT_TRUE(opens(kArenaSceneName));
    // A map built from terrain has no generator files; the disc has none either.
    EXPECT_FALSE(opens(kArenaDefaultGenName));
    EXPECT_FALSE(opens(kArenaPlantsGenName));
    // Names are compared whole and with case: a capital letter, a leading slash, a trailing space,
    // a folder in front or a different generator name each miss the slot.
    for (const char* other : {"Courses/vsarena/arena.mod", "/stages/vsarena.ini", "stages/vsarena.ini ",
                              "dataDir/stages/vsarena.ini", "stages/vsarena/0.gen"}) {
        EXPECT_EQ(openVirtualStageFile(other), nullptr) << other;
    }
    // Each opening is a stream of its own, which its caller frees.
    model->setPosition(4);
    // The first stream was moved to 4 beforehand, so a position shared between the two would show
    // here as a start other than 0.
    std::unique_ptr<RamStream> again(openVirtualStageFile(kArenaModelName));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again.get(), model.get());
    EXPECT_EQ(again->getPosition(), 0);
    EXPECT_EQ(model->getPosition(), 4) << "opening the name again leaves the first stream alone";
    EXPECT_TRUE(opens(kArenaModelName));
    const std::string out = log.take();
    // The model has been opened three times and the scene once by now, and still there is one
    // build line: opening a file never starts another compile.
    EXPECT_EQ(count(out, kBuilt), 1) << out;
    EXPECT_NE(std::string(currentMapDef().name), "");
}

// With no map chosen the slot plays the arena the program carries, on the day's own courses and
// models: every material, cut-out and prop it names is found.
TEST_F(ArenaBuildTest, WithNoMapChosenTheCarriedArenaCompilesOnTheDaysData) {
    std::string failed;
    ASSERT_TRUE(test::writeAssetProfile(test::AssetProfile::Day, path("assets"), &failed)) << failed;
    test::StderrCapture log;
    const char* error = arenaBuildError();
    // The text is streamed only when the assertion fails, and then error is not null.
    ASSERT_EQ(error, nullptr) << error;
    const std::string out = log.take();
    EXPECT_EQ(count(out, kBuilt), 1) << out;
    EXPECT_EQ(std::string(currentMapDef().name), kBuiltinArenaName);
    EXPECT_NE(std::unique_ptr<RamStream>(openVirtualStageFile(kArenaModelName)), nullptr);
}

TEST_F(ArenaBuildTest, AMissionBetweenTwoVersusGamesMakesTheVersusMapCompileAgain) {
    vs::selectVsMapDocument(writeMap("arena", test::customArenaMapDoc()));
    test::StderrCapture log;
    ASSERT_EQ(arenaBuildError(), nullptr);
    // The requested mission map does not exist. The request alone is not enough: mission mode,
    // switched on next, is what makes it the current map.
    requestMission("", path("no-such/map.json"), false, 1);
    setMissionMode(true);
    const char* error = arenaBuildError();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(std::string(error), "no se encuentra " + path("no-such/map.json"));
    // The versus model compiled earlier must not be served in place of the mission map that
    // failed.
    EXPECT_FALSE(opens(kArenaModelName));
    setMissionMode(false);
    EXPECT_EQ(arenaBuildError(), nullptr);
    EXPECT_TRUE(opens(kArenaSceneName));
    const std::string out = log.take();
    // One build came before the mission and one after it. The versus choice never changed, so the
    // second shows that the store was given up when the current map changed.
    EXPECT_EQ(count(out, kBuilt), 2) << out;
}

TEST_F(ArenaBuildTest, AMapWithoutTheVersusModeIsRefusedOncePerChoice) {
    MapDoc doc = test::customArenaMapDoc();
    // With an Onion and an objective the document is a complete solo map, so the error concerns
    // its mode and not an unfinished story.
    doc.modes = kModeSolo;
    doc.story.enabled = true;
    doc.story.onions = {StoryOnion{1, -1300, 0, false}};
    doc.story.objective = "survive";
    const std::string map = writeMap("solo", doc);
    vs::selectVsMapDocument(map);
    test::StderrCapture log;
    for (int i = 0; i < 2; ++i) {
        const char* error = arenaBuildError();
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(std::string(error), "este mapa no es para VS");
        EXPECT_FALSE(opens(kArenaModelName));
    }
    const std::string out = log.take();
    // Two requests return the error twice but log it once, so the refusal is remembered for this
    // choice. The absence of an arena line below shows that no compile was started.
    EXPECT_EQ(count(out, "[VS map] " + map + ": este mapa no es para VS\n"), 1) << out;
    EXPECT_EQ(count(out, "[VS arena]"), 0) << out;
    EXPECT_EQ(currentMapDef().name, "") << "no map: the empty default";
}

// The compiler reads game data through System::openFile, which offers the slot's names first: a
// map whose base stage or terrain source is a file of the slot must fail as a missing file, not
// start the compile again from inside itself.
TEST_F(ArenaBuildTest, AMapBuiltOnTheSlotsOwnFilesFailsAsAMissingFile) {
    // The first row takes the slot's scene file as its base stage; the second has an ordinary base
    // stage and takes the slot's model as its terrain. The error column is a fragment to look for,
    // not the whole message.
    const struct {
        const char* baseStage;
        const char* terrainSource;
        const char* error;
    } cases[] = {
        {"stages/vsarena.ini", test::kCustomMapBaseModel, "missing stages/vsarena.ini (in assets/dataDir)"},
        {"stages/chal0.ini", "courses/vsarena/arena.mod", "courses/vsarena/arena.mod"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.baseStage);
        MapDoc doc = test::customArenaMapDoc();
        doc.baseStage = c.baseStage;
        doc.terrainSource = c.terrainSource;
        vs::selectVsMapDocument(writeMap("loop", doc));
        test::StderrCapture log;
        for (int attempt = 0; attempt < 2; ++attempt) {
            const char* error = arenaBuildError();
            ASSERT_NE(error, nullptr);
            EXPECT_NE(std::string(error).find(c.error), std::string::npos) << error;
        }
        const std::string out = log.take();
        EXPECT_EQ(count(out, "[VS arena] "), 2) << "a failed compile is tried again at each request";
        // The flag has to drop on the failing path as well. That the second attempt logged a line
        // of its own shows the first did not block it.
        EXPECT_FALSE(arenaStore.compiling);
    }
}

TEST_F(ArenaBuildTest, MapFilesAreReadOnlyFromBelowTheMapsOwnFolder) {
    const std::string map = writeMap("arena", test::customArenaMapDoc());
    ASSERT_TRUE(platform::createDirectories(path("arena/meshes")));
    ASSERT_TRUE(platform::replaceFile(path("arena/meshes/rock.mod"), std::string("rock")));
    ASSERT_TRUE(platform::replaceFile(path("arena/a..b"), std::string("dots")));
    ASSERT_TRUE(platform::replaceFile(path("arena/empty"), std::string()));
    // This file exists one level above the map's folder, and a..b and empty exist inside it, so
    // their refusals below come from the rules and not from absent files.
    ASSERT_TRUE(platform::replaceFile(path("secret"), std::string("out")));
    vs::selectVsMapDocument(map);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(readMapAsset("map:meshes/rock.mod", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "rock");
    // Two dots are refused even inside a plain file name, and so is a leading slash or backslash.
    // A file of no bytes counts as a failed read, just like a missing one.
    for (const char* refused : {"map:../secret", "map:a..b", "map:/meshes/rock.mod", "map:\\meshes\\rock.mod",
                                "map:", "map:empty", "map:missing"}) {
        EXPECT_FALSE(readMapAsset(refused, bytes)) << refused;
    }
    // Without the "map:" prefix the name is looked up in the game's own data.
    ASSERT_TRUE(readMapAsset("stages/chal0.ini", bytes));
    EXPECT_FALSE(bytes.empty());
    EXPECT_FALSE(readMapAsset("stages/none.ini", bytes));

    // The built-in arena has no folder: no "map:" file at all.
    ASSERT_TRUE(platform::createDirectories(path("maps/vs/vevoza_vaduv")));
    // The empty id loads the document at this path, as the log line checked at the end shows. Its
    // folder is nevertheless reported as empty, which leaves "map:" names nothing to start from.
    ASSERT_TRUE(platform::replaceFile(path("maps/vs/vevoza_vaduv/map.json"), writeMapJson(test::customArenaMapDoc())));
    vs::selectVsMapId("");
    test::StderrCapture log;
    ASSERT_NE(currentVsMap(), nullptr);
    EXPECT_EQ(currentVsMap()->folder, "");
    EXPECT_FALSE(readMapAsset("map:meshes/rock.mod", bytes));
    EXPECT_EQ(arenaBuildError(), nullptr) << "the built-in arena compiles";
    const std::string out = log.take();
    EXPECT_NE(out.find("[VS map] maps/vs/vevoza_vaduv/map.json: \""), std::string::npos) << out;
}

// Objects of a map built from terrain stand on its grid; the versus placements are the player's own.
TEST_F(ArenaBuildTest, PlacementsStandOnTheCurrentMapsTerrain) {
    {
        // With no map chosen the ground is the built-in arena's.
        const MapDef* arena = currentVsMap();
        ASSERT_NE(arena, nullptr);
        EXPECT_EQ(customGroundHeight(10.0f, 20.0f), arena->terrainHeight(10.0f, 20.0f));
    }
    MapDoc doc = test::customArenaMapDoc();
    doc.gates[1].reaction.action = "bomb";
    doc.gates[1].reaction.count = 5;
    vs::selectVsMapDocument(writeMap("arena", doc));
    const MapDef* def = currentVsMap();
    ASSERT_NE(def, nullptr);
    ASSERT_TRUE(def->grid);
    for (const auto& [x, z] : {std::pair{0.0f, 0.0f}, std::pair{-1260.0f, 40.0f}, std::pair{733.0f, -512.5f}}) {
        // The comparison is exact: the ground height has to be the very value the map's terrain
        // gives, with no second rounding.
        EXPECT_EQ(customGroundHeight(x, z), def->terrainHeight(x, z)) << x << " " << z;
    }
    for (int player = 0; player < 2; ++player) {
        const ArenaPoint pile = vsBombPilePosition(player);
        EXPECT_EQ(pile.x, def->vsBombPiles[std::size_t(player)].x);
        EXPECT_EQ(pile.z, def->vsBombPiles[std::size_t(player)].z);
        // The height of a pile is worked out from the terrain at its x and z.
        EXPECT_EQ(pile.y, def->terrainHeight(pile.x, pile.z));
    }
    EXPECT_EQ(vsGateReaction(0).kind, 0);
    // The action "bomb" becomes kind 3 and keeps its count of 5; gate 0, which was not given that
    // action here, stays at kind 0.
    EXPECT_EQ(vsGateReaction(1).kind, 3);
    EXPECT_EQ(vsGateReaction(1).count, 5);
}

TEST_F(ArenaBuildTest, TheMenuChoosesAnIdAgainOnlyWhenItIsNewOrFailed) {
    vs::selectVsMapId("lost");
    const std::uint32_t first = vs::vsMapSelection.vsMapCounter;
    test::StderrCapture log;
    // Choosing an id does not load it. The load, and with it the failure and its log line, happens
    // at this first use.
    EXPECT_EQ(currentVsMap(), nullptr);
    vs::selectVsMapId("lost");
    // The counter moves only because the load in between failed; it is what marks a new choice,
    // even when the id is the same.
    EXPECT_EQ(vs::vsMapSelection.vsMapCounter, first + 1) << "a failed map is tried again";
    EXPECT_EQ(currentVsMap(), nullptr);
    const std::string out = log.take();
    EXPECT_EQ(count(out, "[VS map] lost: no se encuentra user/maps/lost/map.json\n"), 2) << out;
    // The id ring is found below user/maps/vs, although the message for a lost id names the folder
    // directly below user/maps.
    writeMap("user/maps/vs/ring", test::customArenaMapDoc());
    vs::selectVsMapId("ring");
    ASSERT_NE(currentVsMap(), nullptr);
    EXPECT_NE(vs::vsMapSelection.vsMapText, "");
    const std::uint32_t loaded = vs::vsMapSelection.vsMapCounter;
    vs::selectVsMapId("ring");
    // A map that loaded is left alone when its id is chosen again: the counter stands still, so
    // nothing is asked to load or compile anew.
    EXPECT_EQ(vs::vsMapSelection.vsMapCounter, loaded);
    EXPECT_EQ(vs::vsMapSelection.vsMapState, vs::kVsMapLoaded);
}

}  // namespace
}  // namespace ambrel
