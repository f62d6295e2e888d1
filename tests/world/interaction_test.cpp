// Interactions: what a Budl accepts by kind, invincibility and state; what items and any creature
// do with theirs; the delivery rule.
#include "game/world/items/interaction.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/world/actions/act_work.h"
#include "game/world/actions/action.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/stage_info.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/weeds.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/output_capture.h"
#include "tests/support/test_system.h"
#include "tests/world/budlet_world_test.h"

namespace {

namespace t = ambrel::test;
using S = BudlStateId;

// The rule functions set in SetUp capture nothing, so the values they return have to live outside
// the fixture. They are read at each call, so a test can change the answer between two
// interactions. They also outlive a test, which must put them back to 0.
int invincibleSetting = 0;
int breakableSetting = 0;

// Every test gets a Budl pool, a fresh player state and rules that answer from the two settings
// above.
class InteractionTest : public t::BudletWorldTest {
protected:
    InteractionTest() : BudletWorldTest(kPool, true) {}
    void configure() override {
        gsys->debugPrint = 1;  // the receivers' lines are read
    }
    void SetUp() override {
        BudletWorldTest::SetUp();
        // The copy is taken before the rule is replaced and put back in TearDown, because the
        // rules are shared by all Budls and would otherwise leak into other tests.
        savedRules_ = Budl::rules;
        Budl::rules.invincible = [] { return invincibleSetting; };
        ItemCreature::rules.breakableGates = [] { return breakableSetting; };
        player_.initGame();
        playerState = &player_;
    }
    // The global player state points at a member of this fixture, so it is cleared before the base
    // takes its own parts down.
    void TearDown() override {
        playerState = nullptr;
        Budl::rules = savedRules_;
        ItemCreature::rules = ItemRules{};
        BudletWorldTest::TearDown();
    }

    // The state is written straight into the Budl with no transition, so a row can begin in any
    // state without passing through the ones before it. The health of 100 is what the damage
    // numbers in the tests count from.
    Budl& born(int colour, int state) {
        Budl* budl = budls_->birthBudl();
        EXPECT_NE(budl, nullptr);
        budl->resetForBirth(captain_);
        budl->setColour(colour);
        budl->health = 100.0f;
        budl->stateId = state;
        return *budl;
    }

