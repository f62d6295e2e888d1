// The light pool's beam: a band across the view from beyond the light to beyond its target, the
// glow at the light only with a glow texture, the cone display only with its flag, and the state
// put back afterwards.
#include "game/screens/light_pool.h"

#include <gtest/gtest.h>

#include "game/gx/state/gx_context.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/render/texture.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/recording_graphics.h"

namespace ambrel::test {
namespace {

class GlowCounting : public RecordingGraphics {
public:
    void drawBillboard(Camera&, const Vector3f& centre, float halfSize) override {
        glows.push_back(centre);
        glowSize = halfSize;
    }
    std::vector<Vector3f> glows;
    float glowSize = 0.0f;
};

class LightPoolTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        camera.lookAt(Vector3f{0, 0, 500}, Vector3f{0, 0, 0});  // looking down -z
        gfx.setCamera(&camera);
        pool.position = Vector3f{0, 100, 0};
        pool.target = Vector3f{0, 0, 0};
        pool.coneAngle = 10.0f;
        pool.colour = Colour{200, 180, 40, 90};
        pool.beamTexture = &beam;
    }
    gx::ScopedContext context;
    Camera camera;
    GlowCounting gfx;
    Texture beam{};
    Texture glow{};
    LightPool pool;
};

TEST_F(LightPoolTest, TheBandRunsBeyondBothEndsAcrossTheView) {
    gfx.blendPreset = 1;
    pool.draw(gfx);
    ASSERT_EQ(gfx.polygons.size(), 1u);
    const auto& band = gfx.polygons[0];
    EXPECT_EQ(band.texture, &beam);
    EXPECT_EQ(band.colour.r, 200);
    // D = (0, 1, 0); V x D with V = (0, 0, -1) is (1, 0, 0): half-width 2.5 x 10 along x.
    const Vector3f expected[4] = {{-25, 108, 0}, {25, 108, 0}, {25, -8, 0}, {-25, -8, 0}};
    const float s[4] = {0, 1, 1, 0}, t[4] = {0, 0, 1, 1};
    ASSERT_EQ(band.vertices.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(band.vertices[i].x, expected[i].x, 1e-3f) << i;
        EXPECT_NEAR(band.vertices[i].y, expected[i].y, 1e-3f) << i;
        EXPECT_EQ(band.texCoords[i].s, s[i]);
        EXPECT_EQ(band.texCoords[i].t, t[i]);
    }
    EXPECT_TRUE(gfx.glows.empty());  // no glow texture
    EXPECT_TRUE(gfx.lines.empty());  // no cone display
    EXPECT_EQ(gfx.blendPreset, 1);
    EXPECT_FALSE(gfx.lightingOn);
}

TEST_F(LightPoolTest, GlowWithItsTextureAndTheConeWithItsFlag) {
    pool.glowTexture = &glow;
    pool.displayFlags = LightPool::kShowCone;
    pool.nearDistance = 10.0f;
    pool.farDistance = 90.0f;
    pool.target = pool.position;  // no direction: the band collapses
    pool.draw(gfx);
    ASSERT_EQ(gfx.glows.size(), 1u);
    EXPECT_FLOAT_EQ(gfx.glows[0].y, 100.0f);
    EXPECT_FLOAT_EQ(gfx.glowSize, 80.0f);
    const auto& band = gfx.polygons[0];
    for (const Vector3f& v : band.vertices) EXPECT_FLOAT_EQ(v.y, 100.0f);
    // The line to the target, two rectangles of four edges and the four edges joining them; then
    // the four side faces.
    EXPECT_EQ(gfx.lines.size(), 1u + 8u + 4u);
    EXPECT_EQ(gfx.lines[1].colour.g, 255);
    EXPECT_EQ(gfx.polygons.size(), 1u + 4u);
    EXPECT_EQ(gfx.polygons[1].colour.a, 16);
}

}  // namespace
}  // namespace ambrel::test
