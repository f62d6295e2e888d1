/*
 * Runs the camera and light updates on short keyed channels and compares the resulting settings
 * with values worked out by hand. The keys of the channels lie one after another in a ValueList
 * that the scene data points to, and a channel finds its own by offset and count. A test changes a
 * channel by appending new values and replacing its AnimParam, so the older values stay in the
 * list unread. The camera and the light keep state between updates, so the order of the update
 * calls inside a test matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "src/sysBrisel/camera/scene_camera.h"
#include "src/sysBrisel/render/graphics.h"

namespace {

constexpr float kTolerance = 1e-4f;

// Appends the values and returns the channel that reads them: one constant, or keys of
// (frame, value, tangent).
AnimParam channel(ValueList& list, std::initializer_list<float> values) {
    AnimParam p;
    // Taken before the values are appended, so that it is the index of the first of them.
    p.offset = list.count;
    // Three floats make one key: {0, 0, 0, 30, 30, 0} has 6 values and gives 2 keys, at frames 0
    // and 30.
    p.count = values.size() == 1 ? 1 : static_cast<int>(values.size() / 3);
    for (float v : values) list.append(v);
    return p;
}

// The eye moves from x 0 to x 30 over frames 0 to 30, at y 50 and z 100. The far channel gets no
// keys, and vFar is preset to 777 so that a test can see whether an update leaves it alone.
class SceneCameraTest : public ::testing::Test {
protected:
    SceneCameraTest() {
        scene.cameraValues = &values;
        cam.scene = &scene;
        cam.channels[SceneCamera::kPosX] = channel(values, {0, 0, 0, 30, 30, 0});
        cam.channels[SceneCamera::kPosY] = channel(values, {50});
        cam.channels[SceneCamera::kPosZ] = channel(values, {100});
        cam.channels[SceneCamera::kNear] = channel(values, {5});
        cam.camera.vFar = 777.0f;
    }

    ValueList values;
    SceneData scene;
    SceneCamera cam;
};

// Frame 15 is halfway between two keys with flat tangents, so x is 15. The base moves both points
// up by 10: the eye to 50 + 10 = 60, the target, which has no keys, to 0 + 10.
TEST_F(SceneCameraTest, KeysAreInterpolatedAndPlacedByTheBase) {
    Matrix4f base = Graphics::kIdentity;
    base.m[1][3] = 10.0f;
    cam.update(15.0f, base);
    EXPECT_NEAR(cam.camera.position.x, 15.0f, kTolerance);
    EXPECT_NEAR(cam.camera.position.y, 60.0f, kTolerance);
    EXPECT_NEAR(cam.camera.target.y, 10.0f, kTolerance);
    EXPECT_EQ(cam.camera.fov, 1.0f);     // no fovy keys
    EXPECT_EQ(cam.camera.vNear, 5.0f);   // from its channel
    EXPECT_EQ(cam.camera.vFar, 777.0f);  // no far keys: kept
    // The view looks from the eye at the target.
    Vector3f eye = cam.camera.position;
    // The point is transformed in place. A view matrix takes the eye to its own origin, so the
    // length left over is 0.
    eye.transformPoint(cam.camera.view);
    EXPECT_NEAR(eye.length(), 0.0f, 1e-3f);
}

// At weight 1 the blend values replace the animated ones in full and also win over the fixed
// target, so target x is 4 and not 9. At weight 0 the fixed target shows, while position and fov
// come from the channels again.
TEST_F(SceneCameraTest, BlendWeightAndFixedTarget) {
    cam.blendEye = {1, 2, 3};
    cam.blendTarget = {4, 5, 6};
    cam.blendFov = 40.0f;
    cam.blendWeight = 1.0f;
    cam.fixedTargetOn = 1;
    cam.fixedTarget = {9, 9, 9};
    cam.update(0.0f, Graphics::kIdentity);
    EXPECT_NEAR(cam.camera.position.z, 3.0f, kTolerance);
    EXPECT_NEAR(cam.camera.target.x, 4.0f, kTolerance);
    EXPECT_NEAR(cam.camera.fov, 40.0f, kTolerance);

    cam.blendWeight = 0.0f;
    cam.update(0.0f, Graphics::kIdentity);
    EXPECT_EQ(cam.camera.target.x, 9.0f);  // only the target is replaced
    EXPECT_NEAR(cam.camera.position.z, 100.0f, kTolerance);
    EXPECT_EQ(cam.camera.fov, 1.0f);
}

// An eye right above its target gives no direction in x and z to take a heading from. The three
// updates must run in this order: no heading yet, then one to remember, then the vertical view
// that falls back on it.
TEST_F(SceneCameraTest, StraightDownViewKeepsTheLastHeading) {
    cam.channels[SceneCamera::kPosX] = channel(values, {0});
    cam.channels[SceneCamera::kPosZ] = channel(values, {0});
    cam.update(0.0f, Graphics::kIdentity);  // straight down from the start: no heading
    EXPECT_EQ(cam.lastYawValid, 0);

    cam.channels[SceneCamera::kPosX] = channel(values, {100});
    cam.update(0.0f, Graphics::kIdentity);  // towards the horizon
    EXPECT_EQ(cam.lastYawValid, 1);
    EXPECT_NEAR(cam.lastYaw, std::atan2(100.0f, 0.0f), kTolerance);

    cam.channels[SceneCamera::kPosX] = channel(values, {0});
    cam.update(0.0f, Graphics::kIdentity);
    // The up row stays perpendicular to the view and to the kept right vector (cos, 0, -sin).
    const float* up = cam.camera.view.m[1];
    // The kept yaw is atan2(100, 0), a quarter turn, so the right vector is (0, 0, -1). The view
    // runs along -y, which leaves only the x axis for up, in either sign.
    EXPECT_NEAR(up[1], 0.0f, kTolerance);
    EXPECT_NEAR(std::fabs(up[0]), 1.0f, kTolerance);
    EXPECT_NEAR(up[2], 0.0f, kTolerance);
}

TEST_F(SceneCameraTest, FovNearAndFarFollowTheirKeysInBothKeyForms) {
    struct Case {
        int tangentMode;
        std::initializer_list<float> fovKeys;
    } cases[] = {
        {0, {0, 0.5f, 0, 30, 1.5f, 0}},        // (frame, value, tangent)
        {1, {0, 0.5f, 0, 0, 30, 1.5f, 0, 0}},  // (frame, value, in, out)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tangentMode);
        AnimParam fov = channel(values, c.fovKeys);
        fov.tangentMode = c.tangentMode;
        // With separate in and out tangents a key takes four floats, so the 8 values are 2 keys.
        fov.count = c.tangentMode != 0 ? 2 : fov.count;
        cam.channels[SceneCamera::kFovY] = fov;
        cam.channels[SceneCamera::kFar] = channel(values, {0, 100, 0, 30, 300, 0});
        cam.update(15.0f, Graphics::kIdentity);
        EXPECT_NEAR(cam.camera.fov, 1.0f, kTolerance);  // halfway between flat keys
        EXPECT_NEAR(cam.camera.vFar, 200.0f, kTolerance);
        // The 1.0 expected at frame 15 is also the fov of a camera without keys, so only the 1.5
        // at the last key proves that the keys are read.
        cam.update(30.0f, Graphics::kIdentity);
        EXPECT_NEAR(cam.camera.fov, 1.5f, kTolerance);
    }
}

TEST(SceneLightTest, ChannelsColourAndVisibility) {
    ValueList values;
    SceneData scene;
    scene.lightValues = &values;
    SceneLight light;
    light.scene = &scene;
    light.channels[SceneLight::kPosX] = channel(values, {0, 0, 0, 30, 60, 0});
    light.channels[SceneLight::kRed] = channel(values, {300});
    light.channels[SceneLight::kGreen] = channel(values, {20.7f});
    light.update(15.0f);
    EXPECT_EQ(light.visible, 1);
    EXPECT_NEAR(light.light.position.x, 30.0f, kTolerance);
    EXPECT_EQ(light.light.position.y, 1.0f);  // no keys: 1.0
    EXPECT_EQ(light.light.colour.r, 44);      // the low 8 bits of 300
    EXPECT_EQ(light.light.colour.g, 20);
    EXPECT_EQ(light.light.colour.b, 1);
    EXPECT_EQ(light.light.colour.a, 255);
    EXPECT_EQ(light.light.refDistance, 1000.0f);

    // A visibility of 0.5 counts as hidden. The hidden update skips the other channels: at frame
    // 30 x would be 60 and red 7, but both keep their values from frame 15.
    light.channels[SceneLight::kVisible] = channel(values, {0.5f});
    light.channels[SceneLight::kRed] = channel(values, {7});
    light.update(30.0f);
    EXPECT_EQ(light.visible, 0);
    EXPECT_NEAR(light.light.position.x, 30.0f, kTolerance);  // the previous settings stay
    EXPECT_EQ(light.light.colour.r, 44);

    // Visible again, so the red channel replaced earlier takes effect only now.
    light.channels[SceneLight::kVisible] = channel(values, {1});
    light.update(0.0f);
    EXPECT_EQ(light.visible, 1);
    EXPECT_EQ(light.light.colour.r, 7);
    EXPECT_NEAR(light.light.position.x, 0.0f, kTolerance);
}

}  // namespace
