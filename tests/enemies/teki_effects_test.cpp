// The effects an enemy owns: its water ripples, the death and soul effects by its corpse size, the
// foot dust of the second family, all from the day's effect manager.
#include <gtest/gtest.h>

#include <new>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_mgr.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/teki_personality.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "tests/support/output_capture.h"
#include "tests/world/item_effects_test.h"

namespace {

using TP = TekiParameters;
using zen::GeneratorParams;

class TekiEffectsTest : public ambrel::test::ItemEffectsTest {
protected:
    void SetUp() override {
        ItemEffectsTest::SetUp();
        savedPrint_ = gsys->debugPrint;
        gsys->debugPrint = 1;
        mgr_ = new (gsys->alloc(sizeof(TekiMgr))) TekiMgr(TekiMgr::kPoolSize);
        tekiMgr = mgr_;
    }
    void TearDown() override {
        tekiMgr = nullptr;
        gsys->debugPrint = savedPrint_;
        ItemEffectsTest::TearDown();
    }
    BTeki* born(int kind) {
        BTeki* teki = mgr_->newTeki(kind);
        if (teki != nullptr) teki->reset();
        return teki;
    }
    bool bound(const zen::particleGenerator* g, const BTeki& teki) const {
        return g != nullptr && effects_->ptclMgr.activeContains(g) && g->owner == &teki;
    }

    TekiMgr* mgr_ = nullptr;
    int savedPrint_ = 0;
};

// Three ripples follow the enemy, paused until it stands on water, sized by the kind's scale; a
// second reset takes no more generators; leaving play lets them fade and forgets them.
TEST_F(TekiEffectsTest, RipplesFollowTheEnemyAndShowOnlyOnWater) {
    mgr_->getTekiParameters(0)->params.setF(TP::kRippleScale, 2.0f);
    const int before = running();
    BTeki* teki = born(0);
    ASSERT_NE(teki, nullptr);
    EXPECT_EQ(running(), before + BTeki::kRippleSlots);
    for (zen::particleGenerator* ripple : teki->ripples) {
        ASSERT_TRUE(bound(ripple, *teki));
        EXPECT_EQ(ripple->followed, &teki->position);
        EXPECT_NE(ripple->state & GeneratorParams::kPaused, 0u);
    }
    teki->reset();
    effects_->ptclMgr.step(0.0f);
    EXPECT_EQ(running(), before + BTeki::kRippleSlots);

    CollTriangle water, ground;
    water.mapCode = int(5u << 29);
    ground.mapCode = int(1u << 29);
    for (auto [triangle, paused] : {std::pair{&water, false}, {&ground, true}, {nullptr, true}}) {
        teki->groundTriangle = triangle;
        teki->doAI();
        for (zen::particleGenerator* ripple : teki->ripples)
            EXPECT_EQ((ripple->state & GeneratorParams::kPaused) != 0, paused);
    }

    zen::particleGenerator* first = teki->ripples[0];
    teki->kill(false);
    EXPECT_NE(first->state & GeneratorParams::kFinishing, 0u);
    for (zen::particleGenerator* ripple : teki->ripples) EXPECT_EQ(ripple, nullptr);
}

// A generator the pool took back (every effect killed at once) is no longer the enemy's: showing
// the ripples or leaving play touches the new holder's generators not at all.
TEST_F(TekiEffectsTest, FreedRipplesAreForgotten) {
    BTeki* teki = born(0);
    ASSERT_NE(teki, nullptr);
    const auto others = killAllAndReuse();
    ASSERT_FALSE(others.empty());
    teki->showRipples(true);
    for (zen::particleGenerator* ripple : teki->ripples) EXPECT_EQ(ripple, nullptr);
    teki->kill(false);
    for (zen::particleGenerator* g : others) EXPECT_EQ(g->state & GeneratorParams::kFinishing, 0u);
}

// The death effect is three in a row and the soul one, by corpse size; size 3 has none and an
// unknown size is reported.
TEST_F(TekiEffectsTest, DeathAndSoulEffectsFollowTheCorpseSize) {
    BTeki* teki = born(0);
    ASSERT_NE(teki, nullptr);
    struct Case {
        int size;
        int dead, soul;
        const char* line;
    };
    for (const Case& c : {Case{0, 3, 1, nullptr}, Case{2, 3, 1, nullptr}, Case{3, 0, 0, nullptr},
                          Case{4, 0, 0, "!createDeadEffect:"}}) {
        SCOPED_TRACE(c.size);
        teki->tekiParameters->params.setI(TP::kCarcassSize, c.size);
        ambrel::test::StdoutCapture out;
        const int before = running();
        teki->createDeadEffect();
        EXPECT_EQ(running(), before + c.dead);
        teki->createSoulEffect();
        EXPECT_EQ(running(), before + c.dead + c.soul);
        const std::string log = out.take();
        if (c.line != nullptr) {
            EXPECT_NE(log.find(c.line), std::string::npos) << log;
        }
    }
}

// A kept effect slot finishes its earlier generator when it is given a new one.
TEST_F(TekiEffectsTest, AnEffectSlotKeepsOneGenerator) {
    BTeki* teki = born(0);
    ASSERT_NE(teki, nullptr);
    zen::particleGenerator* first = teki->startEffect(141, teki->position, 0);
    ASSERT_TRUE(bound(first, *teki));
    zen::particleGenerator* second = teki->startEffect(141, teki->position, 0);
    EXPECT_NE(first->state & GeneratorParams::kFinishing, 0u);
    EXPECT_EQ(teki->effects[0], second);
    teki->killEffects();
    EXPECT_EQ(teki->effects[0], nullptr);
    EXPECT_EQ(teki->ripples[0], nullptr);
}

}  // namespace
