// The editor's top bar and the map dialogs it opens, on the window-less GUI fixture: the file
// menu, undo and redo, the name group on wide and narrow windows, the mode colours, the view
// menu, the test buttons, and the "Abrir mapa", "Mapa nuevo" and "Salir" dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "maplib/document/map_json.h"
#include "maplib/image/image_ops.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "tests/tools/common/scripted_dialogs.h"
#include "tests/tools/devodizo/editor_fixture.h"
#include "tests/tools/devodizo/editor_panels_fixture.h"
#include "tools/common/config.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/content/map_templates.h"
#include "tools/devodizo/map_files.h"
#include "tools/devodizo/view_projection.h"

namespace am::test {
namespace {

namespace platform = ambrel::platform;

constexpr const char* kBar = "##top";
constexpr const char* kFileButton = "Archivo  v";

// A map of that name written to `file`.
void writeMap(const std::string& file, const std::string& name) {
    ambrel::MapDoc map;
    map.name = name;
    const std::string text = ambrel::writeMapJson(map);
    platform::createDirectories(platform::parentDirectory(file));
    ASSERT_TRUE(platform::writeFile(file, text.data(), text.size()));
}

// The innermost open popup's window ("" with none): a menu, or a dialog by its title.
std::string openPopup() {
    const ImGuiContext& g = *GImGui;
    if (g.OpenPopupStack.empty() || g.OpenPopupStack.back().Window == nullptr) return {};
    return g.OpenPopupStack.back().Window->Name;
}

class TopBarTest : public EditorAppFixture {
protected:
    void SetUp() override {
        EditorAppFixture::SetUp();
        app_.config.assetsDir = path("game/assets");
    }
    // The map in the editor, with `file` as its path ("" for a map never saved).
    void open(const ambrel::MapDoc& map, const std::string& file) {
        app_.doc.reset(map, file);
        app_.screen = 3;
        steps(2);
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            now_ += 16;
            frame(ui_);
        }
    }
    // An edit not yet saved, committed to the history.
    void edit(const std::string& name) {
        app_.doc.doc.name = name;
        app_.doc.touch();
        steps(1);
    }
    // Whether the bar's popup `id` is the innermost one open.
    static bool barPopupOpen(const char* id) {
        const ImGuiContext& g = *GImGui;
        ImGuiWindow* bar = ImGui::FindWindowByName(kBar);
        return bar != nullptr && !g.OpenPopupStack.empty() &&
               g.OpenPopupStack.back().PopupId == bar->GetIDNoKeepAlive(id);
    }
    // Presses a bar button that opens a popup, and gives the popup the frames in which it takes
    // the keyboard focus, which would move a test's focus off the item it looks for.
    void openFromBar(const char* button) {
        ASSERT_TRUE(click(kBar, button, ui_)) << button;
        steps(2);
    }
    // Opens the file menu and picks an entry.
    void fileMenu(const char* entry) {
        openFromBar(kFileButton);
        const std::string menu = openPopup();
        ASSERT_FALSE(menu.empty());
        ASSERT_TRUE(clickScoped(menu.c_str(), {entry, ""}, ui_)) << entry;
        steps(3);  // a dialog it opens appears and takes the focus
    }
    // The brightest pixel's green (the arrows' colours differ most there) round a point.
    static int brightestGreen(const RgbaImage& shot, ImVec2 at) {
        int best = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const auto x = static_cast<std::size_t>(at.x) + static_cast<std::size_t>(dx + 1) - 1;
                const auto y = static_cast<std::size_t>(at.y) + static_cast<std::size_t>(dy + 1) - 1;
                best = std::max<int>(best, shot.pixels[(y * static_cast<std::size_t>(shot.width) + x) * 4 + 1]);
            }
        }
        return best;
    }
    bool shown(const char* label) {
        ImVec2 centre;
        return findItem(kBar, label, ui_, centre);
    }
    bool badgeShown(const char* name) {
        ImVec2 centre;
        return findScopedItem(kBar, {name, "##badge"}, ui_, centre);
    }
    std::string mapFile(const char* folder) { return path(std::string("game/user/maps/vs/") + folder + "/map.json"); }
};

