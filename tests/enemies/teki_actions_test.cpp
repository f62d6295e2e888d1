/*
 * Tests enemy behaviour at two levels: single actions are run directly on an enemy, and whole
 * strategies are stepped by trace(), which returns the states passed through for comparison with
 * an expected path. The fixture builds a new enemy manager for every test and works through global
 * pointers, which it sets or clears around the test. The strategy tests share an order: adjust the
 * kind's parameters, mark the kind in usingType, call startStage(), then born() and startAI(0).
 * States and actions are known here by number alone, so renumbering them in a strategy changes
 * what these tests must expect.
 */
#include "game/enemies/teki_actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_kinds_first.h"
#include "game/enemies/teki_mgr.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/teki_personality.h"
#include "game/port/random_streams.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/core/game_core_section.h"
#include "game/world/items/interaction.h"
#include "src/sysBrisel/world/update_mgr.h"
#include "tests/enemies/way_point_chain.h"
#include "tests/support/test_system.h"

namespace {

using TP = TekiParameters;

// Index of the kind in the manager's parameters, strategies and usingType tables, and the argument
// to born(). The similar constants further down are used in the same way.
constexpr int kRuzidi = 3;

class TekiActionsTest : public ::testing::Test {
protected:
    // Starts from known values: a manager for 8 enemies, no pellet manager, 30 frames a second and
    // 100 life for each kind that has parameters. Damage numbers and step counts in the tests rest
    // on these, for example half a second is 15 steps.
    void SetUp() override {
        mgr_ = new (gsys->alloc(sizeof(TekiMgr))) TekiMgr(8);
        tekiMgr = mgr_;
        // Kept so that TearDown can put back the pellet manager that was there before the test.
        savedPellets_ = pelletMgr;
        pelletMgr = nullptr;
        gsys->frameDt = 1.0f / 30.0f;
        for (TekiParameters* p : mgr_->parameters) {
            if (p != nullptr) p->params.setF(TekiParameters::kLife, 100.0f);
        }
        // Restarts the random streams for every test, so routes and chance draws don't depend on
        // which tests ran earlier.
        ambrel::det::reseedDay(1, 0);
    }
    // Clears the globals a test may have filled, such as the route manager and the enemy update
    // table, so the next test doesn't reach objects that are gone. The Budlet manager is null when
    // a test made no Budlet, and deleting null does nothing.
    void TearDown() override {
        delete budlMgr;
        budlMgr = nullptr;
        pelletMgr = savedPellets_;
        tekiMgr = nullptr;
        GameCoreSection::routeMgr = nullptr;
        UpdateMgr::creatureMgr = nullptr;
        GameCoreSection::updateTables[GameCoreSection::kEnemyContext] = nullptr;
    }
    // Makes an enemy whose place and home are both `at`. These go into the personality before
    // reset(), and the grid cell is taken from the enemy's own position after it, so the order
    // must stay. Returns null when the manager gives no enemy, which is why callers check the
    // result before using it.
    BTeki* born(int kind, const Vector3f& at = Vector3f{}) {
        BTeki* teki = mgr_->newTeki(kind);
        if (teki == nullptr) return nullptr;
        teki->personality->position = at;
        teki->personality->homePosition = at;
        teki->personality->params.setF(TekiPersonality::kSize, 1.0f);
        teki->reset();
        teki->grid.updateCell(teki->position);
        return teki;
    }
    // Makes a living Budlet at `at`. The manager is created on first use with room for 4 and is
    // shared by later calls in the same test. Health is set above zero because a Budlet with none
    // is no longer seen by enemies.
    Budl* budl(const Vector3f& at) {
        if (budlMgr == nullptr) budlMgr = new BudlMgr(nullptr, 4);
        Budl* made = budlMgr->birthBudl();
        if (made == nullptr) return nullptr;
        made->health = 10.0f;
        made->position = at;
        made->grid.updateCell(at);
        return made;
    }

    // The states the enemy goes through, step by step, until it reaches `last`: each step plays
    // its motion, thinks and moves by its drive velocity (by its velocity without one).
    static std::vector<int> trace(BTeki& teki, int last, int steps = 300) {
        std::vector<int> states{teki.tekiState};
        // While only the starting state is recorded, `last` is not compared, so a path may end in
        // the state it began with, such as 0, 1, 2, 3, 4, 0. An enemy that never changes state
        // runs through all the steps, and one that stops living ends the loop early.
        for (int step = 0;
             step < steps && (states.size() == 1 || states.back() != last) && teki.deathState == BTeki::kLiving;
             ++step) {
            teki.animate();
            teki.countTimers();
            teki.doAI();
            const Vector3f& drive = teki.targetVelocity;
            // An all-zero drive velocity counts as none, and the enemy then moves by its own
            // velocity. This is one plain step without gravity or ground: at 60 units a second the
            // enemy moves 2 units.
            const bool driven = drive.x != 0.0f || drive.y != 0.0f || drive.z != 0.0f;
            teki.position = teki.position + (driven ? drive : teki.velocity) * gsys->frameDt;
            // The position is written directly above, so the grid cell has to be brought up to
            // date by hand before the next step.
            teki.grid.updateCell(teki.position);
            if (teki.tekiState != states.back()) states.push_back(teki.tekiState);
        }
        return states;
    }

