// The renderer's state, matrices and per-frame resources, without a GL context: the real renderer
// with GL output suppressed (its graphics-layer calls still record the GX state) and the headless
// renderer of the game-logic tests.
#include "src/sysBrisel/render/graphics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "game/gx/backends/gl_suppress.h"
#include "game/gx/frame/projection_state.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_enums.h"
#include "game/gx/state/gx_state.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/camera/light_flare.h"
#include "src/sysBrisel/console/audio_pump.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/render/material.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/mesh.h"
#include "src/sysBrisel/shape/shape.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/output_capture.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/test_system.h"

namespace {

using ::testing::HasSubstr;
namespace gx = ambrel::gx;

// Identity except for column 3, so x, y and z sit in rows 0 to 2 there. Matrix4f is indexed by row
// and then column, while the graphics layer stores columns one after another, so x turns up there
// as element 12.
Matrix4f translation(float x, float y, float z) {
    Matrix4f m;
    m.makeIdentity();
    m.m[0][3] = x;
    m.m[1][3] = y;
    m.m[2][3] = z;
    return m;
}

// Different seeds give different matrices, so a test that compares loaded rows notices when
// another joint's matrix was taken, or the rest matrix in place of the animated one.
Matrix4f someAffine(float seed) {
    Matrix4f m;
    m.makeSRT(Vector3f{1.5f, 0.5f + seed, 2.0f}, Vector3f{0.3f * seed, 1.1f, -0.4f},
              Vector3f{seed, -2.0f * seed, 7.0f});
    return m;
}

// One mesh under joint 0 whose single matrix group loads joints 0 and 1 into slots 0 and 1 and
// draws one display list; its one material is opaque and plain unless made extended.
struct TinyShape {
    Shape shape;
    Joint joints[2];
    VtxMatrix vtxMatrices[2] = {{true, 0}, {true, 1}};
    Material material;
    Mesh mesh;
    int slots[2] = {0, 1};
    MatrixGroup group;
    DispList list;
    Joint::MatPoly poly;
    Joint::MatPoly* polys[1] = {&poly};
    Matrix4f anim[2];
    AnimContext context;
    TevInfo tev;
    TevStage stage;
    MatTexGen texGen{0, 1, 1, 0};  // through a texture matrix, from the normal

    // The tables point into this object's own members (polys at poly, mesh at joints and group,
    // group at slots and list). A TinyShape therefore has to stay where it was built: the pointers
    // in a copy would still lead to the first object.
    TinyShape() {
        joints[0].restMatrix = someAffine(1.0f);
        joints[1].restMatrix = someAffine(2.0f);
        anim[0] = someAffine(3.0f);
        anim[1] = someAffine(4.0f);
        shape.joints = {2, joints};
        shape.vtxMatrices = {2, vtxMatrices};
        shape.materials = {1, &material};
        shape.meshes = {1, &mesh};
        shape.matPolys = {1, polys};
        mesh.joint = &joints[0];
        mesh.maxGroupSize = 2;
        mesh.groupCount = 1;
        mesh.groups = &group;
        group.n = 2;
        // The lookup runs through two tables: a slot holds an index into vtxMatrices, and that
        // entry names the joint. Slot 1 gives vtxMatrices[1], which gives joint 1.
        group.vtxMatrixIndices = slots;
        group.dispListCount = 1;
        group.dispLists = &list;
        list.faceCount = 4;
        tev.stages = {1, &stage};
    }
    // Moves the shape from its rest matrices (seeds 1 and 2) to the two in anim (seeds 3 and 4)
    // without any real animation: the context gets a non-null data pointer and the shape gets
    // matrices that are already computed.
    void animate() {
        // Only whether the context holds animation data is asked.
        static int data;
        context.data = reinterpret_cast<AnimData*>(&data);
        shape.defaultContext = &context;
        shape.animMatrices = anim;
    }
    // Extended, bump-mapped and environment-mapped: normal matrices are scaled and texture
    // matrices are loaded beside the position matrices.
    void makeExtended() {
        material.flags |= Material::kExtended;
        material.tevInfo = &tev;
        material.bumpSwitch = 1;
        material.bumpVector = Vector3f{1.0f, 2.0f, 0.5f};
        // One environment-mapped texture makes each of the group's two position matrices bring a
        // texture matrix of three rows along. With the first at row 30, the second lands at row
        // 33.
        material.projectedTexCount = 1;
        material.texGens = {1, &texGen};
    }
};

// Holds a real and a headless renderer side by side. Both have begun a frame before a test body
// runs, so the tests start from the frame-start values.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The suppression is switched through free functions and not owned by a fixture member, so
        // it is reset here and again in TearDown. It must be on before the renderer is
        // constructed, since there is no GL context to construct it with.
        gx::resetGlSuppression();
        gx::setGlSuppressed(true);  // no GL context: the graphics layer records and counts
        // Holds back whatever the construction and the first frame print. It ends with SetUp, so a
        // test's own capture starts empty.
        ambrel::test::StdoutCapture quiet;
        renderer_.emplace(*gsys);
        renderer_->beginFrame();
        headless_.beginFrame();
    }
    void TearDown() override {
        // The renderer goes first, while GL output is still suppressed, so its destructor runs
        // under the same condition as the rest of the test. The hooks are static and would
        // otherwise carry one test's lambdas into the next.
        renderer_.reset();
        BGXGraphics::hooks = {};
        gx::resetGlSuppression();
    }

    // Runs f and returns the text of the fatal error that ended it, or an empty string when f
    // returned normally. The error arrives as an exception, so statements of f after the failing
    // call do not run; callers that put several calls into one lambda rely on that.
    template <typename F>
    static std::string fatalMessage(F&& f) {
        ambrel::test::PanicCatcher catcher;
        try {
            f();
        } catch (const ambrel::test::Panic& panic) {
            return panic.what();
        }
        return "";
    }

    gx::ScopedContext context_;
    ambrel::test::ScopedTestSystem system_;
    // Optional because fixture members are constructed before SetUp runs, and this one has to wait
    // until SetUp has suppressed GL output.
    std::optional<BGXGraphics> renderer_;
    // Eight present matrices, a pool small enough to fill exactly; the expected offsets and
    // messages of the present-matrix test depend on this number.
    ambrel::test::HeadlessGraphics headless_{8};
};

