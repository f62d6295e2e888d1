// The Place tool's catalogue in the tool options: sections that follow the map, the pellet and
// Onion buttons, the decoration search, cards dragged onto the view, and meshes imported into the
// map's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "maplib/document/starter_map.h"
#include "maplib/document/text_table.h"
#include "platform/files.h"
#include "tests/tools/common/scripted_dialogs.h"
#include "tests/tools/devodizo/editor_panels_fixture.h"
#include "tests/tools/devodizo/side_panel_window.h"
#include "tools/devodizo/place_drag_payload.h"
#include "tools/devodizo/toolbar.h"

namespace am::test {
namespace {

namespace platform = ambrel::platform;

// Kind numbers as they appear in app_.place. A ship part from the versus section has kind 6 and
// one from the mission section kStoryPart, though both may carry the same id, such as uf01.
constexpr std::uint32_t kPellet = 5, kProp = 9, kStoryOnion = 17, kStoryPart = 18;

// Runs the catalogue inside the editor's own panels. A test calls open() with a map, finds cards
// by their id path and buttons by their label, and reads the result from app_.place, app_.doc or a
// freshly loaded Config. Labels are matched as drawn, so they follow the interface language.
class PlacePanelTest : public EditorPanelsFixture {
protected:
    void open(const ambrel::MapDoc& map) {
        openMap(map);
        // The side panel's upper part, where the catalogue is, at its tallest.
        app_.config.sideSplit = 0.85f;
        setDisplaySize(1280, 1400);
        app_.tool = kToolPlace;
        // Lets the new map, split and tool reach the panels before a test searches them.
        steps(2);
    }
    bool shown(std::initializer_list<ScopeId> path) {
        ImVec2 at;
        // The position found is dropped, as the answer is whether the item is there. The search is
        // given ui_ to draw with, so changes made to app_ just before can take effect.
        return findScopedItem(toolOptionsWindow().c_str(), path, ui_, at);
    }
    // A section header's label as the catalogue draws it, with the gap for its icon.
    static std::string header(const char* title) { return std::string(6, ' ') + title; }
    // A click toggles the section, so the same call closes one that is open. The ship parts start
    // open, and several tests call this on them first to make room for the sections below.
    bool openSection(const char* title) { return click(toolOptionsWindow().c_str(), header(title).c_str(), ui_); }
};

ambrel::MapDoc storyMap(std::int32_t modes) {
    ambrel::MapDoc map = ambrel::starterMap();
    map.modes = modes;
    // Story content is switched on apart from the modes, so a map can have a story and no versus
    // mode.
    map.story.enabled = true;
    return map;
}

TEST_F(PlacePanelTest, MissionSectionsNeedStoryContentAndShipPartsAVersusMap) {
    open(ambrel::starterMap());
    EXPECT_TRUE(shown({"parts", "uf01", "##card"}));
    EXPECT_FALSE(shown({"storyparts", "uf01", "##card"}));
    ImVec2 at;
    // The whole section is missing, header included; it is not merely empty.
    EXPECT_FALSE(findItem(toolOptionsWindow().c_str(), header("Misión: cebollas").c_str(), ui_, at));
}

TEST_F(PlacePanelTest, PlacedStoryThingsLeaveTheMissionSections) {
    ambrel::MapDoc map = storyMap(2);
    // Part uf02 and the blue Onion are placed beforehand, so the catalogue should offer uf01 but
    // not uf02, and the blue button should have no effect.
    map.story.parts.push_back({"uf02", 100, 100});
    map.story.onions.push_back({0, 0, 0, false});
    open(map);
    // The card id uf01 can occur in both lists; the outer scope, parts or storyparts, tells which
    // one is meant.
    EXPECT_FALSE(shown({"parts", "uf01", "##card"}));
    EXPECT_TRUE(shown({"storyparts", "uf01", "##card"}));
    EXPECT_FALSE(shown({"storyparts", "uf02", "##card"}));
    ASSERT_TRUE(clickScoped(toolOptionsWindow().c_str(), {"storyparts", "uf01", "##card"}, ui_));
    EXPECT_EQ(app_.place.kind, kStoryPart);
    EXPECT_EQ(app_.place.id, "uf01");

    // The long grid closed, the Onions' buttons come into the panel's sight.
    ASSERT_TRUE(openSection("Misión: piezas para la nave"));
    ASSERT_TRUE(openSection("Misión: cebollas"));
    // Blue is placed already: its button does nothing.
    ASSERT_TRUE(click(toolOptionsWindow().c_str(), "Azul", ui_));
    // The kind is still the one set by the uf01 card above, which shows that the blue button left
    // the choice alone.
    EXPECT_EQ(app_.place.kind, kStoryPart);
    ASSERT_TRUE(click(toolOptionsWindow().c_str(), "Amarilla", ui_));
    EXPECT_EQ(app_.place.kind, kStoryOnion);
    // A story Onion's id is its colour number written as text, 2 for yellow.
    EXPECT_EQ(app_.place.id, "2");
}

TEST_F(PlacePanelTest, ThePelletButtonsComposeTheColourAndNumber) {
    open(ambrel::starterMap());
    ASSERT_TRUE(openSection("Piezas de la nave"));
    ASSERT_TRUE(openSection("Pastillas"));
    ASSERT_TRUE(click(toolOptionsWindow().c_str(), "Amarilla", ui_));
    ASSERT_TRUE(click(toolOptionsWindow().c_str(), "20", ui_));
    // The button's label is built from the two choices before it, so finding it already proves
    // that both were taken. Its click makes the place item: p, then y for yellow, then the number,
    // giving py20.
    ASSERT_TRUE(click(toolOptionsWindow().c_str(), "Pastilla Amarilla de 20", ui_));
    EXPECT_EQ(app_.place.kind, kPellet);
    EXPECT_EQ(app_.place.model, "");
    EXPECT_EQ(app_.place.id, "py20");
}

TEST_F(PlacePanelTest, ThePelletButtonReadsInTheInterfacesOneLanguage) {
    open(ambrel::starterMap());
    // The language changes after the map is open, so from here on the sections and buttons are
    // looked up by their English names.
    ambrel::setLanguageSpanish(0);
    app_.focusToolTab = true;  // the tab is known by its name, now another
    steps(2);
    ASSERT_TRUE(openSection("Ship parts"));
    ASSERT_TRUE(openSection("Pellets"));
    ASSERT_TRUE(click(toolOptionsWindow().c_str(), "Yellow", ui_));
    ASSERT_TRUE(click(toolOptionsWindow().c_str(), "5", ui_));
    EXPECT_TRUE(click(toolOptionsWindow().c_str(), "Yellow pellet of 5", ui_));
    // The number is padded to two digits: 5 becomes 05.
    EXPECT_EQ(app_.place.id, "py05");
}

TEST_F(PlacePanelTest, TheDecorationSearchFoldsAccentsAndACardCarriesItsAssetToTheRecents) {
    open(ambrel::starterMap());
    ASSERT_TRUE(openSection("Piezas de la nave"));
    EXPECT_TRUE(shown({"objects/weeds/stone1.mod", "##card"}));
    // Writes straight into the search field's buffer. Clover's path does not contain this word, so
    // the match has to come from other text, whatever its case and accents.
    copyToField(app_.decorSearch, sizeof app_.decorSearch, "TREBOL");
    EXPECT_FALSE(shown({"objects/weeds/stone1.mod", "##card"}));
    ASSERT_TRUE(clickScoped(toolOptionsWindow().c_str(), {"objects/plants/clover.mod", "##card"}, ui_));
    EXPECT_EQ(app_.place.kind, kProp);
    EXPECT_EQ(app_.place.model, "objects/plants/clover.mod");
    // A second Config reads the stored settings, so the recents must have been saved and not just
    // changed in app_.
    Config saved;
    ASSERT_TRUE(saved.load());
    ASSERT_FALSE(saved.recents.empty());
    EXPECT_EQ(saved.recents.front(), "objects/plants/clover.mod");
}

TEST_F(PlacePanelTest, ACardDraggedOntoTheViewArmsThePlaceToolWithIt) {
    open(ambrel::starterMap());
    app_.tool = kToolMove;
    steps(1);
    app_.tool = kToolPlace;
    steps(2);
    ImVec2 card;
    ASSERT_TRUE(findScopedItem(toolOptionsWindow().c_str(), {"parts", "uf03", "##card"}, ui_, card));
    const ImVec2 view(app_.viewportRect.min.x + app_.viewportRect.size.x * 0.5f,
                      app_.viewportRect.min.y + app_.viewportRect.size.y * 0.3f);
    // The map's contents are not checked here, so it does not matter whether this point of the
    // view meets the ground.
    drag(card, view, ui_, 8);
    // 6 is the versus ship part, not the mission's kStoryPart.
    EXPECT_EQ(app_.place.kind, 6u);
    EXPECT_EQ(app_.place.id, "uf03");
    EXPECT_EQ(app_.tool, kToolPlace);

    // The wide strip under the view holds the same catalogue and closes with its button.
    app_.catalogOpen = true;
    steps(2);
    ASSERT_TRUE(click("##catalog", "Cerrar (C)", ui_));
    EXPECT_FALSE(app_.catalogOpen);
}

TEST_F(PlacePanelTest, ADecorationCardDroppedOnTheGroundPlacesOneThereAndNothingMore) {
    open(ambrel::starterMap());
    // With snapping on, the prop would move to a grid point and could miss the 0.5 tolerance
    // around the cursor below.
    app_.config.snap = false;
    ASSERT_TRUE(openSection("Piezas de la nave"));
    ImVec2 card;
    ASSERT_TRUE(findScopedItem(toolOptionsWindow().c_str(), {"objects/weeds/stone1.mod", "##card"}, ui_, card));
    const ImVec2 view(app_.viewportRect.min.x + app_.viewportRect.size.x * 0.5f,
                      app_.viewportRect.min.y + app_.viewportRect.size.y * 0.5f);
    const std::size_t before = app_.doc.doc.props.size();
    drag(card, view, ui_, 8);
    // Extra frames after the release would show a second placement, which the count of exactly one
    // more prop rules out.
    steps(2);
    ASSERT_TRUE(app_.cursorOnGround);
    ASSERT_EQ(app_.doc.doc.props.size(), before + 1);
    const ambrel::MapProp& prop = app_.doc.doc.props.back();
    EXPECT_EQ(prop.asset, "objects/weeds/stone1.mod");
    // The mouse has not moved since the drop, so cursorPos is still the point where the card was
    // released.
    EXPECT_NEAR(prop.pos[0], app_.cursorPos.x, 0.5);
    EXPECT_NEAR(prop.pos[1], app_.cursorPos.y, 0.5);
    EXPECT_NEAR(prop.pos[2], app_.cursorPos.z, 0.5);
    EXPECT_EQ(app_.place.model, "objects/weeds/stone1.mod");
}

TEST_F(PlacePanelTest, ACardDroppedOnTheGroundIsPlacedWhereThePointerMetItAndOffItOnlyArmsTheTool) {
    open(ambrel::starterMap());
    const std::size_t before = app_.doc.doc.pieces.size();
    ImVec2 card;
    ASSERT_TRUE(findScopedItem(toolOptionsWindow().c_str(), {"parts", "uf03", "##card"}, ui_, card));
    const ImVec2 centre(app_.viewportRect.min.x + app_.viewportRect.size.x * 0.5f,
                        app_.viewportRect.min.y + app_.viewportRect.size.y * 0.5f);
    drag(card, centre, ui_, 8);
    ASSERT_TRUE(app_.cursorOnGround);
    ASSERT_EQ(app_.doc.doc.pieces.size(), before + 1);
    const ambrel::VsPiece& piece = app_.doc.doc.pieces.back();
    EXPECT_EQ(piece.part, "uf03");
    // Snapping keeps its configured setting here, so the expected value goes through app_.snap()
    // and holds for whatever step is set.
    EXPECT_DOUBLE_EQ(piece.x, app_.snap(app_.cursorPos.x));
    EXPECT_DOUBLE_EQ(piece.z, app_.snap(app_.cursorPos.z));
    EXPECT_EQ(app_.tool, kToolPlace);
    Config saved;
    ASSERT_TRUE(saved.load());
    ASSERT_FALSE(saved.placeRecents.empty());

    // Above the horizon nothing is hit: the next click places it.
    app_.tool = kToolMove;
    steps(1);
    app_.tool = kToolPlace;
    steps(2);
    ASSERT_TRUE(findScopedItem(toolOptionsWindow().c_str(), {"parts", "uf04", "##card"}, ui_, card));
    // Four pixels below the view's top edge, where the line of sight misses the ground.
    drag(card, ImVec2(centre.x, app_.viewportRect.min.y + 4.0f), ui_, 8);
    // Still the single piece from the first drop; the second drag changed app_.place and nothing
    // in the document.
    EXPECT_EQ(app_.doc.doc.pieces.size(), before + 1);
    EXPECT_EQ(app_.place.id, "uf04");
    EXPECT_EQ(app_.tool, kToolPlace);
}

TEST_F(PlacePanelTest, AnImportedMeshIsStoredInTheMapFolderAndChosen) {
    ScriptedDialogs dialogs;
    open(ambrel::starterMap());
    const std::string obj = path("mesh/Tronco.obj");
    platform::createDirectories(path("mesh"));
    // Three vertices and one face, hence the single triangle in the message checked below.
    const std::string text = "v 0 0 0\nv 100 0 0\nv 0 50 80\nf 1 2 3\n";
    ASSERT_TRUE(platform::writeFile(obj, text.data(), text.size()));
    ASSERT_TRUE(openSection("Piezas de la nave"));
    ASSERT_TRUE(openSection("Mallas propias (OBJ o DAE)"));
    // The answer must be waiting before the click, because the click is what opens the dialog.
    dialogs.answer(obj);
    ASSERT_TRUE(click(toolOptionsWindow().c_str(), "Importar OBJ o DAE...", ui_));
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].title, "Free Ambrel - Elige la malla");
    EXPECT_EQ(app_.place.kind, kProp);
    // The stored name is the file's name in lower case with a new ending: Tronco.obj becomes
    // tronco.mod. The map: prefix stands for the map's folder, where the file is looked for two
    // lines down.
    EXPECT_EQ(app_.place.model, "map:meshes/tronco.mod");
    EXPECT_EQ(app_.place.id, app_.place.model);
    EXPECT_TRUE(platform::fileExists(app_.mapFolder() + "/meshes/tronco.mod"));
    ASSERT_FALSE(app_.toasts.empty());
    // rfind with position 0 matches at the start alone, so this compares the beginning of the
    // message and leaves its remaining text free.
    EXPECT_EQ(app_.toasts.back().text.rfind("Malla importada: 1 triángulos", 0), 0u) << app_.toasts.back().text;
    // The folder's meshes are listed: choosing one makes it the place choice.
    app_.place = {kPellet, "", "pr01"};
    // Dear ImGui shows the text before ## and uses the whole label as the id, so meshes with equal
    // short names stay distinct.
    ASSERT_TRUE(click(toolOptionsWindow().c_str(), "tronco##map:meshes/tronco.mod", ui_));
    EXPECT_EQ(app_.place.model, "map:meshes/tronco.mod");
}

