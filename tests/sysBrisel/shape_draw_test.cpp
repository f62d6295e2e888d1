#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "game/gx/backends/gl_suppress.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/camera/light_group.h"
#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/render/material.h"
#include "src/sysBrisel/shape/dyn_material_set.h"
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

    int printAt(Font* font, const Vector3f* offset, int x, int y, const char* format, ...) override {
        char text[64];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        labels.push_back(Label{text, offset != nullptr ? *offset : Vector3f{}, x, font});
        return RecordingGraphics::printAt(font, offset, x, y, "%s", text);
    }

    struct Label {
        std::string text;
        Vector3f anchor;
        int x;
        Font* font;
    };
    std::vector<Label> labels;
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

bool sameColour(const Colour& a, const Colour& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Debug drawing switched on with a debug font of 6-pixel glyphs, put back afterwards.
class ShapeDebugDrawTest : public ShapeDrawTest {
protected:
    ShapeDebugDrawTest() {
        font.glyphs.resize(Font::kColumns * Font::kRows);
        for (Font::Glyph& g : font.glyphs) g.advance = 6;
        savedFont_ = gsys->consoleFont;
        gsys->consoleFont = &font;
        gsys->debugDrawing = true;
        camera.view = Graphics::kIdentity;
        camera.view.m[0][3] = 100.0f;  // view space is world space moved 100 along x
    }
    ~ShapeDebugDrawTest() override {
        gsys->debugDrawing = false;
        gsys->consoleFont = savedFont_;
    }

    Font font;

private:
    Font* savedFont_;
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

TEST_F(ShapeDrawTest, TheSuppressedSimulationPassHandsNoPolygonToTheRenderer) {
    struct Case {
        bool deterministic, firstPass, suppressed;
        bool drawn;
    } cases[] = {
        {true, true, true, false},   // the simulation pass of a deterministic tick
        {true, false, true, true},   // a presentation pass drawn with output suppressed
        {true, true, false, true},   // the first pass with output on
        {false, true, true, true},   // suppressed outside deterministic mode
        {false, true, false, true},  // a plain frame
    };
    static Case current;
    ambrel::runModeQueries.isDeterministic = [] { return current.deterministic; };
    ambrel::runModeQueries.isFirstDrawPass = [] { return current.firstPass; };
    Shape& s = loaded();
    const std::vector<int> shapePolys{0, 1, 2}, stagePolys{0, 2, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.deterministic << c.firstPass << c.suppressed);
        current = c;
        ambrel::gx::setGlSuppressed(c.suppressed);
        gfx.drawn.clear();
        gfx.passMask = 0x700;
        s.draw(gfx, camera);
        EXPECT_EQ(gfx.drawn, c.drawn ? shapePolys : std::vector<int>{});
        gfx.drawn.clear();
        s.drawJointsSorted(gfx, camera, nullptr);
        EXPECT_EQ(gfx.drawn, c.drawn ? stagePolys : std::vector<int>{});
        ambrel::gx::setGlSuppressed(false);
    }
}

TEST_F(ShapeDrawTest, TheCallersMatrixIsLoadedAfterTheShapeAndTheSuppressedPassLoadsNone) {
    struct Case {
        bool deterministic, firstPass, suppressed;
        bool loads;
    } cases[] = {
        {true, true, true, false},  // the simulation pass of a deterministic tick
        {true, false, true, true},  // a presentation pass drawn with output suppressed
        {true, true, false, true},  // the first pass with output on
        {false, true, true, true},  // a plain frame with output suppressed
    };
    static Case current;
    ambrel::runModeQueries.isDeterministic = [] { return current.deterministic; };
    ambrel::runModeQueries.isFirstDrawPass = [] { return current.firstPass; };
    Shape& s = loaded();
    Matrix4f caller = Graphics::kIdentity;
    caller.m[0][3] = 1.0f;
    caller.m[1][3] = 2.0f;
    caller.m[2][3] = 3.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.deterministic << c.firstPass << c.suppressed);
        current = c;
        ambrel::gx::setGlSuppressed(c.suppressed);
        gfx.passMask = 0x700;
        gfx.useMatrix(caller, 0);
        const int loads = gfx.matrixLoads;
        s.draw(gfx, camera);
        EXPECT_EQ(gfx.matrixLoads != loads, c.loads);
        EXPECT_EQ(gfx.loadedMatrix, &caller);
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 4; ++k) EXPECT_EQ(gfx.positionRows[0].matrix.m[r][k], caller.m[r][k]) << r << k;
        }
        ambrel::gx::setGlSuppressed(false);
    }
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

