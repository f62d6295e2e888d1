#include "game/enemies/teki_condition.h"

#include <gtest/gtest.h>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_mgr.h"
#include "tests/support/test_system.h"

namespace {

using TP = TekiParameters;

// A creature that answers the questions the conditions ask as it is told.
class Figure final : public Creature {
public:
    // The kind defaults to a Budl; a test that needs a captain passes ObjectKind::Navi, since the
    // navi condition refuses a Budl.
    explicit Figure(CreatureProp* props, int kind = ObjectKind::Budl) : Creature(props) { objType = kind; }
    bool isVisible() override { return visible; }
    bool isAlive() override { return alive; }
    bool isBuried() override { return buried; }
    float getBoundingRadius() override { return radius; }
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override {}
    bool visible = true, alive = true, buried = false;
    // The radius counts toward reach in the sphere condition: with 15 here and a sphere of 10,
    // centres up to 25 apart still touch.
    float radius = 15.0f;
};

// Holds one enemy of kind 0 with round-number ranges. system_ is declared first because SetUp
// allocates from gsys.
class TekiConditionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The manager is built in memory taken from gsys, so nothing deletes it; TearDown only
        // clears the global pointer.
        mgr_ = new (gsys->alloc(sizeof(TekiMgr))) TekiMgr(1);
        tekiMgr = mgr_;
        TekiParameters& p = *mgr_->parameters[0];
        p.params.setF(TP::kScale, 1.0f);
        p.params.setF(TP::kLowerRange, 20.0f);
        p.params.setF(TP::kVisibleRange, 100.0f);
        p.params.setF(TP::kVisibleAngle, 90.0f);
        p.params.setF(TP::kVisibleHeight, 50.0f);
        p.params.setF(TP::kAttackableRange, 40.0f);
        // A full circle, so in the tests that keep this value the facing plays no part in what is
        // attackable.
        p.params.setF(TP::kAttackableAngle, 360.0f);
        teki_ = mgr_->newTeki(0);
        teki_->reset();
        // Position and facing are set after reset(), so the tests start from these values whatever
        // reset() leaves there.
        teki_->position = Vector3f{0.0f, 0.0f, 0.0f};
        teki_->faceDirection = 0.0f;  // facing +z
    }
    void TearDown() override { tekiMgr = nullptr; }

    ambrel::test::ScopedTestSystem system_;
    CreatureProp props_;
    TekiMgr* mgr_ = nullptr;
    BTeki* teki_ = nullptr;
};

TEST_F(TekiConditionTest, DistancesIncludeTheirLimit) {
    Figure x(&props_);
    x.position = Vector3f{0.0f, 0.0f, 20.0f};
    TekiDistanceCondition within(teki_, 20.0f);
    TekiLowerRangeCondition lower(teki_);
    TekiPositionDistanceCondition point(Vector3f{0.0f, 0.0f, 0.0f}, 20.0f);
    EXPECT_TRUE(within.satisfy(x));
    EXPECT_TRUE(lower.satisfy(x));
    EXPECT_TRUE(point.satisfy(x));
    // Half a unit past the limit of 20 is enough to be refused.
    x.position.z = 20.5f;
    EXPECT_FALSE(within.satisfy(x));
    EXPECT_FALSE(lower.satisfy(x));
    // The base radius (15) reaches a sphere of 10 at 24 away.
    TekiPositionSphereDistanceCondition sphere(Vector3f{0.0f, 0.0f, 44.5f}, 10.0f);
    EXPECT_TRUE(sphere.satisfy(x));
    // 46 - 20.5 = 25.5, just over the 25 that the two radii add up to.
    TekiPositionSphereDistanceCondition far(Vector3f{0.0f, 0.0f, 46.0f}, 10.0f);
    EXPECT_FALSE(far.satisfy(x));
}

