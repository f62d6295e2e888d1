/*
 * Drives rigid bodies made of a few round particles against a flat floor and through the draw
 * call. A refresh switches rigid mode on and has the body add its particles; a rigid step then
 * tests those particles against the ground and turns contacts into bounce, lift and spin damping.
 * The stepping tests therefore refresh first, set position and motion next, and step last. The
 * others follow the drawn matrix, the particle list and the loss of rigid mode off screen.
 */
#include <gtest/gtest.h>

#include <array>

#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/world/dual_creature.h"
#include "tests/support/recording_graphics.h"
#include "tests/sysBrisel/map_fixtures.h"

namespace {

using ambrel::test::FloorMapTest;
using ambrel::test::RecordingGraphics;

// A body of six unit particles on the three axes, 10 units from the centre.
class SixPointBody : public DualCreature {
public:
    static constexpr float kArm = 10.0f;
    static constexpr float kRadius = 1.0f;

    SixPointBody() : DualCreature(&ambrel::test::RecordingCreature::sharedProps()) {
        health = 1.0f;
        // The order matters to the tests: contacts are reported as one bit per index, and the low
        // particle comes first, so an upright body on the floor shows mask 1.
        const Vector3f at[6] = {{0, -kArm, 0}, {0, kArm, 0}, {kArm, 0, 0}, {-kArm, 0, 0}, {0, 0, kArm}, {0, 0, -kArm}};
        for (int i = 0; i < 6; ++i) {
            points[i].mass = 1.0f;
            points[i].radius = kRadius;
            points[i].bodyPosition = at[i];
        }
        orientation = Quat{0.0f, 0.0f, 0.0f, 1.0f};
    }
    void buildParticles(Graphics& /*gfx*/) override {
        ++builds;
        for (DynParticle& p : points) addParticle(p);
    }
    void drawBody(Graphics& /*gfx*/, Matrix4f& modelView) override {
        ++draws;
        lastModelView = modelView;
    }

    std::array<DynParticle, 6> points;
    int builds = 0;
    int draws = 0;
    Matrix4f lastModelView{};
};

// Eight particles on a cube 20 to 40 units up and a ninth at the body's origin, the only one
// that reaches the ground under a body standing on it.
class NinePointBody : public DualCreature {
public:
    NinePointBody() : DualCreature(&ambrel::test::RecordingCreature::sharedProps()) {
        health = 1.0f;
        for (int i = 0; i < 8; ++i) {
            // The three low bits of the index choose the corner: 5 is 101 in binary and gives (10,
            // 20, 10). The ninth particle gets no position here and keeps its default.
            points[i].bodyPosition =
                Vector3f{(i & 1) ? 10.0f : -10.0f, (i & 2) ? 40.0f : 20.0f, (i & 4) ? 10.0f : -10.0f};
        }
        for (DynParticle& p : points) {
            p.mass = 1.0f;
            p.radius = 1.0f;
        }
        orientation = Quat{0.0f, 0.0f, 0.0f, 1.0f};
    }
    void buildParticles(Graphics& /*gfx*/) override {
        for (DynParticle& p : points) addParticle(p);
    }
    void drawBody(Graphics& /*gfx*/, Matrix4f& /*modelView*/) override {}