    static constexpr int kPool = 8;
    BudlRules savedRules_;
    PlayerState player_;
};

enum class Kind { Attack, BigAttack, Bomb, Bubble, Fire, Flick, Kill, Press, Spore, Swallow, ThrowAway, Wind };

// Builds the interaction for a kind with fixed strengths and returns whether the target accepted
// it. The interaction is a local that ends with the call, so a test can look only at what the
// target kept.
bool send(Kind kind, Creature& target, Creature* sender) {
    switch (kind) {
        case Kind::Attack: {
            InteractAttack i(sender, 10.0f, nullptr, 0);
            return target.acceptInteraction(i);
        }
        // The same interaction as a plain attack, but 500 is more than the 100 health a Budl is
        // born with, so it leads to the dying state.
        case Kind::BigAttack: {
            InteractAttack i(sender, 500.0f, nullptr, 0);
            return target.acceptInteraction(i);
        }
        case Kind::Bomb: {
            InteractBomb i(sender, 10.0f);
            return target.acceptInteraction(i);
        }
        case Kind::Bubble: {
            InteractBubble i(sender, 200.0f);
            return target.acceptInteraction(i);
        }
        case Kind::Fire: {
            InteractFire i(sender, 1.0f);
            return target.acceptInteraction(i);
        }
        // Power 150 and damage 5, with the target's own facing as the direction, so the sender's
        // position does not decide where it flies.
        case Kind::Flick: {
            InteractFlick i(sender, 150.0f, 5.0f, InteractFlick::kOwnFacing);
            return target.acceptInteraction(i);
        }
        case Kind::Kill: {
            InteractKill i(sender, 0);
            return target.acceptInteraction(i);
        }
        case Kind::Press: {
            InteractPress i(sender, 10.0f);
            return target.acceptInteraction(i);
        }
        case Kind::Spore: {
            InteractSpore i(sender);
            return target.acceptInteraction(i);
        }
        case Kind::Swallow: {
            InteractSwallow i(sender, 0, nullptr);
            return target.acceptInteraction(i);
        }
        case Kind::ThrowAway: {
            InteractThrowAway i(sender);
            return target.acceptInteraction(i);
        }
        case Kind::Wind: {
            InteractWind i(sender, Vector3f{0.0f, 50.0f, 100.0f}, 0);
            return target.acceptInteraction(i);
        }
    }
    // Every kind returns from its own case, so this is reached only by a value outside the enum.
    return false;
}

// Interaction kind x invincibility x Budl state (and colour where it matters): accepted or
// refused, the state the Budl is left in, and whether it left the pool.
TEST_F(InteractionTest, BudlAcceptanceTable) {
    // Not a state: it marks the rows where the pool must shrink by one and the Budl may not be
    // looked at again.
    constexpr int kKilled = -1;
    struct Case {
        Kind kind;
        int invincible;
        int colour;
        int state;
        bool accepted;
        int after;  // kKilled: the Budl went back to the pool
    };
    // In these rows invincibility refuses attacks, bombs, bubbles, fire, presses and swallowing,
    // while flicks, spores, wind and kills still get through. Colour matters for two kinds: blue
    // refuses the bubble and red the fire. A refused row also checks that the state is unchanged.
    const Case cases[] = {
        {Kind::Attack, 0, Budl::kRed, S::kNormal, true, S::kNormal},
        {Kind::Attack, 1, Budl::kRed, S::kNormal, false, S::kNormal},
        {Kind::Attack, 0, Budl::kRed, S::kFlick, false, S::kFlick},
        {Kind::Attack, 0, Budl::kRed, S::kDying, false, S::kDying},
        {Kind::BigAttack, 0, Budl::kRed, S::kNormal, true, S::kDying},
        {Kind::Bomb, 0, Budl::kRed, S::kNormal, true, S::kFlick},
        {Kind::Bomb, 1, Budl::kRed, S::kNormal, false, S::kNormal},
        {Kind::Bomb, 0, Budl::kRed, S::kFlick, false, S::kFlick},
        {Kind::Bomb, 0, Budl::kBlue, S::kDrown, false, S::kDrown},
        {Kind::Bubble, 0, Budl::kRed, S::kNormal, true, S::kBubble},
        {Kind::Bubble, 0, Budl::kBlue, S::kNormal, false, S::kNormal},
        {Kind::Bubble, 1, Budl::kYellow, S::kNormal, false, S::kNormal},
        {Kind::Bubble, 0, Budl::kYellow, S::kBubble, false, S::kBubble},
        {Kind::Fire, 0, Budl::kRed, S::kNormal, false, S::kNormal},
        {Kind::Fire, 0, Budl::kYellow, S::kNormal, true, S::kNormal},
        {Kind::Fire, 1, Budl::kYellow, S::kNormal, false, S::kNormal},
        {Kind::Flick, 1, Budl::kRed, S::kNormal, true, S::kFlick},
        {Kind::Flick, 0, Budl::kRed, S::kFlick, false, S::kFlick},
        {Kind::Flick, 0, Budl::kRed, S::kDead, false, S::kDead},
        {Kind::Press, 0, Budl::kRed, S::kNormal, true, S::kPressed},
        {Kind::Press, 1, Budl::kRed, S::kNormal, false, S::kNormal},
        {Kind::Press, 0, Budl::kRed, S::kPressed, false, S::kPressed},
        {Kind::Spore, 1, Budl::kRed, S::kNormal, true, S::kKinokoChange},
        {Kind::Spore, 0, Budl::kRed, S::kDying, false, S::kDying},
        {Kind::ThrowAway, 0, Budl::kRed, S::kNormal, true, S::kFallTolm},
        {Kind::Wind, 1, Budl::kRed, S::kNormal, true, S::kFlown},
        {Kind::Wind, 0, Budl::kRed, S::kDrown, false, S::kDrown},
        {Kind::Wind, 0, Budl::kRed, S::kFlown, false, S::kFlown},
        {Kind::Swallow, 1, Budl::kRed, S::kNormal, false, S::kNormal},
        {Kind::Swallow, 0, Budl::kRed, S::kNormal, true, kKilled},
        {Kind::Kill, 1, Budl::kRed, S::kNormal, true, kKilled},
    };
    t::StdoutCapture quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " invincible " << c.invincible << " state "
                                        << c.state << " colour " << c.colour);
        invincibleSetting = c.invincible;
        Budl& budl = born(c.colour, c.state);
        // Counted after the birth, so a swallowed or killed Budl shows as exactly one fewer.
        const int live = budls_->getSize();
        EXPECT_EQ(send(c.kind, budl, captain_), c.accepted);
        if (c.after == kKilled) {
            EXPECT_EQ(budls_->getSize(), live - 1);
        } else {
            EXPECT_EQ(budls_->getSize(), live);
            EXPECT_EQ(budl.currentStateId(), c.after);
            // The survivors go back by hand: the 31 rows would otherwise run out of the 8 places
            // in the pool. A Budl that the interaction killed is already back and must not be
            // killed twice.
            budl.kill(false);
        }
    }
    invincibleSetting = 0;
}

