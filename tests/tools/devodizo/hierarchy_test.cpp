// The scene list on a window-less Dear ImGui: its groups, the folded search, selecting by clicks,
// the same-type menu, and hiding and locking.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cstring>
#include <string>
#include <vector>

#include "maplib/document/text_table.h"
#include "tests/tools/common/gui_fixture.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/toolbar.h"

namespace am::test {
namespace {

using Key = ImGuiCompat::Key;

// Draws the scene list in a fixed window and works it with simulated clicks, checking the
// selection, the tool, the camera and the hidden and locked lists. Rows are found by rebuilding
// their ImGui ids from the group's label, a row number and the row's label. The group's label
// holds its current count, so an id is valid only while that count is shown. Clicks, searches and
// lookups all draw the same window through drawn().
const ElementRef kRedOnion1 = makeRef(ElementKind::VsOnion, 0, 1);
// After the kind come the player, counted from 0, and the Onion's colour, where 0 is blue, 1 red
// and 2 yellow.
const ElementRef kRedOnion2 = makeRef(ElementKind::VsOnion, 1, 1);

class HierarchyTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        setDisplaySize(640, 900);
        ambrel::setLanguageSpanish(1);
        ambrel::MapDoc map;
        map.pieces.push_back({0, 300, 0, {}});
        ambrel::MapWall wall;
        wall.bx = 200;
        map.walls.push_back(wall);
        app_.doc.reset(map, "");
        // Starts on another tool, so that the switch to the move tool on selecting can be seen.
        app_.tool = kToolPaint;
    }
    void TearDown() override {
        ambrel::setLanguageSpanish(0);
        GuiFixture::TearDown();
    }
    void ui() {
        // A fixed place and size, without saved settings, keep the rows in the same spots on every
        // run.
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(600, 880));
        ImGui::Begin("scene", nullptr, ImGuiWindowFlags_NoSavedSettings);
        app_.drawHierarchy();
        ImGui::End();
    }
    // The window's first frames, after which navigation keeps the item a test points at.
    void start() {
        frame(drawn());
        frame(drawn());
    }
    std::function<void()> drawn() {
        return [this] { ui(); };
    }
    void search(const char* text) {
        // A text longer than the buffer is cut and still ends in a null character.
        std::snprintf(app_.hierarchySearch, sizeof app_.hierarchySearch, "%s", text);
        frame(drawn());
    }
    bool hasNode(const char* label) {
        ImVec2 at;
        return findItem("scene", label, drawn(), at);
    }
    // The id of an item of a row: the group's node, the row's pushed number, then the label.
    static ImGuiID rowItem(const char* node, int row, const char* label) {
        const ImGuiWindow* window = ImGui::FindWindowByName("scene");
        // Repeats the way ImGui nests ids: each level is hashed with the id above it as the seed.
        // Changing the order, or the type of the row number, would give an id that no item has.
        const ImGuiID nodeId = ImHashStr(node, 0, window->ID);
        const ImGuiID rowId = ImHashData(&row, sizeof row, nodeId);
        return ImHashStr(label, 0, rowId);
    }
    bool clickAt(ImGuiID id, bool right = false) {
        ImVec2 at;
        // False means that the item was not drawn, for instance because its group is folded or its
        // count has changed.
        if (!findItemById("scene", id, drawn(), at)) return false;
        moveMouse(at);
        frame(drawn());
        // Moving, pressing and releasing take a frame each, so ImGui sees the hover before the
        // press and the press before the release.
        right ? setRightMouseDown(true) : setMouseDown(true);
        frame(drawn());
        right ? setRightMouseDown(false) : setMouseDown(false);
        frame(drawn());
        return true;
    }
    // Player 1's rows: start, rocket, the blue, red and yellow Onions, gate, bomb rocks.
    static ImGuiID player1Row(int row, const char* label) {
        return rowItem("Jugador 1 (7)##hierarchy_group_0", row, label);
    }
    static ImGuiID player2Row(int row, const char* label) {
        // Row numbers start at the group's number times 100000: player 2 is group 1, so the red
        // Onion in row 3 is 100003.
        return rowItem("Jugador 2 (7)##hierarchy_group_1", 100000 + row, label);
    }

    App app_;
};

