// The night effects: when they draw at all, the missing halo texture, the fireflies' pool and the
// glow of numbered pellets by distance and state.
#include "game/world/captains/night_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/budlet/pellet_state.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_hooks.h"
#include "game/world/captains/navi_mgr.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/output_capture.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"

namespace t = ambrel::test;

namespace {

// Draws a captain's night effects into a recording graphics object and checks the squares left
// there. Two settings, reached through hooks that read the integers below, decide what is drawn.
// The halo texture, the firefly pool and the spin live in one shared night state, which is
// replaced by a fresh one before and after each test. The pool's seeding, update and brightness
// and the pellet's glow colour are also called directly, without drawing.
int gEternal = 0;
int gFireflies = 0;

// A height other than zero shows that the ground is really added: a fly with base height 8 must
// sit at 18.
float flatGround(float, float) { return 10.0f; }

class NightEffectsTest : public t::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The system comes first: the lines below use gsys and allocate the captain manager on the
        // heap.
        system_.emplace(std::size_t(16) << 20);
        savedHooks_ = naviHooks();
        NaviHooks hooks = savedHooks_;
        // The lambdas read the integers at each call, so a test can change a setting after the
        // hooks are installed.
        hooks.eternalNight = [] { return gEternal; };
        hooks.fireflies = [] { return gFireflies; };
        setNaviHooks(hooks);
        gEternal = gFireflies = 0;
        gsys->frameDt = 1.0f / 30.0f;
        night::state() = night::State{};
        naviMgr = nullptr;
        {
            t::StdoutCapture quiet;
            mgr_ = ambrel::heapNew<NaviMgr>(2);
        }
        naviMgr = mgr_;
        first_ = mgr_->birthNavi();
        first_->reset();
        first_->position = Vector3f{0.0f, 0.0f, 0.0f};
        camera_.position = Vector3f{0.0f, 100.0f, 300.0f};
        camera_.right = Vector3f{1.0f, 0.0f, 0.0f};
        camera_.up = Vector3f{0.0f, 1.0f, 0.0f};
        camera_.forward = Vector3f{0.0f, 0.0f, 0.0f};  // no horizontal view: the centre is the captain
        gfx_.setCamera(&camera_);
    }
    void TearDown() override {
        // The shared state and the global manager pointer are cleared before the system goes away,
        // so neither keeps pointing at objects of this test.
        night::state() = night::State{};
        setNaviHooks(savedHooks_);
        naviMgr = nullptr;
        system_.reset();
        TempDirTest::TearDown();
    }

    std::optional<t::ScopedTestSystem> system_;
    NaviHooks savedHooks_;
    NaviMgr* mgr_ = nullptr;
    Navi* first_ = nullptr;
    Camera camera_;
    t::RecordingGraphics gfx_;
    Texture halo_{};
};

TEST_F(NightEffectsTest, NothingIsDrawnOrLoadedWithBothSettingsOffOrForTheSecondPlayer) {
    // The halo is set by hand, so the empty result below comes from the settings and not from a
    // missing texture.
    night::state().halo = &halo_;
    first_->drawNightEffects(gfx_);
    EXPECT_TRUE(gfx_.polygons.empty());
    EXPECT_FALSE(night::state().fireflies.seeded);

    gFireflies = 1;
    first_->playerIndex = 1;
    first_->drawNightEffects(gfx_);
    EXPECT_TRUE(gfx_.polygons.empty()) << "player 0's captain draws for everyone";

    first_->playerIndex = 0;
    first_->drawNightEffects(gfx_);
    // Two squares per firefly: the halo, then the core.
    EXPECT_EQ(gfx_.polygons.size(), std::size_t(2 * night::Fireflies::kCount));
    for (const auto& polygon : gfx_.polygons) EXPECT_EQ(polygon.texture, &halo_);
}

TEST_F(NightEffectsTest, AMissingHaloTextureIsReportedAndLookedUpOnce) {
    gEternal = 1;
    std::string printed;
    {
        // Three draws must print exactly one line: the first failure is remembered in haloMissing
        // and later frames do not try again.
        t::StderrCapture err;
        for (int frame = 0; frame < 3; ++frame) first_->drawNightEffects(gfx_);
        printed = err.take();
    }
    EXPECT_EQ(printed, "[eternal-night] no se pudo cargar effects/halowhit.txe\n");
    EXPECT_TRUE(night::state().haloMissing);
    EXPECT_TRUE(gfx_.polygons.empty());
}

