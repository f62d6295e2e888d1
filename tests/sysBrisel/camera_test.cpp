#include "src/sysBrisel/camera/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/gx/frame/view_mapping.h"
#include "src/sysBrisel/camera/frustum.h"

namespace {

constexpr float kTolerance = 1e-5f;

// Every test starts with no display aspect, 4:3 UI mode off and no simulation pass.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        ambrel::view::setUi43(false);
        ambrel::view::setAspectRatio(0.0f);
        ViewFrustum::setSimulationPassQuery(nullptr);
    }
};

bool finite(const Matrix4f& m) {
    for (const auto& row : m.m) {
        for (const float v : row) {
            if (!std::isfinite(v)) return false;
        }
    }
    return true;
}

TEST_F(CameraTest, ANeverUpdatedCameraSeesEverything) {
    const Camera constructed;
    EXPECT_EQ(constructed.activePlaneCount, 0);
    EXPECT_TRUE(constructed.isVisible(Vector3f{-5e5f, 3, 2}, 1.0f));
    EXPECT_EQ(constructed.fov, 60.0f);
    EXPECT_EQ(constructed.vFar, 1000.0f);
    EXPECT_EQ(constructed.controllerDistance, 110.0f);
}

TEST_F(CameraTest, ASphereTouchingAPlaneFromOutsideIsVisible) {
    ViewFrustum frustum;
    frustum.activePlaneCount = 1;
    frustum.planes[0].normal = Vector3f{1, 0, 0};
    frustum.planes[0].d = 5.0f;
    EXPECT_TRUE(frustum.isVisible(Vector3f{2, 0, 0}, 3.0f));  // exactly -radius
    EXPECT_FALSE(frustum.isVisible(Vector3f{2, 0, 0}, 2.5f));
    EXPECT_TRUE(frustum.isVisible(Vector3f{9, 0, 0}, 0.0f));
}

TEST_F(CameraTest, FrustumCullsInAndOut) {
    ambrel::view::setUi43(true);  // the camera's own aspect, not the window's
    Camera camera;
    camera.vFar = 10000.0f;  // the far culling plane stays at 2600 all the same
    const Vector3f eye{100, 50, 200};
    camera.lookAt(eye, Vector3f{100, 50, 100});  // looking down -z
    ASSERT_EQ(camera.activePlaneCount, 6);
    EXPECT_EQ(camera.planeCount, 6);
    EXPECT_EQ(camera.thirdCount, 2);
    EXPECT_EQ(camera.aspect, 1.0f);

    struct Case {
        Vector3f offset;  // from the eye
        float radius;
        bool visible;
    };
    const Case cases[] = {
        {{0, 0, -500}, 1, true},       // straight ahead
        {{0, 0, 100}, 1, false},       // behind
        {{0, 0, -0.5f}, 0.1f, false},  // in front of the near plane at 1
        {{0, 0, -0.5f}, 0.5f, true},   // reaching over it
        {{0, 0, -2620}, 10, false},    // beyond the far culling plane
        {{0, 0, -2610}, 10, true},     // touching it
        {{0, 0, -2605}, 10, true},     // reaching over it
        {{-400, 0, -500}, 1, false},   // left of the 60-degree view (aspect 1)
        {{400, 0, -500}, 1, false},    // right
        {{0, 400, -500}, 1, false},    // above
        {{0, -400, -500}, 1, false},   // below
        {{-400, 0, -500}, 200, true},  // big enough to reach in
        {{250, 250, -500}, 1, true},   // inside the corner (tan 30 x 500 = 288)
    };
    for (const Case& c : cases) {
        const Vector3f centre{eye.x + c.offset.x, eye.y + c.offset.y, eye.z + c.offset.z};
        EXPECT_EQ(camera.isVisible(centre, c.radius), c.visible)
            << c.offset.x << ", " << c.offset.y << ", " << c.offset.z << " r " << c.radius;
    }

    // The corner selectors follow the normals' signs: the near plane's normal is (0, 0, -1).
    const FrustumPlane& nearSide = camera.planes[ViewFrustum::kNearPlane];
    EXPECT_EQ(nearSide.minCorner[2], 5);
    EXPECT_EQ(nearSide.maxCorner[2], 2);
    EXPECT_EQ(nearSide.minCorner[0], 0);
    EXPECT_EQ(nearSide.maxCorner[0], 3);
    EXPECT_EQ(nearSide.active, 1);
}

