// The transform gizmo's picking, and the terrain carving, noise and wall geometry it shares.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "edit_fixture.h"
#include "maplib/history/element_ops.h"
#include "tools/devodizo/terrain_carving.h"
#include "tools/devodizo/transform_gizmo.h"

namespace am::testing {
namespace {

// The view is 800 by 600 pixels from the origin. Projection and picking must be given the same
// corner, size and aspect, or the points computed here would miss the handles.
constexpr ScreenPoint kCorner{0.0f, 0.0f};
constexpr ScreenPoint kSize{800.0f, 600.0f};

// Kind 9 makes a prop, which the tests reach again through doc.props. Like any direct addition, it
// does not select the element.
ElementRef add(EditDoc& edit, double x, double z) { return addElement(edit.doc, 9, x, z, "objects/rock.mod"); }

class TransformGizmoTest : public EditFixture {
protected:
    // Built anew from the members at every call, so a test changes the camera, the mode or the
    // selection and then asks again.
    GizmoState state(const GroundQuery& ground) const {
        return {edit, ground, camera, kSize.x / kSize.y, 0, mode, localGizmo};
    }
    // Gives the pixel where a world point shows, so the picks follow the camera instead of fixed
    // numbers. EXPECT is used because ASSERT needs a function that returns void; after a failure
    // the test goes on with a meaningless point.
    ScreenPoint project(Vec3 p) const {
        ScreenPoint out;
        EXPECT_TRUE(worldToScreen(camera, kSize.x / kSize.y, p, kCorner, kSize, out));
        return out;
    }
    GizmoMode mode = GizmoMode::Move;
    bool localGizmo = false;
};

TEST_F(TransformGizmoTest, ArmsCentreAndLocalAxes) {
    ViewCamera near;
    near.distance = 400.0f;
    EXPECT_FLOAT_EQ(gizmoArmLength(near), 90.0f);
    EXPECT_FLOAT_EQ(gizmoArmLength(ViewCamera{}), 512.0f);
    // The distance of 400 is unchanged, yet the arm grows from 90 to 288: in top view the distance
    // plays no part.
    near.topView = true;
    EXPECT_FLOAT_EQ(gizmoArmLength(near), 288.0f);  // from the half height in top view

    load(gridDoc(4, 4, 100.0, -200.0, -200.0));
    const GroundQuery ground(edit.doc, stage, props);
    Vec3 centre;
    // The document has no props yet, so a selection made only of stale references has no centre.
    edit.selection = {makeRef(ElementKind::Prop, 3)};
    EXPECT_FALSE(selectionCenter(edit, ground, centre));
    const ElementRef prop = add(edit, 100.0, 0.0);
    // The centre is the mean of the elements that exist: x = (-50 + 100) / 2 = 25 and z = (40 + 0)
    // / 2 = 20. Counting the stale prop 7 would divide by 3. The height is 55 although the ground
    // and both props are at 0, so the gizmo floats above what it moves.
    edit.selection = {add(edit, -50.0, 40.0), prop, makeRef(ElementKind::Prop, 7)};
    ASSERT_TRUE(selectionCenter(edit, ground, centre));
    EXPECT_FLOAT_EQ(centre.x, 25.0f);
    EXPECT_FLOAT_EQ(centre.z, 20.0f);
    EXPECT_FLOAT_EQ(centre.y, 55.0f);

    edit.selection = {prop};
    // This prop was added first, so it is props[0]. Turned by 90 degrees, its own X arrow points
    // to -z and its Z arrow to +x; with local axes off the turn is ignored.
    edit.doc.props[0].rot[1] = 90.0;
    const Vec3 x = gizmoAxis(edit, true, GizmoHandle::ArrowX);
    const Vec3 z = gizmoAxis(edit, true, GizmoHandle::ArrowZ);
    EXPECT_NEAR(x.x, 0.0f, 1e-6f);
    EXPECT_NEAR(x.z, -1.0f, 1e-6f);
    EXPECT_NEAR(z.x, 1.0f, 1e-6f);
    EXPECT_NEAR(z.z, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(gizmoAxis(edit, false, GizmoHandle::ArrowX).x, 1.0f);
}

TEST_F(TransformGizmoTest, PicksArrowsRingAndScaleHandle) {
    loadEmpty();
    const GroundQuery ground(edit.doc, stage, props);
    edit.selection = {add(edit, 0.0, 0.0)};
    // The height of 55 is the lift selectionCenter gives on flat ground; projecting y = 0 would
    // aim below the arrows.
    const Vec3 centre{0.0f, 55.0f, 0.0f};
    const ScreenPoint p = project(centre);
    const float arm = gizmoArmLength(camera);
    const ScreenPoint xEnd = project(centre + arm * Vec3{1, 0, 0});
    const ScreenPoint zEnd = project(centre + arm * Vec3{0, 0, 1});
    auto mid = [](ScreenPoint a, ScreenPoint b) { return ScreenPoint{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    EXPECT_EQ(gizmoHit(state(ground), kCorner, kSize, mid(p, xEnd)), GizmoHandle::ArrowX);
    EXPECT_EQ(gizmoHit(state(ground), kCorner, kSize, mid(p, zEnd)), GizmoHandle::ArrowZ);
    EXPECT_EQ(gizmoHit(state(ground), kCorner, kSize, {p.x + 5.0f, p.y}), GizmoHandle::None);  // inside the start
    // Only tool 0 has handles.
    GizmoState other = state(ground);
    other.tool = 1;
    EXPECT_EQ(gizmoHit(other, kCorner, kSize, mid(p, xEnd)), GizmoHandle::None);

    // Top view: arms of 288 units are 48 pixels, X to the right and Z down; nine pixels off an
    // arrow still picks it.
    camera.topView = true;
    const ScreenPoint top = project(centre);
    EXPECT_EQ(gizmoHit(state(ground), kCorner, kSize, {top.x + 30.0f, top.y + 9.0f}), GizmoHandle::ArrowX);
    EXPECT_EQ(gizmoHit(state(ground), kCorner, kSize, {top.x + 9.0f, top.y + 30.0f}), GizmoHandle::ArrowZ);
    // Ten pixels off is already too far, so the reach ends between 9 and 10. The point (20, 20)
    // lies 20 from both arrows and picks neither.
    EXPECT_EQ(gizmoHit(state(ground), kCorner, kSize, {top.x + 30.0f, top.y + 10.0f}), GizmoHandle::None);
    EXPECT_EQ(gizmoHit(state(ground), kCorner, kSize, {top.x + 20.0f, top.y + 20.0f}), GizmoHandle::None);
    EXPECT_EQ(gizmoHit(state(ground), kCorner, kSize, {top.x + 25.0f, top.y + 9.0f}), GizmoHandle::ArrowX);

    // Seen along the X axis the X arrow is too short to pick; the Z arrow still is.
    camera.topView = false;
    camera.yaw = std::numbers::pi_v<float> / 2;
    camera.pitch = 0.0f;
    // With the target on the centre and the pitch at 0, the X axis runs along the line of sight
    // and its arrow shrinks to almost a point. The projections are taken again because the camera
    // changed.
    setCameraTarget(camera, centre);
    const ScreenPoint side = project(centre);
    EXPECT_EQ(gizmoHit(state(ground), kCorner, kSize, {side.x + 3.0f, side.y}), GizmoHandle::None);
    const ScreenPoint zSide = project(centre + arm * Vec3{0, 0, 1});
    EXPECT_EQ(gizmoHit(state(ground), kCorner, kSize, mid(side, zSide)), GizmoHandle::ArrowZ);

    // The ring and the scale handle.
    camera = ViewCamera{};
    mode = GizmoMode::Turn;
    // The ring is picked near its line: 58 pixels from the centre hits it and 70 does not.
    EXPECT_EQ(gizmoHit(state(ground), kCorner, kSize, {p.x + 58.0f, p.y}), GizmoHandle::Ring);
    EXPECT_EQ(gizmoHit(state(ground), kCorner, kSize, {p.x + 70.0f, p.y}), GizmoHandle::None);
    mode = GizmoMode::Scale;
    EXPECT_EQ(gizmoHit(state(ground), kCorner, kSize, {p.x + 30.0f, p.y - 30.0f}), GizmoHandle::Scale);
    edit.selection = {addElement(edit.doc, 5, 0.0, 0.0, {})};  // a pellet neither turns nor scales
    EXPECT_EQ(gizmoHit(state(ground), kCorner, kSize, {p.x + 30.0f, p.y - 30.0f}), GizmoHandle::None);
    mode = GizmoMode::Turn;
    EXPECT_EQ(gizmoHit(state(ground), kCorner, kSize, {p.x + 58.0f, p.y}), GizmoHandle::None);
}

TEST(TerrainCarvingTest, RampsCarveBlendAndFillHoles) {
    ambrel::MapDoc doc = gridDoc(8, 2, 50.0);  // x 0..400, z 0..100
    // The floor is emptied so that the ramp's own filling of it can be seen.
    std::fill(doc.terrain.floor.begin(), doc.terrain.floor.end(), 0);
    const ambrel::MapDoc before = doc;
    // The run on the ground is only 24 units, too short to carve however large the height
    // difference, and nothing is written.
    EXPECT_FALSE(carveRamp(doc, {0.0f, 0.0f, 50.0f}, {24.0f, 100.0f, 50.0f}, 50.0f, false));
    EXPECT_EQ(doc.terrain.heights, before.terrain.heights);

    // A narrow linear ramp: exactly the interpolated height on the centre line, full floor.
    ASSERT_TRUE(carveRamp(doc, {0.0f, 0.0f, 50.0f}, {400.0f, 200.0f, 50.0f}, 0.5f, false));
    for (int i = 0; i <= 8; ++i) {
        EXPECT_EQ(doc.terrain.heights[vertexAt(doc, i, 1)], 25 * i) << i;
        EXPECT_EQ(doc.terrain.floor[vertexAt(doc, i, 1)], 255) << i;
        EXPECT_EQ(doc.terrain.heights[vertexAt(doc, i, 0)], 0) << i;
        EXPECT_EQ(doc.terrain.floor[vertexAt(doc, i, 0)], 0) << i;
    }
    // The answer means that something changed: carving the same ramp again writes equal values and
    // returns false.
    EXPECT_FALSE(carveRamp(doc, {0.0f, 0.0f, 50.0f}, {400.0f, 200.0f, 50.0f}, 0.5f, false));

    // Wide and smoothed: heights are held at the bound, the rows 50 off the line keep the full
    // weight (min((120 - 50) / 50, 1)), and the smoothstep bends the ramp around its middle.
    ambrel::MapDoc wide = gridDoc(8, 2, 50.0);
    wide.terrain.heights.assign(wide.terrain.heights.size(), 3000);
    // At column 2 the smoothed height would be -3000 - 0.15625 x 2000 = -3312.5, below the bound.
    // The 3000 the ground started from must not show through on the centre line, where the weight
    // is full.
    ASSERT_TRUE(carveRamp(wide, {0.0f, -3000.0f, 50.0f}, {400.0f, -5000.0f, 50.0f}, 100.0f, true));
    EXPECT_EQ(wide.terrain.heights[vertexAt(wide, 2, 1)], -3000);  // held at the bound
    ambrel::MapDoc bend = gridDoc(8, 2, 50.0);
    ASSERT_TRUE(carveRamp(bend, {0.0f, 0.0f, 50.0f}, {400.0f, 400.0f, 50.0f}, 120.0f, true));
    EXPECT_EQ(bend.terrain.heights[vertexAt(bend, 2, 1)], 63);   // t 0.25 -> 0.15625 x 400 = 62.5, away from 0
    EXPECT_EQ(bend.terrain.heights[vertexAt(bend, 2, 0)], 63);   // 50 off the line, weight 1
    EXPECT_EQ(bend.terrain.heights[vertexAt(bend, 4, 1)], 200);  // the middle stays
    ambrel::MapDoc flat;                                         // no grid to carve
    EXPECT_FALSE(carveRamp(flat, {0.0f, 0.0f, 0.0f}, {400.0f, 100.0f, 0.0f}, 50.0f, false));
}

TEST(TerrainCarvingTest, TheRampToolCarvesTheMirroredSideOfASymmetricMap) {
    for (const bool symmetric : {true, false}) {
        ambrel::MapDoc doc = gridDoc(8, 8, 50.0, -200.0, -200.0);
        doc.rotate180 = symmetric;
        // The ramp ends 100 high at (150, 100). A half turn flips the sign of x and z, so a
        // symmetric map must get the same height at (-150, -100), and the other map must keep 0
        // there.
        ASSERT_TRUE(carveRampMirrored(doc, {50.0f, 0.0f, 100.0f}, {150.0f, 100.0f, 100.0f}, 0.5f, false));
        EXPECT_EQ(doc.terrain.heights[vertexAt(doc, 7, 6)], 100);                               // (150, 100)
        EXPECT_EQ(doc.terrain.heights[vertexAt(doc, 1, 2)], symmetric ? 100 : 0) << symmetric;  // (-150, -100)
    }
}

TEST(TerrainCarvingTest, NoiseSegmentsAndWallFrames) {
    // The negative points matter: -12 + 0.5 = -11.5 belongs to the cell that starts at -12, and
    // cutting towards zero would take -11 instead.
    for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, std::pair{3.0f, -7.0f}, std::pair{-12.0f, 5.0f}}) {
        const float v = valueNoise(x, y);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        // Whole-number points are their lattice value, so the value half a step on lies between.
        const float next = valueNoise(x + 1.0f, y);
        const float half = valueNoise(x + 0.5f, y);
        EXPECT_NEAR(half, (v + next) / 2, 1e-6f);
    }
    EXPECT_NE(valueNoise(0.0f, 0.0f), valueNoise(1.0f, 0.0f));
    // The lattice of (0, 0) hashes to 0.
    EXPECT_FLOAT_EQ(valueNoise(0.0f, 0.0f), 0.0f);
    // The hash of (1, 0) worked out step by step. The 32-bit unsigned type is needed, since the
    // multiplication is meant to wrap, and the low 16 bits over 65535 give a value from 0 to 1.
    EXPECT_NEAR(valueNoise(1.0f, 0.0f),
                static_cast<float>((([] {
                    std::uint32_t s = 374761393u;
                    s = (s ^ (s >> 13)) * 1274126177u;
                    return (s ^ (s >> 16)) & 0xFFFFu;
                })())) /
                    65535.0f,
                1e-7f);

    // The first point is measured straight down to the segment. The second lies past the end, so
    // it is measured to (10, 0): 3 and 4 give 5. The last segment is so short that it counts as
    // its start point, which avoids dividing by a length near zero.
    EXPECT_FLOAT_EQ(distanceToSegment(5.0f, 5.0f, 0.0f, 0.0f, 10.0f, 0.0f), 5.0f);
    EXPECT_FLOAT_EQ(distanceToSegment(13.0f, 4.0f, 0.0f, 0.0f, 10.0f, 0.0f), 5.0f);
    EXPECT_FLOAT_EQ(distanceToSegment(3.0f, 4.0f, 0.0f, 0.0f, 0.001f, 0.0f), 5.0f);

    ambrel::MapWall arc;
    arc.arc = true;
    arc.centerX = 100.0;
    arc.centerZ = 0.0;
    arc.radius = 50.0;
    arc.from = 0.0;
    arc.to = 90.0;
    // Zero segments still give one piece, from angle 0 at (150, 0) to 90 degrees at (100, 50), so
    // the arc never vanishes.
    arc.segments = 0;
    const std::vector<WallSegment> one = wallSegments(arc);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_DOUBLE_EQ(one[0].x0, 150.0);
    EXPECT_NEAR(one[0].x1, 100.0, 1e-9);
    EXPECT_NEAR(one[0].z1, 50.0, 1e-9);
    arc.segments = 3;
    const std::vector<WallSegment> three = wallSegments(arc);
    ASSERT_EQ(three.size(), 3u);
    // Each piece starts exactly where the last one ended, so the wall has no gaps.
    EXPECT_DOUBLE_EQ(three[1].x0, three[0].x1);
    ambrel::MapWall straight;
    straight.ax = 0.0;
    straight.bx = 0.0;
    straight.bz = 100.0;
    ASSERT_EQ(wallSegments(straight).size(), 1u);

    // Along +z: local x maps to +z, local z to -x, origin at the midpoint.
    const Mat4 m = segmentTransform({0.0, 0.0, 0.0, 100.0}, 75.0f);
    EXPECT_NEAR(m[0], 0.0f, 1e-6f);
    EXPECT_NEAR(m[2], 1.0f, 1e-6f);
    EXPECT_NEAR(m[8], -1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(m[5], 1.0f);
    EXPECT_FLOAT_EQ(m[13], 75.0f);
    EXPECT_FLOAT_EQ(m[14], 50.0f);
}

}  // namespace
}  // namespace am::testing