TEST_F(TekiConditionTest, SeeingIgnoresTheAngleWhileTheEnemyIsWarned) {
    Figure behind(&props_);
    // Straight behind at 50 is within the visible range of 100, so only the angle can refuse it.
    behind.position = Vector3f{0.0f, 0.0f, -50.0f};
    TekiVisibleCondition sees(teki_);
    EXPECT_FALSE(sees.satisfy(behind));
    teki_->timers[BTeki::kWarningTimer] = 1.0f;
    EXPECT_TRUE(sees.satisfy(behind));
    behind.position.y = 60.0f;  // above VISIBLE_HEIGHT
    EXPECT_FALSE(sees.satisfy(behind));
    // Back at the height that was accepted and still warned, so being buried is the only cause
    // left for the refusal.
    behind.position.y = 0.0f;
    behind.buried = true;
    EXPECT_FALSE(sees.satisfy(behind));
    TekiRecognitionCondition recognised;
    EXPECT_FALSE(recognised.satisfy(behind));
}

TEST_F(TekiConditionTest, TheCellBoundsHoldEveryCreatureTheConditionsAccept) {
    teki_->timers[BTeki::kWarningTimer] = 1.0f;  // sees all round
    teki_->position = Vector3f{7.0f, 0.0f, -3.0f};
    teki_->grid.updateCell(teki_->position);
    TekiVisibleCondition sees(teki_);
    TekiDistanceCondition near(teki_, 40.0f);
    TekiNaviCondition navi;
    TekiAndCondition naviSeen(&navi, &sees);
    // A captain, because the combined condition would accept no other kind and its sweep would
    // find nothing.
    Figure x(&props_, ObjectKind::Navi);
    for (Condition* condition :
         {static_cast<Condition*>(&sees), static_cast<Condition*>(&near), static_cast<Condition*>(&naviSeen)}) {
        const Condition::CellReach reach = condition->cellReach();
        // The combined condition must pass on the bound of its seeing half, measured from the
        // enemy's own grid.
        ASSERT_EQ(reach.grid, &teki_->grid);
        int accepted = 0, bounded = 0;
        // The sweep runs past the range of 100 on each side: from x = 7 the enemy sees from -93 to
        // 107.
        for (float px = -140.0f; px <= 140.0f; px += 5.0f) {
            for (float pz = -140.0f; pz <= 140.0f; pz += 5.0f) {
                x.position = Vector3f{px, 0.0f, pz};
                // The bound compares cells, not positions, so the cell must follow each move.
                x.grid.updateCell(x.position);
                const bool outside = reach.grid->outOfRange(x.grid, reach.range);
                if (condition->satisfy(x)) {
                    ++accepted;
                    // The bound may let through creatures the condition refuses, but it must never
                    // exclude one the condition accepts.
                    EXPECT_FALSE(outside) << px << ", " << pz;
                }
                bounded += outside ? 1 : 0;
            }
        }
        EXPECT_GT(accepted, 0);
        EXPECT_GT(bounded, 0);  // the bound refuses some
    }
}

TEST_F(TekiConditionTest, AStickerIsNeverAttackableAndCompositesStopEarly) {
    Figure budl(&props_);
    budl.position = Vector3f{0.0f, 0.0f, 30.0f};
    TekiAttackableCondition attackable(teki_);
    EXPECT_TRUE(attackable.satisfy(budl));
    budl.stickTarget = teki_;
    EXPECT_FALSE(attackable.satisfy(budl));
    TekiStickerCondition sticker(teki_);
    TekiStickingCondition sticking;
    EXPECT_TRUE(sticker.satisfy(budl));
    EXPECT_TRUE(sticking.satisfy(budl));
    // Now inside the lower range of 20, so it is refused for sticking and not for distance;
    // letting go below makes it count.
    budl.position.z = 10.0f;
    TekiLowerCondition lower(teki_);
    EXPECT_FALSE(lower.satisfy(budl));
    budl.stickTarget = nullptr;
    EXPECT_TRUE(lower.satisfy(budl));
    budl.buried = true;
    EXPECT_FALSE(attackable.satisfy(budl));

    Figure captain(&props_, ObjectKind::Navi);
    TekiNaviCondition navi;
    TekiNaviBudlCondition naviBudl;
    TekiNotCondition notNavi(&navi);
    TekiOrCondition either(&navi, &naviBudl);
    TekiAndCondition both(&navi, &naviBudl);
    EXPECT_TRUE(navi.satisfy(captain));
    EXPECT_FALSE(navi.satisfy(budl));
    EXPECT_TRUE(naviBudl.satisfy(budl));
    EXPECT_TRUE(notNavi.satisfy(budl));
    // A Budl meets only the second of the two conditions, which is enough for the or but not for
    // the and.
    EXPECT_TRUE(either.satisfy(budl));
    EXPECT_FALSE(both.satisfy(budl));
    EXPECT_TRUE(TekiTypeCondition(0).satisfy(*teki_));
    EXPECT_FALSE(TekiTypeCondition(0).satisfy(captain));
    teki_->tekiState = 3;
    EXPECT_TRUE(TekiStateCondition(3).satisfy(*teki_));
    EXPECT_TRUE(TekiCreaturePointerCondition(&captain).satisfy(captain));

    // Half of 90 degrees on either side of the facing.
    TekiAngleCondition ahead(teki_, 90.0f);
    // atan(10 / 10.5) is about 43.6 degrees, inside the 45 on this side; with z at 9 it is about
    // 48 and outside.
    captain.position = Vector3f{10.0f, 0.0f, 10.5f};
    EXPECT_TRUE(ahead.satisfy(captain));
    captain.position = Vector3f{10.0f, 0.0f, 9.0f};
    EXPECT_FALSE(ahead.satisfy(captain));
}

}  // namespace