TEST_F(CameraTest, ACopiedCameraCullsOnItsOwnPlanes) {
    Camera original;
    original.lookAt(Vector3f{0, 0, 0}, Vector3f{0, 0, -10});
    Camera copy = original;
    original.lookAt(Vector3f{0, 0, 0}, Vector3f{0, 0, 10});  // the original turns round
    EXPECT_TRUE(copy.isVisible(Vector3f{0, 0, -100}, 1));
    EXPECT_FALSE(original.isVisible(Vector3f{0, 0, -100}, 1));
}

TEST_F(CameraTest, TheSimulationPassSeesEverything) {
    Camera camera;
    camera.lookAt(Vector3f{0, 0, 0}, Vector3f{0, 0, -10});
    const Vector3f behind{0, 0, 100};
    EXPECT_FALSE(camera.isVisible(behind, 1));
    static bool simulationPass = true;
    ViewFrustum::setSimulationPassQuery([] { return simulationPass; });
    EXPECT_TRUE(camera.isVisible(behind, 1));
    simulationPass = false;  // the presentation pass culls again
    EXPECT_FALSE(camera.isVisible(behind, 1));
}

TEST_F(CameraTest, TheAspectFollowsTheDisplayUnlessInUi43Mode) {
    const float display = 16.0f / 9.0f;
    ambrel::view::setAspectRatio(display);
    struct Case {
        bool ui43;
        float expectedAspect;
    };
    for (const Case& c : {Case{false, display}, Case{true, 1.333f}}) {
        ambrel::view::setUi43(c.ui43);
        Camera camera;
        camera.view.makeIdentity();  // at the origin looking down -z
        camera.update(1.333f, 60.0f, 1.0f, 1000.0f);
        EXPECT_EQ(camera.aspect, c.expectedAspect);
        EXPECT_EQ(camera.aspectScale, 1.0f);
        EXPECT_NEAR(camera.sinHalfFov, 0.5f, kTolerance);

        // The left plane's camera-space normal is (cos 30 / aspect, 0, sin 30) over (x, z); camera z
        // is world -z here.
        Vector3f expected{std::cos(0.5235988f) / c.expectedAspect, 0.0f, 0.5f};
        expected.normaliseXZ();
        const FrustumPlane& left = camera.planes[ViewFrustum::kLeftPlane];
        EXPECT_NEAR(left.normal.x, expected.x, kTolerance);
        EXPECT_NEAR(left.normal.y, 0.0f, kTolerance);
        EXPECT_NEAR(left.normal.z, -expected.z, kTolerance);
        const FrustumPlane& right = camera.planes[ViewFrustum::kRightPlane];
        EXPECT_NEAR(right.normal.x, -expected.x, kTolerance);
        EXPECT_NEAR(right.d, 0.0f, kTolerance);  // through the eye
    }
    // A wide display widens the view: a point 60 units left at 100 ahead is seen at 16:9, not at 4:3.
    for (const bool ui43 : {false, true}) {
        ambrel::view::setUi43(ui43);
        Camera camera;
        camera.lookAt(Vector3f{0, 0, 0}, Vector3f{0, 0, -100});
        camera.update(1.0f, 60.0f, 1.0f, 1000.0f);
        EXPECT_EQ(camera.isVisible(Vector3f{-80, 0, -100}, 0.0f), !ui43);
    }
}

