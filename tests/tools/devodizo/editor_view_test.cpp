// The editor's 3D view on a window-less Dear ImGui with a current GL context: the compiled stage
// and the element models in the view's image, the model cache, and drops from a list.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "maplib/document/terrain_grid_ops.h"
#include "maplib/gameformats/cut_id.h"
#include "maplib/history/element_ref.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "tests/support/gl_test_context.h"
#include "tests/tools/devodizo/editor_fixture.h"
#include "tools/common/config.h"
#include "tools/devodizo/place_drag_payload.h"
#include "tools/devodizo/preview/gl_functions.h"

namespace am::test {
namespace {

namespace platform = ambrel::platform;
using ambrel::test::Rgba;

constexpr const char* kMissingProp = "objects/props/absent.mod";
constexpr const char* kPresentProp = "objects/pellets/white1.mod";
constexpr const char* kPracticeStage = "courses/practice/practice.mod";

class EditorViewTest : public EditorAppFixture {
protected:
    void SetUp() override {
        EditorAppFixture::SetUp();
        useGl();
        setDisplaySize(800, 600);
    }

    // The map, with the maker's assets, open in the editor and compiled.
    void openCompiled(const ambrel::MapDoc& map) {
        openMap(map, "maps/view/map.json");
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(180);
        while (app_.previewResult.generation != static_cast<std::uint32_t>(app_.doc.changeCount) &&
               std::chrono::steady_clock::now() < until) {
            step();
        }
        ASSERT_TRUE(app_.previewResult.built) << app_.previewResult.message;
        step();
    }
    // A frame, and time for the preview's thread.
    void step() {
        EditorAppFixture::step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Rgba pixel(int x, int y) {
        gl().glBindFramebuffer(GL_FRAMEBUFFER, app_.viewTarget.framebuffer);
        const Rgba c = gl_->readPixel(x, y);
        gl().glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return c;
    }
    Rgba centre() { return pixel(app_.viewTarget.width / 2, app_.viewTarget.height / 2); }
    // Every `spacing`-th pixel of the view's image each way, row by row.
    std::vector<Rgba> samples(int spacing) {
        std::vector<Rgba> out;
        for (int y = 0; y < app_.viewTarget.height; y += spacing)
            for (int x = 0; x < app_.viewTarget.width; x += spacing) out.push_back(pixel(x, y));
        return out;
    }
    // The marker's pink (1.0, 0.3, 0.8) under any light.
    static bool pink(const Rgba& c) {
        return c.r > 40 && std::abs(c.g - 0.3 * c.r) < 8 && std::abs(c.b - 0.8 * c.r) < 8;
    }
    void lookAtProp() {
        app_.camera.target = {600.0f, 30.0f, 300.0f};
        app_.camera.distance = 600.0f;
    }
};

TEST_F(EditorViewTest, TheImageShowsTheCompiledGroundAndAPropWithoutItsFileStaysAPinkMarker) {
    ambrel::MapDoc map;
    map.name = "Vista";
    map.pieces = {ambrel::VsPiece{0, 300, 0, ""}};
    openCompiled(map);
    ASSERT_NE(app_.previewGpu, nullptr);

    // The framed map's ground lies across the middle of the image, over a transparent background.
    const int width = app_.viewTarget.width;
    const int height = app_.viewTarget.height;
    // Between the toolbox (60) and the side panel (clamped to leave the view 420), the top bar (64)
    // with the tool row (46) and the status bar (30).
    EXPECT_EQ(width, 420);
    EXPECT_EQ(height, 600 - 64 - 46 - 30);
    EXPECT_FLOAT_EQ(app_.viewAspect(), static_cast<float>(width) / static_cast<float>(height));
    int ground = 0;
    int samples = 0;
    for (int x = width / 4; x < width * 3 / 4; x += 20, ++samples) ground += pixel(x, height / 2).a > 0 ? 1 : 0;
    EXPECT_EQ(ground, samples);
    EXPECT_EQ(pixel(2, 2).a, 0);

    ambrel::MapProp prop;
    prop.asset = kMissingProp;
    prop.pos = {600.0, 0.0, 300.0};
    app_.doc.doc.props.push_back(prop);
    app_.doc.touch();
    lookAtProp();
    step();
    EXPECT_TRUE(pink(centre())) << centre();
    EXPECT_EQ(app_.gpuModelErrors.count(kMissingProp), 1u);

    // A failure is kept for the run: the file appearing later changes nothing.
    const std::string file = app_.assetFilePath(kMissingProp);
    platform::createDirectories(platform::parentDirectory(file));
    ASSERT_TRUE(std::filesystem::copy_file(app_.assetFilePath(kPresentProp), file));
    step();
    EXPECT_TRUE(pink(centre())) << centre();
    EXPECT_EQ(app_.gpuModelFor(kMissingProp), nullptr);
}

TEST_F(EditorViewTest, AnEnemyOutsideTheDayShownIsNotDrawn) {
    ambrel::MapDoc map;
    map.name = "Vista";
    map.pieces = {ambrel::VsPiece{0, 300, 0, ""}};
    openCompiled(map);
    ambrel::MapEnemy enemy;
    enemy.type = "absent";  // no model: drawn as a marker (and left out of the compile)
    enemy.x = 600.0;
    enemy.z = 300.0;
    enemy.fromDay = 5;
    app_.doc.doc.enemies.push_back(enemy);
    lookAtProp();
    step();
    const Rgba drawn = centre();
    for (const ElementRef& ref : listElements(app_.doc.doc))
        if (ref.kind == static_cast<std::uint32_t>(ElementKind::Enemy)) app_.hiddenList.push_back(ref);
    ASSERT_EQ(app_.hiddenList.size(), 1u);
    step();
    const Rgba hidden = centre();
    ASSERT_TRUE(pink(drawn)) << drawn;
    ASSERT_FALSE(pink(hidden)) << hidden;

    // Day 2 shows only the enemies that come out that day; day 5 shows this one again.
    app_.hiddenList.clear();
    app_.previewDay = 2;
    step();
    EXPECT_TRUE(ambrel::test::nearColor(centre(), hidden)) << centre();
    app_.previewDay = 5;
    step();
    EXPECT_TRUE(ambrel::test::nearColor(centre(), drawn)) << centre();
}

TEST_F(EditorViewTest, ModelsAreLoadedOnceByPathAndMapMeshesByTheirFile) {
    openCompiled(emptyMap());
    const auto model = app_.gpuModelFor(kPresentProp);
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->meshes.empty());
    EXPECT_EQ(app_.gpuModelFor(kPresentProp), model);
    EXPECT_EQ(app_.gpuModelErrors.count(kPresentProp), 0u);

