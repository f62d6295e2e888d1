// The N-library's curves: a polynomial, a clamped linear function and a vibration.
#include "src/sysBrisel/maths/nfunction.h"

#include <gtest/gtest.h>

#include <cmath>

#include "src/sysBrisel/node/beve_event.h"

namespace {

TEST(NFunctionTest, PolynomialAndClampedLinearValues) {
    const float terms[] = {2.0f, 3.0f};
    const float cubic[] = {1.0f, 2.0f, 3.0f};
    NPolynomialFunction none;
    EXPECT_EQ(none.value(5.0f), 0.0f);
    NPolynomialFunction poly;
    poly.coefficients = cubic;
    poly.count = 3;
    EXPECT_FLOAT_EQ(poly.value(2.0f), 17.0f);
    NClampLinearFunction clamp;
    clamp.coefficients = terms;
    clamp.count = 2;
    clamp.lower = 0.0f;
    clamp.upper = 1.0f;
    struct Case {
        float x, expected;
    };
    for (const Case c : {Case{1.0f, 1.0f}, Case{-1.0f, 0.0f}, Case{-0.5f, 0.5f}}) {
        EXPECT_FLOAT_EQ(clamp.value(c.x), c.expected) << c.x;
    }
}

// The camera shake is the vibration times its envelope, to the bit the sine-under-envelope
// product it always was (the scripted days' state hashes rest on it).
TEST(NFunctionTest, AShakeIsItsVibrationTimesItsEnvelopeToTheBit) {
    const float envelope[] = {1.5f, -0.75f, 0.125f};
    BeveShake shake;
    shake.vibration.phase = 0.3f;
    shake.vibration.frequency = 6.2831855f / 0.35f;
    shake.vibration.amplitude = 0.8f;
    shake.envelope.coefficients = envelope;
    shake.envelope.count = 3;
    for (float t = 0.0f; t < 2.0f; t += 0.0331f) {
        float e = 0.0f;
        for (int i = 2; i >= 0; --i) e = e * t + envelope[i];
        const float before = std::sin(t * shake.vibration.frequency + 0.3f) * 0.8f * e;
        EXPECT_EQ(shake.value(t), before) << t;
        EXPECT_EQ(shake.vibration.value(t), std::sin(0.3f + t * shake.vibration.frequency) * 0.8f) << t;
    }
}

}  // namespace
