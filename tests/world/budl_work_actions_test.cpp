// The Budlet's work actions: fighting enemies and mushroom Budlets.
#include <gtest/gtest.h>

#include <cmath>

#include "game/port/coop_state.h"
#include "game/world/actions/act_attack.h"
#include "game/world/actions/act_crowd.h"
#include "game/world/actions/act_free.h"
#include "game/world/actions/act_work.h"
#include "game/world/actions/action.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_hooks.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/gen_objects.h"
#include "game/world/items/bomb_item.h"
#include "game/world/items/interaction.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/system/system.h"
#include "tests/world/budlet_world_test.h"
#include "tests/world/list_object_mgr.h"

namespace {

namespace t = ambrel::test;
constexpr float kFrame = 1.0f / 30.0f;
constexpr float kPi = 3.1415927f;

// An enemy that takes the attacks it is sent and loses their damage.
class Enemy final : public Creature {
public:
    Enemy() : Creature(&props()) {
        objType = ObjectKind::Teki;
        health = 100.0f;
    }
    static CreatureProp& props() {
        static CreatureProp p;
        return p;
    }
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override {}
    float getCentreRadius() override { return 10.0f; }
    bool isTargetable() override { return targetable; }
    bool acceptInteraction(Interaction& interaction) override {
        if (interaction.kind != Interaction::Attack) return false;
        const auto& attack = static_cast<InteractAttack&>(interaction);
        ++hits;
        lastDamage = attack.damage;
        health -= attack.damage;
        return true;
    }
    int hits = 0;
    float lastDamage = 0.0f;
    bool targetable = true;
};

using Enemies = ambrel::test::ListObjectMgr;

CreatureProp& bombProps() {
    static CreatureProp p;
    return p;
}

class WorkActionsTest : public t::BudletWorldTest {
protected:
    WorkActionsTest() : BudletWorldTest(kPool) {}
    void configure() override { gsys->frameRateMode = 2; }
    void SetUp() override {
        BudletWorldTest::SetUp();
        captain_->position = Vector3f{-200.0f, 0.0f, 0.0f};
        GenObjectDebug::weakJumpAttacks = 0;
    }
    void TearDown() override {
        GenObjectDebug::weakJumpAttacks = 0;
        dayTekiMgr = nullptr;
        BudletWorldTest::TearDown();
    }
    static void key(Budl& budl, int type) {
        BaniKeyEvent event;
        event.type = type;
        budl.animationKey(event);
    }

    Budl& born(int colour, const Vector3f& at) {
        Budl* budl = budls_->birthBudl();
        EXPECT_NE(budl, nullptr);
        budl->resetForBirth(captain_);
        budl->setColour(colour);
        budl->position = at;
        budl->startFormation(captain_);
        return *budl;
    }
    static void attack(Budl& budl, Creature& target) {
        budl.aiAction->start(TopAction::kAttack, &target);
        budl.mode = BudlMode::kAttack;
    }
    static ActJumpAttack& jumpAttack(Budl& budl) {
        return *static_cast<ActJumpAttack*>(budl.aiAction->child(TopAction::kAttack)->child(0));
    }
    static void tick(Budl& budl) {
        budl.doAI();
        budl.velocity = budl.targetVelocity;
        budl.position += budl.velocity * kFrame;
    }