#ifdef _WIN32
TEST_F(PlacePanelTest, AMeshFileWhoseNameHasNoUtf8FormIsRefusedWithTheImportMessage) {
    ScriptedDialogs dialogs;
    open(ambrel::starterMap());
    ASSERT_TRUE(openSection("Piezas de la nave"));
    ASSERT_TRUE(openSection("Mallas propias (OBJ o DAE)"));
    // A Windows file name may hold an unpaired surrogate, which no UTF-8 text can carry.
    dialogs.answer(std::filesystem::path(std::wstring(L"C:\\mallas\\tronco") + wchar_t(0xD800) + L".obj"));
    app_.place = {kPellet, "", "pr01"};
    ASSERT_TRUE(click(toolOptionsWindow().c_str(), "Importar OBJ o DAE...", ui_));
    // The dialog was shown and answered, so the refusal comes from handling the chosen file.
    ASSERT_EQ(dialogs.requests().size(), 1u);
    ASSERT_FALSE(app_.toasts.empty());
    EXPECT_EQ(app_.toasts.back().level, 2);
    EXPECT_EQ(app_.toasts.back().text, "No se pudo importar: ");
    // The earlier choice survives a failed import.
    EXPECT_EQ(app_.place.id, "pr01");
}
#endif

TEST_F(PlacePanelTest, OnAGameStageAPieceCutOutOfItGoesToTheLibrary) {
    ambrel::MapDoc map = ambrel::starterMap();
    // Naming a course turns the starter map into a game stage, which swaps the decoration section
    // for the cut-out one.
    map.course = "courses/practice/practice.mod";
    open(map);
    ASSERT_TRUE(openSection("Piezas de la nave"));
    // The decoration gives way to the cut-out tool.
    EXPECT_FALSE(shown({"objects/weeds/stone1.mod", "##card"}));
    ASSERT_TRUE(openSection("Recortar una pieza de este escenario"));
    // Nothing of the stage in the box: refused, nothing kept.
    app_.cutBox = {5000.0f, 0.0f, 5000.0f, 5100.0f, 100.0f, 5100.0f};
    copyToField(app_.cutName, sizeof app_.cutName, "Nada");
    ASSERT_TRUE(click(toolOptionsWindow().c_str(), "Guardar en mi biblioteca", ui_));
    EXPECT_EQ(app_.toasts.back().text, "No hay nada del escenario dentro de la caja (o es demasiado grande).");
    EXPECT_TRUE(app_.config.pieces.empty());
    // After a refusal the typed name stays, so the box can be corrected and the same name used
    // again.
    EXPECT_EQ(std::string(app_.cutName), "Nada");

    // The practice course's fern.
    app_.cutBox = {-277.0f, -4.0f, 130.0f, -32.0f, 93.0f, 375.0f};
    copyToField(app_.cutName, sizeof app_.cutName, "Helecho");
    ASSERT_TRUE(click(toolOptionsWindow().c_str(), "Guardar en mi biblioteca", ui_));
    Config saved;
    ASSERT_TRUE(saved.load());
    ASSERT_EQ(saved.pieces.size(), 1u);
    EXPECT_EQ(saved.pieces[0].first, "Helecho");
    // The stored piece is a recipe, not a mesh: cut:, the course's model, a bar and the six box
    // numbers in the order of cutBox. Whole values lose their decimals, so -277.0f is written as
    // -277.
    EXPECT_EQ(saved.pieces[0].second, "cut:courses/practice/practice.mod|-277,-4,130,-32,93,375");
    EXPECT_EQ(app_.toasts.back().text.rfind("«Helecho» guardada: ", 0), 0u) << app_.toasts.back().text;
    // Success clears the name field, unlike the refusal above.
    EXPECT_EQ(std::string(app_.cutName), "");
}

}  // namespace
}  // namespace am::test
