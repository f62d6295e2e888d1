#pragma once
// The view frustum in world space: six culling planes that bounding spheres are tested against.
#include <cstdint>

#include "src/sysBrisel/maths/vector3f.h"

struct FrustumPlane {
    Vector3f normal{};  // unit, pointing into the frustum
    float d = 0.0f;     // a point p is on the inner side when normal . p >= d
    // Indices into a six-float box (min x, min y, min z, max x, max y, max z): the corner least far
    // along the normal and the one farthest along it.
    std::int32_t minCorner[3] = {0, 0, 0};
    std::int32_t maxCorner[3] = {0, 0, 0};
    std::uint8_t active = 0;

    // The corner selectors from the normal's signs.
    void selectCorners();
};

class ViewFrustum {
public:
    enum PlaneIndex { kNearPlane, kFarPlane, kLeftPlane, kRightPlane, kTopPlane, kBottomPlane, kPlaneCount };

    // Whether the simulation pass of a deterministic tick is running; during it every sphere is
    // visible, so that game logic that depends on visibility runs alike on every machine.
    using SimulationPassQuery = bool (*)();
    // Installed by the run modes; while none is installed the planes always decide.
    static void setSimulationPassQuery(SimulationPassQuery query);
    static SimulationPassQuery simulationPassQuery();

    // False when a plane has the sphere wholly outside; a sphere touching a plane is visible.
    // With no active planes (never updated) everything is visible.
    bool isVisible(const Vector3f& centre, float radius) const;

    std::int32_t planeCount = 0;
    std::int32_t activePlaneCount = 0;  // how many of planeOrder are tested
    std::int32_t thirdCount = 0;        // 2 after an update; the culling does not read it
    FrustumPlane planes[kPlaneCount];   // near, far, left, right, top, bottom
    // The order in which the planes are tested, as indices into planes (copies of a frustum stay
    // self-contained).
    std::uint8_t planeOrder[kPlaneCount] = {0, 0, 0, 0, 0, 0};
};
