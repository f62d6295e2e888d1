#include "game/enemies/yai_strategy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_mgr.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/teki_personality.h"
#include "game/enemies/yai_actions.h"
#include "game/enemies/yai_attack.h"
#include "game/enemies/yai_kinds.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/items/interaction.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/obj_coll_info.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/output_capture.h"
#include "tests/support/served_files.h"
#include "tests/support/teki_model_writer.h"
#include "tests/support/teki_parameter_writer.h"
#include "tests/support/test_system.h"

namespace {

using TP = TekiParameters;

class Probe final : public TaiAction {
public:
    Probe(int next, std::string name, std::vector<std::string>& log)
        : TaiAction(next), name(std::move(name)), log(log) {}
    void start(BTeki& /*teki*/) override { log.push_back(name + ".start"); }
    void finish(BTeki& /*teki*/) override { log.push_back(name + ".finish"); }
    bool act(BTeki& /*teki*/) override {
        log.push_back(name + ".act");
        return fires;
    }
    std::string name;
    std::vector<std::string>& log;
    bool fires = false;
};

class Probes final : public YaiStrategy {
public:
    explicit Probes(std::vector<std::string>& log)
        : YaiStrategy(2, 0), a(-1, "a", log), b(0, "b", log), c(0, "c", log) {
        setActions(0, a, b);
        setActions(1, c);
    }
    Probe a, b, c;
};

class YaiStrategyTest : public ::testing::Test {
protected:
    void SetUp() override {
        mgr_ = new (gsys->alloc(sizeof(TekiMgr))) TekiMgr(TekiMgr::kPoolSize);
        tekiMgr = mgr_;
        gsys->frameDt = 0.5f;
    }
    void TearDown() override { tekiMgr = nullptr; }
    BTeki* born(int kind) {
        BTeki* teki = mgr_->newTeki(kind);
        if (teki != nullptr) teki->reset();
        return teki;
    }
    std::vector<std::string> take() { return std::exchange(log_, {}); }

