// Tying an HD model's bones to a game shape: which shapes the rig check refuses and the one line
// it prints, and the skinning matrices of the direct and the retargeted paths.
#include "game/hdmodel/hd_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/content/importers/ahm_file.h"
#include "game/gx/backends/gl_suppress.h"
#include "platform/files.h"
#include "tests/hdmodel/hd_shape_fixture.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel {
namespace {

using test::HdShapeFixture;

// A model with one bone per standard name, each bone's matrix the inverse rest matrix of the
// joint the Budlet map gives it: the bones sit exactly on the game's bind positions.
HdModel standardModel(const HdShapeFixture& fixture) {
    HdModel model;
    model.attempted = model.loaded = true;
    model.path = "budlet.ahm";
    for (const HdJointPair& pair : budletJointMap) {
        HdBone bone;
        bone.name = pair.name;
        const Matrix4f& ib = fixture.joints[std::size_t(pair.joint)].inverseRestMatrix;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) bone.matrix[std::size_t(r * 4 + c)] = ib.m[r][c];
        }
        model.bones.push_back(bone);
    }
    return model;
}

// Twelve joint names: the standard ones but "headjnt", and one more.
std::vector<std::string> namesWithoutHead() {
    std::vector<std::string> names = test::standardBoneNames();
    names.push_back("spare");
    for (std::string& name : names) {
        if (name == "headjnt") name = "kubijnt";
    }
    return names;
}

void expectNear(const HdMatrix& a, const HdMatrix& b, const std::string& what) {
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-3f) << what << " element " << i;
}

TEST(HdRigTest, ShapesTheRigCheckRefusesPrintOneLineAndSwitchTheModelOff) {
    const HdModelKind& budletRow = hdModelKinds[0];  // joint map, 12 joints
    const HdModelKind& leafRow = hdModelKinds[6];    // no joint map
    const std::vector<std::string> noHead = namesWithoutHead();
    struct Case {
        const char* what;
        int joints;
        std::vector<std::string> names;
        const HdModelKind* row;
        const char* line;  // null: accepted
    };
    const Case cases[] = {
        {"13 joints without names", 13, {}, &budletRow, "[HD Models] disabled budlet.ahm: unexpected 13-joint rig\n"},
        {"a kind without a joint map", 12, {}, &leafRow, "[HD Models] disabled budlet.ahm: unexpected 12-joint rig\n"},
        {"named without headjnt", 12, noHead, &budletRow,
         "[HD Models] disabled budlet.ahm: shape has no joint 'headjnt'\n"},
        {"12 joints by the map", 12, {}, &budletRow, nullptr},
        {"named, joint count free", 14,
         [] {
             std::vector<std::string> n = test::standardBoneNames();
             n.insert(n.begin(), {"extra1", "extra2", "extra3"});
             return n;
         }(),
         &budletRow, nullptr},
    };
    for (const Case& c : cases) {
        HdShapeFixture fixture(c.joints, c.names);
        HdModel model = standardModel(fixture);
        testing::internal::CaptureStdout();
        const bool rigged = checkHdRig(model, *c.row, fixture.shape);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(rigged, c.line == nullptr) << c.what;
        EXPECT_EQ(model.loaded, c.line == nullptr) << c.what;
        EXPECT_EQ(out, c.line != nullptr ? c.line : "") << c.what;
        if (c.line != nullptr) continue;
        for (const HdBone& bone : model.bones) {
            ASSERT_GE(bone.joint, 0) << c.what;
            if (!c.names.empty()) {
                EXPECT_EQ(c.names[std::size_t(bone.joint)], bone.name) << c.what;
            }
        }
        // The rig is settled once: a later shape is not checked again.
        HdShapeFixture other(3, {});
        EXPECT_TRUE(checkHdRig(model, *c.row, other.shape)) << c.what;
    }
}

// One white triangle on bone 0.
AhmPart onePart() {
    AhmPart part;
    part.vertices.resize(3);
    for (AhmVertex& v : part.vertices) v.weights[0] = 1;
    part.texture = {1, 1, {255, 255, 255, 255}};
    return part;
}

// A version-1 file with the standard bones, each at the identity, and one part.
void writeStandardModel(const char* path) {
    std::vector<AhmBone> bones;
    for (const std::string& name : test::standardBoneNames())
        bones.push_back({name, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}});
    const std::vector<std::uint8_t> image = ahmImage(bones, {onePart()});
    ASSERT_TRUE(platform::replaceFile(path, image.data(), image.size()));
}

