/*
 * Draws single particles into a CountingGraphics, which records sprites, quads and colours, and
 * checks the record. One step gives birth to a particle, its generator is paused, and the test
 * overwrites the particle's fields just before draw(), because another step may compute them anew.
 * The later tests run ScreenParticleMgr on effect files written for them and check its camera, its
 * random source and its pool of children.
 */
#include "game/screens/particle_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "game/port/random_streams.h"
#include "game/screens/particle_math.h"
#include "game/screens/particle_setup.h"
#include "game/screens/screen_particle_mgr.h"
#include "src/sysBrisel/camera/camera.h"
#include "tests/screens/effect_files.h"
#include "tests/screens/particle_fixtures.h"
#include "tests/support/output_capture.h"

namespace ambrel::test {
namespace {

class ParticleDrawTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        // The line of sight is the z axis, which the edge-on test relies on.
        camera.lookAt(Vector3f{0, 0, 500}, Vector3f{0, 0, 0});
        gfx.currentCamera = &camera;
        makeManager(4, 16, 4);
    }
    // One particle of `definition`, then the generator paused so that nothing else is born.
    zen::particleMdl& oneParticle(const HeldDefinition& definition, zen::particleGenerator*& g) {
        g = create(definition);
        // One birth per frame times a step of one frame gives exactly one particle, whatever rate
        // the definition has. The pause has to follow the step, or nothing would be born.
        g->rate = 1.0f;
        manager.step(1.0f);
        g->state |= zen::particleGenerator::kPaused;
        return *static_cast<zen::particleMdl*>(g->particles.first());
    }
    Camera camera;
    CountingGraphics gfx;
};

// Both keys carry the same blue, so the drawn colour does not depend on the particle's age, and
// the long lifetime and cycle keep it from expiring during a test.
PcrDefinition opaqueKeys(bool sprite) {
    PcrDefinition d;
    d.sprite = sprite;
    d.lifetime = 1000;
    d.cycleLength = 10000;
    d.mode = 1;  // hold
    d.keys = {PcrColourKey{0.0f, {0, 0, 255, 255}, {0, 0, 255, 255}}, PcrColourKey{1.0f, {0, 0, 255, 255}, {}}};
    return d;
}

// 255 * 0.5 = 127.5 rounds up to 128; cutting off the fraction would give 127.
TEST_F(ParticleDrawTest, SpriteAlphaFactorHalfOfKeyAlpha255DrawsAlpha128) {
    HeldDefinition def(opaqueKeys(true));
    zen::particleGenerator* g = nullptr;
    zen::particleMdl& p = oneParticle(def, g);
    p.alphaFactor = 0.5f;
    g->draw(gfx);
    ASSERT_EQ(gfx.sprites.size(), 1u);
    EXPECT_EQ(gfx.colours.back().a, 128);
    EXPECT_EQ(gfx.colours.back().b, 255);
}

// The drawn alpha is the key alpha times the alpha factor, rounded and kept to a byte, for factors
// at, just around, above and below 1; the key's other channels and the environment colour are
// drawn as they are.
TEST_F(ParticleDrawTest, SpriteAlphaIsTheKeyAlphaScaledRoundedAndClamped) {
    struct Case {
        std::uint8_t keyAlpha;
        float factor;
        std::uint8_t drawn;
    };
    // 201 * 0.5 = 100.5 gives 101, 255 * 1.5 = 382.5 stops at 255 and a factor of -1 stops at 0.
    // 0.99999994 is the float just below 1 and must still give 200.
    const Case cases[] = {
        {200, 1.0f, 200}, {200, 0.99f, 198}, {200, 1.01f, 202}, {255, 1.5f, 255},        {255, 1.0f, 255}, {0, 1.0f, 0},
        {200, 0.0f, 0},   {200, -1.0f, 0},   {201, 0.5f, 101},  {200, 0.99999994f, 200}, {7, 2.0f, 14}};
    HeldDefinition def(opaqueKeys(true));
    zen::particleGenerator* g = nullptr;
    zen::particleMdl& p = oneParticle(def, g);
    const std::uint8_t environment[4] = {40, 50, 60, 70};
    std::copy_n(environment, 4, p.envColour);
    for (const Case& c : cases) {
        const std::uint8_t key[4] = {10, 20, 30, c.keyAlpha};
        std::copy_n(key, 4, p.colour);
        p.alphaFactor = c.factor;
        g->draw(gfx);
        ASSERT_FALSE(gfx.colours.empty());
        ASSERT_FALSE(gfx.secondColours.empty());
        // The recorder keeps the earlier draws too, so the newest entries belong to this case.
        const Colour first = gfx.colours.back(), second = gfx.secondColours.back();
        EXPECT_EQ(int(first.a), int(c.drawn)) << int(c.keyAlpha) << " x " << c.factor;
        EXPECT_EQ((std::array<int, 3>{first.r, first.g, first.b}), (std::array<int, 3>{10, 20, 30}));
        EXPECT_EQ((std::array<int, 4>{second.r, second.g, second.b, second.a}), (std::array<int, 4>{40, 50, 60, 70}));
    }
}

