// The second family in a world of items: the bridges the kabekui eat and the sprouts the miurin
// counts and the dororo barks at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_mgr.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/teki_personality.h"
#include "game/enemies/yai_actions.h"
#include "game/enemies/yai_strategy.h"
#include "game/world/flow/game_flow.h"
#include "game/world/gen_object.h"
#include "game/world/items/bridge.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/system/system.h"
#include "tests/enemies/way_point_chain.h"
#include "tests/support/test_system.h"
#include "tests/sysBrisel/stream_fixtures.h"

namespace {

using TP = TekiParameters;

constexpr int kKabekuiB = 19, kDororo = 22, kMiurin = 24;

class YaiWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        mgr_ = new (gsys->alloc(sizeof(TekiMgr))) TekiMgr(TekiMgr::kPoolSize);
        tekiMgr = mgr_;
        workObjectMgr = newOnGameHeap<WorkObjectMgr>();
        gsys->frameDt = 1.0f / 30.0f;
        mgr_->startStage();
    }
    void TearDown() override {
        tekiMgr = nullptr;
        workObjectMgr = nullptr;
        itemMgr = nullptr;
    }
    BTeki& born(int kind, const Vector3f& at) {
        BTeki* teki = mgr_->newTeki(kind);
        EXPECT_NE(teki, nullptr);
        teki->reset();
        teki->personality->position = teki->position = at;
        return *teki;
    }
    // A bridge along +z whose first `standing` stages are built.
    Bridge& bridge(const Vector3f& at, int stages, int standing, float workPerStage = 1.0f) {
        auto* b = static_cast<Bridge*>(workObjectMgr->birth(0, 0));
        b->useStages(stages);
        b->health = b->maxHealth = workPerStage;
        b->startAI(0);
        b->position = at;
        for (int i = 0; i < standing; ++i) b->setStageFinished(i, true);
        return *b;
    }
    static ItemCreature& sprout(ItemMgr& items, const Vector3f& at, int flowerStage) {
        ItemCreature& s = *items.birth(ItemMgr::kSprout);
        s.position = at;
        s.flowerStage = flowerStage;
        s.aiState = ItemCreature::kSproutState;
        return s;
    }

    ambrel::test::ScopedTestSystem system_;
    TekiMgr* mgr_ = nullptr;
};

// The search keeps the nearest bridge in reach with a stage standing; bridges with none standing
// and bridges out of reach are passed over.
TEST_F(YaiWorldTest, TheBridgeSearchFindsTheNearestBridgeWithAStageStanding) {
    BTeki& teki = born(kKabekuiB, Vector3f{});
    const float reach = teki.getParameterF(TP::kDangerTerritoryRange);
    TAIAsearchWorkObject search(6);
    EXPECT_FALSE(search.act(teki));
    bridge(Vector3f{0.0f, 0.0f, 40.0f}, 3, 0);          // nothing standing
    bridge(Vector3f{0.0f, 0.0f, reach + 10.0f}, 3, 3);  // out of reach
    EXPECT_FALSE(search.act(teki));
    EXPECT_EQ(teki.yai.workObject, nullptr);
    Bridge& far = bridge(Vector3f{0.0f, 0.0f, 120.0f}, 3, 1);
    Bridge& near = bridge(Vector3f{90.0f, 0.0f, 0.0f}, 3, 2);
    bridge(Vector3f{0.0f, 0.0f, 150.0f}, 3, 3);
    EXPECT_TRUE(search.act(teki));
    EXPECT_EQ(teki.yai.workObject, &near);
    for (int stage : {1, 0}) near.setStageFinished(stage, false);
    EXPECT_TRUE(search.act(teki));
    EXPECT_EQ(teki.yai.workObject, &far);

    // The point before the bridge lies 20 in front of it, at most 60 to either side.
    TAIAsetTargetPointWorkObject choose(7);
    for (int i = 0; i < 20; ++i) {
        choose.start(teki);
        EXPECT_FLOAT_EQ(teki.targetPosition.z, 100.0f);
        EXPECT_LE(std::abs(teki.targetPosition.x), 60.0f);
    }
    teki.yai.workObject = nullptr;
    teki.position = Vector3f{5.0f, 0.0f, 6.0f};
    choose.start(teki);
    EXPECT_FLOAT_EQ(teki.targetPosition.x, 5.0f);
    EXPECT_FLOAT_EQ(teki.targetPosition.z, 6.0f);
}