    // "map:" meshes are read from the map's folder and keyed by the file; ".." is refused unread.
    const std::string mesh = path("maps/view/meshes/rock.mod");
    platform::createDirectories(platform::parentDirectory(mesh));
    ASSERT_TRUE(std::filesystem::copy_file(app_.assetFilePath(kPresentProp), mesh));
    EXPECT_NE(app_.gpuModelFor("map:meshes/rock.mod"), nullptr);
    EXPECT_EQ(app_.gpuModelCache.count(app_.assetFilePath("map:meshes/rock.mod")), 1u);
    EXPECT_EQ(app_.assetFilePath("map:../view/meshes/rock.mod"), "");
    EXPECT_EQ(app_.gpuModelFor("map:../view/meshes/rock.mod"), nullptr);
    EXPECT_EQ(app_.gpuModelErrors.count("map:../view/meshes/rock.mod"), 1u);
}

TEST_F(EditorViewTest, AMapMeshThatLoadsInAnotherMapIsNoLongerCountedAsBroken) {
    openCompiled(emptyMap());
    const std::string asset = "map:meshes/rock.mod";
    EXPECT_EQ(app_.gpuModelFor(asset), nullptr);  // this map's folder has no such mesh
    EXPECT_EQ(app_.gpuModelErrors.count(asset), 1u);

    // Another map's folder holds a mesh of the same name: it loads, and the old failure is gone.
    app_.doc.path = path("maps/other/map.json");
    const std::string mesh = path("maps/other/meshes/rock.mod");
    platform::createDirectories(platform::parentDirectory(mesh));
    ASSERT_TRUE(std::filesystem::copy_file(app_.assetFilePath(kPresentProp), mesh));
    EXPECT_NE(app_.gpuModelFor(asset), nullptr);
    EXPECT_EQ(app_.gpuModelErrors.count(asset), 0u);
}

TEST_F(EditorViewTest, APieceCutOutOfAStageIsDrawnAsItsModelAndAnEmptyBoxAsAMarker) {
    openCompiled(emptyMap());
    // The practice course's fern, and a box far from anything of the course.
    const std::string fern = "cut:courses/practice/practice.mod|-277,-4,130,-32,93,375";
    const std::string nothing = "cut:courses/practice/practice.mod|5000,0,5000,5100,100,5100";
    const auto model = app_.gpuModelFor(fern);
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->meshes.empty());
    EXPECT_EQ(app_.gpuModelErrors.count(fern), 0u);
    EXPECT_EQ(app_.gpuModelFor(nothing), nullptr);
    EXPECT_EQ(app_.gpuModelErrors[nothing], "no se puede sacar el recorte");
}

TEST_F(EditorViewTest, APlaceDropOnTheViewArmsThePlaceToolWithTheDroppedThing) {
    openCompiled(emptyMap());
    PlaceItem item;
    item.kind = 12;
    item.model = "enemies/chappy/chappy.mod";
    item.id = "chappy";
    const auto ui = [this, &item] {
        app_.frame();
        ImGui::SetNextWindowPos(ImVec2(600, 10));
        ImGui::Begin("##list", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize);
        ImGui::Button("Chappy");
        // The payload alone, so only the drop can arm the tool.
        if (ImGui::BeginDragDropSource()) {
            const PlacePayload payload = makePlacePayload(item);
            ImGui::SetDragDropPayload(kPlacePayloadType, &payload, sizeof payload);
            ImGui::EndDragDropSource();
        }
        ImGui::End();
    };
    frame(ui);
    ImVec2 source;
    ASSERT_TRUE(findItem("##list", "Chappy", ui, source));
    drag(source, ImVec2(400, 300), ui, 6);
    EXPECT_EQ(app_.tool, 1);
    EXPECT_EQ(app_.place.kind, 12u);
    EXPECT_EQ(app_.place.model, item.model);
    EXPECT_EQ(app_.place.id, "chappy");
    EXPECT_TRUE(app_.viewHovered);
}

TEST_F(EditorViewTest, AThingDraggedFromAListIsPlacedWholeWhereItIsDropped) {
    openCompiled(emptyMap());
    PlaceItem item;
    item.kind = 9;
    item.model = "objects/" + std::string(238, 'r') + ".mod";  // 250 bytes: the payload cuts it
    const auto ui = [this, &item] {
        app_.frame();
        ImGui::SetNextWindowPos(ImVec2(600, 10));
        ImGui::Begin("##list", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize);
        ImGui::Button("Roca");
        app_.placeDragSource(item, ImTextureID(), "Roca", 0);
        ImGui::End();
    };
    frame(ui);
    ImVec2 source;
    ASSERT_TRUE(findItem("##list", "Roca", ui, source));
    drag(source, ImVec2(400, 300), ui, 6);
    ASSERT_EQ(app_.doc.doc.props.size(), 1u);
    EXPECT_EQ(app_.doc.doc.props[0].asset, item.model);
    EXPECT_EQ(app_.place.model, item.model);
}

TEST_F(EditorViewTest, AnAssetDroppedOnTheGroundIsTheNextPropAndHeadsTheSavedRecents) {
    openCompiled(emptyMap());
    std::string asset;
    const auto ui = [this, &asset] {
        app_.frame();
        ImGui::SetNextWindowPos(ImVec2(600, 10));
        ImGui::Begin("##assets", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize);
        ImGui::Button("Asset");
        if (ImGui::BeginDragDropSource()) {
            ImGui::SetDragDropPayload("AM_ASSET", asset.c_str(), asset.size() + 1);
            ImGui::EndDragDropSource();
        }
        ImGui::End();
    };
    frame(ui);
    ImVec2 source;
    ASSERT_TRUE(findItem("##assets", "Asset", ui, source));
    const auto dropAt = [&](const std::string& path, ImVec2 to) {
        asset = path;
        drag(source, to, ui, 6);
    };
    for (int i = 0; i < 17; ++i) dropAt("objects/p" + std::to_string(i) + ".mod", ImVec2(400, 300));
    dropAt("objects/p5.mod", ImVec2(400, 300));
    EXPECT_EQ(app_.place.kind, 9u);
    EXPECT_EQ(app_.place.model, "objects/p5.mod");
    Config saved;
    ASSERT_TRUE(saved.load());
    ASSERT_EQ(saved.recents.size(), 16u);
    EXPECT_EQ(saved.recents[0], "objects/p5.mod");
    EXPECT_EQ(saved.recents[1], "objects/p16.mod");
    EXPECT_EQ(saved.recents.back(), "objects/p1.mod");
    EXPECT_EQ(std::count(saved.recents.begin(), saved.recents.end(), "objects/p5.mod"), 1);

    // Into the sky, past the map's edge: nothing.
    dropAt("objects/sky.mod", ImVec2(400, 115));
    EXPECT_EQ(app_.place.model, "objects/p5.mod");
    ASSERT_TRUE(saved.load());
    EXPECT_EQ(saved.recents[0], "objects/p5.mod");
}

TEST_F(EditorViewTest, TheSelectionIsOutlinedWhileSelectingAndPushRocksShowTheirPath) {
    openCompiled(emptyMap());
    ambrel::MapProp prop;
    prop.asset = kMissingProp;
    prop.pos = {600.0, 0.0, 300.0};
    app_.doc.doc.props = {prop};
    ambrel::MapConstruction rock;
    rock.kind = "push_rock";
    rock.x = -600;
    rock.z = 300;
    rock.face = 0;  // toward +z, down the top view
    rock.push = 300;
    app_.doc.doc.objects = {rock};
    app_.doc.selection = {makeRef(ElementKind::Prop, 0)};
    app_.camera.topView = true;
    app_.camera.orthoHalfHeight = 200.0f;
    const auto yellowNear = [this](float x, float z) {
        // World units to the image's pixels: +x to the right, +z down, 200 units above the centre.
        const int h = app_.viewTarget.height;
        const float scale = static_cast<float>(h) / 400.0f;
        const int px = app_.viewTarget.width / 2 + static_cast<int>(std::lround((x - app_.camera.target[0]) * scale));
        const int py = h / 2 - static_cast<int>(std::lround((z - app_.camera.target[2]) * scale));
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                const Rgba c = pixel(px + dx, py + dy);
                if (c.r > 240 && c.g > 200 && c.g < 230 && c.b < 40) return true;
            }
        }
        return false;
    };
    struct Case {
        int tool;
        bool outlined;
    };
    for (const Case c : {Case{0, true}, Case{2, false}}) {
        app_.tool = c.tool;
        app_.camera.target = {600.0f, 0.0f, 300.0f};
        step();
        // The unmodelled prop's box, -30..30 across.
        EXPECT_EQ(yellowNear(630.0f, 330.0f), c.outlined) << c.tool;
        EXPECT_EQ(yellowNear(570.0f, 270.0f), c.outlined) << c.tool;
        app_.camera.target = {-600.0f, 0.0f, 300.0f};
        step();
        EXPECT_TRUE(yellowNear(-600.0f, 450.0f)) << c.tool;
        EXPECT_FALSE(yellowNear(-600.0f, 150.0f)) << c.tool;
    }
}

