// The editor's toolbar, tool option blocks and brush strip, driven on the window-less GUI fixture
// in the editor screen of an App with a document made here.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "maplib/document/map_doc.h"
#include "maplib/document/terrain_grid_ops.h"
#include "maplib/document/text_table.h"
#include "tests/tools/devodizo/editor_fixture.h"
#include "tests/tools/devodizo/side_panel_window.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/terrain_options.h"
#include "tools/devodizo/toolbar.h"

namespace am::test {
namespace {

using Key = ImGuiCompat::Key;

// Runs GUI frames against a document held in memory and checks what clicks, typed values and
// shortcut keys do to the app. A typical case loads a map with open(), sets fields of app_
// directly or sends input, runs frames so the GUI reacts, then reads back the tool, the document,
// the undo stack and the toasts. The app outlives a single open(), so looping cases set the tool,
// and where they matter the toasts, again for each row. Widgets are reached by window name and
// label, inside an id scope where labels repeat. The RampSlope tests at the end need no GUI: they
// call the slope functions with plain points.
class EditorToolsTest : public EditorAppFixture {
protected:
    // Can be called several times in one test: the reset gives a new document with an empty undo
    // stack, which the exact step counts after each reopening rely on. Other fields of app_, such
    // as the tool or the brush size, keep their values.
    void open(const ambrel::MapDoc& map) {
        // The document gets a save path, but nothing is written there by opening it; a later test
        // relies on the file staying absent.
        app_.doc.reset(map, path("map/map.json"));
        app_.screen = 3;
        // The side panel's upper part, where the tool's options are, at its tallest.
        app_.config.sideSplit = 0.85f;
        setDisplaySize(1600, 1400);
        frame(ui_);
    }
    // The row index serves as the button's id scope and as the index for tooltips and short names.
    // A tool that has no button gives rows.size(), one past the end, so pass only tools the
    // toolbar holds.
    static std::size_t rowOf(int tool) {
        const auto& rows = toolButtons();
        return static_cast<std::size_t>(
            std::find_if(rows.begin(), rows.end(), [tool](const ToolButton& b) { return b.tool == tool; }) -
            rows.begin());
    }
    // Clicks the toolbar's button of `tool` (each button's id lies in the scope of its row).
    void clickTool(int tool) { clickScoped("##tools", static_cast<int>(rowOf(tool)), "##tool"); }
    // Clicks the item `label` that window draws inside the id scope `scope` (an int or a text).
    template <class Scope>
    void clickScoped(const char* name, Scope scope, const char* label) {
        // A window that has just appeared takes the focus: let it settle first.
        frame(ui_);
        // A failed ASSERT in this helper returns from the helper alone; the calling test goes on
        // and its later checks may fail as a consequence.
        ImGuiWindow* window = ImGui::FindWindowByName(name);
        ASSERT_NE(window, nullptr);
        // The id PushID(scope) then GetID(label) give in that window (a child one included).
        const ScopeId part(scope);
        // ImGui hashes a text scope as a string and an int scope as its raw bytes, both seeded
        // with the window's id. The scope's type must therefore match the one the panel pushes, or
        // the id found here belongs to no item.
        const ImGuiID inScope =
            part.text ? ImHashStr(part.text, 0, window->ID) : ImHashData(&part.number, sizeof(part.number), window->ID);
        const ImGuiID id = ImHashStr(label, 0, inScope);
        // Giving the item the focus makes ImGui record its rectangle when it is next drawn, which
        // finds the item without knowing the layout.
        ImGui::SetFocusID(id, window);
        // Empties the recorded rectangle so that one left by an item focused earlier cannot be
        // taken for this one.
        window->NavRectRel[0] = ImRect();
        frame(ui_);
        window = ImGui::FindWindowByName(name);
        // If the frame moved the focus elsewhere, the rectangle would describe another item and
        // the click would land there.
        ASSERT_EQ(GImGui->NavId, id);
        const ImRect rect = window->NavRectRel[0];
        // The recorded rectangle is relative to the window's content start, so that point is added
        // to get screen coordinates: with a start of (10, 20) and a centre of (20, 10) the mouse
        // goes to (30, 30).
        const ImVec2 origin = window->DC.CursorStartPos;
        moveMouse(ImVec2(origin.x + rect.GetCenter().x, origin.y + rect.GetCenter().y));
        frame(ui_);
        // Hover, press and release each get a frame of their own, since an ImGui button fires on
        // release only after it has seen the press while hovered.
        setMouseDown(true);
        frame(ui_);
        setMouseDown(false);
        frame(ui_);
    }
    // Only this key is released again, so a modifier the caller holds down stays down across the
    // press.
    void press(Key key) {
        setKeyDown(key, true);
        frame(ui_);
        setKeyDown(key, false);
        frame(ui_);
    }
    // Each toast ends in a newline, so no toast gives an empty text and a warning shown twice
    // differs from one shown once. Expected texts therefore end in a newline too.
    std::string messages() const {
        std::string all;
        for (const Toast& toast : app_.toasts) all += toast.text + "\n";
        return all;
    }
    // The map is 1000 by 600 with cells of 50, so the grid has 20 by 12 cells. Heights belong to
    // the corners, which makes 21 of them in a row.
    static ambrel::MapDoc gridMap() {
        ambrel::MapDoc map;
        map.minX = -500;
        map.maxX = 500;
        map.minZ = -300;
        map.maxZ = 300;
        map.cell = 50;
        // Comes after the bounds and the cell size, because the grid's dimensions are worked out
        // from them. A test that changes the bounds afterwards has to clear the terrain and build
        // it again.
        ambrel::makeTerrainGrid(map);
        return map;
    }

