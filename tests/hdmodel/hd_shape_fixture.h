#pragma once
// A game shape built in memory for the HD model tests: a chain of joints (each the child of the
// one before) with rest matrices, optional joint names, and current matrices posed at rest under
// a view matrix. The arrays are owned here, not by the game heap.
#include <string>
#include <vector>

#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/shape/shape.h"

namespace ambrel::test {

class HdShapeFixture {
public:
    // `names` empty: the shape has no joint names.
    HdShapeFixture(int jointCount, const std::vector<std::string>& names);
    ~HdShapeFixture();
    HdShapeFixture(const HdShapeFixture&) = delete;
    HdShapeFixture& operator=(const HdShapeFixture&) = delete;

    Shape shape;
    std::vector<Joint> joints;
    std::vector<Matrix4f> current;  // view x rest, joint by joint
    Matrix4f view{};

private:
    std::vector<std::string> names_;
};

// The eleven bone names of a standard Budlet rig, in the order of the game's joint map.
std::vector<std::string> standardBoneNames();

}  // namespace ambrel::test
