// Saving a map into the game's map folders with its picture, and testing it in the game: the
// stand-in game records the command line and the folder it was started in.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "maplib/document/map_json.h"
#include "maplib/document/starter_map.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "platform/system_info.h"
#include "tests/tools/devodizo/editor_panels_fixture.h"
#include "tools/devodizo/preview/preview_textures.h"

namespace am::test {
namespace {

namespace platform = ambrel::platform;
using Key = ImGuiCompat::Key;

#ifdef _WIN32
constexpr const char* kExeSuffix = ".exe";
#else
constexpr const char* kExeSuffix = "";
#endif

// One file however its separators are written.
bool samePath(const std::string& a, const std::string& b) {
    // Both sides are folded in their text alone, without the disk, so a doubled separator or a
    // "./" makes no difference and neither file has to exist. A relative path and an absolute one
    // to the same file still count as different.
    return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

// A file as the game is told of it: absolute, the host's separators.
std::string gamePath(const std::string& file) { return std::filesystem::absolute(file).lexically_normal().string(); }

class MapSavingTest : public EditorPanelsFixture {
protected:
    std::string mapsFolder() { return path("game/user/maps/vs"); }
    // A map without a file, as a new map is, in the editor.
    void newMap(const ambrel::MapDoc& map) {
        openMap(map);
        // Takes away the file that openMap gave the document, so the next save has nowhere to go
        // and must ask for a name.
        app_.doc.reset(map, "");
        step();
    }
    // The keys all go down before one frame and all come up before the next, so a chord such as
    // Ctrl+S is seen whole, with its modifier still held.
    void press(std::initializer_list<Key> keys) {
        for (Key key : keys) setKeyDown(key, true);
        step();
        for (Key key : keys) setKeyDown(key, false);
        step();
    }
    // "Guardar mapa", asked for with the map's name as the field's text, confirmed.
    void confirmSave() {
        // The dialog has only been asked for at this point; it needs frames of its own to open
        // before its button can be clicked.
        steps(2);
        // A failed ASSERT leaves only this helper, not the test that called it, so callers still
        // check the files or the toast themselves.
        ASSERT_TRUE(click("Guardar mapa", "Guardar", ui_));
    }
    // Also streamed into failing checks, where the editor's own message tells why a save or a
    // start went wrong.
    std::string lastToast() const { return app_.toasts.empty() ? std::string() : app_.toasts.back().text; }
    static std::string stub() {
        return (std::filesystem::path(platform::executablePath()).parent_path() /
                (std::string("tools_stub_game") + kExeSuffix))
            .string();
    }
    // What the stand-in game wrote, once it has.
    std::string recorded() {
        const std::string file = path("record.txt");
        for (int i = 0; i < 400 && !platform::fileExists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The file exists from the moment the game opens it, so a little more time is left for its
        // text to be written.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return platform::readTextFile(file).value_or("");
    }
    // A saved mission map for `modes`, open in the editor.
    void openMission(std::int32_t modes) {
        ambrel::MapDoc map = ambrel::starterMap();
        map.modes = modes;
        map.story.enabled = true;
        map.story.captainCount = 2;
        map.story.parts.push_back({"uf01", 200.0, 200.0});
        map.story.onions.push_back({1, 300.0, 0.0, false});
        const std::string mission = path("game/user/maps/vs/mision/map.json");
        // The map is written straight to disk here and not through the editor's save, so its
        // folder has to be made first.
        platform::createDirectories(platform::parentDirectory(mission));
        const std::string json = ambrel::writeMapJson(map);
        ASSERT_TRUE(platform::writeFile(mission, json.data(), json.size()));
        // Opened from the file just written, so the editor holds what the JSON kept and not the
        // map built above.
        app_.openMap(mission);
    }
    // Both settings are needed before the game starts: the program to run, and the variable naming
    // the record file, which must be the same file that recorded waits for.
    void useStubGame() {
        app_.config.gameExe = stub();
        env_.set("STUB_GAME_RECORD", path("record.txt"));
    }
};

TEST_F(MapSavingTest, NewMapsAreNamedAndSavedInFoldersOfTheirOwnWithAPicture) {
    newMap(ambrel::starterMap());
    app_.doc.doc.name = "Mi Mapa!";
    press({Key::LeftCtrl, Key::S});
    // Asking for the save puts the map's name into the dialog's field.
    EXPECT_EQ(std::string(app_.saveName), "Mi Mapa!");
    confirmSave();
    // The folder's name is made from the map's: "Mi Mapa!" becomes mi_mapa, in lower case, with
    // the space as an underscore and the exclamation mark dropped.
    const std::string first = mapsFolder() + "/mi_mapa/map.json";
    ASSERT_TRUE(platform::fileExists(first)) << lastToast();
    EXPECT_TRUE(samePath(app_.doc.path, first)) << app_.doc.path;
    EXPECT_FALSE(app_.hasUnsavedChanges());
    EXPECT_EQ(lastToast(), "Guardado. Lo encontrarás en el juego: modo VS > Mapa.");
    RgbaImage picture;
    ASSERT_TRUE(loadPictureFile(mapsFolder() + "/mi_mapa/thumb.png", picture));
    EXPECT_EQ(picture.width, 256);
    EXPECT_EQ(picture.height, 256);
    // A new Config loaded from disk shows that the last map was written out and not just
    // remembered by the running editor.
    Config saved;
    ASSERT_TRUE(saved.load());
    EXPECT_TRUE(samePath(saved.lastMap, first)) << saved.lastMap;

    // A second map of the same name takes the next free folder; the first stays as it was.
    newMap(ambrel::starterMap());
    app_.doc.doc.name = "Mi Mapa!";
    app_.saveCurrent(false);
    confirmSave();
    EXPECT_TRUE(platform::fileExists(mapsFolder() + "/mi_mapa_2/map.json"));
    EXPECT_TRUE(platform::fileExists(mapsFolder() + "/mi_mapa_2/thumb.png"));
    EXPECT_TRUE(samePath(app_.doc.path, mapsFolder() + "/mi_mapa_2/map.json")) << app_.doc.path;
}

TEST_F(MapSavingTest, AnEmptyNameIsMiMapaInTheFirstFreeNumberedFolder) {
    newMap(ambrel::starterMap());
    // With mi_mapa and mi_mapa_2 both taken, the first free number is 3.
    for (const char* taken : {"mi_mapa", "mi_mapa_2"}) {
        const std::string file = mapsFolder() + "/" + taken + "/map.json";
        platform::createDirectories(platform::parentDirectory(file));
        // The two bytes serve as a mark: if they are still there after the save, the taken folder
        // was not written over.
        ASSERT_TRUE(platform::writeFile(file, "{}", 2));
    }
    app_.saveCurrent(false);
    // Emptied after saveCurrent and not before, since asking for the save fills the field with the
    // map's name.
    app_.saveName[0] = '\0';
    confirmSave();
    EXPECT_EQ(app_.doc.doc.name, "Mi mapa");
    EXPECT_TRUE(samePath(app_.doc.path, mapsFolder() + "/mi_mapa_3/map.json")) << app_.doc.path;
    EXPECT_EQ(platform::readTextFile(mapsFolder() + "/mi_mapa/map.json").value_or(""), "{}");
}

TEST_F(MapSavingTest, AMapNamedAfterAWindowsDeviceGetsANumberedFolder) {
    newMap(ambrel::starterMap());
    app_.saveCurrent(false);
    // In lower case this gives "con", which Windows keeps for a device and refuses as a folder
    // name. The numbered folder is expected on every host, so that a map folder can be carried
    // from one to another.
    copyToField(app_.saveName, sizeof app_.saveName, "Con");
    confirmSave();
    EXPECT_TRUE(samePath(app_.doc.path, mapsFolder() + "/con_2/map.json")) << app_.doc.path << " " << lastToast();
}

TEST_F(MapSavingTest, AFileInTheFoldersPlaceIsAFailedSave) {
    newMap(ambrel::starterMap());
    platform::createDirectories(mapsFolder());
    // A plain file takes the name the folder needs. The save has to fail with its message here;
    // moving on to mi_mapa_2 is not expected.
    ASSERT_TRUE(platform::writeFile(mapsFolder() + "/mi_mapa", "x", 1));
    app_.doc.doc.name = "Mi Mapa!";
    app_.saveCurrent(false);
    confirmSave();
    EXPECT_EQ(lastToast(), "No se pudo guardar (¿falta permiso en la carpeta del juego?).");
    // After a failed save the document still has no file, so the next save asks for a name again.
    EXPECT_EQ(app_.doc.path, "");
}

TEST_F(MapSavingTest, TheNameGivenInTheDialogOutlivesTheUndoOfALaterEdit) {
    newMap(ambrel::starterMap());
    app_.saveCurrent(false);
    copyToField(app_.saveName, sizeof app_.saveName, "Bosque");
    confirmSave();
    ASSERT_TRUE(samePath(app_.doc.path, mapsFolder() + "/bosque/map.json")) << app_.doc.path;
    // An edit made after the save becomes a history step of its own. Undoing it brings back the
    // state before it, which must already hold the dialog's name; otherwise the undo would return
    // the starter map's name.
    app_.doc.doc.minX -= 100.0;
    app_.doc.touch();
    app_.doc.commit(false);
    ASSERT_TRUE(app_.doc.undo());
    EXPECT_EQ(app_.doc.doc.name, "Bosque");
}

TEST_F(MapSavingTest, AMapSavedIntoAnotherFolderTakesItsOwnMeshesAlong) {
    // The map's mesh is the game's pellet model, stored in its folder under meshes/.
    ambrel::MapDoc map = ambrel::starterMap();
    ambrel::MapProp prop;
    // The "map:" prefix stands for the map's own folder, so the same text names a different file
    // once the map is saved elsewhere.
    prop.asset = "map:meshes/tronco.mod";
    prop.pos = {100.0, 0.0, 100.0};
    map.props.push_back(prop);
    openMap(map, "maps/old/map.json");
    platform::createDirectories(path("maps/old/meshes"));
    // A real model is used because the test ends by loading the copy through gpuModelFor.
    std::filesystem::copy_file(app_.assetFilePath("objects/pellets/white1.mod"), path("maps/old/meshes/tronco.mod"));
    // What "Guardar como..." asks for: the dialog for a map that has a file.
    copyToField(app_.saveName, sizeof app_.saveName, "Copia");
    app_.saveDialogRequested = true;
    confirmSave();
    const std::string copied = mapsFolder() + "/copia/meshes/tronco.mod";
    ASSERT_TRUE(platform::fileExists(copied)) << lastToast();
    EXPECT_TRUE(samePath(app_.doc.path, mapsFolder() + "/copia/map.json")) << app_.doc.path;
    // The asset's text has not changed; it now leads to the new folder because the document's path
    // does.
    EXPECT_TRUE(samePath(app_.assetFilePath(prop.asset), copied)) << app_.assetFilePath(prop.asset);
    EXPECT_NE(app_.gpuModelFor(prop.asset), nullptr);
}

TEST_F(MapSavingTest, AMeshThatCannotBeCopiedFailsTheSaveAndLeavesTheFilesThereAsTheyWere) {
    ambrel::MapDoc map = ambrel::starterMap();
    ambrel::MapProp prop;
    prop.asset = "map:meshes/tronco.mod";
    map.props.push_back(prop);
    openMap(map, "maps/old/map.json");
    platform::createDirectories(path("maps/old/meshes"));
    std::filesystem::copy_file(app_.assetFilePath("objects/pellets/white1.mod"), path("maps/old/meshes/tronco.mod"));
    const std::string opened = app_.doc.path;
    // The folder saved into holds an earlier save, and a folder where the mesh would go.
    const std::string target = mapsFolder() + "/copia";
    // The folder in the mesh's place has a folder inside it, so it can neither be written as a
    // file nor removed as an empty folder, and the copy has to fail.
    ASSERT_TRUE(platform::createDirectories(target + "/meshes/tronco.mod/dentro"));
    ASSERT_TRUE(platform::writeFile(target + "/map.json", "antes", 5));
    EXPECT_FALSE(app_.saveMap(target + "/map.json"));
    EXPECT_EQ(lastToast(), "No se pudo guardar (¿falta permiso en la carpeta del juego?).");
    // The five bytes of the earlier save are still there, so a mesh that cannot be copied must not
    // cost the map.json already in that folder.
    EXPECT_EQ(platform::readFile(target + "/map.json"), (std::vector<std::uint8_t>{'a', 'n', 't', 'e', 's'}));
    // The document stays with the file it was opened from, so a later save does not go to the
    // folder that failed.
    EXPECT_EQ(app_.doc.path, opened);
    EXPECT_TRUE(platform::fileExists(path("maps/old/meshes/tronco.mod")));
}

TEST_F(MapSavingTest, ASaveInPlaceKeepsTheMapsMeshesHoweverItsPathIsSpelt) {
    ambrel::MapDoc map = ambrel::starterMap();
    ambrel::MapProp prop;
    prop.asset = "map:meshes/tronco.mod";
    map.props.push_back(prop);
    // Opened from a command line that doubled a separator.
    openMap(map, "maps/old//map.json");
    platform::createDirectories(path("maps/old/meshes"));
    const std::string mesh = path("maps/old/meshes/tronco.mod");
    std::filesystem::copy_file(app_.assetFilePath("objects/pellets/white1.mod"), mesh);
    // Taken before the save: a file copied onto itself can be left in place but empty, which a
    // check for its existence alone would miss.
    const auto size = std::filesystem::file_size(mesh);
    app_.doc.doc.name = "Otro nombre";
    app_.doc.touch();
    app_.doc.commit(false);
    ASSERT_TRUE(app_.saveCurrent(false)) << lastToast();
    ASSERT_TRUE(platform::fileExists(mesh));
    EXPECT_EQ(std::filesystem::file_size(mesh), size);
}

TEST_F(MapSavingTest, AMapThatDoesNotCompileIsSavedAndKeepsItsOldPicture) {
    ambrel::MapDoc map = ambrel::starterMap();
    ambrel::MapProp prop;
    prop.asset = "map:meshes/missing.mod";  // not in the folder: the map does not compile
    map.props.push_back(prop);
    openMap(map, "game/user/maps/vs/roto/map.json");
    const std::string picture = path("game/user/maps/vs/roto/thumb.png");
    // Three bytes that are no picture at all, so any new thumbnail would show as a change.
    ASSERT_TRUE(platform::writeFile(picture, "old", 3));
    app_.doc.doc.name = "Roto";
    app_.doc.touch();
    app_.doc.commit(false);
    ASSERT_TRUE(app_.saveCurrent(false)) << lastToast();
    EXPECT_EQ(lastToast(), "Guardado. Lo encontrarás en el juego: modo VS > Mapa.");
    EXPECT_FALSE(app_.hasUnsavedChanges());
    EXPECT_EQ(platform::readTextFile(picture).value_or(""), "old");
    // The new name in the file proves that the map itself was written, although no picture could
    // be made of it.
    const std::string json = platform::readTextFile(path("game/user/maps/vs/roto/map.json")).value_or("");
    EXPECT_NE(json.find("Roto"), std::string::npos);
}

TEST_F(MapSavingTest, F5StartsTheGameOnTheSavedMapInTheGameFolder) {
    openMap(ambrel::starterMap(), "game/user/maps/vs/prueba/map.json");
    useStubGame();
    // A mode the versus-only starter map does not offer; the start has to fall back to 1, as
    // checked at the end.
    app_.testMode = 2;
    press({Key::F5});
    const std::string text = recorded();
    const std::string file = gamePath(path("game/user/maps/vs/prueba/map.json"));
    // The record holds one argument per line in square brackets, then a line starting with "cwd=".
    // Everything before that mark is the command line.
    EXPECT_EQ(text.substr(0, text.find("cwd=")), "[--vs-map]\n[" + file + "]\n") << lastToast();
    // Cuts out the folder between "cwd=" and the end of its line: the start skips the mark's 4
    // characters, and the length takes the same 4 off. The folders are compared on disk, so
    // another spelling or a link still matches.
    EXPECT_TRUE(std::filesystem::equivalent(
        text.substr(text.find("cwd=") + 4, text.find('\n', text.find("cwd=")) - text.find("cwd=") - 4), path("game")))
        << text;
    EXPECT_EQ(app_.testMode, 1);
    EXPECT_EQ(lastToast(), "Abriendo el juego... Jugador 1: teclado o mando 1. Jugador 2: mando 2.");
}

TEST_F(MapSavingTest, ATestDuringAGestureSavesTheEditInProgressAndStartsTheGame) {
    openMap(ambrel::starterMap(), "game/user/maps/vs/prueba/map.json");
    useStubGame();
    app_.testMode = 2;
    // An edit still held in a gesture (a slider being dragged): changed, not yet a history step.
    app_.doc.doc.name = "Prueba larga";
    // Marks the change without a commit, so there is no history step yet for the test start to
    // rely on.
    app_.doc.touch();
    app_.testInGame(false);
    const std::string text = recorded();
    EXPECT_EQ(text.substr(0, text.find("cwd=")),
              "[--vs-map]\n[" + gamePath(path("game/user/maps/vs/prueba/map.json")) + "]\n")
        << lastToast();
    EXPECT_FALSE(app_.hasUnsavedChanges());
    ambrel::MapDoc written;
    std::string error;
    const std::string json = platform::readTextFile(path("game/user/maps/vs/prueba/map.json")).value_or("");
    // Reading the file back as a map shows that the edit in progress reached a whole, valid file
    // before the game was started on it.
    ASSERT_TRUE(ambrel::parseMapJson(json.data(), json.size(), written, error)) << error;
    EXPECT_EQ(written.name, "Prueba larga");
}

TEST_F(MapSavingTest, WithoutTheGameTheTestStopsWithItsMessage) {
    openMap(ambrel::starterMap(), "game/user/maps/vs/prueba/map.json");
    // Points at a program that is not there, so the start must stop with a message that tells the
    // user where to set it.
    app_.config.gameExe = path("game/none.exe");
    press({Key::F5});
    EXPECT_EQ(lastToast(), "No encuentro el juego. Indícalo en Ayuda > Cambiar carpetas.");
}

TEST_F(MapSavingTest, ACameraTestPutsTheCaptainsWhereTheViewLooks) {
    ambrel::MapDoc map = ambrel::starterMap();
    openMap(map, "game/user/maps/vs/prueba/map.json");
    useStubGame();
    // Refused on a versus-only map, also from the keyboard: Shift+F5.
    app_.testInGame(true);
    EXPECT_EQ(lastToast(), "Probar desde la cámara es para solo y coop.");
    // Without this, the toast of the first refusal would satisfy the check after the key press.
    app_.toasts.clear();
    press({Key::LeftShift, Key::F5});
    EXPECT_EQ(lastToast(), "Probar desde la cámara es para solo y coop.");

    openMission(2 | 4);
    app_.camera.target = {100.0f, 0.0f, -50.0f};
    // Versus is not among this mission's modes 2 and 4, so the start picks 2, which runs with one
    // player.
    app_.testMode = 1;
    app_.testInGame(true);
    const std::string here = path("game/user/maps/vs/mision/test_here.json");
    const std::string text = recorded();
    ASSERT_TRUE(platform::fileExists(here)) << lastToast();
    // The game is given a separate file beside the map, test_here.json, so the moved captains are
    // not written into the mission's own map.json.
    EXPECT_EQ(text.substr(0, text.find("cwd=")),
              "[--mission-map]\n[" + gamePath(here) + "]\n[--mission-players]\n[1]\n");
    EXPECT_EQ(app_.testMode, 2);
    ambrel::MapDoc written;
    std::string error;
    const std::string json = platform::readTextFile(here).value_or("");
    ASSERT_TRUE(ambrel::parseMapJson(json.data(), json.size(), written, error)) << error;
    EXPECT_EQ(written.story.captains[0].x, 100.0);
    EXPECT_EQ(written.story.captains[0].z, -50.0);
    EXPECT_EQ(written.story.captains[1].x, 100.0);
    // The first captain stands on the camera's target and the second 120 units further along z:
    // -50 + 120 = 70.
    EXPECT_EQ(written.story.captains[1].z, 70.0);
}

TEST_F(MapSavingTest, ACameraTestOfACoopOnlyMapIsACoopTest) {
    openMap(ambrel::starterMap(), "game/user/maps/vs/prueba/map.json");
    useStubGame();
    // With 4 as the only mode, the chosen 2 is not on offer; the start changes it to 4 and asks
    // for two players.
    openMission(4);
    app_.camera.target = {100.0f, 0.0f, -50.0f};
    app_.testMode = 2;
    app_.testInGame(true);
    const std::string here = path("game/user/maps/vs/mision/test_here.json");
    const std::string text = recorded();
    EXPECT_EQ(text.substr(0, text.find("cwd=")),
              "[--mission-map]\n[" + gamePath(here) + "]\n[--mission-players]\n[2]\n")
        << lastToast();
    EXPECT_EQ(app_.testMode, 4);
}

}  // namespace
}  // namespace am::test