TEST_F(EditorViewTest, PressesInTheViewPlaceThingsPickThemAndDrawWalls) {
    setDisplaySize(1600, 1000);  // the view's middle clear of the scene list
    openCompiled(emptyMap());
    const ImVec2 centre(app_.viewRect.x + app_.viewRect.z / 2.0f, app_.viewRect.y + app_.viewRect.w / 2.0f);
    const auto click = [this](ImVec2 at) { drag(at, at, ui_, 1); };
    // The first run's tutorial keeps the tools from the view; this user has seen it.
    app_.tutorialStep = -1;

    // The Place tool puts its thing on the ground under the pointer and remembers it.
    app_.tool = kToolPlace;
    app_.place = PlaceItem{9, kPresentProp, ""};
    click(centre);
    ASSERT_TRUE(app_.viewHovered);
    ASSERT_TRUE(app_.cursorOnGround);
    ASSERT_EQ(app_.doc.doc.props.size(), 1u);
    EXPECT_EQ(app_.doc.doc.props[0].asset, kPresentProp);
    ASSERT_FALSE(app_.config.placeRecents.empty());

    // The Move tool picks what is under the pointer; a press on bare ground empties the selection.
    app_.tool = kToolMove;
    click(ImVec2(centre.x + 150.0f, centre.y));
    EXPECT_TRUE(app_.doc.selection.empty());
    click(centre);
    ASSERT_EQ(app_.doc.selection.size(), 1u);
    const ElementRef nearest = app_.doc.selection[0];
    // Hidden things cannot be picked: with everything else hidden the press finds the new prop.
    for (const ElementRef& ref : listElements(app_.doc.doc))
        if (ref.kind != 9u) app_.hiddenList.push_back(ref);
    click(ImVec2(centre.x + 150.0f, centre.y));
    click(centre);
    ASSERT_EQ(app_.doc.selection.size(), 1u);
    EXPECT_EQ(app_.doc.selection[0].kind, 9u);
    EXPECT_TRUE(nearest.kind == 9u || app_.isHiddenElement(nearest));

    // A wall drag builds a straight wall and selects it; a drag shorter than 30 builds none.
    app_.tool = kToolWalls;
    click(centre);
    EXPECT_TRUE(app_.doc.doc.walls.empty());
    drag(ImVec2(centre.x - 120.0f, centre.y), ImVec2(centre.x + 120.0f, centre.y), ui_, 4);
    ASSERT_EQ(app_.doc.doc.walls.size(), 1u);
    const ambrel::MapWall& wall = app_.doc.doc.walls[0];
    EXPECT_FALSE(wall.arc);
    EXPECT_GE(std::hypot(wall.bx - wall.ax, wall.bz - wall.az), 30.0);
    EXPECT_DOUBLE_EQ(wall.height, app_.wallHeight);
    ASSERT_EQ(app_.doc.selection.size(), 1u);
    EXPECT_EQ(app_.doc.selection[0].kind, 10u);
}

