// The captain's model drawing (the animation frame check, the head's turn on its joints, the lean)
// and its overlays (the lock-on ring and marker, the cursor's particles and tints).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/port/coop_state.h"
#include "game/screens/particle_generator.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_facing_chooser.h"
#include "game/world/captains/navi_hooks.h"
#include "game/world/global_shapes.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/render/material.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/world/cplate.h"
#include "tests/support/mod_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_system.h"
#include "tests/world/budlet_world_test.h"

namespace {

namespace t = ambrel::test;

// A creature of a given size that stands where it is put.
class Sized : public Creature {
public:
    Sized(float size, const Vector3f& at) : Creature(&props()), size_(size) {
        position = at;
        health = 10.0f;
    }
    static CreatureProp& props() {
        static CreatureProp p;
        return p;
    }
    float getBoundingRadius() override { return size_; }
    float getCentreRadius() override { return size_; }
    Vector3f getCentre() override { return position; }
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override {}

private:
    float size_;
};

int gLockOn = 1;

class NaviDrawTest : public t::BudletWorldTest {
protected:
    NaviDrawTest() : BudletWorldTest(0) {}
    void SetUp() override {
        BudletWorldTest::SetUp();
        saved_ = naviHooks();
        NaviHooks hooks = saved_;
        hooks.lockOnMode = [] { return gLockOn; };
        setNaviHooks(hooks);
        gLockOn = 1;
        gfx_.setCamera(&camera_);
        captain_->position = Vector3f{};
        captain_->cursorOffset = Vector3f{0.0f, 0.0f, 30.0f};
    }
    void TearDown() override {
        setNaviHooks(saved_);
        ambrel::coop::setCaptainFirstPlayer(0);
        ambrel::coop::setCaptainSecondPlayer(0);
        BudletWorldTest::TearDown();
    }
    // A shape of `count` joints, each the child of the one before, at rest (identity matrices).
    static void makeJoints(Shape& shape, int count, Matrix4f* matrices) {
        shape.joints.allocate(count);
        for (int i = 0; i < count; ++i) {
            shape.joints[i].parentIndex = i - 1;
            matrices[i].makeIdentity();
        }
        shape.animMatrices = matrices;
        shape.matrixCount = count;
    }

