#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_condition.h"
#include "game/enemies/teki_mgr.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/teki_personality.h"
#include "game/enemies/teki_strategy.h"
#include "game/port/random_streams.h"
#include "game/screens/particle_generator.h"
#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/core/game_core_section.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/stream/stream.h"
#include "tests/enemies/way_point_chain.h"
#include "tests/support/output_capture.h"
#include "tests/support/pellet_config_writer.h"
#include "tests/support/served_files.h"
#include "tests/support/teki_model_writer.h"
#include "tests/support/test_system.h"
#include "tests/world/item_effects_test.h"

namespace {

using TP = TekiParameters;

constexpr int kCollec = 8;
constexpr int kCarryPower = TP::kCommonIntCount;

// A creature that only sticks to things.
class Sticker final : public Creature {
public:
    explicit Sticker(int kind) : Creature(&props) { objType = kind; }
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override {}
    CreatureProp props;
};

// The collec's world: an enemy manager and a pellet manager with three pellet kinds (light, heavy,
// a ship part), the collec's parameters, and its run through the states until it is back at 3.
class CollecWorld {
protected:
    void setUpWorld() {
        mgr_ = new (gsys->alloc(sizeof(TekiMgr))) TekiMgr(8);
        tekiMgr = mgr_;
        savedPellets_ = pelletMgr;
        pellets_ = new PelletMgr();
        pelletMgr = pellets_;
        gsys->frameDt = 1.0f / 30.0f;
        ambrel::test::PelletConfigDesc light, heavy, part;
        light.id = light.shapeId = "ligt";
        light.maxCarriers = 4;
        heavy.id = heavy.shapeId = "hevy";
        heavy.minCarriers = 3;
        heavy.maxCarriers = 8;
        part.id = part.shapeId = "ust1";
        part.kind = 3;
        part.maxCarriers = 4;
        auto bytes = ambrel::test::pelletConfigFile({light, heavy, part});
        RamStream stream(bytes.data(), int(bytes.size()));
        pellets_->readConfigs(stream);
        TekiParameters& p = *mgr_->parameters[kCollec];
        p.params.setI(kCarryPower, 2);
        const int flickTable[] = {3, 6, 9, 12, 9, 6, 3};  // FLICK_BUDL_COUNT_1-3, FLICK_DAMAGE_COUNT_1-4
        for (int i = 0; i < 7; ++i) p.params.setI(TP::kFlickBudlCount1 + i, flickTable[i]);
        p.params.setF(TP::kLife, 100.0f);
        p.params.setF(TP::kWalkVelocity, 60.0f);
        p.params.setF(TP::kRunVelocity, 90.0f);
        p.params.setF(TP::kVisibleRange, 200.0f);
        p.params.setF(TP::kVisibleAngle, 360.0f);
        p.params.setF(TP::kVisibleHeight, 100.0f);
        p.params.setF(TP::kTurnVelocity, 3.0f);
        p.params.setF(TP::kCommonFloatCount + 8, 2.0f);  // IMPASSABLE_PERIOD
        mgr_->usingType[kCollec] = 1;
        ambrel::det::reseedDay(1, 0);
    }
    void tearDownWorld() {
        GameCoreSection::routeMgr = nullptr;
        delete pellets_;
        pelletMgr = savedPellets_;
        tekiMgr = nullptr;
    }
    BTeki* collec(const Vector3f& at) {
        BTeki* teki = mgr_->newTeki(kCollec);
        if (teki == nullptr) return nullptr;
        teki->personality->position = teki->personality->homePosition = at;
        teki->personality->params.setF(TekiPersonality::kSize, 1.0f);
        teki->reset();
        return teki;
    }
    // The states a collec without a way home goes through until it is back in state 3.
    template <typename EachStep>
    std::vector<int> circleAndBurrow(BTeki& teki, bool giveGrabKey, EachStep each) {
        std::vector<int> states{teki.tekiState};
        for (int step = 0; step < 30 * 30 && !(states.size() > 1 && states.back() == 3); ++step) {
            teki.animate();
            if (giveGrabKey && teki.tekiState == 5 && teki.motionFrame >= 10.0f) teki.animationKey(5, -1);
            teki.countTimers();
            teki.doAI();
            teki.position = teki.position + teki.targetVelocity * gsys->frameDt;
            teki.placeCollisionParts();  // as the enemy's update does after it moves
            if (teki.tekiState != states.back()) states.push_back(teki.tekiState);
            each(teki);
        }
        return states;
    }
    std::vector<int> circleAndBurrow(BTeki& teki, bool giveGrabKey) {
        return circleAndBurrow(teki, giveGrabKey, [](BTeki&) {});
    }
    Pellet* pellet(const char* id, const Vector3f& at) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | std::uint8_t(id[i]);
        Pellet* made = pellets_->newPellet(FourCharId{v});
        if (made == nullptr) return nullptr;
        Vector3f p = at;
        made->init(p);
        made->startAI(1);
        return made;
    }

