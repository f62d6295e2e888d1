#pragma once
// The game's view: eye and target, the view matrix and its inverse, the projection, field of
// view, aspect and depth range, with the world-space view frustum in front of it all.
#include <cstdint>

#include "src/sysBrisel/camera/frustum.h"
#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/maths/vector3f.h"

class Camera : public ViewFrustum {
public:
    // The far culling plane lies this far ahead of the eye, whatever vFar is.
    static constexpr float kCullingDistance = 2600.0f;
    // Added to the target's z when the eye is straight above or below it, so the view has a direction.
    static constexpr float kLookAtNudge = 0.0001f;

    // Stores the four values (the aspect follows the display unless the 4:3 UI mode is on) and
    // rebuilds the frustum from the current view matrix and position.
    void update(float aspect, float fov, float nearPlane, float farPlane);
    // Sets position and target, builds view and inverseView, then updates with aspect 1 and the
    // camera's own fov, vNear and vFar.
    void lookAt(const Vector3f& eye, const Vector3f& target);
    // The view (Matrix4f::makeLookAt) and its inverse only: position, target and frustum stay.
    void setLookAt(const Vector3f& eye, const Vector3f& target, const Vector3f* up = nullptr);
    // The world plane through the eye whose normal is cameraToWorld x normal (camera space).
    void planeFromViewNormal(const Vector3f& normal, FrustumPlane& plane) const;

    std::uint8_t stateFlag = 0;  // for the camera controllers
    Vector3f scratch{};          // zeroed by each update
    Vector3f position{};         // the eye point
    Vector3f target{};           // the point looked at
    // Maps a camera-space direction (x right, y up, z forward) to world space: rows
    // (m00, m10, -m20), (m01, m11, -m21), (m02, m12, -m22) of the view matrix.
    float cameraToWorld[3][3] = {};
    Vector3f right{};          // row 0 of the view matrix
    Vector3f up{};             // row 1
    Vector3f forward{};        // row 2 negated
    float aspect = 1.0f;       // width / height
    float aspectScale = 1.0f;  // 1 after each update
    float fov = 60.0f;         // vertical field of view, degrees
    float vNear = 1.0f;
    float vFar = 1000.0f;
    float sinHalfFov = 0.0f;
    float cosHalfFov = 0.0f;
    Matrix4f view{};         // world to camera: rows right, up, back
    Matrix4f inverseView{};  // camera to world
    Matrix4f projection{};   // the projection handed to the GX layer
    Matrix4f projView{};     // projection x view, filled by the frame's drawing
    // Pitch, yaw and roll in radians, written by the camera controllers; the yaw starts at 250 degrees.
    Vector3f angles{0.0f, 4.3633232f, 0.0f};
    float controllerValues[6] = {};
    float controllerDistance = 110.0f;  // written by the camera controllers
    // The point an object is lit from while it is drawn with object lighting, and whether it is.
    Vector3f objectPoint{};
    bool objectPointOn = false;
};
