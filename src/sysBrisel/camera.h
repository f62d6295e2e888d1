#pragma once
// The game's view: where the eye is, how it is turned, and the matrices drawing uses.
#include "src/sysBrisel/matrix4f.h"
#include "src/sysBrisel/vector3f.h"

class Camera {
public:
    Vector3f position{0.0f, 0.0f, 0.0f};  // the eye point
    Matrix4f view{};                      // world to camera
    Matrix4f inverseView{};               // camera to world
    // Pitch, yaw and roll in radians, written by the camera controllers; the yaw starts at 250 degrees.
    Vector3f angles{0.0f, 4.3633232f, 0.0f};
};