    TekiMgr* mgr_ = nullptr;
    PelletMgr* pellets_ = nullptr;
    PelletMgr* savedPellets_ = nullptr;
};

class TekiCollecTest : public ::testing::Test, protected CollecWorld {
protected:
    void SetUp() override { setUpWorld(); }
    void TearDown() override { tearDownWorld(); }
    ambrel::test::ScopedTestSystem system_;
};

TEST_F(TekiCollecTest, APelletIsATargetOnlyWhileTheCollecCouldTakeIt) {
    BTeki* self = collec(Vector3f{});
    BTeki* other = collec(Vector3f{});
    ASSERT_TRUE(self && other);
    Sticker budlA(ObjectKind::Budl), budlB(ObjectKind::Budl);
    struct Case {
        const char* name;
        const char* id;
        int budlets;
        bool otherCollec;
        bool expected;
    };
    for (Case c :
         {Case{"free", "ligt", 0, false, true}, Case{"one Budlet fewer than the power", "ligt", 1, false, true},
          Case{"as many Budlets as the power", "ligt", 2, false, false},
          Case{"needs more carriers than the power", "hevy", 0, false, false},
          Case{"a ship part", "ust1", 0, false, false}, Case{"another collec holds it", "ligt", 0, true, false}}) {
        SCOPED_TRACE(c.name);
        Pellet* p = pellet(c.id, Vector3f{10.0f, 0.0f, 0.0f});
        ASSERT_NE(p, nullptr);
        Sticker* budlets[] = {&budlA, &budlB};
        for (int i = 0; i < c.budlets; ++i) budlets[i]->startStick(p);
        if (c.otherCollec) other->startStick(p);
        EXPECT_EQ(TekiCollecTargetPelletCondition(self, 2).satisfy(*p), c.expected);
        for (Creature* s :
             {static_cast<Creature*>(&budlA), static_cast<Creature*>(&budlB), static_cast<Creature*>(other)}) {
            if (s->stickTarget == p) s->endStick();
        }
        pellets_->kill(p);
    }
}

// Of the pellets it sees and may take, the collec goes for the nearest one in space (the pellet
// manager's closest search), not the nearest on the ground plan, and never for the one it lost.
TEST_F(TekiCollecTest, TheCollecTargetsTheNearestPelletItMayTake) {
    BTeki* teki = collec(Vector3f{});
    ASSERT_NE(teki, nullptr);
    mgr_->startStage();
    Pellet* raised = pellet("ligt", Vector3f{40.0f, 60.0f, 0.0f});  // 40 across, 72 away
    Pellet* level = pellet("ligt", Vector3f{0.0f, 0.0f, 60.0f});    // 60 across and away
    ASSERT_TRUE(raised && level);
    struct Case {
        const char* name;
        Creature* lost;
        Creature* expected;
    };
    for (Case c : {Case{"nothing lost", nullptr, level}, Case{"the near one lost", level, raised}}) {
        SCOPED_TRACE(c.name);
        teki->references[BTeki::kTarget].reset();
        teki->references[BTeki::kRemembered].set(c.lost);
        teki->startAI(0);
        teki->doAI();
        EXPECT_EQ(teki->tekiState, 4);
        EXPECT_EQ(teki->references[BTeki::kTarget].get(), c.expected);
    }
    teki->references[BTeki::kTarget].reset();
    teki->references[BTeki::kRemembered].reset();
}

// Sees the pellet, walks to it and grabs it on its grab key; with no way home (no route) it circles
// for IMPASSABLE_PERIOD, drops the pellet and burrows, hides and climbs out again.
TEST_F(TekiCollecTest, TheCollecWithoutAWayHomeCirclesThenDropsThePelletAndBurrows) {
    BTeki* teki = collec(Vector3f{});
    ASSERT_NE(teki, nullptr);
    mgr_->startStage();
    teki->startAI(0);
    Pellet* p = pellet("ligt", Vector3f{60.0f, 0.0f, 0.0f});
    ASSERT_NE(p, nullptr);
    // Without the kind's animations the grab motion's key (type 5) is given here.
    EXPECT_EQ(circleAndBurrow(*teki, true), (std::vector<int>{3, 4, 5, 6, 14, 8, 9, 10, 3}));
    EXPECT_EQ(p->stickers, nullptr);
    EXPECT_EQ(teki->references[BTeki::kHeld].get(), nullptr);
}