TEST_F(NightEffectsTest, FirefliesSeedInTheirRangesAndOneThatStraysRespawnsInsideTheDisc) {
    night::Fireflies pool;
    const Vector3f centre{100.0f, 0.0f, -50.0f};
    pool.seed(centre, flatGround);
    for (const night::Firefly& fly : pool.flies) {
        EXPECT_LT(std::hypot(fly.position.x - centre.x, fly.position.z - centre.z), night::Fireflies::kSeedRadius);
        EXPECT_GE(fly.baseHeight, 8.0f);
        EXPECT_LT(fly.baseHeight, 40.0f);
        EXPECT_FLOAT_EQ(fly.position.y, 10.0f + fly.baseHeight);
        EXPECT_GE(fly.lifetime, 7.0f);
        EXPECT_LT(fly.lifetime, 15.0f);
        EXPECT_LT(fly.age, fly.lifetime);
        EXPECT_NEAR(std::hypot(fly.heading.x, fly.heading.z), 1.0f, 1e-5f);
    }
    night::Firefly& stray = pool.flies[0];
    // The fly is 651 from the centre but only 0.5 into a lifetime of 10, so distance is the only
    // reason to respawn it. The zero time step lets the new age be compared with exactly 0.
    stray.position = Vector3f{centre.x + 651.0f, 0.0f, centre.z};
    stray.age = 0.5f;
    stray.lifetime = 10.0f;
    pool.update(centre, flatGround, 0.0f);
    EXPECT_LT(std::hypot(stray.position.x - centre.x, stray.position.z - centre.z), night::Fireflies::kSeedRadius);
    EXPECT_FLOAT_EQ(stray.age, 0.0f);

    // Brightness fades in over the first 1.2 s and out over the last.
    night::Firefly fly;
    fly.lifetime = 10.0f;
    fly.pulseRate = 1.0f;
    fly.phase = 0.0f;
    fly.age = 0.0f;
    EXPECT_FLOAT_EQ(night::Fireflies::brightness(fly), 0.0f);
    fly.age = 0.5f;  // pulse at its peak: D = 1
    // 0.5 s into a fade of 1.2 s gives 0.417, with the pulse at full strength.
    EXPECT_NEAR(night::Fireflies::brightness(fly), 0.5f / 1.2f, 1e-5f);
    fly.age = 9.5f;  // D = 0.5 + 0.5 sin(9.5 pi) = 0
    // With 0.5 s left the fade is 0.417 again, but the pulse is at its lowest and still lets 0.15
    // through, which gives about 0.0625.
    EXPECT_NEAR(night::Fireflies::brightness(fly), (0.5f / 1.2f) * 0.15f, 1e-5f);
}

TEST_F(NightEffectsTest, ANumberedPelletGlowsUpTo1200UnitsAwayButNotWhileDelivered) {
    // Fireflies stay off, so each square counted below belongs to the pellet.
    gEternal = 1;
    night::state().halo = &halo_;
    PelletMgr* saved = pelletMgr;
    PelletMgr* mgr = nullptr;
    {
        t::StdoutCapture quiet;
        mgr = ambrel::heapNew<PelletMgr>();
    }
    pelletMgr = mgr;
    PelletConfig config;
    config.id = FourCharId("pr05");
    config.kind.value = 1;
    // The manager points at a local config, so the pointer and the count are cleared again at the
    // end of the test.
    mgr->configs = &config;
    mgr->configCount = 1;
    Pellet* pellet = mgr->newPellet(FourCharId("pr05"));
    ASSERT_NE(pellet, nullptr);
    Vector3f start{1200.0f, 0.0f, 0.0f};
    pellet->init(start);
    pellet->startAI(0);

    struct Case {
        float x;
        int state;
        std::size_t polygons;  // ground square, glow and three sparkles when it glows
    };
    // The limit is inclusive: 1200 still glows and 1200.5 does not. The goal and dead cases stand
    // at 100, well within reach, so only their state can hide them.
    for (const Case c : {Case{1200.0f, PelletStateId::kNormal, 5}, Case{1200.5f, PelletStateId::kNormal, 0},
                         Case{100.0f, PelletStateId::kGoal, 0}, Case{100.0f, PelletStateId::kDead, 0}}) {
        pellet->position = Vector3f{c.x, 0.0f, 0.0f};
        pellet->startState(c.state);
        // Without this the squares of the case before would be counted again.
        gfx_.clearRecord();
        first_->drawNightEffects(gfx_);
        EXPECT_EQ(gfx_.polygons.size(), c.polygons) << "x " << c.x << " state " << c.state;
        if (!gfx_.polygons.empty()) {
            EXPECT_GT(gfx_.polygons.front().colour.r, gfx_.polygons.front().colour.b) << "red's glow";
        }
    }
    mgr->configs = nullptr;
    mgr->configCount = 0;
    pelletMgr = saved;
}

// In eternal night a pellet of a colour class pulses in its colour; off, or for a ship part,
// nothing is written.
TEST_F(NightEffectsTest, APelletsNightColourPulsesByItsColourClass) {
    PelletConfig config;
    Pellet pellet(nullptr);
    pellet.config = &config;
    // The strength is 0.6 where the sine is 0 and 0.75 at its crest, and the products are cut to
    // whole numbers. A full colour of 255, 210, 50 at 0.75 gives 191.25, 157.5 and 37.5, stored as
    // 191, 157 and 37. Alpha stays at 255 and does not pulse.
    const struct {
        int eternal, kind;
        float x, z, spin;
        bool glows;
        std::uint8_t rgba[4];
    } cases[] = {
        {1, 1, 0.0f, 0.0f, 0.0f, true, {153, 36, 24, 255}},         // 0.6 of the red glow
        {1, 0, 10.0f, -10.0f, 0.0f, true, {36, 72, 153, 255}},      // x + z = 0 again: blue
        {1, 2, 0.0f, 0.0f, 1.5707964f, true, {191, 157, 37, 255}},  // the spin at its crest: 0.75
        {0, 1, 0.0f, 0.0f, 0.0f, false, {}},
        {1, 3, 0.0f, 0.0f, 0.0f, false, {}},  // a ship part
    };
    static constexpr std::uint8_t kUntouched[4] = {1, 2, 3, 4};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        gEternal = c.eternal;
        config.kind.value = c.kind;
        pellet.position = Vector3f{c.x, 0.0f, c.z};
        // The spin is set directly and nothing is drawn here, so the phase is exactly the one in
        // the table.
        night::state().spin = c.spin;
        // Starts with the same bytes as kUntouched, so a write in a case that returns false would
        // show.
        std::uint8_t rgba[4] = {1, 2, 3, 4};
        ASSERT_EQ(pelletNightGlowColour(pellet, rgba), c.glows);
        const std::uint8_t* want = c.glows ? c.rgba : kUntouched;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(rgba[i], want[i]) << i;
    }
}

}  // namespace