    // Constructed with the fixture, so it exists before SetUp() uses gsys, and it is destroyed
    // after TearDown() has run.
    ambrel::test::ScopedTestSystem system_;
    TekiMgr* mgr_ = nullptr;
    PelletMgr* savedPellets_ = nullptr;
};

// An action that remembers the events it saw.
struct EventProbe final : TaiAction {
    EventProbe() : TaiAction(-1) {}
    // Notes the event type and answers false whatever the event was, so the list shows exactly
    // what reached the strategy.
    bool actByEvent(TekiEvent& event) override {
        events.push_back(event.eventType);
        return false;
    }
    std::vector<int> events;
};

struct ProbeStrategy final : TaiStrategy {
    // The constructor body runs after the members are built, so the address of `probe` is already
    // that of a finished object. The state holds this address, so the strategy object must stay
    // where it is while in use.
    ProbeStrategy() : TaiStrategy(1, 0) { setState(0, tekiState({&probe})); }
    EventProbe probe;
};

// Sends attacks, a bomb and a press through acceptInteraction(). Damage is gathered in `damage`,
// hits in `damageCount`, and the sender in the assailant reference; a refused interaction leaves
// all three as they were.
TEST_F(TekiActionsTest, AttacksBombsAndPressesReachTheEnemy) {
    mgr_->parameters[0]->params.setF(TP::kBombDamageRate, 0.5f);
    BTeki* teki = born(0);
    BTeki* other = born(0);
    ASSERT_TRUE(teki && other);
    ProbeStrategy strategy;
    // The manager now points at a local object, so the pointer is set back to null at the end of
    // the test, before the strategy goes out of scope.
    mgr_->strategies[0] = &strategy;

    struct Case {
        const char* name;
        std::uint32_t options;
        bool bomb;
        bool accepted;
        float damage;
        float count;
    };
    // The bomb carries 100 and the kind's bomb damage rate is 0.5, so 50 arrives. Without
    // kCountHits the damage still arrives but the hit isn't counted.
    const Case cases[] = {
        {"attack", BTeki::kResetOptions, false, true, 30.0f, 1.0f},
        {"bomb at half", BTeki::kResetOptions, true, true, 50.0f, 1.0f},
        {"hits not counted", BTeki::kResetOptions & ~BTeki::kCountHits, false, true, 30.0f, 0.0f},
        {"invincible", BTeki::kResetOptions | BTeki::kInvincible, false, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        teki->options = c.options;
        // Damage adds up from one interaction to the next, so both sums start from zero for each
        // case.
        teki->damage = teki->damageCount = 0.0f;
        // Without this the refused case would still find the sender left by the case before it.
        teki->references[BTeki::kAssailant].reset();
        InteractAttack attack(other, 30.0f, nullptr, 0);
        InteractBomb bomb(other, 100.0f);
        const bool accepted =
            c.bomb ? teki->acceptInteraction(static_cast<Interaction&>(bomb)) : teki->acceptInteraction(attack);
        EXPECT_EQ(accepted, c.accepted) << c.name;
        EXPECT_FLOAT_EQ(teki->damage, c.damage) << c.name;
        EXPECT_FLOAT_EQ(teki->damageCount, c.count) << c.name;
        EXPECT_EQ(teki->references[BTeki::kAssailant].get(), c.accepted ? other : nullptr) << c.name;
    }
    // Two attacks add up; life changes only when a damage action applies them.
    teki->options = BTeki::kResetOptions;
    teki->damage = 0.0f;
    const float life = teki->health;
    // 5 and 7 give 12 waiting in `damage`. No action runs in between, so health keeps its value.
    InteractAttack first(other, 5.0f, nullptr, 0), second(other, 7.0f, nullptr, 0);
    teki->acceptInteraction(first);
    teki->acceptInteraction(second);
    EXPECT_FLOAT_EQ(teki->damage, 12.0f);
    EXPECT_FLOAT_EQ(teki->health, life);

    // A press always answers true and reaches the strategy as an event.
    InteractPress press(other, 0.0f);
    EXPECT_TRUE(teki->acceptInteraction(press));
    // The list holds the press and nothing more, so the attacks and the bomb sent earlier made no
    // event for the strategy.
    EXPECT_EQ(strategy.probe.events, std::vector<int>{TekiEvent::kPressed});
    mgr_->strategies[0] = nullptr;
}

TEST_F(TekiActionsTest, WanderingWithoutItsRouteGroupNeverWalksAMissingWayPoint) {
    ambrel::test::WayPointChain chain(0.0f, 50.0f);
    const WayPoint* points = chain.points;
    BTeki* teki = born(0);
    ASSERT_NE(teki, nullptr);
    TaiRandomWanderingRouteAction wander(-1, 6, 100.0f);

    // No group of that id: no route, and every step only tries again.
    teki->routeGroupId = FourCharId{"none"};
    wander.start(*teki);
    for (int step = 0; step < 50; ++step) {
        wander.act(*teki);
        EXPECT_EQ(teki->routeWayPointCount, 0);
        EXPECT_EQ(teki->currentWayPoint, 0);
    }
    EXPECT_FLOAT_EQ(teki->targetVelocity.x, 0.0f);

    // With the group, routes lead to one of its way points and are walked.
    teki->routeGroupId = FourCharId{"test"};
    // The target of a route is drawn at random, so several routes are made. The last way point of
    // each must point into the chain's three points.
    for (int route = 0; route < 20; ++route) {
        TaiRandomWanderingRouteAction::makeRandomRoute(*teki);
        ASSERT_GE(teki->routeWayPointCount, 1);
        const WayPoint* last = teki->routeWayPoints[teki->routeWayPointCount - 1];
        EXPECT_TRUE(last >= points && last < points + 3);
    }
}

// Checks the exact edges: a distance equal to the range, a timer that has just run out, and a
// second hit while the enemy still vibrates.
TEST_F(TekiActionsTest, TerritoryAndTimerEdges) {
    BTeki* teki = born(0);
    ASSERT_NE(teki, nullptr);
    // The distance is sqrt(30 * 30 + 40 * 40) = 50, exactly the range given to both actions. The
    // edge belongs to the inside, so one answers true and the other false.
    teki->position = Vector3f{30.0f, 0.0f, 40.0f};  // 50 from home
    EXPECT_TRUE(TaiInsideTerritoryAction(-1, 50.0f).act(*teki));
    EXPECT_FALSE(TaiOutsideTerritoryAction(-1, 50.0f).act(*teki));

    // A rate of 0 gives the period; probability 0 never starts.
    TaiStartingTimerAction never(-1, 0, 2.0f, 0.0f, 0.0f);
    never.start(*teki);
    EXPECT_FLOAT_EQ(teki->timers[0], 2.0f);
    teki->timers[0] = 0.0f;
    // With the timer at 0 the action draws its chance and refills the timer to 2 even though the
    // draw fails, so the next try comes a full period later.
    EXPECT_FALSE(never.act(*teki));
    EXPECT_FLOAT_EQ(teki->timers[0], 2.0f);

    // A second hit within the vibration period applies its damage without a new vibration.
    mgr_->parameters[0]->params.setF(TP::kDamageMotionPeriod, 0.5f);
    TaiSimultaneousDamageAction hit(-1);
    teki->damage = 3.0f;
    const float life = teki->health;
    EXPECT_TRUE(hit.act(*teki));
    EXPECT_FLOAT_EQ(teki->timers[BTeki::kVibrationTimer], 0.5f);
    // Stands for 0.3 seconds having passed. If the second hit began a new vibration, the timer
    // would jump back to 0.5; it stays at 0.2 while the damage of 2 is still taken from health.
    teki->timers[BTeki::kVibrationTimer] = 0.2f;
    teki->damage = 2.0f;
    EXPECT_TRUE(hit.act(*teki));
    EXPECT_FLOAT_EQ(teki->timers[BTeki::kVibrationTimer], 0.2f);
    EXPECT_FLOAT_EQ(teki->health, life - 5.0f);
    // The two hits have used up the damage, 3 + 2 = 5 in all, so with nothing waiting the action
    // answers false.
    EXPECT_FALSE(hit.act(*teki));
}

// The kinds' foot and snout watches stand under their own names with their parts, dust, sound
// and rumble; the collision actions share their base.
TEST_F(TekiActionsTest, TheKindsWatchesGoByTheirOwnNames) {
    TaiCollecLegEffectAction collec(-1);
    TaiRuzidiLegEffectAction ruzidi(-1);
    TaiSwallowLegEffectAction swallow(-1);
    TaiSwallowMissAttackingEffectAction snout(-1);
    const struct {
        // A reference to the shared base, so one table can hold four different types without
        // slicing them. The actions are locals declared above and outlive the table.
        const TaiJointEffectAction& watch;
        FourCharId firstPart;
        int parts, dust, sound, rumble;
    } cases[] = {{collec, FourCharId{"lleg"}, 2, 68, 112, -1},
                 {ruzidi, FourCharId{"lleg"}, 2, 68, 32, -1},
                 {swallow, FourCharId{"lleg"}, 2, 67, 1, 15},
                 {snout, FourCharId{"hana"}, 1, 67, -1, 2}};
    for (const auto& c : cases) {
        // The sound number differs in every row, so it is enough to tell which watch failed.
        SCOPED_TRACE(c.sound);
        EXPECT_EQ(c.watch.partIds[0], c.firstPart);
        EXPECT_EQ(c.watch.partCount, c.parts);
        EXPECT_EQ(c.watch.dust, c.dust);
        EXPECT_EQ(c.watch.soundId, c.sound);
        EXPECT_EQ(c.watch.rumbleType, c.rumble);
        EXPECT_EQ(c.watch.fallThreshold, -0.5f);
    }
    // Checked when the test is compiled; these lines do nothing at run time.
    static_assert(std::is_base_of_v<TaiCreatureCollisionAction, TaiBudlCollisionAction>);
    static_assert(std::is_base_of_v<TaiCreatureCollisionAction, TaiTekiTypeCollisionAction>);
}

TEST_F(TekiActionsTest, TheMotionsGoByTheirNames) {
    const struct {
        int motion;
        const char* name;
    } cases[] = {{0, "DEAD"}, {4, "WAITACTION_1"}, {9, "FLICK"}, {14, "TYPE_5"}, {15, ""}, {-1, ""}};
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two char pointers would compare
    // addresses.
    for (const auto& c : cases) EXPECT_STREQ(tekimotion::name(c.motion), c.name) << c.motion;
}

// Two Budlets stand at distances 100 and 60. The nearer becomes the target although it was made
// later, and once its health is 0 the look falls back to the farther one.
TEST_F(TekiActionsTest, ACaptainAndABudlAtOneDistanceGiveTheBudl) {
    BTeki* teki = born(0);
    ASSERT_NE(teki, nullptr);
    mgr_->parameters[0]->params.setF(TP::kVisibleRange, 500.0f);
    // A full circle of sight, so only distance, height and health can decide who is seen.
    mgr_->parameters[0]->params.setF(TP::kVisibleAngle, 360.0f);
    mgr_->parameters[0]->params.setF(TP::kVisibleHeight, 100.0f);
    Budl* first = budl(Vector3f{0.0f, 0.0f, 100.0f});
    Budl* nearer = budl(Vector3f{0.0f, 0.0f, 60.0f});
    ASSERT_TRUE(first && nearer);
    TaiTargetVisibleNaviBudlAction see(-1);
    EXPECT_TRUE(see.act(*teki));
    EXPECT_EQ(teki->references[BTeki::kTarget].get(), nearer);
    nearer->health = 0.0f;  // no longer seen
    EXPECT_TRUE(see.act(*teki));
    EXPECT_EQ(teki->references[BTeki::kTarget].get(), first);
    first->health = 0.0f;
    EXPECT_FALSE(see.act(*teki));
    // The last target is dead by now, so the action reports it lost, and the target reference is
    // empty afterwards.
    EXPECT_TRUE(TaiTargetLostAction(-1).act(*teki));
    EXPECT_EQ(teki->references[BTeki::kTarget].get(), nullptr);
}

// reached() must give the same answer as comparing the damage with threshold(). With counts 2, 2,
// 2, 2 the number of Budlets makes no difference, but with 3, 1, 4, 2 and two Budlets the
// threshold is 4, so a damage of 3.5 must fail and 4.0 must pass.
TEST_F(TekiActionsTest, TheFlickAnswerWithoutACountAgreesWithTheCountedThreshold) {
    BTeki* teki = born(0);
    ASSERT_NE(teki, nullptr);
    TP& p = *mgr_->parameters[0];
    p.params.setF(TP::kScale, 1.0f);
    p.params.setF(TP::kLowerRange, 50.0f);
    p.params.setI(TP::kFlickBudlCount1, 0);
    p.params.setI(TP::kFlickBudlCount2, 1);
    p.params.setI(TP::kFlickBudlCount3, 2);
    // Damage counts for 0, 1, 2 and more Budlets at the feet: rising, falling, equal and mixed.
    const int damageCounts[][4] = {{1, 2, 3, 4}, {4, 3, 2, 1}, {2, 2, 2, 2}, {3, 1, 4, 2}, {0, 5, -1, 5}};
    for (int budlets = 0; budlets <= 3; ++budlets) {
        // One Budlet is added on each later pass and the earlier ones stay, at 10, 20 and 30 from
        // the enemy. All are within the lower range of 50, so `budlets` is the number at its feet.
        if (budlets > 0) {
            ASSERT_NE(budl(Vector3f{10.0f * float(budlets), 0.0f, 0.0f}), nullptr);
        }
        for (const auto& counts : damageCounts) {
            // Relies on the four damage count parameters having consecutive ids, in order from the
            // lowest Budlet band to the highest.
            for (int i = 0; i < 4; ++i) p.params.setI(TP::kFlickDamageCount1 + i, counts[i]);
            // Steps of 0.5 are exact in a float, so the loop lands precisely on each whole
            // threshold and tests equality as well as both sides of it. It begins below zero to
            // pass the threshold of -1 too.
            for (float damage = -1.5f; damage <= 6.0f; damage += 0.5f) {
                teki->damageCount = damage;
                EXPECT_EQ(TaiFlickAction::reached(*teki), damage >= float(TaiFlickAction::threshold(*teki)))
                    << budlets << " Budlets, damage " << damage << ", counts " << counts[0] << counts[1] << counts[2]
                    << counts[3];
            }
        }
    }
}

// Steps the whole strategy from first sight to bite. From 150 down to the attackable range of 40
// there are 110 units to run, about 55 steps at a velocity of 60, well inside trace()'s limit.
TEST_F(TekiActionsTest, ARuzidiSeeingABudlNoticesChasesAndBites) {
    TP& p = *mgr_->parameters[kRuzidi];
    p.params.setF(TP::kScale, 1.0f);
    p.params.setF(TP::kVisibleRange, 300.0f);
    p.params.setF(TP::kVisibleAngle, 90.0f);
    p.params.setF(TP::kVisibleHeight, 100.0f);
    p.params.setF(TP::kAttackableRange, 40.0f);
    p.params.setF(TP::kAttackableAngle, 60.0f);
    p.params.setF(TP::kRunVelocity, 60.0f);
    p.params.setF(TP::kSafetyTerritoryRange, 500.0f);
    p.params.setF(TP::kDangerTerritoryRange, 800.0f);
    // A flick is due when the damage count is at least the threshold, so a threshold of 0 would be
    // met by an enemy nobody has hit. With 5 in all four bands no flick breaks into the chase.
    for (int i = TP::kFlickDamageCount1; i <= TP::kFlickDamageCount4; ++i) p.params.setI(i, 5);
    mgr_->usingType[kRuzidi] = 1;
    mgr_->startStage();
    BTeki* ruzidi = born(kRuzidi);
    ASSERT_NE(ruzidi, nullptr);
    // Facing 0 looks along +z, where the Budlet is placed, so no turn is needed before the chase.
    ruzidi->faceDirection = 0.0f;
    Budl* target = budl(Vector3f{0.0f, 0.0f, 150.0f});
    ASSERT_NE(target, nullptr);
    ruzidi->startAI(0);

    EXPECT_EQ(trace(*ruzidi, 8), (std::vector<int>{15, 10, 11, 8}));
    EXPECT_EQ(ruzidi->references[BTeki::kTarget].get(), target);
}

// Follows a press to removal: the pressed state, the loss of all health, the lying period and the
// dying state after it.
TEST_F(TekiActionsTest, APressedRuzidiLiesFlatAndIsRemoved) {
    TP& p = *mgr_->parameters[kRuzidi];
    // A kind's own float parameters are numbered from kCommonFloatCount upwards, after those
    // common to all kinds; their names are given in the comments beside them.
    p.params.setF(TekiParameters::kCommonFloatCount, 0.5f);  // PRESSED_PERIOD
    mgr_->usingType[kRuzidi] = 1;
    mgr_->startStage();
    BTeki* ruzidi = born(kRuzidi);
    ASSERT_NE(ruzidi, nullptr);
    ruzidi->startAI(0);
    ruzidi->doAI();
    InteractPress press(nullptr, 0.0f);
    EXPECT_TRUE(ruzidi->acceptInteraction(press));
    // The press event changes the state inside acceptInteraction() itself. Health and the kPressed
    // option change only when the new state runs in the next doAI().
    EXPECT_EQ(ruzidi->tekiState, 2);
    ruzidi->doAI();
    EXPECT_FLOAT_EQ(ruzidi->health, 0.0f);
    EXPECT_NE(ruzidi->options & BTeki::kPressed, 0u);
    // The pressed period of 0.5 seconds is about 15 steps. The limit of 40 leaves room for it and
    // still ends the loop if the state never changes.
    for (int step = 0; step < 40 && ruzidi->tekiState == 2; ++step) {
        ruzidi->countTimers();
        ruzidi->doAI();
    }
    EXPECT_EQ(ruzidi->tekiState, 3);
    ruzidi->doAI();
    EXPECT_NE(ruzidi->deathState, BTeki::kLiving);
}

}  // namespace

namespace {

constexpr int kPalm = 7;

// The strength parameter carries the growth stage, and the personality asks for exactly 3 pellets.
// A palm dying at stage 0 or 1 has that number set to 0, while one at stage 2, the last, keeps the
// 3.
TEST_F(TekiActionsTest, APalmKilledBeforeItsLastStageDropsNothing) {
    TP& p = *mgr_->parameters[kPalm];
    p.params.setF(TP::kCommonFloatCount + 2, 100.0f);  // GROWING_PERIOD: it stays at its first stage
    mgr_->usingType[kPalm] = 1;
    mgr_->startStage();
    struct Case {
        float stage;
        int dropped;
    };
    for (const Case& c : {Case{0.0f, 0}, Case{1.0f, 0}, Case{2.0f, 3}}) {
        BTeki* palm = born(kPalm);
        ASSERT_NE(palm, nullptr);
        palm->personality->params.setF(TekiPersonality::kStrength, c.stage);
        palm->personality->params.setI(TekiPersonality::kPelletMinCount, 3);
        palm->personality->params.setI(TekiPersonality::kPelletMaxCount, 3);
        palm->startAI(0);
        palm->doAI();
        EXPECT_EQ(palm->tekiState, 3);
        // Health is taken away directly, so the standing state itself has to notice it. One doAI()
        // moves the palm to the dying state and the following one runs that state.
        palm->health = 0.0f;
        palm->doAI();
        EXPECT_EQ(palm->tekiState, 0);
        palm->doAI();  // the dying state sets the pellet up
        EXPECT_EQ(palm->personality->pelletColour, palm->workInts[0]);
        EXPECT_EQ(palm->personality->getI(TekiPersonality::kPelletMinCount), c.dropped) << c.stage;
        EXPECT_EQ(palm->personality->getI(TekiPersonality::kPelletMaxCount), c.dropped) << c.stage;
        // Each case puts its palm on the same point, and a palm started beside a living one is
        // moved away from it, so the old one is removed first.
        palm->kill(false);
    }
}

// Each growth stage has its own three motions (dying, hurt, standing) and its growing motion; the
// actions pick the one of the palm's stage.
TEST_F(TekiActionsTest, APalmPlaysTheMotionsOfItsGrowthStage) {
    mgr_->usingType[kPalm] = 1;
    mgr_->startStage();
    auto& strategy = *static_cast<TaiStrategy*>(mgr_->getStrategy(kPalm));
    struct Action {
        int state, index, argument;
    };
    // The dying (0), damaging (1), standing (2) and growing (4) motion actions.
    const Action actions[] = {{0, 1, 0}, {1, 2, 1}, {3, 3, 2}, {2, 0, 4}};
    // The motion of each argument (rows 0, 1, 2, 4) at stages 0, 1 and 2.
    const int motions[4][3] = {{0, 3, 6}, {1, 4, 7}, {2, 5, 8}, {9, 10, 0}};
    BTeki* palm = born(kPalm);
    ASSERT_NE(palm, nullptr);
    for (int stage = 0; stage < 3; ++stage) {
        palm->personality->params.setF(TekiPersonality::kStrength, float(stage));
        for (int a = 0; a < 4; ++a) {
            SCOPED_TRACE(testing::Message() << "stage " << stage << ", argument " << actions[a].argument);
            // Every action is started on a living palm, whatever the one before it did.
            palm->health = 100.0f;
            strategy.states[actions[a].state]->actions[actions[a].index]->start(*palm);
            EXPECT_EQ(palm->currentMotion, motions[a][stage]);
        }
    }
}

TEST_F(TekiActionsTest, TwoPalmsOfOneSpotStandApartAndAFlowerHitKills) {
    TP& p = *mgr_->parameters[kPalm];
    p.params.setF(TP::kCollisionRadius, 10.0f);
    mgr_->usingType[kPalm] = 1;
    mgr_->startStage();
    // Each is started as its generator makes it.
    BTeki* first = born(kPalm);
    ASSERT_NE(first, nullptr);
    first->startAI(0);
    BTeki* second = born(kPalm);
    ASSERT_NE(second, nullptr);
    second->startAI(0);
    // Both palms have a collision radius of 10, so the second is moved 10 + 10 = 20 along z and
    // not at all along x.
    EXPECT_FLOAT_EQ(second->position.z, 20.0f);
    EXPECT_FLOAT_EQ(second->position.x, 0.0f);
    second->doAI();
    second->damage = 1.0f;
    // Part 0 is the flower. A damage of 1 against a life of 100 could not kill by itself, so
    // reaching the dying state comes from the part that was hit.
    second->hitPartIndex = 0;
    second->doAI();
    EXPECT_EQ(second->tekiState, 0);
}

}  // namespace

namespace {

// The leap is aimed so that its top lies at 0.7 of the distance to the target, with that distance
// limited to the attackable range of 100. A target at 50 gives 35; one at 500 counts as 100 and
// gives 70.
TEST_F(TekiActionsTest, TheFrogsLeapFallsShortOfAFarTargetAndItsLaunchIsClamped) {
    TP& p = *mgr_->parameters[0];
    p.params.setF(TP::kScale, 1.0f);
    p.params.setF(TP::kAttackableRange, 100.0f);
    struct Case {
        float flightHeight;
        float targetZ;
        // Zero means the launch isn't clamped and its components are checked; otherwise the length
        // alone is checked and topZ is not used.
        float launchLength;  // of the parabola's start velocity
        float topZ;          // where the leap reaches its top
    };
    // sqrt(2 g h) with g 550: h 40 gives about 209.8 up; h 2000 would give 1483, clamped to 1000.
    const float up = std::sqrt(2.0f * 550.0f * 40.0f);
    for (const Case& c :
         {Case{40.0f, 50.0f, 0.0f, 35.0f}, Case{40.0f, 500.0f, 0.0f, 70.0f}, Case{2000.0f, 500.0f, 1000.0f, 0.0f}}) {
        p.params.setF(TP::kFlightHeight, c.flightHeight);
        BTeki* frog = born(0);
        ASSERT_NE(frog, nullptr);
        frog->targetPosition = Vector3f{0.0f, 0.0f, c.targetZ};
        TaiOtimotiJumpingAction leap(-1);
        leap.start(*frog);
        const Vector3f& v = frog->parabolaVelocity;
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        if (c.launchLength > 0.0f) {
            EXPECT_NEAR(length, c.launchLength, 0.01f);
            continue;
        }
        EXPECT_NEAR(v.y, up, 0.01f);
        // The horizontal part covers its distance by the top of the jump.
        EXPECT_NEAR(v.z * (up / 550.0f), c.topZ, 0.01f) << c.targetZ;
        EXPECT_FLOAT_EQ(v.x, 0.0f);
        frog->kill(false);
    }
}

}  // namespace

namespace {

// Runs one full round of the frog's attack. The Budlet is about 85 away, within the attackable
// range of 120, but 45 degrees to the side.
TEST_F(TekiActionsTest, AFrogSeeingABudlTurnsLeapsHangsDropsAndRecovers) {
    TP& p = *mgr_->parameters[0];
    p.params.setF(TP::kScale, 1.0f);
    p.params.setF(TP::kVisibleRange, 300.0f);
    p.params.setF(TP::kVisibleAngle, 360.0f);
    p.params.setF(TP::kVisibleHeight, 100.0f);
    p.params.setF(TP::kAttackableRange, 120.0f);
    p.params.setF(TP::kAttackableAngle, 30.0f);
    p.params.setF(TP::kTurnVelocity, 3.0f);
    p.params.setF(TP::kFlightHeight, 60.0f);
    p.params.setF(TP::kDangerTerritoryRange, 800.0f);
    p.params.setF(TP::kUnguardedPeriod, 0.5f);
    // This period and the one below it last 100 seconds, longer than the 600 steps (20 seconds) of
    // the trace, so neither can end the waiting state in place of the Budlet.
    p.params.setF(TP::kCommonFloatCount + 2, 100.0f);  // WAITING_WASH_PERIOD
    p.params.setF(TP::kCommonFloatCount + 4, 100.0f);  // WAITING_TURN_PERIOD
    for (int i = TP::kFlickDamageCount1; i <= TP::kFlickDamageCount4; ++i) p.params.setI(i, 5);
    mgr_->usingType[0] = 1;
    mgr_->startStage();
    BTeki* frog = born(0);
    ASSERT_NE(frog, nullptr);
    frog->faceDirection = 0.0f;
    ASSERT_NE(budl(Vector3f{60.0f, 0.0f, 60.0f}), nullptr);  // to its right: it turns first
    frog->startAI(0);
    // The path begins and ends in state 2. trace() allows this because it looks for the end state
    // only after a first change.
    EXPECT_EQ(trace(*frog, 2, 600), (std::vector<int>{2, 5, 6, 8, 9, 10, 11, 12, 13, 2}));
}

}  // namespace

namespace {

TEST_F(TekiActionsTest, TheNapkidFlicksItsClingersOffByTheirCount) {
    struct Case {
        int stickers;
        float probability;
    };
    // Up to one clinger the value is 0.1, each further one adds 0.15, and from five on it stays at
    // 0.7: three clingers give 0.1 + 2 * 0.15 = 0.4.
    for (const Case& c :
         {Case{0, 0.1f}, Case{1, 0.1f}, Case{2, 0.25f}, Case{3, 0.4f}, Case{4, 0.55f}, Case{5, 0.7f}, Case{11, 0.7f}})
        EXPECT_NEAR(TaiNapkidFlickAction::probability(c.stickers), c.probability, 1e-6f) << c.stickers;

    // It flicks when the chance is at most the draw: with one clinger nine draws in ten.
    BTeki* napkid = born(11);
    ASSERT_NE(napkid, nullptr);
    Budl* clinger = budl(Vector3f{});
    ASSERT_NE(clinger, nullptr);
    // Linked by hand: the test model has no part to cling to.
    napkid->stickers = clinger;
    clinger->stickTarget = napkid;
    TaiNapkidFlickAction flick(-1);
    int flicks = 0;
    for (int i = 0; i < 2000; ++i) flicks += flick.act(*napkid) ? 1 : 0;
    // For 2000 draws at 0.9 the standard deviation of the share is about 0.007, so a tolerance of
    // 0.03 leaves more than four of them on each side.
    EXPECT_NEAR(flicks / 2000.0, 0.9, 0.03);
    // Both ends of the link made by hand are undone, because TearDown() deletes the Budlet manager
    // while the napkid is still there.
    napkid->stickers = nullptr;
    clinger->stickTarget = nullptr;
}

}  // namespace

namespace {

// A random wandering route starts at the open way point nearest to the enemy, never at a closed
// one beside it.
TEST_F(TekiActionsTest, ARandomRouteStartsAtTheNearestOpenWayPoint) {
    ambrel::test::WayPointChain chain(0.0f, 50.0f);
    // Point 0 is the nearest to the enemy at the origin. With it closed, point 1 is the nearest
    // open one and must begin every route.
    chain.points[0].enabled = 0;
    BTeki* walker = born(8);
    ASSERT_NE(walker, nullptr);
    TaiRandomWanderingRouteAction wander(-1, tekimotion::kMove1, 60.0f);
    int routes = 0;
    for (int i = 0; i < 20; ++i) {
        wander.start(*walker);
        if (walker->routeWayPointCount <= 0) continue;
        ++routes;
        EXPECT_EQ(walker->routeWayPoints[0], &chain.points[1]);
    }
    // Empty routes are skipped in the loop, so without this check twenty of them would pass with
    // nothing tested.
    EXPECT_GT(routes, 0);
}

// Wandering starts from the open way point of its group nearest to the napkid, then flies on to a
// random neighbour of it: a closed point beside it is passed over.
TEST_F(TekiActionsTest, TheNapkidWandersFromTheNearestOpenWayPoint) {
    mgr_->usingType[11] = 1;
    mgr_->startStage();
    auto& strategy = *static_cast<TaiStrategy*>(mgr_->getStrategy(11));
    // Places in the napkid's strategy: the state, and the wandering action within it. They must
    // follow any change in the order of its actions.
    constexpr int kWandering = 1, kWanderAction = 7;
    TaiAction& wander = *strategy.states[kWandering]->actions[kWanderAction];
    BTeki* napkid = born(11, Vector3f{0.0f, 80.0f, 0.0f});
    ASSERT_NE(napkid, nullptr);
    struct Case {
        const char* name;
        bool firstClosed;
        std::vector<int> next;  // the way points it may fly to
    };
    // Starting from point 0, its one neighbour is 1. With 0 closed the start is point 1, whose
    // neighbours are 0 and 2; a start from the closed point would lead to 1, which this case
    // doesn't accept.
    for (const Case& c : {Case{"all open", false, {1}}, Case{"the nearest closed", true, {0, 2}}}) {
        SCOPED_TRACE(c.name);
        ambrel::test::WayPointChain chain(0.0f, 50.0f);
        chain.points[0].enabled = c.firstClosed ? 0 : 1;
        // Forgets the way point chosen in the case before, so the action has to look for a
        // starting point again.
        napkid->currentWayPoint = -1;
        wander.start(*napkid);
        EXPECT_NE(std::find(c.next.begin(), c.next.end(), napkid->currentWayPoint), c.next.end())
            << napkid->currentWayPoint;
    }
}

// The napkid flies at 80 and the Budlet is on the ground, so the visible height of 100 is needed
// to see it. Closing from 300 to the attackable range of 150 takes about 45 steps at a velocity of
// 100.
TEST_F(TekiActionsTest, ANapkidSeeingABudlChasesItAndSwoops) {
    TP& p = *mgr_->parameters[11];
    p.params.setF(TP::kScale, 1.0f);
    p.params.setF(TP::kVisibleRange, 400.0f);
    p.params.setF(TP::kVisibleAngle, 90.0f);
    p.params.setF(TP::kVisibleHeight, 100.0f);
    p.params.setF(TP::kAttackableRange, 150.0f);
    p.params.setF(TP::kAttackableAngle, 0.5f);
    p.params.setF(TP::kRunVelocity, 100.0f);
    p.params.setF(TP::kFlightHeight, 80.0f);
    mgr_->usingType[11] = 1;
    mgr_->startStage();
    BTeki* napkid = born(11, Vector3f{0.0f, 80.0f, 0.0f});
    ASSERT_NE(napkid, nullptr);
    ASSERT_NE(budl(Vector3f{0.0f, 0.0f, 300.0f}), nullptr);
    napkid->startAI(0);
    EXPECT_EQ(trace(*napkid, 8), (std::vector<int>{1, 4, 7, 8}));
}

}  // namespace

namespace {

constexpr int kSwallow = 4;

class SwallowTest : public TekiActionsTest {
protected:
    // Gives a swallow that has been started and not yet stepped, in its sleeping state 15. A test
    // that needs other parameters sets them before calling this, since it also starts the stage.
    // May return null, as born() does.
    BTeki* asleep() {
        TP& p = *mgr_->parameters[kSwallow];
        p.params.setF(TP::kScale, 1.0f);
        p.params.setF(TP::kCommonFloatCount, 80.0f);  // NOTICE_DISTANCE
        p.params.setF(TP::kAttackableRange, 30.0f);
        p.params.setF(TP::kTurnVelocity, 3.0f);
        for (int i = TP::kFlickDamageCount1; i <= TP::kFlickDamageCount4; ++i) p.params.setI(i, 5);
        mgr_->usingType[kSwallow] = 1;
        mgr_->startStage();
        BTeki* swallow = born(kSwallow);
        if (swallow != nullptr) swallow->startAI(0);
        return swallow;
    }
};

TEST_F(SwallowTest, ASwallowWakesWhenABudlComesNearAndTurnsToIt) {
    BTeki* swallow = asleep();
    ASSERT_NE(swallow, nullptr);
    // 60 away is inside the notice distance of 80, which wakes it, but outside the attackable
    // range of 30.
    ASSERT_NE(budl(Vector3f{-60.0f, 0.0f, 0.0f}), nullptr);
    EXPECT_EQ(trace(*swallow, 5), (std::vector<int>{15, 2, 4, 5}));
}

TEST_F(SwallowTest, OnlyASleepingSwallowHearsTheCry) {
    BTeki* swallow = asleep();
    ASSERT_NE(swallow, nullptr);
    swallow->doAI();
    // The state is written directly, so the same event can be tried in a state other than sleep
    // without playing the way there.
    swallow->tekiState = 6;
    TekiEvent cry(TekiEvent::kMessage, swallow, nullptr);
    swallow->eventPerformed(cry);
    EXPECT_EQ(swallow->tekiState, 6);
    swallow->tekiState = 15;
    swallow->eventPerformed(cry);
    EXPECT_EQ(swallow->tekiState, 2);
}

// Checks both lowered rates and that they go together with the counting of hits. Once kCountHits
// is cleared a hit brings its full damage and leaves the count alone.
TEST_F(SwallowTest, HitsAwayFromItsHeadAreWeakerWhileItCountsThem) {
    TP& p = *mgr_->parameters[kSwallow];
    p.params.setF(TP::kCommonFloatCount + 1, 0.5f);   // LOWER_DAMAGE_RATE
    p.params.setF(TP::kCommonFloatCount + 2, 0.25f);  // LOWER_DAMAGE_COUNT_RATE
    BTeki* swallow = asleep();
    ASSERT_NE(swallow, nullptr);
    InteractAttack body(nullptr, 10.0f, nullptr, 0);
    EXPECT_TRUE(swallow->acceptInteraction(body));
    // 10 * 0.5 = 5 damage, and a quarter of a hit in the count. The second hit adds the whole 10,
    // which makes 15.
    EXPECT_FLOAT_EQ(swallow->damage, 5.0f);
    EXPECT_FLOAT_EQ(swallow->damageCount, 0.25f);
    swallow->clearOptions(BTeki::kCountHits);
    EXPECT_TRUE(swallow->acceptInteraction(body));
    EXPECT_FLOAT_EQ(swallow->damage, 15.0f);
    EXPECT_FLOAT_EQ(swallow->damageCount, 0.25f);
    swallow->setOptions(BTeki::kInvincible);
    EXPECT_FALSE(swallow->acceptInteraction(body));
}

TEST_F(TekiActionsTest, AHollecStaysAtHomeAndHidden) {
    mgr_->usingType[12] = 1;
    mgr_->startStage();
    BTeki* hollec = born(12, Vector3f{5.0f, 0.0f, 5.0f});
    ASSERT_NE(hollec, nullptr);
    hollec->startAI(0);
    EXPECT_EQ(hollec->options & (BTeki::kVisible | BTeki::kShadow | BTeki::kCollision | BTeki::kContactTarget), 0u);
    hollec->position = Vector3f{50.0f, 0.0f, 50.0f};
    hollec->damage = 10.0f;
    // Neither the distance from home nor the damage moves it out of state 0. As no change is ever
    // recorded, trace() runs all 60 steps.
    EXPECT_EQ(trace(*hollec, 1, 60), (std::vector<int>{0}));
    // Moved away once more, so that the check below shows a single doAI() bringing it back.
    hollec->position = Vector3f{50.0f, 0.0f, 50.0f};
    hollec->doAI();
    EXPECT_FLOAT_EQ(hollec->position.x, 5.0f);
}

}  // namespace

namespace {

constexpr int kKinoko = 9;

TEST_F(TekiActionsTest, AHurtKinokoTurnsAwayAndRunsAlongItsTerritory) {
    TP& p = *mgr_->parameters[kKinoko];
    p.params.setF(TP::kTurnVelocity, 3.0f);
    p.params.setF(TP::kDangerTerritoryRange, 200.0f);
    p.params.setF(TP::kCommonFloatCount + 9, 100.0f);  // GOING_HOME_TERRITORY_RANGE
    mgr_->usingType[kKinoko] = 1;
    mgr_->startStage();
    BTeki* kinoko = born(kKinoko);
    ASSERT_NE(kinoko, nullptr);
    kinoko->startAI(0);
    kinoko->doAI();
    kinoko->damage = 1.0f;
    // One point of damage is enough to start the flight: from state 2 it turns away in 3 and runs
    // in 4.
    EXPECT_EQ(trace(*kinoko, 4), (std::vector<int>{2, 3, 4}));

    struct Case {
        Vector3f at;
        float facing;
        float direction;  // the target direction it runs along afterwards
    };
    constexpr float kQuarter = 1.5707964f;
    // Home is the origin and every point lies on +x, so outward is a quarter turn. Beyond the
    // danger range of 200 the run goes 90 degrees off outward, between 100 and 200 it goes 45
    // degrees off, and the side is the one the kinoko already leans to.
    const Case cases[] = {
        {{50.0f, 0.0f, 0.0f}, kQuarter, 9.0f},          // within the going-home range: unchanged
        {{300.0f, 0.0f, 0.0f}, kQuarter - 0.3f, 0.0f},  // beyond the danger range, facing out: along the edge
        {{300.0f, 0.0f, 0.0f}, kQuarter + 0.3f, kQuarter * 2.0f},  // the other side
        {{150.0f, 0.0f, 0.0f}, kQuarter - 0.3f, kQuarter / 2.0f},  // between: 45 degrees off outward
        {{150.0f, 0.0f, 0.0f}, -kQuarter, 9.0f},                   // facing home: unchanged
    };
    TaiKinokoTerritoryRunningAwayAction away(-1);
    for (const Case& c : cases) {
        kinoko->position = c.at;
        kinoko->faceDirection = c.facing;
        // A marker that none of the computed directions equals, so finding it afterwards means the
        // action left the direction alone.
        kinoko->targetDirection = 9.0f;
        away.act(*kinoko);
        EXPECT_NEAR(kinoko->targetDirection, c.direction, 1e-5f) << c.at.x << " " << c.facing;
    }
}

}  // namespace

namespace {

constexpr int kShell = 10;

TEST_F(TekiActionsTest, AShellMakesItsPearlAndSwallowsWhatComesToItsMouth) {
    TP& p = *mgr_->parameters[kShell];
    p.params.setF(TP::kScale, 1.0f);
    p.params.setF(TP::kSpawnDistance, 20.0f);
    p.params.setF(TP::kAttackableRange, 15.0f);
    p.params.setI(TP::kCommonIntCount, 1);       // CLOSING_LOOP_COUNT
    p.params.setF(TP::kCommonFloatCount, 0.5f);  // OPENING_PERIOD
    mgr_->usingType[kShell] = 1;
    mgr_->startStage();
    BTeki* shell = born(kShell);
    ASSERT_NE(shell, nullptr);
    // The personality is filled between born() and startAI(), because starting the shell is what
    // makes the pearl and hands the pellet id over to it.
    shell->personality->params.setI(TekiPersonality::kParameter0, 1);
    shell->personality->pelletId = FourCharId{"un14"};
    shell->startAI(0);
    auto* pearl = static_cast<BTeki*>(shell->references[BTeki::kHeld].get());
    ASSERT_NE(pearl, nullptr);
    EXPECT_EQ(pearl->tekiType, TekiMgr::kRocpe);  // no player records: the part is not owned yet
    EXPECT_EQ(pearl->personality->pelletId, FourCharId{"un14"});
    // The id has moved and was not copied: the pearl carries it now, and the shell and its pearl
    // refer to each other through kHeld and kTarget.
    EXPECT_EQ(shell->personality->pelletId, FourCharId{"none"});
    EXPECT_EQ(pearl->references[BTeki::kTarget].get(), shell);
    EXPECT_FLOAT_EQ(pearl->position.z, 20.0f);

    // The Budlet is 25 from the shell, beyond the attackable range of 15, but only 5 from the
    // mouth, where the pearl lies at the spawn distance of 20.
    ASSERT_NE(budl(Vector3f{0.0f, 0.0f, 25.0f}), nullptr);
    EXPECT_EQ(trace(*shell, 0), (std::vector<int>{0, 1, 2, 3, 4, 0}));
}

}  // namespace

namespace {

TEST_F(TekiActionsTest, ALauncherShootsABoulderThatRollsUntilItHitsAnother) {
    TP& gen = *mgr_->parameters[1];
    gen.params.setF(TP::kScale, 1.0f);
    gen.params.setF(TP::kAttackWaitPeriod, 0.2f);
    gen.params.setI(TP::kSpawnType, 2);
    gen.params.setF(TP::kSpawnDistance, 20.0f);
    gen.params.setF(TP::kSpawnHeight, 10.0f);
    gen.params.setF(TP::kSpawnVelocity, 300.0f);
    mgr_->parameters[2]->params.setF(TP::kLifePeriod, 5.0f);
    // Both kinds are marked as used: the launcher and the boulder it makes during the stage.
    mgr_->usingType[1] = mgr_->usingType[2] = 1;
    mgr_->startStage();
    BTeki* launcher = born(1);
    ASSERT_NE(launcher, nullptr);
    launcher->personality->params.setF(TekiPersonality::kSize, 2.0f);
    launcher->personality->params.setF(TekiPersonality::kStrength, 1.0f);
    launcher->startAI(0);
    // trace() moves and steps the launcher alone, so the new boulder is still exactly where it was
    // born when it is measured below.
    EXPECT_EQ(trace(*launcher, 2), (std::vector<int>{0, 1, 2}));
    BTeki* boulder = nullptr;
    for (int i = mgr_->getFirst(); !mgr_->isDone(i); i = mgr_->getNext(i)) {
        auto* teki = static_cast<BTeki*>(mgr_->getObject(i));
        if (teki != nullptr && teki->tekiType == 2) boulder = teki;
    }
    ASSERT_NE(boulder, nullptr);
    // The size of 2 doubles the spawn distance, 20 to 40, and the spawn height, 10 to 20. The
    // launch velocity of 300 is not doubled.
    EXPECT_FLOAT_EQ(boulder->position.z, 40.0f);
    EXPECT_FLOAT_EQ(boulder->position.y, 20.0f);
    EXPECT_FLOAT_EQ(boulder->velocity.z, 300.0f);
    boulder->doAI();
    EXPECT_EQ(boulder->tekiState, 1);
    EXPECT_FLOAT_EQ(boulder->targetVelocity.z, 300.0f);
    // Another boulder in its way breaks it.
    BTeki* other = born(2);
    ASSERT_NE(other, nullptr);
    // The collision is handed in as an event, so the two boulders needn't touch.
    TekiEvent hit(TekiEvent::kCollided, boulder, other);
    boulder->eventPerformed(hit);
    EXPECT_EQ(boulder->tekiState, 0);
}

}  // namespace

namespace {

// The update manager has 3 slots and moves on by one after every frame. At level 3 the enemy acts
// in one frame of three, 3 times in 9; at level 2 it acts in all 9, which brings the count to 12.
TEST_F(TekiActionsTest, AtTheHighestOptimisationLevelAnEnemyThinksOnlyInItsSlot) {
    UpdateMgr slots(3);
    GameCoreSection::updateTables[GameCoreSection::kEnemyContext] = &slots;
    BTeki* teki = born(0);
    ASSERT_NE(teki, nullptr);
    ProbeStrategy strategy;
    mgr_->strategies[0] = &strategy;
    struct Counter final : TaiAction {
        Counter() : TaiAction(-1) {}
        bool act(BTeki& /*teki*/) override {
            ++steps;
            return false;
        }
        int steps = 0;
    } counter;
    // Replaces the probe's state, so the counter is the one action the enemy runs.
    strategy.states[0] = tekiState({&counter});
    teki->startAI(0);
    BTeki::aiOptimisationLevel = 3;
    for (int frame = 0; frame < 9; ++frame, slots.nextSlot()) teki->doAI();
    EXPECT_EQ(counter.steps, 3);
    BTeki::aiOptimisationLevel = 2;
    for (int frame = 0; frame < 9; ++frame, slots.nextSlot()) teki->doAI();
    EXPECT_EQ(counter.steps, 12);
    mgr_->strategies[0] = nullptr;
}

}  // namespace

namespace {

// Being a target follows the kContactTarget option alone: clearing it leaves the enemy visible,
// and setting it again makes it a target at once.
TEST_F(TekiActionsTest, AnEnemyIsATargetOnlyWhileItTakesContacts) {
    BTeki* teki = born(0);
    EXPECT_TRUE(teki->isTargetable());
    teki->clearOptions(BTeki::kContactTarget);
    EXPECT_FALSE(teki->isTargetable()) << "a hidden or shut enemy is no target of an attack";
    EXPECT_TRUE(teki->isVisible());
    teki->setOptions(BTeki::kContactTarget);
    EXPECT_TRUE(teki->isTargetable());
}

}  // namespace