// A route index outside the buffer is reported by the enemy's way-point lookup before the closed
// route is.
TEST_F(TekiCollecTest, ARouteIndexOutsideTheBufferIsReportedAndClosesTheWay) {
    BTeki* teki = collec(Vector3f{});
    ASSERT_NE(teki, nullptr);
    mgr_->startStage();
    auto* strategy = static_cast<TaiStrategy*>(mgr_->getStrategy(kCollec));
    constexpr int kCarrying = 6, kRouteClosed = 9;
    TaiAction& closed = *strategy->states[kCarrying]->actions[kRouteClosed];
    teki->routeWayPointCount = 3;
    teki->currentWayPoint = -1;
    const int savedPrint = gsys->debugPrint;
    gsys->debugPrint = 1;
    ambrel::test::StdoutCapture out;
    EXPECT_TRUE(closed.act(*teki));
    const std::string log = out.take();
    gsys->debugPrint = savedPrint;
    const std::size_t lookup = log.find("teki: !getRouteWayPoint:");
    const std::size_t route = log.find("taicollec: ?TaiCollecRouteImpassableAction::act:");
    ASSERT_NE(lookup, std::string::npos) << log;
    ASSERT_NE(route, std::string::npos) << log;
    EXPECT_LT(lookup, route);
}

// With the kind's model and animations (the day's files) the grab's key comes from its motion.
TEST_F(TekiCollecTest, TheCollecsOwnAnimationGivesTheGrabItsKey) {
    ambrel::test::ServedFiles files;
    files.add("tekis/collec/collec.mod", ambrel::test::tekiModel("collec"));
    files.add("tekis/collec/collec.anm", ambrel::test::tekiAnimationBundle("collec"));
    files.add("tekikeys/collec.key", ambrel::test::tekiKeys("collec", false));
    {
        ambrel::test::StdoutCapture quiet;
        mgr_->startStage();
    }
    BTeki* teki = collec(Vector3f{});
    ASSERT_NE(teki, nullptr);
    ASSERT_NE(teki->kindModel, nullptr);
    teki->startAI(0);
    Pellet* p = pellet("ligt", Vector3f{60.0f, 0.0f, 0.0f});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(circleAndBurrow(*teki, false), (std::vector<int>{3, 4, 5, 6, 14, 8, 9, 10, 3}));
    EXPECT_EQ(p->stickers, nullptr);
}

// The grab and the carry play at the speed of the collec's own animation, not at a fixed rate.
TEST_F(TekiCollecTest, TheGrabPlaysAtTheSpeedOfTheCollecsOwnAnimation) {
    ambrel::test::ServedFiles files;
    files.add("tekis/collec/collec.mod", ambrel::test::tekiModel("collec"));
    files.add("tekis/collec/collec.anm", ambrel::test::tekiAnimationBundle("collec"));
    files.add("tekikeys/collec.key", ambrel::test::tekiKeys("collec", false));
    mgr_->parameters[kCollec]->params.setF(TP::kScale, 1.0f);
    {
        ambrel::test::StdoutCapture quiet;
        mgr_->startStage();
    }
    BTeki* teki = collec(Vector3f{});
    ASSERT_NE(teki, nullptr);
    ASSERT_NE(teki->kindModel, nullptr);
    constexpr float kOwnSpeed = 45.0f;
    AnimMgr& anims = *teki->kindModel->animMgr;
    for (int i = 0; i < anims.animCount(); ++i) anims.anim(i)->spd.value = kOwnSpeed;
    teki->startAI(0);
    Pellet* p = pellet("ligt", Vector3f{60.0f, 0.0f, 0.0f});
    ASSERT_NE(p, nullptr);
    // Circling with the pellet (state 14) it carries on, at the speed its drive asks for.
    constexpr int kGrabbing = 5, kCircling = 14;
    float grabbing = -1.0f, carrying = -1.0f, driven = -1.0f;
    circleAndBurrow(*teki, false, [&](BTeki& t) {
        if (t.stateStartPending) return;
        if (t.tekiState == kGrabbing) grabbing = t.manualMotionSpeed;
        if (t.tekiState == kCircling && carrying < 0.0f) {
            carrying = t.manualMotionSpeed;
            driven = t.targetVelocity.length() * kOwnSpeed / 30.0f / t.sizeFactor();
        }
    });
    EXPECT_FLOAT_EQ(grabbing, kOwnSpeed);
    ASSERT_GT(driven, 10.0f * kOwnSpeed / 30.0f);
    EXPECT_FLOAT_EQ(carrying, driven);
}