    ambrel::test::ScopedTestSystem system_;
    TekiMgr* mgr_ = nullptr;
    std::vector<std::string> log_;
};

using Calls = std::vector<std::string>;

// The reach test answers what !(distance >= reach) does for every point, at the boundary to the
// last bit too, for odd reaches (zero, negative, not a number, huge) as well.
TEST(WithinReach, AnswersAsTheDistanceDoesToTheLastBit) {
    const auto answer = [](const Vector3f& a, const Vector3f& b, float reach) {
        return !(yai::distance(a, b) >= reach);
    };
    const float reaches[] = {0.0f, -1.0f, 1e-30f, 0.75f, 15.0f, 37.5f, 1e20f, std::nanf("")};
    const Vector3f centre{3.0f, -2.0f, 7.5f};
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (const float reach : reaches) {
        const yai::WithinReach within(reach);
        for (int i = 0; i < 20000; ++i) {
            // Directions at random, at distances around the reach: many within a few bits of it.
            Vector3f d{next() - 0.5f, next() - 0.5f, next() - 0.5f};
            const float length = d.length();
            if (length == 0.0f) continue;
            const float scale = (std::isfinite(reach) && reach > 0.0f ? reach : 1.0f) * (0.999f + 0.002f * next());
            d = d * (scale / length);
            Vector3f at{centre.x + d.x, centre.y + d.y, centre.z + d.z};
            for (int step = -3; step <= 3; ++step) {
                at.x = std::nextafter(at.x, step < 0 ? -1e30f : 1e30f);
                ASSERT_EQ(within(at, centre), answer(at, centre, reach)) << reach << " " << i << " " << step;
            }
        }
        // Along an axis and a diagonal, the last few bits either side of the reach.
        if (std::isfinite(reach) && reach > 0.0f) {
            for (const float axis : {1.0f, 0.70710677f}) {
                float x = reach * axis;
                for (int k = 0; k < 16; ++k) x = std::nextafter(x, 0.0f);
                for (int k = 0; k < 32; ++k, x = std::nextafter(x, 1e38f)) {
                    const Vector3f at{centre.x + x, centre.y + (axis < 1.0f ? x : 0.0f), centre.z};
                    ASSERT_EQ(within(at, centre), answer(at, centre, reach)) << reach << " " << x;
                }
            }
        }
        EXPECT_EQ(within(centre, centre), answer(centre, centre, reach)) << reach;
        const Vector3f far{1e30f, 0.0f, 0.0f};
        EXPECT_EQ(within(far, centre), answer(far, centre, reach)) << reach;
        const Vector3f lost{std::nanf(""), 0.0f, 0.0f};
        EXPECT_EQ(within(lost, centre), answer(lost, centre, reach)) << reach;
    }
}

TEST_F(YaiStrategyTest, ASwitchFinishesTheOldStateAndStartsTheNewOneInTheSameStep) {
    BTeki* teki = born(15);
    ASSERT_NE(teki, nullptr);
    Probes strategy(log_);
    strategy.start(*teki);
    EXPECT_EQ(take(), (Calls{"a.start", "b.start"}));
    // a fires without a next state: the scan goes on; b switches the state to itself.
    strategy.a.fires = strategy.b.fires = true;
    strategy.act(*teki);
    EXPECT_EQ(take(), (Calls{"a.act", "b.act", "a.finish", "b.finish", "a.start", "b.start"}));
    EXPECT_EQ(teki->tekiState, 0);
    EXPECT_EQ(teki->returnState, 0);
    strategy.a.fires = strategy.b.fires = false;
    strategy.act(*teki);
    EXPECT_EQ(take(), (Calls{"a.act", "b.act"}));
}

TEST_F(YaiStrategyTest, TheTimerFiresOnceItsTimeExceedsThePeriodAndKeepsFiring) {
    BTeki* teki = born(15);
    ASSERT_NE(teki, nullptr);
    TAIAtimerReaction timer(3, 3.0f);
    timer.start(*teki);
    std::vector<bool> fired;
    for (int i = 0; i < 8; ++i) fired.push_back(timer.act(*teki));
    // 0.5 s a step: 3.0 s after six steps is not yet beyond the period.
    EXPECT_EQ(fired, (std::vector<bool>{false, false, false, false, false, false, true, true}));
}

TEST_F(YaiStrategyTest, TheMiurinSlamsByTheAngleToTheCaptain) {
    const float deg = yai::kRadiansPerDegree;
    struct Case {
        float degrees;
        int motion;
    };
    for (Case c : {Case{0, 10}, Case{29.9f, 10}, Case{30, 11}, Case{50, 11}, Case{50.1f, 12}, Case{80, 12},
                   Case{80.1f, 10}, Case{179, 10}, Case{-59.9f, 10}, Case{-60, 11}, Case{-80, 11}, Case{-80.1f, 10}})
        EXPECT_EQ(yaiMiurinSlamMotion(c.degrees * deg), c.motion) << c.degrees;
}

TEST_F(YaiStrategyTest, TheHibaAWaitsThenFiresForItsAttackTimeAndTheEndOfItsMotion) {
    BTeki* teki = born(23);
    ASSERT_NE(teki, nullptr);
    mgr_->startStage();
    teki->personality->position = Vector3f{10.0f, 0.0f, 20.0f};
    teki->startAI(0);
    teki->yai.motionsLoop = true;  // the fire motion plays until it is asked to end
    std::vector<int> states;
    for (int i = 0; i < 28; ++i) {
        teki->position = Vector3f{99.0f, 0.0f, 0.0f};
        teki->doAI();
        states.push_back(teki->tekiState);
        EXPECT_FLOAT_EQ(teki->position.x, 10.0f);
    }
    // Defaults: wait 4 s (beyond it at the ninth step of waiting), fire 3 s, then the motion's end.
    std::vector<int> expected(28, 1);
    for (int i = 9; i < 17; ++i) expected[std::size_t(i)] = 2;
    expected[26] = expected[27] = 2;
    EXPECT_EQ(states, expected);
}

// The program draws nothing while it replays a quick save, so drawing an enemy must leave its
// state as it was: a hibaA put back at home while drawn made the replayed day another.
TEST_F(YaiStrategyTest, DrawingAnEnemyLeavesItWhereItIs) {
    ambrel::test::HeadlessGraphics gfx;
    std::vector<BTeki*> enemies;
    for (int kind = 0; kind <= 25; ++kind) {
        if (BTeki* teki = born(kind); teki != nullptr) enemies.push_back(teki);
    }
    mgr_->startStage();
    for (BTeki* teki : enemies) {
        SCOPED_TRACE(TekiMgr::getKindName(teki->tekiType));
        teki->personality->position = Vector3f{10.0f, 0.0f, 20.0f};
        teki->startAI(0);
        teki->doAI();
        teki->position = Vector3f{99.0f, 0.0f, 0.0f};
        const int state = teki->tekiState;
        teki->refresh(gfx);
        EXPECT_FLOAT_EQ(teki->position.x, 99.0f);
        EXPECT_EQ(teki->tekiState, state);
    }
}

// The otama flees a captain standing on it along its own heading (a zero distance gives no direction).
TEST_F(YaiStrategyTest, TheOtamasFleePointNeverDividesByAZeroDistance) {
    BTeki* teki = born(25);
    ASSERT_NE(teki, nullptr);
    teki->personality->position = teki->position = Vector3f{0.0f, 0.0f, 0.0f};
    teki->faceDirection = yai::kPi / 2.0f;
    BTeki* captain = born(25);
    ASSERT_NE(captain, nullptr);
    captain->position = teki->position;
    yaiOtamaFleePoint(*teki, *captain);
    EXPECT_TRUE(std::isfinite(teki->targetPosition.x) && std::isfinite(teki->targetPosition.z));
    EXPECT_NEAR(teki->targetPosition.x, teki->getParameterF(TP::kSafetyTerritoryRange), 1e-3f);
    EXPECT_NEAR(teki->targetPosition.z, 0.0f, 1e-3f);
}

TEST_F(YaiStrategyTest, TheCylinderAndTheConeReachWhatLiesInThem) {
    EffectAttackEvent fire;
    fire.origin = Vector3f{0.0f, 0.0f, 0.0f};
    fire.point = Vector3f{0.0f, 0.0f, 100.0f};
    fire.direction = Vector3f{0.0f, 0.0f, 1.0f};
    fire.hitRadius = 20.0f;
    EXPECT_TRUE(cylinderHit(fire, Vector3f{10.0f, 0.0f, 110.0f}, 5.0f));
    EXPECT_FALSE(cylinderHit(fire, Vector3f{30.0f, 0.0f, 50.0f}, 5.0f));
    EXPECT_FALSE(cylinderHit(fire, Vector3f{0.0f, 0.0f, -10.0f}, 5.0f));
    EffectAttackEvent gust;
    gust.origin = Vector3f{};
    gust.point = Vector3f{0.0f, 0.0f, 100.0f};
    gust.pointVelocity = Vector3f{0.0f, 0.0f, 1.0f};
    gust.coneAngle = 0.5f;
    Vector3f push;
    ASSERT_TRUE(coneHit(gust, Vector3f{0.0f, 0.0f, 50.0f}, push));
    EXPECT_NEAR(push.y, 3.0f, 1e-4f);  // on the axis: the strongest push
    EXPECT_FALSE(coneHit(gust, Vector3f{50.0f, 0.0f, 10.0f}, push));
}

// The look-around keeps its own clock, so the beatle's 3 s in the state still end it: with
// the clock shared, every look reset the state's timer and the beatle looked about for ever.
TEST_F(YaiStrategyTest, TheBeatlesStateTimerIsNotResetByItsLookAround) {
    mgr_->startStage();
    BTeki* teki = born(17);
    ASSERT_NE(teki, nullptr);
    teki->startAI(0);
    std::vector<int> states;
    for (int i = 0; i < 9; ++i) {
        teki->doAI();
        states.push_back(teki->tekiState);
    }
    // The init step enters the look-around; 3.5 s later (beyond 3 s) the next point is chosen.
    EXPECT_EQ(states, (std::vector<int>{2, 2, 2, 2, 2, 2, 2, 3, 4}));
}

// Standing in water costs life at the action's rate; the tracking form fires on every step in
// water and remembers the ground it stands on (-1 off the map's triangles).
TEST_F(YaiStrategyTest, WaterHurtsAnEnemyStandingInIt) {
    BTeki* teki = born(18);
    ASSERT_NE(teki, nullptr);
    CollTriangle water, ground;
    water.mapCode = int(5u << 29);
    ground.mapCode = int(1u << 29);
    TAIAinWaterDamage tracking(-1, 20.0f, true), plain(-1, 20.0f, false);
    struct Step {
        CollTriangle* under;
        TAIAinWaterDamage* action;
        bool fires;
        float lifeLost;
        int remembered;
    };
    const Step steps[] = {
        {&water, &tracking, true, 10.0f, 5},  {&water, &tracking, true, 10.0f, 5},
        {&ground, &tracking, false, 0.0f, 1}, {nullptr, &tracking, false, 0.0f, -1},
        {&water, &plain, true, 10.0f, -1},    {&ground, &plain, false, 0.0f, -1},
    };
    for (const Step& step : steps) {
        teki->groundTriangle = step.under;
        const float life = teki->health;
        EXPECT_EQ(step.action->act(*teki), step.fires);
        EXPECT_FLOAT_EQ(life - teki->health, step.lifeLost);
        EXPECT_EQ(teki->yai.groundAttribute, step.remembered);
    }
}

// Landing (the event that carries the enemy itself) in water costs a step of the rate; landing on
// other ground, or any other event, costs nothing.
TEST_F(YaiStrategyTest, LandingInWaterHurtsAsAStepInIt) {
    BTeki* teki = born(18);
    ASSERT_NE(teki, nullptr);
    CollTriangle water, ground;
    water.mapCode = int(5u << 29);
    ground.mapCode = int(1u << 29);
    TAIAinWaterDamage inWater(-1, 20.0f, true);
    struct Case {
        int type;
        CollTriangle* under;
        bool fires;
    };
    for (const Case& c : {Case{TekiEvent::kLanded, &water, true}, Case{TekiEvent::kLanded, &ground, false},
                          Case{TekiEvent::kCollided, &water, false}}) {
        SCOPED_TRACE(c.type);
        teki->groundTriangle = c.under;
        const float life = teki->health;
        TekiEvent event(c.type, teki, teki);
        EXPECT_EQ(inWater.actByEvent(event), c.fires);
        EXPECT_FLOAT_EQ(life - teki->health, c.fires ? 10.0f : 0.0f);
    }
}

// Each kind, born next to a captain and struck every tenth step with a third of its life, runs
// from birth to death; two runs give the same log of states, life and place.
class YaiLifeTest : public YaiStrategyTest {
protected:
    struct Run {
        std::vector<std::uint64_t> log;
        std::vector<int> states;
        bool died = false;
    };

