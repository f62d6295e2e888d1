#pragma once
// Carries a vector into and out of whatever the adaptor stands for.
#include "src/sysBrisel/maths/vector3f.h"

class NVector3fIO {
public:
    virtual ~NVector3fIO() = default;
    virtual void input(const Vector3f& vector) = 0;
    virtual void output(Vector3f& vector) = 0;
};

// The adaptor that keeps the vector itself.
class NVector3fIOClass : public NVector3fIO {
public:
    void input(const Vector3f& in) override;
    void output(Vector3f& out) override;

    Vector3f vector{0.0f, 0.0f, 0.0f};
};
