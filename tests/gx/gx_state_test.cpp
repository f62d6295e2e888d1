/*
 * Checks what the GX setters leave in the current context, by calling them and reading the state's
 * fields back, with no renderer started. Besides the stored values the tests follow the counters
 * that announce a change: the state generation, the GL state epoch, and the versions of matrices
 * and lights. Setters that bump and setters that must not are both pinned down, so moving a bump
 * or an early return can fail a test here. Packed colours in these tests carry red in the lowest
 * byte and alpha in the highest.
 */
#include "game/gx/state/gx_state.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "game/gx/state/colour_bytes.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_enums.h"
#include "game/gx/state/immediate_vertices.h"
#include "tests/support/output_capture.h"

namespace ambrel::gx {
namespace {

class GxStateTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so no state passes from one to the
    // next. Tests that need a clean state between cases call renew().
    ScopedContext context_;
};

// Wide enough for float rounding, yet far below one byte step, 1/255 or about 0.0039, so a colour
// that is off by one byte still fails.
constexpr float kTolerance = 1e-6f;

// The current context is the innermost scoped one (its renewed context too), and the one before
// it again when it ends; each context made current moves the state generation on.
TEST(GxContext, IsTheInnermostScopedContextAndComesBackWhenItEnds) {
    Context* const outer = &context();
    {
        ScopedContext a;
        EXPECT_EQ(&context(), &a.get());
        // The generation carries on from the outer context instead of starting over, so a value
        // remembered from one context cannot match the other by chance.
        EXPECT_GT(a.get().state.generation, outer->state.generation);
        {
            ScopedContext b;
            EXPECT_EQ(&context(), &b.get());
            // Copied by value, because renew() replaces the state while the context keeps its
            // address.
            const auto before = b.get().state.generation;
            b.renew();
            EXPECT_EQ(&context(), &b.get());
            EXPECT_GT(b.get().state.generation, before);
        }
        EXPECT_EQ(&context(), &a.get());
    }
    EXPECT_EQ(&context(), outer);
}

// A vertex colour's channels are the bytes over 255 to the bit, as the division at run time gives
// them (under the ticks' round to nearest).
TEST_F(GxStateTest, VertexColourChannelsAreTheBytesOver255ToTheBit) {
    volatile float scale = 255.0f;  // divided at run time, not folded
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        vertexColor4u8(byte, byte, 0, 255);
        const float* c = context().immediate.current.color;
        // Comparing bits catches a difference in the last place, such as multiplying by a rounded
        // 1/255 can give.
        const std::uint32_t quotient = std::bit_cast<std::uint32_t>(float(b) / scale);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(c[0]), quotient) << b;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(c[1]), quotient) << b;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(unitOfByte(byte)), quotient) << b;
        EXPECT_EQ(c[2], 0.0f);
        EXPECT_EQ(c[3], 1.0f);
    }
}

TEST_F(GxStateTest, FreshStatePassesRasterisedColourWithEverythingOff) {
    const State& s = gx::context().state;
    EXPECT_EQ(s.tevStageCount, 1);
    const TevStage& t = s.tevStages[0];
    EXPECT_EQ(t.colorIn[3], 10u);  // d = rasterised colour, a..c zero
    EXPECT_EQ(t.colorIn[0], 15u);
    // Input 5 is the alpha counterpart: the rasterised alpha goes to d.
    EXPECT_EQ(t.alphaIn[3], 5u);
    for (const Channel& c : s.channels) {
        EXPECT_EQ(c.color.enable, 0);
        // Source 1 is the vertex colour and 0 the register, so with lighting off a channel passes
        // the vertex colour through.
        EXPECT_EQ(c.color.materialSource, 1u);
        EXPECT_EQ(c.alpha.attenuationFunction, 2u);
    }
    // Compare function 7 always passes, so a fresh state discards no pixel by alpha.
    EXPECT_EQ(s.alphaComp0, 7u);
    EXPECT_EQ(s.alphaComp1, 7u);
    EXPECT_EQ(s.fogActive, 0);
    EXPECT_FLOAT_EQ(s.clearColor.r, 0.1f);
    EXPECT_FLOAT_EQ(s.clearColor.b, 0.15f);
    EXPECT_FLOAT_EQ(s.clearColor.a, 1.0f);
    // Table 2 starts with channel 1, not 0: the swap tables do not all begin as the identity.
    EXPECT_EQ(s.swapTables[2][0], 1u);
    EXPECT_EQ(s.raster.cullMode, 2u);
}