    Run run(int kind) {
        std::srand(11);
        mgr_->startStage();
        BTeki* teki = born(kind);
        EXPECT_NE(teki, nullptr);
        Run result;
        if (teki == nullptr) return result;
        teki->personality->position = teki->position = Vector3f{0.0f, 0.0f, 0.0f};
        teki->startAI(0);
        ObjCollInfo body;
        body.code = FourCharId{"0bod"};
        CollPart struck;
        struck.node = &body;
        const float blow = teki->maxLife() / 3.0f + 1.0f;
        for (int step = 0; step < 600 && teki->deathState == BTeki::kLiving; ++step) {
            if (step % 10 == 9) {
                InteractAttack attack(nullptr, blow, &struck, 0);
                TekiInteractionKey key{TekiInteractionKey::kAttack, &attack};
                teki->interact(key);
            }
            teki->update();
            teki->doAI();
            std::uint64_t h = std::uint64_t(teki->tekiState);
            for (float v : {teki->health, teki->position.x, teki->position.y, teki->position.z, teki->faceDirection}) {
                std::uint32_t bits;
                std::memcpy(&bits, &v, sizeof bits);
                h = h * 1099511628211ull ^ bits;
            }
            result.log.push_back(h);
            if (result.states.empty() || result.states.back() != teki->tekiState)
                result.states.push_back(teki->tekiState);
        }
        result.died = teki->deathState != BTeki::kLiving;
        return result;
    }

    void SetUp() override {
        YaiStrategyTest::SetUp();
        gsys->frameDt = 1.0f / 30.0f;
        navis_ = new (gsys->alloc(sizeof(NaviMgr))) NaviMgr(1);
        naviMgr = navis_;
        captain_ = navis_->birthNavi();
        if (captain_ != nullptr) captain_->position = Vector3f{40.0f, 0.0f, 40.0f};
    }
    void TearDown() override {
        finishQuietly();
        files_.reset();
        naviMgr = nullptr;
        YaiStrategyTest::TearDown();
    }

