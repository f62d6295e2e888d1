// Guard chains: the search for a hand to hold, taking hands, and letting go.
// The decoy: running from a near enemy, standing off at the edge of its reach, closing in on a far
// one, and giving up five seconds after no enemy is left around it.
#include <gtest/gtest.h>

#include <vector>

#include "game/world/actions/act_decoy.h"
#include "game/world/actions/act_guard.h"
#include "game/world/actions/act_shoot.h"
#include "game/world/actions/action.h"
#include "game/world/budlet/budl.h"
#include "game/world/core/game_core_hooks.h"
#include "src/sysBrisel/shape/bani_animator.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/output_capture.h"
#include "tests/world/budlet_world_test.h"
#include "tests/world/list_object_mgr.h"

namespace {

namespace t = ambrel::test;

// A bare live creature for the searches to find: it has the kind, position and health set here and
// does nothing by itself. Tests place it on the stack and move it by writing its position between
// two calls of an action.
class Enemy : public Creature {
public:
    explicit Enemy(const Vector3f& at) : Creature(&props()) {
        objType = ObjectKind::Teki;
        position = at;
        health = 10.0f;
    }
    // The function-local static is built on first use, before the base constructor gets its
    // address, and it outlives the enemies that share it.
    static CreatureProp& props() {
        static CreatureProp p;
        return p;
    }
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override {}
};

using Enemies = ambrel::test::ListObjectMgr;

// Each test puts the addresses of its own local enemies into enemies_ and then drives decoy_ by
// calling exec directly, so one call is one tick. The Budl starts at the origin, which makes an
// enemy's coordinates its distance as well.
class DecoyTest : public t::BudletWorldTest {
protected:
    DecoyTest() : BudletWorldTest(4, true) {}
    void SetUp() override {
        BudletWorldTest::SetUp();
        dayTekiMgr = &enemies_;
        captain_->position = Vector3f{-100.0f, 0.0f, 0.0f};
        budl_ = budls_->birthBudl();
        ASSERT_NE(budl_, nullptr);
        budl_->resetForBirth(captain_);
        budl_->position = Vector3f{};
        // The position and the day's enemy manager are set first, so that whatever the action
        // reads as it starts belongs to this test.
        budl_->aiAction->start(TopAction::kDecoy, nullptr);
        // The cast holds only while the decoy action is the running child, so it must come after
        // the start.
        decoy_ = static_cast<ActDecoy*>(budl_->aiAction->currentChild());
    }
    // The global points at a member of this fixture and must not outlive it.
    void releaseOthers() override { dayTekiMgr = nullptr; }

