/*
 * Builds a chain of joints whose matrices agree with one another: each rest matrix is the parent's
 * times a local transform, the inverse is taken from the result, and the current matrix is the
 * view times the rest matrix. The shape then borrows pointers into the fixture's vectors, so
 * resizing joints or current would leave it pointing at freed memory.
 */
#include "tests/hdmodel/hd_shape_fixture.h"

#include "game/content/hd_model_kinds.h"

namespace ambrel::test {

HdShapeFixture::HdShapeFixture(int jointCount, const std::vector<std::string>& names)
    : joints(static_cast<std::size_t>(jointCount)), current(static_cast<std::size_t>(jointCount)), names_(names) {
    view.makeSRT({1, 1, 1}, {0.3f, -0.7f, 0.2f}, {5, -3, -40});
    for (int j = 0; j < jointCount; ++j) {
        Joint& joint = joints[static_cast<std::size_t>(j)];
        joint.index = j;
        joint.parentIndex = j - 1;
        Matrix4f local;
        local.makeSRT({1, 1, 1}, {0.1f * float(j), 0.05f, -0.02f * float(j)}, {0.5f, 2.0f, 0.25f * float(j % 3)});
        if (j == 0) {
            joint.restMatrix = local;
        } else {
            joints[static_cast<std::size_t>(j - 1)].restMatrix.multiplyTo(local, joint.restMatrix);
            joint.restMatrix.m[3][0] = joint.restMatrix.m[3][1] = joint.restMatrix.m[3][2] = 0.0f;
            joint.restMatrix.m[3][3] = 1.0f;
        }
        joint.restMatrix.inverse(joint.inverseRestMatrix);
        joint.inverseRestMatrix.m[3][0] = joint.inverseRestMatrix.m[3][1] = joint.inverseRestMatrix.m[3][2] = 0.0f;
        joint.inverseRestMatrix.m[3][3] = 1.0f;
        view.multiplyTo(joint.restMatrix, current[static_cast<std::size_t>(j)]);
        Matrix4f& c = current[static_cast<std::size_t>(j)];
        c.m[3][0] = c.m[3][1] = c.m[3][2] = 0.0f;
        c.m[3][3] = 1.0f;
        if (static_cast<std::size_t>(j) < names_.size()) {
            // Points into the fixture's own copy of the names, so the caller's vector may go away.
            // Joints past the end of a shorter list stay unnamed.
            joint.name = names_[static_cast<std::size_t>(j)].c_str();
            joint.named = true;
        }
    }
    shape.joints.count = jointCount;
    shape.joints.items = joints.data();
    shape.animMatrices = current.data();
    shape.matrixCount = jointCount;
}

// Members are destroyed in reverse order, so shape outlives the vectors it points into. Clearing
// the pointers first means it never holds freed ones.
HdShapeFixture::~HdShapeFixture() {
    shape.joints.items = nullptr;
    shape.joints.count = 0;
    shape.animMatrices = nullptr;
}

std::vector<std::string> standardBoneNames() {
    std::vector<std::string> names;
    for (const HdJointPair& pair : budletJointMap) names.emplace_back(pair.name);
    return names;
}

}  // namespace ambrel::test
