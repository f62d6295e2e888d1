// The world draw's map pass: the stage model drawn in the map's material passes.
#include <gtest/gtest.h>

#include <vector>

#include "game/world/core/map_lights.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/dyn_coll_shape.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/shape/shape.h"
#include "tests/support/mod_writer.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/scoped_heap.h"
#include "tests/support/served_files.h"
#include "tests/support/test_system.h"

namespace ambrel::test {
namespace {

// Records the pass mask and lighting each shown map polygon is drawn with.
class MapPolyRecorder : public RecordingGraphics {
public:
    void drawMatPoly(Shape& shape, Joint::MatPoly& poly) override {
        if (!matPolyVisible(shape, poly)) return;
        masks.push_back(passMask);
        lit.push_back(lightingOn);
        onMap.push_back(mapDrawing);
        RecordingGraphics::drawMatPoly(shape, poly);
    }
    std::vector<std::int32_t> masks;
    std::vector<bool> lit;
    std::vector<bool> onMap;
};

TEST(MapDraw, TheStageModelIsDrawnInTheMapPassesUnderTheCamera) {
    ScopedTestSystem system;
    ScopedGameHeap heap;
    Shape* stage = readModel(sampleModel().build());
    auto* map = new (gsys->alloc(sizeof(MapMgr))) MapMgr(static_cast<BaseShape*>(stage));
    MapPolyRecorder gfx;
    Camera camera;
    gfx.setLighting(false);

    // Without a camera nothing is drawn; with one every polygon of the model is, lit, in the
    // opaque and alpha-tested passes, and the renderer is left with all passes open.
    updateMapLights(*map, gfx);
    EXPECT_TRUE(gfx.masks.empty());
    gfx.setCamera(&camera);
    gfx.beginFrame();
    updateMapLights(*map, gfx);
    ASSERT_FALSE(gfx.masks.empty());
    for (std::size_t i = 0; i < gfx.masks.size(); ++i) {
        EXPECT_EQ(gfx.masks[i], 0x300);
        EXPECT_TRUE(gfx.lit[i]);
        EXPECT_TRUE(gfx.onMap[i]);
    }
    EXPECT_EQ(gfx.passMask, Graphics::kAllPasses);
    EXPECT_FALSE(gfx.mapDrawing);
}

TEST(MapDraw, MovingShapesAreDrawnWithTheirActiveJointsAfterTheStageModel) {
    ScopedTestSystem system;
    ScopedGameHeap heap;
    Shape* stage = readModel(sampleModel().build());
    auto* map = new (gsys->alloc(sizeof(MapMgr))) MapMgr(static_cast<BaseShape*>(stage));
    Shape* platform = readModel(sampleModel().build());
    DynCollShape movingShape(platform);
    CreatureCollPart part(platform);
    DynCollShape* moving = &movingShape;
    moving->initVertices();
    moving->translation = Vector3f{10.0f, 0.0f, 0.0f};
    moving->update();
    map->addDynShape(*moving);
    map->addDynShape(part);
    MapPolyRecorder gfx;
    Camera camera;
    gfx.setCamera(&camera);

    // With its joints active the platform adds its polygons to the stage's, with them turned off
    // none; the creature's platform part draws nothing of its own.
    std::vector<std::size_t> counts;
    for (bool shown : {true, false}) {
        for (int j = 0; j < moving->jointCount; ++j) moving->jointActiveTable[j] = shown ? 1 : 0;
        gfx.masks.clear();
        gfx.onMap.clear();
        gfx.beginFrame();
        updateMapLights(*map, gfx);
        counts.push_back(gfx.masks.size());
        for (bool on : gfx.onMap) EXPECT_TRUE(on);
    }
    EXPECT_EQ(counts[0], 4u);  // the stage's two and the platform's two
    EXPECT_EQ(counts[1], 2u);
    EXPECT_EQ(platform->joints[0].visible, 0);
    EXPECT_FALSE(gfx.mapDrawing);
    moving->remove();
    part.remove();
}

// A moving shape loaded the way the game loads its models (with its null animation) draws its
// joints where its transform puts them in the view.
TEST(MapDraw, ALoadedMovingShapeDrawsItsJointsUnderItsTransformInTheView) {
    ScopedTestSystem system;
    ScopedGameHeap heap;
    ServedFiles files;
    files.add("mapparts/board.mod", sampleModel().build());
    Shape* stage = readModel(sampleModel().build());
    auto* map = new (gsys->alloc(sizeof(MapMgr))) MapMgr(static_cast<BaseShape*>(stage));
    Shape* board = gsys->loadShape("mapparts/board.mod", true);
    ASSERT_NE(board, nullptr);
    DynCollShape moving(board);
    moving.initVertices();
    moving.translation = Vector3f{10.0f, 0.0f, 30.0f};
    moving.update();
    map->addDynShape(moving);
    MapPolyRecorder gfx;
    Camera camera;
    camera.view.makeIdentity();
    camera.view.m[0][3] = -5.0f;
    gfx.setCamera(&camera);
    gfx.beginFrame();
    updateMapLights(*map, gfx);
    EXPECT_EQ(gfx.masks.size(), 4u) << "the stage's two polygons and the board's two";
    ASSERT_NE(board->animMatrices, nullptr);
    for (int row = 0; row < 3; ++row) {
        EXPECT_FLOAT_EQ(board->animMatrices[0].m[row][3], moving.viewMatrix.m[row][3]) << "the root under the view";
    }
    EXPECT_FLOAT_EQ(moving.viewMatrix.m[0][3], 5.0f);
    moving.remove();
}

}  // namespace
}  // namespace ambrel::test