    // One of a kind born alone at the origin from the day's files (its parameter file too when
    // asked), quietly, with the captain far out of its sight, its first AI step taken, then put
    // straight into `state`. The state it first chose is kept in `firstState_`.
    BTeki* bornAloneIn(const std::string& name, int kind, int state, bool withParameters = false) {
        files_.emplace();
        files_->add("tekis/" + name + "/" + name + ".mod", ambrel::test::tekiModel(name));
        files_->add("tekis/" + name + "/" + name + ".anm", ambrel::test::tekiAnimationBundle(name));
        files_->add("tekikeys/" + name + ".key", ambrel::test::tekiKeys(name, true));
        quiet_.emplace();
        if (withParameters) {
            const std::string path = "tekipara/" + name + ".bin";
            files_->add(path, ambrel::test::tekiParameterFile(
                                  ambrel::test::kindTekiParameters(name, 20, 54, TekiParameters::kLatestVersion)));
            mgr_->parameters[kind]->load("", path.c_str());
        }
        usedKind_ = kind;
        mgr_->usingType[kind] = 1;
        mgr_->startStage();
        BTeki* teki = born(kind);
        if (teki == nullptr) return nullptr;
        teki->personality->position = teki->position = Vector3f{0.0f, 0.0f, 0.0f};
        if (captain_ != nullptr) captain_->position = Vector3f{900.0f, 0.0f, 900.0f};
        teki->startAI(0);
        teki->update();  // its AI step too
        firstState_ = teki->tekiState;
        auto* strategy = static_cast<YaiStrategy*>(mgr_->getStrategy(kind));
        strategy->states[teki->tekiState]->finish(*teki);
        teki->tekiState = state;
        strategy->states[state]->start(*teki);
        return teki;
    }
    // A dororo looking around for a Budlet, warned (it looks all around), and its look.
    void lookingDororo(BTeki*& teki, TaiAction*& look) {
        constexpr int kDororo = 22, kLookAround = 6, kVisibleBudlAction = 1;
        teki = bornAloneIn("dororo", kDororo, kLookAround);
        ASSERT_NE(teki, nullptr);
        look = static_cast<YaiStrategy*>(mgr_->getStrategy(kDororo))->states[kLookAround]->actions[kVisibleBudlAction];
        teki->timers[BTeki::kWarningTimer] = 1.0f;
    }
    // The kind is let go and the output shown again, so that what the test then checks is heard.
    void finishQuietly() {
        if (usedKind_ >= 0) mgr_->usingType[usedKind_] = 0;
        usedKind_ = -1;
        quiet_.reset();
    }

    NaviMgr* navis_ = nullptr;
    Navi* captain_ = nullptr;
    std::optional<ambrel::test::ServedFiles> files_;
    std::optional<ambrel::test::StdoutCapture> quiet_;
    int usedKind_ = -1;
    int firstState_ = -1;
};

// The results screen learns of a kind when a captain comes within its "VISIBLE_RANGE" of one he
// may see (outside deterministic runs an enemy out of view is not met), and of its defeat.
TEST_F(YaiLifeTest, AnEnemyNearACaptainIsMetAndOneThatDiesIsBeaten) {
    constexpr int kFlag = 47;
    PlayerState player;
    playerState = &player;
    BTeki* teki = born(17);
    ASSERT_NE(teki, nullptr);
    ASSERT_NE(captain_, nullptr);
    const float range = teki->getParameterF(TP::kVisibleRange);
    const struct {
        float captainX;
        bool outOfView;
        bool deterministic;
        std::uint8_t state;
    } kCases[] = {{range * 0.5f, false, false, ResultFlags::kOn},
                  {range * 0.5f, true, false, ResultFlags::kOff},
                  {range * 0.5f, true, true, ResultFlags::kOn},
                  {range + 1.0f, false, false, ResultFlags::kOff}};
    const ambrel::RunModeQueries saved = ambrel::runModeQueries;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.captainX);
        player.resultFlags.setState(kFlag, ResultFlags::kOff);
        ambrel::runModeQueries.isDeterministic = c.deterministic ? +[] { return true; } : nullptr;
        teki->position = Vector3f{};
        captain_->position = Vector3f{c.captainX, 0.0f, 0.0f};
        teki->flags = c.outOfView ? (teki->flags | yai::kOutOfView) : (teki->flags & ~yai::kOutOfView);
        yai::noteMeeting(*teki, kFlag);
        EXPECT_EQ(player.resultFlags.state(kFlag), c.state);
    }
    ambrel::runModeQueries = saved;
    yai::noteBeaten(kFlag);
    EXPECT_EQ(player.resultFlags.state(kFlag), ResultFlags::kSeen);
    playerState = nullptr;
}

// A kabekui that has come up is seen by the Budlets and captains (their searches skip what is
// not visible) until it has dived under the ground again.
TEST_F(YaiLifeTest, AKabekuiIsVisibleFromItsRiseUntilItHasDived) {
    for (int kind = 18; kind <= 20; ++kind) {
        SCOPED_TRACE(TekiMgr::getKindName(kind));
        mgr_->startStage();
        if (captain_ != nullptr) captain_->position = Vector3f{40.0f, 0.0f, 40.0f};
        BTeki* teki = born(kind);
        ASSERT_NE(teki, nullptr);
        teki->personality->position = teki->position = Vector3f{0.0f, 0.0f, 0.0f};
        teki->startAI(0);
        bool roamedVisible = false, sleptHidden = false;
        for (int step = 0; step < 400 && !sleptHidden; ++step) {
            teki->update();
            teki->doAI();
            if (teki->tekiState >= 3 && teki->tekiState <= 5) {
                roamedVisible = teki->isVisible();
                // The captain goes away, so that it roams until its time to dive.
                if (captain_ != nullptr) captain_->position = Vector3f{2000.0f, 0.0f, 2000.0f};
            }
            const int sleep = kind == 18 ? 10 : kind == 19 ? 13 : 16;
            if (teki->tekiState == sleep) sleptHidden = !teki->isVisible();
        }
        EXPECT_TRUE(roamedVisible);
        EXPECT_TRUE(sleptHidden);
    }
}

TEST_F(YaiLifeTest, EveryKindRunsFromBirthToDeathTheSameWayTwice) {
    for (int kind = 15; kind <= 25; ++kind) {
        SCOPED_TRACE(TekiMgr::getKindName(kind));
        const Run first = run(kind);
        const Run second = run(kind);
        EXPECT_EQ(first.log, second.log);
        // The hibaA has no damage or death of its own: it only waits and fires.
        EXPECT_EQ(first.died, kind != 23);
        // A dying state ends every life (the mar's in the air is its state 1).
        if (kind != 23) {
            EXPECT_TRUE(first.states.back() == 0 || (kind == 16 && first.states.back() == 1));
        }
    }
}

