// The picking ray against an element's oriented box.
#include "tools/devodizo/box_pick.h"

#include <gtest/gtest.h>

namespace am::test {
namespace {

// Uniform scale on the diagonal and the translation in elements 12 to 14, the column-major layout.
Mat4 scaledAndMoved(float scale, Vec3 at) {
    Mat4 m = mat4Identity();
    m[0] = m[5] = m[10] = scale;
    m[12] = at.x;
    m[13] = at.y;
    m[14] = at.z;
    return m;
}

TEST(RayBoxHit, GivesTheFirstHitAlongTheRay) {
    const struct {
        const char* what;
        Vec3 origin;
        Vec3 direction;
        float scale;
        // The result counts multiples of the direction vector, not world distance: a direction of
        // length 2 halves 9 to 4.5, and the oblique ray gives 9 although it travels 9 times the
        // root of 2. With scale 2 the near face is at -2, hence 8. A miss is -1.
        float expected;
    } cases[] = {
        {"hit in front", {-10, 0, 0}, {1, 0, 0}, 1, 9},
        {"inside: the exit", {0, 0, 0}, {1, 0, 0}, 1, 1},
        {"pointing away", {-10, 0, 0}, {-1, 0, 0}, 1, -1},
        {"parallel outside the slab", {-10, 2, 0}, {1, 0, 0}, 1, -1},
        {"parallel inside the slab", {-10, 0.5f, 0.5f}, {1, 0, 0}, 1, 9},
        {"scaled box, world units", {-10, 0, 0}, {1, 0, 0}, 2, 8},
        {"longer direction, its units", {-10, 0, 0}, {2, 0, 0}, 1, 4.5f},
        {"oblique", {-10, -10, 0}, {1, 1, 0}, 1, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(rayBoxHit(c.origin, c.direction, scaledAndMoved(c.scale, {0, 0, 0}), -1, -1, -1, 1, 1, 1),
                        c.expected);
    }
    // A box placed away from the origin.
    EXPECT_FLOAT_EQ(rayBoxHit({0, 0, 0}, {0, 0, -1}, scaledAndMoved(1, {0, 0, -50}), -1, -1, -1, 1, 1, 1), 49);
}

}  // namespace
}  // namespace am::test
