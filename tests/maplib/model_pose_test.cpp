// Model maths: joint matrices, the bind pose (any joint order, cycles, long chains) and posed
// triangles with their matrix slots, materials and normals.
#include "maplib/gameformats/model_pose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace ambrel {
namespace {

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

void expectSame(const Mtx34& a, const Mtx34& b) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(a.m[i][j], b.m[i][j], 1e-4f) << i << "," << j;
    }
}

ModelJoint joint(std::int32_t parent, Vec3 translation, Vec3 rotation = {}) {
    ModelJoint j;
    j.parent = parent;
    j.scale = {1, 1, 1};
    j.rotation = rotation;
    j.translation = translation;
    return j;
}

TEST(ModelMaths, JointMatrixScalesThenTurnsThenMoves) {
    const Mtx34 m = srtMatrix({2, 1, 1}, {0, 0, std::numbers::pi_v<float> / 2}, {5, 0, 0});
    expectNear(mulPoint(m, {1, 0, 0}), {5, 2, 0});
    expectNear(mulDir(m, {1, 0, 0}), {0, 2, 0});
    // X turns before Y: (0, 1, 0) about X by 90 degrees is (0, 0, 1), then about Y by 90 is (1, 0, 0).
    const float quarter = std::numbers::pi_v<float> / 2;
    expectNear(mulPoint(srtMatrix({1, 1, 1}, {quarter, quarter, 0}, {}), {0, 1, 0}), {1, 0, 0});
    const Mtx34 a = srtMatrix({1, 2, 3}, {0.3f, -0.2f, 1.1f}, {4, 5, 6});
    const Mtx34 b = srtMatrix({0.5f, 1, 1}, {1.0f, 0.4f, -0.7f}, {-1, 2, 0});
    expectNear(mulPoint(mulMtx(a, b), {1, 2, 3}), mulPoint(a, mulPoint(b, {1, 2, 3})));
}

TEST(ModelMaths, BindPoseDoesNotDependOnJointOrder) {
    Model parentFirst;
    parentFirst.joints = {joint(-1, {1, 0, 0}, {0, 0, 0.5f}), joint(0, {0, 2, 0}), joint(1, {0, 0, 3})};
    Model childFirst;  // the same hierarchy stored as 2, 1, 0
    childFirst.joints = {joint(1, {0, 0, 3}), joint(2, {0, 2, 0}), joint(-1, {1, 0, 0}, {0, 0, 0.5f})};
    const auto a = parentFirst.bindPose(), b = childFirst.bindPose();
    ASSERT_EQ(a.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) expectSame(a[i], b[2 - i]);
    expectNear(mulPoint(a[2], {}), mulPoint(srtMatrix({1, 1, 1}, {0, 0, 0.5f}, {1, 0, 0}), {0, 2, 3}));
}

TEST(ModelMaths, BindPoseCutsCyclesAndTreatsBadParentsAsRoots) {
    Model cycle;
    cycle.joints = {joint(1, {1, 0, 0}), joint(0, {0, 5, 0})};
    const auto pose = cycle.bindPose();
    expectSame(pose[1], srtMatrix({1, 1, 1}, {}, {0, 5, 0}));  // its parent was still in progress
    expectNear(mulPoint(pose[0], {}), {1, 5, 0});

    Model bad;
    bad.joints = {joint(-1, {1, 0, 0}), joint(7, {0, 2, 0}), joint(2, {0, 0, 3})};
    const auto p = bad.bindPose();
    expectNear(mulPoint(p[1], {}), {0, 2, 0});
    expectNear(mulPoint(p[2], {}), {0, 0, 3});
}

TEST(ModelMaths, BindPoseOfAVeryLongChainNeedsNoDeepStack) {
    constexpr int kJoints = 200000;
    Model chain;
    chain.joints.reserve(kJoints);
    for (int i = 0; i < kJoints; ++i) chain.joints.push_back(joint(i + 1 < kJoints ? i + 1 : -1, {1, 0, 0}));
    const auto pose = chain.bindPose();
    EXPECT_FLOAT_EQ(mulPoint(pose[0], {}).x, static_cast<float>(kJoints));
}

