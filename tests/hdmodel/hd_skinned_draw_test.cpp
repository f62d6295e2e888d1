// The CPU skinning of an HD model's vertices, the opaque and translucent classes of its parts, and
// the draw through the graphics layer: what reaches the screen and the state left behind.
#include "game/hdmodel/hd_skinned_draw.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/gx/draw/gl_appliers.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_state.h"
#include "game/gx/state/readable_memory.h"
#include "platform/system_info.h"
#include "tests/gx/gx_gl_test.h"
#include "tests/support/headless_graphics.h"

namespace ambrel {
namespace {

constexpr float kTolerance = 1e-5f;

// The descriptor history reads its switch once, on the first descriptor call of the process: set
// before any test runs.
const bool kWildVertsOn = (platform::setEnv("BUDLET_WILD_VERTS", "1"), true);
// Three rows of four, with the translation in the last column: a bone that moves by 10 along x has
// its 10 in the fourth place.
const HdMatrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

// Gives the first weight slot the full weight and points the normal along +z. The remaining fields
// keep what HdVertex itself gives them, so a test that needs particular bones sets them
// afterwards.
HdVertex vertexAt(float x, float y, float z) {
    HdVertex v;
    v.position[0] = x;
    v.position[1] = y;
    v.position[2] = z;
    v.normal[2] = 1;
    v.weights[0] = 1;
    return v;
}

TEST(HdSkinnedDrawTest, VerticesFollowTheirWeightedBones) {
    // Bone 0 moves by (10, 0, 0); bone 1 turns a quarter about z and shrinks to a hundred-thousandth.
    const std::vector<HdMatrix> skin = {{1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0},
                                        {0, -1e-6f, 0, 0, 1e-6f, 0, 0, 0, 0, 0, 1e-6f, 0}};
    struct Case {
        const char* what;
        float weights[4];
        std::uint8_t bones[4];
        float normal[3];
        float position[3];
        float skinnedNormal[3];
    };
    // Each case skins the point (1, 2, 3). At half weight bone 0 gives 0.5 * (1 + 10, 2, 3) =
    // (5.5, 1, 1.5), where renormalising would give (11, 2, 3). The skin holds two bones, so index
    // 2 is the first one out of range and its weight of 0.5 adds nothing. Normals usually come
    // back at unit length, (0, 0, 2) as (0, 0, 1), but the shrinking bone turns (1, 0, 0) into (0,
    // 1e-6, 0), which must not be scaled up to (0, 1, 0).
    const Case cases[] = {
        {"no weights: the origin, the normal kept", {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 3, 4}, {0, 0, 0}, {0, 3, 4}},
        {"one bone", {1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 2}, {11, 2, 3}, {0, 0, 1}},
        {"halves, not renormalised", {0.5f, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0}, {5.5f, 1, 1.5f}, {1, 0, 0}},
        {"a bone equal to the count is skipped", {1, 0.5f, 0, 0}, {0, 2, 0, 0}, {0, 1, 0}, {11, 2, 3}, {0, 1, 0}},
        {"a tiny normal is sent as it is",
         {0, 1, 0, 0},
         {0, 1, 0, 0},
         {1, 0, 0},
         {-2e-6f, 1e-6f, 3e-6f},
         {0, 1e-6f, 0}},
    };
    for (const Case& c : cases) {
        HdVertex v = vertexAt(1, 2, 3);
        for (int i = 0; i < 4; ++i) {
            v.weights[i] = c.weights[i];
            v.bones[i] = c.bones[i];
        }
        for (int i = 0; i < 3; ++i) v.normal[i] = c.normal[i];
        const HdSkinnedVertex out = skinHdVertex(v, skin);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(out.position[i], c.position[i], kTolerance) << c.what << " position " << i;
            EXPECT_NEAR(out.normal[i], c.skinnedNormal[i], 1e-6f) << c.what << " normal " << i;
        }
    }
}

TEST(HdSkinnedDrawTest, APartIsTranslucentWhenMoreThanOneTexelInTwentyIsSeeThrough) {
    struct Case {
        std::size_t texels;
        std::size_t below240;
        std::uint8_t alpha;
        bool translucent;
    };
    // Both limits are tested from either side. 5 texels of 100 are exactly one in twenty and still
    // opaque, while 6 are too many; an alpha of 239 counts as see-through and 240 does not. A part
    // without texels is opaque.
    const Case cases[] = {
        {100, 5, 239, false}, {100, 6, 239, true}, {100, 6, 240, false}, {20, 2, 0, true}, {0, 0, 0, false}};
    for (const Case& c : cases) {
        HdPart part;
        part.texels.assign(c.texels * 4, 255);
        // Texels are four bytes each with alpha last, so only the alpha of the first below240
        // texels changes and the others stay at 255.
        for (std::size_t t = 0; t < c.below240; ++t) part.texels[t * 4 + 3] = c.alpha;
        EXPECT_EQ(hdPartTranslucent(part), c.translucent) << c.below240 << " of " << c.texels << " at " << int(c.alpha);
    }
    HdPart cut;
    cut.texels = {0, 0, 0};  // less than one texel: opaque
    EXPECT_FALSE(hdPartTranslucent(cut));
}

class HdSkinnedGlTest : public gx::test::GxGlTest {
protected:
    // A part of two triangles over the whole screen (the view is the identity here), one texel of
    // `rgba`.
    static HdPart screenPart(std::vector<std::uint8_t> rgba, std::uint32_t flags = 0) {
        HdPart part;
        // The two triangles share the diagonal from (-1, -1) to (1, 1), so together they cover the
        // whole square and pixel (0, 0) lies inside the part.
        const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) part.vertices.push_back(vertexAt(c[0], c[1], 0));
        part.width = part.height = 1;
        part.texels = std::move(rgba);
        part.flags = flags;
        return part;
    }
    test::HeadlessGraphics gfx_;
};