TEST_F(EditorViewTest, TheBrushOutlineADraggedWallAndThePlaceGhostFollowThePointer) {
    openCompiled(emptyMap());
    app_.tutorialStep = -1;
    app_.camera.topView = true;
    app_.camera.orthoHalfHeight = 600.0f;
    step();
    // Top view: world units to pixels, +x to the right and +z down the image.
    const float scale = static_cast<float>(app_.viewTarget.height) / 1200.0f;
    const auto screenAt = [&](float x, float z) {
        return ImVec2(app_.viewRect.x + app_.viewRect.z / 2.0f + x * scale,
                      app_.viewRect.y + app_.viewRect.w / 2.0f + z * scale);
    };
    const auto imageAt = [&](float x, float z) {
        return pixel(app_.viewTarget.width / 2 + static_cast<int>(std::lround(x * scale)),
                     app_.viewTarget.height / 2 - static_cast<int>(std::lround(z * scale)));
    };
    const auto yellowNear = [&](float x, float z) {
        for (int d = -2; d <= 2; ++d) {
            const Rgba c = imageAt(x + static_cast<float>(d) / scale, z);
            if (c.r > 240 && c.g > 195 && c.g < 235 && c.b < 80) return true;
        }
        return false;
    };
    ASSERT_TRUE(app_.selectTool(kToolRelief));
    app_.brushSize = 100.0f;
    moveMouse(screenAt(200.0f, 0.0f));
    step();
    step();
    ASSERT_TRUE(app_.brushHover);
    EXPECT_TRUE(yellowNear(300.0f, 0.0f));
    EXPECT_TRUE(yellowNear(100.0f, 0.0f));
    EXPECT_FALSE(yellowNear(200.0f, 0.0f));
    // The scene is drawn before the tools take the frame's pointer: it shows the last frame's.
    app_.tool = kToolMove;
    step();
    step();
    EXPECT_FALSE(yellowNear(300.0f, 0.0f));

    app_.tool = kToolWalls;
    step();
    const Rgba bare = imageAt(0.0f, -300.0f);
    moveMouse(screenAt(-300.0f, -300.0f));
    step();
    setMouseDown(true);
    step();
    moveMouse(screenAt(300.0f, -300.0f));
    step();
    step();
    ASSERT_TRUE(app_.wallDragging);
    const Rgba dragged = imageAt(0.0f, -300.0f);
    EXPECT_GT(std::abs(dragged.r - bare.r) + std::abs(dragged.g - bare.g) + std::abs(dragged.b - bare.b), 60)
        << bare << " " << dragged;
    EXPECT_TRUE(app_.doc.doc.walls.empty());
    setMouseDown(false);
    step();
    EXPECT_EQ(app_.doc.doc.walls.size(), 1u);

    // The Place tool's ghost of a thing without a model: a translucent yellow post under the pointer.
    app_.tool = kToolPlace;
    app_.place = PlaceItem{9, kMissingProp, ""};
    const Rgba ground = imageAt(-200.0f, 200.0f);
    moveMouse(screenAt(-200.0f, 200.0f));
    step();
    step();
    ASSERT_TRUE(app_.placeHover);
    const Rgba ghost = imageAt(-200.0f, 200.0f);
    EXPECT_GT(ghost.g - ground.g, 40) << ground << " " << ghost;
    EXPECT_EQ(app_.doc.doc.props.size(), 0u);
}