TEST_F(TopBarTest, ExportSavesFirstAndANeverSavedMapIsNamedWithoutExporting) {
    struct Case {
        const char* name;
        const char* folder;
        bool saved;
        bool changed;
        bool exported;  // the destination was asked for
    };
    const Case cases[] = {
        {"never saved", "new", false, true, false},
        {"saved, changed since", "changed", true, true, true},
        {"saved as it is", "same", true, false, true},
    };
    for (const Case& c : cases) {
        ScriptedDialogs dialogs;
        ambrel::MapDoc map;
        map.name = "Isla";
        const std::string file = mapFile(c.folder);
        open(map, c.saved ? file : "");
        if (c.changed) edit("Isla grande");
        fileMenu("Exportar para compartir (.ambrelpack)");
        EXPECT_EQ(dialogs.requests().size(), c.exported ? 1u : 0u) << c.name;
        if (c.exported) {
            EXPECT_TRUE(dialogs.requests()[0].title.ends_with("Elige dónde guardar el paquete")) << c.name;
            EXPECT_FALSE(app_.hasUnsavedChanges()) << c.name;
            if (c.changed) {
                std::string text;
                ASSERT_TRUE(readTextFile(file, text)) << c.name;
                EXPECT_NE(text.find("Isla grande"), std::string::npos) << c.name;
            }
        } else {
            EXPECT_EQ(openPopup(), "Guardar mapa") << c.name;
            EXPECT_STREQ(app_.saveName, "Isla grande") << c.name;
            EXPECT_FALSE(app_.testAfterSave) << c.name;
            EXPECT_TRUE(app_.doc.path.empty()) << c.name;
            ASSERT_TRUE(click("Guardar mapa", "Cancelar", ui_)) << c.name;
        }
    }
}

TEST_F(TopBarTest, OneModeIsTestedAtOnceAndSeveralAskWhichFirst) {
    ambrel::MapDoc map;
    map.modes = ambrel::kModeVs;
    open(map, "");
    // A new map is tested by naming it first, the test following the save.
    ASSERT_TRUE(click(kBar, "Probar en el juego", ui_));
    steps(1);
    EXPECT_EQ(openPopup(), "Guardar mapa");
    EXPECT_TRUE(app_.testAfterSave);
    // The tutorial's last step points at the button, at the bar's right.
    EXPECT_FLOAT_EQ(app_.testButtonRect.size.x, 170.0f);
    EXPECT_FLOAT_EQ(app_.testButtonRect.size.y, 34.0f);
    EXPECT_GT(app_.testButtonRect.min.x, 1600.0f - 300.0f);
    ASSERT_TRUE(click("Guardar mapa", "Cancelar", ui_));

    app_.testAfterSave = false;
    map.modes = ambrel::kModeVs | ambrel::kModeSolo;
    open(map, "");
    ASSERT_TRUE(click(kBar, "Probar en el juego", ui_));
    ASSERT_TRUE(barPopupOpen("##test_mode"));
    const std::string menu = openPopup();
    EXPECT_FALSE(app_.testAfterSave);
    ImVec2 centre;
    EXPECT_FALSE(findItem(menu.c_str(), "Coop (2 jugadores)", ui_, centre)) << "only the map's modes";
    ASSERT_TRUE(click(menu.c_str(), "Solo (1 jugador)", ui_));
    steps(1);
    EXPECT_EQ(app_.testMode, ambrel::kModeSolo);
    EXPECT_TRUE(app_.testAfterSave);
    EXPECT_EQ(openPopup(), "Guardar mapa");
}

// The tooltip window on screen in the last frame; null without one.
const ImGuiWindow* shownTooltip() {
    for (const ImGuiWindow* window : GImGui->Windows) {
        if ((window->Flags & ImGuiWindowFlags_Tooltip) != 0 && window->Active && window->WasActive) return window;
    }
    return nullptr;
}

