/*
 * Checks how a DynMaterialSet animates its instance of a shape's material: colour, alpha, a TEV
 * register and a texture matrix. The fixture first fills keys into material 1 of the shape, then
 * has the set prepare its instance, which the tests reach through copy(). A frame pointer given to
 * animate sets the frame outright, while null advances it by the frame time. updateContext then
 * carries the results back into the shape's material.
 */
#include <gtest/gtest.h>

#include "src/sysBrisel/shape/dyn_material_set.h"
#include "tests/sysBrisel/shape_fixtures.h"

namespace {

// With speed 1 this step moves an animation by one frame per animate call, as from 57 to 58 below.
constexpr float kThirtiethSecond = 1.0f / 30.0f;

class MatAnimTest : public ambrel::test::ShapeTest {
protected:
    MatAnimTest() {
        shape = load(ambrel::test::sampleModel().build());
        Material& m = shape->materials[1];
        m.colourAnimFrames = 60;
        m.colourAnimSpeed = 1.0f;
        m.colourKeys.allocate(2);
        m.colourKeys[0].frame = 0;
        m.colourKeys[1].frame = 30;
        m.colourKeys[1].r.value = 200;
        m.colourKeys[1].g.value = 255;
        m.alphaKeys.allocate(1);
        m.alphaKeys[0].a.value = 77;
        // Clears the tracks of the sample model first, so that register 0 is the only one with
        // frames.
        for (TevColourTrack& track : m.tevInfo->registers) track.frameCount = 0;
        TevColourTrack& reg = m.tevInfo->registers[0];
        reg.frameCount = 30;
        reg.speed = 1.0f;
        reg.colourKeys.allocate(2);
        reg.colourKeys[0].r.value = 2000;
        reg.colourKeys[1].frame = 20;
        reg.colourKeys[1].r.value = -2000;
        MatTexture& t = m.textures[0];
        t.matrixSlot = 0;
        // Without frames the texture takes its matrix from the seven static values; the keyed
        // texture test gives the instance 60 frames instead.
        t.frameCount = 0;
        const float statics[7] = {2.0f, 1.0f, 90.0f, 1.0f, 0.0f, 0.0f, 0.0f};  // scale, angle, move, pivot
        std::copy(std::begin(statics), std::end(statics), t.transform);
        // The instance comes from the shape's material, so the keys, tracks and static values
        // above must be in place by now.
        shape->prepareMaterialInstance(set, 0);
        gsys->frameDt = kThirtiethSecond;
    }
    ~MatAnimTest() override { gsys->frameDt = 0.0f; }

    Material& copy() { return set.materials[0]; }

