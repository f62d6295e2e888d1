/*
 * Feeds hand-built fits to mm::checkModel and compares the parts and notes it returns, without
 * reading a model from disk. The fixture holds the four inputs in a state that raises no pose or
 * size note; a test changes some of them, adds triangles and then calls check(), which sees
 * whatever the members hold at that moment. Notes are matched by position, so their order is part
 * of what is tested.
 */
#include "tools/rozodevoda/fit/model_check.h"

#include <gtest/gtest.h>

#include "maplib/document/text_table.h"

namespace {

class ModelCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The notes are compared as exact English text, so the language must be set before any
        // check runs.
        ambrel::setLanguageSpanish(0);
        model.materials.resize(1);
        reference.boundsMin = {0, 0, 0};
        // Level with the fit's top of 2 below, so that no size note appears.
        reference.bodyTop = 2.0f;
        fit.boundsMax = {1, 2, 1};
        // Neck above pelvis and right shoulder at a smaller x than the left: a pose that raises no
        // note.
        fit.markers.points[0] = {0, 1, 0};         // pelvis
        fit.markers.points[1] = {0, 1.6f, 0};      // neck
        fit.markers.points[3] = {-0.3f, 1.5f, 0};  // right shoulder
        fit.markers.points[4] = {0.3f, 1.5f, 0};   // left shoulder
    }

    // Appends unindexed triangles: three entries in verts for one in triMaterial, a ratio that has
    // to hold. Calls add up, so a test that needs a fresh count clears both vectors first.
    void addTriangles(std::size_t count, std::int32_t material = 0) {
        for (std::size_t t = 0; t < count; ++t) {
            mm::ImpVertex a, b, c;
            b.pos = {1, 0, 0};
            c.pos = {0, 1, 0};
            b.uv = {1, 0};
            c.uv = {0, 1};
            fit.verts.insert(fit.verts.end(), {a, b, c});
            fit.triMaterial.push_back(material);
        }
    }

    mm::CheckResult check() const { return mm::checkModel(model, fit, reference, settings); }

    mm::ImpModel model;
    mm::FitResult fit;
    mm::RefModel reference;
    mm::CheckSettings settings;
};

TEST_F(ModelCheckTest, TwoPlainTrianglesMakeOnePartWithAColourTextureAndArePerfect) {
    model.materials[0].baseColor = {1.0f, 0.5f, 0.0f, 1.0f};
    addTriangles(2);
    const mm::CheckResult r = check();
    ASSERT_EQ(r.checkItems.size(), 1u);
    EXPECT_EQ(r.checkItems[0].verts.size(), 6u);
    EXPECT_EQ(r.checkItems[0].flags, 0);
    ASSERT_EQ(r.checkItems[0].texture.width, 4);
    ASSERT_EQ(r.checkItems[0].texture.height, 4);
    // 4 x 4 pixels of 4 bytes are 64 bytes. Green is 0.5 * 255 = 127.5, which rounds up to 128.
    for (std::size_t i = 0; i < 64; i += 4) {
        EXPECT_EQ(std::vector<std::uint8_t>(r.checkItems[0].texture.pixels.begin() + std::ptrdiff_t(i),
                                            r.checkItems[0].texture.pixels.begin() + std::ptrdiff_t(i) + 4),
                  (std::vector<std::uint8_t>{255, 128, 0, 255}));
    }
    ASSERT_GE(r.checkNotes.size(), 2u);
    EXPECT_EQ(r.checkNotes[0].text, "2 triangles: perfect.");
    EXPECT_EQ(r.checkNotes[0].severity, 0);
    // The fit does not claim a skeleton here, hence the note on automatic weights. A third note
    // would mean that the fixture's pose or size is no longer neutral.
    EXPECT_EQ(r.checkNotes[1].text.rfind("Automatic weights", 0), 0u);
    EXPECT_EQ(r.checkNotes.size(), 2u);
}

TEST_F(ModelCheckTest, BudletTriangleCountsGiveTheirSeverity) {
    struct Case {
        std::size_t triangles;
        std::int32_t severity;
        const char* text;
    };
    // 2000 itself still counts as perfect, and 12000 is the last count that is slow rather than
    // too many.
    const Case cases[] = {
        {2000, 0, "2000 triangles: perfect for 100 Budlet."},
        {5001, 1, "5001 triangles: slow with many Budlet (under 2,000 is best)."},
        {12000, 1, "12000 triangles: slow with many Budlet (under 2,000 is best)."},
        {12001, 2, "12001 triangles: too many for 100 Budlet. Lower the count in step 1 (Apply)."},
    };
    settings.budletTarget = true;
    for (const Case& c : cases) {
        // Without clearing, the second case would check 2000 + 5001 triangles.
        fit.verts.clear();
        fit.triMaterial.clear();
        addTriangles(c.triangles);
        const mm::CheckResult r = check();
        ASSERT_FALSE(r.checkNotes.empty());
        EXPECT_EQ(r.checkNotes[0].text, c.text);
        EXPECT_EQ(r.checkNotes[0].severity, c.severity);
    }
}