TEST_F(TopBarTest, TheTestButtonsTooltipIsReadableInsideTheWindowAndGoneOncePressed) {
    ambrel::MapDoc map;
    map.modes = ambrel::kModeVs;
    const std::string file = mapFile("probar");
    writeMap(file, "Probar");
    open(map, file);
    for (const int width : {1600, 1024}) {
        SCOPED_TRACE(width);
        setDisplaySize(width, 768);
        steps(2);
        ImVec2 button;
        ASSERT_TRUE(findItem(kBar, "Probar en el juego", ui_, button));
        // Near the button's right end, where the room to the window's edge is least.
        moveMouse(ImVec2(button.x + 70.0f, button.y));
        steps(3);
        const ImGuiWindow* tip = shownTooltip();
        ASSERT_NE(tip, nullptr);
        EXPECT_GE(tip->Pos.x, 0.0f);
        EXPECT_LE(tip->Pos.x + tip->Size.x, static_cast<float>(width));
        // Its text in the interface's own colour, not the button's dark one.
        const ImU32 text = ImGui::GetColorU32(ImGuiCol_Text);
        int textCorners = 0;
        for (const ImDrawVert& corner : tip->DrawList->VtxBuffer) textCorners += corner.col == text ? 1 : 0;
        EXPECT_GT(textCorners, 40);
    }
    // Pressed, the button starts the test and its tooltip stays away while the pointer rests on it
    // (where it is when the test run ends); it comes back once the pointer has left and returned.
    ImVec2 button;
    ASSERT_TRUE(findItem(kBar, "Probar en el juego", ui_, button));
    ASSERT_TRUE(click(kBar, "Probar en el juego", ui_));
    steps(3);
    EXPECT_EQ(shownTooltip(), nullptr);
    moveMouse(ImVec2(10.0f, 400.0f));
    steps(2);
    moveMouse(button);
    steps(2);
    EXPECT_NE(shownTooltip(), nullptr);
}

TEST_F(TopBarTest, ANarrowWindowDropsTheNameGroupAndKeepsTheRightHandGroup) {
    struct Case {
        int width;
        bool changed;
        bool name, star;
    };
    const Case cases[] = {
        {1600, true, true, true},
        {1600, false, true, false},
        {1000, true, false, false},
    };
    ambrel::MapDoc map;
    map.modes = ambrel::kModeVs;
    for (const Case& c : cases) {
        setDisplaySize(c.width, 900);
        open(map, "");
        if (c.changed) edit("Cambiado");
        EXPECT_EQ(shown("##mapname"), c.name) << c.width;
        EXPECT_EQ(badgeShown("VS"), c.name) << c.width;
        // The "*" in its amber, between the name field and the right-hand group.
        steps(1);
        const RgbaImage shot = screenshot();
        int amber = 0;
        for (std::size_t y = 15; y < 45; ++y) {
            for (std::size_t x = 430; x < 800; ++x) {
                const std::uint8_t* p = &shot.pixels[(y * static_cast<std::size_t>(shot.width) + x) * 4];
                if (std::abs(p[0] - 245) < 12 && std::abs(p[1] - 194) < 12 && std::abs(p[2] - 71) < 12) ++amber;
            }
        }
        EXPECT_EQ(amber > 0, c.star) << c.width << " " << amber;
        EXPECT_TRUE(shown("Vista")) << c.width;
        EXPECT_TRUE(shown("Ayuda")) << c.width;
        EXPECT_TRUE(shown("Probar en el juego")) << c.width;
        EXPECT_TRUE(shown("v##test_more")) << c.width;
    }
}

