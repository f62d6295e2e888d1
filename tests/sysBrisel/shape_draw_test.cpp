#include <gtest/gtest.h>

#include <vector>

#include "src/sysBrisel/camera.h"
#include "src/sysBrisel/dyn_material_set.h"
#include "src/sysBrisel/light_group.h"
#include "src/sysBrisel/material.h"
#include "tests/support/recording_graphics.h"
#include "tests/sysBrisel/shape_fixtures.h"

namespace {

// Records the material of every polygon the pass mask lets through, and the flare quads.
class PolyRecorder : public ambrel::test::RecordingGraphics {
public:
    void drawMatPoly(Shape& shape, Joint::MatPoly& poly) override {
        if ((shape.materials[poly.materialIndex].flags & static_cast<std::uint32_t>(passMask)) != 0) {
            drawn.push_back(poly.materialIndex);
        }
        RecordingGraphics::drawMatPoly(shape, poly);
    }
    void drawShape(Camera& camera, Shape& shape) override {
        ++shapesDrawn;
        RecordingGraphics::drawShape(camera, shape);
    }
    void drawTexturedQuad(int, const Vector3f& centre, float halfWidth, float, const TexCoord&,
                          const TexCoord&) override {
        quads.push_back(centre);
        quadSizes.push_back(halfWidth);
    }

    std::vector<int> drawn;
    std::vector<Vector3f> quads;
    std::vector<float> quadSizes;
    int shapesDrawn = 0;
};

class ShapeDrawTest : public ambrel::test::ShapeTest {
protected:
    ShapeDrawTest() {
        model = ambrel::test::sampleModel();
        // Three materials, one per draw pass, each on its own joint-0 polygon.
        ambrel::test::ModMaterial third = model.materials[0];
        third.flags = 0x400;
        model.materials.push_back(third);
        model.joints[0].polys = {{2, 1}, {0, 1}};
    }
    Shape& loaded() {
        Shape& s = *load(model.build());
        gfx.beginFrame();
        s.updateAnim(gfx, Graphics::kIdentity);
        return s;
    }