// The total reserved must stay below the block size, so reaching the end exactly is already fatal.
// After 0x1000 bytes, a second request of size - 0x1000 - 1 passes and leaves one byte, while one
// byte more fails.
TEST_F(RendererTest, DisplayListReservationsStopShortOfTheBlockEnd) {
    const struct {
        int first, second;
        bool fatal;
    } cases[] = {
        {BGXGraphics::kDisplayListSize - 1, 0, false},
        {BGXGraphics::kDisplayListSize, 0, true},
        {0x1000, BGXGraphics::kDisplayListSize - 0x1000 - 1, false},
        {0x1000, BGXGraphics::kDisplayListSize - 0x1000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first + c.second);
        // Puts the cursor back to the start of the block, so a case does not inherit the bytes
        // reserved by the one before it.
        renderer_->rewindDisplayList();
        std::uint8_t* const start = renderer_->getDisplayListCursor();
        const std::string message = fatalMessage([&] {
            // The returned pointer is the cursor after the reservation, not the start of the
            // reserved bytes; that start has to be read from getDisplayListCursor beforehand.
            EXPECT_EQ(renderer_->advanceDisplayList(c.first), start + c.first);
            EXPECT_EQ(renderer_->advanceDisplayList(c.second), start + c.first + c.second);
        });
        if (c.fatal) {
            EXPECT_THAT(message, HasSubstr("Used too much displaylist buffer"));
        } else {
            EXPECT_EQ(message, "");
            EXPECT_EQ(renderer_->getDisplayListSpace(), BGXGraphics::kDisplayListSize - c.first - c.second);
        }
    }
}

TEST_F(RendererTest, SortedShapesComeFarthestFirstAndEqualDepthsLatestFirst) {
    const float depths[] = {5.0f, 10.0f, 10.0f, 3.0f, 10.0f};
    std::vector<Matrix4f> roots;
    std::vector<Shape> shapes(std::size(depths));
    for (float d : depths) roots.push_back(translation(0.0f, d * 0.6f, d * 0.8f));  // length d
    // The root matrices are all in place before their addresses are taken. Pushing another one in
    // this loop could move the vector's storage and leave the queued shapes with dangling
    // pointers.
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        shapes[i].animMatrices = &roots[i];
        headless_.queueSortedShape(&shapes[i], nullptr);
    }
    std::vector<Shape*> order;
    // The queue is a ring whose head is the sortedShapes member itself, so the walk ends on
    // returning to that head and not at a null pointer.
    for (SortedShape* s = headless_.sortedShapes.next; s != &headless_.sortedShapes; s = s->next) {
        order.push_back(s->shape);
        EXPECT_EQ(s->matrices, s->shape->animMatrices);
    }
    // The depths were queued as 5, 10, 10, 3, 10. The three tens come first in reverse order of
    // queueing (4, 2, 1), followed by 5 (shape 0) and 3 (shape 3).
    EXPECT_EQ(order, (std::vector<Shape*>{&shapes[4], &shapes[2], &shapes[1], &shapes[0], &shapes[3]}));
    EXPECT_FLOAT_EQ(headless_.sortedShapes.next->depth, 10.0f);

    // Resetting empties the ring but keeps the count in the statistics, where the five queued
    // shapes remain as the peak.
    headless_.resetSortedShapes();
    EXPECT_TRUE(headless_.sortedQueueEmpty());
    EXPECT_EQ(headless_.stats.peakShapes, 5);
}

TEST_F(RendererTest, QueueingMoreShapesThanTheQueueHoldsIsFatal) {
    Matrix4f root = translation(1, 2, 3);
    Shape shape;
    shape.animMatrices = &root;
    // The same shape takes a new entry at every call and is not merged with its earlier ones. The
    // loop fills the queue to the last entry, so the 10001st call is the first to fail.
    for (int i = 0; i < Graphics::kSortedCapacity; ++i) headless_.queueSortedShape(&shape, nullptr);
    EXPECT_THAT(fatalMessage([&] { headless_.queueSortedShape(&shape, nullptr); }),
                HasSubstr("using too many shapes!! (10000 >= 10000)\n"));
}