    Enemies enemies_;
    Budl* budl_ = nullptr;
    ActDecoy* decoy_ = nullptr;
};

// The list is not empty here: the enemy stands 301 away and still counts as not being around the
// Budl, so the distance check is tested too.
TEST_F(DecoyTest, WithNoEnemyAroundItWaitsAndEndsAfterFiveSeconds) {
    Enemy far(Vector3f{301.0f, 0.0f, 0.0f});
    enemies_.list = {&far};
    ASSERT_EQ(budl_->aiAction->current, TopAction::kDecoy);
    // Starting from 1 makes this the number of exec calls, the ending one included: 150 calls that
    // continue and one that ends give 151. The limit of 1000 turns an action that never ends into
    // a failed check and not a hang.
    int ticks = 1;
    while (decoy_->exec() == Action::kContinue && ticks < 1000) ++ticks;
    EXPECT_EQ(decoy_->phase, ActDecoy::kNoEnemy);
    EXPECT_NEAR(ticks, 5 * 30 + 1, 1) << "five seconds at 30 ticks a second";
}

TEST_F(DecoyTest, ItRunsFromANearEnemyStandsOffAtTheEdgeAndClosesInOnAFarOne) {
    Enemy enemy(Vector3f{0.0f, 0.0f, 40.0f});
    enemies_.list = {&enemy};
    // The enemy lies straight along z, so fleeing it gives no x speed at all. With the captain at
    // (-100, 0, 100), moving away from him points to +x and -z, and a positive x can therefore
    // come only from him.
    captain_->position = Vector3f{-100.0f, 0.0f, 100.0f};
    decoy_->exec();
    EXPECT_EQ(decoy_->phase, ActDecoy::kLuring);
    EXPECT_LT(budl_->targetVelocity.z, 0.0f) << "away from the enemy";
    EXPECT_GT(budl_->targetVelocity.x, 0.0f) << "and from the captain";
    enemy.position = Vector3f{0.0f, 0.0f, 70.0f};
    decoy_->exec();
    EXPECT_EQ(decoy_->phase, ActDecoy::kClosingIn);
    // An exact zero: at 70 the Budl has to stop, and the speed left from running away must not
    // linger. The phase is already the closing one, which gives a speed again when the enemy is at
    // 200.
    EXPECT_EQ(budl_->targetVelocity.length(), 0.0f);
    enemy.position = Vector3f{0.0f, 0.0f, 200.0f};
    decoy_->exec();
    EXPECT_GT(budl_->targetVelocity.z, 0.0f) << "towards it";
}

class GuardTest : public t::BudletWorldTest {
protected:
    GuardTest() : BudletWorldTest(4, true) {}
    // Births a guard and starts its action. The place and the mode come before the start because
    // starting already looks for a hand: the ring test reads a newcomer's target with no further
    // call.
    Budl& guard(const Vector3f& at) {
        Budl* budl = budls_->birthBudl();
        EXPECT_NE(budl, nullptr);
        budl->resetForBirth(captain_);
        budl->position = at;
        budl->mode = ActGuard::kGuardMode;
        budl->aiAction->start(TopAction::kGuard, nullptr);
        return *budl;
    }
};

// The second guard stands at exactly 70, the first distance that is out of reach. Only the lone
// guard's action is run; it makes about 6 * 30 + 1 = 181 calls before it gives up.
TEST_F(GuardTest, WithNoGuardInReachItSearchesForSixSecondsThenFails) {
    Budl& lone = guard(Vector3f{});
    Budl& far = guard(Vector3f{70.0f, 0.0f, 0.0f});  // not strictly nearer than 70
    ActGuard& action = *ActGuard::of(lone);
    (void)far;
    int ticks = 1;
    while (action.exec() == Action::kContinue && ticks < 1000) ++ticks;
    EXPECT_NEAR(ticks, 6 * 30 + 1, 1);
    EXPECT_EQ(action.target.get(), nullptr);
}

TEST_F(GuardTest, AGuardTakesAFreeHandAndCleanupLetsItGo) {
    Budl& first = guard(Vector3f{});
    Budl& second = guard(Vector3f{40.0f, 0.0f, 0.0f});
    // Here a belongs to the second guard, which does the reaching, and b to the first, whose hand
    // is taken.
    ActGuard& a = *ActGuard::of(second);
    ActGuard& b = *ActGuard::of(first);
    a.init(nullptr);  // the first guard is ready now
    ASSERT_EQ(a.target.get(), &first);
    EXPECT_EQ(a.exec(), Action::kContinue);
    EXPECT_TRUE(a.wait);
    EXPECT_EQ(a.handDist, ActGuard::kHandDistance);
    EXPECT_TRUE(b.wait) << "the guard whose hand was taken holds its place";
    // Either hand of the first guard may be taken, and the newcomer must use its opposite one: if
    // b's left holds the second guard, then a's right holds the first. Facing hands keep a chain
    // running one way.
    const bool byLeft = b.left.get() == &second;
    EXPECT_TRUE(byLeft || b.right.get() == &second);
    EXPECT_EQ((byLeft ? a.right : a.left).get(), &first);
    // Held apart farther than the rest length, the spring pulls them together.
    second.velocity = Vector3f{};
    // The velocity was zeroed just above, so any x speed comes from this one call. The second
    // guard stands at x 40 and the first at 0, so the pull has to be negative.
    a.exec();
    EXPECT_LT(second.velocity.x, 0.0f);
    // Cleanup has to clear the partner's side of the link too, or the first guard would go on
    // holding a guard that has left.
    a.cleanup();
    EXPECT_EQ(b.left.get(), nullptr);
    EXPECT_EQ(b.right.get(), nullptr);
    EXPECT_FALSE(a.ready);
}

// The guard queries answer a Budl's hands only while it is visible, in guard mode and running
// its guard action.
TEST_F(GuardTest, TheGuardQueriesAnswerOnlyAVisibleGuardRunningItsGuardAction) {
    // The first row meets every condition and each later row breaks exactly one, so a wrong answer
    // points at the condition that was missed.
    const struct {
        const char* what;
        int mode;
        bool stopped;
        int running;
        bool answers;
    } cases[] = {
        {"a guard", ActGuard::kGuardMode, false, TopAction::kGuard, true},
        {"not in guard mode", 0, false, TopAction::kGuard, false},
        {"its AI stopped", ActGuard::kGuardMode, true, TopAction::kGuard, false},
        {"running another action", ActGuard::kGuardMode, false, TopAction::kDecoy, false},
    };
    // The two neighbours are 300 away on either side, far beyond the reach of 70, so the starts
    // below cannot link the guards by themselves.
    Budl& left = guard(Vector3f{-300.0f, 0.0f, 0.0f});
    Budl& right = guard(Vector3f{300.0f, 0.0f, 0.0f});
    Budl& budl = guard(Vector3f{});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        budl.aiAction->start(c.running, nullptr);
        budl.mode = c.mode;
        if (c.stopped) budl.flags |= Creature::kAISuspended;
        // The guard action is reached even while the decoy runs. Both hands are filled in every
        // row, so an empty answer comes from the query's conditions and not from empty hands.
        ActGuard& action = *ActGuard::of(budl);
        action.left.set(&left);
        action.right.set(&right);
        EXPECT_EQ(ActGuard::leftHand(budl), c.answers ? &left : nullptr);
        EXPECT_EQ(ActGuard::rightHand(budl), c.answers ? &right : nullptr);
        action.left.reset();
        action.right.reset();
        // The same Budl serves all rows, so the flag must not carry over into the next one.
        budl.flags &= ~Creature::kAISuspended;
    }
}