    NaviHooks saved_;
    t::RecordingGraphics gfx_;
    Camera camera_;
};

TEST_F(NaviDrawTest, AFrameOutsideItsAnimationPrintsTheJointAndTheMotionAndIsRefused) {
    Shape shape;
    Matrix4f matrices[3];
    makeJoints(shape, 3, matrices);
    AnimDck data(&shape, 3);
    data.numFrames = 10;
    AnimContext context;
    context.data = &data;
    shape.defaultContext = &context;
    const struct {
        float frame;
        bool valid;
    } cases[] = {{0.0f, true}, {9.9f, true}, {10.0f, false}, {-1.5f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        context.frame = c.frame;
        gsys->debugPrint = 1;
        t::StdoutCapture capture;
        EXPECT_EQ(Navi::animFramesValid(shape, 31), c.valid);
        const std::string log = capture.take();
        gsys->debugPrint = 0;
        EXPECT_EQ(log.find(" NAVI -------- error : joint is 2\n") != std::string::npos, !c.valid) << log;
        EXPECT_EQ(log.find(" motion is JHIT\n") != std::string::npos, !c.valid) << log;
    }
    // A joint without animation data is not checked.
    context.frame = 10.0f;
    context.data = nullptr;
    EXPECT_TRUE(Navi::animFramesValid(shape, 31));
}

TEST_F(NaviDrawTest, TheHeadTurnsOnItsJointAndTheJointsOnItFollowIt) {
    Shape shape;
    Matrix4f matrices[8];
    makeJoints(shape, 8, matrices);
    // Joint 4 sits 10 in front of the head, joint 7 (not on the head) too.
    matrices[4].m[2][3] = 10.0f;
    matrices[7].m[2][3] = 10.0f;
    constexpr float kQuarter = 1.5707964f;
    Navi::applyHeadAngles(shape, kQuarter, 0.0f);
    // A quarter turn of yaw swings what is in front of the head to its side.
    EXPECT_NEAR(matrices[2].m[0][2], 1.0f, 1e-5f);
    EXPECT_NEAR(matrices[4].m[0][3], 10.0f, 1e-4f);
    EXPECT_NEAR(matrices[4].m[2][3], 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(matrices[7].m[2][3], 10.0f);
    EXPECT_FLOAT_EQ(matrices[1].m[0][0], 1.0f);
    // Straight ahead leaves every joint alone.
    Matrix4f still[8];
    makeJoints(shape, 8, still);
    still[4].m[2][3] = 10.0f;
    Navi::applyHeadAngles(shape, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(still[4].m[2][3], 10.0f);
}

TEST_F(NaviDrawTest, TheModelLeansIntoASpeedChangeOnlyOutsideDeterministicRuns) {
    t::TestClock clock(1.0f / 30.0f, 1, false);
    Matrix4f leaned;
    bool leant = false;
    for (int frame = 1; frame <= 10 && !leant; ++frame) {
        gfx_.stats.framesBegun = std::uint32_t(frame);
        captain_->position.x = 2.0f * float(frame * frame);  // speeding up toward +x
        captain_->worldMatrix.makeSRT(Vector3f{1.0f, 1.0f, 1.0f}, Vector3f{}, captain_->position);
        leant = captain_->leanMatrix(gfx_, leaned);
    }
    ASSERT_TRUE(leant);
    // The model's up tilts along x, and its feet stay where the captain stands.
    EXPECT_GT(std::fabs(leaned.m[0][1]), 0.0005f);
    EXPECT_NEAR(leaned.m[2][1], 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(leaned.m[0][3], captain_->position.x);
    clock.setDeterministic(true);
    gfx_.stats.framesBegun = 20;
    captain_->position.x += 60.0f;
    EXPECT_FALSE(captain_->leanMatrix(gfx_, leaned));
}

TEST_F(NaviDrawTest, TheLockOnRingFitsTheTargetAndHidesWithTheCursor) {
    const struct {
        float size;
        float radius;
    } cases[] = {{3.0f, 9.0f}, {10.0f, 15.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        Sized target(c.size, Vector3f{40.0f, 0.0f, 60.0f});
        captain_->lockOnTarget = &target;
        gfx_.clearRecord();
        captain_->drawOverlays(gfx_);
        ASSERT_EQ(gfx_.polygons.size(), 40u) << "eight dashes of five quads";
        for (const auto& polygon : gfx_.polygons) {
            EXPECT_EQ(polygon.colour.r, 235);
            EXPECT_EQ(polygon.colour.a, 230);
            ASSERT_EQ(polygon.texCoords.size(), polygon.vertices.size());
            for (const Vector3f& v : polygon.vertices) {
                const float r = std::sqrt((v.x - 40.0f) * (v.x - 40.0f) + (v.z - 60.0f) * (v.z - 60.0f));
                EXPECT_NEAR(std::fabs(r - c.radius), 1.4f, 1e-3f);
                EXPECT_FLOAT_EQ(v.y, 1.5f);
            }
        }
        captain_->lockOnTarget = nullptr;
    }
    Sized target(3.0f, Vector3f{40.0f, 0.0f, 60.0f});
    captain_->lockOnTarget = &target;
    // Without the setting, or with the cursor hidden, no ring.
    gLockOn = 0;
    gfx_.clearRecord();
    captain_->drawOverlays(gfx_);
    EXPECT_TRUE(gfx_.polygons.empty());
    gLockOn = 1;
    captain_->cursorShown = false;
    captain_->drawOverlays(gfx_);
    EXPECT_TRUE(gfx_.polygons.empty());
    captain_->lockOnTarget = nullptr;
}

TEST_F(NaviDrawTest, TheSecondCaptainCharactersRingAndCursorAreBlue) {
    ambrel::coop::setCaptainFirstPlayer(1);
    EXPECT_EQ(captain_->lockOnRingColour().b, 255);
    EXPECT_EQ(captain_->lockOnRingColour().a, 230);
    EXPECT_EQ(captain_->cursorParticleColour().r, 60);
    Colour tint;
    ASSERT_TRUE(captain_->cursorTint(tint));
    EXPECT_EQ(tint.r, 40);
    ambrel::coop::setCaptainFirstPlayer(0);
    EXPECT_FALSE(captain_->cursorTint(tint));
    EXPECT_EQ(captain_->cursorParticleColour().r, 235);
}

// The formation plate's debug view is drawn with the captain's overlays while its switch is on,
// also while the cursor is hidden.
TEST_F(NaviDrawTest, ThePlatesDebugViewIsDrawnWhileItsSwitchIsOn) {
    if (captain_->plate == nullptr) captain_->reset();
    ASSERT_NE(captain_->plate, nullptr);
    captain_->cursorShown = false;
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        CPlate::drawDebug = on;
        gfx_.clearRecord();
        captain_->drawOverlays(gfx_);
        EXPECT_EQ(gfx_.lines.empty(), !on);
    }
    CPlate::drawDebug = false;
    captain_->cursorShown = true;
}

TEST_F(NaviDrawTest, CursorParticlesTrailOnlyAVisibleMovingCursor) {
    zen::particleGenerator generator;
    captain_->cursorParticles.generator = &generator;
    captain_->lastCursorPosition = Vector3f{};
    captain_->drawOverlays(gfx_);  // the cursor moved 30 from the last place
    EXPECT_EQ(generator.state & zen::GeneratorParams::kPaused, 0u);
    EXPECT_FLOAT_EQ(generator.position.z, 30.0f);
    EXPECT_FLOAT_EQ(generator.position.y, captain_->cursorPosition.y + 2.0f);
    captain_->drawOverlays(gfx_);  // resting
    EXPECT_NE(generator.state & zen::GeneratorParams::kPaused, 0u);
    captain_->cursorOffset.z = 60.0f;
    captain_->cursorShown = false;
    captain_->drawOverlays(gfx_);  // moved, but hidden
    EXPECT_NE(generator.state & zen::GeneratorParams::kPaused, 0u);
    EXPECT_FLOAT_EQ(generator.position.z, 30.0f);
    captain_->cursorParticles.generator = nullptr;
}

}  // namespace

namespace {

// The day-start facing: the lowest rise of eight directions, the earlier of equal ones, 315 degrees
// when every direction is walled in; the camera starts on the captain and the partner is told.
TEST(NaviFacingChooserTest, TheCaptainFacesTheMostOpenDirectionOnceThePartnerIsReady) {
    const auto wallAheadAndRight = [](float x, float z) { return z > 40.0f || x > 40.0f ? 5000.0f : 0.0f; };
    EXPECT_EQ(NaviFacingChooser::chooseDirection(0.0f, 0.0f, wallAheadAndRight), 4) << "first of the open ones";
    const auto flat = [](float, float) { return 0.0f; };
    EXPECT_EQ(NaviFacingChooser::chooseDirection(0.0f, 0.0f, flat), 0);
    const auto walled = [](float, float) { return 10000.0f; };
    EXPECT_EQ(NaviFacingChooser::chooseDirection(0.0f, 0.0f, walled), NaviFacingChooser::kNoChoice);
    EXPECT_NEAR(NaviFacingChooser::angleOf(NaviFacingChooser::kNoChoice), 5.497787f, 1e-5f);
    // A gentle slope below 20 a sample costs nothing.
    const auto slope = [](float x, float z) { return 0.5f * std::sqrt(x * x + z * z); };
    EXPECT_EQ(NaviFacingChooser::chooseDirection(0.0f, 0.0f, slope), 0);

    struct Partner final : NaviFacingChooser::Partner {
        bool ready() override { return isReady; }
        bool finished() override { return isFinished; }
        void send(int value) override { sent = value; }
        bool isReady = false;
        bool isFinished = false;
        int sent = 0;
    } partner;
    t::ScopedTestSystem system(std::size_t(4) << 20);
    Navi captain(nullptr, 0);
    captain.faceDirection = 1.0f;
    NaviFacingChooser chooser;
    chooser.start(&captain, &partner);
    chooser.update();
    EXPECT_EQ(chooser.phase, NaviFacingChooser::kChoose) << "waits for the partner";
    partner.isReady = true;
    chooser.update();
    EXPECT_FLOAT_EQ(captain.faceDirection, 0.0f);
    EXPECT_EQ(partner.sent, 2);
    EXPECT_EQ(chooser.phase, NaviFacingChooser::kWait);
    partner.isFinished = true;
    chooser.update();
    EXPECT_EQ(chooser.phase, NaviFacingChooser::kIdle);
}

}  // namespace

// The cursor's animated material plays on while the cursor is drawn: the captain keeps its own copy
// of it, made at the start of the day.
TEST_F(NaviDrawTest, TheCursorsAnimatedMaterialPlaysWhileItIsDrawn) {
    t::StdoutCapture quiet;
    Shape* cursor = t::readModel(t::sampleModel().build(), "shapes/cursor/cursor.mod");
    ASSERT_NE(cursor, nullptr);
    Material& m = cursor->materials[1];
    m.colourAnimFrames = 60;
    m.colourAnimSpeed = 1.0f;
    m.colourKeys.allocate(2);
    m.colourKeys[0].frame = 0;
    m.colourKeys[0].r.value = 0;
    m.colourKeys[1].frame = 30;
    m.colourKeys[1].r.value = 200;
    m.colour.r = 0;
    globalShapes().cursor = cursor;
    captain_->reset();
    gfx_.setMaterialHandler(nullptr);  // the default material handler, as the renderer starts
    captain_->cursorShown = true;
    for (int frame = 0; frame < 15; ++frame) captain_->drawOverlays(gfx_);
    globalShapes().cursor = nullptr;
    EXPECT_GT(cursor->materials[1].colour.r, 50);
    EXPECT_LT(cursor->materials[1].colour.r, 150);
}