TEST_F(EditorViewTest, TheCutOutBoxIsDrawnWhileAskedOnAGameStageWhateverTheTool) {
    ambrel::MapDoc map;
    map.course = "courses/practice/practice.mod";
    openCompiled(map);
    app_.cutBox = {-150.0f, -100.0f, -150.0f, 150.0f, 400.0f, 150.0f};
    app_.camera.topView = true;
    app_.camera.orthoHalfHeight = 300.0f;
    app_.camera.target = {0.0f, 0.0f, 0.0f};
    // Anything of the box's green (0.3, 1.0, 0.4) near a corner of the box seen from above.
    const auto greenNear = [this](float x, float z) {
        const int h = app_.viewTarget.height;
        const float scale = static_cast<float>(h) / 600.0f;
        const int px = app_.viewTarget.width / 2 + static_cast<int>(std::lround(x * scale));
        const int py = h / 2 - static_cast<int>(std::lround(z * scale));
        for (int dy = -3; dy <= 3; ++dy) {
            for (int dx = -3; dx <= 3; ++dx) {
                const Rgba c = pixel(px + dx, py + dy);
                if (c.g > 230 && c.r > 50 && c.r < 110 && c.b > 70 && c.b < 130) return true;
            }
        }
        return false;
    };
    struct Case {
        int tool;
        bool shown;
    };
    for (const Case c : {Case{1, true}, Case{0, true}, Case{1, false}}) {
        app_.tool = c.tool;
        app_.showCutBox = c.shown;
        step();
        EXPECT_EQ(greenNear(150.0f, 150.0f), c.shown) << c.tool;
        EXPECT_EQ(greenNear(-150.0f, -150.0f), c.shown) << c.tool;
    }
}

