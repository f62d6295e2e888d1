#pragma once
// The few operations of the player camera that lie in the engine core: the zoom-dependent
// values, the point it watches and its orbit placement around that point. The camera code of
// the game core drives the rest.
#include "src/sysBrisel/camera/ncamera.h"
#include "src/sysBrisel/maths/vector3f.h"

class BcamCameraParameters;

// What the camera watches, filled by the camera code from the watched creature.
struct BcamWatchTarget {
    static constexpr int kCaptainKind = 54;  // the object kind of a captain

    int objectKind = 0;
    Vector3f position{0.0f, 0.0f, 0.0f};
    // A captain's Budlet.
    const Vector3f* followerPositions = nullptr;
    int followerCount = 0;
};

class BcamCamera : public NCamera {
public:
    explicit BcamCamera(Camera* camera = nullptr) : NCamera(camera) {}

    // (1 - z) near + z far, with the zoom z = 1 - distance / the parameters' distance scale.
    float zoomValue(float nearValue, float farValue) const;
    // The zoom value of the parameters' first pair.
    float zoomValue() const;
    // A captain: the weighted mean of its position and its Budlet within the follow radius (when
    // its follow weight is above 0); anything else: its position. The height offset is added.
    void makeWatchPoint(Vector3f& out) const;
    // Places the camera on its orbit around the watched point at that yaw (radians).
    void setWatch(float yaw);

    const BcamCameraParameters* parameters = nullptr;  // not owned
    const BcamWatchTarget* watched = nullptr;          // not owned
    float distance = 0.0f;                             // the current distance value, which the zoom follows
    float sideOffset = 0.0f;                           // written by the side vibration
    float yaw = 0.0f;
    float watchDistance = 0.0f;  // the orbit of setWatch: its radius
    float watchAngle = 0.0f;     // and its angle above the horizon, degrees
};
