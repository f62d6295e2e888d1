// New documents: the starter map at a size and ground shape, and what a new map resets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "maplib/document/starter_map.h"
#include "maplib/document/terrain_grid_ops.h"
#include "maplib/document/text_table.h"
#include "maplib/history/element_ref.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/stage_text_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"
#include "tests/tools/common/gui_fixture.h"
#include "tests/tools/devodizo/content/content_fixture.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/content/map_templates.h"
#include "tools/devodizo/content/stage_lists.h"
#include "tools/devodizo/map_checks.h"
#include "tools/devodizo/preview/preview_compile.h"
#include "tools/devodizo/status_colours.h"

namespace am::test {
namespace {

using ambrel::test::ScopedEnv;

class NewMap : public ambrel::test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        env_.set("APPDATA", path("appdata"));
        // A document with history, a selection, hidden and locked elements and a campaign.
        static const ambrel::MapDoc empty;  // lasting: the cross compiler takes a temporary for uninitialised
        app_.doc.reset(empty, {});
        ambrel::setLanguageSpanish(0);
        app_.doc.doc.pieces.push_back({});
        app_.doc.touch();
        app_.doc.commit(false);
        app_.doc.selection = {ElementRef{}};
        app_.hiddenList = {ElementRef{}};
        app_.lockedList = {ElementRef{}};
        app_.campaignLink = "campaigns/x";
        app_.tool = 5;
        app_.camera.topView = true;
    }
    // The floor byte of the vertex nearest to (x, z).
    int floorNear(double x, double z) const {
        const ambrel::MapDoc& m = app_.doc.doc;
        const long c = std::lround((x - m.minX) / m.cell), r = std::lround((z - m.minZ) / m.cell);
        if (c < 1 || c > m.terrain.sizeX - 1 || r < 1 || r > m.terrain.sizeZ - 1) return -1;  // the outer ring
        return m.terrain.floor[static_cast<std::size_t>(r * (m.terrain.sizeX + 1) + c)];
    }
    ScopedEnv env_;
    App app_;
};

TEST_F(NewMap, TheStarterMapAsItIsIsMyMapWithNothingBehindIt) {
    app_.newMap(0, 1.0, true);
    ambrel::MapDoc expected = ambrel::starterMap();
    expected.name = "My map";
    EXPECT_EQ(app_.doc.doc.name, "My map");
    EXPECT_EQ(app_.doc.doc.walls.size(), expected.walls.size());
    EXPECT_EQ(app_.doc.doc.terrain.grid, expected.terrain.grid);
    EXPECT_EQ(listElements(app_.doc.doc).size(), listElements(expected).size());
    EXPECT_TRUE(app_.doc.undoStack.empty());
    EXPECT_TRUE(app_.doc.selection.empty());
    EXPECT_TRUE(app_.doc.path.empty());
    EXPECT_TRUE(app_.hiddenList.empty());
    EXPECT_TRUE(app_.lockedList.empty());
    EXPECT_TRUE(app_.campaignLink.empty());
    EXPECT_EQ(app_.tool, 0);
    EXPECT_FALSE(app_.camera.topView);
    EXPECT_FLOAT_EQ(app_.camera.distance, 4000.0f);
    EXPECT_FLOAT_EQ(app_.camera.target[0], 0.0f);
    EXPECT_EQ(app_.tutorialStep, 0);  // the tutorial starts over until it is done

    app_.config.tutorialDone = true;
    app_.tutorialStep = -1;
    app_.newMap(0, 1.0, false);
    EXPECT_TRUE(app_.doc.doc.walls.empty());
    EXPECT_EQ(app_.tutorialStep, -1);
}