TEST_F(GxStateTest, StageCountIsCappedAtSixteen) {
    // Only the top is limited: 20 becomes 16, while 0 is stored as given and not raised to the
    // fresh state's 1.
    setTevStageCount(20);
    EXPECT_EQ(gx::context().state.tevStageCount, 16);
    setTevStageCount(0);
    EXPECT_EQ(gx::context().state.tevStageCount, 0);
}

// Coordinate 9 is out of range and becomes 0, but 0xFFFFFFFF read as signed is -1, passes the
// upper limit and is stored unchanged. Maps up to 7 count as textured. Channel ids reduce to 0, 1
// or -1 for no channel: 4 gives 0, 3 and 5 give 1, 6 and 0xFF give -1.
TEST_F(GxStateTest, StageSourcesNormaliseCoordinateMapAndChannel) {
    struct Case {
        std::uint32_t texCoord, texMap, channel;
        std::uint32_t wantCoord;
        std::uint8_t wantTextured;
        std::int32_t wantChannel;
    };
    const Case cases[] = {
        {9, 0xFF, 0xFF, 0, 0, -1},             // no map, no colour
        {3, 2, 4, 3, 1, 0},                    // channel 0 colour and alpha
        {1, 7, 5, 1, 1, 1},                    // channel 1
        {0, 8, 6, 0, 0, -1},                   // map 8 is none; colour id 6 is zero
        {0xFFFFFFFF, 0, 3, 0xFFFFFFFF, 1, 1},  // the coordinate test is signed
    };
    for (const Case& c : cases) {
        setTevStageSources(2, c.texCoord, c.texMap, static_cast<gx::ChannelId>(c.channel));
        const TevStage& t = gx::context().state.tevStages[2];
        // The map is kept as it was passed, even when it means none; only the textured flag tells
        // whether it is used.
        EXPECT_EQ(t.texMap, c.texMap);
        EXPECT_EQ(t.texCoord, c.wantCoord) << c.texCoord;
        EXPECT_EQ(t.textured, c.wantTextured) << c.texMap;
        EXPECT_EQ(t.channel, c.wantChannel) << c.channel;
    }
}

// The generation moves by exactly one even when the arguments are rejected, so a setter's range
// check must not return before its bump. A null matrix counts as bad input too, although row 0 is
// valid.
TEST_F(GxStateTest, OutOfRangeIndicesAreIgnoredButStillBump) {
    const std::function<void()> calls[] = {
        [] { setCurrentMatrix(64); },
        [] {
            setTevColorInputs(16, gx::kColorInPrevious, gx::kColorInPrevious, gx::kColorInPrevious,
                              gx::kColorInPrevious);
        },
        [] { setTevKonstColorSelect(16, 3); },
        [] { setTexCoordGenerator(8, gx::kTexGenMatrix3x4, gx::kTexGenPosition, 0); },
        [] { loadPositionMatrix(nullptr, 0); },
        [] { setTevColor(4, 0xFFFFFFFF); },
    };
    for (const auto& call : calls) {
        // A copy of the whole state, since a reference would change along with the call.
        const State before = gx::context().state;
        call();
        EXPECT_EQ(gx::context().state.generation, before.generation + 1);
        EXPECT_EQ(gx::context().state.currentMatrix, before.currentMatrix);
    }
}

// The lowest bit of the id picks the channel; ids 0 and 1 write the colour half, 2 and 3 the alpha
// half, 4 and 5 both. Id 3, for example, writes only the alpha half of channel 1.
TEST_F(GxStateTest, ChannelIdsSelectHalves) {
    struct Case {
        std::uint32_t id;
        bool c0, a0, c1, a1;
    };
    const Case cases[] = {{0, true, false, false, false}, {1, false, false, true, false},
                          {2, false, true, false, false}, {3, false, false, false, true},
                          {4, true, true, false, false},  {5, false, false, true, true}};
    for (const Case& c : cases) {
        // Without a fresh state, halves written for earlier ids would still look written.
        context_.renew();
        setChannelControl(static_cast<gx::ChannelId>(c.id), 3, gx::kSourceVertex, gx::kSourceRegister, 0x81,
                          gx::kDiffuseSigned, gx::kAttenuationSpecular);  // enable 3 keeps its lowest bit
        auto written = [](const ChannelControl& h) {
            return h.enable == 1 && h.lightMask == 0x81 && h.materialSource == 0;
        };
        EXPECT_EQ(written(gx::context().state.channels[0].color), c.c0) << c.id;
        EXPECT_EQ(written(gx::context().state.channels[0].alpha), c.a0) << c.id;
        EXPECT_EQ(written(gx::context().state.channels[1].color), c.c1) << c.id;
        EXPECT_EQ(written(gx::context().state.channels[1].alpha), c.a1) << c.id;
    }
}