// A newcomer takes the free end of a chain and reaches for the chain's other end with its other
// hand: a ring of three links is refused, one of four is closed. A hand taken twice is logged and
// goes to the later guard.
TEST_F(GuardTest, OnlyRingsOfMoreThanThreeLinksCloseAndADoubleTakenHandIsLogged) {
    // In the first row the newcomer is about 33.5 from the chain's last guard and 39.1 from its
    // first. In the second it is about 30.4 from the last, 46.1 from the first and 54.1 from the
    // middle one. The last guard is thus the nearest and becomes the target, while the first is
    // still within 70 for the other hand.
    const struct {
        std::vector<Vector3f> chain;
        Vector3f newcomer;
        bool closes;
    } cases[] = {
        {{{0.0f, 0.0f, 0.0f}, {40.0f, 0.0f, 0.0f}}, {25.0f, 0.0f, 30.0f}, false},
        {{{0.0f, 0.0f, 0.0f}, {40.0f, 0.0f, 0.0f}, {40.0f, 0.0f, 40.0f}}, {10.0f, 0.0f, 45.0f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chain.size() + 1);
        // A fresh pool for each row keeps the previous row's guards out of the search. The longer
        // row needs all five: three in the chain, the newcomer and the late guard.
        usePool(5);
        std::vector<Budl*> chain;
        for (const Vector3f& at : c.chain) chain.push_back(&guard(at));
        // Links both sides of each pair, which leaves free just the first guard's left hand and
        // the last guard's right hand.
        for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
            ActGuard::of(*chain[i])->right.set(chain[i + 1]);
            ActGuard::of(*chain[i + 1])->left.set(chain[i]);
        }
        for (Budl* b : chain) ActGuard::of(*b)->wait = true;
        Budl& newcomer = guard(c.newcomer);
        ActGuard& a = *ActGuard::of(newcomer);
        ASSERT_EQ(a.target.get(), chain.back());
        a.exec();
        EXPECT_EQ(a.left.get(), chain.back());
        EXPECT_EQ(a.right.get(), c.closes ? chain.front() : nullptr);
        EXPECT_EQ(ActGuard::of(*chain.front())->left.get(), c.closes ? &newcomer : nullptr);
        // The double take needs the first guard's left hand to be taken already, which is so only
        // in the closed ring.
        if (!c.closes) continue;
        Budl& late = guard(Vector3f{-30.0f, 0.0f, 0.0f});
        const int savedPrint = gsys->debugPrint;
        gsys->debugPrint = 1;
        t::StdoutCapture out;
        // Called directly, past the search, with 0 for the left hand. That hand still holds the
        // newcomer.
        ActGuard::of(late)->takeHand(*chain.front(), 0);
        const std::string logged = out.take();
        gsys->debugPrint = savedPrint;
        EXPECT_NE(logged.find("aiGuard: CANNOT HAPPEN !!!! left hand duplicates"), std::string::npos) << logged;
        EXPECT_EQ(ActGuard::of(*chain.front())->left.get(), &late);
    }
}

}  // namespace

