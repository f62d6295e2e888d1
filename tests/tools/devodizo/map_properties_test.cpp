// The "Mapa" tab driven in Spanish on maps made here: the mirror options of versus maps, the game
// modes, the mission hours and music, the known base stages, the sun and the light, and the rows of
// the route network's lines and passes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/tools/devodizo/map_panel_fixture.h"

namespace am::test {
namespace {

// Drives the tab through its visible labels, in the way a user would, and then reads the result
// from the document. The fixture keeps the drawing function, so each later click or frame draws
// the same tab again.
class MapPropertiesTest : public MapPanelFixture {
protected:
    // The map in the editor and the tab drawn, with the sections that start closed opened.
    void open(const ambrel::MapDoc& map, std::initializer_list<const char*> headers = {}) {
        show(map, [this] { app_.drawMapProperties(); });
        // A fatal failure here leaves only this helper; the test goes on, and its later lookups
        // fail as well.
        for (const char* header : headers) ASSERT_TRUE(click("panel", header, ui_)) << header;
        // One more frame, so that the contents of a section just opened are there to be found.
        frame(ui_);
    }
    // Writing through this reference does not raise the change count, so tests can set a starting
    // value without it looking like an edit.
    ambrel::MapDoc& edited() { return app_.doc.doc; }
};

TEST_F(MapPropertiesTest, OnlyVersusMapsShowTheMirrorAndItsViewOptions) {
    // The mirror options follow the VS mode, alone or with others. Moving both sides at once also
    // needs the mirror to be on.
    const struct {
        std::int32_t modes;
        bool mirrored;
        bool mirror;    // "Mapa espejo" and "Ver el lado del otro jugador"
        bool moveBoth;  // "Mover a la vez lo de los dos jugadores"
    } cases[] = {
        {ambrel::kModeVs, true, true, true},
        {ambrel::kModeVs, false, true, false},
        {ambrel::kModeVs | ambrel::kModeSolo, true, true, true},
        {ambrel::kModeSolo, true, false, false},
        {ambrel::kModeCoop, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.modes << " " << c.mirrored);
        ambrel::MapDoc map;
        map.modes = c.modes;
        map.rotate180 = c.mirrored;
        open(map);
        EXPECT_EQ(shown("Mapa espejo"), c.mirror);
        EXPECT_EQ(shown("Ver el lado del otro jugador"), c.mirror);
        EXPECT_EQ(shown("Mover a la vez lo de los dos jugadores"), c.moveBoth);
    }

    // The mirror is the map's; the view options are the editor's and leave the map unchanged.
    ambrel::MapDoc map;
    map.rotate180 = true;
    open(map);
    // The two view options must leave this count as it is, and the mirror must raise it by exactly
    // one.
    const std::int32_t before = app_.doc.changeCount;
    ASSERT_TRUE(clickScoped("panel", {"Mover a la vez lo de los dos jugadores"}, ui_));
    ASSERT_TRUE(clickScoped("panel", {"Ver el lado del otro jugador"}, ui_));
    // One click turned each option off, so both were on to begin with.
    EXPECT_FALSE(app_.moveBothPlayers);
    EXPECT_FALSE(app_.showOtherSide);
    EXPECT_EQ(app_.doc.changeCount, before);
    ASSERT_TRUE(clickScoped("panel", {"Mapa espejo"}, ui_));
    EXPECT_FALSE(edited().rotate180);
    EXPECT_EQ(app_.doc.changeCount, before + 1);
    EXPECT_FALSE(shown("Mover a la vez lo de los dos jugadores"));
}

TEST_F(MapPropertiesTest, ModesKeepTheirContentAndCoopStartsAMission) {
    ambrel::MapDoc map;
    map.modes = ambrel::kModeVs;
    open(map);
    EXPECT_FALSE(shown("Misión (solo y coop)"));
    // Adding co-op to a versus map switches the mission on by itself and sets two captains, so the
    // mode can be played at once.
    ASSERT_TRUE(clickScoped("panel", {"Coop"}, ui_));
    EXPECT_EQ(edited().modes, ambrel::kModeVs | ambrel::kModeCoop);
    EXPECT_TRUE(edited().story.enabled);
    EXPECT_EQ(edited().story.captainCount, 2);
    EXPECT_TRUE(shown("Misión (solo y coop)"));

    // This is the test's own copy, which the clicks above did not touch; it replaces the edited
    // map when opened again.
    map.modes = ambrel::kModeVs | ambrel::kModeSolo;
    map.pellets = {{"pr01", 10, 10}};
    open(map);
    ASSERT_TRUE(clickScoped("panel", {"VS"}, ui_));
    EXPECT_EQ(edited().modes, ambrel::kModeSolo);
    // The pellet survives the loss of the VS mode: unticking a mode hides its content but deletes
    // nothing.
    EXPECT_EQ(edited().pellets.size(), 1u);
    ASSERT_FALSE(app_.toasts.empty());
    EXPECT_EQ(app_.toasts.back().text, "Lo de ese modo no se borra: vuelve si lo marcas otra vez.");

    // The last mode cannot go.
    ASSERT_TRUE(clickScoped("panel", {"Solo"}, ui_));
    // The click is refused: with no other mode set the map would serve none, so the value stays
    // and a message says why.
    EXPECT_EQ(edited().modes, ambrel::kModeSolo);
    EXPECT_EQ(app_.toasts.back().level, 1);
    EXPECT_EQ(app_.toasts.back().text, "El mapa tiene que servir para algún modo.");
}

TEST_F(MapPropertiesTest, MissionHoursBelowTheirEarliestAreTheGamesOwnDay) {
    // Sunrise takes 5 and later, sunset 6 and later. Anything typed below, such as 4.9 or 5.9, is
    // stored as 0 and not raised to the limit.
    const struct {
        const char* slider;
        const char* typed;
        double stored;
    } cases[] = {
        {"Amanece a las", "4.9", 0},  {"Amanece a las", "5.0", 5}, {"Amanece a las", "12.5", 12.5},
        {"Anochece a las", "5.9", 0}, {"Anochece a las", "6", 6},  {"Anochece a las", "21", 21},
    };
    open(missionMap(), {"Ambiente"});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slider << " " << c.typed);
        // Both hours are set again before each case, so a stored 0 can only come from the text
        // typed.
        edited().startHour = 8;
        edited().endHour = 19;
        ASSERT_TRUE(typeInto("panel", {c.slider}, c.typed));
        const double hour = std::string(c.slider) == "Amanece a las" ? edited().startHour : edited().endHour;
        EXPECT_NEAR(hour, c.stored, 1e-5);
    }

