// The per-kind cache of HD models: which kinds it serves, when the settings switch them off, and
// that each kind's file is read once per run.
#include "game/content/hd_model_kinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/content/hd_models.h"
#include "game/content/importers/ahm_file.h"
#include "platform/files.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel {
namespace {

// Bit g of this mask switches off group g. It and the counter are globals because the hooks are
// plain function pointers, made by the unary plus, so their lambdas can't capture fixture members.
std::uint32_t gDisabled = 0;
int gUploads = 0;

class HdModelKindsTest : public test::TempDirTest {
protected:
    void SetUp() override {
        test::TempDirTest::SetUp();
        // The cache outlives a test, so records left by an earlier one would hide this test's
        // files.
        resetHdModelCache();
        gDisabled = 0;
        gUploads = 0;
        hdModelHooks() = {+[] { return gDisabled; }, +[](HdModel&) { ++gUploads; }};
    }
    // The hooks and the cache are process-wide, so both are cleared before the base fixture
    // finishes.
    void TearDown() override {
        hdModelHooks() = {};
        resetHdModelCache();
        test::TempDirTest::TearDown();
    }
    // Writes the smallest useful file at the path the cache will look up: one identity bone, three
    // corners and a 1 x 1 RGBA texture.
    static void writeKind(int kind) {
        AhmPart part;
        part.vertices.resize(3);
        part.texture = {1, 1, {1, 2, 3, 4}};
        writeAhm(hdModelPath(kind),
                 {{"kosinull", std::vector<float>(hdIdentityMatrix.begin(), hdIdentityMatrix.end())}}, {part});
    }
};

TEST_F(HdModelKindsTest, GroupsSwitchOffTheirKindsAtEachCallAndKindsAbove14GiveNone) {
    for (int kind = 0; kind < kHdModelKindCount; ++kind) writeKind(kind);
    testing::internal::CaptureStdout();
    EXPECT_EQ(openHdModel(15), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // nothing loaded, no zip scan line either

    gDisabled = 1u << 3;
    testing::internal::CaptureStdout();
    // Bit 3 covers kinds 3 to 8, so these six give null and the other nine load.
    for (std::uint32_t kind = 0; kind < kHdModelKindCount; ++kind)
        EXPECT_EQ(openHdModel(kind) == nullptr, kind >= 3 && kind <= 8) << kind;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("budl_red"), std::string::npos);
    EXPECT_NE(out.find("[HD Models] loaded Load/Models/Budlet2/president.ahm: 1 parts, 1 bones\n"), std::string::npos);
    // Fifteen kinds less the six switched off leaves nine uploads.
    EXPECT_EQ(gUploads, 9);

    // Each group switches off exactly its own kinds.
    for (std::uint32_t group = 0; group < 6; ++group) {
        gDisabled = 1u << group;
        // The first pass disables group 0 only, so kinds 3 to 8 are read here for the first time.
        // Later passes get cached records.
        for (std::uint32_t kind = 0; kind < kHdModelKindCount; ++kind)
            EXPECT_EQ(openHdModel(kind) == nullptr, hdModelGroups[kind] == std::int32_t(group)) << group << " " << kind;
    }
    gDisabled = 0;
    HdModel* leaf = openHdModel(6);
    ASSERT_NE(leaf, nullptr);
    // The mask is asked again even for a record already loaded, so a change of setting takes
    // effect at the next call.
    gDisabled = 1u << 3;
    EXPECT_EQ(openHdModel(6), nullptr);
    gDisabled = 0;
    EXPECT_EQ(openHdModel(6), leaf);  // the same record at once, not read again
    // Nine uploads from the first loop plus six from the group loop. A second read of some kind
    // would push this above 15.
    EXPECT_EQ(gUploads, 15);          // each kind's textures once
}

TEST_F(HdModelKindsTest, AFileMissingAtTheFirstAskStaysMissingForTheRun) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(openHdModel(10), nullptr);
    // A valid file now exists, but the failed first ask is remembered, so the next call still
    // gives null.
    writeKind(10);
    EXPECT_EQ(openHdModel(10), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    // The file writer prints a line of its own inside the capture. Cutting there leaves just what
    // the first ask printed.
    EXPECT_EQ(out.substr(0, out.find("[HD Models] wrote")),
              "[HD Models] disabled: Load/Models/GrumpetHD/grumpet.ahm not found\n");
    EXPECT_EQ(gUploads, 0);
    resetHdModelCache();  // the next run
    testing::internal::CaptureStdout();
    EXPECT_NE(openHdModel(10), nullptr);
    testing::internal::GetCapturedStdout();
}

TEST(HdModelKindTable, MapsAndJointCountsOfTheKinds) {
    EXPECT_EQ(hdModelKinds[0].useFileBindMatrices, 0);
    EXPECT_EQ(hdModelKinds[1].useFileBindMatrices, 1);
    // Comparing addresses checks that the entry refers to the shared table itself; a copy with
    // equal values would fail.
    EXPECT_EQ(hdModelKinds[9].jointMap.data(), grumpetDwarfJointMap.data());
    EXPECT_EQ(hdModelKinds[9].jointCount, 17);
    EXPECT_EQ(hdModelKinds[10].jointMap.data(), grumpetJointMap.data());
    EXPECT_EQ(hdModelKinds[10].jointCount, 29);
    EXPECT_TRUE(hdModelKinds[7].jointMap.empty());
    EXPECT_EQ(hdModelKinds[7].jointCount, 0);
    EXPECT_EQ(hdModelKinds[14].jointMap.data(), budletJointMap.data());
    EXPECT_EQ(characterModelKind.jointCount, 12);
    EXPECT_STREQ(hdModelKinds[0].folder, "VellickHD");
    EXPECT_STREQ(hdModelKinds[0].file, "vellick_hd.ahm");
    EXPECT_STREQ(hdModelKinds[8].file, "happa_flower.ahm");
    EXPECT_STREQ(hdModelKinds[14].folder, "Budlet2");
    EXPECT_STREQ(hdModelKinds[14].file, "sprigling.ahm");
    for (const HdModelKind& kind : hdModelKinds) EXPECT_EQ(kind.cullMode, 1);
    // A kind past the table gives an empty path, not a read out of bounds.
    EXPECT_EQ(hdModelPath(20), "");
}

}  // namespace
}  // namespace ambrel