// Multiplying channel by channel would leave pure blue and pure red without any green. The tint's
// full 200 in both shows that the particle's own hue does not count.
TEST_F(ParticleDrawTest, TintedBlueAndRedParticlesShareOneColour) {
    HeldDefinition def(opaqueKeys(true));
    zen::particleGenerator* g = nullptr;
    zen::particleMdl& p = oneParticle(def, g);
    g->childTintOn = 1;
    g->childTint[0] = 40;
    g->childTint[1] = 200;
    g->childTint[2] = 100;
    g->draw(gfx);
    const Colour blue = gfx.colours.back();
    p.colour[0] = 255;
    p.colour[2] = 0;
    g->draw(gfx);
    const Colour red = gfx.colours.back();
    EXPECT_EQ(blue.r, red.r);
    EXPECT_EQ(blue.g, red.g);
    EXPECT_EQ(blue.b, red.b);
    EXPECT_EQ(red.g, 200);
}

// Two particles that draw nothing, with different outcomes: the one without velocity is released
// by the next step, the one with a scale of 0 is only skipped and can be drawn later.
TEST_F(ParticleDrawTest, OrientedParticlesWithoutMotionEndAndTinyOnesWait) {
    HeldDefinition def(opaqueKeys(false));
    zen::particleGenerator* g = nullptr;
    zen::particleMdl& p = oneParticle(def, g);
    p.velocity = {};
    g->draw(gfx);
    EXPECT_TRUE(gfx.quads.empty());
    manager.step(1.0f);
    EXPECT_EQ(g->particleCount(), 0);

    g->state &= ~zen::particleGenerator::kPaused;
    manager.step(1.0f);
    g->state |= zen::particleGenerator::kPaused;
    ASSERT_EQ(g->particleCount(), 1);
    // The first particle has gone back to the pool, so the new one is fetched from the list.
    zen::particleMdl& tiny = *static_cast<zen::particleMdl*>(g->particles.first());
    tiny.velocity = {1, 0, 0};
    tiny.scaleFactor = 0.0f;
    g->draw(gfx);
    EXPECT_TRUE(gfx.quads.empty());
    manager.step(1.0f);
    ASSERT_EQ(g->particleCount(), 1);
    // The step in between may have rewritten velocity and scale. No earlier draw added a quad,
    // hence the total of 1.
    tiny.velocity = {1, 0, 0};
    tiny.scaleFactor = 1.0f;
    tiny.size = 1.0f;
    g->draw(gfx);
    EXPECT_EQ(gfx.quads.size(), 1u);
}

TEST_F(ParticleDrawTest, EdgeOnQuadTurnsToTheCamera) {
    HeldDefinition def(opaqueKeys(false));
    zen::particleGenerator* g = nullptr;
    zen::particleMdl& p = oneParticle(def, g);
    p.origin = {};
    p.localPosition = {};
    p.velocity = {0, 1, 0};     // streak along y
    p.orientation = {1, 0, 0};  // side = d x u along -z: the quad's normal is x, seen edge-on from +z
    p.size = 1.0f;
    p.scaleFactor = 1.0f;
    g->streakLength = 1.0f;
    g->draw(gfx);
    ASSERT_EQ(gfx.quads.size(), 1u);
    // Size, scale, speed and streakLength are all 1, which gives a quad of 50 by 50. Corners 0 and
    // 1 share one end of the streak, corners 0 and 3 lie at opposite ends.
    const std::vector<Vector3f>& q = gfx.quads[0];
    // Turned: the corners spread across x (facing the camera on +z), not along z.
    EXPECT_NEAR(std::fabs(q[0].x - q[1].x), 50.0f, 1e-3f);
    EXPECT_NEAR(q[0].z, q[1].z, 1e-3f);
    EXPECT_NEAR(q[0].y - q[3].y, 50.0f, 1e-3f);
}

