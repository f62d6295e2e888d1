// The campaign editor as the user reaches it from the home screen: creating and opening a
// campaign, its readiness summary, new zones, the world-map picture, leaving the screen and
// testing a zone in the game.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "maplib/document/map_json.h"
#include "maplib/document/text_table.h"
#include "platform/files.h"
#include "platform/system_info.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/png_writer.h"
#include "tests/tools/common/gui_fixture.h"
#include "tests/tools/common/scripted_dialogs.h"
#include "tests/tools/devodizo/editor_fixture.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/slugs.h"

namespace am::test {
namespace {

namespace fs = std::filesystem;
using ambrel::test::ScopedEnv;

#ifdef _WIN32
// Runs the whole App frame by frame and operates the campaign editor by clicking its Spanish
// labels, then compares the App's state, its toasts and the files on disk. The fixture puts the
// game folder in a temporary directory and replaces the program clock with a counter the tests
// advance. Tests start from createCampaign or the home screen and let a few frames pass before
// clicking, since windows must have been drawn to be found. File dialogs are answered by
// ScriptedDialogs, and the game is played by a stub program that records its arguments.
constexpr const char* kExeSuffix = ".exe";
#else
constexpr const char* kExeSuffix = "";
#endif

// Owns one App for each test, with its surroundings set up before the first frame. Members are
// destroyed in reverse order, so env_ outlives app_.
class CampaignEditor : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        env_.set("APPDATA", path("appdata"));
        ambrel::setLanguageSpanish(1);
        // Tall enough for the whole properties panel with a zone's panel under it.
        setDisplaySize(1600, 1400);
        // Time stands still for the App unless a test changes now_, so anything that depends on
        // age happens only when asked for.
        app_.ticks = [this] { return now_; };
        app_.config.assetsDir = path("game/assets");
        fs::create_directories(pathFromUtf8(path("game")));
    }
    void TearDown() override {
        // The language is set through a free function and not in app_, so it is put back to 0
        // before the next test.
        ambrel::setLanguageSpanish(0);
        GuiFixture::TearDown();
    }
    // Frames after a change of screen, so that its windows have appeared and take clicks.
    void settle() {
        frame(ui_);
        frame(ui_);
    }
    // A child region's window, named as Dear ImGui names it inside its parent.
    static std::string child(const char* parent, const char* name) {
        // The parent must have been drawn at least once. Until then there is no window to take the
        // id from, and the result is empty, so tests call settle() first.
        ImGuiWindow* window = ImGui::FindWindowByName(parent);
        if (window == nullptr) return {};
        char text[256];
        std::snprintf(text, sizeof text, "%s/%s_%08X", parent, name, window->GetID(name));
        return text;
    }
    bool clickPanel(const char* label) { return click(child("##campaign", "##camppanel").c_str(), label, ui_); }
    // A control of the selected zone's own panel.
    bool clickZone(const char* label) {
        return clickScoped(child("##campaign", "##camppanel").c_str(), {"zone", label}, ui_);
    }
    // The ñ of "Mi campaña" leaves no letter behind in the folder name.
    std::string folder() const { return path("game/user/campaigns/mi_campaa"); }

    ScopedEnv env_;
    std::uint64_t now_ = 1000;  // milliseconds of the program clock
    App app_;
    std::function<void()> ui_ = [this] { app_.frame(); };
};