// With each kind's model and animations (the day's files) its motions play in the animator, and the
// lives end as without them.
TEST_F(YaiLifeTest, EveryKindRunsFromBirthToDeathTheSameWayTwiceWithItsAnimations) {
    ambrel::test::ServedFiles files;
    for (int kind = 15; kind <= 25; ++kind) {
        const std::string name = TekiMgr::getKindName(kind);
        files.add("tekis/" + name + "/" + name + ".mod", ambrel::test::tekiModel(name));
        files.add("tekis/" + name + "/" + name + ".anm", ambrel::test::tekiAnimationBundle(name));
        files.add("tekikeys/" + name + ".key", ambrel::test::tekiKeys(name, true));
    }
    ambrel::test::StdoutCapture quiet;
    for (int kind = 15; kind <= 25; ++kind) {
        SCOPED_TRACE(TekiMgr::getKindName(kind));
        mgr_->usingType[kind] = 1;
        const Run first = run(kind);
        const Run second = run(kind);
        mgr_->usingType[kind] = 0;
        ASSERT_NE(mgr_->getModel(kind), nullptr);
        EXPECT_EQ(first.log, second.log);
        EXPECT_EQ(first.died, kind != 23);
        if (kind != 23) {
            EXPECT_TRUE(first.states.back() == 0 || (kind == 16 && first.states.back() == 1));
        }
    }
}

// Dazed after a swallow, with its looping dazed motion, a beatle that nobody beats stands again
// once its dazed time (20 s) is out and the motion has played to its end, and looks about once more.
TEST_F(YaiLifeTest, ADazedBeatleLooksAboutAgainOnceItsDazedTimeIsOut) {
    constexpr int kBeatle = 17, kDazed = 11, kLookAround = 2;
    // The captain far out of its sight: nothing but the time ends the daze.
    BTeki* teki = bornAloneIn("beatle", kBeatle, kDazed);
    ASSERT_NE(teki, nullptr);
    ASSERT_EQ(firstState_, kLookAround);
    const float dazedTime = teki->getParameterF(50);
    int steps = 0;
    while (teki->tekiState == kDazed && steps < 1000) {
        teki->update();
        ++steps;
    }
    finishQuietly();
    EXPECT_EQ(teki->tekiState, kLookAround);
    EXPECT_EQ(teki->deathState, BTeki::kLiving);
    // Not before the dazed time, and within a play of the motion after it.
    EXPECT_GT(float(steps) * gsys->frameDt, dazedTime);
    EXPECT_LT(float(steps) * gsys->frameDt, dazedTime + 2.0f);
}

// The rock attack: with no Budl at its mouth the beatle spits its rock and watches (state 13); a
// Budl at the mouth when the suction starts is swallowed, held, and the beatle goes dazed (state 11).
TEST_F(YaiLifeTest, TheBeatlesRockAttackEndsDazedAfterASwallowElseWatching) {
    constexpr int kBeatle = 17, kRockAttack = 8, kDazed = 11, kWatch = 13;
    BTeki* teki = bornAloneIn("beatle", kBeatle, kRockAttack);
    ASSERT_NE(teki, nullptr);
    auto* strategy = static_cast<YaiStrategy*>(mgr_->getStrategy(kBeatle));
    const auto attack = [&] {
        int steps = 0;
        while (teki->tekiState == kRockAttack && steps < 300) {
            teki->update();
            ++steps;
        }
        return teki->tekiState;
    };
    EXPECT_EQ(attack(), kWatch) << "nothing to swallow";
    EXPECT_EQ(teki->references[BTeki::kHeld].get(), nullptr);

    budlMgr = new BudlMgr(nullptr, 2);
    Budl* budl = budlMgr->birthBudl();
    ASSERT_NE(budl, nullptr);
    budl->health = 10.0f;
    strategy->states[teki->tekiState]->finish(*teki);
    teki->tekiState = kRockAttack;
    strategy->states[kRockAttack]->start(*teki);
    CollPart* mouth = yai::part(*teki, FourCharId{"slot"});
    ASSERT_NE(mouth, nullptr);
    int steps = 0;
    while (teki->tekiState == kRockAttack && steps < 300) {
        budl->position = mouth->centre;  // held at the mouth, so the suction finds it
        teki->update();
        ++steps;
    }
    finishQuietly();
    EXPECT_EQ(teki->tekiState, kDazed);
    EXPECT_EQ(teki->references[BTeki::kHeld].get(), budl);
    teki->references[BTeki::kHeld].set(nullptr);
    delete budlMgr;
    budlMgr = nullptr;
}

// The shake-off: at the first key of its flick motion the beatle throws off the Budl stuck on it
// and then watches (state 13).
TEST_F(YaiLifeTest, TheBeatleShakesOffTheBudlStuckOnItAndWatches) {
    constexpr int kBeatle = 17, kShakeOff = 12, kWatch = 13;
    BTeki* teki = bornAloneIn("beatle", kBeatle, kShakeOff);
    ASSERT_NE(teki, nullptr);
    budlMgr = new BudlMgr(nullptr, 2);
    Budl* budl = budlMgr->birthBudl();
    ASSERT_NE(budl, nullptr);
    budl->health = 10.0f;
    budl->position = teki->position + Vector3f{0.0f, 20.0f, 0.0f};
    budl->startStick(teki);
    ASSERT_EQ(teki->stickers, budl);
    int steps = 0;
    bool flicked = false;
    while (teki->tekiState == kShakeOff && steps < 300) {
        teki->update();
        flicked = flicked || budl->stickTarget == nullptr;
        ++steps;
    }
    finishQuietly();
    EXPECT_EQ(teki->tekiState, kWatch);
    EXPECT_TRUE(flicked) << "thrown off";
    if (budl->stickTarget != nullptr) budl->endStickObject();
    delete budlMgr;
    budlMgr = nullptr;
}