// A hidden kabekui near a bridge comes up, walks to the bridge and eats its stages from the last
// standing one down; once none stands it goes back to roaming.
TEST_F(YaiWorldTest, AKabekuiEatsABridgeStageByStageThenRoamsAgain) {
    gameflow().secondsPerHour = 1.0f;  // the eat damage is 1 per game hour: a stage of 0.5 lasts 0.5 s
    Bridge& b = bridge(Vector3f{0.0f, 0.0f, 60.0f}, 3, 2, 0.5f);
    BTeki& teki = born(kKabekuiB, Vector3f{});
    teki.startAI(0);
    constexpr int kEatState = 11, kRoamState = 4;
    std::vector<int> standingWhileEating;
    bool roamedAfter = false;
    for (int step = 0; step < 900 && !roamedAfter; ++step) {
        teki.update();
        teki.doAI();
        // Without a map nothing moves the enemy: it goes where it steers.
        teki.position = teki.position + teki.targetVelocity * gsys->frameDt;
        const int standing = b.checkStage(1) ? 2 : b.checkStage(0) ? 1 : 0;
        if (teki.tekiState == kEatState && (standingWhileEating.empty() || standingWhileEating.back() != standing))
            standingWhileEating.push_back(standing);
        roamedAfter = !standingWhileEating.empty() && teki.tekiState == kRoamState;
    }
    EXPECT_EQ(standingWhileEating, (std::vector<int>{2, 1, 0}));
    EXPECT_TRUE(roamedAfter);
    EXPECT_FALSE(b.checkStage(0));
}

// The flowers within "SAFETY_TERRITORY_RANGE" are counted against the kind's threshold, judged
// after each sprout of the list: a threshold of 0 is met by any first sprout.
TEST_F(YaiWorldTest, FloweringSproutsNearTheMiurinSatisfyIt) {
    struct Case {
        int threshold;
        std::vector<std::pair<float, int>> sprouts;  // distance, flower stage
        bool fires;
    };
    const Case cases[] = {
        {2, {{10.0f, 2}, {50.0f, 2}}, true},
        {2, {{10.0f, 2}, {50.0f, 1}}, false},
        {2, {{10.0f, 2}, {150.0f, 2}}, false},
        {0, {{150.0f, 0}}, true},
        {0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold);
        mgr_->startStage();
        ItemMgr items;
        itemMgr = &items;
        BTeki& teki = born(kMiurin, Vector3f{});
        teki.tekiParameters->params.setI(22, c.threshold);
        teki.tekiParameters->params.setF(TP::kSafetyTerritoryRange, 100.0f);
        for (const auto& [d, stage] : c.sprouts) sprout(items, Vector3f{d, 0.0f, 0.0f}, stage);
        TAIAcheckFlowerBudlet check(15);
        EXPECT_EQ(check.act(teki), c.fires);
    }
}

// A dororo on its way barks after 4 s with one sprout in sight, after 2 s with two.
TEST_F(YaiWorldTest, TheDororoBarksSoonerTheMoreSproutsLieNearIt) {
    constexpr int kBarkState = 10;
    for (int count : {1, 2}) {
        SCOPED_TRACE(count);
        mgr_->startStage();
        ItemMgr items;
        itemMgr = &items;
        BTeki& teki = born(kDororo, Vector3f{});
        const float sight = teki.getParameterF(TP::kVisibleRange);
        teki.startAI(0);
        // Out of its birth first, then the sprouts come within its sight.
        int step = 0;
        for (; step < 300 && teki.tekiState != 3 && teki.tekiState != 5; ++step) teki.doAI();
        ASSERT_TRUE(teki.tekiState == 3 || teki.tekiState == 5) << teki.tekiState;
        for (int i = 0; i < count; ++i) sprout(items, teki.position + Vector3f{sight * 0.5f, 0.0f, float(i)}, 0);
        const int from = step;
        for (; step < from + 400 && teki.tekiState != kBarkState; ++step) teki.doAI();
        EXPECT_EQ(teki.tekiState, kBarkState);
        const float seconds = float(step - from) / 30.0f;
        EXPECT_NEAR(seconds, 4.0f / float(count), 0.1f);
    }
}

