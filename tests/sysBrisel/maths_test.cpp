/*
 * Checks the maths library against hand-worked values, against identities such as a matrix times
 * its inverse, and against the standard library. Most checks allow a small tolerance, but the
 * sine, remainder, product and kept-matrix tests compare bit patterns, so a change in rounding or
 * in the sign of a zero fails them. Matrices are indexed row first and act on column vectors, with
 * the translation in column 3. Small helpers build matrices from rows and compare them element by
 * element.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/maths/matrix34f.h"
#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/maths/quat.h"
#include "src/sysBrisel/maths/quick_distance.h"
#include "src/sysBrisel/maths/vector3f.h"

namespace {

using ambrel::maths::kPi;
using ambrel::maths::kTwoPi;

constexpr float kTolerance = 1e-5f;

// Takes the values row by row and needs at least 16 of them, as the loop does not look at the size
// of the list.
Matrix4f rows(std::vector<float> values) {
    Matrix4f m{};
    for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = values[i];
    return m;
}

// A tolerance of 0 asks for equal values but still takes 0 and -0 as equal; tests that care about
// the sign of a zero compare bits instead.
void expectMatrixNear(const Matrix4f& actual, const Matrix4f& expected, float tolerance = kTolerance) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << "(" << r << ", " << c << ")";
    }
}

void expectVectorNear(const Vector3f& v, float x, float y, float z, float tolerance = kTolerance) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

Matrix4f identity() {
    Matrix4f m;
    m.makeIdentity();
    return m;
}

// A matrix with rotation, non-uniform scale and translation.
Matrix4f sampleAffine() {
    Matrix4f m;
    m.makeSRT(Vector3f{2.0f, 0.5f, 3.0f}, Vector3f{0.3f, -1.1f, 2.0f}, Vector3f{10.0f, -20.0f, 5.0f});
    return m;
}

// The estimate is |dx| + |dz| less half the smaller of the two. For (-3, 0) to (3, -1) that is 6 +
// 1 - 0.5 = 6.5. It is exact along an axis and otherwise too long, as 5.5 for a true 5.
TEST(QuickDistance, EstimatesTheGroundDistance) {
    struct Case {
        float x1, z1, x2, z2, expected;
    };
    const Case cases[] = {
        {0, 0, 3, 4, 5.5f},    // 3 + 4 - 1.5
        {0, 0, 5, 0, 5.0f},    // exact along an axis
        {2, 7, 2, 3, 4.0f},    // either direction
        {1, 1, -1, -1, 3.0f},  // the diagonal: 2 + 2 - 1 for a true 2.83
        {-3, 0, 3, -1, 6.5f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(quickDistance(c.x1, c.z1, c.x2, c.z2), c.expected) << c.x1 << "," << c.z1 << " " << c.x2;
        // Swapping the two points must not change the result.
        EXPECT_FLOAT_EQ(quickDistance(c.x2, c.z2, c.x1, c.z1), c.expected);
    }
}

// wrapAngle adds or subtracts a single turn at most, so a result in [0, 2 pi) needs an input less
// than a turn outside that range. 13 becomes about 6.72, which is still more than a turn.
TEST(Angles, WrapOneStepEachWay) {
    struct Case {
        float angle, expected;
    };
    const Case cases[] = {
        {-0.1f, kTwoPi - 0.1f},   // one step up
        {7.0f, 7.0f - kTwoPi},    // one step down
        {0.0f, 0.0f},             // in range
        {3.0f, 3.0f},             // in range
        {kTwoPi, 0.0f},           // a whole turn is 0
        {-kTwoPi, 0.0f},          // up to 0
        {13.0f, 13.0f - kTwoPi},  // beyond 4 pi: still one step only
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(wrapAngle(c.angle), c.expected) << c.angle;
}

// The result is a - b brought into [-pi, pi). For 0.1 and 2 pi - 0.1 the plain difference is 0.2 -
// 2 pi, and one turn added gives 0.2. Half a turn comes out as -pi whichever angle is larger.
TEST(Angles, DifferenceLiesInMinusPiToPi) {
    struct Case {
        float a, b, expected;
    };
    const Case cases[] = {
        {kPi, 0.0f, -kPi},  // exactly half a turn: -pi
        {0.0f, kPi, -kPi},
        {0.1f, kTwoPi - 0.1f, 0.2f},  // across zero
        {kTwoPi - 0.1f, 0.1f, -0.2f},
        {1.0f, 0.5f, 0.5f},
        {0.5f, 1.0f, -0.5f},
        {2.0f, 2.0f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(angleDifference(c.a, c.b), c.expected, kTolerance) << c.a << " " << c.b;
    EXPECT_EQ(angleDifference(kPi, 0.0f), -kPi);
}

TEST(Angles, SinCosGivesTheLibraryValuesBitForBit) {
    const float angles[] = {0.0f, -0.0f, 1e-40f, -1e-40f, 0.5f, -2.5f, kPi, 100.0f};
    for (const float a : angles) {
        const ambrel::maths::SinCos sc = ambrel::maths::sinCos(a);
        // Bits are compared because == would accept 0 for -0, and the sine of -0 is -0. The 1e-40
        // angles are denormal, so flushing them to zero would show up too.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(sc.sin), std::bit_cast<std::uint32_t>(std::sin(a))) << a;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(sc.cos), std::bit_cast<std::uint32_t>(std::cos(a))) << a;
    }
}

// turnRemainder keeps the sign of its input, as fmod does, and wrapTurn adds a turn to a negative
// remainder. For -13 the remainder is about -0.43 and the wrapped angle about 5.85. A tiny
// negative angle such as -1e-40 rounds to a whole turn when wrapped, so the result can equal
// kTwoPi.
TEST(Angles, TurnRemainderAndWrapGiveTheLibraryRemainderBitForBit) {
    const float angles[] = {0.0f,
                            -0.0f,
                            1e-40f,
                            -1e-40f,
                            0.5f,
                            -2.5f,
                            kTwoPi - 1e-6f,
                            -kTwoPi + 1e-6f,
                            kTwoPi,
                            -kTwoPi,
                            13.0f,
                            -13.0f,
                            1e9f,
                            -1e9f,
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    for (const float a : angles) {
        const float library = std::fmod(a, kTwoPi);
        const float remainder = ambrel::maths::turnRemainder(a);
        // Infinity and NaN both give NaN, whose bits may differ between implementations, so only
        // the fact that it is NaN is checked.
        if (std::isnan(library)) {
            EXPECT_TRUE(std::isnan(remainder)) << a;
            continue;
        }
        EXPECT_EQ(bits(remainder), bits(library)) << a;
        EXPECT_EQ(bits(ambrel::maths::wrapTurn(a)), bits(library < 0.0f ? library + kTwoPi : library)) << a;
    }
}

TEST(Vector3f, TransformsNormalisesAndMeasures) {
    const Matrix4f m = rows({0, -1, 0, 10,  //
                             1, 0, 0, 20,   //
                             0, 0, 2, 30,   //
                             9, 9, 9, 9});  // row 3 is not read
    // Row 0 gives -2 + 10 = 8, row 1 gives 1 + 20 = 21 and row 2 gives 6 + 30 = 36. The direction
    // below goes through the same rows without the translation.
    Vector3f p{1, 2, 3};
    p.transformPoint(m);
    expectVectorNear(p, 8, 21, 36);
    Vector3f d{1, 2, 3};
    d.transformDirection(m);
    expectVectorNear(d, -2, 1, 6);

    Vector3f v{3, 0, 4};
    EXPECT_FLOAT_EQ(v.length(), 5.0f);
    EXPECT_FLOAT_EQ((Vector3f{1, 1, 1}.distance(Vector3f{4, 5, 1})), 5.0f);
    // normalise returns the length from before the change. A zero vector returns 0 and stays as it
    // was, so a caller can test the result instead of meeting a division by zero.
    EXPECT_FLOAT_EQ(v.normalise(), 5.0f);
    expectVectorNear(v, 0.6f, 0.0f, 0.8f);

    Vector3f zero{};
    EXPECT_EQ(zero.normalise(), 0.0f);
    expectVectorNear(zero, 0, 0, 0, 0);

    // The length is taken over x and z alone, and y is set to 0 on success. When x and z are both
    // 0 the vector is left untouched, so y keeps its 5.
    Vector3f ground{6, 99, 8};
    EXPECT_FLOAT_EQ(ground.normaliseXZ(), 10.0f);
    expectVectorNear(ground, 0.6f, 0.0f, 0.8f);
    Vector3f upright{0, 5, 0};
    EXPECT_EQ(upright.normaliseXZ(), 0.0f);
    expectVectorNear(upright, 0, 5, 0, 0);
}

// multiplyTo computes this * b into the target, which may be either operand. That holds only if no
// element is written while its old value is still needed.
TEST(Matrix4f, MultiplyToWorksInPlaceAndKeepsRowThree) {
    const Matrix4f a = sampleAffine();
    Matrix4f b;
    b.makeSRT(Vector3f{1, 2, 1}, Vector3f{-0.7f, 0.2f, 0.4f}, Vector3f{-3, 4, 8});
    Matrix4f expected = a;
    expected.multiply(b);  // the full product; the affine parts agree

    // The sevens mark row 3, so that a write to it would be noticed.
    Matrix4f separate = rows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 7, 7, 7});
    EXPECT_EQ(&a.multiplyTo(b, separate), &a);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(separate.m[r][c], expected.m[r][c], kTolerance);
    }
    for (int c = 0; c < 4; ++c) EXPECT_EQ(separate.m[3][c], 7.0f);  // row 3 not written

    Matrix4f intoThis = a;
    intoThis.multiplyTo(b, intoThis);
    Matrix4f intoOther = b;
    a.multiplyTo(intoOther, intoOther);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Exact equality is right here, since writing over an operand must not alter the
            // arithmetic.
            EXPECT_EQ(intoThis.m[r][c], separate.m[r][c]);
            EXPECT_EQ(intoOther.m[r][c], separate.m[r][c]);
        }
    }
}

// Simulation results hang on the product's bits: each element is the left-to-right scalar sum,
// a negative zero stays negative and the translation alone adds the fourth column.
TEST(Matrix4f, MultiplyToGivesTheScalarSumsBitForBit) {
    // The order of the additions is part of the result, as float addition is not associative. The
    // translation is added for column 3 alone, because adding a 0 to the other columns would turn
    // a -0 sum into +0.
    const auto scalar = [](const Matrix4f& a, const Matrix4f& b, int r, int c) {
        const float sum = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c];
        return c == 3 ? sum + a.m[r][3] : sum;
    };
    Matrix4f spun;
    spun.makeSRT(Vector3f{3, 0.5f, 2}, Vector3f{1.1f, -2.3f, 0.7f}, Vector3f{1e7f, -3e-6f, 0.1f});
    const struct {
        Matrix4f a, b;
    } cases[] = {
        {sampleAffine(), spun},
        {spun, sampleAffine()},
        // every product -0: the sums stay -0, and a -0 translation adds to -0
        {rows({-1, -1, -1, -0.0f, -2, -3, -4, 5, 1e-30f, -1e30f, 7, 0, 0, 0, 0, 1}),
         rows({0, 0, 0, -0.0f, 0, 0, 0, -0.0f, 0, 0, 0, -0.0f, 0, 0, 0, 1})},
        {rows({1e30f, 1e30f, -1e30f, 1e-30f, 0.1f, 0.2f, 0.3f, 0.4f, -7, 3, 1e-38f, -1e-38f, 0, 0, 0, 1}),
         rows({1e10f, 1, 1e-10f, 3, 3, 1e10f, 1, -2, 1e-10f, 1, 1e10f, 1e-45f, 0, 0, 0, 1})},
    };
    // In the last case 1e30 * 1e10 overflows to infinity. No sum there mixes infinities of
    // opposite sign, so no NaN arises and the bits can still be compared.
    for (const auto& [a, b] : cases) {
        Matrix4f out = a;
        a.multiplyTo(b, out);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) {
                EXPECT_EQ(std::bit_cast<std::uint32_t>(out.m[r][c]), std::bit_cast<std::uint32_t>(scalar(a, b, r, c)))
                    << "row " << r << " column " << c;
            }
        }
    }
}

// multiply replaces its left operand with this * b and, unlike multiplyTo, computes row 3 as well.
// The shift matrix turns the row 1, 2, 3, 4 into 4, 1, 2, 3, so a swapped operand order would
// show.
TEST(Matrix4f, MultiplyIsTheFullProduct) {
    Matrix4f a = rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    const Matrix4f b = rows({0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0});  // a cyclic column shift
    a.multiply(b);
    expectMatrixNear(a, rows({4, 1, 2, 3, 8, 5, 6, 7, 12, 9, 10, 11, 16, 13, 14, 15}), 0.0f);
}

TEST(Matrix4f, InverseUndoesAnAffineMatrix) {
    const Matrix4f m = sampleAffine();
    Matrix4f inv;
    m.inverse(inv);
    Matrix4f product = m;
    product.multiply(inv);
    expectMatrixNear(product, identity());

    // The target may be the matrix itself, and the result must then equal the separate one
    // exactly.
    Matrix4f inPlace = m;
    inPlace.inverse(inPlace);
    expectMatrixNear(inPlace, inv, 0.0f);
}

// With no inverse for the 3x3 part, Matrix4f puts the identity there and negates the translation,
// so (4, 5, -6) becomes (-4, -5, 6). Nothing is reported to the caller, whereas Matrix34f::inverse
// returns false.
TEST(Matrix4f, InverseOfASingularRotationNegatesTheTranslation) {
    const Matrix4f flat = rows({1, 0, 0, 4,   //
                                0, 0, 0, 5,   // the y axis collapsed
                                0, 0, 1, -6,  //
                                0, 0, 0, 1});
    Matrix4f inv;
    flat.inverse(inv);
    expectMatrixNear(inv, rows({1, 0, 0, -4, 0, 1, 0, -5, 0, 0, 1, 6, 0, 0, 0, 1}), 0.0f);
}

TEST(Matrix4f, SRTAppliesScaleThenRotationThenTranslation) {
    Matrix4f m;
    // Turning before scaling would give (10, 1, 0), because the factor 2 on x would then miss the
    // turned point.
    m.makeSRT(Vector3f{2, 1, 1}, Vector3f{0, 0, kPi / 2}, Vector3f{10, 0, 0});
    Vector3f p{1, 0, 0};
    p.transformPoint(m);
    expectVectorNear(p, 10, 2, 0);  // scaled to 2, turned onto y, moved along x

    // x turns first: x by 90 degrees takes y to z, then y by 90 degrees takes z to x.
    m.makeSRT(Vector3f{1, 1, 1}, Vector3f{kPi / 2, kPi / 2, 0}, Vector3f{});
    // The point is chosen to tell the orders apart: with y turning first it would stay on the y
    // axis and then go to z, ending at (0, 0, 1).
    Vector3f q{0, 1, 0};
    q.transformPoint(m);
    expectVectorNear(q, 1, 0, 0);
    EXPECT_EQ(m.m[3][3], 1.0f);
}

// Each step changes one value of the last (or none): a matrix kept for other values must not be
// handed out. Zero and -0 angles give zero entries of other signs.
struct KeptStep {
    // The braces in keptSteps follow this order, which differs from the scale, rotation,
    // translation order of makeSRT.
    Vector3f rotation, translation, scale;
};
// The list is a sequence for one kept object, so its order matters. A repeated step may reuse the
// stored matrix, and a changed one must not. NaN is unequal to itself under ==, so the repeated
// NaN step must give the right bits whether or not the match is found. The last step returns to
// the first values after others have been stored.
std::vector<KeptStep> keptSteps() {
    const float nan = std::nanf("");
    return {
        {{0.3f, -1.1f, 2.0f}, {10, -20, 5}, {2, 0.5f, 3}},    {{0.3f, -1.1f, 2.0f}, {10, -20, 5}, {2, 0.5f, 3}},
        {{0.3f, -1.1f, 2.0f}, {10, -20, 5}, {1, 4, -0.25f}},  {{0.3f, -1.1f, 2.0f}, {10, -20, 5}, {1, 4, -0.0f}},
        {{0.3f, -1.1f, 2.0f}, {10, -20, 5}, {1, 4, 0.0f}},    {{0.0f, -1.1f, 2.0f}, {10, -20, 5}, {2, 0.5f, 3}},
        {{-0.0f, -1.1f, 2.0f}, {10, -20, 5}, {2, 0.5f, 3}},   {{-0.0f, 0.7f, 2.0f}, {10, -20, 5}, {2, 0.5f, 3}},
        {{-0.0f, 0.7f, -0.0f}, {10, -20, 5}, {2, 0.5f, 3}},   {{-0.0f, 0.7f, -0.0f}, {11, -20, 5}, {2, 0.5f, 3}},
        {{-0.0f, 0.7f, -0.0f}, {11, -0.0f, 5}, {2, 0.5f, 3}}, {{-0.0f, 0.7f, -0.0f}, {11, -0.0f, 0}, {2, 0.5f, 3}},
        {{nan, 0.7f, 0.0f}, {11, 0, 0}, {2, 0.5f, 3}},        {{nan, 0.7f, 0.0f}, {11, 0, 0}, {2, 0.5f, 3}},
        {{0.3f, -1.1f, 2.0f}, {10, -20, 5}, {2, 0.5f, 3}},
    };
}

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

TEST(Matrix4f, AKeptUnitFrameScaledIsTheScaledSRTToTheBit) {
    // One object serves all the steps; a new one per step would never have an old matrix to hand
    // out wrongly.
    KeptUnitFrame kept;
    int index = 0;
    for (const KeptStep& step : keptSteps()) {
        SCOPED_TRACE(index++);
        Matrix4f unit;
        unit.makeSRT(Vector3f{1, 1, 1}, step.rotation, step.translation);
        Matrix4f scaled;
        scaled.makeSRT(step.scale, step.rotation, step.translation);
        Matrix4f frame = kept.of(step.rotation, step.translation);
        const float s[3] = {step.scale.x, step.scale.y, step.scale.z};
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                EXPECT_EQ(bits(frame.m[r][c]), bits(unit.m[r][c])) << "(" << r << ", " << c << ")";
                // Scaling multiplies column c of the 3x3 part by the scale of axis c and leaves
                // the translation and row 3 alone. It matches makeSRT to the bit only while
                // makeSRT rounds in the same order, the rotation entry first and the scale last.
                const float byScale = r < 3 && c < 3 ? frame.m[r][c] * s[c] : frame.m[r][c];
                EXPECT_EQ(bits(byScale), bits(scaled.m[r][c])) << "scaled (" << r << ", " << c << ")";
            }
        }
    }
}

TEST(Matrix4f, AKeptSRTIsMakeSRTsMatrixToTheBit) {
    KeptSRT kept;
    int index = 0;
    for (const KeptStep& step : keptSteps()) {
        SCOPED_TRACE(index++);
        Matrix4f want;
        want.makeSRT(step.scale, step.rotation, step.translation);
        // The reference is read in full before the next step calls of again, so a matrix held
        // inside kept would serve.
        const Matrix4f& got = kept.of(step.scale, step.rotation, step.translation);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(bits(got.m[r][c]), bits(want.m[r][c])) << "(" << r << ", " << c << ")";
        }
    }
}

// Euler angles must mean the same rotation on both routes, with x turning first. makeTQS takes
// translation, quaternion and scale, the reverse of makeSRT's argument order.
TEST(Matrix4f, TQSOfTheEulerQuaternionEqualsSRT) {
    const Vector3f angleSets[] = {{0, 0, 0}, {0.3f, -1.1f, 2.0f}, {kPi, 0.5f, -0.25f}, {-2.5f, 1.4f, 0.1f}};
    const Vector3f scale{2, 0.5f, 3};
    const Vector3f translation{1, -2, 3};
    for (const Vector3f& angles : angleSets) {
        Matrix4f srt;
        srt.makeSRT(scale, angles, translation);
        Quat q;
        q.fromEuler(angles);
        Matrix4f tqs;
        tqs.makeTQS(translation, q, scale);
        expectMatrixNear(tqs, srt);
        // The overload taking three floats must agree exactly with the one taking a vector.
        Quat fromFloats;
        fromFloats.fromEuler(angles.x, angles.y, angles.z);
        EXPECT_EQ(fromFloats.w, q.w);
        EXPECT_EQ(fromFloats.x, q.x);
    }
}

TEST(Matrix4f, ProjectionsMapTheirVolumes) {
    Matrix4f ortho;
    // The arguments run top, bottom, left, right, near, far. Here x = 0 maps to -1 and 640 to 1,
    // while y = 0 maps to 1 and 480 to -1, so y points down the screen.
    ortho.makeOrtho(0, 480, 0, 640, 0, -1);  // the renderer's 2D set-up: top 0, bottom 480
    expectMatrixNear(ortho, rows({2.0f / 640, 0, 0, -1, 0, -2.0f / 480, 0, 1, 0, 0, 1, -1, 0, 0, 0, 1}));

    Matrix4f box;
    box.makeOrtho(10, -10, -20, 20, 1, 101);
    Vector3f nearCorner{-20, 10, -1};
    nearCorner.transformPoint(box);
    expectVectorNear(nearCorner, -1, 1, -1);  // depth -1 at near
    Vector3f farCorner{20, -10, -101};
    farCorner.transformPoint(box);
    expectVectorNear(farCorner, 1, -1, 0);  // and 0 at far

    Matrix4f persp;
    // With 90 degrees of vertical view m[1][1] is 1 / tan 45 = 1, and the aspect of 2 halves it
    // for x. Depth again runs from -1 at near to 0 at far.
    persp.makePerspective(90, 2, 10, 1000);
    EXPECT_NEAR(persp.m[0][0], 0.5f, kTolerance);
    EXPECT_NEAR(persp.m[1][1], 1.0f, kTolerance);
    EXPECT_EQ(persp.m[3][2], -1.0f);
    EXPECT_EQ(persp.m[3][3], 0.0f);
    for (const float distance : {10.0f, 1000.0f}) {
        // The view looks down -z, so a point at this distance has z = -distance, and w becomes the
        // distance itself. At 10 the terms are about 0.101 - 10.101 = -10, and dividing by w = 10
        // gives -1.
        const float z = persp.m[2][2] * -distance + persp.m[2][3];
        const float w = persp.m[3][2] * -distance;
        EXPECT_NEAR(z / w, distance == 10.0f ? -1.0f : 0.0f, kTolerance);
    }
}

TEST(Matrix4f, LookAtAndInverseRoundTrip) {
    const Vector3f eye{100, 50, -30};
    const Vector3f target{-20, 10, 40};
    Matrix4f view;
    view.makeLookAt(eye, target.x, target.y, target.z);
    Matrix4f inv;
    view.inverse(inv);
    Matrix4f product = inv;
    product.multiply(view);
    expectMatrixNear(product, identity(), 1e-4f);

    // The inverse of a view takes the view's origin back to the eye. Tolerances are wider here
    // because the coordinates run into the hundreds.
    Vector3f origin{};
    origin.transformPoint(inv);
    expectVectorNear(origin, eye.x, eye.y, eye.z, 1e-3f);
    Vector3f ahead = target;
    ahead.transformPoint(view);
    // The eye and target are sqrt(120^2 + 40^2 + 70^2), about 144.6, apart, so the target lands
    // near (0, 0, -144.6).
    expectVectorNear(ahead, 0, 0, -eye.distance(target), 1e-3f);  // straight down -z
    EXPECT_NEAR(view.m[0][1], 0.0f, 0.0f);                        // right stays level
}

// Rows 0, 1 and 2 hold right, up and back. A direction that cannot be formed becomes a row of
// zeros rather than NaN. Looking straight down leaves back usable, but its cross product with the
// level up vector is 0, and the up row built from right vanishes with it.
TEST(Matrix4f, LookAtDegenerateCases) {
    struct Case {
        Vector3f eye, target;
        bool rightZero, upZero, backZero;
    };
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3}, true, true, true},    // eye on the target: no direction at all
        {{0, 10, 0}, {0, 0, 0}, true, true, false},  // straight down: no level right vector
    };
    for (const Case& c : cases) {
        Matrix4f view;
        view.makeLookAt(c.eye, c.target.x, c.target.y, c.target.z);
        const bool zero[3] = {c.rightZero, c.upZero, c.backZero};
        for (int r = 0; r < 3; ++r) {
            const bool isZero = view.m[r][0] == 0.0f && view.m[r][1] == 0.0f && view.m[r][2] == 0.0f;
            EXPECT_EQ(isZero, zero[r]) << "row " << r;
        }
        EXPECT_EQ(view.m[3][3], 1.0f);
    }
}

// A given up vector goes into row 1 as it is, so the view is a pure rotation and translation only
// if the caller passes a unit vector at right angles to the view direction. The eye at z = 10
// gives -(0.3 * 10) = -3 in column 3.
TEST(Matrix4f, LookAtKeepsTheGivenUpRow) {
    const Vector3f up{0.5f, 2.0f, 0.3f};  // neither unit nor orthogonal
    Matrix4f view;
    view.makeLookAt(Vector3f{0, 0, 10}, 0, 0, 0, &up);
    expectVectorNear(Vector3f{view.m[1][0], view.m[1][1], view.m[1][2]}, 0.5f, 2.0f, 0.3f, 0.0f);
    EXPECT_NEAR(view.m[1][3], -3.0f, kTolerance);  // -(up . eye)
    // right = up x back, normalised
    expectVectorNear(Vector3f{view.m[0][0], view.m[0][1], view.m[0][2]}, 2.0f / std::sqrt(4.25f),
                     -0.5f / std::sqrt(4.25f), 0);
}

// A determinant need not be exactly 0 to be refused: 1 * 1e-5 * 1e-8 is already too small. On
// refusal the target keeps its old contents, so callers must check the result before using it.
TEST(Matrix34f, InverseRefusesASingularMatrix) {
    Matrix34f singular;
    singular.makeScale(1, 1e-5f, 1e-8f);  // determinant 1e-13
    Matrix34f out;
    out.makeTranslation(1, 2, 3);
    const Matrix34f before = out;
    EXPECT_FALSE(singular.inverse(out));
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(out.m[r][c], before.m[r][c]);
    }
}

TEST(Matrix34f, InverseAndTransposeOfAMatrix4f) {
    const Matrix4f m = sampleAffine();
    const Matrix34f affine = m;  // a Matrix4f serves as a Matrix34f
    Matrix34f inv;
    ASSERT_TRUE(affine.inverse(inv));
    Matrix4f expected;
    m.inverse(expected);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(inv.m[r][c], expected.m[r][c], kTolerance);
    }

    // The transpose works in place, which needs each pair of elements swapped without losing one,
    // and it clears the translation column.
    Matrix34f transposed = m;
    transposed.transposeRotation(transposed);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(transposed.m[r][c], m.m[c][r]);
        EXPECT_EQ(transposed.m[r][3], 0.0f);
    }

    Matrix34f moved;
    moved.makeTranslation(4, 5, 6);
    Matrix34f back;
    ASSERT_TRUE(moved.inverse(back));
    EXPECT_EQ(back.m[0][3], -4.0f);
    EXPECT_EQ(back.m[2][3], -6.0f);
    EXPECT_EQ(back.m[1][1], 1.0f);
}

// Dividing by the largest component keeps the others accurate, since a component near 0 would
// magnify rounding. For half a turn about y, w is 0 and y^2 = (1 + 1 + 1 + 1) / 4 = 1, so y has to
// lead.
TEST(Quat, FromMatrixPicksTheLargestComponent) {
    struct Case {
        float rotation[9];
        Quat expected;
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0, 1}},    // identity: the w branch
        {{-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 1, 0, 0}},  // half a turn about y: the y branch, w = 0 kept
        {{1, 0, 0, 0, -1, 0, 0, 0, -1}, {1, 0, 0, 0}},  // about x
        {{-1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, 0, 1, 0}},  // about z
        {{0, -1, 0, 1, 0, 0, 0, 0, 1}, {0, 0, h, h}},   // a quarter turn about z: w and z tie, z wins
    };
    for (const Case& c : cases) {
        Quat q;
        q.fromMatrix(c.rotation);
        EXPECT_NEAR(q.x, c.expected.x, kTolerance);
        EXPECT_NEAR(q.y, c.expected.y, kTolerance);
        EXPECT_NEAR(q.z, c.expected.z, kTolerance);
        EXPECT_NEAR(q.w, c.expected.w, kTolerance);
    }
}

TEST(Quat, FromMatrixInvertsMakeTQS) {
    const Vector3f angleSets[] = {{0.3f, -1.1f, 2.0f}, {kPi, 0.5f, -0.25f}, {-2.5f, 1.4f, 0.1f}, {0, 3.0f, 0}};
    for (const Vector3f& angles : angleSets) {
        Quat q;
        q.fromEuler(angles);
        Matrix4f m;
        m.makeTQS(Vector3f{}, q, Vector3f{1, 1, 1});
        // fromMatrix expects the nine rotation entries row by row.
        const float rotation[9] = {m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1],
                                   m.m[1][2], m.m[2][0], m.m[2][1], m.m[2][2]};
        Quat back;
        back.fromMatrix(rotation);
        EXPECT_GE(back.w, 0.0f);
        // q and -q are the same rotation, and fromMatrix returns the one with w >= 0. The expected
        // value is negated when fromEuler gave a negative w.
        const float sign = q.w < 0.0f ? -1.0f : 1.0f;
        EXPECT_NEAR(back.x, sign * q.x, 1e-4f);
        EXPECT_NEAR(back.y, sign * q.y, 1e-4f);
        EXPECT_NEAR(back.z, sign * q.z, 1e-4f);
        EXPECT_NEAR(back.w, sign * q.w, 1e-4f);
    }
}

// d is the dot product of the two quaternions. From start to quarter it is sqrt(0.5), an angle of
// pi / 4, so the middle lies at pi / 8 with z = sin(pi / 8) and w = cos(pi / 8). Near d = 1 the
// sine that the arc formula divides by goes to 0, and a d just above 1 would have no arc cosine,
// hence the linear cases.
TEST(Quat, SlerpEndsAndMiddle) {
    const float h = std::sqrt(0.5f);
    const Quat start{0, 0, 0, 1};
    const Quat quarter{0, 0, h, h};  // a quarter turn about z
    // The same rotation as quarter with all signs flipped, so slerp has to negate it to take the
    // short way.
    const Quat opposite{0, 0, -h, -h};
    struct Case {
        Quat from, to;
        float t;
        Quat expected;
    };
    const float s = std::sin(kPi / 8);
    const float c = std::cos(kPi / 8);
    const Case cases[] = {
        {start, quarter, 0.0f, start},
        {start, quarter, 1.0f, quarter},
        {start, quarter, 0.5f, {0, 0, s, c}},  // an eighth of a turn, on the arc
        {start, opposite, 1.0f, quarter},      // d < 0: the other sign, the shorter arc
        {start, opposite, 0.5f, {0, 0, s, c}},
        {quarter, quarter, 0.25f, quarter},           // d = 1: linear
        {quarter, opposite, 0.5f, quarter},           // d = -1: linear towards -other, which is this
        {start, {0, 0, 0, 1.0000001f}, 0.5f, start},  // nearly equal: linear
    };
    for (const Case& k : cases) {
        Quat q = k.from;
        q.slerp(k.to, k.t);
        EXPECT_NEAR(q.x, k.expected.x, kTolerance) << k.t;
        EXPECT_NEAR(q.y, k.expected.y, kTolerance);
        EXPECT_NEAR(q.z, k.expected.z, kTolerance) << k.t;
        EXPECT_NEAR(q.w, k.expected.w, kTolerance) << k.t;
    }
}

// preMultiply sets q to p (x) q, with p given as x, y, z, w. The reverse order would give j (x) i
// = -k, so the sign of z tells the two apart.
TEST(Quat, PreMultiplyTurnsByTheGivenRotationLast) {
    Quat q{0, 1, 0, 0};         // j
    q.preMultiply(1, 0, 0, 0);  // i (x) j = k
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 1.0f);
    EXPECT_EQ(q.w, 0.0f);

    // As matrices: R(p (x) q) = R(p) R(q).
    Quat p;
    p.fromEuler(0.4f, 0, 0);
    Quat r;
    r.fromEuler(0, 0.9f, -0.3f);
    Matrix4f expected;
    expected.makeTQS(Vector3f{}, p, Vector3f{1, 1, 1});
    Matrix4f rm;
    rm.makeTQS(Vector3f{}, r, Vector3f{1, 1, 1});
    expected.multiply(rm);
    // rm had to be built before this call, which overwrites r.
    r.preMultiply(p.x, p.y, p.z, p.w);
    Matrix4f actual;
    actual.makeTQS(Vector3f{}, r, Vector3f{1, 1, 1});
    expectMatrixNear(actual, expected);

    // The length is sqrt(1 + 4 + 4 + 16) = 5, so x becomes 1 / 5 and w becomes 4 / 5.
    Quat n{1, 2, 2, 4};
    n.normalise();
    EXPECT_FLOAT_EQ(n.x, 0.2f);
    EXPECT_FLOAT_EQ(n.w, 0.8f);
}

}  // namespace

// Fractions are dropped, not rounded: halfway from 0 to 255 is 127.5 and gives 127. At 0.999 the
// channel from 10 to 20 reaches 19.99 and gives 19, so the end value appears only once t is close
// enough to 1 for the sum to reach it.
TEST(Colour, LerpTruncatesEachChannelToAByte) {
    const Colour a{0, 255, 10, 100};
    const Colour b{255, 0, 20, 200};
    const struct {
        float t;
        Colour want;
    } cases[] = {
        {0.0f, a},
        {1.0f, b},
        {0.5f, {127, 127, 15, 150}},
        {0.999f, {254, 0, 19, 199}},
    };
    for (const auto& c : cases) {
        const Colour got = Colour::lerp(a, b, c.t);
        EXPECT_EQ(got.r, c.want.r) << c.t;
        EXPECT_EQ(got.g, c.want.g) << c.t;
        EXPECT_EQ(got.b, c.want.b) << c.t;
        EXPECT_EQ(got.a, c.want.a) << c.t;
    }
}
