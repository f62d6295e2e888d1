/*
 * Checks the loading of reference and leaf models from .mod files written into a temporary
 * directory. Each test builds its bytes from the sample model or the asset profile, writes them
 * out, and loads them from disk. The checks cover the skinned corners, the joint centres, and the
 * messages given when a file cannot be used. A reference model has to have exactly 12 joints and
 * at least one triangle.
 */
#include "tools/rozodevoda/fit/reference_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/mod_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace {

using ambrel::test::SampleModel;

// The tree's sample model on `joints` joints: the sample's root and arm, then joints under the root.
SampleModel sampleOn(std::size_t joints) {
    SampleModel model = ambrel::test::sampleModel();
    model.joints.resize(joints, ambrel::test::ModJoint{});
    model.jointNames.resize(joints, "extra");
    // The added joints hang on the root and no corner refers to them, so they change the joint
    // count and leave the skinned result alone.
    for (std::size_t j = 2; j < joints; ++j) model.joints[j].parent = 0;
    return model;
}

class ReferenceModelTest : public ambrel::test::TempDirTest {
protected:
    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a loader opens it.
        std::ofstream(path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_F(ReferenceModelTest, SkinsTheCornersThroughJointsAndEnvelopes) {
    write("budls/redModel.mod", sampleOn(12).build());
    mm::RefModel ref;
    std::string error;
    ASSERT_TRUE(mm::loadReferenceModel(dir(), "budls/redModel.mod", ref, error)) << error;
    EXPECT_EQ(ref.parents[1], 0);
    EXPECT_EQ(ref.parents[0], -1);
    // Row 1, column 3 holds the y translation: the arm joint sits 10 above the root.
    EXPECT_NEAR(ref.jointMatrices[1].m[1][3], 10.0f, 1e-5f);
    ASSERT_GE(ref.verts.size(), 3u);
    ASSERT_EQ(ref.verts.size() % 3, 0u);
    EXPECT_EQ(ref.triMaterial.size(), ref.verts.size() / 3);
    ASSERT_EQ(ref.textures.size(), 2u);
    EXPECT_EQ(ref.materialWords.size(), 2u);
    // The arm's triangle: its corners through joint 0, joint 1 (ten up) and the envelope.
    const mm::ImpVertex& a = ref.verts[0];
    const mm::ImpVertex& b = ref.verts[1];
    const mm::ImpVertex& c = ref.verts[2];
    EXPECT_EQ(a.pos, (mm::Vec3f{0, 0, 0}));
    EXPECT_EQ(a.joints[0], 0);
    EXPECT_EQ(a.weights[0], 1.0f);
    EXPECT_EQ(b.pos, (mm::Vec3f{100, 10, 0}));
    EXPECT_EQ(b.joints[0], 1);
    EXPECT_EQ(c.pos, (mm::Vec3f{100, 0, 40}));
    // The envelope corner keeps both of its joints with their weights. The two unused places stay
    // at joint 0 with weight 0.
    EXPECT_EQ(c.joints, (std::array<std::int32_t, 4>{0, 1, 0, 0}));
    EXPECT_EQ(c.weights, (std::array<float, 4>{0.25f, 0.75f, 0.0f, 0.0f}));
    EXPECT_EQ(ref.boundsMax[0], 100.0f);
    EXPECT_EQ(ref.bodyTop, 10.0f);
    // The centre of joint 1: the arm corner alone, and the envelope corner's three quarters.
    const mm::Vec3f centre = mm::jointCentre(ref, 1);
    // The centre is the mean of the corners weighted by their share in joint 1. Corner b counts 1
    // at z = 0 and corner c 0.75 at z = 40, so z is 30 / 1.75, about 17.14; x is 100 in both.
    EXPECT_NEAR(centre[0], 100.0f, 1e-4f);
    EXPECT_NEAR(centre[2], 40.0f * 0.75f / 1.75f, 1e-4f);
    EXPECT_EQ(mm::jointCentre(ref, 9), (mm::Vec3f{0, 0, 0}));  // moves nothing: its bind position
}

TEST_F(ReferenceModelTest, FailuresNameTheModel) {
    write("budls/nv3Model.mod", sampleOn(13).build());
    write("budls/bad.mod", {1, 2, 3});
    SampleModel faceless = sampleOn(12);
    // The 12 joints are kept, so the model passes the joint check and fails for its missing
    // triangles.
    faceless.meshes.clear();
    write("budls/faceless.mod", faceless.build());
    struct Case {
        const char* name;
        std::string error;
    };
    const Case cases[] = {
        {"budls/nv3Model.mod", "budls/nv3Model.mod: 13 joints (expected 12)"},
        {"budls/faceless.mod", "budls/faceless.mod: no triangles"},
        {"budls/bad.mod", "budls/bad.mod: "},
        {"budls/none.mod", "budls/none.mod: "},
    };
    for (const Case& c : cases) {
        mm::RefModel ref;
        std::string error;
        EXPECT_FALSE(mm::loadReferenceModel(dir(), c.name, ref, error));
        // The error is compared up to the length of the expected text. Entries that end in a space
        // are just the prefix, and the check below asks for more text after it.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error);
        if (c.error.back() == ' ') {
            EXPECT_GT(error.size(), c.error.size()) << "the reader's own message follows";
        }
    }
    mm::LeafModel leaf;
    std::string error;
    // The leaf loader takes one full path where the reference loader takes a directory and a name,
    // so its message carries the full path.
    EXPECT_FALSE(mm::loadLeafModel(path("budls/faceless.mod"), leaf, error));
    EXPECT_EQ(error, path("budls/faceless.mod") + ": no triangles");
}

TEST_F(ReferenceModelTest, TheHdProfilesModelsAreReferenceModels) {
    ASSERT_TRUE(ambrel::test::writeAssetProfile(ambrel::test::AssetProfile::Hd, path("assets")));
    for (const char* name : {"budls/nv3Model.mod", "budls/redModel.mod", "budls/bluModel.mod"}) {
        mm::RefModel ref;
        std::string error;
        EXPECT_TRUE(mm::loadReferenceModel(path("assets/dataDir"), name, ref, error)) << error;
        EXPECT_FALSE(ref.verts.empty()) << name;
        EXPECT_GT(ref.bodyTop, ref.boundsMin[1]) << name;
    }
    mm::LeafModel leaf;
    std::string error;
    EXPECT_TRUE(mm::loadLeafModel(path("assets/dataDir/budls/redModel.mod"), leaf, error)) << error;
    EXPECT_EQ(leaf.triMaterial.size() * 3, leaf.verts.size());
    // A leaf's corner has its whole weight in the first place.
    EXPECT_EQ(leaf.verts[0].weights, (std::array<float, 4>{1, 0, 0, 0}));
}

}  // namespace