// An enemy counts the Budlets stuck on it among the living ones of the pool: a dead one, one on
// another creature and one its pool has let go of are not stuck on it.
TEST_F(YaiLifeTest, OnlyTheLivingBudlsOfThePoolCountAsStuckOnAnEnemy) {
    constexpr int kBeatle = 17, kShakeOff = 12;
    BTeki* teki = bornAloneIn("beatle", kBeatle, kShakeOff);
    ASSERT_NE(teki, nullptr);
    ASSERT_NE(captain_, nullptr);
    budlMgr = new BudlMgr(nullptr, 4);
    const struct {
        const char* what;
        float health;
        bool onTeki;
        bool inPool;
        bool counts;
    } cases[] = {
        {"living, on it", 10.0f, true, true, true},
        {"dead, on it", 0.0f, true, true, false},
        {"living, on the captain", 10.0f, false, true, false},
        {"let go by its pool", 10.0f, true, false, false},
        {"another living one on it", 5.0f, true, true, true},
    };
    std::vector<Budl*> budls;
    int expected = 0;
    for (const auto& c : cases) {
        Budl* budl = budlMgr->birthBudl();  // the one let go of comes back as the next
        ASSERT_NE(budl, nullptr) << c.what;
        budl->health = c.health;
        budl->stickTarget = c.onTeki ? static_cast<Creature*>(teki) : captain_;
        if (!c.inPool) budlMgr->kill(budl);
        budls.push_back(budl);
        expected += c.counts ? 1 : 0;
        EXPECT_EQ(yai::countStuckBudl(*teki), expected) << c.what;
    }
    for (Budl* budl : budls) budl->stickTarget = nullptr;
    finishQuietly();
    delete budlMgr;
    budlMgr = nullptr;
}

// A dororo's touch kills the living Budlets within one and a half radii of any of its three parts
// ("cent", "kb01", "mn01"), a part touching none leaving the next still to touch theirs, and
// nothing else.
TEST_F(YaiLifeTest, TheDororosTouchKillsTheLivingBudlsAtEachOfItsParts) {
    constexpr int kDororo = 22, kGoBudl = 7, kKillTouchAction = 3;
    BTeki* teki = bornAloneIn("dororo", kDororo, kGoBudl);
    ASSERT_NE(teki, nullptr);
    TaiAction* touch =
        static_cast<YaiStrategy*>(mgr_->getStrategy(kDororo))->states[kGoBudl]->actions[kKillTouchAction];
    CollPart* body = yai::part(*teki, FourCharId{"cent"});
    CollPart* lower = yai::part(*teki, FourCharId{"mn01"});
    ASSERT_NE(body, nullptr);
    ASSERT_NE(lower, nullptr);
    // The lowest part stands apart, so that what lies at it lies at no other part (the middle one
    // touches nothing).
    lower->centre = Vector3f{500.0f, 0.0f, 500.0f};
    const float reach = 1.5f * lower->radius;
    const struct {
        const char* what;
        Vector3f at;
        bool dies;
    } cases[] = {
        {"far from every part", {2000.0f, 0.0f, 2000.0f}, false},
        {"at the lowest part", lower->centre + Vector3f{reach * 0.5f, 0.0f, 0.0f}, true},
        {"beyond the lowest part's reach", lower->centre + Vector3f{0.0f, 0.0f, reach + 1.0f}, false},
        {"at the body", body->centre, true},
    };
    budlMgr = new BudlMgr(nullptr, 4);
    std::vector<Budl*> budls;
    for (const auto& c : cases) {
        Budl* budl = budlMgr->birthBudl();
        ASSERT_NE(budl, nullptr) << c.what;
        budl->health = 10.0f;
        budl->position = c.at;
        budls.push_back(budl);
    }
    EXPECT_FALSE(touch->act(*teki));
    for (std::size_t i = 0; i < budls.size(); ++i) EXPECT_EQ(!budls[i]->isAlive(), cases[i].dies) << cases[i].what;
    finishQuietly();
    delete budlMgr;
    budlMgr = nullptr;
}

// A dororo seeking a Budlet takes the first in the pool's order that is alive, in its sight and not
// stuck on it.
TEST_F(YaiLifeTest, TheDororoTargetsTheFirstLivingBudlInItsSight) {
    BTeki* teki = nullptr;
    TaiAction* look = nullptr;
    ASSERT_NO_FATAL_FAILURE(lookingDororo(teki, look));
    const Vector3f near{30.0f, 0.0f, 20.0f};
    const struct {
        const char* what;
        float health;
        Vector3f at;
        bool stuck;
    } cases[] = {
        {"let go by its pool", 10.0f, near, false},
        {"dead", 0.0f, near, false},
        {"stuck on it", 10.0f, near, true},
        {"out of sight", 10.0f, {9000.0f, 0.0f, 9000.0f}, false},
        {"the one", 10.0f, near, false},
        {"a later one", 10.0f, near, false},
    };
    budlMgr = new BudlMgr(nullptr, 6);
    std::vector<Budl*> budls;
    for (const auto& c : cases) {
        Budl* budl = budlMgr->birthBudl();
        ASSERT_NE(budl, nullptr) << c.what;
        budl->health = c.health;
        budl->position = c.at;
        budl->stickTarget = c.stuck ? teki : nullptr;
        budls.push_back(budl);
    }
    budlMgr->kill(budls[0]);
    EXPECT_TRUE(look->act(*teki));
    EXPECT_EQ(yai::target(*teki), budls[4]);
    budlMgr->kill(budls[4]);
    budlMgr->kill(budls[5]);
    teki->references[BTeki::kTarget].reset();
    EXPECT_FALSE(look->act(*teki)) << "none left in its sight";
    EXPECT_EQ(yai::target(*teki), nullptr);
    for (Budl* budl : budls) budl->stickTarget = nullptr;
    finishQuietly();
    delete budlMgr;
    budlMgr = nullptr;
}