TEST_F(CampaignEditor, ANewCampaignFromTheHomeScreenIsReadyUntilItsLevelGoes) {
    app_.screen = 2;
    settle();
    ASSERT_TRUE(clickScoped(childWindowName("/##home_left_"), {8, "##card"}, ui_));
    ASSERT_TRUE(click("###welcome", "Nueva campaña", ui_));
    settle();
    EXPECT_STREQ(app_.newCampaignName, "Mi campaña");
    ASSERT_TRUE(click("##newcampaign", "Crear", ui_));
    ASSERT_EQ(app_.screen, 4);
    EXPECT_EQ(app_.campaignDir, folder());
    EXPECT_EQ(app_.campaign.name, "Mi campaña");
    EXPECT_EQ(app_.campaign.startZone, "zona_1");
    EXPECT_TRUE(fs::is_regular_file(pathFromUtf8(folder() + "/campaign.json")));
    const auto level = ambrel::platform::readTextFile(folder() + "/zones/zona_1/map.json");
    ASSERT_TRUE(level.has_value());
    ambrel::MapDoc doc;
    std::string error;
    ASSERT_TRUE(ambrel::parseMapJson(level->data(), level->size(), doc, error)) << error;
    EXPECT_EQ(doc.modes, 6);
    EXPECT_TRUE(doc.story.enabled);
    EXPECT_EQ(doc.story.objective, "survive");
    EXPECT_EQ(doc.name, "Zona 1");

    settle();
    // The check that creating the campaign asked for has run during these frames; an empty
    // campaignMissing means that the campaign is ready.
    EXPECT_FALSE(app_.campaignCheckPending);
    EXPECT_EQ(app_.campaignMissing, "") << "Lista para jugar";

    // Reopened from the list without its level.
    ASSERT_TRUE(fs::remove(pathFromUtf8(folder() + "/zones/zona_1/map.json")));
    ASSERT_TRUE(click("##campaign", "< Inicio", ui_));
    EXPECT_EQ(app_.screen, 2);
    now_ += 3001;  // the list is read again once it is older than 3 s
    settle();
    ASSERT_EQ(app_.campaignList.size(), 1u);
    EXPECT_EQ(app_.campaignList[0].first, "Mi campaña");
    EXPECT_EQ(pathFromUtf8(app_.campaignList[0].second), pathFromUtf8(folder()));
    // The folder after ## is part of the item's id but is not displayed, so campaigns that share a
    // name can still be told apart.
    ASSERT_TRUE(click("###welcome", ("Mi campaña##" + app_.campaignList[0].second).c_str(), ui_));
    EXPECT_EQ(app_.screen, 4);
    // Opening the campaign is followed by one frame, by the end of which the summary describes the
    // files as they are now.
    frame(ui_);
    EXPECT_EQ(app_.campaignMissing, "Zona 1: no se encuentra su nivel");
}