// Unlike the display list block, this pool may be filled to the last matrix: 3 + 5 = 8 succeeds.
// One more fails as 8 + 1 > 8, and a first request of 9 fails without taking anything.
TEST_F(RendererTest, PresentMatricesComeFromTheSecondPoolUntilItIsFull) {
    const struct {
        std::vector<int> requests;
        std::vector<int> offsets;  // expected offset of each successful request
        const char* fatal;         // message of the last request, or null
    } cases[] = {
        {{3, 5}, {0, 3}, nullptr},
        {{3, 5, 1}, {0, 3}, "using too many present matrices!! (8 + 1 > 8)\n"},
        {{9}, {}, "using too many present matrices!! (0 + 9 > 8)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requests.size());
        // Starting a frame gives all matrices back, so offsets count from 0 again even after a
        // case that ended in a fatal error.
        headless_.beginFrame();
        std::vector<int> offsets;
        const std::string message = fatalMessage([&] {
            // The failing request throws before push_back is reached, so offsets holds entries for
            // the successful requests alone.
            for (int n : c.requests)
                offsets.push_back(static_cast<int>(headless_.takeFrameMatrices(n) - headless_.presentPool));
        });
        EXPECT_EQ(offsets, c.offsets);
        if (c.fatal) {
            EXPECT_THAT(message, HasSubstr(c.fatal));
        } else {
            EXPECT_EQ(message, "");
        }
    }
    headless_.beginFrame();
    EXPECT_EQ(headless_.presentUsed, 0);
    EXPECT_EQ(headless_.presentCapacity, 8);
}

TEST_F(RendererTest, CullModeChangesReachTheGraphicsLayerOnceAndDisplayListsFlipByCullInvert) {
    const std::uint64_t before = gx::skippedDraws();
    EXPECT_EQ(renderer_->setCullMode(1), 1);
    EXPECT_EQ(renderer_->setCullMode(1), 1);
    // Two equal calls raise the count by one: the second finds the mode already set and does not
    // go to the graphics layer.
    EXPECT_EQ(gx::skippedDraws() - before, 1u);  // the cull applier, counted while suppressed

    TinyShape tiny;
    // The drawn list carries flag 1 and cullInvert is 1 as well; together they leave cull mode 0
    // behind, although mode 1 was set above. The four faces counted below are the list's
    // faceCount.
    tiny.list.flags = 1;
    renderer_->cullInvert = 1;
    renderer_->drawMatPoly(tiny.shape, tiny.poly);
    EXPECT_EQ(renderer_->cullMode, 0);
    EXPECT_EQ(renderer_->stats.displayListsDrawn, 1);
    EXPECT_EQ(renderer_->stats.facesDrawn, 4);
}

TEST_F(RendererTest, ABoundTextureIsNotSetUpAgainButNoTextureAlwaysResetsStageZero) {
    Texture texture;
    renderer_->useTexture(&texture, 0);
    EXPECT_EQ(renderer_->currentTextures[0], &texture);
    // An unchanged generation shows that binding the same texture again wrote nothing to the GX
    // state. The renderer's own envMapOn is still cleared on that short path, which is why it is
    // set to 1 first.
    const std::uint32_t generation = ambrel::gx::context().state.generation;
    renderer_->envMapOn = 1;
    renderer_->useTexture(&texture, 0);
    EXPECT_EQ(ambrel::gx::context().state.generation, generation);
    EXPECT_EQ(renderer_->envMapOn, 0);

    // Gives stage 0 inputs that differ from the expected ones, so the values checked below must
    // come from useTexture(nullptr) and cannot be left over from earlier.
    gx::setTevColorInputs(0, gx::kColorInPreviousAlpha, gx::kColorIn0, gx::kColorInAlpha0, gx::kColorIn1);
    renderer_->useTexture(nullptr, 0);
    renderer_->useTexture(nullptr, 0);
    const gx::TevStage& s = ambrel::gx::context().state.tevStages[0];
    EXPECT_EQ(std::vector<std::uint32_t>(s.colorIn, s.colorIn + 4), (std::vector<std::uint32_t>{15, 15, 15, 10}));
    EXPECT_EQ(s.textured, 0);
    EXPECT_EQ(renderer_->currentTextures[0], nullptr);
}

// A material's own stages replace the one the bound texture set up: using that texture again
// (the creatures' shadows after the figures' materials) modulates by it again instead of
// drawing the material's colour stage over the ground.
TEST_F(RendererTest, TheBoundTextureSetsItsStageUpAgainAfterAMaterialsOwnStages) {
    Texture texture;
    renderer_->useTexture(&texture, 0);
    TinyShape tiny;
    tiny.makeExtended();
    renderer_->drawMatPoly(tiny.shape, tiny.poly);
    // The texture still counts as bound although the material has overwritten stage 0. Comparing
    // the bound pointer is therefore not enough for useTexture to skip its work; it also has to
    // know that the stage was replaced.
    ASSERT_EQ(renderer_->currentTextures[0], &texture);  // the material binds no texture of its own
    renderer_->useTexture(&texture, 0);
    const gx::TevStage& s = ambrel::gx::context().state.tevStages[0];
    EXPECT_EQ(std::vector<std::uint32_t>(s.colorIn, s.colorIn + 4), (std::vector<std::uint32_t>{15, 8, 10, 15}));
    EXPECT_EQ(std::vector<std::uint32_t>(s.alphaIn, s.alphaIn + 4), (std::vector<std::uint32_t>{7, 4, 5, 7}));
    EXPECT_EQ(ambrel::gx::context().state.tevStageCount, 1);
}

TEST_F(RendererTest, BlendPresetsSetStagesAndAlphaTests) {
    const struct {
        int preset;
        int stages;
        std::uint32_t compare0;
        float reference0;
        std::uint32_t compare1;
    } cases[] = {
        {0, 1, 7, 0.0f, 7},
        {5, 1, 6, 128 / 255.0f, 3},
        {6, 4, 6, 0.0f, 1},
        {7, 1, 7, 0.0f, 7},
    };
    // setBlendPreset returns the preset it replaces, so each case expects the number of the one
    // before it, and the first expects whatever the frame start left.
    int previous = renderer_->blendPreset;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset);
        EXPECT_EQ(renderer_->setBlendPreset(c.preset), previous);
        previous = c.preset;
        EXPECT_EQ(renderer_->blendPreset, c.preset);
        EXPECT_EQ(ambrel::gx::context().state.tevStageCount, c.stages);
        EXPECT_EQ(ambrel::gx::context().state.alphaComp0, c.compare0);
        // The reference is kept as a fraction of 255, so preset 5's threshold of 128 reads back as
        // 128 / 255, about 0.502.
        EXPECT_FLOAT_EQ(ambrel::gx::context().state.alphaRef0, c.reference0);
        EXPECT_EQ(ambrel::gx::context().state.alphaComp1, c.compare1);
    }
    // Preset 7 ran last and uses one stage, so stage 3 still holds what preset 6 wrote into it.
    EXPECT_EQ(ambrel::gx::context().state.tevStages[3].texMap, 255u);  // preset 6's untextured fourth stage
}