TEST_F(NewMap, AScaledMapMovesEverythingTowardsTheCentreOverAFlatGroundGrid) {
    const ambrel::MapDoc starter = ambrel::starterMap();
    app_.newMap(0, 0.75, true);
    const ambrel::MapDoc& m = app_.doc.doc;
    EXPECT_DOUBLE_EQ(m.minX, -1200);
    EXPECT_DOUBLE_EQ(m.maxX, 1200);
    EXPECT_DOUBLE_EQ(m.minZ, -675);
    EXPECT_DOUBLE_EQ(m.maxZ, 675);
    ASSERT_EQ(m.walls.size(), starter.walls.size());
    for (std::size_t i = 0; i < m.walls.size(); ++i) {
        EXPECT_DOUBLE_EQ(m.walls[i].centerX, 0.75 * starter.walls[i].centerX);
        EXPECT_DOUBLE_EQ(m.walls[i].radius, 0.75 * starter.walls[i].radius);
    }
    // The arcs keep their outer ends; the ways out between them keep their width along the wall.
    EXPECT_DOUBLE_EQ(m.walls.front().from, starter.walls.front().from);
    EXPECT_DOUBLE_EQ(m.walls.back().to, starter.walls.back().to);
    for (std::size_t i = 1; i < m.walls.size(); ++i) {
        EXPECT_NEAR(m.walls[i].radius * (m.walls[i].from - m.walls[i - 1].to),
                    starter.walls[i].radius * (starter.walls[i].from - starter.walls[i - 1].to), 1e-9)
            << "the way out before arc " << i;
    }
    const ElementTransform start = elementTransform(m, ElementRef{});
    const ElementTransform before = elementTransform(starter, ElementRef{});
    EXPECT_DOUBLE_EQ(start.x, 0.75 * before.x);
    EXPECT_DOUBLE_EQ(start.z, 0.75 * before.z);
    ASSERT_TRUE(m.terrain.grid);
    EXPECT_GT(m.terrain.sizeX, 0);
    for (const std::uint8_t f : m.terrain.floor) ASSERT_EQ(f, 255);
    for (const std::int16_t h : m.terrain.heights) ASSERT_EQ(h, 0);
}

TEST_F(NewMap, ARingKeepsGroundAroundEveryElementAndItsMirror) {
    app_.newMap(4, 1.0, true);
    const ambrel::MapDoc& m = app_.doc.doc;
    ASSERT_TRUE(m.terrain.grid);
    // The ring alone would leave elements over holes...
    ambrel::MapDoc ring = ambrel::starterMap();
    ambrel::shapeTerrainFloor(ring, 4);
    int overHoles = 0;
    for (const ElementRef& ref : listElements(ring)) {
        const ElementTransform t = elementTransform(ring, ref);
        const long c = std::lround((t.x - ring.minX) / ring.cell), r = std::lround((t.z - ring.minZ) / ring.cell);
        overHoles += ring.terrain.floor[static_cast<std::size_t>(r * (ring.terrain.sizeX + 1) + c)] == 0 ? 1 : 0;
    }
    EXPECT_GT(overHoles, 0);
    EXPECT_GT(std::count(m.terrain.floor.begin(), m.terrain.floor.end(), std::uint8_t{0}), 0);
    // ...but not under an element or its other player's counterpart.
    for (const ElementRef& ref : listElements(m)) {
        const ElementTransform t = elementTransform(m, ref);
        for (const double sign : {1.0, -1.0}) {
            const int f = floorNear(sign * t.x, sign * t.z);
            if (f < 0) continue;
            EXPECT_EQ(f, 255) << ref.kind << " " << ref.index << " at " << sign * t.x << ", " << sign * t.z;
        }
    }
}

TEST_F(NewMap, AStageBecomesTheDocumentSeenFromPlayerOnesStartOrChangesNothing) {
    app_.config.assetsDir = path("game");
    const std::string data = path("game") + "/dataDir";
    const StageRef stage = storyStages()[1];
    ASSERT_STREQ(stage.ini, "stages/stage1.ini");
    const ambrel::MapDoc before = app_.doc.doc;
    EXPECT_FALSE(app_.loadStage(stage));
    ASSERT_EQ(app_.toasts.size(), 1u);
    EXPECT_EQ(app_.toasts[0].level, 2);
    EXPECT_TRUE(app_.toasts[0].text.starts_with("That area could not be loaded: ")) << app_.toasts[0].text;
    EXPECT_GT(app_.toasts[0].text.size(), std::string("That area could not be loaded: ").size());
    EXPECT_EQ(app_.doc.doc.pieces.size(), before.pieces.size());
    EXPECT_EQ(app_.doc.undoStack.size(), 1u);
    EXPECT_EQ(app_.hiddenList.size(), 1u);

    std::vector<std::pair<float, float>> route;
    for (int i = 0; i < 8; ++i) route.emplace_back(-1400.0f + 400.0f * float(i), 0.0f);
    ambrel::test::writeDataText(data + "/stages/stage1.ini", ambrel::test::stageSceneText(ambrel::test::StageScene{
                                                                 "courses/stage1/forest.mod", {}}));
    ambrel::test::writeDataFile(data + "/courses/stage1/forest.mod", ambrel::test::courseModel(1500, route));
    ASSERT_TRUE(app_.loadStage(stage));
    const ambrel::MapDoc& m = app_.doc.doc;
    EXPECT_EQ(m.name, "The Forest of Hope");
    ASSERT_EQ(app_.toasts.size(), 2u);
    EXPECT_EQ(app_.toasts[1].level, 0);
    EXPECT_EQ(app_.toasts[1].text, "Area loaded: The Forest of Hope");
    EXPECT_TRUE(app_.doc.undoStack.empty());
    EXPECT_TRUE(app_.hiddenList.empty());
    EXPECT_TRUE(app_.lockedList.empty());
    EXPECT_FLOAT_EQ(app_.camera.target[0], static_cast<float>(m.bases[0].x));
    EXPECT_FLOAT_EQ(app_.camera.target[2], static_cast<float>(m.bases[0].z));
    EXPECT_FLOAT_EQ(app_.camera.distance, 2500.0f);
    EXPECT_FALSE(app_.camera.topView);
    EXPECT_FLOAT_EQ(app_.camera.orthoHalfHeight, static_cast<float>(0.45 * (m.maxX - m.minX)));
    EXPECT_EQ(app_.tool, 0);
    EXPECT_EQ(app_.campaignLink, "campaigns/x");  // the chooser leaves the campaign link alone
}

