/*
 * Evaluates curves at x, with the polynomial and linear kinds sharing one sum over borrowed
 * coefficients.
 */
#include "src/sysBrisel/maths/nfunction.h"

#include <cmath>

namespace {

// Horner's form, from the highest coefficient down.
float polynomial(const float* coefficients, int count, float x) {
    float sum = 0.0f;
    // Coefficients 2, 3, 4 at x = 2 run 4, 11, 24.
    for (int i = count - 1; i >= 0; --i) sum = sum * x + coefficients[i];
    return sum;
}

}  // namespace

float NPolynomialFunction::value(float x) const { return polynomial(coefficients, count, x); }

float NLinearFunction::value(float x) const { return polynomial(coefficients, count, x); }

float NClampLinearFunction::value(float x) const {
    // The qualified call takes the base's sum; a plain value(x) would call this override again
    // without end.
    const float y = NLinearFunction::value(x);
    if (y < lower) return lower;
    if (y > upper) return upper;
    return y;
}

float NVibrationFunction::value(float x) const { return std::sin(phase + x * frequency) * amplitude; }
