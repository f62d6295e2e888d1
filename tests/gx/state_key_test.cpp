// The state key and the list conversion, without GL: the key must change exactly when something
// the per-batch upload sends changes.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/gx/draw/draw_path.h"
#include "game/gx/frame/projection_state.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/graphics_options.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_enums.h"
#include "game/gx/state/gx_state.h"
#include "game/gx/state/immediate_vertices.h"
#include "game/gx/state/texture_map_bindings.h"

namespace ambrel::gl {
namespace {

// Checks two parts of the batch path that need no GL context: the state key, and the conversion of
// immediate vertices to list form. The key tests take stateKey() before and after a change and
// compare, so a case says only whether the key moves, not what its value is. StateKeyTest holds a
// scoped context, and reset() brings it and two global options to a common baseline. The
// AppendAsList tests use no fixture, because they pass their vertices and primitive code directly.
class StateKeyTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    void reset() {
        context_.renew();
        // Both options are written here because cases switch them on through the returned
        // references. TearDown repeats the reset so that a later suite in the same process does
        // not inherit them.
        fogAllowed() = false;
        perPixelLighting() = false;
    }
    gx::ScopedContext context_;
};

TEST_F(StateKeyTest, EqualStateGivesEqualKeys) {
    EXPECT_EQ(stateKey(), stateKey());
    const std::uint64_t before = stateKey();
    // Register 1 goes to 0xFF0000FF and back to 0, the value the test relies on a renewed context
    // to hold. The key must follow the final value, so a key that counted writes would fail here.
    gx::setTevColor(1, 0xFF0000FF);
    gx::setTevColor(1, 0);
    EXPECT_EQ(stateKey(), before);
}

// One row of the table: change runs on a freshly reset context, and changesKey says whether the
// key taken afterwards must differ from the one taken just before.
struct KeyCase {
    const char* what;
    std::function<void()> change;
    bool changesKey;
};

TEST_F(StateKeyTest, KeyFollowsWhatTheBatchUniformsRead) {
    gx::LightObject light{};
    initLightColor(&light, 0xFFFFFFFF);
    // A scale by 2 rather than the identity, so that loading it is a real change even to a row
    // that already holds an identity matrix.
    const float m[3][4] = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}};
    const KeyCase cases[] = {
        {"stage beyond the stage count",
         [] {
             // Stage 3 is the fourth stage, so the case relies on a renewed context using three
             // stages or fewer.
             gx::setTevColorInputs(3, gx::kColorInTexture, gx::kColorInTexture, gx::kColorInTexture,
                                   gx::kColorInTexture);
         },
         false},
        {"light no enabled channel uses", [&] { gx::loadLightObjects(&light, 0x04); }, false},
        {"clear colour", [] { gx::setClearColor(0xFF00FF00); }, false},
        {"vertex descriptor", [] { gx::setVertexDescriptor(gx::kAttrPosition, gx::kDescDirect); }, false},
        {"quads to triangle strip", [] { ambrel::gx::context().immediate.primitive = gx::kTriangleStrip; }, false},
        {"light of the enabled colour channel",
         [&] {
             gx::setChannelControl(gx::kChannelColor0, 1, gx::kSourceRegister, gx::kSourceRegister, 0x01,
                                   gx::kDiffuseSigned, gx::kAttenuationSpot);
             // Enabling the channel already changes the key, which would satisfy the table's own
             // check. This second key is taken after that step, so the inner expectation shows
             // that the light data itself counts.
             const std::uint64_t k = stateKey();
             gx::loadLightObjects(&light, 0x01);
             EXPECT_NE(stateKey(), k);
         },
         true},
        {"light of channel 0's alpha-only lighting",
         [&] {
             // Only the alpha control names light 0x02 here. A key that gathered its lights from
             // the colour controls alone would miss the load below.
             gx::setChannelControl(gx::kChannelAlpha0, 1, gx::kSourceRegister, gx::kSourceRegister, 0x02,
                                   gx::kDiffuseSigned, gx::kAttenuationSpot);
             const std::uint64_t k = stateKey();
             gx::loadLightObjects(&light, 0x02);
             EXPECT_NE(stateKey(), k);
         },
         true},
        {"active stage input",
         [] { gx::setTevColorInputs(0, gx::kColorInTexture, gx::kColorInZero, gx::kColorInZero, gx::kColorInZero); },
         true},
        {"konst colour selector", [] { gx::setTevKonstColorSelect(0, 13); }, true},
        {"konst alpha selector", [] { gx::setTevKonstAlphaSelect(0, 17); }, true},
        {"fog", [] { gx::setFog(2, 100, 500, 1, 1000, 0x808080); }, true},
        {"fog colour only",
         [] {
             // Fog is set first with the same distances, so the two keys differ by the lowest
             // colour byte alone, 0x80 against 0x81.
             gx::setFog(2, 100, 500, 1, 1000, 0x808080);
             const std::uint64_t k = stateKey();
             gx::setFog(2, 100, 500, 1, 1000, 0x808081);
             EXPECT_NE(stateKey(), k);
         },
         true},
        {"fog allowed", [] { fogAllowed() = true; }, true},
        {"ambient boost", [] { gx::setAmbientBoost(0x00202020); }, true},
        {"output tint", [] { gx::setOutputTint(0.5f, 1, 1); }, true},
        {"per-pixel lighting", [] { perPixelLighting() = true; }, true},
        {"TEV register", [] { gx::setTevColor(2, 0x80808080); }, true},
        {"konst colour", [] { gx::setTevKonstColor(3, 0); }, true},
        {"swap table", [] { gx::setTevSwapTable(1, 3, 2, 1, 0); }, true},
        {"alpha compare", [] { gx::setAlphaCompare(gx::kGreater, 10, gx::kAlphaAnd, gx::kAlways, 0); }, true},
        {"current matrix row's matrix", [&] { gx::loadPositionMatrix(m, 0); }, true},
        {"another matrix row", [&] { gx::loadPositionMatrix(m, 9); }, false},
        {"texture bound to a map", [] { gx::context().textureMaps.names[3] = 7; }, true},
        {"projection", [] { ++gx::context().projectionCounter; }, true},
        {"quads to lines", [] { ambrel::gx::context().immediate.primitive = gx::kLines; }, true},
        {"palette slot 30 of a per-vertex-matrix draw",
         [&] {
             ambrel::gx::context().immediate.preTransformed = 1;
             ambrel::gx::context().immediate.perVertexMatrix = 1;
             // Taken after both flags are set, since they may change the key by themselves. Row 30
             // must count in such a draw, whereas the earlier case loads row 9 without the flags
             // and must leave the key alone.
             const std::uint64_t k = stateKey();
             gx::loadPositionMatrix(m, 30);
             EXPECT_NE(stateKey(), k);
         },
         true},
    };
    for (const KeyCase& c : cases) {
        // Without a reset for each row, the fog or channel state of an earlier case would be part
        // of the next baseline and could hide or cause a difference.
        reset();
        const std::uint64_t before = stateKey();
        c.change();
        EXPECT_EQ(stateKey() != before, c.changesKey) << c.what;
    }
}