TEST_F(HdSkinnedGlTest, TheModelIsDrawnTexturedAndAHighlightFadesItToWhite) {
    HdModel model;
    // One bone, to match the single matrix passed to the draw.
    model.bones.resize(1);
    model.parts.push_back(screenPart({200, 40, 20, 255}));
    uploadHdModelTextures(model);
    // Name 0 is OpenGL's default texture, so a part still at 0 has no texture of its own and the
    // colours read below would prove nothing.
    ASSERT_NE(model.parts[0].texture, 0u);
    const HdModelKind& row = hdModelKinds[0];
    // With a white colour and a highlight of 0 the texel should reach the screen unchanged, within
    // 3 steps of 255 for rounding.
    drawHdModelSkinned(gfx_, model, row, std::vector<HdMatrix>{kIdentity}, 0xFFFFFFFFu, 0);
    EXPECT_EQ(gx::context().state.tevStageCount, 1);
    const test::Rgba plain = pixelAt(0, 0);
    EXPECT_NEAR(plain.r, 200, 3);
    EXPECT_NEAR(plain.g, 40, 3);
    EXPECT_NEAR(plain.b, 20, 3);
    EXPECT_EQ(model.parts[0].translucency, 0);
    // Separates the two draws, so that the white read next comes from the highlighted one.
    gx::flushAndClear(true);
    drawHdModelSkinned(gfx_, model, row, std::vector<HdMatrix>{kIdentity}, 0xFFFFFFFFu, 255);
    const test::Rgba white = pixelAt(0, 0);
    EXPECT_GE(white.r, 252);
    EXPECT_GE(white.g, 252);
    EXPECT_GE(white.b, 252);
    // The highlight must not leave additional stages behind, or whatever the game draws next would
    // run through them too.
    EXPECT_EQ(gx::context().state.tevStageCount, 1) << "one stage after a highlighted draw";
}

