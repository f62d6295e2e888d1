// The camera's matrices, the view's projection and ground queries, and the orientation gizmo.
#include <gtest/gtest.h>

#include <cmath>

#include "edit_fixture.h"
#include "maplib/history/element_ops.h"
#include "tools/devodizo/camera.h"
#include "tools/devodizo/position_snap.h"
#include "tools/devodizo/view_projection.h"

namespace am::testing {
namespace {

// Matrices are stored by columns, with the translation in entries 12 to 14. The w row is left out,
// so this suits view matrices but not a projection.
Vec3 transformPoint(const Mat4& m, Vec3 p) {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

void expectMatrixNear(const Mat4& a, const Mat4& b, float tolerance) {
    // A tolerance of 0 demands equal values, which some tests below use on purpose.
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(a[k], b[k], tolerance) << "element " << k;
}

// A 2 x 2 grid of cells of 100 with h(1, 0) = 100 and the rest 0.
ambrel::MapDoc slopeDoc() {
    ambrel::MapDoc doc = gridDoc(2, 2, 100.0);
    doc.terrain.heights[vertexAt(doc, 1, 0)] = 100;
    return doc;
}

// The values the editor's other parts are built against, in one place.
TEST(ViewMathsTest, SnapEyeAndHeightsKeepTheirValues) {
    struct Snap {
        double value;
        bool on;
        double step, expected;
    };
    // 37.5 / 25 = 1.5 lies halfway and goes away from zero, on both sides: 50 and -50. With
    // snapping off, or with a step of 0 that could not be divided by, the value comes back
    // unchanged.
    for (const Snap& c : {Snap{37.5, true, 25.0, 50.0}, Snap{-37.5, true, 25.0, -50.0}, Snap{37.5, false, 25.0, 37.5},
                          Snap{12.4, true, 25.0, 0.0}, Snap{37.5, true, 0.0, 37.5}}) {
        EXPECT_DOUBLE_EQ(snapPosition(c.value, c.on, c.step), c.expected) << c.value << " on " << c.on;
    }

    // The default camera looks at the origin from 3200 away with yaw -0.6. The height 2181 is 3200
    // x sin(0.75), and the remaining 2341 is split by the yaw into x = -1322 and z = 1932.
    const Vec3 eye = cameraEye(ViewCamera{});
    EXPECT_NEAR(eye.x, -1322.0f, 1.0f);
    EXPECT_NEAR(eye.y, 2181.0f, 1.0f);
    EXPECT_NEAR(eye.z, 1932.0f, 1.0f);

    const ambrel::MapDoc doc = slopeDoc();
    const GroundGrid none;
    const GroundQuery ground(doc, none, none);
    // Each cell is two flat triangles that meet on the line from (1, 0) to (0, 1). Here the height
    // is 100 x 0.5 = 50, and below it is 100 x (1 - 0.75) = 25. Blending all four corners would
    // give 37.5 and 18.75 instead.
    EXPECT_NEAR(ground.groundHeight(50.0, 25.0), 50.0, 1e-9);  // fu 0.5, fv 0.25
    EXPECT_NEAR(ground.groundHeight(75.0, 75.0), 25.0, 1e-9);  // the upper triangle of the cell
}

TEST(ViewMathsTest, LookAtMapsTheEyeToTheOriginAndTheTargetAhead) {
    for (const bool top : {false, true}) {
        ViewCamera camera;
        camera.target = {100.0f, 20.0f, -50.0f};
        camera.topView = top;
        const Mat4 view = lookAt(camera);
        // View space has the eye at its origin. The tolerance is wide because float sums over
        // coordinates in the thousands lose digits.
        const Vec3 eye = transformPoint(view, cameraEye(camera));
        EXPECT_NEAR(eye.x, 0.0f, 0.05f);
        EXPECT_NEAR(eye.y, 0.0f, 0.05f);
        EXPECT_NEAR(eye.z, 0.0f, 0.05f);
        const Vec3 target = transformPoint(view, cameraTarget(camera));
        EXPECT_NEAR(target.x, 0.0f, 0.05f);
        EXPECT_LT(target.z, 0.0f);  // the camera looks along its -z
        // The inverse is checked by its effect, so this holds for both camera modes without
        // listing its entries.
        expectMatrixNear(mat4Mul(mat4Inverse(view), view), mat4Identity(), 1e-3f);
    }
}

TEST(ViewMathsTest, TopViewIgnoresDistanceAndYawAndKeepsMinusZUp) {
    ViewCamera a;
    a.topView = true;
    ViewCamera b = a;
    // Distance and yaw belong to the orbit view. The top view must give exactly the same matrix
    // whatever they were left at, hence the tolerance of 0.
    b.distance = 50.0f;
    b.yaw = 2.0f;
    const Vec3 eye = cameraEye(b);
    EXPECT_FLOAT_EQ(eye.y, 10000.0f);
    EXPECT_FLOAT_EQ(eye.x, 0.0f);
    expectMatrixNear(lookAt(a), lookAt(b), 0.0f);
    // +x to the right and -z up on screen.
    const Vec3 right = transformPoint(lookAt(a), {1.0f, 0.0f, 0.0f});
    // Looking straight down, a world up of +y would be parallel to the view direction and could
    // not orient the image, so -z serves as up.
    const Vec3 ahead = transformPoint(lookAt(a), {0.0f, 0.0f, -1.0f});
    EXPECT_NEAR(right.x, 1.0f, 1e-5f);
    EXPECT_NEAR(ahead.y, 1.0f, 1e-5f);
}

TEST(ViewMathsTest, TheViewRayStartsOnTheNearPlaceAndPointsThroughThePointer) {
    ViewCamera camera;
    camera.target = {100.0f, 0.0f, -50.0f};
    // The image's centre looks straight at the target.
    const ViewRay centre = viewRay(camera, 2.0f, {400, 300}, {0, 100}, {800, 400});
    const Vec3 toTarget = normalize(cameraTarget(camera) - cameraEye(camera));
    EXPECT_NEAR(dot(centre.direction, toTarget), 1.0f, 1e-4f);
    // The ray begins on the near plane, 10 in front of the eye, not at the eye itself.
    EXPECT_NEAR(std::sqrt(dot(centre.origin - cameraEye(camera), centre.origin - cameraEye(camera))), 10.0f, 0.05f);
    // In the top view every ray points straight down, from above the pointer's ground point.
    camera.topView = true;
    const ViewRay corner = viewRay(camera, 2.0f, {0, 100}, {0, 100}, {800, 400});
    EXPECT_NEAR(corner.direction.y, -1.0f, 1e-5f);
    // The image's top left corner. Half the width is half the height times the aspect of 2, and
    // the top edge lies towards -z. With the default half height of 1800 that is x = -3500 and z =
    // -1850.
    EXPECT_NEAR(corner.origin.x, 100.0f - camera.orthoHalfHeight * 2.0f, 0.5f);
    EXPECT_NEAR(corner.origin.z, -50.0f - camera.orthoHalfHeight, 0.5f);
}

TEST(ViewMathsTest, TheCameraZoomsOrbitsPansAndFliesWithinItsLimits) {
    struct Case {
        const char* name;
        bool topView;
        CameraInput input;
        ViewCamera expected;  // only the fields this case changes differ from the default
    };
    // Builds the expected camera from the defaults plus one change, so a case states only what its
    // input should move.
    const auto with = [](auto change) {
        ViewCamera camera;
        change(camera);
        return camera;
    };
    const ViewCamera start;
    // World units for each pixel of a pan, 3200 x 0.0016 = 5.12. It grows with the distance, so
    // the ground keeps pace with the pointer when zoomed out.
    const float k = start.distance * 0.0016f;
    const float c = std::cos(start.yaw);
    const float s = std::sin(start.yaw);
    // The wheel depends on the live flag and the drags on the hovered flag. The cases set one
    // without the other to show that neither stands in for the other.
    const Case cases[] = {
        {"zoom in two notches", false, {.live = true, .wheel = 2.0f}, with([](ViewCamera& o) {
             // Each notch multiplies the distance by 0.88, so two leave about 2478.
             o.distance = 3200.0f * 0.88f * 0.88f;
         })},
        {"zoom stops at 80", false, {.live = true, .wheel = 100.0f}, with([](ViewCamera& o) { o.distance = 80.0f; })},
        {"top view zoom stops at 100", true, {.live = true, .wheel = 100.0f}, with([](ViewCamera& o) {
             o.orthoHalfHeight = 100.0f;
         })},
        {"no zoom while not live", false, {.hovered = true, .wheel = 2.0f}, start},
        {"orbit, pitch clamped",
         false,
         {.hovered = true, .orbitDrag = true, .dx = 10, .dy = 1000},
         with([](ViewCamera& o) {
             o.yaw = -0.6f - 0.06f;
             // Just short of a quarter turn (1.5708), where the camera would look straight down
             // and its yaw would no longer set a direction.
             o.pitch = 1.55f;
         })},
        {"no orbit off the view", false, {.orbitDrag = true, .dx = 10, .dy = 10}, start},
        {"pan", false, {.hovered = true, .panDrag = true, .dx = 10, .dy = 5}, with([&](ViewCamera& o) {
             // The target moves against the drag, so the ground seems to follow the pointer. Sine
             // and cosine of the yaw turn the screen's axes into the world's.
             o.target[0] = -k * (10 * c + 5 * s);
             o.target[2] = -k * (-10 * s + 5 * c);
         })},
        {"top view pans with the right button",
         true,
         {.hovered = true, .orbitDrag = true, .dx = 10, .dy = 5, .imageHeight = 400},
         with([](ViewCamera& o) {
             // The view shows 2 x 1800 units over 400 pixels, 9 for each pixel, so the target
             // moves by -90 and -45. There is no yaw to apply in this view.
             o.target[0] = -2.0f * 1800.0f / 400.0f * 10.0f;
             o.target[2] = -2.0f * 1800.0f / 400.0f * 5.0f;
         })},
        {"fly forward and right, fast",
         false,
         {.hovered = true, .flying = true, .forward = true, .right = true, .fast = true, .seconds = 0.5f},
         with([&](ViewCamera& o) {
             // 4800 units for half a second. Forward adds (-s, -c) and right adds (c, -s), both at
             // full length, so holding two keys travels about 1.4 times as far as one.
             const float speed = 3200.0f * 3.0f * 0.5f;
             o.target[0] = speed * (-s + c);
             o.target[2] = speed * (-c - s);
         })},
    };
    for (const Case& t : cases) {
        ViewCamera camera;
        camera.topView = t.topView;
        steerCamera(camera, t.input);
        // All the fields are compared in every case, so an input that moves something it should
        // not is caught as well.
        EXPECT_NEAR(camera.distance, t.expected.distance, 0.01f) << t.name;
        EXPECT_NEAR(camera.orthoHalfHeight, t.expected.orthoHalfHeight, 0.01f) << t.name;
        EXPECT_NEAR(camera.yaw, t.expected.yaw, 1e-5f) << t.name;
        EXPECT_NEAR(camera.pitch, t.expected.pitch, 1e-5f) << t.name;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(camera.target[i], t.expected.target[i], 0.01f) << t.name << " " << i;
    }
}

TEST(ViewMathsTest, InverseAndProductOfSpecialMatrices) {
    Mat4 zeroColumn = mat4Identity();
    // A zero column makes the matrix singular. The inverse then returns the identity, so callers
    // get finite numbers and no division by zero.
    zeroColumn[4] = zeroColumn[5] = zeroColumn[6] = zeroColumn[7] = 0.0f;
    expectMatrixNear(mat4Inverse(zeroColumn), mat4Identity(), 0.0f);

    Mat4 move = mat4Identity();
    move[12] = 3.0f;
    move[13] = -4.0f;
    move[14] = 5.0f;
    Mat4 back = mat4Identity();
    back[12] = -3.0f;
    back[13] = 4.0f;
    back[14] = -5.0f;
    expectMatrixNear(mat4Inverse(move), back, 1e-6f);

    const Mat4 view = lookAt(ViewCamera{});
    expectMatrixNear(mat4Mul(mat4Identity(), view), view, 0.0f);
    expectMatrixNear(mat4Mul(view, mat4Identity()), view, 0.0f);
    // Not the element-wise or transposed product: composing two translations adds them.
    expectMatrixNear(
        mat4Mul(move, move),
        [&] {
            Mat4 twice = move;
            twice[12] = 6.0f;
            twice[13] = -8.0f;
            twice[14] = 10.0f;
            return twice;
        }(),
        1e-6f);
}

TEST(ViewMathsTest, WorldToScreenPutsTheTargetMidViewAndRefusesPointsBehind) {
    const ViewCamera camera;
    const ScreenPoint corner{10.0f, 20.0f};
    const ScreenPoint size{800.0f, 450.0f};
    ScreenPoint p;
    // The middle of the image is (10 + 400, 20 + 225).
    ASSERT_TRUE(worldToScreen(camera, 16.0f / 9.0f, cameraTarget(camera), corner, size, p));
    EXPECT_NEAR(p.x, 410.0f, 0.01f);
    EXPECT_NEAR(p.y, 245.0f, 0.01f);
    // Beyond the eye, away from the target.
    const Vec3 behind = cameraEye(camera) + (cameraEye(camera) - cameraTarget(camera));
    EXPECT_FALSE(worldToScreen(camera, 16.0f / 9.0f, behind, corner, size, p));
    // Higher in the world is higher on screen; in top view +x is to the right.
    ScreenPoint high;
    ASSERT_TRUE(worldToScreen(camera, 16.0f / 9.0f, {0.0f, 100.0f, 0.0f}, corner, size, high));
    // Screen y grows downwards, so higher means smaller.
    EXPECT_LT(high.y, 245.0f);
    ViewCamera top;
    top.topView = true;
    // With a half height of 1800 and aspect 1, 900 is half of the way from the centre to the edge:
    // 75 of 100 across and, since -z is up, 25 down.
    ASSERT_TRUE(worldToScreen(top, 1.0f, {900.0f, 0.0f, -900.0f}, {0, 0}, {100, 100}, p));
    EXPECT_NEAR(p.x, 75.0f, 0.01f);
    EXPECT_NEAR(p.y, 25.0f, 0.01f);
}

TEST(ViewMathsTest, GroundStandsHalfACellInsideTheGridBorder) {
    const ambrel::MapDoc doc = gridDoc(4, 4, 100.0);
    const GroundGrid none;
    const GroundQuery ground(doc, none, none);
    struct Case {
        double x, z;
        bool ground;
    };
    // Row 2 is inside; the border vertices count as holes.
    for (const Case& c : {Case{25.0, 200.0, false}, Case{75.0, 200.0, true}, Case{0.0, 200.0, false},
                          Case{200.0, 200.0, true}, Case{-10.0, 200.0, false}, Case{200.0, 400.0, false}}) {
        // At x = 25 the nearest vertex is the one on the border, a hole; at 75 it is the first
        // inner one. The change comes at 50, half a cell in.
        EXPECT_EQ(ground.hasGroundAt(c.x, c.z), c.ground) << c.x << ", " << c.z;
    }

    // A map without a height grid counts as level ground at 0 everywhere inside, until its terrain
    // is marked as none.
    ambrel::MapDoc flat;
    EXPECT_TRUE(GroundQuery(flat, none, none).hasGroundAt(0.0, 0.0));
    EXPECT_DOUBLE_EQ(GroundQuery(flat, none, none).groundHeight(0.0, 0.0), 0.0);
    flat.terrain.none = true;
    EXPECT_FALSE(GroundQuery(flat, none, none).hasGroundAt(0.0, 0.0));
}

TEST(ViewMathsTest, AStageGroundOrGroundPropsComeBeforeTheGrid) {
    const ambrel::MapDoc grid = slopeDoc();
    GroundGrid raised;
    // Four samples each way, 100 apart, cover -100 to 200, so (50, 25) is inside and x = 5000 is
    // not. The flat 40 cannot be mistaken for the 50 of the map's own slope there.
    raised.originX = -100.0f;
    raised.originZ = -100.0f;
    raised.cell = 100.0f;
    raised.cols = 4;
    raised.rows = 4;
    raised.heights.assign(16, 40.0f);
    const GroundGrid none;
    // The third argument is the grid of ground props, and it wins over the map's grid where it has
    // a sample.
    EXPECT_DOUBLE_EQ(GroundQuery(grid, none, raised).groundHeight(50.0, 25.0), 40.0);
    EXPECT_DOUBLE_EQ(GroundQuery(grid, none, raised).groundHeight(5000.0, 25.0), 0.0);  // outside both

    ambrel::MapDoc onStage = grid;
    // A map with a course takes its ground from the second argument and no longer from its own
    // heights.
    onStage.course = "courses/practice/practice.mod";
    EXPECT_DOUBLE_EQ(GroundQuery(onStage, raised, none).groundHeight(50.0, 25.0), 40.0);
    // A stage without a sample there gives 0, not the map's own grid.
    EXPECT_DOUBLE_EQ(GroundQuery(onStage, none, none).groundHeight(50.0, 25.0), 0.0);
    EXPECT_FALSE(GroundQuery(onStage, none, none).hasGroundAt(50.0, 25.0));
    EXPECT_TRUE(GroundQuery(onStage, raised, none).hasGroundAt(50.0, 25.0));
}

TEST(ViewMathsTest, RayToGroundFindsTheSlopeAndMissesParallelOrUpwardRays) {
    const ambrel::MapDoc doc = slopeDoc();
    const GroundGrid none;
    const GroundQuery ground(doc, none, none);
    Vec3 hit;
    // Straight down onto the slope, where the height at (50, 25) is 50.
    ASSERT_TRUE(ground.rayToGround({50.0f, 1000.0f, 25.0f}, {0.0f, -1.0f, 0.0f}, hit));
    EXPECT_NEAR(hit.y, 50.0f, 0.5f);
    EXPECT_FLOAT_EQ(hit.x, 50.0f);
    // Slanted: the point found lies on the ground it reports.
    ASSERT_TRUE(ground.rayToGround({0.0f, 500.0f, 0.0f}, normalize({0.3f, -1.0f, 0.1f}), hit));
    EXPECT_NEAR(ground.groundHeight(hit.x, hit.z), hit.y, 0.5);
    // At this spot the ground is 50, so the ray starts below the surface and would run out of the
    // slope further east. It still misses, because only rays that go down are followed.
    EXPECT_FALSE(ground.rayToGround({50.0f, 10.0f, 25.0f}, {1.0f, 0.0f, 0.0f}, hit));
    EXPECT_FALSE(ground.rayToGround({50.0f, 500.0f, 25.0f}, {0.0f, 1.0f, 0.0f}, hit));
    // Beyond the bounds: a point, but no hit.
    EXPECT_FALSE(ground.rayToGround({900.0f, 500.0f, 25.0f}, {0.0f, -1.0f, 0.0f}, hit));
}

TEST(ViewMathsTest, FramingTheMapAndFocusingTheSelection) {
    ambrel::MapDoc doc;  // 3200 x 1800
    ViewCamera camera;
    camera.yaw = 0.3f;
    frameWholeMap(camera, doc, 16.0f / 9.0f);
    EXPECT_FLOAT_EQ(camera.distance, 3200.0f);
    // Half of the height 1800 plus a tenth: 900 x 1.1. The width asks for the same, as 1600 / (16
    // / 9) is also 900. The yaw is left as the user had it.
    EXPECT_NEAR(camera.orthoHalfHeight, 990.0f, 1e-3f);
    EXPECT_FLOAT_EQ(camera.yaw, 0.3f);
    EXPECT_FLOAT_EQ(camera.target[0], 0.0f);

    EditDoc edit;
    edit.reset(slopeDoc(), {});
    const GroundGrid none;
    // Built after the reset, so that it describes the document the focus is going to use.
    const GroundQuery ground(edit.doc, none, none);
    focusSelection(camera, edit, ground);
    EXPECT_FLOAT_EQ(camera.distance, 3200.0f);  // nothing selected: nothing moves
    // The second element, added last, is the one focused: a midpoint would give x = 25. The
    // target's y is the ground height below it, 50 on the slope.
    edit.selection = {addElement(edit.doc, 5, 0.0, 0.0, {}), addElement(edit.doc, 5, 50.0, 25.0, {})};
    focusSelection(camera, edit, ground);
    EXPECT_FLOAT_EQ(camera.target[0], 50.0f);
    EXPECT_FLOAT_EQ(camera.target[1], 50.0f);
    EXPECT_FLOAT_EQ(camera.distance, 700.0f);
    EXPECT_FLOAT_EQ(camera.orthoHalfHeight, 500.0f);
}

TEST(ViewMathsTest, ViewGizmoPicksAxesTheCentreAndTheFrameButton) {
    const ScreenPoint corner{0.0f, 0.0f};
    const ScreenPoint size{800.0f, 600.0f};
    const ambrel::MapDoc doc;
    const ViewCamera start;
    // A pointer far from the gizmo gives its resting layout: the centre lies 62 in from the right
    // edge and 62 down, with no axis hovered.
    const ViewGizmoLayout away = viewGizmoLayout(start, corner, size, {0.0f, 0.0f});
    EXPECT_FLOAT_EQ(away.centre.x, 738.0f);
    EXPECT_FLOAT_EQ(away.centre.y, 62.0f);
    EXPECT_FALSE(away.blocksView());
    EXPECT_EQ(away.hoveredAxis, -1);
    // Drawn back to front.
    for (int k = 1; k < 5; ++k) EXPECT_GE(away.depth[away.order[k - 1]], away.depth[away.order[k]]);

    struct Case {
        int axis;  // table row; -1 the centre, -2 the frame button
        bool top;
        float yaw, pitch;
    };
    // Rows 3, 0 and 1 turn the camera to face along an axis and set the pitch to 0.5. Row 4 and
    // the centre switch to the top view and keep yaw and pitch, so that leaving it restores the
    // old view.
    for (const Case& c : {Case{3, false, 3.14159f, 0.5f}, Case{0, false, 1.5708f, 0.5f}, Case{1, false, -1.5708f, 0.5f},
                          Case{4, true, start.yaw, start.pitch}, Case{-1, true, start.yaw, start.pitch}}) {
        // Starting over from the same camera keeps the axis ends of the resting layout valid as
        // pointer positions; after a turn they would have moved.
        ViewCamera camera = start;
        const ScreenPoint mouse = c.axis >= 0 ? away.ends[c.axis] : away.centre;
        const ViewGizmoLayout layout = viewGizmoLayout(camera, corner, size, mouse);
        EXPECT_TRUE(layout.blocksView());
        EXPECT_EQ(layout.hoveredAxis, c.axis >= 0 ? c.axis : -1);
        viewGizmoClick(camera, layout, doc, 4.0f / 3.0f);
        EXPECT_EQ(camera.topView, c.top) << c.axis;
        EXPECT_FLOAT_EQ(camera.yaw, c.yaw) << c.axis;
        EXPECT_FLOAT_EQ(camera.pitch, c.pitch) << c.axis;
    }

    ViewCamera camera = start;
    camera.topView = true;
    // The layout is computed twice: once to learn where the centre is, then with the pointer on
    // it. A click there in the top view goes back to the orbit view.
    const ViewGizmoLayout centre =
        viewGizmoLayout(camera, corner, size, viewGizmoLayout(camera, corner, size, {}).centre);
    ASSERT_TRUE(centre.centreHovered);
    viewGizmoClick(camera, centre, doc, 1.0f);
    EXPECT_FALSE(camera.topView);

    // The frame button sits 72 below the gizmo's centre. Like the axes it blocks the view, so that
    // a click on it does not also reach the map behind.
    const ViewGizmoLayout button = viewGizmoLayout(camera, corner, size, {738.0f, 134.0f});
    EXPECT_TRUE(button.overFrameButton);
    EXPECT_TRUE(button.blocksView());
    viewGizmoClick(camera, button, doc, 16.0f / 9.0f);
    EXPECT_FLOAT_EQ(camera.distance, 3200.0f);
}

}  // namespace
}  // namespace am::testing