TEST_F(EditorViewTest, TheCompiledCollisionLayerTintsTheGroundRed) {
    openCompiled(emptyMap());
    ASSERT_FALSE(app_.collisionTriangles.empty());
    EXPECT_EQ(app_.collisionTriangles.size() % 3, 0u);
    std::vector<Rgba> bare;
    step();
    for (int y = 0; y < app_.viewTarget.height; y += 20)
        for (int x = 0; x < app_.viewTarget.width; x += 20) bare.push_back(pixel(x, y));
    app_.showCollision = true;
    step();
    int redder = 0;
    int i = 0;
    for (int y = 0; y < app_.viewTarget.height; y += 20)
        for (int x = 0; x < app_.viewTarget.width; x += 20, ++i) {
            const Rgba c = pixel(x, y);
            if (c.r - c.g > bare[static_cast<std::size_t>(i)].r - bare[static_cast<std::size_t>(i)].g + 5) ++redder;
        }
    // The ground covers about half the image.
    EXPECT_GT(redder, i / 4) << redder << " of " << i;
}

TEST_F(EditorViewTest, TheSteepSlopesShowWithTheirLayerOrTheReliefTool) {
    ambrel::MapDoc map = emptyMap();
    ambrel::makeTerrainGrid(map);
    ASSERT_TRUE(map.terrain.grid);
    // A ridge on every other column: each cell rises two cell sizes, far too steep to walk.
    const auto columns = static_cast<std::size_t>(map.terrain.sizeX) + 1;
    for (std::size_t i = 0; i < map.terrain.heights.size(); ++i)
        map.terrain.heights[i] = static_cast<std::int16_t>(i % columns % 2 == 0 ? 0 : 2 * map.cell);
    openCompiled(map);
    app_.tool = kToolMove;
    app_.showSteepSlopes = false;
    step();
    const std::vector<Rgba> bare = samples(20);
    struct Case {
        int tool;
        bool layer;
        bool marked;
    };
    for (const Case c : {Case{kToolMove, true, true}, Case{kToolRelief, false, true}, Case{kToolMove, false, false}}) {
        app_.tool = c.tool;
        app_.showSteepSlopes = c.layer;
        step();
        const std::vector<Rgba> now = samples(20);
        std::size_t redder = 0;
        for (std::size_t i = 0; i < now.size(); ++i)
            if (now[i].r - now[i].g > bare[i].r - bare[i].g + 5) ++redder;
        // The ground covers about half the image.
        EXPECT_EQ(redder > now.size() / 4, c.marked) << c.tool << " " << c.layer << ": " << redder;
    }
}