    // A named empty map: the cross compiler warns falsely about a temporary's strings.
    const ambrel::MapDoc emptyMap_{};
};

TEST_F(EditorToolsTest, TerrainToolMakesTheFlatGroundAGridOnce) {
    open(emptyMap_);
    // Without this the later check could pass on a grid that was there from the start.
    ASSERT_FALSE(app_.doc.doc.terrain.grid);
    clickTool(kToolRelief);
    EXPECT_EQ(app_.tool, kToolRelief);
    EXPECT_TRUE(app_.doc.doc.terrain.grid);
    // Making the grid is an edit of the document, so it can be undone as one step.
    EXPECT_EQ(app_.doc.undoStack.size(), 1u);
    // Later terrain tools find the grid made: no further step.
    clickTool(kToolZone);
    clickTool(kToolGround);
    EXPECT_EQ(app_.tool, kToolGround);
    EXPECT_EQ(app_.doc.undoStack.size(), 1u);
    // The current button carries its accent bar along its left edge.
    frame(ui_);
    const RgbaImage image = screenshot();
    const ScreenRect& button = app_.groundToolRect;
    // One pixel in from the left edge and halfway down, which falls inside the narrow bar and away
    // from the icon and the corners.
    const auto x = static_cast<std::size_t>(button.min.x + 1.0f);
    const auto y = static_cast<std::size_t>(button.min.y + button.size.y * 0.5f);
    // Pixels lie row by row with four bytes each, hence the factor of 4; the three checks below
    // read red, green and blue.
    const std::uint8_t* pixel = &image.pixels[(y * image.width + x) * 4];
    EXPECT_NEAR(pixel[0], 183, 2);
    EXPECT_NEAR(pixel[1], 207, 2);
    EXPECT_NEAR(pixel[2], 75, 2);
}

TEST_F(EditorToolsTest, StageMapsRefuseWallsDecorationAndGroundTools) {
    ambrel::MapDoc map;
    // A course is what makes the map count as a game stage; the other fields keep their defaults.
    map.course = "stages/chal0.ini";
    open(map);
    const struct {
        int tool;
        bool taken;
        const char* warning;
    } cases[] = {
        {kToolWalls, false, "En los escenarios del juego todavía no se pueden poner muros ni decoración.\n"},
        {kToolDecorate, false, "En los escenarios del juego todavía no se pueden poner muros ni decoración.\n"},
        {kToolGround, false, "En los escenarios del juego el suelo no se puede cambiar: mueve, quita o añade cosas.\n"},
        {kToolPlace, true, ""},
        {kToolMove, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        // Starts from a tool other than the one clicked, so a click that does nothing cannot look
        // like one that was taken.
        app_.tool = kToolPlace == c.tool ? kToolMove : kToolPlace;
        const int before = app_.tool;
        app_.toasts.clear();
        clickTool(c.tool);
        EXPECT_EQ(app_.tool, c.taken ? c.tool : before);
        EXPECT_EQ(messages(), c.warning);
    }
    // A refused ground tool must also leave the document alone: the grid is made only once the
    // tool is accepted.
    EXPECT_FALSE(app_.doc.doc.terrain.grid);
    EXPECT_TRUE(app_.doc.undoStack.empty());
}

TEST_F(EditorToolsTest, HalfMadeRampIsKeptOnlyByTheRampTool) {
    open(gridMap());
    app_.tool = kToolRamps;
    // The flag is set directly, with no click in the view, so only the toolbar's handling of it is
    // tested.
    app_.rampSecondStep = true;
    clickTool(kToolRamps);
    EXPECT_TRUE(app_.rampSecondStep);
    clickTool(kToolMove);
    EXPECT_FALSE(app_.rampSecondStep);
}

TEST_F(EditorToolsTest, TooltipsShowTheKeyWhereThereIsOne) {
    // The key stands in brackets after the name. Tools without one, like the strokes below, get
    // neither the brackets nor the extra spaces.
    EXPECT_EQ(toolTooltip(rowOf(kToolDecorate)), "Decorar  (0)\nEsparce hierbas, flores y piedras pintando");
    EXPECT_EQ(toolTooltip(rowOf(kToolStrokes)),
              "Trazos\nCaminos, ríos y calzadas por puntos, o zonas de suelo con contorno a mano");
    // The toolbar's English names hold over the ground panel's.
    ambrel::setLanguageSpanish(0);
    // The short names are looked up through tr when they are read, so the language switch above
    // takes effect without rebuilding the list.
    EXPECT_STREQ(ambrel::tr(toolShortNames()[rowOf(kToolGround)]), "Floor");
    EXPECT_STREQ(ambrel::tr(toolShortNames()[rowOf(kToolRelief)]), "Height");
}

TEST_F(EditorToolsTest, TypedBrushSizesStayInTheBrushRange) {
    // The strip's slider in the tool row, the block's in the options panel.
    const struct {
        int tool;
        const char* window;  // null: the side panel's tool options
        const char* slider;
    } cases[] = {{kToolGround, "##toolrow", "##brush"}, {kToolPaint, nullptr, "Pincel"}};
    open(gridMap());
    for (const auto& c : cases) {
        for (const char* typed : {"0", "5", "5000"}) {
            SCOPED_TRACE(std::string(c.slider) + " " + typed);
            app_.tool = c.tool;
            // Set anew before each entry, so that a bound reached by the previous text cannot pass
            // for the result of this one.
            app_.brushSize = 300;
            frame(ui_);
            frame(ui_);
            // Typed text can bypass a slider's range, which dragging cannot, so the limits are
            // checked through text entry: 0 and 5 must end at the minimum and 5000 at the maximum.
            ASSERT_TRUE(typeInto(c.window ? c.window : toolOptionsWindow().c_str(), {c.slider}, typed));
            EXPECT_EQ(app_.brushSize, std::string(typed) == "5000" ? kBrushSizeMax : kBrushSizeMin);
        }
    }
    // The brush size belongs to the tool and not to the map, so changing it leaves nothing to
    // undo.
    EXPECT_TRUE(app_.doc.undoStack.empty());
}

TEST_F(EditorToolsTest, TypedStrengthsThicknessesAndRampWidthsStayInTheirRanges) {
    // Each slider twice: in the tool row and in the side panel's tool options.
    const struct {
        int tool;
        const char* window;  // null: the side panel's tool options
        const char* slider;
        // A pointer to the App member lets one loop set and read a different field for each row.
        float App::*field;
        float low, high;
    } cases[] = {
        {kToolRelief, "##toolrow", "##strength", &App::sculptStrength, 20.0f, 600.0f},
        {kToolRelief, nullptr, "Fuerza", &App::sculptStrength, 20.0f, 600.0f},
        {kToolWalls, "##toolrow", "##thick", &App::wallThickness, 10.0f, 200.0f},
        {kToolWalls, nullptr, "Grosor", &App::wallThickness, 10.0f, 200.0f},
        {kToolRamps, "##toolrow", "##rampw", &App::rampWidth, 100.0f, 1000.0f},
        {kToolRamps, nullptr, "Anchura", &App::rampWidth, 100.0f, 1000.0f},
    };
    open(gridMap());
    for (const auto& c : cases) {
        for (const char* typed : {"-50", "5000"}) {
            SCOPED_TRACE(std::string(c.slider) + " " + typed);
            app_.tool = c.tool;
            // The middle of the range differs from both bounds. For the wall thickness it is 105,
            // from which -50 must give 10 and 5000 must give 200.
            app_.*c.field = (c.low + c.high) / 2;
            frame(ui_);
            frame(ui_);
            ASSERT_TRUE(typeInto(c.window ? c.window : toolOptionsWindow().c_str(), {c.slider}, typed));
            EXPECT_EQ(app_.*c.field, std::string(typed) == "5000" ? c.high : c.low);
        }
    }
}

TEST_F(EditorToolsTest, FlattenTheWholeMapCountsAStepOnlyWithAGrid) {
    for (const bool grid : {true, false}) {
        SCOPED_TRACE(grid);
        ambrel::MapDoc map;
        if (grid) map = gridMap();
        // Raises the ground so that flattening has something to change. With no heights stored
        // this does nothing, and the all_of check below then holds trivially, leaving the step
        // count as the real test.
        std::fill(map.terrain.heights.begin(), map.terrain.heights.end(), std::int16_t{120});
        open(map);
        app_.tool = kToolRelief;
        frame(ui_);
        frame(ui_);
        ASSERT_TRUE(click(toolOptionsWindow().c_str(), "Allanar todo el mapa", ui_));
        frame(ui_);
        // Flattening a map that has no grid must not leave an empty undo step behind.
        EXPECT_EQ(app_.doc.undoStack.size(), grid ? 1u : 0u);
        EXPECT_TRUE(std::all_of(app_.doc.doc.terrain.heights.begin(), app_.doc.doc.terrain.heights.end(),
                                [](std::int16_t h) { return h == 0; }));
    }
}

TEST_F(EditorToolsTest, RampsCarveTwiceOnSymmetricMapsInOneStep) {
    open(gridMap());
    const float low[3] = {100, 0, 0};
    const float high[3] = {400, 200, 0};
    ASSERT_TRUE(app_.applyRamp(low, high));
    frame(ui_);
    ASSERT_EQ(app_.doc.undoStack.size(), 1u);
    // A reference into the live document, so heightAt sees the heights as they are after the undo
    // as well.
    const ambrel::TerrainGrid& grid = app_.doc.doc.terrain;
    // Turns a world position into the index of a grid corner. For (300, 0) that is column (300 +
    // 500) / 50 = 16 and row (0 + 300) / 50 = 6, so index 6 × 21 + 16 = 142. Positions have to lie
    // on or inside the map's bounds, as nothing is checked here.
    const auto heightAt = [&](double x, double z) {
        const auto vx = static_cast<std::size_t>((x - app_.doc.doc.minX) / app_.doc.doc.cell);
        const auto vz = static_cast<std::size_t>((z - app_.doc.doc.minZ) / app_.doc.doc.cell);
        return grid.heights[vz * static_cast<std::size_t>(grid.sizeX + 1) + vx];
    };
    // The point is two thirds of the way along the ramp, where a straight slope from 0 to 200
    // stands at about 133, so 50 leaves ample room for rounding and smoothing.
    EXPECT_GT(heightAt(300, 0), 50);
    EXPECT_EQ(heightAt(-300, 0), heightAt(300, 0));
    // A single undo has to clear both ramps; if the opposite one were a step of its own, one of
    // the checks below would fail.
    EXPECT_TRUE(app_.doc.undo());
    EXPECT_EQ(heightAt(300, 0), 0);
    EXPECT_EQ(heightAt(-300, 0), 0);

    // Without a grid nothing is carved and nothing is touched.
    open(emptyMap_);
    EXPECT_FALSE(app_.applyRamp(low, high));
    EXPECT_FALSE(app_.doc.pending);
}

TEST_F(EditorToolsTest, HomeScreenShowsTheSprout) {
    app_.screen = 2;
    frame(ui_);
    frame(ui_);
    const RgbaImage image = screenshot();
    int base = 0;
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        const std::uint8_t* p = &image.pixels[i];
        // The bytes are promoted to int before the subtraction, so a darker pixel gives a negative
        // difference and not a wrapped one. The tolerance of 1 allows for rounding of the colour.
        if (std::abs(p[0] - 48) <= 1 && std::abs(p[1] - 75) <= 1 && std::abs(p[2] - 35) <= 1) ++base;
    }
    // The base is a disc of radius 13 × 1.15.
    EXPECT_GT(base, 300);
}

TEST_F(EditorToolsTest, DigitKeysChooseToolsByTheToolbarsRules) {
    const char* walls = "En los escenarios del juego todavía no se pueden poner muros ni decoración.\n";
    const char* ground = "En los escenarios del juego el suelo no se puede cambiar: mueve, quita o añade cosas.\n";
    // Covers the same refusals as the toolbar test, reached through the keyboard, so that the two
    // ways of choosing a tool cannot drift apart.
    const struct {
        bool stage;
        Key key;
        int tool;  // after the key, from tool 1
        const char* warning;
    } cases[] = {
        {true, Key::Num8, kToolPlace, walls},  {true, Key::Num0, kToolPlace, walls},
        {true, Key::Num3, kToolPlace, ground}, {true, Key::Num1, kToolMove, ""},
        {false, Key::Num3, kToolGround, ""},   {false, Key::Num9, kToolRamps, ""},
        {false, Key::Num0, kToolDecorate, ""}, {false, Key::Num8, kToolWalls, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stage ? "stage " : "") + ImGuiCompat::GetKeyName(c.key));
        ambrel::MapDoc map;
        if (c.stage) map.course = "stages/chal0.ini";
        open(map);
        app_.tool = kToolPlace;
        // Set before every key, to show both that an accepted tool clears it and that the ramp
        // tool keeps it.
        app_.rampSecondStep = true;
        app_.toasts.clear();
        press(c.key);
        EXPECT_EQ(app_.tool, c.tool);
        EXPECT_EQ(messages(), c.warning);
        // A ground tool makes the flat ground a grid first; a stage keeps its ground.
        EXPECT_EQ(app_.doc.doc.terrain.grid, c.tool == kToolGround || c.tool == kToolRamps);
        // In this table the place tool is the outcome only when the key was refused. A refused key
        // changes nothing, so the half-made ramp survives it.
        EXPECT_EQ(app_.rampSecondStep, c.tool == kToolRamps || c.tool == kToolPlace);
    }
}

TEST_F(EditorToolsTest, BracketsStepTheBrushToItsBoundsOnlyForBrushTools) {
    open(gridMap());
    app_.tool = kToolRelief;
    app_.brushSize = 150;
    press(Key::LeftBracket);
    // One press divides the size by 1.15, here from 150 to about 130.4.
    EXPECT_FLOAT_EQ(app_.brushSize, 150 / 1.15f);
    // Thirty steps shrink by a factor of about 66 and the forty below grow by about 268, enough to
    // run into each bound and keep pressing. The exact comparisons show that the size stops on the
    // bound itself.
    for (int i = 0; i < 30; ++i) press(Key::LeftBracket);
    EXPECT_EQ(app_.brushSize, kBrushSizeMin);
    for (int i = 0; i < 40; ++i) press(Key::RightBracket);
    EXPECT_EQ(app_.brushSize, kBrushSizeMax);
    app_.tool = kToolWalls;
    // The size is at its maximum, so a step down would be visible if the wall tool reacted to the
    // key.
    press(Key::LeftBracket);
    EXPECT_EQ(app_.brushSize, kBrushSizeMax);
}

TEST_F(EditorToolsTest, KeysTypedIntoATextFieldAreNoShortcuts) {
    open(gridMap());
    app_.tool = kToolGround;
    frame(ui_);
    // A click with Ctrl held turns an ImGui slider into a text field, which is how the test gets
    // the keyboard captured.
    setKeyDown(Key::LeftCtrl, true);
    ASSERT_TRUE(click("##toolrow", "##brush", ui_));
    frame(ui_);
    // Makes sure the field really has the keyboard; otherwise the keys below would test nothing.
    ASSERT_TRUE(ImGui::GetIO().WantTextInput);
    // Ctrl+S would save and Ctrl+C copy; with Ctrl up, 1 and "]" would change the tool and brush.
    press(Key::S);
    // Released only after S, so that S arrives as Ctrl+S and the following keys arrive plain.
    setKeyDown(Key::LeftCtrl, false);
    press(Key::Num1);
    press(Key::RightBracket);
    press(Key::C);
    EXPECT_EQ(app_.tool, kToolGround);
    // The size was never set in this test, so this is its starting value: neither the bracket nor
    // the typed characters have changed it.
    EXPECT_EQ(app_.brushSize, 150.0f);
    EXPECT_FALSE(app_.catalogOpen);
    EXPECT_TRUE(app_.doc.doc.terrain.grid);
    // This is the path open() gave the document, so a file here would mean that Ctrl+S had saved.
    EXPECT_FALSE(std::filesystem::exists(path("map/map.json")));
}

TEST_F(EditorToolsTest, EscapeDropsTheSelectionTheRampStartAndAWallBeingDragged) {
    open(gridMap());
    app_.tool = kToolWalls;
    // The selection refers to props by index, so prop 0 has to exist before it is selected.
    app_.doc.doc.props.emplace_back();
    app_.doc.selection = {makeRef(ElementKind::Prop, 0)};
    app_.rampSecondStep = true;
    // A wall dragged out to 500 long, the button still held (the pointer is off the view).
    moveMouse(ImVec2(1.0f, 1.0f));
    setMouseDown(true);
    app_.wallDragging = true;
    app_.wallStart = Vec3{0.0, 0.0, 0.0};
    app_.placePos = Vec3{500.0, 0.0, 0.0};
    // Runs one frame with the drag under way, so Escape meets a drag the app has already handled
    // and not one just set up.
    frame(ui_);
    press(Key::Escape);
    EXPECT_FALSE(app_.wallDragging);
    EXPECT_TRUE(app_.doc.selection.empty());
    EXPECT_FALSE(app_.rampSecondStep);
    // Releasing the button afterwards builds nothing.
    setMouseDown(false);
    // The release is the moment a drag would turn into a wall, so the empty list is checked after
    // this frame.
    frame(ui_);
    EXPECT_TRUE(app_.doc.doc.walls.empty());
}

TEST_F(EditorToolsTest, CatalogKeyOpensThePlaceToolThenFlipsTheCatalogue) {
    open(gridMap());
    app_.tool = kToolRelief;
    app_.rampSecondStep = true;
    // From another tool the first press chooses the place tool and opens the catalogue; only with
    // that tool current does the key flip it.
    press(Key::C);
    EXPECT_EQ(app_.tool, kToolPlace);
    EXPECT_TRUE(app_.catalogOpen);
    EXPECT_FALSE(app_.rampSecondStep);
    press(Key::C);
    EXPECT_FALSE(app_.catalogOpen);
    press(Key::C);
    EXPECT_TRUE(app_.catalogOpen);
    // The row's toggle says what a click does.
    ImVec2 at;
    EXPECT_TRUE(findItem("##toolrow", "Cerrar catálogo", ui_, at));
}

TEST_F(EditorToolsTest, ToolRowShowsEachToolsControls) {
    ambrel::MapDoc map = gridMap();
    map.terrain.palette.resize(2);
    // Each palette entry has its own layer, with one weight for every height, so both lists get
    // two entries.
    map.terrain.layers.assign(2, std::vector<std::uint8_t>(map.terrain.heights.size(), 0));
    open(map);
    const struct {
        int tool;
        int strokeMode;
        const char* shown;
        const char* hidden;
    } cases[] = {
        {kToolStrokes, 4, "Borrar puntos", "##tracew"}, {kToolStrokes, 0, "##tracew", "##brush"},
        {kToolRamps, 0, "##rampw", "Cancelar"},         {kToolWalls, 0, "##thick", "##brush"},
        {kToolMove, 0, "Al suelo", "##brush"},          {kToolPaint, 0, "?##paintmat", "Hacer hueco"},
        {kToolZone, 0, "Muchísimo", "Hacer hueco"},     {42, 0, "Ejes locales", "##brush"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        app_.tool = c.tool;
        app_.strokeMode = c.strokeMode;
        // The palette has two materials, numbered 0 and 1, so 7 is out of range; drawing the paint
        // tool's row must bring it down to 1.
        app_.paintMaterial = 7;
        frame(ui_);
        ImVec2 at;
        EXPECT_TRUE(findItem("##toolrow", c.shown, ui_, at));
        EXPECT_FALSE(findItem("##toolrow", c.hidden, ui_, at));
        EXPECT_TRUE(findItem("##toolrow", "Más opciones", ui_, at));
        // A material beyond the palette's end is pulled back to the last one.
        if (c.tool == kToolPaint) {
            EXPECT_EQ(app_.paintMaterial, 1);
        }
    }
}

TEST_F(EditorToolsTest, MoreOptionsKeepsRightUnlessTheControlsReachIt) {
    open(gridMap());
    app_.tool = kToolMove;
    // The wide display leaves free space after the controls, while on the narrow one they reach
    // the place where the button would stand.
    for (const int width : {1600, 700}) {
        SCOPED_TRACE(width);
        setDisplaySize(width, 900);
        frame(ui_);
        frame(ui_);
        ImVec2 more, last;
        ASSERT_TRUE(findItem("##toolrow", "Más opciones", ui_, more));
        ASSERT_TRUE(findItem("##toolrow", "Al suelo", ui_, last));
        const ImGuiWindow* row = ImGui::FindWindowByName("##toolrow");
        ASSERT_NE(row, nullptr);
        // findItem gives an item's centre, so half the button's width is needed to reach its
        // edges. The button is its text plus 26 of padding: a text 94 wide gives 120, and half of
        // that is 60.
        const float buttonHalf = (ImGui::CalcTextSize("Más opciones").x + 26.0f) / 2.0f;
        if (width == 1600)
            EXPECT_FLOAT_EQ(more.x + buttonHalf, row->Pos.x + row->Size.x - 10.0f);
        else
            EXPECT_GT(more.x - buttonHalf, last.x);  // after the last control, past the row's end
    }
}

TEST_F(EditorToolsTest, GroundPanelSizesAndDetailChangeTheGridWithinItsLimits) {
    ambrel::MapDoc wide = gridMap();
    wide.minX = -6000;
    wide.maxX = 6000;
    // gridMap() has already built a grid for the old bounds; it is dropped so that the new one
    // fits the 12000 wide map, 240 cells of 50.
    wide.terrain = {};
    ambrel::makeTerrainGrid(wide);
    ambrel::MapDoc narrow = gridMap();
    // Four cells across, the fewest the size buttons allow: below, the button for less leaves it
    // at 4 without a warning.
    narrow.maxX = narrow.minX + 4 * narrow.cell;
    narrow.terrain = {};
    ambrel::makeTerrainGrid(narrow);
    ambrel::MapDoc stage;
    stage.course = "stages/chal0.ini";
    const char* onStage = "En los escenarios del juego el suelo no se puede cambiar: mueve, quita o añade cosas.\n";
    const char* tooBig = "El mapa es demasiado grande para ese detalle (más de 400 celdas por lado).\n";
    // The finer detail halves the cell to 25. The wide map would need 480 cells a side, over the
    // limit of 400, and is refused; the narrow one goes from 4 to 8. Choosing the detail already
    // in use changes nothing and must add no step.
    const struct {
        const ambrel::MapDoc* map;
        const char* button;
        std::int32_t sizeX;  // after the click
        double cell;
        bool step;
        const char* warning;
        // Rows that leave this out get null and are clicked by label alone; the shape buttons
        // share one label and differ only in their scope.
        const char* shape = nullptr;  // the id scope of a quick shape's button
    } cases[] = {
        {&wide, "Fino", 240, 50, false, tooBig},
        {&wide, "Normal", 240, 50, false, ""},
        {&narrow, "Fino", 8, 25, true, ""},
        {&narrow, "Menos##w", 4, 50, false, ""},
        {&narrow, "Más##w", 8, 50, true, ""},
        {&narrow, "##shape", 4, 50, true, "", "o"},
        // A game stage keeps its own ground, quick shapes included.
        {&stage, "##shape", 0, 50, false, onStage, "r"},
        {&stage, "Fino", 0, 50, false, onStage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.map->terrain.sizeX));
        open(*c.map);
        app_.tool = kToolGround;
        app_.config.sideSplit = 0.85f;
        app_.toasts.clear();
        frame(ui_);
        frame(ui_);
        // The qualified name is needed because this class's own clickScoped hides the fixture's,
        // which takes the whole scope path and reports whether the item was found.
        if (c.shape != nullptr)
            ASSERT_TRUE(GuiFixture::clickScoped(toolOptionsWindow().c_str(), {c.shape, c.button}, ui_));
        else
            ASSERT_TRUE(click(toolOptionsWindow().c_str(), c.button, ui_));
        frame(ui_);
        EXPECT_EQ(app_.doc.doc.terrain.sizeX, c.sizeX);
        EXPECT_EQ(app_.doc.doc.cell, c.cell);
        EXPECT_EQ(app_.doc.undoStack.size(), c.step ? 1u : 0u);
        EXPECT_EQ(messages(), c.warning);
    }
}

TEST_F(EditorToolsTest, PaletteOffersAddingUpToItsLimit) {
    ambrel::MapDoc map = gridMap();
    // One below the limit and the limit itself, the two counts between which the adding button
    // disappears.
    for (const std::size_t count : {ambrel::kMaxTerrainMaterials - 1, ambrel::kMaxTerrainMaterials}) {
        SCOPED_TRACE(count);
        map.terrain.palette.resize(count);
        // The map is kept between rounds, so the second one only appends a zeroed layer to match
        // the longer palette.
        map.terrain.layers.resize(count, std::vector<std::uint8_t>(map.terrain.heights.size(), 0));
        open(map);
        app_.tool = kToolPaint;
        // The side panel's upper part at its tallest, so the palette's end is on screen.
        app_.config.sideSplit = 0.85f;
        frame(ui_);
        frame(ui_);
        ImVec2 at;
        EXPECT_EQ(findItem(toolOptionsWindow().c_str(), "+", ui_, at), count < ambrel::kMaxTerrainMaterials);
    }
}

TEST_F(EditorToolsTest, DecorationMixesShowChosenOnlyWhenTheListMatches) {
    open(gridMap());
    app_.tool = kToolDecorate;
    frame(ui_);
    frame(ui_);
    EXPECT_EQ(app_.decorModels, defaultDecorModels());
    const char* clover = "objects/plants/clover.mod";
    // Each model's tick box is scoped by the model's path, so the path is needed as well as the
    // visible label.
    clickScoped(toolOptionsWindow().c_str(), clover, "Trébol");
    ASSERT_EQ(app_.decorModels.size(), 4u);
    EXPECT_EQ(app_.decorModels.back(), clover);
    clickScoped(toolOptionsWindow().c_str(), clover, "Trébol");
    // The comparison includes the order, so ticking and un-ticking a model must leave the others
    // where they were.
    EXPECT_EQ(app_.decorModels, defaultDecorModels());
    // Un-ticking every model leaves none: removing then takes all decoration.
    for (const char* stone : {"objects/plants/hae.mod", "objects/plants/hutaba.mod", "objects/weeds/weed1.mod"})
        clickScoped(toolOptionsWindow().c_str(), stone, decorationLabel(stone));
    EXPECT_TRUE(app_.decorModels.empty());
    // A mix replaces the list, so it works from an empty one too and gives exactly its own three
    // models.
    ASSERT_TRUE(click(toolOptionsWindow().c_str(), "Rocas", ui_));
    EXPECT_EQ(app_.decorModels.size(), 3u);
    EXPECT_EQ(app_.decorModels[0], "objects/weeds/stone1.mod");
    EXPECT_TRUE(app_.doc.undoStack.empty());
}

TEST_F(EditorToolsTest, StrokesPanelListsRouteHintsAndRemovesThemAsOneStep) {
    ambrel::MapDoc map = gridMap();
    map.links.resize(3);
    // Numbers the links 0, 1 and 2 in their first coordinate, so the test can tell which one was
    // removed.
    for (std::size_t i = 0; i < 3; ++i) map.links[i].a[0] = double(i);
    open(map);
    app_.tool = kToolStrokes;
    app_.strokeMode = 5;
    frame(ui_);
    frame(ui_);
    EXPECT_TRUE(app_.showRoutes);
    // The scope is the link's position in the list as an int, so 0 removes the first and the one
    // marked 1 moves up to take its place.
    clickScoped(toolOptionsWindow().c_str(), 0, "Quitar");
    frame(ui_);
    ASSERT_EQ(app_.doc.doc.links.size(), 2u);
    EXPECT_EQ(app_.doc.doc.links[0].a[0], 1.0);
    EXPECT_EQ(app_.doc.undoStack.size(), 1u);
    // Leaving the mode keeps the layer on.
    app_.strokeMode = 0;
    frame(ui_);
    EXPECT_TRUE(app_.showRoutes);
}

TEST(RampSlope, ARampIsRefusedWhenTooShortLevelOrSteeperThanThirtyDegrees) {
    const std::string tooClose = "El final está demasiado cerca. Alarga la rampa y vuelve a hacer clic.";
    const std::string level = "Los dos extremos están a la misma altura. Elige una zona más alta.";
    const std::string steep = "La rampa es demasiado empinada. Aleja el extremo hasta que el rectángulo sea verde.";
    const struct {
        float run;
        float rise;
        double cell;
        std::string refusal;
    } cases[] = {
        {100, 57.7f, 50, ""},    {100, 57.8f, 50, steep},  // 0.577 of the run is still walkable
        {100, -40, 50, ""},      {100, 4.9f, 50, level},   // either way up; a rise under 5 is level
        {49, 20, 200, tooClose}, {51, 20, 200, ""},        // a quarter of the cell at least
        {24, 10, 40, tooClose},  {26, 10, 40, ""},         // and never under 25
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.run << " " << c.rise << " " << c.cell);
        const float low[3] = {10, 30, -20};
        // The offsets are 0.6 and 0.8 of the run, and since 0.36 + 0.64 = 1 the horizontal
        // distance equals the run: 100 gives 60 along x and 80 along z. A check that measured only
        // one axis would fail.
        const float high[3] = {10 + c.run * 0.6f, 30 + c.rise, -20 - c.run * 0.8f};
        const char* refusal = rampRefusal(low, high, c.cell);
        // A null result means the ramp is allowed. It is turned into an empty text first, as a
        // std::string cannot be made from a null pointer.
        EXPECT_EQ(refusal == nullptr ? std::string() : std::string(refusal), c.refusal);
    }
}