// A model of two joints: joint 1 at (0, 10, 0) under joint 0 at the origin, four positions, one
// normal, one texture coordinate and one colour, and two materials (the second hidden).
Model posable() {
    Model m;
    m.joints = {joint(-1, {0, 0, 0}), joint(0, {0, 10, 0})};
    m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    m.normals = {{0, 0, 2}};
    m.texCoords[0] = {{0.25f, 0.75f}};
    m.colours = {makeColour(1, 2, 3, 4)};
    ModelMaterial shown, hidden;
    hidden.flags = ModelMaterial::kHidden;
    m.materials = {shown, hidden};
    m.vertexMatrices = {{true, 1}, {false, 0}, {true, 9}};
    return m;
}

ModelTriangle triangle(std::int32_t slot, std::int32_t normal = 0) {
    ModelTriangle t;
    for (std::int32_t i = 0; i < 3; ++i) {
        t.corners[static_cast<std::size_t>(i)].matrixSlot = slot;
        t.corners[static_cast<std::size_t>(i)].position = i;
        t.corners[static_cast<std::size_t>(i)].normal = normal;
    }
    return t;
}

TEST(ModelMaths, PosedTrianglesFollowSlotsJointsAndMaterials) {
    Model m = posable();
    ModelMesh slotted;  // part 0 loads slot 0 = joint 1, slot 1 = an envelope, slot 2 = a joint beyond
    slotted.jointIndex = -1;
    slotted.parts = {MeshPart{{0, 1, 2, -1}, {triangle(0), triangle(1), triangle(2), triangle(20)}},
                     MeshPart{{}, {triangle(0)}}, MeshPart{{-1}, {triangle(0)}}};
    slotted.parts[0].triangles[0].corners[0].uv[0] = 0;
    slotted.parts[0].triangles[0].corners[0].colour = 0;
    ModelMesh ownJoint;
    ownJoint.jointIndex = 1;
    ownJoint.parts = {MeshPart{{}, {triangle(0, -1)}}};
    ModelMesh hidden = ownJoint, unreferenced = ownJoint;
    m.meshes = {slotted, ownJoint, hidden, unreferenced};
    m.joints[0].meshRefs = {{0, 0}, {1, 2}};
    m.joints[1].meshRefs = {{0, 1}, {1, 0}};  // mesh 0 keeps the first material that named it

    EXPECT_EQ(m.meshMaterials(), (std::vector<std::int32_t>{0, 0, 1, -1}));
    EXPECT_EQ(m.triangleCount(), 9u);
    const auto posed = posedTriangles(m);
    ASSERT_EQ(posed.size(), 7u);
    expectNear(posed[0].positions[1], {1, 10, 0});  // slot 0: joint 1
    expectNear(posed[0].normals[0], {0, 0, 1});     // normalised
    EXPECT_FLOAT_EQ(posed[0].uvs[0].v, 0.75f);
    EXPECT_EQ(posed[0].colours[0], makeColour(1, 2, 3, 4));
    EXPECT_EQ(posed[0].colours[1], kOpaqueWhite);
    expectNear(posed[1].positions[1], {1, 0, 0});   // slot 1: an envelope poses as the identity
    expectNear(posed[2].positions[1], {1, 0, 0});   // slot 2: a joint beyond the joints
    expectNear(posed[3].positions[1], {1, 0, 0});   // slot 20: the mesh's joint, none here
    expectNear(posed[4].positions[1], {1, 0, 0});   // no slots: the mesh's joint
    expectNear(posed[5].positions[1], {1, 10, 0});  // slot -1 kept slot 0 of the part before
    expectNear(posed[6].positions[1], {1, 10, 0});  // the mesh of joint 1
    // No normal on the first corner: the face normal on all three.
    for (const Vec3& n : posed[6].normals) expectNear(n, {0, -1, 0});
    EXPECT_EQ(posed[6].material, 0);
}

}  // namespace
}  // namespace ambrel