// On its way the dororo heads for the Onion along the routes; an Onion asleep has switched its own
// way point off, so the route ends at the nearest point still on, never at the closed one.
TEST_F(YaiWorldTest, TheDororosRouteToASleepingOnionEndsAtTheNearestOpenPoint) {
    ambrel::test::WayPointChain chain(0.0f, -60.0f);
    WayPoint* points = chain.points;
    points[2].enabled = 0;  // the sleeping Onion's own point
    ItemMgr items;
    itemMgr = &items;
    items.birth(ItemMgr::kGoal)->position = points[2].position;
    BTeki& teki = born(kDororo, Vector3f{});
    teki.startAI(0);
    int step = 0;
    for (; step < 300 && teki.tekiState != 3; ++step) teki.doAI();
    ASSERT_EQ(teki.tekiState, 3);
    for (int i = 0; i < 5; ++i) teki.doAI();
    ASSERT_GE(teki.routeWayPointCount, 1);
    for (int i = 0; i < teki.routeWayPointCount; ++i) EXPECT_NE(teki.routeWayPoints[i], &points[2]) << i;
    EXPECT_EQ(teki.routeWayPoints[teki.routeWayPointCount - 1], &points[1]);
}

// On its way the dororo takes the next way point as soon as its body reaches into the point's
// circle (the point's width), not only once its centre radius alone reaches the point.
TEST_F(YaiWorldTest, TheDororoTakesAWayPointOnceItsBodyReachesThePointsCircle) {
    constexpr float kWidth = 40.0f;
    ambrel::test::WayPointChain chain(-150.0f, -150.0f);
    WayPoint* points = chain.points;
    for (int i = 0; i < ambrel::test::WayPointChain::kCount; ++i) points[i].width = kWidth;
    ItemMgr items;
    itemMgr = &items;
    items.birth(ItemMgr::kGoal)->position = points[2].position;
    BTeki& teki = born(kDororo, Vector3f{});
    teki.startAI(0);
    for (int step = 0; step < 300 && teki.tekiState != 3; ++step) teki.doAI();
    ASSERT_EQ(teki.tekiState, 3);
    ASSERT_EQ(yai::work(teki).wayPointIndex, 0);
    const Vector3f first = points[0].position;
    ASSERT_FLOAT_EQ(teki.targetPosition.x, first.x);
    // Placed beside the first point: outside its circle it walks on, inside it the next is taken.
    const float reach = teki.getCentreRadius() + kWidth;
    teki.position = Vector3f{first.x + reach + 5.0f, 0.0f, 0.0f};
    teki.doAI();
    EXPECT_EQ(yai::work(teki).wayPointIndex, 0);
    teki.position = Vector3f{first.x + reach - 5.0f, 0.0f, 0.0f};
    ASSERT_GT(reach - 5.0f, teki.getCentreRadius());
    teki.doAI();
    EXPECT_EQ(yai::work(teki).wayPointIndex, 1);
    EXPECT_FLOAT_EQ(teki.targetPosition.x, points[1].position.x);
}

// With no way point of the group switched on (or an index off the route) the dororo has no way to
// walk: it stays where it is, and an index off the route names the enemy in the log.
TEST_F(YaiWorldTest, ADororoWithoutAnOpenWayPointStaysWhereItIs) {
    ambrel::test::WayPointChain chain(0.0f, -60.0f);
    for (WayPoint& point : chain.points) point.enabled = 0;
    ItemMgr items;
    itemMgr = &items;
    items.birth(ItemMgr::kGoal)->position = chain.points[2].position;
    BTeki& teki = born(kDororo, Vector3f{30.0f, 0.0f, 0.0f});
    teki.startAI(0);
    for (int step = 0; step < 300 && teki.tekiState != 3; ++step) teki.doAI();
    ASSERT_EQ(teki.tekiState, 3);
    for (int i = 0; i < 5; ++i) teki.doAI();
    EXPECT_EQ(teki.routeWayPointCount, 0);
    EXPECT_FLOAT_EQ(teki.targetPosition.x, teki.position.x);
    EXPECT_FLOAT_EQ(teki.targetPosition.z, teki.position.z);

    chain.points[0].enabled = chain.points[1].enabled = 1;
    yai::work(teki).wayPointIndex = -1;
    ambrel::test::CapturedLog log;
    static_cast<YaiStrategy*>(mgr_->getStrategy(kDororo))->states[3]->act(teki);
    char line[64];
    std::snprintf(line, sizeof line, "!getRouteWayPoint:%08x:-1,%d\n",
                  static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&teki)), kDororo);
    EXPECT_NE(log.take().find(line), std::string::npos) << line;
}

}  // namespace
