/*
 * Tests spheres against the active planes in planeOrder and stops at the first one that has the
 * sphere wholly outside. The installed query is shared by all frustums and bypasses the planes
 * while it returns true.
 */
#include "src/sysBrisel/camera/frustum.h"

namespace {

// Index of the maximum of an axis in the six-float box, relative to its minimum.
constexpr std::int32_t kMaxOffset = 3;

ViewFrustum::SimulationPassQuery gSimulationPassQuery = nullptr;

}  // namespace

void FrustumPlane::selectCorners() {
    const float n[3] = {normal.x, normal.y, normal.z};
    for (std::int32_t k = 0; k < 3; ++k) {
        const bool negative = n[k] < 0.0f;
        // A normal of (-1, 0, 0) selects max x (index 3) as the least corner and min x (index 0)
        // as the farthest.
        minCorner[k] = negative ? k + kMaxOffset : k;
        maxCorner[k] = negative ? k : k + kMaxOffset;
    }
}

void ViewFrustum::setSimulationPassQuery(SimulationPassQuery query) { gSimulationPassQuery = query; }
ViewFrustum::SimulationPassQuery ViewFrustum::simulationPassQuery() { return gSimulationPassQuery; }

bool ViewFrustum::isVisible(const Vector3f& centre, float radius) const {
    if (gSimulationPassQuery != nullptr && gSimulationPassQuery()) return true;
    for (std::int32_t i = 0; i < activePlaneCount; ++i) {
        const FrustumPlane& plane = planes[planeOrder[i]];
        const float distance = dot(plane.normal, centre);
        // A centre 3 units outside is culled with radius 2 but kept with radius 4.
        if (distance - plane.d < -radius) return false;
    }
    return true;
}