namespace {

// Shooting at an enemy: the shooting motion's keys, then keeping between 100 and 220 away from it
// for 1.8 seconds.
class ShootTest : public t::BudletWorldTest {
protected:
    ShootTest() : BudletWorldTest(2, true) {}
    // Hands the action an animation key as a message, so the test decides when each key arrives
    // and no motion has to play.
    void key(int type) {
        Msg msg;
        msg.type = Msg::kAnimKey;
        msg.value = type;
        shoot_.procAnimMsg(*budl_, msg);
    }
    void SetUp() override {
        BudletWorldTest::SetUp();
        budl_ = budls_->birthBudl();
        ASSERT_NE(budl_, nullptr);
        budl_->resetForBirth(captain_);
        budl_->position = Vector3f{};
    }
    Budl* budl_ = nullptr;
    // Built without a Budl and run outside the Budl's own actions, so the test sets its budl
    // before init and calls cleanup itself.
    ActShootCreature shoot_{nullptr};
};

TEST_F(ShootTest, TheKeysAimAndShootThenItKeepsItsDistanceUntilItEnds) {
    shoot_.budl = budl_;
    Enemy enemy(Vector3f{0.0f, 0.0f, 50.0f});
    shoot_.init(&enemy);
    EXPECT_EQ(shoot_.exec(), Action::kContinue);
    EXPECT_EQ(shoot_.phase, ActShootCreature::kAiming);
    key(BaniKeyEvent::kFirstCue);
    shoot_.exec();
    EXPECT_EQ(shoot_.phase, ActShootCreature::kAfterKey);
    key(BaniKeyEvent::kFinished);
    shoot_.exec();
    EXPECT_LT(budl_->targetVelocity.z, 0.0f) << "too near: away from it";
    enemy.position = Vector3f{0.0f, 0.0f, 150.0f};
    shoot_.exec();
    EXPECT_EQ(budl_->targetVelocity.length(), 0.0f);
    enemy.position = Vector3f{0.0f, 0.0f, 300.0f};
    shoot_.exec();
    EXPECT_GT(budl_->targetVelocity.z, 0.0f) << "too far: towards it";
    // Three calls have run since the finishing key, at distances 50, 150 and 300. The time is
    // counted from that key: 1.8 * 30 = 54 ticks, within the 55 give or take 2 allowed.
    int ticks = 3;
    while (shoot_.exec() == Action::kContinue && ticks < 1000) ++ticks;
    EXPECT_NEAR(ticks, 55, 2) << "1.8 seconds at 30 ticks a second";
    shoot_.cleanup();
}

TEST_F(ShootTest, ACaptainsOrderAimsAtTheNearestEnemyWithinFiveHundredOrDoesNothing) {
    Enemies enemies;
    dayTekiMgr = &enemies;
    Enemy far(Vector3f{0.0f, 0.0f, 500.0f});
    Enemy near(Vector3f{0.0f, 0.0f, 300.0f});
    // At exactly 500 the enemy is already out of range, so the order finds no target and the first
    // exec is done.
    enemies.list = {&far};
    budl_->aiAction->start(TopAction::kShoot, captain_);
    // Taken once and read again after the second start, which relies on the Budl using the same
    // action object for both.
    auto* shoot = static_cast<ActShoot*>(budl_->aiAction->currentChild());
    EXPECT_TRUE(shoot->commanded);
    EXPECT_EQ(shoot->target.get(), nullptr);
    EXPECT_EQ(shoot->exec(), Action::kDone);
    enemies.list = {&far, &near};
    budl_->aiAction->start(TopAction::kShoot, captain_);
    EXPECT_EQ(shoot->target.get(), &near);
    // The action's target and the enemy manager are locals of this test, so both are let go before
    // they are destroyed.
    budl_->aiAction->abandonCurrent();
    dayTekiMgr = nullptr;
}

}  // namespace
