/*
 * Drives two linked enemy kinds through a real enemy manager: a stationary spawner that reacts to
 * a captain's distance, and the flyer it makes. The fixture builds the managers for each test and
 * publishes them through the globals, then the tests create enemies, start their AI and advance
 * them frame by frame at a fixed 1/30 s. Expected results follow from a few round parameters set
 * up front, so a flight lasts territory divided by walk velocity. One test skips stepping and sets
 * the flight timer directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_kinds_first.h"
#include "game/enemies/teki_mgr.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/teki_personality.h"
#include "game/port/random_streams.h"
#include "game/world/captains/navi_mgr.h"
#include "tests/support/test_system.h"

namespace {

using TP = TekiParameters;
using TPers = TekiPersonality;

// Kind numbers, used to index the manager's parameters and usingType.
constexpr int kMizigen = 5, kQurione = 6;
// A kind's own float parameters are numbered after the common ones, so these indices move with
// kCommonFloatCount.
constexpr int kFadePeriod = TP::kCommonFloatCount + 4;
constexpr int kHidingPeriod = TP::kCommonFloatCount + 5;

class TekiMizinkoTest : public ::testing::Test {
protected:
    void SetUp() override {
        mgr_ = new (gsys->alloc(sizeof(TekiMgr))) TekiMgr(8);
        tekiMgr = mgr_;
        gsys->frameDt = 1.0f / 30.0f;
        navis_ = new (gsys->alloc(sizeof(NaviMgr))) NaviMgr(1);
        naviMgr = navis_;
        captain_ = navis_->birthNavi();
        TekiParameters& q = *mgr_->parameters[kQurione];
        q.params.setF(TP::kWalkVelocity, 50.0f);
        q.params.setF(TP::kLifePeriod, 1.0f);
        q.params.setF(kHidingPeriod, 1.0f);
        mgr_->parameters[kMizigen]->params.setI(TP::kSpawnType, kQurione);
        mgr_->usingType[kMizigen] = mgr_->usingType[kQurione] = 1;
        // The spawn test places the captain on either side of this range, at 150 and then at 90.
        mgr_->parameters[kMizigen]->params.setF(TP::kDangerTerritoryRange, 100.0f);
        // A fixed seed gives every test the same random draws.
        ambrel::det::reseedDay(1, 0);
    }
    // Runs before system_ is destroyed, so the globals don't keep pointing at this test's
    // managers.
    void TearDown() override {
        naviMgr = nullptr;
        tekiMgr = nullptr;
    }
    // Fills the personality before reset() so the values are in place when it runs. The AI isn't
    // started here: a test calls startAI() itself, after setting the facing or target it needs.
    // Returns null when the manager has no enemy to give.
    BTeki* born(int kind, const Vector3f& at, float territory) {
        BTeki* teki = mgr_->newTeki(kind);
        if (teki == nullptr) return nullptr;
        teki->personality->position = teki->personality->homePosition = at;
        teki->personality->params.setF(TPers::kSize, 1.0f);
        teki->personality->params.setF(TPers::kTerritoryRange, territory);
        teki->personality->params.setI(TPers::kParameter0, 1);
        teki->reset();
        return teki;
    }
    // One frame: motion, timers, thinking, then the move by its velocity.
    static void step(BTeki& teki) {
        teki.animate();
        teki.countTimers();
        teki.doAI();
        teki.position = teki.position + teki.velocity * gsys->frameDt;
    }
    // Collects into a separate list, so a caller can kill the results without disturbing the
    // manager's walk.
    std::vector<BTeki*> quriones() {
        std::vector<BTeki*> found;
        for (int i = mgr_->getFirst(); !mgr_->isDone(i); i = mgr_->getNext(i)) {
            auto* teki = static_cast<BTeki*>(mgr_->getObject(i));
            if (teki != nullptr && teki->tekiType == kQurione) found.push_back(teki);
        }
        return found;
    }

    // Declared first, so it is constructed before the other members and outlives them.
    ambrel::test::ScopedTestSystem system_;
    TekiMgr* mgr_ = nullptr;
    NaviMgr* navis_ = nullptr;
    Navi* captain_ = nullptr;
};

// The mizigen makes its qurione once a captain comes within its danger range, and only once; a
// territory of 0 places the qurione's target one unit in front of it.
TEST_F(TekiMizinkoTest, TheMizigenMakesOneQurioneWhenTheCaptainComesNear) {
    ASSERT_NE(captain_, nullptr);
    for (float territory : {80.0f, 0.0f}) {
        SCOPED_TRACE(territory);
        // Clears the flyer left by the previous territory's pass; otherwise the count of one below
        // would fail.
        for (BTeki* q : quriones()) mgr_->kill(q);
        BTeki* mizigen = born(kMizigen, Vector3f{0.0f, 0.0f, 0.0f}, territory);
        ASSERT_NE(mizigen, nullptr);
        mgr_->startStage();
        mizigen->faceDirection = 0.0f;
        mizigen->startAI(0);
        EXPECT_EQ(mizigen->options & (BTeki::kVisible | BTeki::kCollision), 0u);
        captain_->position = Vector3f{150.0f, 0.0f, 0.0f};
        for (int i = 0; i < 5; ++i) step(*mizigen);
        EXPECT_TRUE(quriones().empty());
        captain_->position = Vector3f{90.0f, 0.0f, 0.0f};
        // Five frames in range, though one is enough to spawn, would reveal a repeated spawn.
        // Parameter 0, set to 1 in born(), must have dropped to 0.
        for (int i = 0; i < 5; ++i) step(*mizigen);
        const auto made = quriones();
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(mizigen->personality->getI(TPers::kParameter0), 0);
        // Facing 0 points along +z, so the target's z equals the distance: 80 for territory 80,
        // and 1 for territory 0.
        const float e = territory > 0.0f ? territory : 1.0f;
        EXPECT_FLOAT_EQ(made[0]->targetPosition.z, e);
        EXPECT_FLOAT_EQ(made[0]->personality->getF(TPers::kTerritoryRange), e);
        mgr_->kill(mizigen);
    }
}

// The fade over the flight time (territory / walk velocity = 2 s): in over the fade period, out
// over it at the end; with a fade longer than half the flight it never reaches 1.
TEST_F(TekiMizinkoTest, TheQurioneFadesInAndOutAtTheEndsOfItsFlight) {
    BTeki* q = born(kQurione, Vector3f{}, 100.0f);
    ASSERT_NE(q, nullptr);
    struct Case {
        float fade, remaining, expected;
    };
    // With a 0.5 s fade, 1.75 s remaining means 0.25 s flown, giving 0.25 / 0.5 = 0.5. With a 1.5
    // s fade, the midpoint gives only 1 / 1.5 = 0.667.
    for (Case c : {Case{0.5f, 2.0f, 0.0f}, Case{0.5f, 1.75f, 0.5f}, Case{0.5f, 1.0f, 1.0f}, Case{0.5f, 0.25f, 0.5f},
                   Case{1.5f, 1.0f, 0.6666667f}, Case{1.5f, 0.3f, 0.2f}}) {
        mgr_->parameters[kQurione]->params.setF(kFadePeriod, c.fade);
        q->timers[0] = c.remaining;
        EXPECT_NEAR(tekiMizinkoFade(*q), c.expected, 1e-5f) << c.fade << " " << c.remaining;
    }
}

// Going, hiding, coming back, hiding; a hit then makes it fly off upward and vanish. Started
// with its target at home it flies along its facing.
TEST_F(TekiMizinkoTest, TheQurioneShuttlesAndFliesOffWhenHit) {
    BTeki* q = born(kQurione, Vector3f{0.0f, 0.0f, 0.0f}, 100.0f);
    ASSERT_NE(q, nullptr);
    mgr_->startStage();
    q->targetPosition = q->personality->homePosition;
    q->faceDirection = std::numbers::pi_v<float> / 2.0f;
    q->startAI(0);
    std::vector<int> states{q->tekiState};
    // Two 2 s flights and two 1 s hidings take about 6 s, so 7 s of frames leaves a margin and
    // still ends the loop if a state sticks.
    for (int i = 0; i < 30 * 7 && states.size() < 5; ++i) {
        step(*q);
        // Eleven steps at 50 units per second cover at most about 18 units, well before the turn
        // at 100.
        if (i == 10) {
            EXPECT_GT(q->position.x, 5.0f);  // along its facing, +x
            EXPECT_NEAR(q->position.z, 0.0f, 1e-3f);
        }
        // Only changes are recorded, so a state held for many frames appears once.
        if (q->tekiState != states.back()) states.push_back(q->tekiState);
    }
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 3, 0}));
    // The damage is set directly, while the flyer is back in state 0, and the following steps must
    // react to it.
    q->damage = 10.0f;
    const float height = q->position.y;
    for (int i = 0; i < 30 * 3 && q->deathState == BTeki::kLiving; ++i) {
        step(*q);
        if (q->tekiState != states.back()) states.push_back(q->tekiState);
    }
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 3, 0, 4, 5, 6}));
    EXPECT_GT(q->position.y, height);
}

}  // namespace