TEST_F(CampaignEditor, AZoneTestStartsTheGameWithTheCampaignTheZoneAndTheChosenState) {
    app_.createCampaign("Mi campaña");
    ASSERT_EQ(app_.screen, 4);
    // The stub is expected in the same folder as the running test program.
    app_.config.gameExe = toUtf8(pathFromUtf8(ambrel::platform::executablePath()).parent_path() /
                                 (std::string("tools_stub_game") + kExeSuffix));
    const std::string record = path("record.txt");
    env_.set("STUB_GAME_RECORD", record);
    settle();
    // The stub runs as a process of its own, so its file is polled for up to 200 x 50 ms = 10 s.
    // Deleting it afterwards makes the next call wait for a new start and not read the old record.
    // If nothing arrives the result is empty and the comparison fails.
    const auto recorded = [&record] {
        std::optional<std::string> text;
        for (int i = 0; i < 200 && !text; ++i) {
            text = ambrel::platform::readTextFile(record);
            if (!text) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        fs::remove(pathFromUtf8(record));
        // The arguments, without the working folder the stand-in adds after them.
        const std::string all = text.value_or("");
        return all.substr(0, all.find("cwd="));
    };
    const std::string absolute = toUtf8(fs::absolute(pathFromUtf8(folder())).lexically_normal());
    ASSERT_TRUE(clickZone("Probar desde esta zona"));
    EXPECT_EQ(recorded(), "[--campaign]\n[" + absolute + "]\n[--zone]\n[zona_1]\n");
    ASSERT_TRUE(clickZone("Probar con un estado elegido"));
    EXPECT_TRUE(app_.testWithState);
    // Only some values are changed. The rest keep their defaults and are sent too: budlet=5 20 0
    // has just its first number from here, and the second onion is already on.
    app_.testDay = 3;
    app_.testBudlet[0] = 5;
    app_.testOnions[0] = true;
    app_.testParts = 2;
    ASSERT_TRUE(clickZone("Probar desde esta zona"));
    ASSERT_FALSE(app_.toasts.empty());
    EXPECT_EQ(app_.toasts.back().text, "Abriendo el juego en esa zona (partida de prueba: no se guarda).");
    EXPECT_EQ(recorded(), "[--campaign]\n[" + absolute + "]\n[--zone]\n[zona_1]\n[--campaign-state]\n" +
                              "[day=3;budlet=5 20 0;onions=1 1 0;parts=2]\n");

    // Not ready: nothing starts.
    ASSERT_TRUE(fs::remove(pathFromUtf8(folder() + "/zones/zona_1/map.json")));
    app_.testCampaignZone(0);
    EXPECT_EQ(app_.toasts.back().text, "Antes de probar: Zona 1: no se encuentra su nivel");
    // A game started by mistake would need a moment to write its record; looking at once could
    // miss it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(pathFromUtf8(record)));
}

TEST_F(CampaignEditor, HomeWaitsForAFailedSaveAndLeavesOnceSaved) {
    app_.createCampaign("Mi campaña");
    settle();
    // The folder turns into a file: nothing can be written in it.
    const std::string blocked = path("blocked");
    ASSERT_TRUE(ambrel::platform::writeFile(blocked, "x", 1));
    // Both are set by hand: the dirty flag makes leaving try to save, and the path makes that save
    // fail.
    app_.campaignDir = blocked;
    app_.campaignDirty = true;
    ASSERT_TRUE(click("##campaign", "< Inicio", ui_));
    EXPECT_EQ(app_.screen, 4);
    EXPECT_EQ(app_.campaignDir, blocked);
    EXPECT_TRUE(app_.campaignDirty);
    EXPECT_EQ(app_.toasts.back().text, "No se pudo guardar la campaña.");

    // Nor is a pack exported from what could not be saved.
    ScriptedDialogs dialogs;
    ASSERT_TRUE(click("##campaign", "Exportar paquete...", ui_));
    // The save is tried before the file dialog, so when it fails the user is never asked where to
    // export.
    EXPECT_TRUE(dialogs.requests().empty());
    EXPECT_EQ(app_.screen, 4);

    // With the real folder back the pending changes can be written, and the same button now
    // leaves.
    app_.campaignDir = folder();
    frame(ui_);
    ASSERT_TRUE(click("##campaign", "< Inicio", ui_));
    EXPECT_EQ(app_.screen, 2);
    EXPECT_EQ(app_.campaignDir, "");
    EXPECT_FALSE(app_.campaignDirty);
}

TEST_F(CampaignEditor, TheSummaryNamesTheFirstZoneWhoseLevelDoesNotConvertOrTheCampaignsOwnProblem) {
    app_.createCampaign("Mi campaña");
    app_.addZone();
    // The file exists but is not complete JSON, so the message must differ from the one for a
    // missing level. The second zone's level is missing as well, yet only the first problem is
    // reported.
    ASSERT_TRUE(ambrel::platform::writeFile(folder() + "/zones/zona_1/map.json", "{", 1));
    ASSERT_TRUE(fs::remove(pathFromUtf8(folder() + "/zones/zona_2/map.json")));
    app_.checkCampaign();
    EXPECT_FALSE(app_.campaignCheckPending);
    EXPECT_TRUE(app_.campaignMissing.starts_with("Zona 1: ")) << app_.campaignMissing;
    EXPECT_NE(app_.campaignMissing, "Zona 1: no se encuentra su nivel");

    // Without zones there is no level to blame, so the text has to come from the campaign itself.
    app_.campaign.zones.clear();
    app_.checkCampaign();
    EXPECT_FALSE(app_.campaignMissing.empty());
}

TEST_F(CampaignEditor, ANewZoneTakesTheFirstIdNeitherTheCampaignNorTheDiskHas) {
    app_.createCampaign("Mi campaña");
    ambrel::CampaignZone third = app_.campaign.zones[0];
    third.id = "zona_3";
    app_.campaign.zones.push_back(third);
    // An empty folder is enough to take the id, even though no zone of the campaign uses it.
    fs::create_directories(pathFromUtf8(folder() + "/zones/zona_4"));
    app_.campaignDirty = false;
    settle();
    ASSERT_TRUE(clickPanel("Añadir zona"));
    ASSERT_EQ(app_.campaign.zones.size(), 3u);
    const ambrel::CampaignZone& zone = app_.campaign.zones[2];
    // Zona_3 is taken by the campaign and zona_4 by the disk, which leads to zona_5; the search
    // does not go back to the unused zona_2. The name follows the number of zones instead, the
    // third one being "Zona 3".
    EXPECT_EQ(zone.id, "zona_5");
    EXPECT_EQ(zone.name, "Zona 3");
    EXPECT_DOUBLE_EQ(zone.x, 0.5);
    EXPECT_DOUBLE_EQ(zone.y, 0.5);
    EXPECT_EQ(app_.selectedZone, 2);
    EXPECT_TRUE(app_.campaignDirty);
    EXPECT_TRUE(fs::is_regular_file(pathFromUtf8(folder() + "/zones/zona_5/map.json")));
}

TEST_F(CampaignEditor, CampaignFoldersAreNamedFromTheNameAndNeverReused) {
    const struct {
        const char* name;
        const char* folder;
    } cases[] = {
        {"Mi campaña", "mi_campaa"},
        {"  --Hola Mundo!!", "hola_mundo"},
        {"¡¿ñáé?!", "campana"},
        {"abcdefghijabcdefghijabcdefghij abcdefghijabcdefghijabcdefghi", "abcdefghijabcdefghijabcdefghij_abcdefghi"}};
    // Letters become lower case, a space becomes an underscore, and other signs and accented
    // letters are dropped, without leaving underscores at the ends. If nothing remains the
    // fallback is used. The last name is cut at 40: 30 letters, the underscore and 9 more.
    for (const auto& c : cases) EXPECT_EQ(slugify(c.name, 40, "campana"), c.folder) << c.name;
    // The name gives no usable letter, so each round starts from "campana" and meets the folders
    // of the rounds before.
    for (const char* expected : {"campana", "campana_2", "campana_3"}) {
        app_.createCampaign("¡!");
        EXPECT_EQ(app_.campaignDir, path(std::string("game/user/campaigns/") + expected));
        EXPECT_EQ(app_.screen, 4);
    }
}

TEST_F(CampaignEditor, ARuleOfAnotherKindStartsAfreshAndTheStartZoneShowsNoRules) {
    app_.createCampaign("Mi campaña");
    app_.addZone();
    ambrel::CampaignUnlockCondition medal;
    medal.type = "medal";
    medal.count = 2;
    medal.id = "zona_9";
    app_.campaign.zones[1].unlock.all = {medal};
    // The start zone gets the same rule, so that the end of the test can show it hidden but
    // unchanged.
    app_.campaign.zones[0].unlock.all = {medal};
    app_.campaignDirty = false;
    app_.campaignCheckPending = false;
    settle();
    const std::string panel = child("##campaign", "##camppanel");
    const struct {
        const char* kind;
        ambrel::CampaignUnlockCondition rule;
    } cases[] = {{"Zona completada", {"zone", 1, "zona_1", -1}},
                 {"Una pieza concreta", {"part", 1, "uf01", -1}},
                 {"Tener una cebolla", {"onion", 1, "", 0}},
                 {"Budlet", {"budlet", 1, "", -1}}};
    // Zone 1 is selected, as addZone leaves it. Each choice must replace the whole rule: the
    // medal's count of 2 and its "zona_9" give way to a count of 1 and the new kind's own
    // defaults, such as "uf01" for a part.
    for (const auto& c : cases) {
        ASSERT_TRUE(clickScoped(panel.c_str(), {"zone", "all", 0, "##type"}, ui_)) << c.kind;
        frame(ui_);  // the list shows its entries from its second frame on
        ASSERT_TRUE(click("##Combo_00", c.kind, ui_)) << c.kind;
        EXPECT_EQ(app_.campaign.zones[1].unlock.all[0], c.rule) << c.kind;
        EXPECT_TRUE(app_.campaignDirty);
    }
    ImVec2 at;
    // Finding the control here first shows that the path to it is right, so not finding it below
    // means that it is hidden.
    EXPECT_TRUE(findScopedItem(panel.c_str(), {"zone", "all", 0, "##type"}, ui_, at));
    app_.selectedZone = 0;  // the start zone: its rules stay as the file has them, unseen
    frame(ui_);
    EXPECT_FALSE(findScopedItem(panel.c_str(), {"zone", "all", 0, "##type"}, ui_, at));
    EXPECT_EQ(app_.campaign.zones[0].unlock.all[0], medal);

    // Linking twice leaves no zone waiting for the other end.
    ASSERT_TRUE(clickZone("Unir con otra zona (camino)"));
    EXPECT_EQ(app_.linkSourceZone, 0);
    ASSERT_TRUE(clickZone("Unir: haz clic en otra zona..."));
    EXPECT_EQ(app_.linkSourceZone, -1);
}

// The zone panel's fields share their labels with the campaign's own: each edits only its own.
TEST_F(CampaignEditor, AZonesFieldsEditTheZoneAndTheEndingsZoneTheEnding) {
    app_.createCampaign("Mi campaña");
    app_.addZone();
    // The ending's zone list used below belongs to this kind of ending.
    app_.campaign.endingType = "zone";
    app_.selectedZone = 1;
    settle();
    const std::string panel = child("##campaign", "##camppanel");
    // The two sections are opened so that their fields are drawn; the other "Nombre" and "Zona"
    // must be present for the test to mean anything.
    ASSERT_TRUE(click(panel.c_str(), "Al empezar", ui_));
    ASSERT_TRUE(click(panel.c_str(), "El final", ui_));
    settle();

    ASSERT_TRUE(clickScoped(panel.c_str(), {"zone", "Nombre"}, ui_));
    frame(ui_);
    // The characters are queued and reach the focused field in a later frame. They land after the
    // existing text, so "Zona 2" becomes "Zona 2X".
    ImGui::GetIO().AddInputCharactersUTF8("X");
    frame(ui_);
    frame(ui_);
    EXPECT_EQ(app_.campaign.name, "Mi campaña");
    EXPECT_EQ(app_.campaign.zones[1].name, "Zona 2X");

    ASSERT_TRUE(clickScoped(panel.c_str(), {"ending", "Zona"}, ui_));
    frame(ui_);
    // The entry shows the zone's new name, while the part after ## carries the zone's id.
    ASSERT_TRUE(click("##Combo_00", "Zona 2X##ezona_2", ui_));
    EXPECT_EQ(app_.campaign.endingZone, "zona_2");
    EXPECT_EQ(app_.campaign.startZone, "zona_1");
}

TEST_F(CampaignEditor, AWorldMapPictureIsCopiedWholeOrTheOldOneStays) {
    app_.createCampaign("Mi campaña");
    ScriptedDialogs dialogs;
    // 8 x 6 is 48 pixels of 4 bytes each.
    const std::vector<std::uint8_t> picture = ambrel::test::pngImage(8, 6, std::vector<std::uint8_t>(4 * 48, 200));
    ASSERT_TRUE(ambrel::platform::writeFile(path("mundo.png"), picture.data(), picture.size()));
    // Answers are used in order: the first click gets a real picture, the second a file that does
    // not exist.
    dialogs.answer(pathFromUtf8(path("mundo.png")));
    dialogs.answer(pathFromUtf8(path("missing.png")));
    settle();
    app_.campaignDirty = false;
    ASSERT_TRUE(clickPanel("Elegir una imagen PNG..."));
    EXPECT_EQ(app_.campaign.worldMap, "worldmap.png");
    EXPECT_TRUE(app_.campaignDirty);
    EXPECT_EQ(ambrel::platform::readFile(folder() + "/worldmap.png"), picture);

    ASSERT_TRUE(clickPanel("Elegir una imagen PNG..."));
    EXPECT_EQ(app_.toasts.back().text, "No se pudo copiar la imagen.");
    // The failed copy must leave the earlier picture byte for byte, and the campaign still names
    // it.
    EXPECT_EQ(ambrel::platform::readFile(folder() + "/worldmap.png"), picture);
    EXPECT_EQ(app_.campaign.worldMap, "worldmap.png");
    ASSERT_EQ(dialogs.requests().size(), 2u);
    EXPECT_TRUE(dialogs.requests()[0].title.ends_with("Elige la imagen del mapa")) << dialogs.requests()[0].title;
}

TEST_F(CampaignEditor, AZoneLevelGoesBackToItsCampaignOnlyOnceSaved) {
    app_.createCampaign("Mi campaña");
    settle();
    // A level that cannot be opened goes to the editor all the same, with the previous document
    // and the way back to the campaign.
    const std::string level = folder() + "/zones/zona_1/map.json";
    const auto text = ambrel::platform::readTextFile(level);
    ASSERT_TRUE(text.has_value());
    ASSERT_TRUE(fs::remove(pathFromUtf8(level)));
    const std::string previous = app_.doc.path;
    ASSERT_TRUE(clickZone("Editar el nivel de esta zona"));
    EXPECT_EQ(app_.screen, 3);
    EXPECT_EQ(app_.campaignLink, folder());
    EXPECT_EQ(app_.doc.path, previous);
    ASSERT_FALSE(app_.toasts.empty());
    EXPECT_EQ(app_.toasts.back().text, "No se puede abrir el mapa " + level + ": no existe");
    // The failed opening has moved to the editor screen, so the test returns to the campaign by
    // hand.
    app_.screen = 4;

    ASSERT_TRUE(ambrel::platform::writeFile(level, text->data(), text->size()));
    ASSERT_TRUE(clickZone("Editar el nivel de esta zona"));
    ASSERT_EQ(app_.screen, 3);
    EXPECT_EQ(app_.campaignLink, folder());
    settle();
    app_.doc.doc.name = "Cueva";
    // The name was changed directly in the document, so touch() has to mark it as modified for the
    // save to matter.
    app_.doc.touch();
    // A save that fails keeps the level open with its changes.
    app_.doc.path = folder() + "/zones";
    ASSERT_TRUE(click("##top", "< Campaña", ui_));
    EXPECT_EQ(app_.screen, 3);
    EXPECT_TRUE(app_.doc.modified);
    ASSERT_FALSE(app_.toasts.empty());
    EXPECT_EQ(app_.toasts.back().level, 2) << app_.toasts.back().text;

    app_.doc.path = level;
    // Now the save succeeds, and only then does the editor drop its link and return to the
    // campaign. The file is parsed again below to show that the new name reached the disk.
    ASSERT_TRUE(click("##top", "< Campaña", ui_));
    EXPECT_EQ(app_.screen, 4);
    EXPECT_TRUE(app_.campaignLink.empty());
    EXPECT_EQ(app_.campaignDir, folder());
    const auto saved = ambrel::platform::readTextFile(level);
    ASSERT_TRUE(saved.has_value());
    ambrel::MapDoc doc;
    std::string error;
    ASSERT_TRUE(ambrel::parseMapJson(saved->data(), saved->size(), doc, error)) << error;
    EXPECT_EQ(doc.name, "Cueva");
}

}  // namespace
}  // namespace am::test
