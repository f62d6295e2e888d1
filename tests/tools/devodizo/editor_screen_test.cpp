// The editor screen on the window-less GUI fixture: where its regions go, the side panel's
// splitter, one history step per gesture, and the Move tool's handles in the 3D view (which works
// without GL: the view then shows its background only).
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cmath>
#include <string>
#include <vector>

#include "maplib/document/map_doc.h"
#include "maplib/document/text_table.h"
#include "maplib/history/element_ref.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"
#include "tests/tools/devodizo/editor_fixture.h"
#include "tools/common/config.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/editor_layout.h"
#include "tools/devodizo/minimap.h"
#include "tools/devodizo/toolbar.h"
#include "tools/devodizo/view_projection.h"

namespace am::test {
namespace {

using Key = ImGuiCompat::Key;

// A pixel of the view covers about this much ground at the tests' camera distances.
constexpr double kPixelSlack = 5.0;

TEST(EditorLayoutTest, RegionsFollowTheWorkAreaTheToolboxThePanelAndTheCatalogue) {
    struct Case {
        const char* name;
        ImVec2 size;
        bool toolbox, side, catalogue;
        float width;  // the side panel's setting before
        float viewX, viewW, viewH, sideW, catalogueH;
    };
    // M = height - 94; the view is M - 46 - C high.
    const Case cases[] = {
        {"usual", {1600, 900}, true, true, false, 360, 60, 1180, 760, 360, 0},
        {"too narrow a panel", {1600, 900}, true, true, false, 100, 60, 1260, 760, 280, 0},
        {"too wide a panel", {1600, 900}, true, true, false, 1500, 60, 420, 760, 1120, 0},
        {"narrow window", {640, 600}, true, true, false, 360, 60, 300, 460, 280, 0},
        {"no toolbox", {1600, 900}, false, true, false, 360, 0, 1240, 760, 360, 0},
        {"no side panel", {1600, 900}, true, false, false, 360, 60, 1540, 760, 0, 0},
        {"catalogue", {1600, 900}, true, true, true, 360, 60, 1180, 760 - 320, 360, 320},
        {"small catalogue", {1600, 500}, true, true, true, 360, 60, 1180, 360 * 0.55f, 360, 360 * 0.45f},
    };
    // Each case is laid out from (10, 20) rather than the origin, so a region that forgets the
    // work area's offset fails. The regions also have to meet: in the usual case the view runs
    // from 20 + 110 for 760 pixels down to 890, which is where the status bar starts, 20 + 900 -
    // 30.
    for (const Case& c : cases) {
        // The layout takes the width by reference and writes the clamped value back, so it gets a
        // copy and the case's own number stays for the last check. A setting of 100 comes back as
        // 280. One of 1500 comes back as 1120, which leaves the view 1600 - 60 - 1120 = 420 wide.
        float width = c.width;
        const EditorLayout l = editorLayout(ImVec2(10, 20), c.size, c.toolbox, c.side, c.catalogue, width);
        EXPECT_FLOAT_EQ(l.view.min.x, 10 + c.viewX) << c.name;
        EXPECT_FLOAT_EQ(l.view.min.y, 20 + 110.0f) << c.name;
        EXPECT_FLOAT_EQ(l.view.size.x, c.viewW) << c.name;
        EXPECT_FLOAT_EQ(l.view.size.y, c.viewH) << c.name;
        EXPECT_FLOAT_EQ(l.sidePanel.size.x, c.sideW) << c.name;
        EXPECT_FLOAT_EQ(l.sidePanel.min.x, 10 + c.size.x - c.sideW) << c.name;
        // The small catalogue shows the height giving way: 500 - 94 - 46 leaves 360 for view and
        // catalogue, so the catalogue gets 0.45 of that, 162, instead of its usual 320, and the
        // view keeps 198.
        EXPECT_FLOAT_EQ(l.catalogue.size.y, c.catalogueH) << c.name;
        EXPECT_FLOAT_EQ(l.catalogue.min.y, l.view.min.y + l.view.size.y) << c.name;
        EXPECT_FLOAT_EQ(l.toolRow.min.x, l.view.min.x) << c.name;
        EXPECT_FLOAT_EQ(l.statusBar.min.y, 20 + c.size.y - 30) << c.name;
        // A hidden panel leaves its setting alone; a shown one is written back clamped.
        EXPECT_FLOAT_EQ(width, c.side ? c.sideW : c.width) << c.name;
    }
}

// Drives the whole editor frame by frame with a simulated mouse. Maps are put straight into the
// document instead of being opened from a file, so neither assets nor a GL context are needed.
// Pointer positions come from projecting world points with the editor's own camera.
class EditorScreenTest : public EditorAppFixture {
protected:
    // Snapping is off by default so that a drag ends where the pointer does; the tests about
    // snapping turn it on themselves.
    void SetUp() override {
        EditorAppFixture::SetUp();
        app_.config.snap = false;
    }
    // Setting the screen directly skips the loading that opening from a file goes through. Tests
    // set the camera before this call and the selection after it, then run another frame if they
    // need the handles drawn.
    void open(const ambrel::MapDoc& map) {
        app_.doc.reset(map, path("map/map.json"));
        app_.screen = 3;
        // The windows appear, then take their places.
        step();
        step();
    }
    // Hides the base fixture's 20 ms step with a 16 ms one. The base version is not virtual, so
    // helpers inherited from there still advance by 20.
    void step() {
        now_ += 16;
        frame(ui_);
    }
    // A world point where the view shows it.
    ImVec2 onScreen(Vec3 p) {
        // The result holds only for the camera and view rectangle of the last frame, so a frame
        // must have run since either changed. In the rectangle x and y are the corner, z and w the
        // width and height.
        ScreenPoint out;
        EXPECT_TRUE(worldToScreen(app_.camera, app_.viewAspect(), p, {app_.viewRect.x, app_.viewRect.y},
                                  {app_.viewRect.z, app_.viewRect.w}, out));
        return ImVec2(out.x, out.y);
    }
    // The pointer gets a frame of its own at the new place before the button goes down, so what
    // lies under it is already known as hovered when the press arrives.
    void press(ImVec2 at) {
        moveMouse(at);
        step();
        setMouseDown(true);
        step();
    }
    // Two frames run at the new place, so state that follows the pointer a frame late has caught
    // up before a test looks at it. The button is left as it was.
    void dragTo(ImVec2 to) {
        moveMouse(to);
        step();
        step();
    }
    // Lets go wherever the pointer was last put; the frame that follows is the one in which the
    // gesture ends and its history step appears.
    void release() {
        setMouseDown(false);
        step();
    }
    // A map with one prop at `at`, selected, the camera close over it.
    void openWithProp(Vec3 at, double scale = 1.0) {
        // The prop's asset does not exist, so these tests depend on its position, rotation and
        // scale and not on a model's size.
        ambrel::MapDoc map;
        ambrel::MapProp prop;
        prop.asset = "objects/props/absent.mod";
        prop.pos = {at.x, at.y, at.z};
        prop.scale = scale;
        map.props.push_back(prop);
        app_.camera.target = {at.x, at.y, at.z};
        app_.camera.distance = 1500.0f;
        open(map);
        // Selected only once the map is open; the extra frame then shows the handles before a test
        // presses on them.
        app_.doc.selection = {makeRef(ElementKind::Prop, 0)};
        step();
    }
};

TEST_F(EditorScreenTest, TheSplitterWidensThePanelBySavedDragsAndADoubleClickRestoresIt) {
    open(ambrel::MapDoc());
    const float line = 1600.0f - 360.0f;
    // Grabbed 5 pixels right of the line on purpose. The pointer then goes from 1245 to 1205, 40
    // to the left, so the panel must grow from 360 to exactly 400. A splitter that jumped to the
    // pointer would give 395.
    press(ImVec2(line + 5.0f, 450.0f));
    EXPECT_EQ(app_.splitterState, 2);
    dragTo(ImVec2(line - 35.0f, 300.0f));  // off the line, still dragging
    EXPECT_FLOAT_EQ(app_.config.sidePanelWidth, 400.0f);
    release();
    EXPECT_EQ(app_.splitterState, 0);
    Config saved;
    // Read back into a separate Config, so this checks the settings file and not the editor's
    // memory.
    ASSERT_TRUE(saved.load());
    EXPECT_FLOAT_EQ(saved.sidePanelWidth, 400.0f);
    // The view gave up what the panel took.
    EXPECT_FLOAT_EQ(app_.viewRect.z, 1600.0f - 60.0f - 400.0f);

    // A double click on the line: the first click grabs without moving, the second restores.
    press(ImVec2(1600.0f - 400.0f, 450.0f));
    release();
    // The pointer is not moved between the two presses, because Dear ImGui counts a double click
    // only when the second lands close to the first.
    setMouseDown(true);
    step();
    release();
    EXPECT_FLOAT_EQ(app_.config.sidePanelWidth, 360.0f);
    ASSERT_TRUE(saved.load());
    EXPECT_FLOAT_EQ(saved.sidePanelWidth, 360.0f);
}

// Where a window's draw list stands in the frame's drawing order; -1 when it is not drawn.
int drawOrder(const char* window) {
    const ImGuiWindow* found = ImGui::FindWindowByName(window);
    const ImDrawData* data = ImGui::GetDrawData();
    // Lists are drawn in the order they are stored, so a higher index lies on top. The window is
    // matched by its draw list's address; a window that was never created also gives -1.
    for (int i = 0; found != nullptr && data != nullptr && i < data->CmdListsCount; ++i)
        if (data->CmdLists[i] == found->DrawList) return i;
    return -1;
}

TEST_F(EditorScreenTest, TheSplitterIsDrawnOverThePanelButUnderTheGroundPicker) {
    open(ambrel::MapDoc());
    ASSERT_GE(drawOrder(kSplitterWindow), 0);
    EXPECT_GT(drawOrder(kSplitterWindow), drawOrder("##side"));
    app_.pickerTarget = -1;
    app_.pickerOpen = true;
    // The picker was opened by its flag alone, so it needs frames to appear before its place in
    // the drawing order can be read.
    step();
    step();
    // Checked first because the -1 of a window that is not drawn says nothing about order. The
    // window is found by its Spanish title, which depends on the language the base fixture sets.
    ASSERT_GE(drawOrder("Elige un suelo"), 0);
    EXPECT_LT(drawOrder(kSplitterWindow), drawOrder("Elige un suelo"));
    // Nothing of it on top of everything.
    EXPECT_EQ(ImGui::GetForegroundDrawList()->VtxBuffer.Size, 0);
    // A press on the dialog over the line does not drag the splitter.
    press(ImVec2(1600.0f - 360.0f, 450.0f));
    EXPECT_EQ(app_.splitterState, 0);
    release();
}

TEST_F(EditorScreenTest, TheTutorialsAnchorsAreTheViewAndTheSidePanel) {
    open(ambrel::MapDoc());
    EXPECT_FLOAT_EQ(app_.viewportRect.min.x, 60.0f);
    // The panel's anchor starts at 1600 - 360 = 1240, the same line the splitter tests grab.
    EXPECT_FLOAT_EQ(app_.propertiesRect.min.x, 1600.0f - 360.0f);
    EXPECT_FLOAT_EQ(app_.propertiesRect.size.x, 360.0f);
    EXPECT_GT(app_.propertiesRect.size.y, 0.0f);
}

TEST_F(EditorScreenTest, APressOnTheSplitterBesideTheViewReachesNoTool) {
    open(ambrel::MapDoc());
    ASSERT_TRUE(app_.selectTool(kToolRelief));
    // Committing here leaves nothing pending, so a pending edit found at the end could only come
    // from the press below.
    app_.doc.commit(false);  // the grid the tool made
    const std::vector<ambrel::MapDoc> before = app_.doc.undoStack;
    const float line = 1600.0f - 360.0f;
    // At 1235 the pointer is inside both the view and the splitter's grab area. The splitter has
    // to win: the view must not count as hovered, or the relief tool would start a stroke while
    // the panel is resized.
    press(ImVec2(line - 5.0f, 450.0f));  // over the view's last pixels
    EXPECT_FALSE(app_.viewHovered);
    dragTo(ImVec2(line - 45.0f, 450.0f));
    release();
    // From 1235 to 1195 is 40 pixels, so 360 becomes 400.
    EXPECT_FLOAT_EQ(app_.config.sidePanelWidth, 400.0f);
    EXPECT_FALSE(app_.doc.pending);
    EXPECT_EQ(app_.doc.undoStack.size(), before.size());
    EXPECT_FALSE(app_.brushActive);
}

TEST_F(EditorScreenTest, ABrushStrokeIsOneHistoryStepOfTheToolsNameCommittedOnRelease) {
    open(ambrel::MapDoc());
    app_.camera.distance = 1500.0f;
    ASSERT_TRUE(app_.selectTool(kToolRelief));
    app_.doc.commit(false);  // the grid the tool made
    const std::size_t before = app_.doc.undoLabels.size();
    const ImVec2 centre(app_.viewRect.x + app_.viewRect.z / 2.0f, app_.viewRect.y + app_.viewRect.w / 2.0f);
    press(centre);
    ASSERT_TRUE(app_.viewHovered);
    EXPECT_TRUE(app_.brushHover);
    // Several moves under one press, each with its own frames, so a brush that committed per frame
    // or per move would leave more than one history step.
    for (int i = 1; i <= 4; ++i) dragTo(ImVec2(centre.x + 10.0f * static_cast<float>(i), centre.y));
    // Held: the stroke is pending, not yet a step.
    EXPECT_TRUE(app_.doc.pending);
    EXPECT_EQ(app_.doc.undoLabels.size(), before);
    release();
    EXPECT_FALSE(app_.doc.pending);
    ASSERT_EQ(app_.doc.undoLabels.size(), before + 1);
    EXPECT_EQ(app_.doc.undoLabels.back(), "Montañas y hoyos");
    EXPECT_FALSE(app_.brushActive);
}

TEST_F(EditorScreenTest, APressKeepsTheLevelItTookFirstWhenItLeavesTheGroundAndComesBack) {
    open(ambrel::MapDoc());
    app_.camera.distance = 4000.0f;
    ASSERT_TRUE(app_.selectTool(kToolZone));
    const ImVec2 centre = onScreen({0.0f, 0.0f, 0.0f});
    press(centre);
    ASSERT_TRUE(app_.brushHover);
    // The ground is flat at 0 when the press begins, so the level aimed at is exactly the zone
    // amount.
    EXPECT_FLOAT_EQ(app_.targetLevel, app_.zoneAmount);
    dragTo(onScreen({1800.0f, 0.0f, 0.0f}));  // past the map's edge
    ASSERT_FALSE(app_.brushHover);
    // Back on the raised ground: the press still raises to its first level, not above it.
    dragTo(centre);
    ASSERT_TRUE(app_.brushHover);
    // The ground here was already raised by the first touch. Taking the level afresh on return
    // would add the amount to that raised ground and give twice the zone amount.
    EXPECT_FLOAT_EQ(app_.targetLevel, app_.zoneAmount);
    release();
}

TEST_F(EditorScreenTest, TheRingTurnsInStepsOfTheSnapAngleAsOneStep) {
    openWithProp({200.0f, 0.0f, 100.0f});
    app_.gizmoMode = 1;
    app_.config.snap = true;
    app_.config.snapAngle = 15.0f;
    // The handles are centred 55 above the prop's position, so the ring is pressed relative to
    // this point and not to the prop's foot.
    const ImVec2 p = onScreen({200.0f, 55.0f, 100.0f});
    const std::size_t before = app_.doc.undoLabels.size();
    // 58 pixels to the right lies on the ring. The two drags keep to about that radius, (30, 50)
    // being 58.3 out and (0, 58) a quarter turn from the start, so the pointer follows the circle.
    press(ImVec2(p.x + 58.0f, p.y));
    EXPECT_EQ(app_.gizmoDrag, 3);
    dragTo(ImVec2(p.x + 30.0f, p.y + 50.0f));
    dragTo(ImVec2(p.x, p.y + 58.0f));
    release();
    const double turned = app_.doc.doc.props[0].rot[1];
    EXPECT_NE(turned, 0.0);
    // std::remainder gives 0 for a whole multiple of 15 of either sign, so the check does not
    // depend on which way the ring counts as positive.
    EXPECT_DOUBLE_EQ(std::remainder(turned, 15.0), 0.0) << turned;
    EXPECT_EQ(app_.gizmoDrag, 0);
    ASSERT_EQ(app_.doc.undoLabels.size(), before + 1);
    EXPECT_EQ(app_.doc.undoLabels.back(), "Girar");
}

TEST_F(EditorScreenTest, TheScaleHandleSnapsItsFactorWithinItsLimits) {
    struct Case {
        double start;
        float reach;  // the pointer's last place, this far up and right of the centre
        double scale;
    };
    // The handle is pressed 40 up and right (56.6 pixels out).
    const Case cases[] = {{1.0, 60.0f, 1.5}, {1.0, 2.0f, 0.1}, {1.0, 500.0f, 10.0}, {20.0, 80.0f, 20.0}};
    for (const Case& c : cases) {
        openWithProp({-200.0f, 0.0f, 0.0f}, c.start);
        app_.gizmoMode = 2;
        app_.config.snap = true;
        const ImVec2 p = onScreen({-200.0f, 55.0f, 0.0f});
        press(ImVec2(p.x + 40.0f, p.y - 40.0f));
        EXPECT_EQ(app_.gizmoDrag, 4) << c.reach;
        dragTo(ImVec2(p.x + c.reach, p.y - c.reach));
        release();
        // The pointer sits on whole pixels, so a raw ratio would miss by more than this tolerance;
        // the match relies on the snapped factor.
        EXPECT_NEAR(app_.doc.doc.props[0].scale, c.scale, 1e-9) << c.reach;
        ASSERT_FALSE(app_.doc.undoLabels.empty()) << c.reach;
        // Also after the pointer left the view (the last case).
        EXPECT_EQ(app_.doc.undoLabels.back(), "Escalar") << c.reach;
    }
}

TEST_F(EditorScreenTest, APressOnAWallsEndDragsThatEndOnly) {
    ambrel::MapDoc map;
    ambrel::MapWall wall;
    wall.ax = -300;
    wall.bx = 300;
    wall.height = 150;
    map.walls.push_back(wall);
    app_.camera.distance = 2000.0f;
    open(map);
    app_.doc.selection = {makeRef(ElementKind::Wall, 0)};
    step();
    // The end is grabbed at the wall's top, 150 up, but dropped by a point on the ground: the end
    // goes to the ground under the pointer, with no offset kept from the height of the grab.
    press(onScreen({-300.0f, 150.0f, 0.0f}));
    EXPECT_EQ(app_.wallEndHit, 0);
    dragTo(onScreen({-500.0f, 0.0f, 200.0f}));
    release();
    const ambrel::MapWall& moved = app_.doc.doc.walls[0];
    // As near as the pixel grid lets the pointer be.
    EXPECT_NEAR(moved.ax, -500.0, kPixelSlack);
    EXPECT_NEAR(moved.az, 200.0, kPixelSlack);
    // Compared exactly, unlike the dragged end, because the far end must not be touched at all.
    EXPECT_DOUBLE_EQ(moved.bx, 300.0);
    EXPECT_DOUBLE_EQ(moved.bz, 0.0);
    EXPECT_EQ(app_.wallEndHit, -1);
    ASSERT_EQ(app_.doc.selection.size(), 1u);
}

TEST_F(EditorScreenTest, MovingOnePlayersStartMovesTheOthersMirrorOnlyWhenAsked) {
    for (const bool both : {true, false}) {
        ambrel::MapDoc map;
        map.bases[0].x = -1000;
        map.bases[1].x = 1000;
        app_.moveBothPlayers = both;
        app_.camera.target = {-1000.0f, 0.0f, 0.0f};
        app_.camera.distance = 1500.0f;
        open(map);
        // Nothing was selected beforehand, so this one press both selects the start and begins the
        // drag.
        press(onScreen({-1000.0f, 0.0f, 0.0f}));
        ASSERT_EQ(app_.doc.selection.size(), 1u) << both;
        EXPECT_EQ(app_.doc.selection[0], makeRef(ElementKind::VsBase, 0)) << both;
        dragTo(onScreen({-900.0f, 0.0f, 50.0f}));
        release();
        const ambrel::MapPlacement& moved = app_.doc.doc.bases[0];
        EXPECT_NEAR(moved.x, -900.0, kPixelSlack) << both;
        EXPECT_NEAR(moved.z, 50.0, kPixelSlack) << both;
        // The mirror goes through the origin, so a start moved to (-900, 50) puts the other at
        // (900, -50). It is compared with the moved start itself, since the pixel grid keeps that
        // from being exactly -900. When not asked, the other stays at (1000, 0).
        EXPECT_DOUBLE_EQ(app_.doc.doc.bases[1].x, both ? -moved.x : 1000.0) << both;
        EXPECT_DOUBLE_EQ(app_.doc.doc.bases[1].z, both ? -moved.z : 0.0) << both;
        EXPECT_EQ(app_.doc.undoLabels.back(), "Mover") << both;
    }
}

TEST_F(EditorScreenTest, AltWithThePaintBrushTakesTheFloorUnderThePointerAndPaintsNothing) {
    ambrel::MapDoc map;
    map.minX = map.minZ = -100;
    map.maxX = map.maxZ = 100;
    map.cell = 50;
    ambrel::TerrainGrid& t = map.terrain;
    t.grid = true;
    t.sizeX = t.sizeZ = 4;
    // Four cells a side of 50 cover the 200 wide map and have 5 x 5 = 25 vertices. Vertex (2, 2)
    // is therefore index 2 * 5 + 2 = 12, and it stands at the world's origin.
    constexpr std::size_t kVertices = 25;
    t.heights.assign(kVertices, 0);
    t.floor.assign(kVertices, 255);
    t.water.assign(kVertices, 0);
    t.palette = {ambrel::TerrainMaterial{}, ambrel::TerrainMaterial{}};
    t.layers = {std::vector<std::uint8_t>(kVertices, 255), std::vector<std::uint8_t>(kVertices, 0)};
    // The middle vertex (2, 2) is mostly the second material.
    t.layers[0][12] = 55;
    // The two weights still add up to 255, as at the other vertices. With 200 against 55 the
    // second material is the one to be taken, which differs from material 0 chosen below.
    t.layers[1][12] = 200;
    app_.camera.distance = 500.0f;
    open(map);
    app_.tool = kToolPaint;
    app_.paintMaterial = 0;
    // Alt goes down before the button and comes up after it, so no frame of the press is seen as
    // plain painting.
    setKeyDown(Key::LeftAlt, true);
    // Near the middle vertex, held for some frames as a click is.
    press(onScreen({10.0f, 0.0f, -10.0f}));
    step();
    step();
    release();
    setKeyDown(Key::LeftAlt, false);
    step();
    EXPECT_EQ(app_.paintMaterial, 1);
    ASSERT_FALSE(app_.toasts.empty());
    EXPECT_EQ(app_.toasts.back().text, "Material tomado del terreno.");
    // The full weights are compared with the map as it was built, so even one faint dab anywhere
    // would show.
    EXPECT_EQ(app_.doc.doc.terrain.layers, map.terrain.layers);
    EXPECT_FALSE(app_.doc.pending);
}

TEST_F(EditorScreenTest, SeveralThingsTurnTogetherAboutTheirCentre) {
    ambrel::MapDoc map;
    for (const double x : {100.0, 300.0}) {
        ambrel::MapProp prop;
        prop.asset = "objects/props/absent.mod";
        prop.pos = {x, 0.0, 0.0};
        map.props.push_back(prop);
    }
    app_.camera.target = {200.0f, 0.0f, 0.0f};
    app_.camera.distance = 1500.0f;
    open(map);
    app_.doc.selection = {makeRef(ElementKind::Prop, 0), makeRef(ElementKind::Prop, 1)};
    app_.gizmoMode = 1;
    step();
    // The ring for several things stands over their common centre, x = (100 + 300) / 2 = 200, and
    // not over either prop.
    const ImVec2 p = onScreen({200.0f, 55.0f, 0.0f});
    press(ImVec2(p.x, p.y + 58.0f));
    ASSERT_EQ(app_.gizmoDrag, 3);
    // (41, 41) is again 58 pixels out, an eighth of a turn from the press straight below the
    // centre. Snapping is off, so the angle is whatever the pointer gives; the checks below hold
    // for any angle.
    dragTo(ImVec2(p.x + 41.0f, p.y + 41.0f));
    release();
    const auto& a = app_.doc.doc.props[0];
    const auto& b = app_.doc.doc.props[1];
    EXPECT_NE(a.rot[1], 0.0);
    EXPECT_DOUBLE_EQ(a.rot[1], b.rot[1]);
    EXPECT_NE(a.pos[2], 0.0);
    // Each stays 100 from the centre, on opposite sides of it.
    EXPECT_NEAR(std::hypot(a.pos[0] - 200.0, a.pos[2]), 100.0, 1e-3);
    EXPECT_NEAR(a.pos[0] + b.pos[0], 400.0, 1e-3);
    EXPECT_NEAR(a.pos[2] + b.pos[2], 0.0, 1e-3);
}

TEST_F(EditorScreenTest, AnArrowMovesTheSelectionAlongItsAxisOnly) {
    openWithProp({200.0f, 0.0f, 100.0f});
    const ImVec2 p = onScreen({200.0f, 55.0f, 100.0f});
    const ImVec2 end = onScreen({200.0f + 240.0f, 55.0f, 100.0f});  // the arm is 0.16 of the distance
    // Pressed halfway along the arm, clear of the handles' centre.
    press(ImVec2((p.x + end.x) / 2.0f, (p.y + end.y) / 2.0f));
    ASSERT_EQ(app_.gizmoDrag, 1);
    // The pointer moves as the ground under the prop would move 100 along x and 150 along z.
    const ImVec2 from = onScreen({200.0f, 0.0f, 100.0f});
    const ImVec2 to = onScreen({300.0f, 0.0f, 250.0f});
    // The ground movement is added to the place of the press, because the drag is measured from
    // there. The pointer itself never goes to the prop's target.
    dragTo(ImVec2((p.x + end.x) / 2.0f + to.x - from.x, (p.y + end.y) / 2.0f + to.y - from.y));
    release();
    EXPECT_NEAR(app_.doc.doc.props[0].pos[0], 300.0, 3 * kPixelSlack);
    // The pointer also moved by 150 along z; an exact 100 shows that this part was dropped, not
    // merely reduced.
    EXPECT_DOUBLE_EQ(app_.doc.doc.props[0].pos[2], 100.0);
    EXPECT_EQ(app_.doc.undoLabels.back(), "Mover");
}

TEST_F(EditorScreenTest, AProblemPinTakesThePressFromTheToolAndSelectsItsThing) {
    ambrel::MapDoc map;
    ambrel::MapProp prop;
    prop.asset = "objects/props/absent.mod";
    prop.pos = {1500.0, 0.0, 0.0};
    map.props.push_back(prop);
    map.maxX = 1400;  // the prop stands outside the map
    app_.camera.target = {1500.0f, 0.0f, 0.0f};
    app_.camera.distance = 1500.0f;
    open(map);
    // The place tool is active so that a press reaching it would add a second prop; the count at
    // the end rules that out.
    app_.tool = kToolPlace;
    app_.place = PlaceItem{9, "objects/props/other.mod", ""};
    press(onScreen({1500.0f, 90.0f, 0.0f}));
    // The pin, 90 above the prop, takes the pointer away from the view, and this is what keeps the
    // press from the tool.
    EXPECT_FALSE(app_.viewHovered);
    release();
    EXPECT_EQ(app_.tool, kToolMove);
    EXPECT_EQ(app_.doc.selection, std::vector<ElementRef>{makeRef(ElementKind::Prop, 0)});
    EXPECT_EQ(app_.doc.doc.props.size(), 1u);
}

TEST_F(EditorScreenTest, TheViewShowsNameTagsOnlyWithItsLayer) {
    ambrel::MapDoc map;
    map.bases[0].x = -400;
    map.bases[1].x = 400;
    for (const bool labels : {false, true}) {
        app_.showLabels = labels;
        open(map);
        const ImVec2 p = onScreen({-400.0f, 90.0f, 0.0f});
        const RgbaImage shot = screenshot();
        // Four bytes a pixel, row by row: (row * width + column) * 4. Red has to exceed green by
        // more than 60, which the background does not do.
        const std::uint8_t* c =
            &shot.pixels[(static_cast<std::size_t>(p.y - 1.5f) * static_cast<std::size_t>(shot.width) +
                          static_cast<std::size_t>(p.x)) *
                         4];
        // The first player's red under the tag, else the view's sky.
        EXPECT_EQ(c[0] > c[1] + 60, labels) << int(c[0]) << " " << int(c[1]) << " " << int(c[2]);
    }
}

TEST_F(EditorScreenTest, APressOnTheMinimapMovesTheViewOnlyWhileItsLayerIsOn) {
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        app_.showMinimap = shown;
        // Set anew in each pass, since the first one moves the camera. The point is off the map's
        // middle so that a moved and an unmoved view can be told apart.
        app_.camera.target = {500.0f, 0.0f, 300.0f};
        ambrel::MapDoc map;
        open(map);
        MinimapPlacement minimap;
        ASSERT_TRUE(minimapPlacement(map.maxX - map.minX, map.maxZ - map.minZ, ImVec2(app_.viewRect.x, app_.viewRect.y),
                                     ImVec2(app_.viewRect.z, app_.viewRect.w), minimap));
        // The minimap's middle is the map's middle.
        press(ImVec2(minimap.position.x + minimap.size.x / 2.0f, minimap.position.y + minimap.size.y / 2.0f));
        release();
        const float x = shown ? static_cast<float>(map.minX + map.maxX) / 2.0f : 500.0f;
        const float z = shown ? static_cast<float>(map.minZ + map.maxZ) / 2.0f : 300.0f;
        // Within two pixels of the minimap either way.
        EXPECT_NEAR(app_.camera.target[0], x, 2.0 * (map.maxX - map.minX) / minimap.size.x);
        EXPECT_NEAR(app_.camera.target[2], z, 2.0 * (map.maxZ - map.minZ) / minimap.size.y);
    }
}

TEST_F(EditorScreenTest, TheCoursesGroundIsLoadedOnceAndAnUnreadableCourseKeepsIt) {
    std::vector<const ambrel::test::RequiredAsset*> course;
    // Only the practice course is taken from the maker's assets. The assertion below catches a
    // profile that lacks it or lists it twice, before anything is written.
    for (const ambrel::test::RequiredAsset* asset : ambrel::test::assetsOf(*ambrel::test::assetProfileNamed("maker")))
        if (std::string(asset->path) == std::string("dataDir/") + ambrel::kPracticeModel) course.push_back(asset);
    ASSERT_EQ(course.size(), 1u);
    ASSERT_TRUE(ambrel::test::writeAssets(course, path("assets")));
    app_.config.assetsDir = path("assets");
    ambrel::MapDoc map;
    map.course = ambrel::kPracticeModel;
    open(map);
    EXPECT_EQ(app_.stageHeightGrid.source, ambrel::kPracticeModel);
    ASSERT_GT(app_.stageHeightGrid.cols, 1);
    // A copy, because the editor's grid may be replaced in place by the next frame.
    const GroundGrid loaded = app_.stageHeightGrid;

    // The course is changed in the open document, so the next frame meets a name it cannot load.
    // The old grid has to stay complete, source name included, instead of being left empty or half
    // replaced.
    app_.doc.doc.course = "courses/absent/absent.mod";
    step();
    EXPECT_EQ(app_.stageHeightGrid.source, ambrel::kPracticeModel);
    EXPECT_EQ(app_.stageHeightGrid.cols, loaded.cols);
    EXPECT_EQ(app_.stageHeightGrid.rows, loaded.rows);
    EXPECT_EQ(app_.stageHeightGrid.heights.size(), loaded.heights.size());
}

TEST_F(EditorScreenTest, ABoxRoundTheOtherSidesCopyOfAPelletSelectsItWhileThatSideIsShown) {
    for (const bool shown : {true, false}) {
        ambrel::MapDoc map;
        map.pellets = {ambrel::MapPellet{"pr01", 600, 300}};
        app_.showOtherSide = shown;
        app_.camera.target = {-600.0f, 0.0f, -300.0f};
        app_.camera.distance = 1500.0f;
        open(map);
        // The pellet is at (600, 300), so its copy for the other side stands at the negated place,
        // (-600, -300), where the camera also looks.
        const ImVec2 copy = onScreen({-600.0f, 20.0f, -300.0f});
        // From bare ground beside the copy, round it.
        press(ImVec2(copy.x - 30.0f, copy.y - 30.0f));
        // The press must begin a box in both passes. Had it landed on the copy itself, it would
        // have been a press on a thing and the box would go untested.
        ASSERT_TRUE(app_.boxSelecting) << shown;
        dragTo(ImVec2(copy.x + 30.0f, copy.y + 30.0f));
        release();
        EXPECT_FALSE(app_.boxSelecting);
        const std::vector<ElementRef> pellet{makeRef(ElementKind::Pellet, 0)};
        // With the other side hidden, the same box goes round empty ground and must not select the
        // pellet.
        EXPECT_EQ(app_.doc.selection == pellet, shown) << shown;
    }
}

}  // namespace
}  // namespace am::test