// The Budls' cells bound the dororo's sight as visible's cell test does: a Budl in the cell just
// past the range's cells is still looked at, one cell farther it is not, whatever its position.
TEST_F(YaiLifeTest, TheDororosSightEndsWhereTheCellTestOfItsRangeEnds) {
    BTeki* teki = nullptr;
    TaiAction* look = nullptr;
    ASSERT_NO_FATAL_FAILURE(lookingDororo(teki, look));
    const int cells = FastGrid::cellsWithin(yai::paramF(*teki, TekiParameters::kVisibleRange));
    const struct {
        const char* what;
        int cellX, cellZ;  // from the dororo's cell
        int chosen;        // the Budl it targets, by birth
    } cases[] = {
        {"past the cells along x", cells + 2, 0, 1},
        {"past the cells along z", 0, -(cells + 2), 1},
        {"in the last cell along x", cells + 1, 0, 0},
        {"in the last cell along z", 0, -(cells + 1), 0},
        {"in the last cell along both", -(cells + 1), cells + 1, 0},
    };
    budlMgr = new BudlMgr(nullptr, 2);
    Budl* budls[2] = {budlMgr->birthBudl(), budlMgr->birthBudl()};
    ASSERT_TRUE(budls[0] != nullptr && budls[1] != nullptr);
    for (Budl* budl : budls) {
        budl->health = 10.0f;
        budl->position = teki->position + Vector3f{5.0f, 0.0f, 5.0f};  // in sight by distance
        budl->grid = teki->grid;
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        budls[0]->grid.cellX = std::int16_t(teki->grid.cellX + c.cellX);
        budls[0]->grid.cellZ = std::int16_t(teki->grid.cellZ + c.cellZ);
        teki->references[BTeki::kTarget].reset();
        EXPECT_TRUE(look->act(*teki));
        EXPECT_EQ(yai::target(*teki), budls[c.chosen]);
    }
    teki->references[BTeki::kTarget].reset();
    finishQuietly();
    delete budlMgr;
    budlMgr = nullptr;
}

// With the day's files (its parameters too) a tank struck down while it breathes fire finishes
// dying: the breath's motion speed stays with it into its dying motion.
TEST_F(YaiLifeTest, ATankStruckDownAsItBreathesFireDies) {
    constexpr int kTank = 15, kBreathe = 7, kDying = 0;
    BTeki* teki = bornAloneIn("tank", kTank, kBreathe, true);
    ASSERT_NE(teki, nullptr);
    for (int step = 0; step < 5; ++step) teki->update();
    const bool breathing = teki->tekiState == kBreathe;
    ObjCollInfo body;
    body.code = FourCharId{"0bod"};
    CollPart struck;
    struck.node = &body;
    InteractAttack attack(nullptr, teki->maxLife() + 1.0f, &struck, 0);
    TekiInteractionKey key{TekiInteractionKey::kAttack, &attack};
    teki->interact(key);
    bool wentDying = false;
    int steps = 0;
    for (; steps < 300 && teki->deathState == BTeki::kLiving; ++steps) {
        teki->update();
        wentDying = wentDying || teki->tekiState == kDying;
    }
    finishQuietly();
    EXPECT_TRUE(breathing);
    EXPECT_TRUE(wentDying);
    EXPECT_NE(teki->deathState, BTeki::kLiving) << "still dying after " << steps << " steps";
}

// State 8, which no transition enters, is built: its transformation plays motion 13, and then the
// dororo throws off what clings to it and leaves play.
TEST_F(YaiLifeTest, TheDororosTransformationEndsItsLife) {
    constexpr int kDororo = 22, kTransformation = 8, kTransformationMotion = 13;
    BTeki* teki = bornAloneIn("dororo", kDororo, kTransformation);
    ASSERT_NE(teki, nullptr);
    bool played = false;
    for (int step = 0; step < 300 && teki->deathState == BTeki::kLiving; ++step) {
        teki->update();
        played = played || yai::currentMotion(*teki) == kTransformationMotion;
    }
    finishQuietly();
    EXPECT_TRUE(played);
    EXPECT_NE(teki->deathState, BTeki::kLiving);
}