// The tint is multiplied in at the moment a colour is set. Red 200 * 128 / 255 is 100.4 and comes
// out as the whole byte 100; green stays 100 under 255; blue becomes 0. The tint's own alpha of 0
// is not applied, so alpha stays 1. Channel 1, set before the tint, keeps its 200.
TEST_F(GxStateTest, MaterialColourIsTintedWhenSetNotLater) {
    setChannelMaterialColor(1, 0xFF3264C8);  // (200, 100, 50, 255) on channel 1, before any tint
    setVertexTint(0x0000FF80);               // (128, 255, 0, 0)
    setChannelMaterialColor(0, 0xFF3264C8);
    const Color& tinted = gx::context().state.channels[0].materialColor;
    EXPECT_NEAR(tinted.r, 100 / 255.0f, kTolerance);
    EXPECT_NEAR(tinted.g, 100 / 255.0f, kTolerance);
    EXPECT_NEAR(tinted.b, 0.0f, kTolerance);
    EXPECT_NEAR(tinted.a, 1.0f, kTolerance);
    EXPECT_NEAR(gx::context().state.channels[1].materialColor.r, 200 / 255.0f, kTolerance);
    // Clearing the tint affects only colours set afterwards, so the colour is set again before the
    // check.
    clearVertexTint();
    setChannelMaterialColor(0, 0xFF3264C8);
    EXPECT_NEAR(gx::context().state.channels[0].materialColor.r, 200 / 255.0f, kTolerance);
}

TEST_F(GxStateTest, FogIsActiveOnlyForARealRangeAndAnnouncedOnce) {
    struct Case {
        std::uint32_t type;
        float start, end, nearZ, farZ;
        bool active;
    };
    const float nan = std::nanf("");
    // Fog needs a type other than 0, a start that differs from the end, and a near plane that
    // differs from the far one. NaN equals nothing, so a NaN start is not seen as an empty range
    // and the fog counts as active.
    const Case cases[] = {
        {2, 100, 100, 1, 1000, false}, {2, 100, 500, 1000, 1000, false}, {0, 100, 500, 1, 1000, false},
        {2, nan, 500, 1, 1000, true},  {2, 100, 500, 1, 1000, true},
    };
    for (const Case& c : cases) {
        setFog(c.type, c.start, c.end, c.nearZ, c.farZ, 0);
        EXPECT_EQ(gx::context().state.fogActive != 0, c.active) << c.start << ".." << c.end;
    }
    // The cases above have already announced the fog; a renewed context lets the message appear
    // once more.
    context_.renew();
    ambrel::test::StdoutCapture out;
    setFog(2, 100, 500, 1, 1000, 0x00102030);
    setFog(2, 100, 600, 1, 1000, 0x00102030);
    // Only the first call prints, hence the end of 500 and not 600. The colour 0x00102030 is
    // listed from its lowest byte up: 0x30 = 48, 0x20 = 32, 0x10 = 16.
    EXPECT_EQ(out.take(), "[PC Port] Fog active: 100..500 (view 1..1000) colour 48,32,16\n");
    EXPECT_NEAR(gx::context().state.fogColor[0], 48 / 255.0f, kTolerance);
}

TEST_F(GxStateTest, LightObjectsFillOnlyMaskedSlots) {
    LightObject light{};
    initLightColor(&light, 0x80FF0000);
    initLightPosition(&light, 1, 2, 3);
    initLightAttenuation(&light, 1, 0, 0, 1, 0.5f, 0);
    // 0x105 has bits 0, 2 and 8 set: the one object fills slots 0 and 2, and the bit past the end
    // is ignored. Slots not named keep version 0.
    loadLightObjects(&light, 0x105);  // bit 8 is beyond the slots
    for (int i = 0; i < kLightSlots; ++i) {
        const bool filled = i == 0 || i == 2;
        EXPECT_EQ(gx::context().state.lights[i].loaded, filled ? 1 : 0) << i;
        EXPECT_EQ(gx::context().state.lightVersions[i], filled ? 1u : 0u) << i;
    }
    EXPECT_FLOAT_EQ(gx::context().state.lights[2].position[1], 2);
    EXPECT_FLOAT_EQ(gx::context().state.lights[2].k[1], 0.5f);
    EXPECT_NEAR(gx::context().state.lights[0].color.a, 128 / 255.0f, kTolerance);
}