TEST(ParticleOrientationTest, AxisRotationsMatchTheirTables) {
    float m[3][3];
    const float sn = 0.6f, cs = 0.8f;
    zen::orientationOperation(0)(m, sn, cs);
    EXPECT_FLOAT_EQ(m[0][2], sn);
    EXPECT_FLOAT_EQ(m[2][0], -sn);
    zen::orientationOperation(1)(m, sn, cs);
    EXPECT_FLOAT_EQ(m[1][2], -sn);
    zen::orientationOperation(6)(m, sn, cs);
    EXPECT_FLOAT_EQ(m[1][1], sn * sn * sn + cs * cs);
    EXPECT_EQ(zen::orientationOperation(7), nullptr);
}

class ScreenParticleTest : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        writeScreenEffectFiles();
    }
    void TearDown() override {
        gsys->resetHeap(gsys->currentHeap);
        ParticleTest::TearDown();
    }
    // Where the screen camera shows a world point, in virtual pixels from the top left.
    static Vector3f pixelOf(const Camera& camera, const Vector3f& point, float width) {
        Vector3f v = point;
        v.transformPoint(camera.view);
        // View space looks along -z, so a point in front has a positive depth. Half of a 30 degree
        // view covers 240 pixels: at a depth of about 895.7 one world unit is one pixel.
        const float depth = -v.z;
        const float perPixel = depth * std::tan(15.0f * 3.14159265f / 180.0f) / 240.0f;
        return {width / 2.0f + v.x / perPixel, 240.0f - v.y / perPixel, 0.0f};
    }
};

TEST_F(ScreenParticleTest, ScreenCameraMapsParticlesOntoTheVirtualScreen) {
    zen::ScreenParticleMgr screen;
    {
        StdoutCapture quiet;
        screen.init(16, 64, 1);
    }
    EXPECT_EQ(screen.manager.randomSource, &det::randUi);
    ASSERT_NE(screen.createGenerator(14, {100, 400, 0}), nullptr);
    EXPECT_EQ(screen.createGenerator(52, {}), nullptr);
    constexpr float kWide = 853.0f;
    screen.placeCamera(kWide);
    // Uncentred, world and pixel x agree and y is flipped: 426.5 is the middle of 853, and a
    // height of 400 is pixel 480 - 400 = 80.
    Vector3f at = pixelOf(screen.camera, {426.5f, 240, 0}, kWide);
    EXPECT_NEAR(at.x, kWide / 2, 0.01f);
    EXPECT_NEAR(pixelOf(screen.camera, {100, 400, 0}, kWide).y, 80.0f, 0.01f);
    // Centred, x = 320 moves to the middle of the wide screen and 426.5 lands 426.5 - 320 = 106.5
    // pixels to its right. placeCamera() has to run again to take up the flag.
    screen.centred = 1;
    screen.placeCamera(kWide);
    EXPECT_NEAR(pixelOf(screen.camera, {320, 240, 0}, kWide).x, kWide / 2, 0.01f);
    EXPECT_NEAR(pixelOf(screen.camera, {426.5f, 240, 0}, kWide).x, kWide / 2 + 106.5f, 0.01f);
}

// The pool has room for one child. With an interval of 1 and a child lifetime of 20, further
// births fall due while the first child lives, and they have to be skipped.
TEST_F(ScreenParticleTest, OneChildParticleIsEmittedAtATime) {
    PcrDefinition d;
    d.flags = 5 | 0x2000;
    d.childInterval = 1;
    d.childLifetime = 20;
    d.lifetime = 100;
    writeScreenEffectFiles(d);
    zen::ScreenParticleMgr screen;
    {
        StdoutCapture quiet;
        screen.init(16, 64, 1);
    }
    zen::particleGenerator* g = screen.createGenerator(0, {320, 240, 0});
    for (int i = 0; i < 30; ++i) {
        screen.manager.step(1.0f);
        EXPECT_LE(g->childCount(), 1);
    }
    // Free and live children still add up to the pool's one place: none was lost or returned
    // twice.
    EXPECT_EQ(screen.manager.freeChildren() + g->childCount(), 1);
}

}  // namespace
}  // namespace ambrel::test
