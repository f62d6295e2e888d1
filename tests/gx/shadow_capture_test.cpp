// What the draw paths hand to the shadow pass: each batch under its own state, resident meshes in
// place, nothing when a capture condition is missing, and nothing left after the frame ends.
#include <gtest/gtest.h>

#include <functional>

#include "game/gx/draw/display_list.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/draw/gl_appliers.h"
#include "game/gx/draw/mesh_cache.h"
#include "game/gx/frame/present.h"
#include "game/gx/frame/projection_state.h"
#include "game/gx/frame/shadow_pass.h"
#include "game/gx/frame/view_mapping.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_options.h"
#include "game/gx/gl/gl_resources.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_enums.h"
#include "game/gx/state/gx_state.h"
#include "game/gx/state/immediate_vertices.h"
#include "tests/gx/gx_gl_test.h"
#include "tests/support/display_list_writer.h"
#include "tests/support/environment_skip.h"

namespace ambrel::gx::test {
namespace {

using ambrel::test::DisplayListWriter;

// Draws triangles, quads and a display list through the normal draw path and checks the casters
// and vertices they leave in the shared shadow frame. Set-up turns on shadows at half strength, a
// perspective projection and a frame not yet post-processed, so that a plain triangle casts and a
// test can take away one condition at a time. Immediate draws are batched, so their casters are
// checked after flushBatch(). The records then stay until endShadowFrame() or present() empties
// them. Settings, context and mesh cache are global, which is why tear-down resets them.
class ShadowCaptureTest : public GxGlTest {
protected:
    void SetUp() override {
        GxGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!gl::capabilities().sceneTargetActive) AMBREL_SKIP_WITHOUT_ENVIRONMENT() << "no scene target";
        gl::settingsState().postProcess = {};
        gl::settingsState().postProcess.shadows = true;
        gl::settingsState().postProcess.shadowStrength = 0.5f;
        ambrel::gx::context().projectionIsPerspective = true;
        ambrel::gx::context().postDoneThisFrame = false;
        // The tests compare exact caster counts and vertex offsets, so records from earlier draws
        // must be gone.
        gl::endShadowFrame();
    }
    void TearDown() override {
        if (gl_) {
            // Flushing comes first: a batch left pending by a test that stopped early is then
            // recorded before endShadowFrame() empties the frame. Flushed later, it could turn up
            // as an extra caster in another test.
            gl::flushBatch();
            gl::settingsState().postProcess = {};
            gl::shadowCaptureSuspended() = false;
            ambrel::gx::context().postDoneThisFrame = false;
            view::setProjectionOffset(0, 0);
            gl::endShadowFrame();
            gl::resetMeshCache();
        }
        GxGlTest::TearDown();
    }