TEST(RampSlope, ReadsRiseOverRun) {
    const struct {
        float run;
        float rise;
        RampSlope::Kind kind;
        // The percentage is the rise over the run without its sign, so -58 over 100 gives 58. A
        // level slope reports 0, not its small rise. For a run of 0.5 the answer is the fixed
        // 99900 and not the 4000 that dividing would give, and a level rise still counts as level
        // there.
        double percent;
    } cases[] = {
        {100, 57, RampSlope::Walkable, 57},                                       // up to 30 degrees
        {100, 58, RampSlope::Steep, 58},    {100, -58, RampSlope::Steep, 58},     // either way up
        {100, 4, RampSlope::Level, 0},      {0.5f, 20, RampSlope::Steep, 99900},  // a rise with no run
        {0.5f, 4, RampSlope::Level, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.run);
        const float start[3] = {10, 30, -20};
        // Built like the ramp's end in the test above, so the horizontal distance is again exactly
        // the run.
        const float hover[3] = {10 + c.run * 0.6f, 30 + c.rise, -20 - c.run * 0.8f};
        const RampSlope slope = rampSlope(start, hover);
        EXPECT_EQ(slope.kind, c.kind);
        EXPECT_NEAR(slope.percent, c.percent, 0.01);
    }
}

}  // namespace
}  // namespace am::test