TEST_F(CameraTest, LookAtStraightDownNudgesTheTarget) {
    struct Case {
        Vector3f eye, target;
    };
    const Case cases[] = {
        {{5, 100, 7}, {5, 0, 7}},  // above: x and z equal
        {{1, 2, 3}, {1, 2, 3}},    // on the target
    };
    for (const Case& c : cases) {
        Camera camera;
        camera.lookAt(c.eye, c.target);
        EXPECT_EQ(camera.target.z, c.target.z + Camera::kLookAtNudge);
        EXPECT_EQ(camera.target.x, c.target.x);
        EXPECT_TRUE(finite(camera.view));
        EXPECT_TRUE(finite(camera.inverseView));
        EXPECT_NE(camera.view.m[0][0] * camera.view.m[0][0] + camera.view.m[0][2] * camera.view.m[0][2], 0.0f);
    }
}

TEST_F(CameraTest, LookAtBuildsViewInverseAndAxes) {
    Camera camera;
    camera.fov = 45.0f;
    camera.vNear = 5.0f;
    const Vector3f eye{10, 20, 30};
    const Vector3f target{-50, 0, 100};
    camera.lookAt(eye, target);
    EXPECT_EQ(camera.fov, 45.0f);  // update ran with the camera's own values
    EXPECT_EQ(camera.vNear, 5.0f);

    Matrix4f product = camera.view;
    product.multiply(camera.inverseView);
    Matrix4f identity;
    identity.makeIdentity();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(product.m[r][c], identity.m[r][c], 1e-4f);
    }
    Vector3f origin{};
    origin.transformPoint(camera.inverseView);
    EXPECT_NEAR(origin.x, eye.x, 1e-3f);
    EXPECT_NEAR(origin.y, eye.y, 1e-3f);
    EXPECT_NEAR(origin.z, eye.z, 1e-3f);

    // forward points at the target; cameraToWorld takes camera z (forward) to it.
    Vector3f toTarget{target.x - eye.x, target.y - eye.y, target.z - eye.z};
    toTarget.normalise();
    EXPECT_NEAR(camera.forward.x, toTarget.x, kTolerance);
    EXPECT_NEAR(camera.forward.y, toTarget.y, kTolerance);
    EXPECT_NEAR(camera.forward.z, toTarget.z, kTolerance);
    EXPECT_NEAR(camera.cameraToWorld[0][2], toTarget.x, kTolerance);
    EXPECT_NEAR(camera.cameraToWorld[1][2], toTarget.y, kTolerance);
    EXPECT_NEAR(camera.cameraToWorld[2][2], toTarget.z, kTolerance);
    EXPECT_NEAR(camera.planes[ViewFrustum::kNearPlane].d,
                toTarget.x * eye.x + toTarget.y * eye.y + toTarget.z * eye.z + 5.0f, 1e-3f);
}

TEST_F(CameraTest, SetLookAtChangesOnlyTheMatrices) {
    Camera camera;
    camera.lookAt(Vector3f{0, 0, 0}, Vector3f{0, 0, -10});
    const FrustumPlane nearBefore = camera.planes[ViewFrustum::kNearPlane];
    const Vector3f up{0, 3, 0};  // kept as given
    camera.setLookAt(Vector3f{50, 0, 0}, Vector3f{50, 0, 10}, &up);
    EXPECT_EQ(camera.position.x, 0.0f);
    EXPECT_EQ(camera.target.z, -10.0f);
    EXPECT_EQ(camera.planes[ViewFrustum::kNearPlane].normal.z, nearBefore.normal.z);
    EXPECT_EQ(camera.view.m[1][1], 3.0f);
    EXPECT_NEAR(camera.view.m[2][2], -1.0f, kTolerance);  // back now points along -z
    Vector3f origin{};
    origin.transformPoint(camera.inverseView);
    EXPECT_NEAR(origin.x, 50.0f, 1e-3f);
}

}  // namespace
