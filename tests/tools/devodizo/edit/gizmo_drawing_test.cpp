// The gizmos and world labels drawn on a draw list in windowless GUI frames: clicks reach the
// camera, and handles are drawn where they are picked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "maplib/history/element_ops.h"
#include "tests/tools/common/gui_fixture.h"
#include "tools/devodizo/transform_gizmo.h"
#include "tools/devodizo/view_projection.h"

namespace am {
namespace {

constexpr ScreenPoint kCorner{0.0f, 0.0f};
constexpr ScreenPoint kSize{320.0f, 240.0f};
constexpr float kAspect = 320.0f / 240.0f;

class GizmoDrawingTest : public test::GuiFixture {
protected:
    // Vertices the call adds to the foreground list in one frame.
    int drawn(const std::function<void(ImDrawList*)>& draw) {
        int added = 0;
        frame([&] {
            ImDrawList* list = ImGui::GetForegroundDrawList();
            const int before = list->VtxBuffer.Size;
            draw(list);
            added = list->VtxBuffer.Size - before;
        });
        return added;
    }
};

TEST_F(GizmoDrawingTest, ViewGizmoTakesTheClickOfAnAxisAndHoldsTheView) {
    ViewCamera camera;
    const ambrel::MapDoc doc;
    bool over = false;
    auto draw = [&](ImDrawList* list) { drawViewGizmo(list, camera, doc, kAspect, kCorner, kSize, over); };
    moveMouse({10.0f, 200.0f});
    EXPECT_GT(drawn(draw), 0);
    EXPECT_FALSE(over);

    const ScreenPoint end = viewGizmoLayout(camera, kCorner, kSize, {}).ends[3];  // -Z
    moveMouse({end.x, end.y});
    drawn(draw);
    EXPECT_TRUE(over);
    EXPECT_FALSE(camera.topView);
    EXPECT_FLOAT_EQ(camera.yaw, -0.6f);  // hovering alone changes nothing
    setMouseDown(true);
    drawn(draw);
    EXPECT_FLOAT_EQ(camera.yaw, 3.14159f);
    EXPECT_FLOAT_EQ(camera.pitch, 0.5f);
    setMouseDown(false);
    drawn(draw);
    EXPECT_FLOAT_EQ(camera.yaw, 3.14159f);
}

TEST_F(GizmoDrawingTest, TransformHandlesAreDrawnWherePickedAndNotDuringABoxSelection) {
    EditDoc edit;
    edit.reset(ambrel::MapDoc{}, {});
    edit.selection = {addElement(edit.doc, 9, 0.0, 0.0, "objects/rock.mod")};
    const GroundGrid none;
    const GroundQuery ground(edit.doc, none, none);
    ViewCamera camera;
    camera.topView = true;
    camera.orthoHalfHeight = 300.0f;  // arms of 90 units at 0.4 pixels a unit: 36 pixels
    GizmoState state{edit, ground, camera, kAspect, 0, GizmoMode::Move, false};
    ScreenPoint p;
    ASSERT_TRUE(worldToScreen(camera, kAspect, {0.0f, 55.0f, 0.0f}, kCorner, kSize, p));

    moveMouse({5.0f, 5.0f});
    EXPECT_EQ(drawn([&](ImDrawList* list) { drawGizmo(list, state, GizmoHandle::None, true, kCorner, kSize); }), 0);
    EXPECT_GT(drawn([&](ImDrawList* list) { drawGizmo(list, state, GizmoHandle::None, false, kCorner, kSize); }), 0);
    // The X arrow runs to the right of the centre, in its colour, where gizmoHit finds it.
    const RgbaImage shot = screenshot();
    const int x = static_cast<int>(p.x + 26.0f);
    const int y = static_cast<int>(p.y);
    const std::uint8_t* pixel = &shot.pixels[(static_cast<std::size_t>(y) * shot.width + x) * 4];
    EXPECT_NEAR(pixel[0], 231, 12);
    EXPECT_NEAR(pixel[1], 80, 12);
    EXPECT_NEAR(pixel[2], 67, 12);
    EXPECT_EQ(gizmoHit(state, kCorner, kSize, {p.x + 26.0f, p.y}), GizmoHandle::ArrowX);

    // A pellet shows no scale handle: only the centre is drawn.
    state.gizmoMode = GizmoMode::Scale;
    const int prop = drawn([&](ImDrawList* list) { drawGizmo(list, state, GizmoHandle::None, false, kCorner, kSize); });
    edit.selection = {addElement(edit.doc, 5, 0.0, 0.0, {})};
    const int pellet =
        drawn([&](ImDrawList* list) { drawGizmo(list, state, GizmoHandle::None, false, kCorner, kSize); });
    EXPECT_LT(pellet, prop);
    GizmoState other = state;
    other.tool = 2;
    EXPECT_EQ(drawn([&](ImDrawList* list) { drawGizmo(list, other, GizmoHandle::None, false, kCorner, kSize); }), 0);
}

TEST_F(GizmoDrawingTest, WorldLabelsOnlyForPointsInView) {
    ViewCamera camera;
    const Vec3 behind = cameraEye(camera) + (cameraEye(camera) - cameraTarget(camera));
    auto label = [&](Vec3 at) {
        return drawn([&](ImDrawList* list) {
            drawWorldLabel(list, camera, kAspect, kCorner, kSize, at.x, at.y, at.z, "INICIO", IM_COL32(255, 0, 0, 255));
        });
    };
    EXPECT_GT(label({0.0f, 0.0f, 0.0f}), 0);
    EXPECT_EQ(label(behind), 0);
}

TEST_F(GizmoDrawingTest, AWorldLabelStandsJustAboveItsPoint) {
    ViewCamera camera;
    camera.distance = 300.0f;  // close enough that a few world units are many pixels
    ScreenPoint p;
    ASSERT_TRUE(worldToScreen(camera, kAspect, {0.0f, 0.0f, 0.0f}, kCorner, kSize, p));
    float bottom = -1e9f;
    frame([&] {
        ImDrawList* list = ImGui::GetForegroundDrawList();
        const int before = list->VtxBuffer.Size;
        drawWorldLabel(list, camera, kAspect, kCorner, kSize, 0.0f, 0.0f, 0.0f, "INICIO", IM_COL32(255, 0, 0, 255));
        for (int i = before; i < list->VtxBuffer.Size; ++i) bottom = std::max(bottom, list->VtxBuffer[i].pos.y);
    });
    // The box ends 5 pixels under the marked point (its 2-pixel outline and smoothing reach a little further).
    EXPECT_NEAR(bottom, p.y + 5.0f, 2.5f);
}

}  // namespace
}  // namespace am