TEST_F(HdSkinnedGlTest, TheGamesDepthBlendCullAndAlphaCompareComeBack) {
    // Every setting gets a distinctive value, alpha compare included, so that a draw which put
    // back some fixed set of values instead of the game's would be noticed.
    gx::setDepthMode(true, gx::kGreater, false);
    gx::setBlendMode(gx::kBlendNone, gx::kFactorOne, gx::kFactorZero, gx::kLogicXor);
    gx::setCullMode(gx::kCullBack);
    gx::setAlphaCompare(gx::kGreater, 128, gx::kAlphaOr, gx::kLess, 20);
    // A copy, taken before the draw. The reference named after, further down, reads the live
    // state, so the two can differ.
    const gx::RasterState before = gx::context().state.raster;
    HdModel model;
    model.bones.resize(1);
    std::vector<std::uint8_t> seeThrough(4 * 100, 255);
    // 6 of the 100 texels at alpha 239 are just over one in twenty, which makes this part
    // translucent. The second part has a single opaque texel, so one draw goes through both
    // classes, and the double-sided flag and the highlight add further reasons to change state.
    for (int t = 0; t < 6; ++t) seeThrough[std::size_t(t) * 4 + 3] = 239;
    HdPart translucent = screenPart(seeThrough, 2);  // double-sided
    translucent.width = translucent.height = 10;
    model.parts.push_back(std::move(translucent));
    model.parts.push_back(screenPart({1, 2, 3, 255}));
    uploadHdModelTextures(model);
    drawHdModelSkinned(gfx_, model, hdModelKinds[0], std::vector<HdMatrix>{kIdentity}, 0x80FFFFFFu, 40);
    EXPECT_EQ(model.parts[0].translucency, 1);
    EXPECT_EQ(model.parts[1].translucency, 0);
    const gx::State& after = gx::context().state;
    EXPECT_EQ(after.raster.depthEnable, before.depthEnable);
    EXPECT_EQ(after.raster.depthFunction, before.depthFunction);
    EXPECT_EQ(after.raster.depthUpdate, before.depthUpdate);
    EXPECT_EQ(after.raster.blendMode, before.blendMode);
    EXPECT_EQ(after.raster.blendSource, before.blendSource);
    EXPECT_EQ(after.raster.blendDestination, before.blendDestination);
    EXPECT_EQ(after.raster.logicOp, before.logicOp);
    EXPECT_EQ(after.raster.cullMode, before.cullMode);
    EXPECT_EQ(after.alphaComp0, gx::kGreater);
    EXPECT_EQ(after.alphaOp, gx::kAlphaOr);
    EXPECT_EQ(after.alphaComp1, gx::kLess);
    // The alpha compare is not part of the raster copy, so it is checked against the values set at
    // the top. The references are stored as fractions, 128 as 128 / 255, and are scaled back with
    // a small tolerance.
    EXPECT_NEAR(after.alphaRef0 * 255.0f, 128.0f, 1e-3f);
    EXPECT_NEAR(after.alphaRef1 * 255.0f, 20.0f, 1e-3f);
    EXPECT_EQ(after.tevStageCount, 1);
    EXPECT_TRUE(gx::tevStageHasPreset(0, gx::kTevModulate));
}

TEST_F(HdSkinnedGlTest, WithWildVertsOnTheDescriptorChangesEnterTheHistory) {
    // Without the history switched on there would be no recorded calls to compare, so the test
    // stops here.
    ASSERT_TRUE(kWildVertsOn && gx::descriptorHistoryEnabled());
    HdModel model;
    model.bones.resize(1);
    model.parts.push_back(screenPart({9, 9, 9, 255}));
    uploadHdModelTextures(model);
    const gx::DescriptorHistory& history = gx::context().descriptorHistory;
    // The number the draw's first descriptor call will get. It is copied because history is a
    // reference, whose count moves on during the draw.
    const std::uint32_t before = history.calls;
    drawHdModelSkinned(gfx_, model, hdModelKinds[0], std::vector<HdMatrix>{kIdentity}, 0xFFFFFFFFu, 0);
    // The draw may make further calls, but with fewer than three the slots read below would hold
    // older entries.
    ASSERT_GE(history.calls, before + 3);
    // Cleared, then position and texture coordinate 0 direct, as the draw set them.
    const gx::DescriptorCall expected[] = {{before, 0, 0, 1},
                                           {before + 1, gx::kAttrPosition, gx::kDescDirect, 0},
                                           {before + 2, gx::kAttrTexCoord0, gx::kDescDirect, 0}};
    for (const gx::DescriptorCall& e : expected) {
        // The history is a ring: call n sits at n modulo its size. Comparing the stored number
        // first shows that the slot still holds this call and not a later one that wrapped round
        // onto it.
        const gx::DescriptorCall& got = history.ring[e.number % gx::kDescriptorHistorySize];
        EXPECT_EQ(got.number, e.number);
        EXPECT_EQ(got.attribute, e.attribute) << e.number;
        EXPECT_EQ(got.type, e.type) << e.number;
        EXPECT_EQ(got.clearAll, e.clearAll) << e.number;
    }
}

}  // namespace
}  // namespace ambrel
