/*
 * Checks the building blocks under the camera and node code: a pointer array of fixed capacity,
 * nodes whose children live in such an array, a table-based arctangent, vector and matrix helpers,
 * the look-at camera and two small data records. The array tests share one fixture of items and
 * compare the entries below count. Tests of message text swap the global log stream through
 * PrintedLog and then capture standard output. The geometry tests compare with worked values,
 * allowing one table step where the result is an angle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/camera/ncamera.h"
#include "src/sysBrisel/maths/nlib_math.h"
#include "src/sysBrisel/maths/nposture3d.h"
#include "src/sysBrisel/node/narray.h"
#include "src/sysBrisel/node/nnode.h"
#include "src/sysBrisel/node/npointer_table.h"
#include "src/sysBrisel/stream/log_stream.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/be_writer.h"
#include "tests/support/output_capture.h"

namespace {

constexpr float kPi = 3.1415927f;

struct Item {};

// Public members let the lambdas in the case table reach the items through an NArrayTest
// reference, which protected access would refuse from the derived test class.
class NArrayTest : public ::testing::Test {
public:
    Item items[8];
    Item* A = &items[0];
    Item* B = &items[1];
    Item* C = &items[2];
    Item* D = &items[3];
    Item* E = &items[4];
    Item* F = &items[5];
    Item* G = &items[6];
    // Left out when the removal cases fill their array, so it serves as the item that is not found
    // and as the new one to insert.
    Item* absent = &items[7];

    // Copies the entries below count, so stale pointers that a removal leaves further on do not
    // enter a comparison.
    static std::vector<Item*> inUse(NArray<Item>& array) { return {array.items, array.items + array.count}; }
};

TEST_F(NArrayTest, SetGetAndTheCapacityBound) {
    NArray<Item> array(4);
    array.set(3, A);
    EXPECT_EQ(array.count, 4);
    EXPECT_EQ(array.get(3), A);
    EXPECT_EQ(array.get(1), nullptr);  // never set
    array.set(4, B);                   // beyond the capacity: ignored
    array.set(-1, B);
    EXPECT_EQ(array.count, 4);
    EXPECT_EQ(array.get(4), nullptr);
    EXPECT_EQ(array.get(-1), nullptr);
    EXPECT_EQ(array.last(), A);

    // An entry beyond the count still answers with what was stored there.
    array.removeAt(3);
    EXPECT_EQ(array.count, 3);
    EXPECT_EQ(array.get(3), A);
    // get is bounded by the capacity but contains by count, so the same pointer can be read at
    // index 3 and still not be found.
    EXPECT_FALSE(array.contains(A));
}

// add returns the index it stored at. On a full array that result equals count, here 2, so a
// caller can tell a refusal from a stored entry by comparing with the capacity.
TEST_F(NArrayTest, AddStopsWhenFull) {
    NArray<Item> array(2);
    EXPECT_EQ(array.add(A), 0);
    EXPECT_EQ(array.add(B), 1);
    EXPECT_EQ(array.add(C), 2);  // full: the count, nothing stored
    EXPECT_EQ(inUse(array), (std::vector<Item*>{A, B}));
    EXPECT_EQ(array.first(), A);
}

TEST_F(NArrayTest, RemovalsAndInsertions) {
    struct Case {
        const char* what;
        void (*apply)(NArray<Item>&, NArrayTest&);
        std::vector<int> expected;  // indexes into items
    };
    // The array starts with seven items and room for eight. removeRange(2, 3) takes a start and a
    // length, so indexes 2, 3 and 4 go. insert(9) is past the count and appends at 7, while
    // insertAt(7), whose index equals the count, stores nothing.
    const std::vector<Case> cases = {
        {"removeRange(2, 3)", [](NArray<Item>& a, NArrayTest&) { a.removeRange(2, 3); }, {0, 1, 5, 6}},
        {"remove absent", [](NArray<Item>& a, NArrayTest& t) { a.remove(t.absent); }, {0, 1, 2, 3, 4, 5, 6}},
        {"remove D", [](NArray<Item>& a, NArrayTest& t) { a.remove(t.D); }, {0, 1, 2, 4, 5, 6}},
        {"removeAt(7)", [](NArray<Item>& a, NArrayTest&) { a.removeAt(7); }, {0, 1, 2, 3, 4, 5, 6}},
        {"removeAll", [](NArray<Item>& a, NArrayTest&) { a.removeAll(); }, {}},
        {"insert(1, absent)", [](NArray<Item>& a, NArrayTest& t) { a.insert(1, t.absent); }, {0, 7, 1, 2, 3, 4, 5, 6}},
        {"insert(9, absent)", [](NArray<Item>& a, NArrayTest& t) { a.insert(9, t.absent); }, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"insertAt(7, absent)", [](NArray<Item>& a, NArrayTest& t) { a.insertAt(7, t.absent); }, {0, 1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NArray<Item> array(8);
        for (Item* item : {A, B, C, D, E, F, G}) array.add(item);
        c.apply(array, *this);
        std::vector<Item*> expected;
        for (int i : c.expected) expected.push_back(&items[i]);
        EXPECT_EQ(inUse(array), expected);
    }
    NArray<Item> full(2);
    full.add(A);
    full.add(B);
    full.insertAt(0, C);
    EXPECT_EQ(inUse(full), (std::vector<Item*>{A, B}));
}

TEST_F(NArrayTest, IndexOfSearchesFromAnIndex) {
    NArray<Item> array(5);
    for (Item* item : {A, B, A}) array.add(item);
    EXPECT_EQ(array.indexOf(A), 0);
    EXPECT_EQ(array.indexOf(A, 1), 2);
    EXPECT_EQ(array.indexOf(A, 3), -1);
    // Null is not found although two slots of the five are unused, because the search ends at
    // count, here 3.
    EXPECT_EQ(array.indexOf(nullptr), -1);
    EXPECT_TRUE(array.contains(B));
    EXPECT_FALSE(array.contains(C));
}

// The contents go {a}, {b, a}, stay so through both refused adds, then {a} after b leaves, {a, c}
// after setChild(1) extends the array, {c} after index 0 is removed, and end empty.
TEST(NNode, ChildrenGoThroughTheArray) {
    NArray<NNode> children(2);
    NNode parent(&children), a, b, c;
    parent.addChild(&a);
    parent.addChild(0, &b);
    parent.addChild(&c);     // full: nothing stored
    parent.addChild(0, &c);  // full: nothing stored
    EXPECT_EQ(children.count, 2);
    EXPECT_EQ(parent.getChild(0), &b);
    EXPECT_EQ(parent.getChild(1), &a);
    parent.removeChild(&b);
    EXPECT_EQ(parent.getChild(0), &a);
    parent.setChild(1, &c);
    parent.removeChild(0);
    EXPECT_EQ(parent.getChild(0), &c);
    parent.removeAllChildren();
    EXPECT_EQ(children.count, 0);

    NNode orphan;  // no children array: every operation is a no-op
    orphan.addChild(&a);
    orphan.addChild(0, &a);
    orphan.setChild(0, &a);
    orphan.removeChild(&a);
    orphan.removeChild(0);
    orphan.removeAllChildren();
    EXPECT_EQ(orphan.getChild(0), nullptr);
}

// Module prints reach standard output while this is alive.
class PrintedLog {
public:
    PrintedLog() : previousStream_(ambrel::gLogStream), previousDebug_(gsys->debugPrint) {
        ambrel::gLogStream = &stream_;
        gsys->debugPrint = 1;
    }
    // Runs before stream_ is destroyed, so gLogStream does not keep pointing at a dead stream.
    ~PrintedLog() {
        ambrel::gLogStream = previousStream_;
        gsys->debugPrint = previousDebug_;
    }

private:
    LogStream stream_;
    LogStream* previousStream_;
    int previousDebug_;
};

std::string hex(const void* p) {
    char text[16];
    // Keeps the low 32 bits as eight zero-padded digits, the form the messages use for an address:
    // 0x7ffd00001234 becomes 00001234.
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p)));
    return text;
}

TEST(NNode, FullArraysAndMissingArraysAreReported) {
    PrintedLog printed;
    NArray<NNode> children(1);
    NNode parent(&children), a, b;
    parent.addChild(&a);
    ambrel::test::StdoutCapture out;
    parent.addChild(&b);
    parent.addChild(0, &b);
    NNode orphan;
    orphan.getChild(0);
    orphan.removeAllChildren();
    EXPECT_EQ(out.take(), "nlibsystem: ?full:" + hex(&parent) + "\nnlibsystem: ?full:" + hex(&parent) +
                              "\nnlibsystem: ?getChild:children==null:this:" + hex(&orphan) +
                              "\nnlibsystem: ?removeAllChildren:children==null:this:" + hex(&orphan) + "\n");
    EXPECT_EQ(children.count, 1);
    EXPECT_EQ(parent.getChild(0), &a);
}

// The table has 1024 entries per unit of the tangent.
constexpr float kAtanStep = 1.0f / 1024.0f;

// The angle runs from 0 up to but not including a full turn, where std::atan2 would give negative
// values: (-1, 0) yields 3 pi / 2, not -pi / 2. The first argument plays the sine and the second
// the cosine, and (0, 0) yields 0.
TEST(FastAtan2, AxesAndQuadrants) {
    struct Case {
        float a, b, expected;
    };
    const std::vector<Case> cases = {
        {0, 0, 0},
        {0, 1, 0},
        {1, 0, kPi / 2},
        {0, -1, kPi},
        {-1, 0, 3 * kPi / 2},
        {1, 1, kPi / 4},
        {1, -1, 3 * kPi / 4},
        {-1, -1, 5 * kPi / 4},
        {-1, 1, 7 * kPi / 4},
        {2, 0.0001f, kPi / 2},
        {-0.0001f, 5, 0},  // a full turn wraps to 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        const float angle = fastAtan2(c.a, c.b);
        EXPECT_NEAR(angle, c.expected, kAtanStep);
        EXPECT_GE(angle, 0.0f);
        EXPECT_LT(angle, 2 * kPi);
    }
}

TEST(FastAtan2, FollowsTheArctangentWithinOneTableStep) {
    for (int degree = 0; degree < 360; degree += 7) {
        for (float radius : {0.01f, 1.0f, 250.0f}) {
            const double theta = degree * 3.141592653589793 / 180.0;
            const float a = static_cast<float>(radius * std::sin(theta));
            const float b = static_cast<float>(radius * std::cos(theta));
            double expected = std::atan2(a, b);
            // Moves the negative half of std::atan2 onto the 0 to 2 pi range of fastAtan2, so 273
            // degrees, reported as -87, becomes 273 again.
            if (expected < 0) expected += 2 * 3.141592653589793;
            double difference = std::fabs(fastAtan2(a, b) - expected);
            difference = std::fmin(difference, 2 * 3.141592653589793 - difference);  // 0 and 2 pi meet
            EXPECT_LE(difference, kAtanStep) << degree << " degrees, radius " << radius;
        }
    }
}

void expectVector(const Vector3f& v, float x, float y, float z, float tolerance = 1e-5f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

// A refused vector is left as it was, so the caller has to look at the result before treating it
// as a unit vector. The second vector has length 5, hence 3 / 5 and -4 / 5.
TEST(NVector3f, NormalizeRefusesATinyVector) {
    Vector3f tiny{0.00003f, 0.00004f, 0.0f};  // length 0.00005
    EXPECT_FALSE(NVector3f::normalize(tiny));
    EXPECT_EQ(tiny.x, 0.00003f);
    EXPECT_EQ(tiny.y, 0.00004f);

    Vector3f v{3.0f, 0.0f, -4.0f};
    EXPECT_TRUE(NVector3f::normalize(v));
    expectVector(v, 0.6f, 0.0f, -0.8f);
}

// The result is u minus its part along the unit axis k, and is not scaled to unit length. In the
// second case the dot product is 0.8, so (0.48, 0.64, 0) is taken from (0, 1, 0), leaving (-0.48,
// 0.36, 0). If nothing would remain, a substitute axis is given.
TEST(NVector3f, OrthogonaliseKeepsThePartAcrossTheAxis) {
    struct Case {
        Vector3f k, u, expected;
    };
    const std::vector<Case> cases = {
        {{0, 0, 1}, {0, 2, 3}, {0, 2, 0}},  {{0.6f, 0.8f, 0}, {0, 1, 0}, {-0.48f, 0.36f, 0}},
        {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}},  // along the axis: the y axis is taken
        {{0, 1, 0}, {0, 1, 0}, {0, 0, 1}},   // along the y axis: the z axis is taken
        {{0, -1, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        Vector3f u = c.u;
        NVector3f::orthogonalise(c.k, u);
        expectVector(u, c.expected.x, c.expected.y, c.expected.z);
    }
}

TEST(NMatrix4f, TransformPointAndRotationPart) {
    Matrix4f m;
    Bcam::initMatrixRecord(m);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(m.m[r][c], r == c ? 1.0f : 0.0f);
    }
    // A quarter turn about y, then a move by (10, 20, 30).
    m.m[0][0] = 0;
    m.m[0][2] = 1;
    m.m[2][0] = -1;
    m.m[2][2] = 0;
    m.m[0][3] = 10;
    m.m[1][3] = 20;
    m.m[2][3] = 30;
    Vector3f p{1, 2, 3};
    // Points are column vectors with the translation in the last column: x = 3 + 10, y = 2 + 20, z
    // = -1 + 30.
    NMatrix4f::transformPoint(m, p);
    expectVector(p, 13, 22, 29);

    m.m[3][0] = 5;  // whatever the bottom row held
    const Matrix4f before = m;
    NMatrix4f::makeRotationPart(m);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const float expected = r < 3 && c < 3 ? before.m[r][c] : (r == c ? 1.0f : 0.0f);
            EXPECT_EQ(m.m[r][c], expected) << r << "," << c;
        }
    }
}

void expectRows(const Matrix4f& m, const std::vector<std::vector<float>>& rows) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(m.m[r][c], rows[r][c], 1e-5f) << r << "," << c;
    }
}

TEST(NCamera, MakeMatrixIsTheLookAtWithRoll) {
    Camera camera;
    NCamera ncamera(&camera);
    struct Case {
        Vector3f eye, target;
        float roll;
        std::vector<std::vector<float>> view;
    };
    // The view rows are right, up and back, and the last column is minus the eye's dot product
    // with each. For the third case that gives -3, -(-0.8 + 1.2) = -0.4 and -(-0.6 - 1.6) = 2.2. A
    // quarter roll turns up from +y to +x.
    const std::vector<Case> cases = {
        {{0, 0, 10}, {0, 0, 0}, 0, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, -10}, {0, 0, 0, 1}}},
        {{0, 0, 10}, {0, 0, 0}, kPi / 2, {{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, -10}, {0, 0, 0, 1}}},
        // Direction (0.6, 0.8, 0): up (-0.8, 0.6, 0), back (-0.6, -0.8, 0), right = up x back = (0, 0, 1).
        {{1, 2, 3}, {4, 6, 3}, 0, {{0, 0, 1, -3}, {-0.8f, 0.6f, 0, -0.4f}, {-0.6f, -0.8f, 0, 2.2f}, {0, 0, 0, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.roll);
        ncamera.viewpoint = c.eye;
        ncamera.watchpoint = c.target;
        ncamera.roll = c.roll;
        ncamera.makeMatrix();
        expectRows(camera.view, c.view);
        Vector3f origin{0, 0, 0};
        NMatrix4f::transformPoint(camera.inverseView, origin);  // the camera's origin is the eye
        expectVector(origin, c.eye.x, c.eye.y, c.eye.z);
    }
}

TEST(NCamera, MakeMatrixWithTheEyeOnTheTargetReportsTheZeroDirection) {
    PrintedLog printed;
    ambrel::test::StdoutCapture out;
    Camera camera;
    NCamera ncamera(&camera);
    ncamera.viewpoint = ncamera.watchpoint = Vector3f{1, 2, 3};
    ncamera.makeMatrix();
    EXPECT_EQ(camera.view.m[3][3], 1.0f);
    EXPECT_EQ(out.take(), "nlibgeometry: !normalize:zero:0.000000\n");
}

TEST(NCamera, MakeAnglesFromEyeAndTarget) {
    Camera camera;
    NCamera ncamera(&camera);
    struct Case {
        Vector3f eye, target;
        float pitch, yaw;
    };
    // Yaw 0 looks along -z, pi / 2 along -x and pi along +z; pitch is positive upwards. The first
    // case drops 10 over a horizontal 10, hence -pi / 4.
    const std::vector<Case> cases = {
        {{0, 10, 0}, {0, 0, -10}, -kPi / 4, 0},
        {{10, 0, 0}, {0, 0, 0}, 0, kPi / 2},
        {{0, 0, -5}, {0, 5, 0}, kPi / 4, kPi},  // looking up
    };
    for (const auto& c : cases) {
        // A value other than 0, so the check below shows that makeAngles clears this angle itself.
        camera.angles.z = 9;
        ncamera.viewpoint = c.eye;
        ncamera.watchpoint = c.target;
        ncamera.makeAngles();
        expectVector(camera.position, c.eye.x, c.eye.y, c.eye.z);
        EXPECT_NEAR(camera.angles.x, c.pitch, kAtanStep);
        EXPECT_NEAR(camera.angles.y, c.yaw, kAtanStep);
        EXPECT_EQ(camera.angles.z, 0.0f);
    }
}

// The six values differ, so two exchanged fields or a swapped pair of points would show, and they
// are exact in binary, which allows a tolerance of 0.
TEST(NPosture3D, ReadsViewpointThenWatchpoint) {
    ambrel::test::BeWriter data;
    for (float f : {1.5f, -2.0f, 3.25f, 4.0f, 5.5f, -6.75f}) data.f32(f);
    std::vector<std::uint8_t> bytes = data.data();
    RamStream stream(bytes.data(), static_cast<int>(bytes.size()));
    NPosture3D posture;
    posture.read(stream);
    expectVector(posture.viewpoint, 1.5f, -2.0f, 3.25f, 0);
    expectVector(posture.watchpoint, 4.0f, 5.5f, -6.75f, 0);
}

TEST(NPointerTable, AllocIsZeroFilled) {
    NPointerTable table;
    NPointerTable::alloc(table, 5);
    ASSERT_EQ(table.count, 5);
    for (int i = 0; i < table.count; ++i) EXPECT_EQ(table.pointers[i], nullptr);
    delete[] table.pointers;
}

}  // namespace