// Spores switch the Budl's behaviour to the mushroom action, which flocks around the spreader.
TEST_F(InteractionTest, SporesStartTheMushroomActionAroundTheirSource) {
    t::StdoutCapture quiet;
    Budl& budl = born(Budl::kRed, S::kNormal);
    ASSERT_NE(budl.aiAction, nullptr);
    EXPECT_TRUE(send(Kind::Spore, budl, captain_));
    EXPECT_EQ(budl.aiAction->current, TopAction::kKinoko);
    // The cast is right only because the mushroom action is the running child, which the check
    // above looks at.
    auto* mushroom = static_cast<ActKinoko*>(budl.aiAction->currentChild());
    EXPECT_EQ(mushroom->source.get(), captain_);
    EXPECT_EQ(mushroom->state, ActKinoko::kFlock);
    // The spreader is kept in two places, on the action and on the Budl itself, and both must name
    // the sender.
    EXPECT_EQ(budl.sporeSource, captain_);
}

// Damage and the side marks: an attack takes health, a red Budl in fire marks result flag 39 each
// time, a flick with the own-facing direction throws the Budl along its facing.
TEST_F(InteractionTest, BudlReceiversApplyTheirFields) {
    t::StdoutCapture quiet;
    Budl& budl = born(Budl::kRed, S::kNormal);
    EXPECT_TRUE(send(Kind::Attack, budl, captain_));
    // 100 - 10 = 90. The checks below go on from this value, so their order matters.
    EXPECT_FLOAT_EQ(budl.health, 90.0f);
    EXPECT_LT(budl.lifeGauge.targetFraction, 1.0f);

    // Refused and still not without effect: the red Budl takes no damage, yet the result flag is
    // set.
    EXPECT_FALSE(send(Kind::Fire, budl, captain_));
    EXPECT_EQ(player_.resultFlags.state(39), ResultFlags::kOn);

    budl.faceDirection = 1.25f;
    EXPECT_TRUE(send(Kind::Flick, budl, captain_));
    EXPECT_FLOAT_EQ(budl.flickAngle, 1.25f);
    EXPECT_FLOAT_EQ(budl.flickPower, 150.0f);
    // 90 - 5 = 85, which also shows that the refused fire took nothing.
    EXPECT_FLOAT_EQ(budl.health, 85.0f);

    quiet.take();
    t::StdoutCapture capture;
    // The Budl is still in the flick state from the first flick, so a second one is refused and
    // says so.
    EXPECT_FALSE(send(Kind::Flick, budl, captain_));
    EXPECT_NE(capture.take().find("already flicked"), std::string::npos);

    t::StdoutCapture battle;  // the press prints with the battle receivers
    // A press is accepted even during a flick, and the printed life is the value after the damage:
    // 85 - 10 = 75.
    EXPECT_TRUE(send(Kind::Press, budl, captain_));
    EXPECT_NE(battle.take().find("interactBattle: >>> budl pressed : life is 75.0 (damage 10.0)"), std::string::npos);
}

