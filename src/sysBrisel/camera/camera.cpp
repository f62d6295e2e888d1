/*
 * Derives the camera's axes and six culling planes from its view matrix and eye position. lookAt
 * sets eye and target, builds the view and its inverse, then ends in update, which computes the
 * rest. setLookAt changes the two matrices alone, so axes and planes keep their old values until
 * update runs again.
 */
#include "src/sysBrisel/camera/camera.h"

#include <cmath>

#include "game/gx/frame/view_mapping.h"
#include "src/sysBrisel/maths/angles.h"

namespace {

// What each update writes into the frustum's third count.
constexpr std::int32_t kUpdatedThirdCount = 2;

}  // namespace

void Camera::update(float aspectRatio, float fieldOfView, float nearPlane, float farPlane) {
    // The aspect of 1 that lookAt passes therefore lasts only in the 4:3 UI mode or while the
    // display reports no positive ratio.
    if (!ambrel::view::isUi43()) {
        const float display = ambrel::view::aspectRatio();
        if (display > 0.0f) aspectRatio = display;
    }
    aspect = aspectRatio;
    fov = fieldOfView;
    vNear = nearPlane;
    vFar = farPlane;
    aspectScale = 1.0f;

    const auto& m = view.m;
    for (int c = 0; c < 3; ++c) {
        cameraToWorld[c][0] = m[0][c];
        cameraToWorld[c][1] = m[1][c];
        cameraToWorld[c][2] = -m[2][c];
    }
    right = Vector3f{m[0][0], m[0][1], m[0][2]};
    up = Vector3f{m[1][0], m[1][1], m[1][2]};
    forward = Vector3f{-m[2][0], -m[2][1], -m[2][2]};

    const float halfFov = fov * 0.5f * ambrel::maths::kPi / 180.0f;
    sinHalfFov = std::sin(halfFov);
    cosHalfFov = std::cos(halfFov);

    FrustumPlane& nearSide = planes[kNearPlane];
    nearSide.normal = forward;
    // Points with normal . p >= d are inside. For an eye at the origin looking along +x with a
    // near distance of 1, d is 1, so x = 0.5 is culled.
    nearSide.d = dot(nearSide.normal, position) + nearPlane;
    FrustumPlane& farSide = planes[kFarPlane];
    farSide.normal = -forward;
    // In the same view the normal is (-1, 0, 0) and d is -2600: x = 2600 still passes, x = 2601
    // does not.
    farSide.d = dot(farSide.normal, position) - kCullingDistance;

    // Dividing by the aspect widens the horizontal angle. With a fov of 90 and an aspect of 2 the
    // left normal is (0.354, 0, 0.707) before scaling, which is square to the edge direction (-2,
    // 0, 1).
    const float sideX = cosHalfFov / std::fabs(aspect);
    Vector3f left{sideX, 0.0f, sinHalfFov};
    left.normaliseXZ();
    planeFromViewNormal(left, planes[kLeftPlane]);
    Vector3f rightSide{-sideX, 0.0f, sinHalfFov};
    rightSide.normaliseXZ();
    planeFromViewNormal(rightSide, planes[kRightPlane]);
    Vector3f top{0.0f, -cosHalfFov, sinHalfFov};
    top.normalise();
    planeFromViewNormal(top, planes[kTopPlane]);
    Vector3f bottom{0.0f, cosHalfFov, sinHalfFov};
    bottom.normalise();
    planeFromViewNormal(bottom, planes[kBottomPlane]);

    for (int i = 0; i < kPlaneCount; ++i) {
        // The corner choice depends on the signs of the normal, so it has to follow the plane
        // set-up above.
        planes[i].selectCorners();
        planes[i].active = 1;
        planeOrder[i] = static_cast<std::uint8_t>(i);
    }
    planeCount = kPlaneCount;
    activePlaneCount = kPlaneCount;
    thirdCount = kUpdatedThirdCount;
    scratch = Vector3f{};
}

void Camera::planeFromViewNormal(const Vector3f& normal, FrustumPlane& plane) const {
    const auto& r = cameraToWorld;
    plane.normal = Vector3f{r[0][0] * normal.x + r[0][1] * normal.y + r[0][2] * normal.z,
                            r[1][0] * normal.x + r[1][1] * normal.y + r[1][2] * normal.z,
                            r[2][0] * normal.x + r[2][1] * normal.y + r[2][2] * normal.z};
    plane.d = dot(plane.normal, position);
}

void Camera::lookAt(const Vector3f& eye, const Vector3f& lookedAt) {
    position = eye;
    target = lookedAt;
    // The view is built from this shifted target, not from lookedAt.
    if (eye.x == target.x && eye.z == target.z) target.z += kLookAtNudge;
    // Without an up vector this is the camera's own construction: right level, up from back x right.
    view.makeLookAt(eye, target.x, target.y, target.z);
    view.inverse(inverseView);
    update(1.0f, fov, vNear, vFar);
}

void Camera::setLookAt(const Vector3f& eye, const Vector3f& lookedAt, const Vector3f* upVector) {
    view.makeLookAt(eye, lookedAt.x, lookedAt.y, lookedAt.z, upVector);
    view.inverse(inverseView);
}
