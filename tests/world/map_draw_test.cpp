// The world draw's map pass: the stage model drawn in the map's material passes.
#include <gtest/gtest.h>

#include <vector>

#include "game/world/core/map_lights.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/shape/shape.h"
#include "tests/support/mod_writer.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/scoped_heap.h"
#include "tests/support/test_system.h"

namespace ambrel::test {
namespace {

// Records the pass mask and lighting each map polygon is drawn with.
class MapPolyRecorder : public RecordingGraphics {
public:
    void drawMatPoly(Shape& shape, Joint::MatPoly& poly) override {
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

}  // namespace
}  // namespace ambrel::test