    static constexpr int kPool = 8;
};

// A Budl sent at an enemy runs to it, swings and hits it once with its colour's attack power
// (next to nothing under the debug switch), then goes back to its captain.
TEST_F(WorkActionsTest, AnAttackingBudlHitsTheEnemyWithItsColoursPower) {
    struct Case {
        int colour;
        int debugSwitch;
        float damage;
    };
    for (const Case c : {Case{Budl::kBlue, 0, 10.0f}, Case{Budl::kRed, 0, 15.0f}, Case{Budl::kRed, 1, 0.001f}}) {
        SCOPED_TRACE(c.colour * 10 + c.debugSwitch);
        GenObjectDebug::weakJumpAttacks = c.debugSwitch;
        Enemy enemy;
        enemy.position = Vector3f{0.0f, 0.0f, 60.0f};
        Budl& budl = born(c.colour, Vector3f{});
        attack(budl, enemy);
        bool swung = false;
        for (int i = 0; i < 300 && enemy.hits == 0; ++i) {
            tick(budl);
            swung = swung || (budl.aiAction->current == TopAction::kAttack &&
                              jumpAttack(budl).state == ActJumpAttack::kGroundAttack);
        }
        EXPECT_TRUE(swung);
        ASSERT_EQ(enemy.hits, 1);
        EXPECT_FLOAT_EQ(enemy.lastDamage, c.damage);
        for (int i = 0; i < 60 && budl.aiAction->current == TopAction::kAttack; ++i) tick(budl);
        EXPECT_EQ(budl.mode, Budl::kFormation) << "back to the captain after the attack";
        EXPECT_EQ(enemy.hits, 1);
        budl.kill(false);
    }
}

// The swing's key: an enemy is hit only within 45 degrees of the Budl's facing, a mushroom Budl
// at any angle.
TEST_F(WorkActionsTest, TheGroundSwingHitsAnEnemyOnlyInFrontAndAMushroomBudlAtAnyAngle) {
    struct Case {
        bool mushroom;
        float facing;
        bool hit;
    };
    for (const Case c : {Case{false, 0.0f, true}, Case{false, 0.7f, true}, Case{false, 0.9f, false},
                         Case{false, kPi, false}, Case{true, kPi, true}}) {
        SCOPED_TRACE(testing::Message() << c.mushroom << " " << c.facing);
        Enemy enemy;
        enemy.position = Vector3f{0.0f, 0.0f, 15.0f};
        Budl* rival = c.mushroom ? &born(Budl::kBlue, Vector3f{0.0f, 0.0f, 15.0f}) : nullptr;
        if (rival != nullptr) rival->mushroomForm = 1;
        Creature& target = rival != nullptr ? static_cast<Creature&>(*rival) : enemy;
        const float healthBefore = target.health;
        Budl& budl = born(Budl::kBlue, Vector3f{});
        attack(budl, target);
        ActJumpAttack& act = jumpAttack(budl);
        budl.faceDirection = c.facing;
        act.state = ActJumpAttack::kGroundAttack;
        act.phase = ActJumpAttack::kActionKey;
        budl.aiAction->exec();
        EXPECT_EQ(act.phase == ActJumpAttack::kHitLanded, c.hit);
        EXPECT_EQ(act.missed, !c.hit);
        EXPECT_EQ(rival == nullptr ? enemy.hits == 1 : target.health < healthBefore, c.hit);
        budl.kill(false);
        if (rival != nullptr) rival->kill(false);
    }
}

// A Budl that would rather leap never swings from the ground, however close in front it is.
TEST_F(WorkActionsTest, ABudlThatPrefersToLeapNeverSwingsFromTheGround) {
    Enemy enemy;
    enemy.position = Vector3f{0.0f, 0.0f, 15.0f};
    Budl& budl = born(Budl::kBlue, Vector3f{});
    attack(budl, enemy);
    ActJumpAttack& act = jumpAttack(budl);
    act.preferLeap = true;
    for (int i = 0; i < 40 && act.state == ActJumpAttack::kApproach; ++i) {
        budl.faceDirection = 0.0f;
        budl.aiAction->exec();
        ASSERT_NE(act.state, ActJumpAttack::kGroundAttack) << "tick " << i;
    }
    EXPECT_EQ(act.state, ActJumpAttack::kLeapAim);
    EXPECT_EQ(enemy.hits, 0);
    budl.kill(false);
}

// Close in front of its target, a Budl that clings to something but stands on the ground holds
// still: it neither swings from the ground nor runs at the target.
TEST_F(WorkActionsTest, AClingingBudlCloseInFrontNeitherSwingsNorRuns) {
    Enemy enemy;
    enemy.position = Vector3f{0.0f, 0.0f, 15.0f};
    Budl& budl = born(Budl::kBlue, Vector3f{});
    attack(budl, enemy);
    ActJumpAttack& act = jumpAttack(budl);
    CollTriangle ground;
    budl.startStick(&enemy);
    budl.groundTriangle = &ground;
    act.state = ActJumpAttack::kApproach;
    budl.faceDirection = 0.0f;
    budl.targetVelocity = Vector3f{};
    budl.aiAction->exec();
    EXPECT_EQ(act.state, ActJumpAttack::kApproach);
    EXPECT_FLOAT_EQ(budl.targetVelocity.length(), 0.0f);
    budl.endStick();
    budl.groundTriangle = nullptr;
    budl.kill(false);
}

// A target out of reach (flying, unclung) makes the Budl look about once, then the attack ends;
// an ordinary Budl is no target outside two-captain play.
TEST_F(WorkActionsTest, AFlyingTargetOrAPlainBudlEndsTheAttack) {
    Enemy enemy;
    enemy.position = Vector3f{0.0f, 0.0f, 40.0f};
    enemy.flags |= Creature::kFlying;
    Budl& budl = born(Budl::kBlue, Vector3f{});
    attack(budl, enemy);
    tick(budl);
    auto* act = static_cast<ActAttack*>(budl.aiAction->child(TopAction::kAttack));
    EXPECT_TRUE(act->waiting);
    BaniKeyEvent end;
    budl.animationKey(end);
    tick(budl);
    EXPECT_NE(budl.aiAction->current, TopAction::kAttack);
    EXPECT_EQ(enemy.hits, 0);

    Budl& other = born(Budl::kRed, Vector3f{0.0f, 0.0f, 10.0f});
    attack(budl, other);
    tick(budl);
    EXPECT_NE(budl.aiAction->current, TopAction::kAttack);
}

// A thrown Budl coming down on an enemy that Budlets may cling to ends its flight and fights it;
// one that takes no clinging Budlets it does not fight.
TEST_F(WorkActionsTest, AThrownBudlFightsTheEnemyItComesDownOnWhenItIsAStickTarget) {
    for (const bool targetable : {true, false}) {
        SCOPED_TRACE(targetable);
        Enemy enemy;
        enemy.targetable = targetable;
        Budl& budl = born(Budl::kBlue, Vector3f{});
        budl.mode = Budl::kFree;
        budl.transit(BudlStateId::kFlying);
        budl.velocity = Vector3f{0.0f, -50.0f, 30.0f};
        Msg hit;
        hit.type = Msg::kCollide;
        hit.creature = &enemy;
        budl.currentState->procMsg(budl, hit);
        EXPECT_EQ(budl.mode == BudlMode::kAttack, targetable);
        budl.kill(false);
    }
}

// A settled follower that bumps into an enemy fights it at once; one still moving in keeps going.
TEST_F(WorkActionsTest, AFollowerTouchingAnEnemyAttacksIt) {
    for (const std::int16_t settle : {0, 1}) {
        Enemy enemy;
        Budl& budl = born(Budl::kYellow, Vector3f{});
        ASSERT_NE(budl.crowdAction(), nullptr);
        budl.crowdAction()->settleState = settle;
        budl.workByContact(enemy);
        EXPECT_EQ(budl.aiAction->current == TopAction::kAttack, settle == 1);
        EXPECT_EQ(budl.mode == BudlMode::kAttack, settle == 1);
        budl.kill(false);
    }
}

// A free Budl breaks off its idling for an enemy in reach only on a day with both enemy managers,
// and keeps asking while the idle act winds down.
TEST_F(WorkActionsTest, AFreeBudlLooksForWorkOnlyWithBothEnemyManagers) {
    struct Case {
        bool enemies, bosses;
        bool interrupted;
    };
    for (const Case c : {Case{true, false, false}, Case{false, true, false}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << "enemies " << c.enemies << " bosses " << c.bosses);
        Enemy enemy;
        enemy.position = Vector3f{0.0f, 0.0f, 30.0f};
        Enemies list;
        list.list = {&enemy};
        Enemies none;
        dayTekiMgr = c.enemies ? &list : nullptr;
        dayBossMgr = c.bosses ? &none : nullptr;
        Budl& budl = born(Budl::kRed, Vector3f{});
        budl.startFree(nullptr);
        auto* free = static_cast<ActFree*>(budl.aiAction->currentChild());
        free->select.waiting = false;
        free->select.act = ActFreeSelect::kRest;
        free->select.rest.init(nullptr);
        free->exec();
        EXPECT_EQ(free->select.interrupted, c.interrupted);
        EXPECT_EQ(free->select.rest.stopRequest, c.interrupted);
        if (c.interrupted) {
            // The rest winds down over frames; a stop request cleared meanwhile is made again.
            free->select.rest.stopRequest = false;
            free->exec();
            EXPECT_TRUE(free->select.rest.stopRequest);
        }
        dayTekiMgr = dayBossMgr = nullptr;
        budl.kill(false);
    }
}

// The pick grabs only at its key and only within 20 units; a miss fails at the motion's end. A
// yellow follower that walks into a free bomb goes to pick it up, a red one does not.
TEST_F(WorkActionsTest, APickGrabsOnlyNearAtItsKeyAndOnlyYellowFollowersGoForBombs) {
    for (const float gap : {10.0f, 30.0f}) {
        SCOPED_TRACE(gap);
        BombItem bomb(&bombProps());
        bomb.position = Vector3f{gap, 0.0f, 0.0f};
        Budl& budl = born(Budl::kYellow, Vector3f{});
        ActPick pick(&budl);
        pick.init(&bomb);
        Msg cue;
        cue.type = Msg::kAnimKey;
        cue.value = BaniKeyEvent::kFirstCue;
        pick.procAnimMsg(budl, cue);
        EXPECT_EQ(budl.heldObject == &bomb, gap < ActPick::kReach);
        cue.value = BaniKeyEvent::kFinished;
        pick.procAnimMsg(budl, cue);
        EXPECT_EQ(pick.exec(), gap < ActPick::kReach ? Action::kDone : Action::kFailed);
        if (budl.heldObject != nullptr) {
            InteractRelease letGo(&budl, 1.0f);
            bomb.acceptInteraction(letGo);
        }
        budl.kill(false);
    }
    captain_->lastStick = Vector3f{1.0f, 0.0f, 0.0f};  // the captain steers its party
    // Settled in the party or still moving in, a yellow follower takes a bomb it touches.
    for (const std::int16_t settle : {0, 1}) {
        for (const int colour : {Budl::kYellow, Budl::kRed}) {
            BombItem bomb(&bombProps());
            Budl& budl = born(colour, Vector3f{});
            budl.crowdAction()->settleState = settle;
            budl.workByContact(bomb);
            EXPECT_EQ(budl.aiAction->current == TopAction::kPickItem, colour == Budl::kYellow)
                << colour << " settle " << int(settle);
            budl.kill(false);
        }
    }
}

// A bomb carrier 130 from an enemy aims and throws after the aim time; at 100 it backs away and,
// having backed off long enough, goes to set the bomb down by the enemy.
TEST_F(WorkActionsTest, ABombCarrierThrowsFromAfarAndSetsTheBombDownWhenTooClose) {
    struct Case {
        float gap;
        std::int16_t state;
        float seconds;
    };
    for (const Case c : {Case{130.0f, ActPutBomb::kThrowing, 0.65f}, Case{100.0f, ActPutBomb::kSetDown, 1.5f}}) {
        SCOPED_TRACE(c.gap);
        Enemy enemy;
        enemy.position = Vector3f{0.0f, 0.0f, c.gap + enemy.getCentreRadius()};
        Enemies enemies;
        enemies.list = {&enemy};
        dayTekiMgr = &enemies;
        BombItem bomb(&bombProps());
        Budl& budl = born(Budl::kYellow, Vector3f{});
        InteractGrab grab(&budl);
        ASSERT_TRUE(bomb.acceptInteraction(grab));
        ActPutBomb put(&budl);
        put.init(nullptr);
        ASSERT_EQ(put.state, ActPutBomb::kAim);
        int ticks = 0;
        for (; ticks < 200 && put.state == ActPutBomb::kAim; ++ticks) {
            // Standing still: the test moves nobody.
            put.exec();
        }
        EXPECT_EQ(put.state, c.state);
        EXPECT_NEAR(float(ticks) * kFrame, c.seconds, 2.0f * kFrame);
        if (c.state == ActPutBomb::kThrowing) {
            key(budl, BaniKeyEvent::kFinished);
            put.motionDone = true;
            EXPECT_EQ(put.exec(), Action::kDone);
            EXPECT_EQ(budl.heldObject, nullptr);
            EXPECT_EQ(bomb.state(), BombItem::kThrown);
            EXPECT_GT(bomb.velocity.z, 0.0f) << "thrown toward the enemy";
        } else {
            InteractRelease letGo(&budl, 1.0f);
            bomb.acceptInteraction(letGo);
        }
        dayTekiMgr = nullptr;
        budl.kill(false);
    }
}

// The bomb command: with bomb control on, the key sends the captain's bomb carrier to throw at the
// cursor, pulled back to its farthest throw, or to drop the bomb when the cursor is nearer than a
// throw; with the setting off the key does nothing.
TEST_F(WorkActionsTest, TheBombCommandThrowsAtTheCursorOrDropsTheBomb) {
    const NaviHooks saved = naviHooks();
    NaviHooks hooks = saved;
    hooks.takeBombKey = [](int) { return true; };
    struct Case {
        int setting;
        float cursor;
        std::int16_t state;  // -1: not sent
    };
    for (const Case c :
         {Case{1, 10.0f, ActPutBomb::kDrop}, Case{1, 500.0f, ActPutBomb::kThrowing}, Case{0, 500.0f, -1}}) {
        SCOPED_TRACE(c.cursor);
        hooks.bombControl = c.setting != 0 ? +[] { return 1; } : +[] { return 0; };
        setNaviHooks(hooks);
        BombItem bomb(&bombProps());
        Budl& budl = born(Budl::kYellow, Vector3f{});
        InteractGrab grab(&budl);
        ASSERT_TRUE(bomb.acceptInteraction(grab));
        captain_->position = Vector3f{};
        captain_->cursorOffset = Vector3f{0.0f, 0.0f, c.cursor};
        captain_->commandBomb();
        if (c.state < 0) {
            EXPECT_EQ(budl.aiAction->current, TopAction::kCrowd);
        } else {
            ASSERT_EQ(budl.aiAction->current, TopAction::kPutBomb);
            EXPECT_EQ(budl.mode, BudlMode::kPutBomb);
            const auto& put = *static_cast<ActPutBomb*>(budl.aiAction->currentChild());
            EXPECT_EQ(put.state, c.state);
            if (c.state == ActPutBomb::kThrowing) {
                EXPECT_TRUE(put.throwAtPoint);
                EXPECT_NEAR(put.throwPoint.z, budl.parms().budlProps.p66.value, 0.01f);
            }
        }
        if (budl.heldObject != nullptr) {
            InteractRelease letGo(&budl, 1.0f);
            bomb.acceptInteraction(letGo);
        }
        budl.kill(false);
    }
    setNaviHooks(saved);

    // Whistled back, a carrier in bomb mode lets its bomb go, and the bomb is set.
    BombItem bomb(&bombProps());
    bomb.startAI(0);
    Budl& budl = born(Budl::kYellow, Vector3f{5.0f, 0.0f, 0.0f});
    InteractGrab grab(&budl);
    ASSERT_TRUE(bomb.acceptInteraction(grab));
    budl.aiAction->start(TopAction::kPutBomb, nullptr);
    budl.mode = BudlMode::kPutBomb;
    captain_->cursorOffset = Vector3f{};
    captain_->whistleAt(50.0f);
    EXPECT_EQ(budl.heldObject, nullptr);
    EXPECT_EQ(bomb.state(), BombItem::kSet);
    budl.kill(false);
}

// A drowning target that gets out on its own ends the rescue, with the rescuer glad, after the
// frame rate's number of ticks (80, 40 or 20).
TEST_F(WorkActionsTest, ARescueEndsOnceTheTargetStaysOutOfDanger) {
    EXPECT_EQ(ActRescue::surviveLimit(0), 80);
    EXPECT_EQ(ActRescue::surviveLimit(1), 40);
    EXPECT_EQ(ActRescue::surviveLimit(2), 20);
    Budl& rescuer = born(Budl::kBlue, Vector3f{});
    Budl& target = born(Budl::kRed, Vector3f{0.0f, 0.0f, 300.0f});
    ActRescue rescue(&rescuer);
    rescue.init(&target);
    int ticks = 0;
    while (ticks < 100 && rescue.exec() == Action::kContinue) ++ticks;
    EXPECT_EQ(ticks, ActRescue::surviveLimit(gsys->frameRateMode));
    EXPECT_EQ(rescuer.emotion, 6);
    ActRescue none(&rescuer);
    none.init(nullptr);
    EXPECT_EQ(none.exec(), Action::kFailed);
}

// A mushroom Budl gives up a chase more than 500 from its spore source and flocks again, and its
// action ends once the source is gone.
TEST_F(WorkActionsTest, AMushroomBudlFlocksNearItsSourceAndEndsWithIt) {
    Enemy source;
    source.position = Vector3f{600.0f, 0.0f, 0.0f};
    Budl& budl = born(Budl::kBlue, Vector3f{});
    ActKinoko act(&budl);
    act.init(&source);
    act.state = ActKinoko::kChase;
    EXPECT_EQ(act.exec(), Action::kContinue);
    EXPECT_EQ(act.state, ActKinoko::kFlock);
    EXPECT_GE(act.wanderTimer, 1.5f);
    EXPECT_LT(act.wanderTimer, 3.5f);
    EXPECT_NEAR(act.wanderDir.length(), 1.0f, 1e-4f);
    source.health = 0.0f;
    EXPECT_EQ(act.exec(), Action::kFailed);
}

}  // namespace
