// The Budlet's work actions: fighting enemies and mushroom Budlets.
#include <gtest/gtest.h>

#include <cmath>

#include "game/port/coop_state.h"
#include "game/world/actions/act_attack.h"
#include "game/world/actions/act_crowd.h"
#include "game/world/actions/action.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/gen_objects.h"
#include "game/world/items/interaction.h"
#include "src/sysBrisel/system/system.h"
#include "tests/world/budlet_world_test.h"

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
};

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
        BudletWorldTest::TearDown();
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

// A settled follower that bumps into an enemy fights it at once.
TEST_F(WorkActionsTest, AFollowerTouchingAnEnemyAttacksIt) {
    Enemy enemy;
    Budl& budl = born(Budl::kYellow, Vector3f{});
    ASSERT_NE(budl.crowdAction(), nullptr);
    budl.crowdAction()->settleState = 1;
    budl.workByContact(enemy);
    EXPECT_EQ(budl.aiAction->current, TopAction::kAttack);
    EXPECT_EQ(budl.mode, BudlMode::kAttack);
}

}  // namespace