// Items: an item's attack is refused unless it is a gate; a gate of 3 stages and 300 health loses
// its first stage at 200, and one blow from 300 to 0 loses all three; a bomb gate answers attacks
// only with breakable gates on.
TEST_F(InteractionTest, GatesBreakByStages) {
    t::StdoutCapture quiet;
    ItemMgr items;
    // The global points at a local of this test, so it is cleared again at the end.
    itemMgr = &items;
    ItemCreature* rock = items.birth(17);
    ItemCreature* gate = items.birth(22);
    ItemCreature* bombGate = items.birth(24);
    ASSERT_NE(gate, nullptr);
    // 300 health over 3 stages makes 100 a stage, so the stages are lost at 200, 100 and 0.
    for (ItemCreature* g : {gate, bombGate}) {
        g->maxHealth = g->health = 300.0f;
        g->stageCount = 3;
    }
    {
        InteractAttack attack(captain_, 50.0f, nullptr, 0);
        EXPECT_FALSE(rock->acceptInteraction(attack));
        EXPECT_TRUE(gate->acceptInteraction(attack));
        // The first 50 leaves 250, still within the first stage; the second reaches 200 exactly,
        // and that already loses it.
        EXPECT_EQ(gate->currStage, 0);
        EXPECT_TRUE(gate->acceptInteraction(attack));
        EXPECT_EQ(gate->currStage, 1);
        // A refused attack must leave the health alone, so the later 250 comes from the one
        // accepted attack: 300 - 50.
        EXPECT_FALSE(bombGate->acceptInteraction(attack));
        EXPECT_FLOAT_EQ(bombGate->health, 300.0f);
        breakableSetting = 1;
        EXPECT_TRUE(bombGate->acceptInteraction(attack));
        breakableSetting = 0;
        EXPECT_FLOAT_EQ(bombGate->health, 250.0f);
    }
    {
        // The two attacks left the gate at 200 and stage 1, so both values are set back to make
        // the next blow start from an unbroken gate.
        gate->health = 300.0f;
        gate->currStage = 0;
        InteractAttack blow(captain_, 300.0f, nullptr, 0);
        EXPECT_TRUE(gate->acceptInteraction(blow));
        EXPECT_EQ(gate->currStage, 3);
        EXPECT_FLOAT_EQ(gate->health, 0.0f);
        quiet.take();
        t::StdoutCapture capture;
        // All 3 stages are gone, so the gate refuses any further blow, and its line shows the
        // stage reached against the stage count.
        EXPECT_FALSE(gate->acceptInteraction(blow));
        EXPECT_NE(capture.take().find("itemMgr: zannen : 3 >= 3"), std::string::npos);
    }
    itemMgr = nullptr;
}