    // At 0 the field reads as the game's own hour: the text a ctrl + click starts from is the
    // shown one without its unit.
    const auto shownText = [this](const char* slider) {
        // A click with control held turns an ImGui slider into a text field. The key is let go
        // before the extra frame, and the field's starting text is then read from ImGui's input
        // state.
        setKeyDown(ImGuiCompat::Key::LeftCtrl, true);
        EXPECT_TRUE(clickScoped("panel", {slider}, ui_)) << slider;
        setKeyDown(ImGuiCompat::Key::LeftCtrl, false);
        frame(ui_);
        return std::string(GImGui->InputTextState.InitialTextA.Data);
    };
    // The table's last case left 21 here.
    edited().endHour = 19;
    ASSERT_TRUE(typeInto("panel", {"Amanece a las"}, "4.9"));
    EXPECT_EQ(shownText("Anochece a las"), "19.0");
    EXPECT_EQ(shownText("Amanece a las"), "como en el juego");

    // A map without a mission has no hours or music (the section stays open).
    open(emptyMap());
    EXPECT_FALSE(shown("Amanece a las"));
    EXPECT_FALSE(shown("Música"));
    EXPECT_TRUE(shown("Como en"));
}

TEST_F(MapPropertiesTest, EachMusicItemStoresTheBaseStageBeforeIt) {
    const struct {
        const char* item;
        const char* music;
    } cases[] = {
        {"Impact Site", "practice"},     {"Forest of Hope", "forest"}, {"Forest Navel", "cave"},
        {"Distant Spring", "yakushima"}, {"Final Trial", "last"},      {"La de siempre", ""},
    };
    ambrel::MapDoc mission = missionMap();
    // Starts on a music other than the first case's. Each item in the table also differs from the
    // one before, so every pick has to change the stored value.
    mission.music = "forest";
    open(mission, {"Ambiente"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(choose({"Música"}, c.item));
        EXPECT_EQ(edited().music, c.music);
    }
}

TEST_F(MapPropertiesTest, TheBaseStageListHoldsOnlyTheKnownStagesThatRead) {
    const auto scene = [](const char* path, const char* error = "") {
        ambrel::AssetEntry entry;
        entry.path = path;
        entry.kind = 3;
        entry.error = error;
        return entry;
    };
    ambrel::AssetEntry model = scene("stages/chal3.ini");
    model.kind = 0;
    // Of the four entries only chal1 may be offered: mine is not a known stage, chal2 has a read
    // error, and chal3 has a known path but is of another kind.
    app_.assetIndex.entries = {scene("stages/chal1.ini"), scene("stages/mine.ini"), scene("stages/chal2.ini", "roto"),
                               model};
    ambrel::MapDoc map;
    map.baseStage = "stages/mine.ini";  // not a known stage: still on the face
    open(map, {"Ambiente"});
    ASSERT_TRUE(click("panel", "Como en", ui_));
    frame(ui_);
    ImVec2 centre;
    // ImGui does not draw what follows ## but uses it to tell entries apart, so the path picks out
    // the exact stage whatever its shown name.
    EXPECT_FALSE(findItem("##Combo_00", "stages/mine.ini##stages/mine.ini", ui_, centre));
    EXPECT_FALSE(findItem("##Combo_00", "El Ombligo del Bosque##stages/chal2.ini", ui_, centre));
    EXPECT_FALSE(findItem("##Combo_00", "La Fuente Lejana##stages/chal3.ini", ui_, centre));
    ASSERT_TRUE(click("##Combo_00", "Bosque de la Esperanza##stages/chal1.ini", ui_));
    EXPECT_EQ(edited().baseStage, "stages/chal1.ini");
}

TEST_F(MapPropertiesTest, TheSunTurnsOnTheGroundKeepingItsHeightAndLength) {
    // The ground part (0.32, 0.23) is about 0.394 long. At 90 degrees all of it lies on z, at 180
    // on -x, and the height stays at -0.92.
    const struct {
        std::array<double, 3> dir;
        const char* typed;
        std::array<double, 3> turned;
    } cases[] = {
        {{0.32, -0.92, 0.23}, "90", {0.0, -0.92, std::hypot(0.32, 0.23)}},
        {{0.32, -0.92, 0.23}, "180", {-std::hypot(0.32, 0.23), -0.92, 0.0}},
        {{0.0, -1.0, 0.0}, "45", {0.0, -1.0, 0.0}},  // straight down has no bearing
    };
    open(emptyMap(), {"Ambiente"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        edited().sunDir = c.dir;
        ASSERT_TRUE(typeInto("panel", {"De dónde viene el sol"}, c.typed));
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(edited().sunDir[i], c.turned[i], 1e-6) << i;
        // Compared exactly, unlike the turned parts: the height must be carried over and not
        // worked out again.
        EXPECT_EQ(edited().sunDir[1], c.dir[1]);
    }
}

TEST_F(MapPropertiesTest, LightFieldsStoreWhatIsTypedAndTheTintRounds) {
    const struct {
        const char* field;
        const char* typed;
        // A pointer to the member lets one loop check fields that have different names.
        double ambrel::MapDoc::*number;
        double stored;
    } cases[] = {
        {"Brillo", "1.25", &ambrel::MapDoc::brightness, 1.25},
        {"Niebla (distancia)", "2.5", &ambrel::MapDoc::fog, 2.5},
        {"Separación de caminos", "200", &ambrel::MapDoc::routeStep, 200},
    };
    open(emptyMap(), {"Ambiente", "Opciones avanzadas"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(typeInto("panel", {c.field}, c.typed));
        EXPECT_NEAR(edited().*c.number, c.stored, 1e-6);
    }
    // Every byte comes back as itself; a typed channel beyond a byte is the brightest.
    for (const auto& [typed, stored] : {std::pair{"128", 128}, std::pair{"57", 57}, std::pair{"300", 255}}) {
        SCOPED_TRACE(typed);
        ASSERT_TRUE(typeInto("panel", {"Color de la luz", "##X"}, typed));
        // Compared exactly, so a value cut down by one on its way through the field would fail.
        // 300 is held at 255, and the channel beside it must not move.
        EXPECT_EQ(edited().tint[0], stored);
        EXPECT_EQ(edited().tint[1], 255);
    }
}

TEST_F(MapPropertiesTest, RouteRowsAreAddedAndRemovedOneAtATime) {
    ambrel::MapDoc map;
    map.barrierX = {-5, 5.5, 10};
    map.passes = {{1, 2}, {3, 4}};
    open(map, {"Opciones avanzadas"});
    const std::int32_t before = app_.doc.changeCount;
    // Rows are told apart by number: the lines from 0 and the passes from 1000. Removing row 0
    // moves the rest up, so 5.5 becomes row 0, 10 becomes row 1 and row 2 is gone.
    ASSERT_TRUE(clickScoped("panel", {0, "Quitar"}, ui_));
    EXPECT_EQ(edited().barrierX, (std::vector<double>{5.5, 10}));
    EXPECT_EQ(app_.doc.changeCount, before + 1);
    EXPECT_TRUE(shown({1, "Línea en x"}));
    EXPECT_FALSE(shown({2, "Línea en x"}));

    ASSERT_TRUE(clickScoped("panel", {1000, "Quitar"}, ui_));
    ASSERT_EQ(edited().passes.size(), 1u);
    // The pass left is {3, 4}, the second one, now under the number 1000.
    EXPECT_EQ(edited().passes[0].x, 3);
    EXPECT_FALSE(shown({1001, "Paso"}));

    ASSERT_TRUE(clickScoped("panel", {"Añadir línea"}, ui_));
    ASSERT_TRUE(clickScoped("panel", {"Añadir paso"}, ui_));
    // A new line goes to the end with the value 0; the list is not sorted, or the 0 would come
    // before 5.5.
    EXPECT_EQ(edited().barrierX, (std::vector<double>{5.5, 10, 0}));
    ASSERT_EQ(edited().passes.size(), 2u);
    EXPECT_EQ(edited().passes[1].x, 0);
    EXPECT_EQ(edited().passes[1].z, 0);
    // Two removals and two additions, one change each.
    EXPECT_EQ(app_.doc.changeCount, before + 4);

    ASSERT_TRUE(typeInto("panel", {1, "Línea en x"}, "-250"));
    EXPECT_EQ(edited().barrierX[1], -250);
}

}  // namespace
}  // namespace am::test