TEST_F(TopBarTest, UndoAndRedoAreGreyAndInertWithEmptyStacks) {
    ambrel::MapDoc map;
    map.name = "Uno";
    open(map, "");
    ImVec2 undo;
    ImVec2 redo;
    ASSERT_TRUE(findItem(kBar, "##undo", ui_, undo));
    ASSERT_TRUE(findItem(kBar, "##redo", ui_, redo));
    // The arcs' tops: 8 above a point 3 under each centre.
    const ImVec2 undoArc(undo.x, undo.y - 5.0f);
    const ImVec2 redoArc(redo.x, redo.y - 5.0f);
    // The arrows' greens: 232 drawn bright, 112 grey.
    const auto expectArrows = [&](int undoGreen, int redoGreen) {
        steps(1);
        const RgbaImage shot = screenshot();
        EXPECT_NEAR(brightestGreen(shot, undoArc), undoGreen, 12);
        EXPECT_NEAR(brightestGreen(shot, redoArc), redoGreen, 12);
    };
    expectArrows(112, 112);
    ASSERT_TRUE(click(kBar, "##undo", ui_));
    ASSERT_TRUE(click(kBar, "##redo", ui_));
    EXPECT_EQ(app_.doc.doc.name, "Uno");
    EXPECT_TRUE(app_.doc.undoStack.empty());
    EXPECT_TRUE(app_.doc.redoStack.empty());

    edit("Dos");
    expectArrows(232, 112);
    ASSERT_TRUE(click(kBar, "##undo", ui_));
    EXPECT_EQ(app_.doc.doc.name, "Uno");
    expectArrows(112, 232);
    ASSERT_TRUE(click(kBar, "##redo", ui_));
    EXPECT_EQ(app_.doc.doc.name, "Dos");
}

TEST_F(TopBarTest, TheStripeTakesTheWholeMasksColourAndEachModeItsBadge) {
    struct Case {
        std::int32_t modes;
        std::uint8_t stripe[3];
        bool vs, solo, coop;
    };
    const Case cases[] = {
        {1, {214, 92, 74}, true, false, false}, {2, {90, 140, 220}, false, true, false},
        {3, {123, 155, 56}, true, true, false}, {4, {110, 190, 90}, false, false, true},
        {5, {123, 155, 56}, true, false, true}, {7, {123, 155, 56}, true, true, true},
    };
    for (const Case& c : cases) {
        ambrel::MapDoc map;
        map.modes = c.modes;
        open(map, "");
        const RgbaImage shot = screenshot();
        // The middle of the bar's bottom stripe, clear of its buttons.
        const std::uint8_t* pixel = &shot.pixels[(62u * static_cast<std::size_t>(shot.width) + 1000u) * 4u];
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(pixel[i], c.stripe[i], 2) << c.modes << " channel " << i;
        EXPECT_EQ(badgeShown("VS"), c.vs) << c.modes;
        EXPECT_EQ(badgeShown("SOLO"), c.solo) << c.modes;
        EXPECT_EQ(badgeShown("COOP"), c.coop) << c.modes;
    }
}

TEST_F(TopBarTest, TheViewMenuSwitchesTheLayersForThisRunAndTheNamesReachTheView) {
    struct Layer {
        const char* label;
        bool App::*field;
    };
    const Layer layers[] = {
        {"Colisión compilada", &App::showCollision},
        {"Rutas de los Budlet", &App::showRoutes},
        {"Pendientes no transitables", &App::showSteepSlopes},
        {"Superficie del agua", &App::showWater},
        {"Nombres de elementos", &App::showLabels},
        {"Minimapa (abajo a la derecha)", &App::showMinimap},
    };
    ambrel::MapDoc map;
    map.bases[0].x = -400;
    map.bases[1].x = 400;
    open(map, "");
    for (const Layer& layer : layers) {
        const bool before = app_.*layer.field;
        openFromBar("Vista");
        const std::string menu = openPopup();
        ASSERT_TRUE(click(menu.c_str(), layer.label, ui_)) << layer.label;
        EXPECT_NE(app_.*layer.field, before) << layer.label;
        ASSERT_TRUE(click(menu.c_str(), layer.label, ui_)) << layer.label;
        EXPECT_EQ(app_.*layer.field, before) << layer.label;
        steps(1);
    }
    Config saved;
    EXPECT_FALSE(saved.load()) << "the layers are not settings";

    // The names layer switched on from the menu: the first player's tag over its start.
    openFromBar("Vista");
    ASSERT_TRUE(click(openPopup().c_str(), "Nombres de elementos", ui_));
    steps(2);
    ScreenPoint tag;
    ASSERT_TRUE(worldToScreen(app_.camera, app_.viewAspect(), {-400.0f, 90.0f, 0.0f},
                              {app_.viewRect.x, app_.viewRect.y}, {app_.viewRect.z, app_.viewRect.w}, tag));
    const RgbaImage shot = screenshot();
    const std::uint8_t* c =
        &shot.pixels[(static_cast<std::size_t>(tag.y - 1.5f) * static_cast<std::size_t>(shot.width) +
                      static_cast<std::size_t>(tag.x)) *
                     4];
    EXPECT_GT(c[0], c[1] + 60) << int(c[0]) << " " << int(c[1]) << " " << int(c[2]);
}