class HdCharacterModelTest : public test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        resetCharacterModelCache();
        gx::setGlSuppressed(true);
    }
    void TearDown() override {
        gx::resetGlSuppression();
        resetCharacterModelCache();
        TempDirTest::TearDown();
    }
};

// An installed character whose model names a joint the shape lacks is reported once and then
// left to the game's own shape, without reading or printing again.
TEST_F(HdCharacterModelTest, AMissingJointIsReportedOnceThenTheCallerDrawsTheShape) {
    writeStandardModel("character.ahm");
    HdShapeFixture fixture(12, namesWithoutHead());
    test::HeadlessGraphics gfx;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(attachCharacterModel(gfx, fixture.shape, "character.ahm", 0xFFFFFFFFu, 0));
    EXPECT_FALSE(attachCharacterModel(gfx, fixture.shape, "character.ahm", 0xFFFFFFFFu, 0));
    Matrix4f leaf{};
    EXPECT_FALSE(characterLeafMatrix(fixture.shape, "character.ahm", leaf));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[HD Models] loaded character.ahm: 1 parts, 11 bones\n"
              "[HD Models] disabled character.ahm: shape has no joint 'headjnt'\n");
}

// Version-1 files have no model flags, so the leaf follows the shape's own stem joint even for
// a model that loads and rigs.
TEST_F(HdCharacterModelTest, TheLeafFrameNeedsARetargetedModel) {
    writeStandardModel("plain.ahm");
    HdShapeFixture fixture(12, {});
    Matrix4f leaf{};
    EXPECT_FALSE(characterLeafMatrix(fixture.shape, "plain.ahm", leaf));
    test::HeadlessGraphics gfx;
    EXPECT_TRUE(attachCharacterModel(gfx, fixture.shape, "plain.ahm", 0xFFFFFFFFu, 0));
    EXPECT_FALSE(characterLeafMatrix(fixture.shape, "", leaf));
}

// A retargeted character's leaf sits on its skeleton's stem tip: at the bind pose, with the bones
// on the game's bind positions, that is the shape's own joint 6.
TEST_F(HdCharacterModelTest, ARetargetedCharactersLeafSitsOnItsStemTip) {
    HdShapeFixture fixture(12, {});
    const HdModel rig = standardModel(fixture);
    std::vector<AhmBone> bones;
    for (const HdBone& bone : rig.bones) bones.push_back({bone.name, {bone.matrix.begin(), bone.matrix.end()}});
    AhmPart part = onePart();
    part.flags = kAhmDoubleSided;
    std::vector<std::uint8_t> image = ahmImage(bones, {part});
    // Version 3: the model flags follow the counts; bit 0 retargets.
    constexpr std::size_t kVersion = 4, kModelFlags = 16;
    ASSERT_EQ(image[kVersion], 2);
    image[kVersion] = 3;
    image.insert(image.begin() + kModelFlags, {1, 0, 0, 0});
    ASSERT_TRUE(platform::replaceFile("retargeted.ahm", image.data(), image.size()));
    Matrix4f leaf{};
    ASSERT_TRUE(characterLeafMatrix(fixture.shape, "retargeted.ahm", leaf));
    expectNear(hdMatrixOf(leaf), hdMatrixOf(fixture.current[6]), "leaf");
    EXPECT_FLOAT_EQ(leaf.m[3][3], 1.0f);
    test::HeadlessGraphics gfx;
    EXPECT_TRUE(attachCharacterModel(gfx, fixture.shape, "retargeted.ahm", 0xFFFFFFFFu, 0));
}

// Forgotten characters' models (the captains changed) are read again from their files on next
// use, and take the texture slots the forgotten ones held instead of new ones.
TEST_F(HdCharacterModelTest, ForgottenModelsAreReadAnewInTheirTextureSlots) {
    writeStandardModel("first.ahm");
    writeStandardModel("second.ahm");
    static std::vector<unsigned> uploaded;
    static unsigned nextSlot;
    uploaded.clear();
    nextSlot = 100;
    const HdModelHooks saved = hdModelHooks();
    hdModelHooks().uploadTextures = [](HdModel& model) {
        for (HdPart& part : model.parts) {
            if (part.texture == 0) part.texture = ++nextSlot;
            uploaded.push_back(part.texture);
        }
    };
    HdShapeFixture fixture(12, {});
    test::HeadlessGraphics gfx;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(attachCharacterModel(gfx, fixture.shape, "first.ahm", 0xFFFFFFFFu, 0));
    EXPECT_TRUE(attachCharacterModel(gfx, fixture.shape, "second.ahm", 0xFFFFFFFFu, 0));
    const unsigned slotsMade = nextSlot;
    resetCharacterModelCache();
    EXPECT_TRUE(attachCharacterModel(gfx, fixture.shape, "second.ahm", 0xFFFFFFFFu, 0));
    EXPECT_TRUE(attachCharacterModel(gfx, fixture.shape, "first.ahm", 0xFFFFFFFFu, 0));
    const std::string out = testing::internal::GetCapturedStdout();
    hdModelHooks() = saved;
    EXPECT_EQ(out,
              "[HD Models] loaded first.ahm: 1 parts, 11 bones\n[HD Models] loaded second.ahm: 1 parts, 11 bones\n"
              "[HD Models] loaded second.ahm: 1 parts, 11 bones\n[HD Models] loaded first.ahm: 1 parts, 11 bones\n");
    ASSERT_EQ(uploaded.size(), 4u);
    EXPECT_EQ(nextSlot, slotsMade) << "no new slot";
    const std::set<unsigned> first{uploaded[0], uploaded[1]};
    const std::set<unsigned> again{uploaded[2], uploaded[3]};
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(again, first);
}