    ambrel::test::SampleModel model;
    PolyRecorder gfx;
    Camera camera;
};

TEST_F(ShapeDrawTest, PassMaskChoosesWhatIsDrawnAndQueued) {
    struct Case {
        std::uint32_t systemFlags;
        std::int32_t mask;
        bool queued;
        std::vector<int> drawn;
    } cases[] = {
        {0, 0x700, false, {0, 1, 2}},                         // the pass groups of bit 8, then 9, then 10
        {0, 0x100, false, {0}},       {0, 0x400, false, {}},  // nothing of bits 8, 9, 15: not drawn at all
        {2, 0x400, true, {}},                                 // depth-sorted: queued, not drawn now
        {2, 0x500, true, {0}},                                // queued, and drawn for bit 8
        {4, 0x400, false, {2}},                               // always drawn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        model.systemFlags = c.systemFlags;
        Shape& s = *load(model.build(), "draw" + std::to_string(c.systemFlags) + "_" + std::to_string(c.mask));
        gfx.beginFrame();
        s.updateAnim(gfx, Graphics::kIdentity);
        gfx.drawn.clear();
        gfx.passMask = c.mask;
        s.draw(gfx, camera);
        EXPECT_EQ(gfx.passMask, c.mask);
        EXPECT_EQ(!gfx.sortedQueueEmpty(), c.queued);
        EXPECT_EQ(gfx.drawn, c.drawn);
    }
}

TEST_F(ShapeDrawTest, SortedShapesAreDrawnLaterInTheDeferredPass) {
    model.systemFlags = 2;
    Shape& s = loaded();
    gfx.passMask = 0x400;
    s.draw(gfx, camera);
    EXPECT_EQ(gfx.shapesDrawn, 0);
    gfx.setCamera(&camera);
    gfx.passMask = 0x100;
    drawSortedShapes(gfx);
    EXPECT_EQ(gfx.passMask, 0x100);
    EXPECT_EQ(gfx.drawn, (std::vector<int>{2}));
}

TEST_F(ShapeDrawTest, StageJointsAreCulledByTheCameraPlanes) {
    Shape& s = loaded();
    // One plane keeping x >= 3: the root's box (x up to 1) is behind it, the arm's (up to 5) is not.
    camera.planeCount = 1;
    camera.planes[0].normal = {1, 0, 0};
    camera.planes[0].d = 3.0f;
    camera.planes[0].active = 1;
    camera.planes[0].selectCorners();
    s.drawJointsSorted(gfx, camera, nullptr);
    EXPECT_EQ(s.joints[0].cullMark, -1);
    EXPECT_EQ(s.joints[1].cullMark, 0);
    EXPECT_EQ(gfx.drawn, (std::vector<int>{1}));

    // The deterministic simulation pass draws every joint.
    gfx.drawn.clear();
    ambrel::runModeQueries.isDeterministic = [] { return true; };
    s.drawJointsSorted(gfx, camera, nullptr);
    EXPECT_EQ(gfx.drawn, (std::vector<int>{0, 2, 1}));  // joint by joint, each in pass order
    EXPECT_EQ(s.joints[0].cullMark, -1);                // never reset
}

TEST_F(ShapeDrawTest, FlaresFollowTheGivenMatrixOrTheirJoint) {
    model.text =
        "lightgroup -1 { texture glow.bti colour 1 2 3 4 lightflare { size 2 pos 1 0 0 } }\n"
        "lightgroup 1 { texture glow.bti lightflare { size 3 pos 0 0 0 } }\n";
    Shape& s = *load(model.build(), "objects/lamp.mod");
    gfx.beginFrame();
    Matrix4f base = Graphics::kIdentity;
    base.m[0][3] = 100.0f;
    s.updateAnim(gfx, base);
    Matrix4f slot0 = Graphics::kIdentity;
    slot0.m[2][3] = 7.0f;
    gfx.useMatrix(slot0, 0);
    s.draw(gfx, camera);
    gsys->drawLightFlares(gfx);

    ASSERT_EQ(gfx.quads.size(), 2u);
    // Queued at the front of the shared group: the joint's flare first.
    EXPECT_EQ(gfx.quads[0].x, 100.0f);
    EXPECT_EQ(gfx.quads[0].y, 10.0f);
    EXPECT_EQ(gfx.quadSizes[0], 3.0f);
    EXPECT_EQ(gfx.quads[1].x, 1.0f);
    EXPECT_EQ(gfx.quads[1].z, 7.0f);
    EXPECT_EQ(gfx.quadSizes[1], 2.0f);

    gfx.quads.clear();
    gsys->drawLightFlares(gfx);  // the queues were emptied
    EXPECT_TRUE(gfx.quads.empty());
}

TEST_F(ShapeDrawTest, MaterialInstanceCollectsAnimatedMaterialsOfTheSubtree) {
    Shape& s = loaded();
    Material& animated = s.materials[1];
    animated.colourAnimFrames = 0;
    for (TevColourTrack& track : animated.tevInfo->registers) track.frameCount = 0;
    for (MatTexture& texture : animated.textures) texture.matrixSlot = MatTexture::kNoMatrix;
    DynMaterialSet set;
    s.prepareMaterialInstance(set, 0);
    EXPECT_EQ(set.count, 0);  // nothing animated yet
    EXPECT_EQ(set.shape, &s);

    animated.colourAnimFrames = 60;
    s.prepareMaterialInstance(set, 0);
    ASSERT_EQ(set.count, 1);
    EXPECT_EQ(set.materials[0].index, 1);
    ASSERT_NE(set.materials[0].tevInfo, nullptr);
    EXPECT_NE(set.materials[0].tevInfo, s.materials[1].tevInfo);  // the copy owns its record
    EXPECT_NE(set.materials[0].textures.items, s.materials[1].textures.items);

    s.prepareMaterialInstance(set, 1);
    EXPECT_EQ(set.count, 1);
}

}  // namespace
