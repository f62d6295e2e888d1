/*
 * Places the camera around what it watches. setWatch has makeWatchPoint refresh the watchpoint,
 * then sets the viewpoint at an angle and distance from it. Follower weight and height offset both
 * blend with zoom through zoomValue.
 */
#include "src/sysBrisel/camera/bcam_camera.h"

#include <cmath>

#include "src/sysBrisel/camera/bcam_camera_parameters.h"

namespace {

constexpr float kRightAngleDegrees = 90.0f;
constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;
constexpr float kFollowerWeight = 1.0f;  // each Budlet counts once

float parameter(const BcamCameraParameters& p, int index) { return p.parameters.floats[index]; }

}  // namespace

// A distance equal to the scale gives nearValue, and distance 0 gives farValue. With scale 100,
// distance 25 and values 2 and 10, z is 0.75 and the result 8. Nothing is clamped, so larger
// distances extrapolate.
float BcamCamera::zoomValue(float nearValue, float farValue) const {
    const float z = 1.0f - distance / parameter(*parameters, BcamCameraParameters::kDistanceScale);
    return (1.0f - z) * nearValue + z * farValue;
}

float BcamCamera::zoomValue() const {
    return zoomValue(parameter(*parameters, BcamCameraParameters::kZoomNear),
                     parameter(*parameters, BcamCameraParameters::kZoomFar));
}

void BcamCamera::makeWatchPoint(Vector3f& out) const {
    if (watched == nullptr) return;
    const BcamWatchTarget& target = *watched;
    out = target.position;
    if (target.objectKind == BcamWatchTarget::kCaptainKind) {
        const float w = zoomValue(parameter(*parameters, BcamCameraParameters::kFollowWeightNear),
                                  parameter(*parameters, BcamCameraParameters::kFollowWeightFar));
        // A positive w also keeps the divisor above zero. With w = 2, a target at x = 0 and two
        // followers at x = 3, the mean is 6 / 4 = 1.5.
        if (w > 0.0f) {
            const float radius = parameter(*parameters, BcamCameraParameters::kFollowRadius);
            Vector3f sum = target.position * w;
            float weight = w;
            for (int i = 0; i < target.followerCount; ++i) {
                const Vector3f& f = target.followerPositions[i];
                // Height is ignored here, but still enters the mean.
                if (std::hypot(f.x - target.position.x, f.z - target.position.z) > radius) continue;
                sum += f;
                weight += kFollowerWeight;
            }
            out = sum / weight;
        }
    }
    out.y += zoomValue(parameter(*parameters, BcamCameraParameters::kHeightOffsetNear),
                       parameter(*parameters, BcamCameraParameters::kHeightOffsetFar));
}

void BcamCamera::setWatch(float newYaw) {
    yaw = newYaw;
    const float d = watchDistance;
    // Turns the angle above the horizon into one from the vertical: 30 becomes 60 degrees, so d =
    // 10 puts the eye 5 up and about 8.66 out.
    const float elevation = (kRightAngleDegrees - watchAngle) * kRadiansPerDegree;
    // Starts from the old point, which makeWatchPoint leaves alone when nothing is watched.
    Vector3f point = watchpoint;
    makeWatchPoint(point);
    watchpoint = point;
    viewpoint = Vector3f{point.x + std::sin(yaw) * std::sin(elevation) * d, point.y + std::cos(elevation) * d,
                         point.z + std::cos(yaw) * std::sin(elevation) * d};
}