TEST_F(TopBarTest, ResettingTheLayoutRestoresAndSavesThePanels) {
    app_.config.toolboxWidth = 200.0f;
    app_.config.sidePanelWidth = 500.0f;
    app_.config.showToolbox = false;
    const ambrel::MapDoc map;
    open(map, "");
    openFromBar("Vista");
    const std::string menu = openPopup();
    // A panel's check box is saved at once.
    ASSERT_TRUE(click(menu.c_str(), "Panel de propiedades", ui_));
    Config saved;
    ASSERT_TRUE(saved.load());
    EXPECT_FALSE(saved.showSidePanel);
    EXPECT_FALSE(saved.showToolbox);
    ASSERT_TRUE(clickScoped(menu.c_str(), {"Restablecer disposición", ""}, ui_));
    ASSERT_TRUE(saved.load());
    for (const Config& config : {app_.config, saved}) {
        EXPECT_FLOAT_EQ(config.toolboxWidth, 300.0f);
        EXPECT_FLOAT_EQ(config.sidePanelWidth, 360.0f);
        EXPECT_TRUE(config.showToolbox);
        EXPECT_TRUE(config.showSidePanel);
    }
}

TEST_F(TopBarTest, SaveAndQuitEndsOnlyAfterASaveAndNamesANewMapFirst) {
    struct Case {
        const char* name;
        const char* file;  // below the test folder; "" for a map never saved
        const char* button;
        bool quits;
        const char* dialogAfter;
    };
    const Case cases[] = {
        {"never saved", "", "Guardar y salir", false, "Guardar mapa"},
        {"saved before", "maps/a/map.json", "Guardar y salir", true, ""},
        // The failed save is tried once more through the usual save, which fails again.
        {"unwritable", "maps/taken/map.json/map.json", "Guardar y salir", false, ""},
        {"not saved", "", "Salir sin guardar", true, ""},
        {"cancelled", "", "Cancelar", false, ""},
    };
    // A file in the way of a folder: nothing can be written below it.
    platform::createDirectories(path("maps/taken"));
    ASSERT_TRUE(platform::writeFile(path("maps/taken/map.json"), "x", 1));
    for (const Case& c : cases) {
        app_.quitRequested = false;
        ambrel::MapDoc map;
        open(map, c.file[0] != '\0' ? path(c.file) : "");
        edit("Cambiado");
        EXPECT_FALSE(app_.requestClose()) << c.name;
        steps(2);
        ASSERT_EQ(openPopup(), "Salir") << c.name;
        app_.toasts.clear();
        ASSERT_TRUE(click("Salir", c.button, ui_)) << c.name;
        steps(3);
        EXPECT_EQ(app_.quitRequested, c.quits) << c.name;
        const auto failures =
            std::count_if(app_.toasts.begin(), app_.toasts.end(), [](const auto& toast) { return toast.level == 2; });
        EXPECT_EQ(failures, std::string(c.name) == "unwritable" ? 2 : 0) << c.name;
        EXPECT_EQ(openPopup(), c.dialogAfter) << c.name;
        EXPECT_EQ(app_.hasUnsavedChanges(), !c.quits || c.file[0] == '\0') << c.name;
        if (!openPopup().empty()) {
            ASSERT_TRUE(click(openPopup().c_str(), "Cancelar", ui_)) << c.name;
        }
    }
}