// Along the way points to its nest (the held pellet leads: it is moved here with the collec), then
// under; a way point closed on the way makes it circle instead.
TEST_F(TekiCollecTest, TheCollecDragsThePelletAlongTheWayPointsToItsNest) {
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed way point" : "open route");
        ambrel::test::WayPointChain chain(0.0f, 50.0f);
        WayPoint* points = chain.points;
        BTeki* teki = collec(Vector3f{});
        ASSERT_NE(teki, nullptr);
        teki->position = Vector3f{120.0f, 0.0f, 0.0f};
        mgr_->startStage();
        teki->startAI(0);
        Pellet* p = pellet("ligt", Vector3f{100.0f, 0.0f, 0.0f});
        ASSERT_NE(p, nullptr);
        std::vector<int> states{teki->tekiState};
        for (int step = 0; step < 30 * 30 && !(states.size() > 1 && states.back() == 3); ++step) {
            teki->animate();
            if (teki->tekiState == 5 && teki->motionFrame >= 10.0f) teki->animationKey(5, -1);
            teki->countTimers();
            teki->doAI();
            const Vector3f move = teki->targetVelocity * gsys->frameDt;
            teki->position = teki->position + move;
            if (teki->references[BTeki::kHeld].get() == p) p->position = p->position + move;
            if (closed && teki->tekiState == 6) points[1].enabled = 0;
            if (teki->tekiState != states.back()) states.push_back(teki->tekiState);
        }
        EXPECT_EQ(states, closed ? (std::vector<int>{3, 4, 5, 6, 14, 8, 9, 10, 3})
                                 : (std::vector<int>{3, 4, 5, 6, 8, 9, 10, 3}));
        if (!closed) {
            EXPECT_LT(p->position.x, 50.0f);
            EXPECT_FALSE(p->isAlive());  // pulled under
        }
        mgr_->kill(teki);
        if (p->isAlive()) pellets_->kill(p);
    }
}

}  // namespace

namespace {

// With the day's effect manager: the collec's four generators wait stopped from its start; the
// drag trail runs from the grab until it lets go, the burrowing dust while it puts the pellet
// down; the footprints stand at the collec and, like the trail, are not shown on water.
class TekiCollecEffectsTest : public ambrel::test::ItemEffectsTest, protected CollecWorld {
protected:
    void SetUp() override {
        ItemEffectsTest::SetUp();
        setUpWorld();
    }
    void TearDown() override {
        tearDownWorld();
        ItemEffectsTest::TearDown();
    }
};

TEST_F(TekiCollecEffectsTest, TheTrailRunsWhileAPelletIsHeldAndTheDustWhileItGoesUnder) {
    BTeki* teki = collec(Vector3f{});
    ASSERT_NE(teki, nullptr);
    mgr_->startStage();
    teki->startAI(0);
    for (int slot = 0; slot < 4; ++slot) {
        ASSERT_NE(teki->effect(slot), nullptr) << slot;
        EXPECT_NE(teki->effect(slot)->state & zen::GeneratorParams::kPaused, 0u) << slot;
    }
    Pellet* p = pellet("ligt", Vector3f{60.0f, 0.0f, 0.0f});
    ASSERT_NE(p, nullptr);
    // Per state entered, which generators run (bit n: slot n).
    std::vector<std::pair<int, unsigned>> running;
    EXPECT_EQ(circleAndBurrow(*teki, true,
                              [&running](BTeki& t) {
                                  unsigned bits = 0;
                                  for (int slot = 0; slot < 4; ++slot) {
                                      zen::particleGenerator* g = t.effect(slot);
                                      if (g != nullptr && (g->state & zen::GeneratorParams::kPaused) == 0)
                                          bits |= 1u << slot;
                                  }
                                  if (running.empty() || running.back() != std::pair{t.tekiState, bits})
                                      running.emplace_back(t.tekiState, bits);
                              }),
              (std::vector<int>{3, 4, 5, 6, 14, 8, 9, 10, 3}));
    // A state's start runs at the step after the switch: state 8 shows first without its dust.
    EXPECT_EQ(running,
              (std::vector<std::pair<int, unsigned>>{
                  {4, 0}, {5, 0b0100}, {6, 0b0100}, {14, 0b0100}, {8, 0}, {8, 0b0011}, {9, 0}, {10, 0}, {3, 0}}));

    CollTriangle water, ground;
    water.mapCode = int(5u << 29);
    ground.mapCode = int(2u << 29);
    TekiStrategy& strategy = *mgr_->getStrategy(kCollec);
    teki->position = Vector3f{25.0f, 0.0f, -5.0f};
    for (auto [triangle, shown] : {std::pair{&ground, true}, {&water, false}, {nullptr, true}}) {
        teki->groundTriangle = triangle;
        ambrel::test::StdoutCapture quiet;
        strategy.placeEffects(*teki);
        zen::particleGenerator& prints = *teki->effect(3);
        EXPECT_EQ((prints.state & zen::GeneratorParams::kVisible) != 0, shown);
        EXPECT_FLOAT_EQ(prints.position.x, 25.0f);
    }
}

}  // namespace