// The half angle is the reversed direction plus (0, 0, 1), normalised. For (0, 0, -1) the sum is
// (0, 0, 2), giving (0, 0, 1); for (1, 0, 0) it is (-1, 0, 1). For (0, 0, 1) the sum is zero and
// has no direction, so (0, 0, 1) is used instead of dividing by zero.
TEST_F(GxStateTest, SpecularDirectionIsTheHalfAngle) {
    LightObject light{};
    initSpecularDirection(&light, 0, 0, -1);  // light along -z: half angle (0, 0, 1)
    // The light is placed 2^20 = 1048576 units against its direction, which puts it practically at
    // infinity.
    EXPECT_FLOAT_EQ(light.position[2], 1048576.0f);
    EXPECT_FLOAT_EQ(light.direction[2], 1.0f);
    initSpecularDirection(&light, 1, 0, 0);  // half angle (-1, 0, 1) / sqrt 2
    EXPECT_NEAR(light.direction[0], -0.70710678f, 1e-6f);
    EXPECT_NEAR(light.direction[2], 0.70710678f, 1e-6f);
    initSpecularDirection(&light, 0, 0, 1);  // degenerate
    EXPECT_FLOAT_EQ(light.direction[0], 0);
    EXPECT_FLOAT_EQ(light.direction[2], 1);
}

// The input is indexed [row][column], the stored copy column * 4 + row. So m[0][3] = 4 lands at
// index 12, and the row missing from the 3x4 input is filled with 0, 0, 0, 1.
TEST_F(GxStateTest, MatricesAreStoredColumnMajor) {
    const float m[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    loadPositionMatrix(m, 5);
    const float* p = gx::context().state.positionMatrices[5];
    EXPECT_FLOAT_EQ(p[0 * 4 + 1], 5);  // row 1, column 0
    EXPECT_FLOAT_EQ(p[3 * 4 + 0], 4);  // translation x
    EXPECT_FLOAT_EQ(p[3 * 4 + 3], 1);
    EXPECT_FLOAT_EQ(p[1 * 4 + 3], 0);
    loadNormalMatrix(m, 5);
    // Normals keep only the left 3x3 part, packed as column * 3 + row: m[2][2] = 11 is at index 8,
    // and the translation is dropped.
    const float* n = gx::context().state.normalMatrices[5];
    EXPECT_FLOAT_EQ(n[1 * 3 + 0], 2);  // row 0, column 1
    EXPECT_FLOAT_EQ(n[2 * 3 + 2], 11);
    loadTextureMatrix(m, 7, 1);
    EXPECT_FLOAT_EQ(gx::context().state.textureMatrices[7][3 * 4 + 1], 8);
    // Each kind of matrix has its own version per row: loading position row 5 leaves texture row 5
    // at version 0.
    EXPECT_EQ(gx::context().state.positionMatrixVersions[5], 1u);
    EXPECT_EQ(gx::context().state.normalMatrixVersions[5], 1u);
    EXPECT_EQ(gx::context().state.textureMatrixVersions[7], 1u);
    EXPECT_EQ(gx::context().state.textureMatrixVersions[5], 0u);
}

// A stage computes a * (1 - c) + b * c + d. Preset 0 at stage 0 has zero, texture, rasterised,
// zero, which gives texture times rasterised colour. At stage 1 input a is the previous stage's
// result (0) instead of zero (15). Preset 3 reads only the texture and is the same at stages 0 and
// 2.
TEST_F(GxStateTest, PresetsDifferForLaterStages) {
    struct Case {
        std::uint32_t stage, preset;
        std::uint32_t color[4], alpha[4];
    };
    const Case cases[] = {
        {0, 0, {15, 8, 10, 15}, {7, 4, 5, 7}},  {1, 0, {0, 8, 10, 15}, {0, 4, 5, 7}},
        {0, 3, {15, 15, 15, 8}, {7, 7, 7, 4}},  {2, 3, {15, 15, 15, 8}, {7, 7, 7, 4}},
        {0, 9, {15, 15, 15, 10}, {7, 7, 7, 5}}, {1, 2, {0, 8, 14, 15}, {0, 4, 6, 7}},
    };
    for (const Case& c : cases) {
        // Both fields start at the opposite of the expected values, so the checks below prove that
        // the preset writes them.
        gx::context().state.tevStages[c.stage].colorOp = 1;
        gx::context().state.tevStages[c.stage].colorClamp = 0;
        setTevStagePreset(c.stage, static_cast<gx::TevPreset>(c.preset));
        const TevStage& t = gx::context().state.tevStages[c.stage];
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(t.colorIn[i], c.color[i]) << c.stage << "/" << c.preset;
            EXPECT_EQ(t.alphaIn[i], c.alpha[i]) << c.stage << "/" << c.preset;
        }
        EXPECT_EQ(t.colorOp, 0u);
        EXPECT_EQ(t.colorClamp, 1);
    }
}

