// The renderer's drawing primitives on a real context: text, lines, rectangles and billboards as
// they reach the draw path and the pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "game/gx/draw/draw_path.h"
#include "game/gx/draw/gl_appliers.h"
#include "game/gx/frame/projection_state.h"
#include "game/gx/frame/scene_target.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/render/texture.h"
#include "tests/gx/gx_gl_test.h"
#include "tests/support/font_image.h"
#include "tests/support/output_capture.h"
#include "tests/support/test_system.h"

namespace ambrel::gx::test {
namespace {

using ambrel::test::nearColor;

constexpr int kCell = 8;
constexpr int kGlyphA = 'A' - Font::kFirstCharacter;
const Colour kYellow{255, 255, 0, 255};
const Colour kRed{255, 0, 0, 255};
const Colour kBlue{0, 0, 255, 255};
const Rgba kBlack{0, 0, 0, 255};
const RectArea kScreen{0, 0, Graphics::kScreenWidth, Graphics::kScreenHeight};

// One renderer for the whole test process, over a game heap of its own that is never given back.
BGXGraphics& sharedRenderer() {
    static BGXGraphics* renderer = [] {
        constexpr std::size_t kHeapBytes = std::size_t(8) << 20;
        new ambrel::test::ScopedTestSystem(kHeapBytes);
        ambrel::test::StdoutCapture quiet;
        return new BGXGraphics(*gsys);
    }();
    return *renderer;
}

class RendererDrawTest : public GxGlTest {
protected:
    void SetUp() override {
        GxGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        renderer_ = &sharedRenderer();
        GxGlTest::SetUp();  // the start state again, after the renderer's own start
        // What the tests rely on of the frame start, without its point-size call (the graphics
        // layer reports each not-modelled value once per process).
        std::fill(std::begin(renderer_->currentTextures), std::end(renderer_->currentTextures), nullptr);
        renderer_->cullCache = 0;
        renderer_->alphaFactor = 1.0f;
        renderer_->setOrthoRect(projection_, kScreen);
    }

    // The pixel of the scene target under a point of a virtual screen of `units` across the
    // target's width (and the target's aspect), origin top left.
    Rgba pixelAtUnits(float x, float y, float unitsAcross) const {
        const float scale = static_cast<float>(gl::sceneTarget().width) / unitsAcross;
        return gl_->readPixel(static_cast<int>(x * scale), gl::sceneTarget().height - 1 - static_cast<int>(y * scale));
    }
    Rgba pixelAtVirtual(float x, float y) const { return pixelAtUnits(x, y, Graphics::kScreenWidth); }

    // The positions of the open batch's vertices by texture coordinate.
    static std::map<std::pair<float, float>, std::tuple<float, float, float>> positionsByTexCoord() {
        std::map<std::pair<float, float>, std::tuple<float, float, float>> out;
        for (const ImmediateVertex& v : gl::batch().vertices) {
            out[{v.texCoord[0][0], v.texCoord[0][1]}] = {v.position[0], v.position[1], v.position[2]};
        }
        return out;
    }

