#include "src/sysBrisel/maths/nlib_math.h"

#include <array>
#include <cmath>

namespace {

constexpr int kAtanSteps = 1024;     // table entries per unit of the tangent
constexpr int kQuarterTurn = 16384;  // angle units: 65536 to a full turn
constexpr int kHalfTurn = 2 * kQuarterTurn;
constexpr int kThreeQuarterTurn = 3 * kQuarterTurn;
constexpr int kFullTurn = 4 * kQuarterTurn;
constexpr double kTwoPi = 6.283185307179586;
constexpr float kRadiansPerUnit = 3.1415927f / kHalfTurn;
constexpr float kNearZero = 0.0001f;  // lengths and cosines closer than this count as equal

// T[i] = atan(i / 1024) in angle units; T[1024] is an eighth of a turn.
const std::array<int, kAtanSteps + 1>& atanTable() {
    static const std::array<int, kAtanSteps + 1> table = [] {
        std::array<int, kAtanSteps + 1> t{};
        for (int i = 0; i <= kAtanSteps; ++i) {
            t[i] = static_cast<int>(std::lround(std::atan(static_cast<double>(i) / kAtanSteps) * kFullTurn / kTwoPi));
        }
        return t;
    }();
    return table;
}

// The angle of a tangent r in [0, 1].
int atanUnits(float r) { return atanTable()[static_cast<int>(r * kAtanSteps + 0.5f)]; }

}  // namespace

float fastAtan2(float a, float b) {
    int units;
    if (a >= 0.0f && b >= 0.0f) {
        if (a <= b) {
            units = b == 0.0f ? 0 : atanUnits(a / b);
        } else {
            units = kQuarterTurn - atanUnits(b / a);
        }
    } else if (a >= 0.0f) {
        units = a > -b ? kQuarterTurn + atanUnits(-b / a) : kHalfTurn - atanUnits(-a / b);
    } else if (b < 0.0f) {
        units = a >= b ? kHalfTurn + atanUnits(a / b) : kThreeQuarterTurn - atanUnits(b / a);
    } else {
        units = b < -a ? kThreeQuarterTurn + atanUnits(-b / a) : kFullTurn - atanUnits(-a / b);
    }
    return static_cast<float>(units % kFullTurn) * kRadiansPerUnit;
}

namespace NVector3f {

bool normalize(Vector3f& vector) {
    const float length = std::sqrt(dot(vector, vector));
    if (std::fabs(length) <= kNearZero) return false;
    vector.x /= length;
    vector.y /= length;
    vector.z /= length;
    return true;
}

void orthogonalise(const Vector3f& k, Vector3f& u) {
    if (std::fabs(std::fabs(dot(k, u)) - 1.0f) <= kNearZero) {
        // u has no part across k: take an axis that has one. Neither choice is along k.
        const bool kIsYAxis = std::fabs(std::fabs(k.y) - 1.0f) <= kNearZero;
        u = kIsYAxis ? Vector3f{0.0f, 0.0f, 1.0f} : Vector3f{0.0f, 1.0f, 0.0f};
    }
    const float along = dot(u, k);
    u = u - along * k;
}

void clear(Vector3f& vector) { set(vector, 0.0f, 0.0f, 0.0f); }

void set(Vector3f& vector, float x, float y, float z) {
    vector.x = x;
    vector.y = y;
    vector.z = z;
}

}  // namespace NVector3f

namespace Bcam {

void initMatrixRecord(Matrix4f& matrix) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) matrix.m[r][c] = r == c ? 1.0f : 0.0f;
    }
}

}  // namespace Bcam

namespace NMatrix4f {

void transformPoint(const Matrix4f& matrix, Vector3f& point) {
    const auto& m = matrix.m;
    const Vector3f p = point;
    point.x = m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3];
    point.y = m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3];
    point.z = m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3];
}

void makeRotationPart(Matrix4f& matrix) {
    Matrix4f rotation;
    Bcam::initMatrixRecord(rotation);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) rotation.m[r][c] = matrix.m[r][c];
    }
    matrix = rotation;
}

}  // namespace NMatrix4f