TEST_F(TopBarTest, AMapOpenedFromTheListKeepsTheUnsavedWorkInTheBackup) {
    ScriptedDialogs dialogs;
    const std::string other = mapFile("otro");
    writeMap(other, "Otro");
    ambrel::MapDoc map;
    open(map, "");
    edit("Trabajo");
    fileMenu("Abrir...");
    ASSERT_EQ(openPopup(), "Abrir mapa");
    ASSERT_EQ(app_.myMaps.size(), 1u);
    // The list spells the file the host's way.
    const std::string listed = app_.myMaps[0].path;
    EXPECT_EQ(pathFromUtf8(listed).lexically_normal(), pathFromUtf8(other).lexically_normal());
    const char* list = childWindowName("Abrir mapa/list");
    ASSERT_TRUE(clickScoped(list, {listed.c_str(), "Otro"}, ui_));
    steps(1);
    EXPECT_EQ(app_.doc.doc.name, "Otro");
    EXPECT_EQ(app_.doc.path, listed);
    EXPECT_EQ(openPopup(), "");
    std::string backup;
    ASSERT_TRUE(readTextFile(platform::joinPath(configDir(), "autosave.json"), backup));
    ambrel::MapDoc kept;
    std::string error;
    ASSERT_TRUE(ambrel::parseMapJson(backup.data(), backup.size(), kept, error)) << error;
    EXPECT_EQ(kept.name, "Trabajo");

    // Any other file, through the system's dialog.
    const std::string elsewhere = path("elsewhere/map.json");
    writeMap(elsewhere, "Lejos");
    dialogs.answer(pathFromUtf8(elsewhere));
    fileMenu("Abrir...");
    ASSERT_TRUE(click("Abrir mapa", "Abrir otro archivo...", ui_));
    steps(1);
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_TRUE(dialogs.requests()[0].title.ends_with("Abrir un mapa")) << dialogs.requests()[0].title;
    EXPECT_EQ(app_.doc.doc.name, "Lejos");
    EXPECT_EQ(openPopup(), "");
}

TEST_F(TopBarTest, TheNewMapDialogStartsTheChosenMapAndCloses) {
    struct Case {
        const char* name;
        const char* scope;  // the item's pushed id, if any
        const char* label;
        const char* mapName;  // afterwards
    };
    const Case cases[] = {
        {"oval", "o", "##shape", "Mi mapa"},
        {"arena", nullptr, "Copiar la arena del juego", "Mi arena"},
        {"cancelled", nullptr, "Cancelar", "Trabajo"},
    };
    for (const Case& c : cases) {
        const std::string backup = platform::joinPath(configDir(), "autosave.json");
        platform::removeFile(backup);
        ambrel::MapDoc map;
        open(map, mapFile("trabajo"));
        edit("Trabajo");
        fileMenu("Nuevo...");
        ASSERT_EQ(openPopup(), "Mapa nuevo") << c.name;
        EXPECT_TRUE(platform::fileExists(backup)) << c.name << ": the unsaved work is kept first";
        ASSERT_TRUE(c.scope != nullptr ? clickScoped("Mapa nuevo", {c.scope, c.label}, ui_)
                                       : click("Mapa nuevo", c.label, ui_))
            << c.name;
        steps(1);
        EXPECT_EQ(openPopup(), "") << c.name;
        EXPECT_EQ(app_.doc.doc.name, c.mapName) << c.name;
        EXPECT_EQ(app_.doc.path.empty(), c.mapName != std::string("Trabajo")) << c.name;
    }
}