TEST_F(RendererTest, LineWidthIsGivenInSixthsOfAPixel) {
    ambrel::test::StderrCapture err;
    EXPECT_FLOAT_EQ(renderer_->setLineWidth(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(renderer_->setLineWidth(2.5f), 1.0f);
    EXPECT_FLOAT_EQ(renderer_->lineWidth, 2.5f);
    const std::string text = err.take();
    EXPECT_EQ(text.find("GXSetLineWidth(6)"), std::string::npos) << text;  // 6 is the modelled default
    EXPECT_THAT(text, HasSubstr("GXSetLineWidth(15)"));
}

TEST_F(RendererTest, PerspectiveWhileOutputIsSuppressedOnlyCounts) {
    // The offsets serve as a marker: a projection matrix written over this one would replace the 1
    // in m[0][3] and the 1 in m[3][3]. Under suppression the output argument stays untouched, so
    // callers must not count on it being filled.
    Matrix4f projection = translation(1, 2, 3);
    const std::uint32_t projections = ambrel::gx::context().projectionCounter;
    const std::uint64_t skipped = gx::skippedDraws();
    renderer_->setPerspective(projection, 60.0f, 1.5f, 1.0f, 1000.0f, 1.0f);
    EXPECT_EQ(projection.m[0][3], 1.0f);
    EXPECT_EQ(projection.m[3][3], 1.0f);
    EXPECT_EQ(ambrel::gx::context().projectionCounter, projections);
    EXPECT_EQ(gx::skippedDraws() - skipped, 1u);

    headless_.setPerspective(projection, 60.0f, 1.5f, 1.0f, 1000.0f, 1.0f);  // the headless one computes it
    EXPECT_FLOAT_EQ(projection.m[3][2], -1.0f);
    // With near 1 and far 1000 this element is -(far + near) / (far - near) = -1001 / 999.
    EXPECT_FLOAT_EQ(projection.m[2][2], -1001.0f / 999.0f);
}

TEST_F(RendererTest, ASingularMatrixUnderANormalScaleLoadsAZeroNormalMatrix) {
    const Vector3f scale{2.0f, 2.0f, 2.0f};
    // A non-null normalScale is what brings in the scaled normal matrix. The renderer keeps the
    // pointer and not the vector, so the vector has to live until the load is done.
    renderer_->normalScale = &scale;
    Matrix4f flat = translation(1, 2, 3);
    // A zero on the diagonal of an otherwise unrotated matrix makes the determinant zero, so no
    // inverse exists to build normals from. The load then falls back to zeros instead of dividing
    // by zero.
    flat.m[1][1] = 0.0f;
    // A matrix slot spans three rows, so slot 2 is found at row 6 of the position and normal
    // matrices.
    renderer_->loadMatrix(flat, 2);
    for (float v : ambrel::gx::context().state.normalMatrices[6]) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(ambrel::gx::context().state.positionMatrices[6][12], 1.0f);  // the translation as given
    EXPECT_EQ(renderer_->loadedMatrix, &flat);
}

TEST_F(RendererTest, MaterialsOutsideThePassMaskAreNotDrawn) {
    TinyShape tiny;
    Camera camera;
    // The material's default pass is not in this mask, so drawShape skips it before a matrix is
    // loaded.
    headless_.passMask = Material::kPass2;
    headless_.drawShape(camera, tiny.shape);
    EXPECT_EQ(headless_.matrixLoads, 0);
    EXPECT_EQ(headless_.stats.displayListsDrawn, 0);
    headless_.passMask = Graphics::kAllPasses;
    // A hidden joint holds back its mesh even when every pass is allowed. The check is made inside
    // drawMatPoly, so it also covers callers that do not go through drawShape.
    tiny.joints[0].visible = 0;
    headless_.drawMatPoly(tiny.shape, tiny.poly);
    EXPECT_EQ(headless_.matrixLoads, 0);
    tiny.joints[0].visible = 1;
    headless_.drawMatPoly(tiny.shape, tiny.poly);
    // One load for each of the group's two matrix slots.
    EXPECT_EQ(headless_.matrixLoads, 2);
}

// The hooks below are lambdas without captures, so they record into static members. Statics
// outlive a test run, which is why the test clears them before installing the hooks.
struct FrameEndRecord {
    static inline std::vector<int> intervals;
    static inline int presents = 0;
};

TEST_F(RendererTest, FrameEndAppliesTheSwapIntervalThenPresents) {
    FrameEndRecord::intervals.clear();
    FrameEndRecord::presents = 0;
    BGXGraphics::hooks.setSwapInterval = [](int interval) { FrameEndRecord::intervals.push_back(interval); };
    BGXGraphics::hooks.present = [] { ++FrameEndRecord::presents; };
    // -1 equals neither recorded interval, so the first frame end cannot take its interval for one
    // already in force. Asking for 2 reaches the hook as 1 at the first frame end and 2 at the
    // second, with one present for each.
    renderer_->swapInterval = -1;
    renderer_->nextSwapInterval = 2;
    renderer_->endFrame();
    renderer_->endFrame();
    EXPECT_EQ(FrameEndRecord::intervals, (std::vector<int>{1, 2}));
    EXPECT_EQ(FrameEndRecord::presents, 2);
    EXPECT_EQ(renderer_->retraceCount, ambrel::vi::getRetraceCount());
}

TEST_F(RendererTest, FogNeedsACameraWithNearBeforeFar) {
    Camera camera;
    // Equal planes already count as a bad range. The warning keeps the GX fog as it was, with 7 as
    // the marker, but the renderer still stores the new parameters, so a later setFog can use
    // them.
    camera.vNear = camera.vFar = 100.0f;
    renderer_->setCamera(&camera);
    ambrel::gx::context().state.fogStart = 7.0f;
    ambrel::test::StdoutCapture out;
    renderer_->setFogParameters(true, Colour{10, 20, 30, 255}, 0.5f, 200.0f, 900.0f);
    EXPECT_EQ(out.take(), "src/sysBrisel/bgxGraphics:1537 Warning: cam->vNear >= cam->vFar\n");
    EXPECT_EQ(ambrel::gx::context().state.fogStart, 7.0f);
    EXPECT_FLOAT_EQ(renderer_->fogEnd, 900.0f);

    // The renderer holds the camera by pointer, so the corrected near plane takes effect without
    // another setCamera. The fog's far value then comes from the camera (100), not from the
    // requested end (900).
    camera.vNear = 1.0f;
    ambrel::test::StdoutCapture quiet;
    renderer_->setFog(true);
    EXPECT_EQ(ambrel::gx::context().state.fogActive, 1);
    EXPECT_FLOAT_EQ(ambrel::gx::context().state.fogFar, 100.0f);
    renderer_->setFog(false);
    EXPECT_EQ(ambrel::gx::context().state.fogActive, 0);
}

TEST_F(RendererTest, FlaresSetTheCamerasFogThroughTheRendererWhichWarnsOfABadRange) {
    Camera camera;
    camera.vNear = camera.vFar = 100.0f;
    renderer_->setCamera(&camera);
    ambrel::gx::context().state.fogStart = 7.0f;
    ambrel::test::StdoutCapture out;
    gsys->drawLightFlares(*renderer_);
    EXPECT_EQ(out.take(), "src/sysBrisel/bgxGraphics:1537 Warning: cam->vNear >= cam->vFar\n");
    EXPECT_EQ(ambrel::gx::context().state.fogStart, 7.0f);  // the fog is left as it was
    EXPECT_FLOAT_EQ(renderer_->fogStart, 100.0f);           // its parameters are the camera's range
    EXPECT_FLOAT_EQ(renderer_->fogEnd, 100.0f);
}

// Notes each material and then forwards to the base class, so the material is still applied and
// the renderer's statistics stay meaningful.
class RecordingHandler : public MaterialHandler {
public:
    void applyMaterial(Material* material, int argument) override {
        calls.push_back(material);
        MaterialHandler::applyMaterial(material, argument);
    }
    std::vector<Material*> calls;
};

TEST_F(RendererTest, ReplacingACustomHandlerByNoneEndsItsMaterialOnce) {
    RecordingHandler handler;
    renderer_->setMaterialHandler(&handler);
    EXPECT_EQ(handler.graphics, &*renderer_);
    TinyShape tiny;
    renderer_->applyMaterial(&tiny.material, 0);
    // Null selects the default handler, so currentHandler does not become null. The outgoing
    // handler first gets one applyMaterial(nullptr) to finish its last material; that call is
    // recorded but not counted in materialsApplied.
    renderer_->setMaterialHandler(nullptr);
    EXPECT_EQ(handler.calls, (std::vector<Material*>{&tiny.material, nullptr}));
    EXPECT_EQ(renderer_->currentHandler, renderer_->defaultHandler);
    EXPECT_EQ(renderer_->stats.materialsApplied, 1);
}

// An enabled part gets attenuation function 1 and a disabled one 2. The third word, 0x103, turns
// on colour and specular, and the specular channel then listens to mask 0x80, which is light slot
// 7.
TEST_F(RendererTest, LightingWordsChooseTheChannels) {
    const struct {
        std::uint32_t word;
        std::uint8_t colourEnable, alphaEnable, specularEnable;
        std::uint32_t colourAttenuation, alphaAttenuation, specularMask;
    } cases[] = {
        {0x001, 1, 0, 0, 1, 2, 0},
        {0x004 | 0x200, 0, 1, 0, 2, 1, 0},
        {0x003 | (2u << 7), 1, 0, 1, 1, 2, 0x80},
    };
    // An arbitrary pattern (lights 0, 2 and 4) that must arrive unchanged in channel 0, even for
    // the word that leaves its colour part disabled.
    renderer_->lightMask = 0x15;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        renderer_->setLighting(true, &c.word);
        const gx::Channel& ch0 = ambrel::gx::context().state.channels[0];
        const gx::Channel& ch1 = ambrel::gx::context().state.channels[1];
        EXPECT_EQ(ch0.color.enable, c.colourEnable);
        EXPECT_EQ(ch0.alpha.enable, c.alphaEnable);
        EXPECT_EQ(ch0.color.lightMask, 0x15u);
        EXPECT_EQ(ch0.color.attenuationFunction, c.colourAttenuation);
        EXPECT_EQ(ch0.alpha.attenuationFunction, c.alphaAttenuation);
        EXPECT_EQ(ch1.color.enable, c.specularEnable);
        EXPECT_EQ(ch1.color.lightMask, c.specularMask);
    }
    EXPECT_EQ(ambrel::gx::context().state.channels[0].alpha.ambientSource, 0u);
    // The result is the former setting, true because the loop left lighting on.
    EXPECT_TRUE(renderer_->setLighting(false));
    EXPECT_EQ(ambrel::gx::context().state.channels[0].color.enable, 0);
    EXPECT_EQ(ambrel::gx::context().state.channels[0].color.attenuationFunction, 2u);
}

TEST_F(RendererTest, EightLinkedLightsFillSevenSlotsAndTheSpecularOne) {
    Camera camera;
    camera.view.makeIdentity();
    renderer_->setCamera(&camera);
    Light lights[8];
    // Seven ordinary lights fill slots 0 to 6, hence the return value 7 and the mask 0x7F. Slot 7
    // is kept for the specular light and stays out of the mask and the peak, though it counts as
    // loaded, which makes eight.
    for (Light& light : lights) renderer_->rootLight.add(&light);
    lights[0].colour = Colour{255, 128, 0, 200};
    EXPECT_EQ(renderer_->applyLights(0.5f), 7);
    EXPECT_EQ(renderer_->lightMask, 0x7F);
    EXPECT_FLOAT_EQ(renderer_->shininess, 50.0f);
    EXPECT_EQ(renderer_->stats.lightsLoaded, 8);
    EXPECT_EQ(renderer_->stats.peakLights, 7);
    for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(ambrel::gx::context().state.lights[slot].loaded, 1) << slot;
    // Light 0 has alpha 200, and the factor 0.5 brings it to 100 before the division by 255.
    EXPECT_FLOAT_EQ(ambrel::gx::context().state.lights[0].color.a, 100 / 255.0f);  // alpha scaled by the factor
    EXPECT_FLOAT_EQ(ambrel::gx::context().state.lights[7].k[0], 25.0f);            // half the shininess
    EXPECT_EQ(ambrel::gx::context().state.channels[0].color.lightMask, 0x7Fu);
    EXPECT_TRUE(renderer_->lightingOn);

    // The list links the caller's Light objects themselves, so lights must be added again for
    // every frame. Without this the root would go on pointing at lights that may be gone.
    renderer_->beginFrame();  // the links are emptied
    EXPECT_EQ(renderer_->rootLight.child, nullptr);
    EXPECT_EQ(renderer_->applyLights(1.0f), 0);
    EXPECT_EQ(renderer_->lightMask, 0);
}

TEST_F(RendererTest, TexturedPrimitivesNeedATextureOnMapZero) {
    Camera camera;
    // The result is the former setting: false before the first call, and true when the format is
    // switched back below.
    EXPECT_FALSE(renderer_->setTexturedVertexFormat(true));
    EXPECT_THAT(fatalMessage([&] { renderer_->drawBillboard(camera, Vector3f{}, 1.0f); }),
                HasSubstr("no texture set!!"));
    EXPECT_THAT(fatalMessage([&] { renderer_->drawTexturedRect(RectArea{}, RectArea{}, nullptr); }),
                HasSubstr("no texture set!!"));
    Texture texture;
    renderer_->useTexture(&texture, 0);
    EXPECT_TRUE(renderer_->setTexturedVertexFormat(false));
    EXPECT_EQ(fatalMessage([&] { renderer_->drawBillboard(camera, Vector3f{}, 1.0f); }), "");
    // One billboard counts as two faces. The two calls that ended in a fatal error added none.
    EXPECT_EQ(renderer_->stats.facesDrawn, 2);
}

TEST_F(RendererTest, FrameStartPutsTheRendererStateBack) {
    renderer_->passMask = Material::kPass1;
    renderer_->alphaFactor = 0.25f;
    renderer_->cullInvert = 1;
    renderer_->envMapRow = 44;
    renderer_->lineWidth = 3.0f;
    Texture texture;
    renderer_->currentTextures[3] = &texture;
    Light light;
    renderer_->rootLight.add(&light);
    // The count of the ended frame has to go into the peak before it is cleared; in the other
    // order the peak would stay at 0 and the 17 would be lost.
    renderer_->matricesUsed = 17;
    renderer_->beginFrame();
    EXPECT_EQ(renderer_->passMask, 0x700);
    EXPECT_EQ(renderer_->alphaFactor, 1.0f);
    EXPECT_EQ(renderer_->cullInvert, 0);
    EXPECT_EQ(renderer_->envMapRow, 30);
    EXPECT_EQ(renderer_->lineWidth, 1.0f);
    EXPECT_EQ(renderer_->currentTextures[3], nullptr);
    EXPECT_EQ(renderer_->rootLight.child, nullptr);
    EXPECT_EQ(renderer_->matricesUsed, 0);
    EXPECT_EQ(renderer_->stats.peakMatrices, 17);
    EXPECT_EQ(renderer_->currentHandler, renderer_->defaultHandler);
}

TEST_F(RendererTest, FrameStartEmptiesTheFlarePoolAndItsQueues) {
    static int key;
    LFlareGroup* const group = ambrel::flares::findOrCreateGroup(&key);
    LightFlareItem* const first = ambrel::flares::takeItem();
    group->queue = first;
    // Drains the pool until it answers null, so the item taken after the next frame start can only
    // come from a refilled pool. Getting the first item again shows that handing out restarts at
    // the beginning.
    while (ambrel::flares::takeItem() != nullptr) {
    }
    renderer_->beginFrame();
    EXPECT_EQ(group->queue, nullptr);
    EXPECT_EQ(ambrel::flares::takeItem(), first);
    // Gives back the item the check above just took, since the pool is shared and not part of the
    // fixture.
    renderer_->beginFrame();
}

TEST_F(RendererTest, ExtendedMaterialsLoadTheirTextureMatricesGeneratorByGenerator) {
    // Row 0 can serve as the mark for "not loaded" because no expected texture row is below 30.
    constexpr std::uint32_t kUnloaded = 0;
    const struct {
        std::uint8_t slots[2];
        std::uint32_t rows[2];  // where each texture's matrix goes, or kUnloaded
    } cases[] = {
        {{0, 3}, {30, 33}},
        {{MatTexture::kNoMatrix, MatTexGen::kIdentityMatrix}, {kUnloaded, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows[1]);
        TinyShape tiny;
        tiny.makeExtended();
        tiny.material.projectedTexCount = 0;  // no environment map: the matrix loads leave the texture rows
        // Only the generators through a texture matrix take a texture (and three rows).
        MatTexGen gens[3] = {{0, 1, 4, 0}, {1, 0, 0, MatTexGen::kIdentityMatrix}, {2, 1, 4, 0}};
        MatTexture textures[2];
        for (int t = 0; t < 2; ++t) {
            textures[t].matrixSlot = c.slots[t];
            for (int r = 0; r < 4; ++r) {
                for (int k = 0; k < 4; ++k)
                    textures[t].textureMatrix[r][k] = static_cast<float>(16 * t + 4 * r + k + 1);
            }
        }
        tiny.material.texGens = {3, gens};
        tiny.material.textures = {2, textures};
        // The version counters are compared against this copy because the values alone could be
        // left over from the case before. A rise of exactly one also rules out loading the same
        // row twice.
        std::uint32_t versions[gx::kMatrixRows];
        std::copy(std::begin(ambrel::gx::context().state.textureMatrixVersions),
                  std::end(ambrel::gx::context().state.textureMatrixVersions), versions);
        renderer_->drawMatPoly(tiny.shape, tiny.poly);
        EXPECT_EQ(ambrel::gx::context().state.textureMatrixVersions[30], versions[30] + (c.rows[0] == 30 ? 1u : 0u));
        for (int t = 0; t < 2; ++t) {
            const std::uint32_t row = c.rows[t];
            if (row == kUnloaded) continue;
            EXPECT_EQ(ambrel::gx::context().state.textureMatrixVersions[row], versions[row] + 1) << t;
            for (int r = 0; r < 2; ++r) {
                for (int k = 0; k < 4; ++k) {
                    // Columns lie one after another with four elements each, so row 1 of column 2
                    // is element 9.
                    EXPECT_EQ(ambrel::gx::context().state.textureMatrices[row][k * 4 + r],
                              textures[t].textureMatrix[r][k])
                        << t;
                }
            }
        }
    }
}

// The matrices the graphics layer holds after the real renderer drew, as the headless one records them.
void expectRowsEqual(const ambrel::test::HeadlessGraphics& headless, int row) {
    SCOPED_TRACE(row);
    // Must come first: without a recorded load there is nothing meaningful to compare. ASSERT
    // leaves this helper only; the calling test goes on with its next row.
    ASSERT_TRUE(headless.positionRows[row].loaded);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(ambrel::gx::context().state.positionMatrices[row][c * 4 + r],
                      headless.positionRows[row].matrix.m[r][c]);
            if (c < 3) {
                // Normal matrices have no translation column and are packed by columns of three,
                // so row 1 of column 2 is element 7 here, against 9 in the position matrix.
                EXPECT_EQ(ambrel::gx::context().state.normalMatrices[row][c * 3 + r],
                          headless.normalRows[row].matrix.m[r][c]);
            }
        }
    }
}