// Grab and release link a bomb and its holder both ways, and only the first grab holds it.
TEST_F(InteractionTest, GrabAndReleaseABomb) {
    t::StdoutCapture quiet;
    ItemMgr items;
    itemMgr = &items;
    ItemCreature* bomb = items.birth(ObjectKind::Bomb);
    Budl& holder = born(Budl::kYellow, S::kNormal);
    Budl& other = born(Budl::kYellow, S::kNormal);
    InteractGrab grab(&holder);
    EXPECT_TRUE(bomb->acceptInteraction(grab));
    // Both directions of the link are checked here and again after the release, because a
    // half-cleared link would leave one side pointing at the other.
    EXPECT_EQ(bomb->heldBy.get(), &holder);
    EXPECT_EQ(holder.heldObject, bomb);
    InteractGrab second(&other);
    // The bomb already has a holder, so the second Budl is refused and the first keeps it.
    EXPECT_FALSE(bomb->acceptInteraction(second));

    holder.velocity = Vector3f{1.0f, 0.0f, 0.0f};
    InteractRelease release(&holder, 1.0f);
    EXPECT_TRUE(bomb->acceptInteraction(release));
    EXPECT_EQ(bomb->heldBy.get(), nullptr);
    EXPECT_EQ(holder.heldObject, nullptr);
    // The holder moves along x only, so the upward speed comes from the release itself: 100 for a
    // strength of 1.0.
    EXPECT_FLOAT_EQ(bomb->velocity.y, 100.0f);
    itemMgr = nullptr;
}

// A flick shakes a creature off what it sticks to and off the rope it holds, which forgets it.
TEST_F(InteractionTest, AFlickShakesACreatureOffItsStickAndItsRope) {
    t::StdoutCapture quiet;
    ItemMgr items;
    itemMgr = &items;
    ItemCreature* rope = items.birth(ObjectKind::Rope);
    ItemCreature* holdFast = items.birth(ItemMgr::kFulcrum);
    ItemCreature* rider = items.birth(ItemMgr::kFulcrum);
    ASSERT_TRUE(rope != nullptr && holdFast != nullptr && rider != nullptr);
    // Starting on the rope links both ways: the rider knows its rope, and the rope lists the
    // rider.
    rider->startRope(*rope, Vector3f{0.0f, 100.0f, 0.0f}, 50.0f, 0.5f);
    ASSERT_EQ(rope->ropeRiders, rider);
    rider->stickTarget = holdFast;  // stuck to it by body, in no carrying slot
    rider->carrySlot = Creature::kNoCarrySlot;
    // There is no sender, so the receiver has to manage without one; the direction is the rider's
    // own facing.
    InteractFlick flick(nullptr, 150.0f, 5.0f, InteractFlick::kOwnFacing);
    EXPECT_TRUE(rider->acceptInteraction(flick));
    EXPECT_EQ(rider->stickTarget, nullptr);
    EXPECT_EQ(rider->rope, nullptr);
    // The rope's list must forget the rider too, or it would lead to a creature that no longer
    // holds on.
    EXPECT_EQ(rope->ropeRiders, nullptr);
    itemMgr = nullptr;
}

}  // namespace

namespace {

// A grass or rock generator lives while its count is not zero, whatever its health.
TEST_F(InteractionTest, GeneratorsOfGrassAndRocksLiveWhileTheyHaveAny) {
    t::StdoutCapture quiet;
    ItemMgr items;
    for (int kind : {ItemMgr::kRockGen, ItemMgr::kGrassGen}) {
        // The cast doubles as a check that both kinds are born as patch items, the type that
        // carries the count.
        auto* gen = dynamic_cast<PatchItem*>(items.birth(kind));
        ASSERT_NE(gen, nullptr);
        // Health and count are set to disagree each time: no health with 3 left is alive, and
        // health 10 with none left is not. The answer therefore shows which of the two is read.
        gen->health = 0.0f;
        gen->aliveCount = 3;
        EXPECT_TRUE(gen->isAlive()) << kind;
        gen->aliveCount = 0;
        gen->health = 10.0f;
        EXPECT_FALSE(gen->isAlive()) << kind;
    }
    ItemCreature* rock = items.birth(17);
    rock->health = 0.0f;
    EXPECT_FALSE(rock->isAlive()) << "other items live by their health";
}

}  // namespace