    // Loads a matrix that only moves along x, with the offset in the fourth column. A matrix fills
    // three rows, so the ones loaded at rows 0 and 3 lie side by side without overlapping.
    static void translation(std::uint32_t row, float x) {
        const float m[3][4] = {{1, 0, 0, x}, {0, 1, 0, 0}, {0, 0, 1, 0}};
        loadPositionMatrix(m, row);
    }
    // The depth z tells one triangle from another in the recorded vertices. Only the first vertex
    // has a non-zero texture coordinate, and its two parts differ, so swapped parts or a wrong
    // vertex would show.
    static void triangle(float z) {
        beginVertices(kTriangles, 0, 3);
        vertexPosition3f(-0.5f, -0.5f, z);
        vertexTexCoord2f(0.25f, 0.75f);
        vertexPosition3f(0.5f, -0.5f, z);
        vertexTexCoord2f(0, 0);
        vertexPosition3f(0, 0.5f, z);
        vertexTexCoord2f(0, 0);
        endVertices();
    }
};

TEST_F(ShadowCaptureTest, EachBatchIsRecordedWithTheStateItWasDrawnWith) {
    // A lit draw: the uniform upload takes the light of channel 0's lowest mask bit.
    setChannelControl(gx::kChannelColor0Alpha0, 1, gx::kSourceRegister, gx::kSourceRegister, 1u << 1, gx::kDiffuseClamp,
                      gx::kAttenuationNone);
    // Mask 1u << 1 selects light 1. Its position (0, 0, 400) scaled to length 1 gives the
    // direction (0, 0, 1), whose z is checked below.
    gx::context().state.lights[1].position[2] = 400.0f;
    translation(0, 1.0f);
    setCurrentMatrix(0);
    triangle(-0.25f);
    translation(3, 5.0f);  // the next draw's matrix is loaded before the first batch is flushed
    setCurrentMatrix(3);
    triangle(-0.5f);
    gl::flushBatch();

    const gl::ShadowFrame& f = gl::shadowFrame();
    ASSERT_EQ(f.casters.size(), 2u);
    // The recorded matrix is a column-major 4x4, so the x offset is at column 3, row 0: 3 * 4 + 0
    // = 12.
    EXPECT_FLOAT_EQ(f.casters[0].positionMatrix[12], 1.0f);
    EXPECT_FLOAT_EQ(f.casters[1].positionMatrix[12], 5.0f);
    EXPECT_EQ(f.casters[0].firstVertex, 0);
    // Both casters share the frame's vertex array, so the second one starts after the first one's
    // three vertices.
    EXPECT_EQ(f.casters[1].firstVertex, 3);
    for (const gl::ShadowCaster& c : f.casters) {
        // No source buffer means that the vertices were copied into the frame's own array.
        EXPECT_FALSE(c.source);
        EXPECT_EQ(c.vertexCount, 3);
        EXPECT_EQ(c.primitive, GL_TRIANGLES);
    }
    ASSERT_EQ(f.vertices.size(), 6u);
    EXPECT_FLOAT_EQ(f.vertices[0].position[2], -0.25f);
    EXPECT_FLOAT_EQ(f.vertices[0].texCoord0[0], 0.25f);
    EXPECT_FLOAT_EQ(f.vertices[0].texCoord0[1], 0.75f);
    EXPECT_FLOAT_EQ(f.vertices[3].position[2], -0.5f);
    ASSERT_TRUE(f.lightValid);
    EXPECT_FLOAT_EQ(f.lightDirection[2], 1.0f);

    gl::present();
    EXPECT_TRUE(gl::shadowFrame().casters.empty());
    EXPECT_TRUE(gl::shadowFrame().vertices.empty());
    EXPECT_FALSE(gl::shadowFrame().lightValid);
}

TEST_F(ShadowCaptureTest, DrawsAreNotRecordedWithoutEveryCondition) {
    // Each case takes away a single condition for casting. The loop puts all of them back
    // afterwards, so a case must not rely on what an earlier one set.
    struct Case {
        const char* name;
        std::function<void()> set;
    };
    const Case cases[] = {
        {"shadows off", [] { gl::settingsState().postProcess.shadows = false; }},
        {"strength 0", [] { gl::settingsState().postProcess.shadowStrength = 0; }},
        {"after post-processing", [] { ambrel::gx::context().postDoneThisFrame = true; }},
        {"orthographic", [] { ambrel::gx::context().projectionIsPerspective = false; }},
        {"view offset", [] { view::setProjectionOffset(0.1f, 0); }},
        {"capture suspended", [] { gl::suspendShadowCapture(); }},
        {"no depth writes", [] { setDepthMode(true, gx::kLessEqual, false); }},
        {"no depth test", [] { setDepthMode(false, gx::kLessEqual, true); }},
        {"additive", [] { setBlendMode(gx::kBlendBlend, gx::kFactorOne, gx::kFactorOne, gx::kLogicClear); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        triangle(-0.5f);
        gl::flushBatch();
        EXPECT_TRUE(gl::shadowFrame().casters.empty());
        // Vertices are checked as well as casters, since a refused draw must not leave copied
        // vertices that no caster refers to.
        EXPECT_TRUE(gl::shadowFrame().vertices.empty());
        // Back to a state that casts.
        gl::settingsState().postProcess.shadows = true;
        gl::settingsState().postProcess.shadowStrength = 0.5f;
        ambrel::gx::context().postDoneThisFrame = false;
        ambrel::gx::context().projectionIsPerspective = true;
        view::setProjectionOffset(0, 0);
        gl::resumeShadowCapture();
        // The two depth cases each switch off one half of this state, the test or the writes, and
        // a caster needs both.
        setDepthMode(true, gx::kLessEqual, true);
        setBlendMode(gx::kBlendNone, gx::kFactorOne, gx::kFactorZero, gx::kLogicClear);
    }
    // The control draw: with every condition restored the same triangle casts, so the empty
    // results above came from the cases and not from a set-up that can never cast.
    triangle(-0.5f);
    gl::flushBatch();
    EXPECT_EQ(gl::shadowFrame().casters.size(), 1u);
}

TEST_F(ShadowCaptureTest, AResidentMeshIsRecordedInPlace) {
    // Meshes are looked up by the address of their display list. An entry left from a list that
    // once had the same address could make the first run below a cached draw instead of a decoded
    // one.
    gl::resetMeshCache();
    setVertexDescriptor(gx::kAttrPosition, gx::kDescDirect);
    setVertexAttributeFormat(0, gx::kAttrPosition, gx::kPositionXyz, gx::kF32, 0);  // xyz floats
    DisplayListWriter w;
    w.draw(kQuads, 0, 4);
    w.floats({-0.5f, -0.5f, -0.5f}).floats({-0.5f, 0.5f, -0.5f}).floats({0.5f, 0.5f, -0.5f});
    w.floats({0.5f, -0.5f, -0.5f});
    // Both runs must pass the same unchanged bytes, since the writer's buffer address identifies
    // the mesh.
    gl::runDisplayList(w.bytes().data(), w.size());  // decoded: a batch of the draw path
    gl::flushBatch();
    ASSERT_EQ(gl::shadowFrame().casters.size(), 1u);
    EXPECT_FALSE(gl::shadowFrame().casters[0].source);

    // No flushBatch() follows, because drawing a resident mesh records its caster during this
    // call.
    gl::runDisplayList(w.bytes().data(), w.size());  // now drawn from the mesh arena
    const gl::MeshCacheEntry* mesh = gl::findMesh(reinterpret_cast<std::uintptr_t>(w.bytes().data()));
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(gl::shadowFrame().casters.size(), 2u);
    const gl::ShadowCaster& resident = gl::shadowFrame().casters[1];
    // With a source set, firstVertex counts from the start of that buffer and not into the shadow
    // frame's vertices, so it has to equal the mesh's own first vertex.
    EXPECT_TRUE(resident.source);
    EXPECT_EQ(resident.firstVertex, mesh->first);
    EXPECT_EQ(resident.vertexCount, mesh->count);
    // The quad's 4 vertices are stored as two triangles, which makes 6.
    EXPECT_EQ(resident.vertexCount, 6);
    EXPECT_EQ(gl::shadowFrame().vertices.size(), 6u);  // only the decoded draw copied vertices
}

}  // namespace
}  // namespace ambrel::gx::test