namespace {

TEST_F(ShapeDebugDrawTest, StageJointsGetBoxesAndLabelsOfTheirCullMark) {
    Shape& s = loaded();
    camera.planeCount = 1;  // culls joint 0 (see above)
    camera.planes[0].normal = {1, 0, 0};
    camera.planes[0].d = 3.0f;
    camera.planes[0].active = 1;
    camera.planes[0].selectCorners();

    gsys->debugDrawing = false;
    s.drawJointsSorted(gfx, camera, nullptr);
    EXPECT_TRUE(gfx.lines.empty());
    EXPECT_TRUE(gfx.labels.empty());

    gsys->debugDrawing = true;
    const bool lighting = gfx.lightingOn;
    s.drawJointsSorted(gfx, camera, nullptr);
    ASSERT_EQ(gfx.lines.size(), 12u * static_cast<unsigned>(s.joints.count));  // a box per joint, culled or not
    for (const auto& line : gfx.lines) {
        EXPECT_TRUE(sameColour(line.colour, Colour{255, 32, 32, 255}));
        EXPECT_EQ(line.matrix.m[0][3], 100.0f);  // under the view matrix
    }
    // Each box also shows its four side faces in the box colour made translucent.
    ASSERT_EQ(gfx.polygons.size(), 4u * static_cast<unsigned>(s.joints.count));
    for (const auto& face : gfx.polygons) {
        EXPECT_TRUE(sameColour(face.colour, Colour{255, 32, 32, 32}));
        EXPECT_EQ(face.vertices.size(), 4u);
    }
    EXPECT_EQ(gfx.lightingOn, lighting);
    ASSERT_EQ(gfx.labels.size(), 1u);  // only the drawn joint is labelled
    const Joint& arm = s.joints[1];
    EXPECT_EQ(gfx.labels[0].text, "0");
    EXPECT_EQ(gfx.labels[0].font, &font);
    EXPECT_EQ(gfx.labels[0].x, -(1 + 6) / 2);  // centred
    EXPECT_NEAR(gfx.labels[0].anchor.x, (arm.boundsMin.x + arm.boundsMax.x) * 0.5f + 100.0f, 1e-4f);
    EXPECT_NEAR(gfx.labels[0].anchor.y, (arm.boundsMin.y + arm.boundsMax.y) * 0.5f + 10.0f, 1e-4f);

    // The deterministic first pass labels every joint; the culled one keeps its mark.
    gfx.labels.clear();
    ambrel::runModeQueries.isDeterministic = [] { return true; };
    s.drawJointsSorted(gfx, camera, nullptr);
    ASSERT_EQ(gfx.labels.size(), 2u);
    EXPECT_EQ(gfx.labels[0].text, "-1");
    EXPECT_EQ(gfx.labels[0].x, -(1 + 12) / 2);
    EXPECT_EQ(gfx.labels[1].text, "0");
}

TEST_F(ShapeDebugDrawTest, RouteGroupDrawsLinksRibbonsMarksAndLabels) {
    RouteGroup group;
    group.colour = {100, 200, 50, 128};
    RoutePoint closed, open;
    closed.state = 0;
    closed.width = 2.0f;
    closed.index = 3;
    open.pos = {10, 0, 0};
    open.width = 4.0f;
    open.index = 4;
    group.points.add(&closed);
    group.points.add(&open);
    RouteLink link;
    link.target = &open;
    closed.links.add(&link);

    camera.view = Graphics::kIdentity;
    camera.view.m[1][3] = -12.0f;  // the marks of the first point sit at the eye's height
    camera.projection = Graphics::kIdentity;
    camera.right = {1, 0, 0};
    camera.up = {0, 1, 0};
    gfx.setCamera(&camera);
    group.drawDebug(gfx);

    // The link line, the arrowhead pointing at the target, then a post per point.
    ASSERT_EQ(gfx.lines.size(), 5u);
    EXPECT_TRUE(sameColour(gfx.lines[0].colour, Colour{255, 255, 255, 128}));
    EXPECT_EQ(gfx.lines[0].from.y, 12.0f);
    EXPECT_EQ(gfx.lines[0].to.x, 10.0f);
    for (int k : {1, 2}) {
        EXPECT_EQ(gfx.lines[k].from.x, 5.0f);  // the link's midpoint
        EXPECT_EQ(gfx.lines[k].to.x, 5.0f - 8.0f);
        EXPECT_EQ(std::fabs(gfx.lines[k].to.z), 2.0f);
    }
    for (int k : {3, 4}) {
        EXPECT_TRUE(sameColour(gfx.lines[k].colour, Colour{255, 255, 0, 64}));
        EXPECT_EQ(gfx.lines[k].to.y - gfx.lines[k].from.y, 8.0f);
    }

    // The ribbon of a link from a closed point at a fifth of the colour, then one disc per point.
    ASSERT_EQ(gfx.polygons.size(), 3u);
    const auto& ribbon = gfx.polygons[0];
    EXPECT_TRUE(sameColour(ribbon.colour, Colour{20, 40, 10, 128}));
    ASSERT_EQ(ribbon.vertices.size(), 4u);
    EXPECT_EQ(ribbon.vertices[0].y, 8.0f);
    EXPECT_EQ(std::fabs(ribbon.vertices[0].z), 2.0f);  // the points' own half-widths
    EXPECT_EQ(std::fabs(ribbon.vertices[1].z), 4.0f);
    const auto& disc = gfx.polygons[1];
    EXPECT_TRUE(sameColour(disc.colour, Colour{255, 255, 255, 128}));
    EXPECT_EQ(disc.texture, nullptr);
    for (const Vector3f& v : disc.vertices) {
        EXPECT_NEAR(std::hypot(v.x, v.y - 12.0f), RoutePoint::kDefaultReserved, 1e-4f);
    }

    EXPECT_NEAR(closed.screenX, 320.0f, 1e-3f);  // straight ahead: the screen's centre
    EXPECT_NEAR(closed.screenY, 240.0f, 1e-3f);
    ASSERT_EQ(gfx.labels.size(), 2u);
    EXPECT_EQ(gfx.labels[0].text, "3");
    EXPECT_EQ(gfx.labels[1].text, "4");
    EXPECT_EQ(gfx.labels[1].anchor.x, 10.0f);
    EXPECT_EQ(gfx.labels[1].anchor.y, 12.0f);

    link.remove();
    closed.remove();
    open.remove();
}

TEST_F(ShapeDebugDrawTest, ShapeRoutesAreDrawnOnlyInTheDeferredPassWithDebugOn) {
    Shape& s = loaded();
    RouteGroup group;
    RoutePoint point;
    group.points.add(&point);
    s.routeGroups.add(&group);
    gfx.setCamera(&camera);
    struct Case {
        bool debug;
        std::int32_t mask;
        std::size_t labels;
    } cases[] = {{true, 0x700, 1}, {true, 0x300, 0}, {false, 0x700, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        gsys->debugDrawing = c.debug;
        gfx.labels.clear();
        gfx.passMask = c.mask;
        s.draw(gfx, camera);
        EXPECT_EQ(gfx.labels.size(), c.labels);
    }
    group.remove();
    point.remove();
}

}  // namespace