TEST_F(EditorViewTest, TheWaterAndRouteLayersShowOnlyWhileOn) {
    openCompiled(emptyMap());
    ASSERT_FALSE(app_.previewResult.routes.points.empty());
    // A pond over the whole map, as a compile of one would give.
    const ambrel::MapDoc& map = app_.doc.doc;
    const auto minX = static_cast<float>(map.minX);
    const auto maxX = static_cast<float>(map.maxX);
    const auto minZ = static_cast<float>(map.minZ);
    const auto maxZ = static_cast<float>(map.maxZ);
    app_.waterTris = {{minX, 5, minZ}, {maxX, 5, minZ}, {maxX, 5, maxZ},
                      {minX, 5, minZ}, {maxX, 5, maxZ}, {minX, 5, maxZ}};
    app_.showWater = false;
    app_.showRoutes = false;
    step();
    // Close enough that thin route lines are met.
    const std::vector<Rgba> bare = samples(3);
    struct Case {
        const char* name;
        bool water, routes, drawn;
    };
    for (const Case c :
         {Case{"water", true, false, true}, Case{"routes", false, true, true}, Case{"neither", false, false, false}}) {
        app_.showWater = c.water;
        app_.showRoutes = c.routes;
        step();
        const std::vector<Rgba> now = samples(3);
        std::size_t changed = 0;
        for (std::size_t i = 0; i < now.size(); ++i)
            if (std::abs(now[i].r - bare[i].r) + std::abs(now[i].g - bare[i].g) + std::abs(now[i].b - bare[i].b) > 30)
                ++changed;
        EXPECT_EQ(changed > 20, c.drawn) << c.name << ": " << changed << " of " << now.size();
    }
}