// Stores each vertex's index in its x position, so the converted output can be read back as a list
// of source indices. Such small integers are exact in a float, which allows plain equality later.
std::vector<gx::ImmediateVertex> numbered(int n) {
    std::vector<gx::ImmediateVertex> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)].position[0] = static_cast<float>(i);
    return v;
}

TEST(AppendAsList, ConvertsEveryPrimitiveToListForm) {
    struct Case {
        std::uint32_t primitive;
        int count;
        std::vector<int> order;
    };
    // A strip swaps two corners in every second triangle to keep the winding: five vertices give 0
    // 1 2, then 2 1 3, then 2 3 4. Counts too small for one primitive, and codes that are not
    // primitives, append nothing.
    const Case cases[] = {
        {gx::kQuads, 6, {0, 1, 2, 0, 2, 3}},  // the two extra vertices are dropped
        {gx::kQuads, 3, {}},
        {gx::kTriangles, 3, {0, 1, 2}},
        {gx::kTriangleStrip, 5, {0, 1, 2, 2, 1, 3, 2, 3, 4}},
        {gx::kTriangleStrip, 2, {}},
        {gx::kTriangleFan, 5, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
        {gx::kLines, 4, {0, 1, 2, 3}},
        {gx::kLineStrip, 3, {0, 1, 1, 2}},
        {gx::kLineStrip, 1, {}},
        {gx::kPoints, 2, {0, 1}},
        {0x88, 4, {}},  // not a primitive
    };
    for (const Case& c : cases) {
        std::vector<gx::ImmediateVertex> out(1);  // appends after what is there
        appendAsList(numbered(c.count), c.primitive, out);
        // The extra one is the vertex put in beforehand. This is an ASSERT because the loop
        // indexes out by the expected length and would read past a shorter vector.
        ASSERT_EQ(out.size(), c.order.size() + 1) << std::hex << c.primitive << std::dec << " x" << c.count;
        for (std::size_t i = 0; i < c.order.size(); ++i) {
            EXPECT_EQ(out[i + 1].position[0], static_cast<float>(c.order[i])) << std::hex << c.primitive;
        }
    }
}

TEST(AppendAsList, PrimitivesMapToThreeGlModes) {
    EXPECT_EQ(glModeOf(gx::kQuads), static_cast<std::uint32_t>(GL_TRIANGLES));
    EXPECT_EQ(glModeOf(gx::kTriangleFan), static_cast<std::uint32_t>(GL_TRIANGLES));
    EXPECT_EQ(glModeOf(gx::kLineStrip), static_cast<std::uint32_t>(GL_LINES));
    EXPECT_EQ(glModeOf(gx::kPoints), static_cast<std::uint32_t>(GL_POINTS));
    // An unknown code still gets a mode, GL_TRIANGLES, rather than an error value.
    EXPECT_EQ(glModeOf(0x42), static_cast<std::uint32_t>(GL_TRIANGLES));
}

}  // namespace
}  // namespace ambrel::gl