TEST_F(HierarchyTest, GroupsShowTheirCountsAndTheSearchIgnoresCaseAndAccents) {
    start();
    EXPECT_TRUE(hasNode("Jugador 1 (7)##hierarchy_group_0"));
    EXPECT_TRUE(hasNode("Construcciones (0)##hierarchy_group_4"));
    // An empty group is normally listed with a zero, but the mission group is left out on this
    // map.
    EXPECT_FALSE(hasNode("Misión (solo y coop) (0)##hierarchy_group_8"));

    search("CEBOLLA");
    // Three of the player's seven rows are Onions, and the count in the label follows the search.
    // Groups without a match disappear.
    EXPECT_TRUE(hasNode("Jugador 1 (3)##hierarchy_group_0"));
    EXPECT_TRUE(hasNode("Jugador 2 (3)##hierarchy_group_1"));
    EXPECT_FALSE(hasNode("Construcciones (0)##hierarchy_group_4"));
    EXPECT_FALSE(hasNode("Objetivos (0)##hierarchy_group_2"));
    // The search opens every group: the red Onion's row is there.
    ImVec2 at;
    // Rows are numbered after filtering. With only the Onions left, blue is 100000 and red 100001,
    // while unfiltered red is 100003.
    EXPECT_TRUE(findItemById("scene", rowItem("Jugador 2 (3)##hierarchy_group_1", 100001, "Cebolla roja del Jugador 2"),
                             drawn(), at));

    // Typed without the tilde, it must still find a name written with "ñ".
    search("pequena");
    EXPECT_TRUE(hasNode("Objetivos (1)##hierarchy_group_2"));
    search("nada de esto");
    EXPECT_FALSE(hasNode("Objetivos (0)##hierarchy_group_2"));
    EXPECT_FALSE(hasNode("Jugador 1 (0)##hierarchy_group_0"));
    // The clear button has to stay when nothing matches, as it is the way back to the full list.
    EXPECT_TRUE(hasNode("×##clear_hierarchy_search"));
    ASSERT_TRUE(click("scene", "×##clear_hierarchy_search", drawn()));
    EXPECT_EQ(app_.hierarchySearch[0], '\0');
}

TEST_F(HierarchyTest, ClicksSelectCtrlTogglesAndTheMenuSelectsTheSameType) {
    start();
    ASSERT_TRUE(clickAt(player1Row(3, "Cebolla roja del Jugador 1")));
    EXPECT_EQ(app_.doc.selection, std::vector<ElementRef>{kRedOnion1});
    EXPECT_EQ(app_.tool, kToolMove);
    EXPECT_FALSE(app_.doc.pending) << "selecting enters no history";

    setKeyDown(Key::LeftCtrl, true);
    ASSERT_TRUE(clickAt(player2Row(3, "Cebolla roja del Jugador 2")));
    // The selection keeps the order of the clicks, so the first one picked stays in front.
    EXPECT_EQ(app_.doc.selection, (std::vector<ElementRef>{kRedOnion1, kRedOnion2}));
    ASSERT_TRUE(clickAt(player1Row(3, "Cebolla roja del Jugador 1")));
    // A second Ctrl click takes out only the row clicked and leaves the other selected.
    EXPECT_EQ(app_.doc.selection, std::vector<ElementRef>{kRedOnion2});
    setKeyDown(Key::LeftCtrl, false);
    // Draws frames with Ctrl already up, so the right click below is not taken as a Ctrl click.
    start();

    // The row's menu on a red Onion, with player 1's yellow one locked.
    app_.lockedList = {makeRef(ElementKind::VsOnion, 0, 2)};
    ASSERT_TRUE(clickAt(player1Row(3, "Cebolla roja del Jugador 1"), true));
    ASSERT_FALSE(GImGui->OpenPopupStack.empty());
    const std::string menu = GImGui->OpenPopupStack.back().Window->Name;
    ASSERT_TRUE(click(menu.c_str(), "Seleccionar todos los del mismo tipo", drawn()));
    // The same type includes the colour: just the two red Onions are chosen, not all six.
    EXPECT_EQ(app_.doc.selection, (std::vector<ElementRef>{kRedOnion1, kRedOnion2}));

    app_.lockedList = {kRedOnion2};
    app_.tool = kToolPaint;
    ASSERT_TRUE(clickAt(player1Row(0, "Salida del Jugador 1"), true));
    ASSERT_FALSE(GImGui->OpenPopupStack.empty());
    ASSERT_TRUE(click(GImGui->OpenPopupStack.back().Window->Name, "Seleccionar todos los del mismo tipo", drawn()));
    // The locked red Onion is of another type and does not affect the result, which holds both
    // players' starts.
    EXPECT_EQ(app_.doc.selection,
              (std::vector<ElementRef>{makeRef(ElementKind::VsBase, 0), makeRef(ElementKind::VsBase, 1)}));
    EXPECT_EQ(app_.tool, kToolMove);
}

