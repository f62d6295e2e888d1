#pragma once
// Curves of the N-library: functions of one float that the camera's vibrations and the enemies'
// size pulse are made of.

class NFunction {
public:
    virtual ~NFunction() = default;
    virtual float value(float x) const = 0;
};

// The sum of coefficient i x x^i (0 without coefficients).
class NPolynomialFunction : public NFunction {
public:
    float value(float x) const override;

    const float* coefficients = nullptr;  // not owned
    int count = 0;
};

// The same sum over its coefficients as a polynomial.
class NLinearFunction : public NFunction {
public:
    float value(float x) const override;

    const float* coefficients = nullptr;  // not owned
    int count = 0;
};

// The linear function's value kept within [lower, upper].
class NClampLinearFunction : public NLinearFunction {
public:
    float value(float x) const override;

    float lower = 0.0f;
    float upper = 0.0f;
};

// sin(phase + x x frequency) x amplitude.
class NVibrationFunction : public NFunction {
public:
    float value(float x) const override;

    float phase = 0.0f;
    float frequency = 0.0f;
    float amplitude = 0.0f;
};