TEST_F(EditorViewTest, APieceCutOutOfAGameStageIsDrawnFromTheStageAndAnEmptyCutKeepsItsError) {
    openCompiled(emptyMap());
    // The practice course's fern, and a box far off the stage.
    const std::string fern =
        ambrel::makeCutId(kPracticeStage, {-277.0f, -4.0f, 130.0f}, {-32.0f, 93.0f, 375.0f}, false);
    const std::string empty = ambrel::makeCutId(kPracticeStage, {90000, 0, 90000}, {90100, 10, 90100}, false);
    const std::shared_ptr<GpuModel> piece = app_.gpuModelFor(fern);
    ASSERT_NE(piece, nullptr);
    EXPECT_FALSE(piece->meshes.empty());
    EXPECT_EQ(app_.gpuModelFor(fern), piece);
    EXPECT_EQ(app_.gpuModelErrors.count(fern), 0u);
    EXPECT_EQ(app_.gpuModelFor(empty), nullptr);
    EXPECT_EQ(app_.gpuModelErrors[empty], "no se puede sacar el recorte");
}

TEST_F(EditorViewTest, TheCutOutBoxShowsOnAGameStageWhileAskedForInAnyTool) {
    openCompiled(emptyMap());
    const Vec3 target{app_.camera.target[0], app_.camera.target[1], app_.camera.target[2]};
    app_.cutBox = {target.x - 150.0f, target.y - 50.0f,  target.z - 150.0f,
                   target.x + 150.0f, target.y + 100.0f, target.z + 150.0f};
    // The box's unlit green (0.3, 1.0, 0.4).
    const auto boxPixels = [this] {
        step();
        int count = 0;
        for (int y = 0; y < app_.viewTarget.height; ++y)
            for (int x = 0; x < app_.viewTarget.width; ++x) {
                const Rgba c = pixel(x, y);
                count += c.g > 250 && std::abs(c.r - 77) < 4 && std::abs(c.b - 102) < 4 ? 1 : 0;
            }
        return count;
    };
    const struct {
        const char* what;
        bool show;
        const char* course;
        int tool;
        bool drawn;
    } cases[] = {
        {"asked for on a stage with the Place tool", true, kPracticeStage, kToolPlace, true},
        {"asked for on a stage with the Move tool", true, kPracticeStage, kToolMove, true},
        {"not asked for", false, kPracticeStage, kToolPlace, false},
        {"a map of its own ground", true, "", kToolPlace, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app_.showCutBox = c.show;
        app_.doc.doc.course = c.course;
        app_.tool = c.tool;
        EXPECT_EQ(boxPixels() > 0, c.drawn);
    }
}

}  // namespace
}  // namespace am::test