TEST_F(HierarchyTest, DoubleClickFocusesUnlessCtrlTookTheElementOut) {
    start();
    const ImGuiID start2 = player2Row(0, "Salida del Jugador 2");
    ASSERT_TRUE(clickAt(start2));
    // Follows quickly on the click before it, so ImGui counts the two as a double click.
    ASSERT_TRUE(clickAt(start2));
    EXPECT_FLOAT_EQ(app_.camera.distance, 700.0f);
    EXPECT_FLOAT_EQ(app_.camera.target[0], static_cast<float>(app_.doc.doc.bases[1].x));

    // Ctrl: the first click adds the element, the double click takes it out again.
    app_.camera = ViewCamera();
    app_.doc.selection.clear();
    // Without the pause the next click could be counted together with the two above instead of
    // starting a new pair.
    for (int i = 0; i < 30; ++i) frame(drawn());  // past the double-click time
    setKeyDown(Key::LeftCtrl, true);
    ASSERT_TRUE(clickAt(start2));
    ASSERT_TRUE(clickAt(start2));
    setKeyDown(Key::LeftCtrl, false);
    EXPECT_TRUE(app_.doc.selection.empty());
    // The camera was reset above, so the default distance shows that no focusing took place.
    EXPECT_FLOAT_EQ(app_.camera.distance, ViewCamera().distance);
}

TEST_F(HierarchyTest, HidingOrLockingTakesTheElementOutAndGreysItsRow) {
    start();
    const ImGuiID row = player1Row(1, "Cohete del Jugador 1");
    ASSERT_TRUE(clickAt(row));
    ASSERT_EQ(app_.doc.selection.size(), 1u);
    ASSERT_TRUE(clickAt(player1Row(1, "V##visibility")));
    EXPECT_EQ(app_.hiddenList, std::vector<ElementRef>{makeRef(ElementKind::VsRocket, 0)});
    EXPECT_TRUE(app_.doc.selection.empty());
    // The result is not checked, because the row may well be found; what matters is that the click
    // selects nothing.
    clickAt(row);
    EXPECT_TRUE(app_.doc.selection.empty()) << "a hidden row cannot be clicked";
    ASSERT_TRUE(clickAt(player1Row(1, "V##visibility")));
    EXPECT_TRUE(app_.hiddenList.empty());
    // Unhiding does not select again, so the row is clicked once more to give the lock something
    // to take out.
    ASSERT_TRUE(clickAt(row));
    ASSERT_TRUE(clickAt(player1Row(1, "B##lock")));
    EXPECT_EQ(app_.lockedList, std::vector<ElementRef>{makeRef(ElementKind::VsRocket, 0)});
    EXPECT_TRUE(app_.doc.selection.empty());

    // A wall's V is greyed out.
    const char* walls = "Muros y agua (1)##hierarchy_group_5";
    ASSERT_TRUE(click("scene", walls, drawn()));  // unfold the group
    ImVec2 wallRow;
    // Makes sure the wall's row is really drawn, so that the click below cannot pass merely
    // because the group is folded. The walls are group 5, hence 500000.
    ASSERT_TRUE(findItemById("scene", rowItem(walls, 500000, "Muro"), drawn(), wallRow));
    clickAt(rowItem(walls, 500000, "V##visibility"));
    EXPECT_TRUE(app_.hiddenList.empty());
}

}  // namespace
}  // namespace am::test
