#pragma once
// A camera posture: where the eye is and the point it looks at.
#include "src/sysBrisel/maths/vector3f.h"

class Stream;

class NPosture3D {
public:
    virtual ~NPosture3D() = default;
    // The viewpoint's then the watchpoint's x, y, z.
    virtual void read(Stream& stream);

    Vector3f viewpoint{0.0f, 0.0f, 0.0f};
    Vector3f watchpoint{0.0f, 0.0f, 0.0f};
};

// Carries a posture into and out of whatever the adaptor stands for.
class NPosture3DIO {
public:
    virtual ~NPosture3DIO() = default;
    virtual void input(const NPosture3D& posture) = 0;
    virtual void output(NPosture3D& posture) = 0;
};