// One attackable condition asked of a whole crowd in turn answers each creature as a condition of
// its own would: small and wide creatures, near and far, ahead and behind, stuck, buried or not
// recognised before the ones it accepts.
TEST_F(TekiConditionTest, OneAttackableConditionAnswersACrowdAsOneConditionEach) {
    TekiParameters& p = *mgr_->parameters[0];
    p.params.setF(TP::kScale, 1.5f);
    p.params.setF(TP::kAttackableAngle, 180.0f);  // the half ahead
    // Cells are brought up to date here and for each creature below, so that a test by cells would
    // agree with the positions.
    teki_->grid.updateCell(teki_->position);
    struct Placed {
        float x, z, radius;
        bool buried, stuck, visible;
    };
    // The order matters: a small creature at 100 comes before a wide one at the same spot, so a
    // reach remembered from the small one would wrongly refuse the wide one.
    const Placed crowd[] = {
        {0.0f, 300.0f, 0.0f, false, false, false},  // not recognised
        {0.0f, 20.0f, 15.0f, false, true, true},    // stuck on the enemy
        {0.0f, 20.0f, 15.0f, true, false, true},    // buried
        {0.0f, 100.0f, 0.0f, false, false, true},   // a small one out of reach
        {0.0f, 100.0f, 60.0f, false, false, true},  // as far, reached by its width
        {100.0f, 0.0f, 60.0f, false, false, true},  // its cells beyond a small one's
        {0.0f, -30.0f, 15.0f, false, false, true},  // behind
        {10.0f, 30.0f, 15.0f, false, false, true},  // ahead
        {0.0f, 75.5f, 15.0f, false, false, true},   // about the edge of the reach
        {0.0f, 76.5f, 15.0f, false, false, true},  {30.0f, 30.0f, 40.0f, false, false, true},
    };
    TekiAttackableCondition shared(teki_);
    int accepted = 0, refused = 0;
    for (const Placed& placed : crowd) {
        Figure x(&props_);
        x.position = Vector3f{placed.x, 0.0f, placed.z};
        x.grid.updateCell(x.position);
        x.radius = placed.radius;
        x.buried = placed.buried;
        x.visible = placed.visible;
        if (placed.stuck) x.stickTarget = teki_;
        // A fresh condition has met no other creature, so its answer is the yardstick for the
        // shared one.
        TekiAttackableCondition own(teki_);
        const bool expected = own.satisfy(x);
        EXPECT_EQ(shared.satisfy(x), expected) << placed.x << ", " << placed.z << " radius " << placed.radius;
        (expected ? accepted : refused) += 1;
    }
    // Agreement alone would also hold if everything were refused, so both answers must occur; the
    // two minimums fix nine of the eleven.
    EXPECT_GE(accepted, 4);
    EXPECT_GE(refused, 5);
}
