#pragma once
// The eye-and-target object of the event code: turns a viewpoint, a watchpoint and a roll
// into the matrices and angles of the Camera it drives.
#include "src/sysBrisel/maths/vector3f.h"

class Camera;

class NCamera {
public:
    explicit NCamera(Camera* camera = nullptr) : camera(camera) {}

    // The camera's view matrix (and its inverse) from the eye, the target and the roll.
    void makeMatrix();
    // The camera's position and Euler angles from the eye and the target.
    void makeAngles();

    float roll = 0.0f;  // radians about the line of sight
    Camera* camera;     // not owned
    Vector3f viewpoint{0.0f, 0.0f, 0.0f};
    Vector3f watchpoint{0.0f, 0.0f, 0.0f};
};