void expectTextureRowEqual(const ambrel::test::HeadlessGraphics& headless, int row) {
    SCOPED_TRACE(row);
    ASSERT_TRUE(headless.textureRows[row].loaded);
    // The comparison covers the first two rows; the third is not looked at.
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(ambrel::gx::context().state.textureMatrices[row][c * 4 + r],
                      headless.textureRows[row].matrix.m[r][c]);
        }
    }
}

// The environment map's texture matrix against its scalar formula, bit for bit: the first two rows
// each times half over the first row's length, column 3 the half, the third row (0, 0, 0, 1).
TEST(EnvironmentMatrix, IsTheScaledRowsOfTheMatrixToTheBit) {
    const float nan = std::nanf("");
    Matrix4f spun = someAffine(3.0f);
    Matrix4f signs{};
    // The first row has length 5, so the factor is 0.1. The NaN in column 3 must leave no trace,
    // as that column is replaced by 0.5, and the negative zeros must keep their sign.
    signs.m[0][0] = -0.0f, signs.m[0][1] = 3.0f, signs.m[0][2] = -4.0f, signs.m[0][3] = nan;
    signs.m[1][0] = 1e-30f, signs.m[1][1] = -0.0f, signs.m[1][2] = 1e30f, signs.m[1][3] = -7.0f;
    Matrix4f tiny{};
    // The squares are near 1e-40, below the smallest normal float, so arithmetic that flushes such
    // values to zero would get length 0. The resulting factor of about 3e19 makes the -1e38 below
    // overflow to infinity, which has to match as well.
    tiny.m[0][0] = 1e-20f, tiny.m[0][1] = -1e-20f, tiny.m[0][2] = 3e-21f, tiny.m[0][3] = 1e38f;
    tiny.m[1][0] = 0.3f, tiny.m[1][1] = -1e38f, tiny.m[1][2] = 0.7f, tiny.m[1][3] = 0.0f;
    // Comparing bits tells -0.0 from 0.0, which == treats as equal.
    const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    ambrel::test::HeadlessGraphics g;
    g.envMapRow = 33;
    int index = 0;
    for (const Matrix4f& m : {spun, signs, tiny}) {
        SCOPED_TRACE(index);
        Matrix34f texture;
        std::uint32_t row = 0;
        g.loadEnvironmentMatrix(m, index, texture, row);
        EXPECT_EQ(row, std::uint32_t(33 + 3 * index));
        const float length = std::sqrt(m.m[0][0] * m.m[0][0] + m.m[0][1] * m.m[0][1] + m.m[0][2] * m.m[0][2]);
        // The factor is rounded once and then multiplied in. Dividing each element by the length
        // instead can differ in the last bit and would fail the comparison.
        const float f = 0.5f / length;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) {
                const float expected = r == 2 ? (c == 3 ? 1.0f : 0.0f) : c == 3 ? 0.5f : m.m[r][c] * f;
                EXPECT_EQ(bits(texture.m[r][c]), bits(expected)) << "(" << r << ", " << c << ")";
            }
        }
        ++index;
    }
}