// The kabekui's bite: each place in its mouth catches the first Budl within its reach that no
// earlier place caught in the step (caught twice, a Budl would slip out of the mouth); in a step
// with none caught the captain at the mouth is bitten, only while the kabekui reaches him.
TEST_F(YaiLifeTest, TheKabekuiBitesABudlAtEachPlaceOfItsMouthElseACaptainItReaches) {
    constexpr int kKabekuiB = 19, kBite = 6, kBiteAction = 2, kBiteMotion = 10, kBudlBiteSize = 54;
    BTeki* teki = bornAloneIn("kabekuiB", kKabekuiB, kBite);
    ASSERT_NE(teki, nullptr);
    ASSERT_NE(captain_, nullptr);
    TaiAction* bite = static_cast<YaiStrategy*>(mgr_->getStrategy(kKabekuiB))->states[kBite]->actions[kBiteAction];
    CollPart* mouth = yai::part(*teki, FourCharId{"slot"});
    ASSERT_NE(mouth, nullptr);
    ASSERT_NE(mouth->childAt(1), nullptr);
    const auto biteOnce = [&] {
        yai::startMotion(*teki, kBiteMotion);
        teki->lastKey = 1;  // the mouth opens
        EXPECT_FALSE(bite->act(*teki));
    };
    CollPart* places[2] = {mouth->childAt(0), mouth->childAt(1)};
    const Vector3f apart = places[1]->centre - places[0]->centre;
    const float reach = yai::paramF(*teki, kBudlBiteSize);
    ASSERT_GT(apart.length(), 0.0f);
    ASSERT_LT(apart.length(), reach) << "a Budl between the places lies in reach of them all";
    const Vector3f along = apart * (0.9f * reach / apart.length());
    const Vector3f far{5000.0f, 0.0f, 5000.0f};
    const struct {
        const char* what;
        Vector3f at[2];
        CollPart* caughtAt[2];
        int held;
    } cases[] = {
        {"one beside each place", {places[0]->centre - along, places[1]->centre + along}, {places[0], places[1]}, 1},
        {"one in reach of every place", {places[0]->centre + apart * 0.5f, far}, {places[0], nullptr}, 0},
    };
    captain_->position = mouth->centre;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        budlMgr = new BudlMgr(nullptr, 2);
        Budl* budls[2] = {budlMgr->birthBudl(), budlMgr->birthBudl()};
        for (int i = 0; i < 2; ++i) {
            ASSERT_NE(budls[i], nullptr);
            budls[i]->health = 10.0f;
            budls[i]->position = c.at[i];
        }
        const float captainLife = captain_->health;
        biteOnce();
        for (int i = 0; i < 2; ++i) EXPECT_EQ(budls[i]->swallowPart, c.caughtAt[i]) << i;
        EXPECT_EQ(teki->references[BTeki::kHeld].get(), budls[c.held]);
        EXPECT_FLOAT_EQ(captain_->health, captainLife) << "a Budl was caught in the step";
        teki->references[BTeki::kHeld].set(nullptr);
        delete budlMgr;
        budlMgr = nullptr;
    }

    TekiParameters& parameters = *mgr_->parameters[kKabekuiB];
    const float attackRange = parameters.params.getF(TP::kAttackRange);
    for (const bool reaches : {false, true}) {
        SCOPED_TRACE(reaches);
        parameters.params.setF(TP::kAttackRange, reaches ? attackRange : -1000.0f);
        const float before = captain_->health;
        biteOnce();
        EXPECT_EQ(captain_->health < before, reaches);
    }
    parameters.params.setF(TP::kAttackRange, attackRange);
    finishQuietly();
}

}  // namespace

// A motion reserved while one plays: the same motion plays on (a finishing one loops on from its
// frame) unless it is within its last two frames, when it starts over; another motion starts at
// once near the end of the running one, else the running one is asked to end first.
TEST_F(YaiLifeTest, AReservedMotionLetsTheRunningOneEndOrPlaysOnFromItsFrame) {
    constexpr int kBeatle = 17, kLookAround = 2, kPlaying = 1, kOther = 2;
    BTeki* teki = bornAloneIn("beatle", kBeatle, kLookAround);
    ASSERT_NE(teki, nullptr);
    finishQuietly();
    ASSERT_TRUE(teki->hasAnimation(kPlaying));
    ASSERT_TRUE(teki->hasAnimation(kOther));
    struct Case {
        int reserved;
        float frameBefore;
        bool finishing;
        int motionAfter;
        float frameAfter;
        bool finishingAfter;
    };
    yai::startMotion(*teki, kPlaying);
    const float last = float(teki->motionFrameCount() - 1);
    ASSERT_GT(last, 4.0f);
    const Case cases[] = {
        {kPlaying, 3.0f, false, kPlaying, 3.0f, false},     // plays on
        {kPlaying, 3.0f, true, kPlaying, 3.0f, false},      // the loop goes on from its frame
        {kPlaying, last, false, kPlaying, 0.0f, false},     // at its end it starts over
        {kOther, 3.0f, false, kPlaying, 3.0f, true},        // the running motion is asked to end
        {kOther, last - 1.0f, false, kOther, 0.0f, false},  // near its end the next one starts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reserved " << c.reserved << " at " << c.frameBefore);
        yai::startMotion(*teki, kPlaying);
        teki->setMotionFrame(c.frameBefore);
        if (c.finishing) yai::finishMotion(*teki);
        TAIAreserveMotion reserve(-1, c.reserved);
        reserve.start(*teki);
        EXPECT_EQ(yai::currentMotion(*teki), c.motionAfter);
        EXPECT_FLOAT_EQ(teki->motionFrame, c.frameAfter);
        EXPECT_EQ(yai::motionFinishing(*teki), c.finishingAfter);
    }
}

// The flick check counts the Budlets within the enemy's size (its scale in it once) times
// "LOWER_RANGE": one just beyond that reach leaves the threshold of an empty reach.
TEST_F(YaiLifeTest, TheFlickCheckCountsTheBudlsWithinTheScaledLowerRangeOnce) {
    constexpr int kTank = 15, kPatrol = 2;
    BTeki* teki = bornAloneIn("tank", kTank, kPatrol);
    ASSERT_NE(teki, nullptr);
    finishQuietly();
    ParaMultiParameters& p = teki->tekiParameters->params;
    const float scale = p.getF(TP::kScale);
    ASSERT_GT(scale, 1.05f);
    // Nobody near: one hit flicks; one Budlet near: five are needed.
    p.setI(TP::kFlickBudlCount1, 0);
    p.setI(TP::kFlickDamageCount1, 1);
    p.setI(TP::kFlickBudlCount2, 100);
    p.setI(TP::kFlickDamageCount2, 5);
    p.setF(TP::kLowerRange, 50.0f);
    const float reach = teki->sizeFactor() * p.getF(TP::kLowerRange);
    ASSERT_GT(reach, 0.0f);
    budlMgr = new BudlMgr(nullptr, 1);
    Budl* budl = budlMgr->birthBudl();
    ASSERT_NE(budl, nullptr);
    budl->health = 10.0f;
    const struct {
        float along;  // in reaches
        bool fires;
    } cases[] = {{0.9f, false}, {1.0f + (scale - 1.0f) / 2.0f, true}};
    TAIAflickCheck check(-1, -1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.along);
        budl->position = teki->position + Vector3f{reach * c.along, 0.0f, 0.0f};
        budl->grid.updateCell(budl->position);
        teki->grid.updateCell(teki->position);
        teki->damageCount = 2.0f;
        EXPECT_EQ(check.act(*teki), c.fires);
    }
    delete budlMgr;
    budlMgr = nullptr;
}