    Shape* shape = nullptr;
    DynMaterialSet set;
};

// Red runs from 0 at frame 0 to 200 at frame 30 along 3t^2 - 2t^3. Frame 75 wraps to 15, so t =
// 0.5 gives 100. Frame -15 has t = -0.5, where the cubic is 1, giving 200. Frame 45 has t = 1.5,
// where it is 0.
TEST_F(MatAnimTest, OverrideFramesWrapByRemainder) {
    // copy() reads element 0, so the test stops here if the set is empty.
    ASSERT_EQ(set.count, 1);
    const struct {
        float frame;
        float want;
        std::uint8_t red;
    } cases[] = {
        {75.0f, 15.0f, 100},    // midway between the keys
        {-15.0f, -15.0f, 200},  // the sign kept: the first interval evaluated outside itself
        {45.0f, 45.0f, 0},      // past the last key: still the first interval's cubic
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        set.animate(&c.frame);
        EXPECT_FLOAT_EQ(copy().colourAnimFrame, c.want);
        EXPECT_EQ(copy().colour.r, c.red);
        EXPECT_EQ(copy().colour.a, 77);  // one alpha key is copied
    }
}

TEST_F(MatAnimTest, FramesAdvanceAndWrapBeforeTheLastFrame) {
    copy().colourAnimFrame = 57.0f;
    set.animate(nullptr);
    EXPECT_FLOAT_EQ(copy().colourAnimFrame, 58.0f);
    set.animate(nullptr);
    EXPECT_FLOAT_EQ(copy().colourAnimFrame, 0.0f);  // 59 is n - 1

    // The presentation pass of a deterministic tick stands still; an override still sets the frame.
    ambrel::runModeQueries.isFirstDrawPass = [] { return false; };
    set.animate(nullptr);
    EXPECT_FLOAT_EQ(copy().colourAnimFrame, 0.0f);
    const float frame = 10.0f;
    set.animate(&frame);
    EXPECT_FLOAT_EQ(copy().colourAnimFrame, 10.0f);
}

// At frame 5 the cubic has t = -0.5 and gives 10, where holding the first key would give 0. At
// frame 25 the cubic would give 0, so the 10 there proves that the last key is held.
TEST_F(MatAnimTest, AnimatedTextureMovesAlongItsKeysAndHoldsTheLastFromItsFrameOn) {
    MatTexture& t = copy().textures[0];
    t.frameCount = 60;
    t.translationKeys.allocate(2);
    t.translationKeys[0].frame = 10;
    t.translationKeys[1].frame = 20;
    t.translationKeys[1].x.value = 10.0f;
    const struct {
        float frame;
        float moveS;
    } cases[] = {
        {15.0f, 5.0f},   // midway: the cubic's middle
        {5.0f, 10.0f},   // before the first key: the first interval's cubic, not the first key
        {25.0f, 10.0f},  // after the last key: the last key's values
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        set.animate(&c.frame);
        EXPECT_NEAR(copy().textures[0].textureMatrix[0][3], c.moveS, 1e-5f);
        EXPECT_NEAR(copy().textures[0].textureMatrix[0][0], 1.0f, 1e-6f);  // no scale keys: scale 1
    }
}

TEST_F(MatAnimTest, RegisterValuesAreClampedToTenBits) {
    const float start = 0.0f;
    set.animate(&start);
    EXPECT_EQ(copy().tevInfo->registers[0].initial[0], 1023);
    const float end = 20.0f;
    set.animate(&end);
    EXPECT_EQ(copy().tevInfo->registers[0].initial[0], -1023);
}

TEST_F(MatAnimTest, StaticTextureMatrixIsBuiltOnceAndWrittenIntoTheShape) {
    set.animate(nullptr);
    const MatTexture& t = copy().textures[0];
    EXPECT_TRUE(t.matrixBuilt);
    // Scale 2 along s after a quarter turn, moved by 1 in s.
    EXPECT_NEAR(t.textureMatrix[0][0], 0.0f, 1e-6f);
    // The scale acts after the turn: row 0 is 2 * (cos 90, -sin 90) = (0, -2) and row 1 is 1 *
    // (sin 90, cos 90) = (1, 0).
    EXPECT_NEAR(t.textureMatrix[0][1], -2.0f, 1e-6f);
    EXPECT_NEAR(t.textureMatrix[0][3], 1.0f, 1e-6f);
    EXPECT_NEAR(t.textureMatrix[1][0], 1.0f, 1e-6f);
    EXPECT_EQ(t.textureMatrix[3][3], 1.0f);

    // Once matrixBuilt is set, a new move of 50 has no effect on the matrix.
    copy().textures[0].transform[3] = 50.0f;
    set.animate(nullptr);
    EXPECT_NEAR(copy().textures[0].textureMatrix[0][3], 1.0f, 1e-6f);  // kept

    const float frame = 15.0f;
    set.animate(&frame);
    set.updateContext();
    const Material& shared = shape->materials[1];
    EXPECT_EQ(shared.colour.r, 100);
    EXPECT_EQ(shared.colour.a, 77);
    EXPECT_EQ(shared.tevInfo->registers[0].initial[0], copy().tevInfo->registers[0].initial[0]);
    EXPECT_NEAR(shared.textures[0].textureMatrix[0][1], -2.0f, 1e-6f);
}

}  // namespace