TEST_F(RendererTest, TheHeadlessRendererLoadsTheSameMatricesAsTheRealOne) {
    Camera camera;
    camera.lookAt(Vector3f{10.0f, 20.0f, 30.0f}, Vector3f{1.0f, 0.0f, -2.0f});
    const struct {
        const char* what;
        bool animated, extended, projected;
        bool bump = true;  // of an extended material
    } cases[] = {
        {"rest pose", false, false, false},
        {"animated", true, false, false},
        {"bump and environment mapped", true, true, false},
        {"environment mapped", true, true, false, false},
        {"texture projection", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the graphics state, so a matrix the real renderer failed to load cannot pass on
        // the values of the case before.
        context_.renew();
        ambrel::test::HeadlessGraphics headless;
        headless.beginFrame();
        renderer_->beginFrame();
        TinyShape tiny;
        if (c.animated) tiny.animate();
        if (c.extended) tiny.makeExtended();
        if (!c.bump) tiny.material.bumpSwitch = 0;
        // Both renderers get the same calls through the base class, so a difference in the results
        // has to come from their own overrides.
        for (Graphics* g : {static_cast<Graphics*>(&*renderer_), static_cast<Graphics*>(&headless)}) {
            g->setLighting(false);  // not put back by the frame start
            g->setCamera(&camera);
            if (c.projected) {
                g->setProjectionTextureMode(1);
                g->projector = someAffine(5.0f);
                g->setTextureProjection(true, camera);
            }
            Matrix4f modelView;
            g->calcModelView(someAffine(6.0f), modelView);
            // Slot 4 occupies row 12, clear of rows 0 and 3 that the shape's two joints take. That
            // is why the three rows compared below are 0, 3 and 12.
            g->useMatrix(modelView, 4);
            g->drawShape(camera, tiny.shape);
        }
        for (int row : {0, 3, 12}) expectRowsEqual(headless, row);
        EXPECT_EQ(headless.envMapRow, renderer_->envMapRow);
        EXPECT_EQ(headless.currentMatrixRow, renderer_->currentMatrixRow);
        EXPECT_EQ(headless.normalScale, renderer_->normalScale);
        EXPECT_EQ(headless.cullMode, renderer_->cullMode);
        EXPECT_EQ(headless.lightingOn, renderer_->lightingOn);
        if (c.extended) {
            expectTextureRowEqual(headless, 30);
            expectTextureRowEqual(headless, 33);
            if (c.bump) {
                EXPECT_NE(ambrel::gx::context().state.normalMatrices[0][0],
                          ambrel::gx::context().state.positionMatrices[0][0]);  // scaled normals
            }
        }
        if (c.projected) expectTextureRowEqual(headless, 30);
    }
}

TEST(AudioPump, EvenAZeroWaitRunsOneUpdateAndOneMixerStep) {
    static int updates = 0;
    static int pumps = 0;
    // Hooks without captures again, hence the static counters: the first stands for the update,
    // the second for the mixer step.
    ambrel::audioPumpHooks = {[] { ++updates; }, [] { ++pumps; }};
    ambrel::waitPumpingAudio(0);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(pumps, 1);
    ambrel::waitPumpingAudio(10);
    // How many rounds fit into the wait depends on timing, so just one more is required. The equal
    // counts show that updates and mixer steps still come in pairs.
    EXPECT_GE(updates, 2);
    EXPECT_EQ(updates, pumps);
    ambrel::audioPumpHooks = {};
}

}  // namespace

// Attaching a material compiles it and reserves what the compile asked for, in that order.
TEST(MaterialAttach, CompilesThenReservesTheCompiledSize) {
    // Both overrides write to the same list, so it shows the order as well as the values: 1 for
    // compiling the expected material (-1 for another one), then the bytes reserved. The 96 can
    // only come from compileMaterial's result.
    struct Renderer : ambrel::test::HeadlessGraphics {
        int compileMaterial(Material* material, int) override {
            calls.push_back(material == expected ? 1 : -1);
            return 96;
        }
        std::uint8_t* advanceDisplayList(int bytes) override {
            calls.push_back(bytes);
            return nullptr;
        }
        Material* expected = nullptr;
        std::vector<int> calls;
    };
    Material material;
    Renderer gfx;
    gfx.expected = &material;
    material.attach(gfx);
    EXPECT_EQ(gfx.calls, (std::vector<int>{1, 96}));
}