TEST_F(ModelCheckTest, NineMaterialsPackTheTwoSmallestIntoOneSharedTexture) {
    model.materials.resize(9);
    for (std::int32_t m = 0; m < 9; ++m) {
        model.materials[std::size_t(m)].baseColor = {static_cast<float>(m) / 8.0f, 0, 0, 1};
        // Materials 0 and 1 get one triangle, the other seven get two: 2 * 1 + 7 * 2 = 16 in all.
        addTriangles(m < 2 ? 1 : 2, m);
    }
    model.materials[0].doubleSided = true;
    // Indexed by material, here shorter than the material list. Material 0 is double-sided and
    // material 1 untinted, so the shared part must carry the flags of both.
    settings.noTint = {0, 1};
    const mm::CheckResult r = check();
    ASSERT_EQ(r.checkItems.size(), 8u);
    // Materials 2 to 8 keep seven parts of their own, and the shared part comes after them.
    const mm::GamePart& shared = r.checkItems.back();
    EXPECT_EQ(shared.verts.size(), 6u);
    EXPECT_EQ(shared.flags, mm::kPartDoubleSided | mm::kPartNoTint);
    EXPECT_EQ(shared.texture.width, 2 * 512);
    EXPECT_EQ(shared.texture.height, 512);
    // The second packed material's corner (1, 0) lands at the right edge of the second cell.
    EXPECT_FLOAT_EQ(shared.verts[4].uv[0], (512.0f + 0.5f + 511.0f) / 1024.0f);
    EXPECT_EQ(shared.texture.pixels[4 * 512], 32);  // the second cell shows 1/8 red
    ASSERT_FALSE(r.checkNotes.empty());
    EXPECT_EQ(r.checkNotes[0].text, "2 small materials share one texture (the game takes 8 parts).");
    EXPECT_EQ(r.checkNotes[1].text, "16 triangles: perfect.");
}

TEST_F(ModelCheckTest, VertexColoursBakeIntoAPaletteAndMaskAlphaCutsAtTheCutoff) {
    model.materials.resize(2);
    model.materials[0].vertexColors = true;
    addTriangles(18);
    for (std::size_t t = 0; t < 18; ++t) {
        // Triangle 17 differs from triangle 0 only below the top five bits.
        const float red = t == 17 ? 3.0f / 255.0f : static_cast<float>(t * 8) / 255.0f;
        for (std::size_t k = 0; k < 3; ++k) fit.verts[3 * t + k].color = {red, 0.0f, 0.0f, 1.0f};
    }
    model.materials[1].alphaMode = mm::kAlphaMask;
    model.materials[1].alphaCutoff = 0.5f;
    model.materials[1].texture = RgbaImage{2, 1, {10, 20, 30, 127, 10, 20, 30, 126}};
    addTriangles(1, 1);
    const mm::CheckResult r = check();
    ASSERT_EQ(r.checkItems.size(), 2u);
    // Reds 0, 8, ... 128 are 17 colours, and the smallest square that holds them is 5 x 5.
    EXPECT_EQ(r.checkItems[0].texture.width, 5);
    // Red 3 falls together with red 0, so triangle 17 points at the centre of cell 0: 0.5 / 5 =
    // 0.1. Cell 16 is column 1, row 3, with its centre at 1.5 / 5 = 0.3 and 3.5 / 5 = 0.7.
    EXPECT_FLOAT_EQ(r.checkItems[0].verts[3 * 17].uv[0], 0.1f);
    EXPECT_FLOAT_EQ(r.checkItems[0].verts[3 * 16].uv[0], 0.3f);
    EXPECT_FLOAT_EQ(r.checkItems[0].verts[3 * 16].uv[1], 0.7f);
    EXPECT_EQ(r.checkItems[0].texture.pixels[4 * 16], 128);
    // Alpha 127 becomes solid and 126 clear, although 127 / 255 is slightly under the cutoff of
    // 0.5. The colour bytes stay even where the pixel is cut.
    EXPECT_EQ(r.checkItems[1].texture.pixels, (std::vector<std::uint8_t>{10, 20, 30, 255, 10, 20, 30, 0}));
}

TEST_F(ModelCheckTest, PoseErrorsSizeAndImportNotesFollowTheCount) {
    // Equal values are enough: shoulders at the same x count as crossed, and a neck level with the
    // pelvis counts as below it.
    fit.markers.points[4][0] = fit.markers.points[3][0];
    fit.markers.points[0][1] = fit.markers.points[1][1];
    reference.bodyTop = 0.0f;  // a zero-height reference divides by 0.001
    // Import notes are split at line ends; the empty line gives no note, and the others come last
    // with severity 1.
    model.notes = "a\n\nb\n";
    fit.usesSkeleton = true;
    fit.recognisedShare = 0.5f;
    fit.note = "2 bones not recognised.";
    addTriangles(20001);
    const mm::CheckResult r = check();
    std::vector<std::pair<std::int32_t, std::string>> got;
    for (const mm::CheckMsg& m : r.checkNotes) got.emplace_back(m.severity, m.text);
    const std::vector<std::pair<std::int32_t, std::string>> want = {
        {1, "20001 triangles: fine on PC; under 20,000 is best on Android."},
        {1, "Only part of the skeleton is recognised; try \"Automatic weights\" if something moves oddly."},
        {0, "2 bones not recognised."},
        {1, "Very different size from Vellick: the game still collides and picks up like Vellick."},
        {2, "The shoulders are crossed: turn the model 180° or move the dots."},
        {2, "The neck is below the pelvis: is the model lying down?"},
        {1, "a"},
        {1, "b"},
    };
    EXPECT_EQ(got, want);
}

TEST_F(ModelCheckTest, NoTrianglesIsTheOnlyError) {
    // Two vertices are less than one triangle. The check then stops at the error, without the
    // notes on weights or pose.
    fit.verts.resize(2);
    const mm::CheckResult r = check();
    EXPECT_TRUE(r.checkItems.empty());
    ASSERT_EQ(r.checkNotes.size(), 1u);
    EXPECT_EQ(r.checkNotes[0].severity, 2);
    EXPECT_EQ(r.checkNotes[0].text, "No model loaded.");
}

}  // namespace