    BGXGraphics* renderer_ = nullptr;
    Matrix4f projection_{};
};

TEST_F(RendererDrawTest, TextShowsTheGlyphInkAtThePenAndAdvances) {
    // "A": ink in columns 2-5 and rows 1-5 of its cell, with a clear hole at columns 3-4 of row 3;
    // its marker row gives origin 1 and advance 6.
    ambrel::test::FontImage image(Font::kColumns, Font::kRows, kCell, kCell);
    image.inkRect(kGlyphA, 2, 1, 5, 5);
    image.set(kGlyphA, 3, 3, ambrel::test::FontImage::kClear);
    image.set(kGlyphA, 4, 3, ambrel::test::FontImage::kClear);
    image.marker(kGlyphA, 1, 7);
    Texture texture;
    image.makeTexture(texture);
    Font font;
    font.setTexture(&texture);
    ASSERT_EQ(font.glyphs[kGlyphA].advance, 6);

    // A zoomed 2D projection: 40 units across the screen, 8 pixels each.
    constexpr float kUnits = 40.0f;
    Matrix4f zoom;
    zoom.makeOrtho(0.0f, kUnits * 0.75f, 0.0f, kUnits, 0.0f, -1.0f);
    setProjection(zoom.m, kOrthographic);
    renderer_->setColour(kYellow);
    renderer_->print(&font, 10, 10, "%s", "AA");
    gl::flushBatch();

    // The glyph's left edge is its texel 1: ink column c shows at c - 1 units right of the pen.
    // Its seven rows show the cell's texel rows 0.5 to 6.5: row 3's centre lies 3.5 units down.
    const Rgba yellow{255, 255, 0, 255};
    const struct {
        const char* what;
        float x, y;
        Rgba colour;
    } cases[] = {
        {"ink, first glyph", 12.5f, 11.5f, yellow},
        {"ink, lower rows", 12.5f, 15.0f, yellow},
        {"hole", 12.5f, 13.5f, kBlack},
        {"ink, second glyph one advance on", 18.5f, 11.5f, yellow},
        {"hole, second glyph", 18.5f, 13.5f, kBlack},
        {"left of the text", 8.0f, 12.0f, kBlack},
        {"below the text", 12.5f, 18.5f, kBlack},
    };
    for (const auto& c : cases) {
        const Rgba got = pixelAtUnits(c.x, c.y, kUnits);
        EXPECT_TRUE(nearColor(got, c.colour, 24)) << c.what << ": " << got;
    }
}

TEST_F(RendererDrawTest, ALineIsDrawnWithTheMatrixItWasGivenWith) {
    renderer_->setColour(kRed);
    renderer_->drawLine(Vector3f{0.0f, 241.0f, 0.0f}, Vector3f{640.0f, 241.0f, 0.0f});
    Matrix4f moved;
    moved.makeIdentity();
    moved.m[1][3] = 100.0f;
    renderer_->useMatrix(moved, 0);
    renderer_->setColour(kBlue);
    renderer_->fillRect(RectArea{0, 300, 100, 340});  // drawn 100 lower
    gl::flushBatch();

    const auto redInRows = [&](float virtualY) {
        for (float dy : {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f}) {
            if (nearColor(pixelAtVirtual(320.0f, virtualY + dy), Rgba{255, 0, 0, 255}, 8)) return true;
        }
        return false;
    };
    EXPECT_TRUE(redInRows(241.0f));
    EXPECT_FALSE(redInRows(341.0f));
    EXPECT_TRUE(nearColor(pixelAtVirtual(50.0f, 420.0f), Rgba{0, 0, 255, 255}, 8)) << pixelAtVirtual(50, 420);
}

TEST_F(RendererDrawTest, FilledRectanglesShadeFromPrimaryAtTheTopToSecondaryAtTheBottom) {
    renderer_->setPrimaryColour(kRed, false);
    renderer_->setSecondaryColour(kBlue);
    renderer_->fillRect(kScreen);
    gl::flushBatch();
    EXPECT_TRUE(nearColor(pixelAtVirtual(320.0f, 0.5f), Rgba{255, 0, 0, 255}, 4)) << pixelAtVirtual(320, 0.5f);
    EXPECT_TRUE(nearColor(pixelAtVirtual(320.0f, 479.0f), Rgba{0, 0, 255, 255}, 4)) << pixelAtVirtual(320, 479);
    EXPECT_TRUE(nearColor(pixelAtVirtual(320.0f, 240.0f), Rgba{128, 0, 128, 255}, 6)) << pixelAtVirtual(320, 240);
}

TEST_F(RendererDrawTest, TexelRectanglesBecomeTextureCoordinatesOfTheBoundTexture) {
    std::vector<std::uint8_t> texels(64 * 32, 0xFF);
    Texture texture;
    texture.createBuffer(64, 32, Texture::kIA4, texels.data());
    renderer_->useTexture(&texture, 0);
    renderer_->setColour(kYellow);
    renderer_->drawTexturedRect(RectArea{100, 100, 200, 150}, RectArea{0, 0, 32, 16}, nullptr);
    ASSERT_FALSE(gl::batch().vertices.empty());
    float sMax = 0.0f, tMax = 0.0f, sMin = 1.0f, tMin = 1.0f;
    for (const ImmediateVertex& v : gl::batch().vertices) {
        sMin = std::min(sMin, v.texCoord[0][0]);
        sMax = std::max(sMax, v.texCoord[0][0]);
        tMin = std::min(tMin, v.texCoord[0][1]);
        tMax = std::max(tMax, v.texCoord[0][1]);
    }
    EXPECT_FLOAT_EQ(sMin, 0.0f);
    EXPECT_FLOAT_EQ(sMax, 0.5f);
    EXPECT_FLOAT_EQ(tMin, 0.0f);
    EXPECT_FLOAT_EQ(tMax, 0.5f);
    gl::flushBatch();
    EXPECT_TRUE(nearColor(pixelAtVirtual(150.0f, 125.0f), Rgba{255, 255, 0, 255}, 8)) << pixelAtVirtual(150, 125);
}

TEST_F(RendererDrawTest, AQuarterTurnMovesEachBillboardCornerToTheNextPosition) {
    std::vector<std::uint8_t> texels(8 * 4, 0xFF);
    Texture texture;
    texture.createBuffer(8, 4, Texture::kIA4, texels.data());
    renderer_->useTexture(&texture, 0);
    ASSERT_TRUE(renderer_->setTexturedVertexFormat(false));
    Camera camera;
    camera.lookAt(Vector3f{3.0f, 4.0f, 20.0f}, Vector3f{1.0f, 2.0f, 3.0f});
    const Vector3f centre{1.0f, 2.0f, 3.0f};

    gl::flushBatch();
    renderer_->drawRotatedBillboard(camera, centre, 0, 2.0f);
    const auto unrotated = positionsByTexCoord();
    gl::flushBatch();
    renderer_->drawRotatedBillboard(camera, centre, 0x4000, 2.0f);
    const auto turned = positionsByTexCoord();
    gl::flushBatch();
    renderer_->drawBillboard(camera, centre, 2.0f / std::sqrt(2.0f));
    const auto plain = positionsByTexCoord();
    gl::flushBatch();

    const std::pair<float, float> uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    ASSERT_EQ(unrotated.size(), 4u);
    ASSERT_EQ(turned.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const auto& [tx, ty, tz] = turned.at(uv[k]);
        const auto& [ux, uy, uz] = unrotated.at(uv[(k + 1) % 4]);
        EXPECT_NEAR(tx, ux, 1e-3f);
        EXPECT_NEAR(ty, uy, 1e-3f);
        EXPECT_NEAR(tz, uz, 1e-3f);
        const auto& [px, py, pz] = plain.at(uv[k]);  // angle 0 is the plain billboard's orientation
        const auto& [qx, qy, qz] = unrotated.at(uv[k]);
        EXPECT_NEAR(px, qx, 1e-3f);
        EXPECT_NEAR(py, qy, 1e-3f);
        EXPECT_NEAR(pz, qz, 1e-3f);
    }
}

}  // namespace
}  // namespace ambrel::gx::test