    std::array<DynParticle, 9> points;
};

using RigidBodyTest = FloorMapTest;

TEST_F(RigidBodyTest, DroppedBodyBouncesWithFortyPercentOfItsSpeed) {
    SixPointBody body;
    RecordingGraphics gfx;
    body.refresh(gfx);  // deterministic: rigid mode on, particles built
    ASSERT_TRUE(body.rigidOn);
    ASSERT_FLOAT_EQ(body.totalMass, 6.0f);
    // The low particle's centre is 0.5 above the floor and its radius is 1, so it overlaps by 0.5.
    // It lies straight below the body's centre, so the push has no lever arm and the angular
    // momentum stays zero; 40 percent of the 100 downwards gives 40 upwards.
    body.position = Vector3f{30.0f, kFloorY + SixPointBody::kArm + 0.5f, 20.0f};  // the low particle touches
    body.velocity = Vector3f{0.0f, -100.0f, 0.0f};
    body.rigidStep(clock_.step());
    EXPECT_NEAR(body.velocity.y, 40.0f, 1e-3f);
    EXPECT_EQ(body.contactMask, 1u);
    EXPECT_TRUE(body.isGrounded());
    EXPECT_NEAR(body.angularMomentum.length(), 0.0f, 1e-3f);
}

TEST_F(RigidBodyTest, SunkBodyIsPushedOutAtMostThirtyUnitsAFrame) {
    const float dt = clock_.step();
    const struct {
        float depth;
        // The lift is ten times the depth times the step, held to 30: a depth of 5 gives 50 * dt,
        // while 200 would give 2000 * dt and gets 30.
        float lift;
    } cases[] = {{5.0f, 5.0f * 10.0f * dt}, {200.0f, 30.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        SixPointBody body;
        RecordingGraphics gfx;
        body.refresh(gfx);
        // Adding the radius and the arm puts the lowest point of the low particle exactly depth
        // below the floor.
        const float y = kFloorY - c.depth + SixPointBody::kRadius + SixPointBody::kArm;
        body.position = Vector3f{30.0f, y, 20.0f};
        body.velocity = Vector3f{0.0f, -1.0f, 0.0f};
        body.rigidStep(dt);
        EXPECT_NEAR(body.position.y - y, c.lift, 1e-3f);
    }
}

TEST_F(RigidBodyTest, AnyTouchingParticleDampsTheSpinAsOnTheGround) {
    NinePointBody body;
    RecordingGraphics gfx;
    body.refresh(gfx);
    // The ninth particle, of radius 1, overlaps the floor by 0.5, while the lowest corners of the
    // cube are 20.5 above it.
    body.position = Vector3f{30.0f, kFloorY + 0.5f, 20.0f};  // at rest: the touch gives no impulse
    body.angularMomentum = Vector3f{0.0f, 300.0f, 0.0f};
    const float dt = clock_.step();
    body.rigidStep(dt);
    EXPECT_EQ(body.contactMask, 0u);  // the ninth particle has no bit
    EXPECT_NEAR(body.angularMomentum.y, 300.0f * (1.0f - dt), 1e-3f);
}

TEST_F(RigidBodyTest, PresentationPassDrawsTheFirstPassWorldMatrix) {
    SixPointBody body;
    RecordingGraphics gfx;
    body.position = Vector3f{30.0f, 40.0f, 20.0f};
    body.refresh(gfx);
    EXPECT_FLOAT_EQ(body.worldMatrix.m[0][3], 30.0f);
    EXPECT_FLOAT_EQ(body.worldMatrix.m[1][3], 40.0f);

    const auto savedPass = ambrel::runModeQueries.isFirstDrawPass;
    ambrel::runModeQueries.isFirstDrawPass = [] { return false; };
    // The position changes between the passes, so a matrix built from it again would hold 0
    // instead of 30.
    body.position = Vector3f{};
    body.refresh(gfx);
    ambrel::runModeQueries.isFirstDrawPass = savedPass;
    EXPECT_FLOAT_EQ(body.lastModelView.m[0][3], 30.0f);
    EXPECT_FLOAT_EQ(body.worldMatrix.m[0][3], 30.0f);
}

TEST_F(RigidBodyTest, RigidModeBuildsParticlesOnceAndCanBeRefused) {
    SixPointBody body;
    // The constructor leaves an identity orientation, so the match below shows that entering rigid
    // mode took the orientation from these Euler angles.
    body.rotation = Vector3f{0.0f, 1.0f, 0.0f};
    RecordingGraphics gfx;
    body.refresh(gfx);
    body.refresh(gfx);
    EXPECT_EQ(body.builds, 1);
    EXPECT_EQ(body.draws, 2);
    EXPECT_EQ(body.flags & 0x201u, 0x201u);  // body started, angular motion
    Quat expected;
    expected.fromEuler(body.rotation);
    EXPECT_FLOAT_EQ(body.orientation.y, expected.y);
    body.doKill();
    EXPECT_EQ(body.particles, nullptr);
    EXPECT_EQ(body.particlesBuilt, 0);

    SixPointBody refused;
    refused.rigidDisabled = 1;
    refused.refresh(gfx);
    EXPECT_FALSE(refused.rigidOn);
    EXPECT_EQ(refused.builds, 0);
}

TEST_F(RigidBodyTest, OffScreenBodyLosesItsSpinUnlessDeterministic) {
    Camera camera;
    camera.lookAt(Vector3f{0.0f, 0.0f, -100.0f}, Vector3f{0.0f, 0.0f, 0.0f});
    RecordingGraphics gfx;
    gfx.setCamera(&camera);
    for (const bool deterministic : {false, true}) {
        SCOPED_TRACE(deterministic);
        clock_.setDeterministic(deterministic);
        SixPointBody body;
        body.refresh(gfx);  // in view: rigid
        ASSERT_TRUE(body.rigidOn);
        body.angularMomentum = Vector3f{0.0f, 50.0f, 0.0f};
        body.angularVelocity = Vector3f{0.0f, 1.0f, 0.0f};
        body.position = Vector3f{0.0f, 0.0f, -5000.0f};  // behind the eye
        body.refresh(gfx);
        // Leaving the view drops rigid mode and both spin values only when the clock is not
        // deterministic; a deterministic body goes on as if it were in view and does not even get
        // the off-screen flag.
        EXPECT_EQ(body.rigidOn != 0, deterministic);
        EXPECT_EQ(body.angularMomentum.y, deterministic ? 50.0f : 0.0f);
        EXPECT_EQ(body.angularVelocity.y, deterministic ? 1.0f : 0.0f);
        EXPECT_EQ((body.flags & Creature::kOffScreen) != 0, !deterministic);
    }
}

}  // namespace