// What the checks find wrong with the open map once it is compiled over `data` as the editor
// compiles it: the texts of the errors, none when it is ready to play.
std::vector<std::string> errorsOverTheData(App& app, const std::string& data) {
    PreviewResult compiled;
    compiled.generation = static_cast<std::uint32_t>(app.doc.changeCount);
    if (!compileDoc(data, nullptr, app.doc.doc, compiled)) return {"does not compile: " + compiled.message};
    app.previewResult = compiled;
    if (!app.previewCurrent()) return {"the compile is not the map's"};
    std::vector<std::string> errors;
    for (const MapProblem& problem : app.checkMap()) {
        if (problem.error) errors.push_back(problem.text);
    }
    return errors;
}

// Every blank start of the wizard (each mode, each size, each ground shape), compiled over the map
// maker's synthetic game data, opens with nothing to fix: the ways out of the walled bases stay
// wide enough for a route, no element stands on an island of its own, and a mission has what it
// needs.
TEST_F(NewMap, EveryBlankStartOfTheWizardIsReadyToPlay) {
    ASSERT_TRUE(ambrel::test::writeAssets(ambrel::test::assetsOf(*ambrel::test::assetProfileNamed("maker")),
                                          path("game/assets")));
    const std::string data = path("game/assets") + "/dataDir";
    for (const int mode : {1, 2, 4}) {
        for (const double scale : {0.75, 1.0, 1.5}) {
            for (int shape = 0; shape < 5; ++shape) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << ", size " << scale << ", shape " << shape);
                app_.newMapMode = mode;
                app_.newMap(shape, scale, mode == 1);
                app_.applyNewMapMode();
                EXPECT_EQ(errorsOverTheData(app_, data), std::vector<std::string>{});
            }
        }
    }
}

// Each ready-made template, started for each mode it is offered to, is as ready over the same data.
TEST_F(NewMap, EveryTemplateStartsReadyToPlayInEachOfItsModes) {
    ASSERT_TRUE(ambrel::test::writeAssets(ambrel::test::assetsOf(*ambrel::test::assetProfileNamed("maker")),
                                          path("game/assets")));
    const std::string data = path("game/assets") + "/dataDir";
    for (const MapTemplate& entry : templateList()) {
        ASSERT_NE(entry.build, nullptr) << entry.id;
        for (const int mode : {1, 2, 4}) {
            if ((entry.modes & static_cast<std::uint32_t>(mode)) == 0) continue;
            SCOPED_TRACE(testing::Message() << entry.id << ", mode " << mode);
            app_.newMapMode = mode;
            app_.startUnsavedMap(entry.build());
            app_.applyNewMapMode();
            EXPECT_EQ(errorsOverTheData(app_, data), std::vector<std::string>{});
        }
    }
}

// The stage chooser's explanation under its heading is a hint, in the hints' muted colour.
class StageChooserLook : public GuiFixture {};

TEST_F(StageChooserLook, ItsExplanationIsAHintLine) {
    setDisplaySize(640, 400);
    App app;
    int muted = 0;
    frame([&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(600, 380));
        ImGui::Begin("chooser", nullptr, ImGuiWindowFlags_NoSavedSettings);
        app.drawStageChooser();
        const ImU32 note = ImGui::GetColorU32(kStatusNeutral);
        for (const ImDrawVert& vertex : ImGui::GetWindowDrawList()->VtxBuffer) muted += vertex.col == note ? 1 : 0;
        ImGui::End();
    });
    EXPECT_GT(muted, 0);
}

}  // namespace
}  // namespace am::test
