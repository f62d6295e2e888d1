/*
 * Builds AHM images from a small two-triangle part and checks them twice: by raw words at known
 * offsets, and through the game's reader, so that writer and reader have to agree. The checks'
 * notes decide first whether a build may start. Joint positions come from the fit and bind
 * rotations from the reference model, and together they give each bone's inverse matrix. A refused
 * build must leave the caller's bytes alone and put the reason in the error text.
 */
#include "tools/rozodevoda/fit/ahm_build.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/content/importers/ahm_file.h"
#include "maplib/document/text_table.h"

namespace {

// One part of two triangles with a 4 x 4 texture, joints by game joint index.
mm::CheckResult twoTriangles() {
    mm::CheckResult checks;
    mm::GamePart part;
    for (int c = 0; c < 6; ++c) {
        // Only x differs between the six vertices, so a vertex read back is known by it: vertex 5
        // has x 5.
        mm::ImpVertex v;
        v.pos = {float(c), 1, 2};
        v.uv = {0.5f, 0.25f};
        v.joints = {2, 3, 11, 0};  // head, the joint without a bone, left leg, pelvis
        v.weights = {0.5f, 0.2f, 0.3f, 0.0f};
        part.verts.push_back(v);
    }
    part.texture.width = 4;
    part.texture.height = 4;
    // 4 x 4 pixels of 4 bytes are 64 bytes, the last term of the image's size below.
    part.texture.pixels.assign(64, 200);
    part.flags = mm::kPartDoubleSided;
    checks.checkItems.push_back(part);
    checks.checkNotes.push_back({1, "a warning does not block"});
    return checks;
}

// Copies the four bytes because the offset need not be aligned for a 32-bit read. The caller must
// keep at + 4 within the bytes.
std::uint32_t u32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

TEST(AhmBuildTest, TwoTrianglesMakeTheVersionThreeImageTheGameReads) {
    mm::FitResult fit;
    mm::RefModel reference;  // identity bind rotations
    fit.jointPos[2] = {1, 2, 3};
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(mm::buildAhm(twoTriangles(), fit, reference, bytes, error)) << error;
    // The 804 bytes of bones are eleven matrices of sixteen floats (704), the 89 letters of the
    // names and one more byte for each name. A vertex is 13 floats, so 52 bytes: position 3,
    // texture coordinates 2, joints 4 and weights 4.
    ASSERT_EQ(bytes.size(), 1220u);  // 20 + 804 + 20 + 52 * 6 + 64
    EXPECT_EQ(std::memcmp(bytes.data(), "AHM1", 4), 0);
    EXPECT_EQ(u32At(bytes, 4), 3u);
    EXPECT_EQ(u32At(bytes, 8), 11u);
    EXPECT_EQ(u32At(bytes, 12), 1u);
    EXPECT_EQ(u32At(bytes, 16), 1u);

    const auto model = ambrel::readAhm(bytes);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->options, 1u);
    const std::vector<std::string> names = {"kosinull", "sebonjnt", "headjnt",   "happajnt1", "happajnt2", "happajnt3",
                                            "rhandjnt", "lhandjnt", "legcentre", "rlegjnt",   "llegjnt"};
    ASSERT_EQ(model->bones.size(), names.size());
    for (std::size_t b = 0; b < names.size(); ++b) EXPECT_EQ(model->bones[b].name, names[b]);
    // An identity bind rotation gives the identity with the translation -p.
    const std::vector<float> head = {1, 0, 0, -1, 0, 1, 0, -2, 0, 0, 1, -3, 0, 0, 0, 1};
    // The matrix is stored row by row, so the translation stands at places 3, 7 and 11.
    EXPECT_EQ(model->bones[2].matrix, head);

    const ambrel::AhmPart& part = model->parts.at(0);
    EXPECT_EQ(part.flags, 2u);
    EXPECT_EQ(part.vertices.size(), 6u);
    const ambrel::AhmVertex& v = part.vertices[5];
    EXPECT_EQ(v.position[0], 5.0f);
    EXPECT_EQ(v.u, 0.5f);
    EXPECT_EQ(v.v, 0.25f);
    // Head is bone 2, joint 3 has no bone (bone 0, weight 0), left leg is bone 10, a zero weight bone 0.
    EXPECT_EQ(v.joints[0], 2.0f);
    EXPECT_EQ(v.weights[0], 0.5f);
    EXPECT_EQ(v.joints[1], 0.0f);
    // The weight of the joint without a bone is dropped and the others are not scaled up for it:
    // 0.5 and 0.3 stay as they were and add up to 0.8.
    EXPECT_EQ(v.weights[1], 0.0f);
    EXPECT_EQ(v.joints[2], 10.0f);
    EXPECT_EQ(v.weights[2], 0.3f);
    EXPECT_EQ(v.joints[3], 0.0f);
    EXPECT_EQ(v.weights[3], 0.0f);
    EXPECT_EQ(part.texture.rgba, std::vector<std::uint8_t>(64, 200));
}

TEST(AhmBuildTest, ARotatedBindPoseIsInvertedAndASingularOneBecomesTheIdentity) {
    mm::FitResult fit;
    mm::RefModel reference;
    // Joint 0 turned a quarter about y; joint 1 with a zero rotation.
    reference.jointMatrices[0].m = {{{0, 0, 1, 9}, {0, 1, 0, 9}, {-1, 0, 0, 9}}};
    reference.jointMatrices[1].m = {{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}};
    // The translation comes from these positions. The 9s in the last column of the bind matrix
    // must not show up in the result.
    fit.jointPos[0] = {1, 0, 0};
    fit.jointPos[1] = {4, 5, 6};
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(mm::buildAhm(twoTriangles(), fit, reference, bytes, error));
    const auto model = ambrel::readAhm(bytes);
    ASSERT_TRUE(model);
    // R^-1 is R transposed; the translation is -R^-1 p = -(0, 0, 1).
    const std::vector<float> pelvis = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1};
    EXPECT_EQ(model->bones[0].matrix, pelvis);
    const std::vector<float> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The whole matrix falls back to the identity, so the position (4, 5, 6) leaves no translation
    // either.
    EXPECT_EQ(model->bones[1].matrix, identity);
}

TEST(AhmBuildTest, AnErrorOrNoPartsRefusesAndKeepsTheOldBytes) {
    ambrel::setLanguageSpanish(0);
    mm::FitResult fit;
    mm::RefModel reference;
    mm::CheckResult withError = twoTriangles();
    // Severity 2 is an error and blocks the build, while the severity 1 note of twoTriangles lets
    // the other tests build.
    withError.checkNotes.push_back({2, "too many triangles"});
    mm::CheckResult empty;
    for (const mm::CheckResult* checks : {&withError, &empty}) {
        // Filled beforehand, so a refusal that cleared or partly wrote the output would be
        // noticed.
        std::vector<std::uint8_t> bytes = {7, 7};
        std::string error;
        EXPECT_FALSE(mm::buildAhm(*checks, fit, reference, bytes, error));
        EXPECT_EQ(error, "the model has errors (in red)");
        EXPECT_EQ(bytes, (std::vector<std::uint8_t>{7, 7}));
    }
    // The message follows the language flag at the time of the build. The flag is the process's,
    // so it goes back to 0 at the end.
    ambrel::setLanguageSpanish(1);
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(mm::buildAhm(empty, fit, reference, bytes, error));
    EXPECT_EQ(error, "el modelo tiene errores (en rojo)");
    ambrel::setLanguageSpanish(0);
}

}  // namespace