TEST_F(TopBarTest, TheWayBackToTheCampaignStaysWithTheZonesLevelOnly) {
    struct Case {
        const char* name;
        const char* dialog;  // the file menu's entry
        const char* scope;   // the item's pushed id, if any
        const char* label;
        bool kept;       // the way back is still offered
        bool levelKept;  // the zone's level is still the document
    };
    const std::string broken = mapFile("roto");
    platform::createDirectories(platform::parentDirectory(broken));
    ASSERT_TRUE(platform::writeFile(broken, "{", 1));
    const std::string other = mapFile("otro");
    writeMap(other, "Otro");
    const std::string firstTemplate = templateList().front().id;
    const Case cases[] = {
        {"a shape", "Nuevo...", "o", "##shape", false, false},
        {"a template", "Nuevo...", firstTemplate.c_str(), "...", false, false},
        {"the arena", "Nuevo...", nullptr, "Copiar la arena del juego", false, false},
        {"no new map", "Nuevo...", nullptr, "Cancelar", true, true},
        {"another map", "Abrir...", other.c_str(), "Otro", false, false},
        // Opening forgets the way back first, whatever the open then does.
        {"a map that cannot be read", "Abrir...", broken.c_str(), "roto", false, true},
    };
    for (const Case& c : cases) {
        ambrel::MapDoc level;
        level.name = "Zona";
        open(level, path("campaign/zones/zona_1/map.json"));
        app_.campaignLink = path("campaign");
        steps(1);
        ASSERT_TRUE(shown("< Campaña")) << c.name;
        fileMenu(c.dialog);
        const std::string dialog = openPopup();
        ASSERT_FALSE(dialog.empty()) << c.name;
        // The list's rows are scoped by the paths it found, spelt the host's way.
        std::string scope = c.scope != nullptr ? c.scope : "";
        const char* window = dialog.c_str();
        if (dialog == "Abrir mapa") {
            window = childWindowName("Abrir mapa/list");
            for (const SavedMap& listed : app_.myMaps) {
                if (pathFromUtf8(listed.path).lexically_normal() == pathFromUtf8(scope).lexically_normal())
                    scope = listed.path;
            }
        }
        ASSERT_TRUE(c.scope != nullptr ? clickScoped(window, {scope.c_str(), c.label}, ui_)
                                       : click(window, c.label, ui_))
            << c.name;
        steps(2);
        EXPECT_EQ(openPopup(), "") << c.name;
        EXPECT_EQ(app_.campaignLink.empty(), !c.kept) << c.name;
        EXPECT_EQ(shown("< Campaña"), c.kept) << c.name;
        EXPECT_EQ(app_.doc.doc.name == "Zona", c.levelKept) << c.name;
    }
}

// With GL: the list's pictures are textures of the picture cache.
class OpenDialogPictureTest : public EditorPanelsFixture {};

TEST_F(OpenDialogPictureTest, AListedMapShowsItsPictureBeforeItsName) {
    ambrel::MapDoc map;
    openMap(map);
    // Folder names Windows does not keep for its devices.
    writeMap(path("game/user/maps/vs/foto/map.json"), "Con foto");
    writeMap(path("game/user/maps/vs/nada/map.json"), "Sin foto");
    RgbaImage picture;
    picture.width = 4;
    picture.height = 4;
    picture.pixels.assign(64, 220);
    ASSERT_TRUE(writePng(path("game/user/maps/vs/foto/thumb.png"), picture));
    app_.listSavedMaps();
    ASSERT_EQ(app_.myMaps.size(), 2u);
    app_.openDialogRequested = true;
    steps(3);
    ASSERT_EQ(openPopup(), "Abrir mapa");
    const char* list = childWindowName("Abrir mapa/list");
    ImVec2 with;
    ImVec2 without;
    ASSERT_TRUE(findScopedItem(list, {app_.myMaps[0].path.c_str(), "Con foto"}, ui_, with));
    ASSERT_TRUE(findScopedItem(list, {app_.myMaps[1].path.c_str(), "Sin foto"}, ui_, without));
    // The picture stands first on its row, 64 pixels wide.
    EXPECT_GT(with.x, without.x + 30.0f);
    const std::string thumb = platform::joinPath(platform::parentDirectory(app_.myMaps[0].path), "thumb.png");
    ASSERT_EQ(app_.thumbnailTextures.count(thumb), 1u);
    EXPECT_NE(app_.thumbnailTextures[thumb], 0u);
}

}  // namespace
}  // namespace am::test