TEST_F(GxStateTest, SettersThatFeedTheBatchUniformsBump) {
    const std::function<void()> calls[] = {
        [] { setTevKonstColorSelect(0, 12); },  // read by every batch's constants
        [] { setTevKonstAlphaSelect(0, 16); }, [] { setFog(2, 1, 2, 0, 10, 0); },
        [] { setAmbientBoost(0x00FFFFFF); },   [] { clearAmbientBoost(); },
    };
    for (const auto& call : calls) {
        // Read again for each call, so every setter has to move the generation by itself.
        const std::uint32_t before = gx::context().state.generation;
        call();
        EXPECT_NE(gx::context().state.generation, before);
    }
    // The clear colour and the vertex descriptors must leave the generation alone.
    const std::uint32_t before = gx::context().state.generation;
    setClearColor(0xFFFFFFFF);
    setVertexDescriptor(gx::kAttrPosition, gx::kDescDirect);
    EXPECT_EQ(gx::context().state.generation, before);
}

TEST_F(GxStateTest, OutputTintBumpsAndMovesTheEpochOnlyOnChange) {
    // The start values are read, not assumed, because neither counter begins at a known number
    // here.
    const std::uint32_t generation = gx::context().state.generation, epoch = gl::stateEpoch();
    resetOutputTint();
    EXPECT_EQ(gx::context().state.generation, generation);
    EXPECT_EQ(gl::stateEpoch(), epoch);
    setOutputTint(1, 0.5f, 1);
    EXPECT_EQ(gx::context().state.generation, generation + 1);
    EXPECT_EQ(gl::stateEpoch(), epoch + 1);
    // This time the reset changes something, from 0.5 back to 1, so it moves the epoch again; the
    // first reset found nothing to change.
    resetOutputTint();
    EXPECT_FLOAT_EQ(gx::context().state.outputTint[1], 1.0f);
    EXPECT_EQ(gl::stateEpoch(), epoch + 2);
}

TEST_F(GxStateTest, DescriptorAndFormatListsStopAtTheEndMarker) {
    // A leftover entry that the list does not name, to show that setting a list clears the old
    // descriptors.
    gx::context().state.vertexDescriptors[13] = 3;
    // Attribute 30 is passed over without ending the list, since 11 after it is still applied.
    // Attribute 12 comes after the end marker and is never reached.
    const VertexDescriptor list[] = {{9, 1}, {30, 1}, {11, 2}, {kListEnd, 0}, {12, 1}};
    setVertexDescriptorList(list);
    EXPECT_EQ(gx::context().state.vertexDescriptors[9], 1u);
    EXPECT_EQ(gx::context().state.vertexDescriptors[11], 2u);
    EXPECT_EQ(gx::context().state.vertexDescriptors[12], 0u);
    EXPECT_EQ(gx::context().state.vertexDescriptors[13], 0u);  // cleared first
    const VertexAttributeFormatEntry formats[] = {{9, 1, 3, 7, {}}, {kListEnd, 0, 0, 0, {}}, {10, 1, 1, 1, {}}};
    setVertexAttributeFormatList(2, formats);
    EXPECT_EQ(gx::context().state.attributeFormats[2][9].type, 3u);
    EXPECT_EQ(gx::context().state.attributeFormats[2][9].fraction, 7);
    // The entry for 10 is behind the end marker, so its type is still the fresh state's 4 and not
    // 1.
    EXPECT_EQ(gx::context().state.attributeFormats[2][10].type, 4u);
}

TEST_F(GxStateTest, SignedTevColourKeepsValuesOutsideZeroToOne) {
    // Dividing by 255 without clamping gives -255 / 255 = -1 and 510 / 255 = 2.
    setTevColorSigned(1, -255, 510, 0, 255);
    EXPECT_FLOAT_EQ(gx::context().state.tevColors[1].r, -1.0f);
    EXPECT_FLOAT_EQ(gx::context().state.tevColors[1].g, 2.0f);
    // Alpha references are stored as fractions: 51 / 255 = 0.2.
    setAlphaCompare(gx::kGreater, 51, gx::kAlphaOr, gx::kEqual, 255);
    EXPECT_FLOAT_EQ(gx::context().state.alphaRef0, 0.2f);
    EXPECT_FLOAT_EQ(gx::context().state.alphaRef1, 1.0f);
}

}  // namespace
}  // namespace ambrel::gx