TEST(HdRigTest, RetargetingAtTheBindPoseEqualsTheDirectPath) {
    HdShapeFixture fixture(12, {});
    // A joint whose parent is listed after it, or is itself, is a root.
    fixture.joints[3].parentIndex = 3;
    fixture.joints[5].parentIndex = 8;
    HdModel model = standardModel(fixture);
    ASSERT_TRUE(checkHdRig(model, hdModelKinds[0], fixture.shape));
    std::vector<HdMatrix> skin(model.bones.size());
    std::vector<HdMatrix> frames;
    retargetSkeleton(model, fixture.shape, skin, &frames);
    ASSERT_EQ(frames.size(), 12u);
    for (std::size_t b = 0; b < model.bones.size(); ++b) {
        const int j = model.bones[b].joint;
        Matrix4f direct;
        fixture.current[std::size_t(j)].multiplyTo(fixture.joints[std::size_t(j)].inverseRestMatrix, direct);
        expectNear(skin[b], hdMatrixOf(direct), model.bones[b].name);
    }
    for (std::size_t j = 0; j < frames.size(); ++j) expectNear(frames[j], hdMatrixOf(fixture.current[j]), "frame");
}

TEST(HdRigTest, TheLaterBoneOnAJointSetsItsBindPosition) {
    HdShapeFixture fixture(12, {});
    const auto frames = [&fixture](HdModel model) {
        EXPECT_TRUE(checkHdRig(model, hdModelKinds[0], fixture.shape));
        std::vector<HdMatrix> skin(model.bones.size());
        std::vector<HdMatrix> out;
        retargetSkeleton(model, fixture.shape, skin, &out);
        return out;
    };
    const HdModel plain = standardModel(fixture);
    constexpr std::size_t kSpineBone = 4, kSpineJoint = 1;  // "sebonjnt", the root's child
    ASSERT_EQ(plain.bones[kSpineBone].name, "sebonjnt");
    // The spine's bone with its bind position 3 further along x.
    HdBone moved = plain.bones[kSpineBone];
    moved.matrix[3] -= 3.0f;
    HdModel movedOnly = plain;
    movedOnly.bones[kSpineBone] = moved;
    HdModel both = plain;
    both.bones.push_back(moved);
    const HdMatrix plainFrame = frames(plain)[kSpineJoint];
    const HdMatrix movedFrame = frames(movedOnly)[kSpineJoint];
    expectNear(frames(both)[kSpineJoint], movedFrame, "the later bone's position");
    const float dx = movedFrame[3] - plainFrame[3], dy = movedFrame[7] - plainFrame[7],
                dz = movedFrame[11] - plainFrame[11];
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 3.0f, 1e-3f) << "the joint's frame stands at the moved bone";
}

TEST(HdRigTest, InverseAffineOfASingularMatrixIsTheIdentity) {
    const HdMatrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    expectNear(inverseAffine({1, 2, 3, 4, 2, 4, 6, 5, 0, 0, 1, 6}), identity, "singular");
    const HdMatrix m = {0, -2, 0, 1, 2, 0, 0, 2, 0, 0, 0.5f, 3};
    const HdMatrix inverse = inverseAffine(m);
    // inverse x m is the identity.
    HdMatrix back{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            float v = 0;
            for (int k = 0; k < 3; ++k) v += inverse[std::size_t(r * 4 + k)] * m[std::size_t(k * 4 + c)];
            if (c == 3) v += inverse[std::size_t(r * 4 + 3)];
            back[std::size_t(r * 4 + c)] = v;
        }
    }
    expectNear(back, identity, "inverse x m");
}

}  // namespace
}  // namespace ambrel
