/*
 * Checks the order in which an enemy's strategy starts, asks and finishes the actions of its
 * states, and how combined actions pass calls on to their children. Probe actions write their
 * calls into one shared log, which a test takes and empties after a step, so the expected lists
 * show order as well as number. Progress such as the current state, the state to return to and the
 * serial step is read from the enemy, not from the strategy or action. The last test lets an
 * action press a real creature and looks at the damage that arrives.
 */
#include "game/enemies/teki_strategy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_mgr.h"
#include "game/world/items/interaction.h"
#include "tests/support/test_system.h"

namespace {

// An action that records its calls and fires while its switch is on.
class Probe final : public TaiAction {
public:
    // The log is held by reference and shared between probes, so it has to outlive them; the
    // fixture owns it. A next of -1 means that firing leads to no other state.
    Probe(int next, std::string name, std::vector<std::string>& log)
        : TaiAction(next), name(std::move(name)), log(log) {}
    void start(BTeki& /*teki*/) override { log.push_back(name + ".start"); }
    void finish(BTeki& /*teki*/) override { log.push_back(name + ".finish"); }
    bool act(BTeki& /*teki*/) override {
        // Logged before the answer, so a probe that does not fire still shows that it was asked.
        log.push_back(name + ".act");
        return fires;
    }
    bool actByEvent(TekiEvent& event) override {
        log.push_back(name + ".event");
        // Needs both the switch and a wall event; a landing is logged but never fires.
        return fires && event.eventType == TekiEvent::kWall;
    }

    std::string name;
    std::vector<std::string>& log;
    bool fires = false;
};

// State 0 holds a, which leads nowhere, and b, which leads to state 1; state 1 holds c, which goes
// back. The states are given pointers to members of this object, so it must stay where it was
// built.
class TwoStates final : public TaiStrategy {
public:
    explicit TwoStates(std::vector<std::string>& log)
        : TaiStrategy(2, 0), a(-1, "a", log), b(1, "b", log), c(TaiAction::kReturnState, "c", log) {
        first.setAction(0, &a);
        first.setAction(1, &b);
        second.setAction(0, &c);
        setState(0, &first);
        setState(1, &second);
    }
    class State final : public TaiState {
    public:
        // The count is the number of action slots, filled from index 0 by setAction.
        explicit State(int count) : TaiState(count) {}
    };
    Probe a, b, c;
    State first{2}, second{1};
};

class TekiStrategyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Placed in memory from the game's allocator, so there is no matching delete. The pool of
        // one is enough for the single enemy of kind 0.
        mgr_ = new (gsys->alloc(sizeof(TekiMgr))) TekiMgr(1);
        tekiMgr = mgr_;
        teki_ = mgr_->newTeki(0);
        // A fatal failure in SetUp makes GoogleTest skip the test body, which uses teki_ without
        // checking it.
        ASSERT_NE(teki_, nullptr);
    }
    // Runs before the members are destroyed, so the global no longer points at the manager when
    // system_ goes away.
    void TearDown() override { tekiMgr = nullptr; }
    // The calls since the last look.
    std::vector<std::string> take() { return std::exchange(log_, {}); }

    ambrel::test::ScopedTestSystem system_;
    TekiMgr* mgr_ = nullptr;
    BTeki* teki_ = nullptr;
    std::vector<std::string> log_;
};

using Calls = std::vector<std::string>;

TEST_F(TekiStrategyTest, TransitionsFinishTheOldStateAndStartTheNewOneAtTheNextStep) {
    TwoStates strategy(log_);
    strategy.start(*teki_);
    // Starting the strategy only marks the start as pending; the actions' own start calls wait for
    // the first act, hence the empty log.
    EXPECT_TRUE(teki_->stateStartPending);
    EXPECT_EQ(take(), Calls{});

    // A fires without a next state: the scan goes on to b, which does not fire.
    strategy.a.fires = true;
    strategy.act(*teki_);
    EXPECT_EQ(take(), (Calls{"a.start", "b.start", "a.act", "b.act"}));
    EXPECT_EQ(teki_->tekiState, 0);

    // B fires: state 1, coming from 0; state 0 is finished, state 1 not yet started.
    strategy.b.fires = true;
    strategy.act(*teki_);
    EXPECT_EQ(take(), (Calls{"a.act", "b.act", "a.finish", "b.finish"}));
    EXPECT_EQ(teki_->tekiState, 1);
    EXPECT_EQ(teki_->returnState, 0);
    EXPECT_TRUE(teki_->stateStartPending);

    // Next step: state 1 starts, then acts; c goes back where the enemy came from.
    strategy.c.fires = true;
    strategy.act(*teki_);
    EXPECT_EQ(take(), (Calls{"c.start", "c.act", "c.finish"}));
    EXPECT_EQ(teki_->tekiState, 0);
    // The return state is now the one just left, so the two states have changed places.
    EXPECT_EQ(teki_->returnState, 1);

    // Events are scanned against the current state even before its start has run.
    strategy.a.fires = false;
    TekiEvent landed(TekiEvent::kLanded, teki_);
    strategy.eventPerformed(landed);
    EXPECT_EQ(take(), (Calls{"a.event", "b.event"}));
    TekiEvent wall(TekiEvent::kWall, teki_);
    strategy.eventPerformed(wall);
    // B is still switched on and fires on the wall. State 0's actions are finished although their
    // start was still pending, so finish can come without a start before it.
    EXPECT_EQ(take(), (Calls{"a.event", "b.event", "a.finish", "b.finish"}));
    EXPECT_EQ(teki_->tekiState, 1);
    EXPECT_EQ(teki_->returnState, 0);
}

TEST_F(TekiStrategyTest, CombinedActionsAskTheirChildrenAsTheirRulesSay) {
    Probe first(-1, "1", log_), second(-1, "2", log_), third(-1, "3", log_);
    TaiAndAction both(-1, &first, &second);
    EXPECT_FALSE(both.act(*teki_));
    EXPECT_EQ(take(), (Calls{"1.act", "2.act"}));  // the second is asked although the first failed
    TekiEvent wall(TekiEvent::kWall, teki_);
    first.fires = second.fires = true;
    EXPECT_TRUE(both.act(*teki_));
    // Both children would fire on this wall event, yet the combination does not pass events on to
    // them.
    EXPECT_FALSE(both.actByEvent(wall));

    TaiNotAction inverse(-1, &third);
    EXPECT_TRUE(inverse.act(*teki_));
    third.fires = true;
    EXPECT_FALSE(inverse.act(*teki_));
    EXPECT_FALSE(inverse.actByEvent(wall));

    first.fires = false;
    // The last argument is the condition and is asked first. It fails, so the other child is not
    // asked, although its switch is still on.
    TaiDependenceAction gated(-1, &second, &first);
    take();
    EXPECT_FALSE(gated.act(*teki_));
    EXPECT_EQ(take(), Calls{"1.act"});

    // The serial action steps through its children; the last one keeps it firing.
    first.fires = second.fires = true;
    TaiSerialAction serial(1, 2);
    serial.setAction(0, &first);
    serial.setAction(1, &second);
    serial.start(*teki_);
    take();
    // The first child fires, but that only starts the second one; the serial action itself does
    // not fire yet.
    EXPECT_FALSE(serial.act(*teki_));
    EXPECT_EQ(take(), (Calls{"1.act", "2.start"}));
    EXPECT_TRUE(serial.act(*teki_));
    EXPECT_TRUE(serial.act(*teki_));
    EXPECT_EQ(take(), (Calls{"2.act", "2.act"}));
    // The step stays at the last child, index 1, however often that child fires.
    EXPECT_EQ(teki_->serialStep, 1);

    TaiActionStateAction reached(-1, 2);
    // The action waits for the value 2 given above, so 5 does not fire it.
    teki_->actionState = 5;
    reached.start(*teki_);
    EXPECT_FALSE(reached.act(*teki_));
    teki_->actionState = 2;
    EXPECT_TRUE(reached.act(*teki_));
    TaiWallCollisionAction walls(-1);
    EXPECT_TRUE(walls.actByEvent(wall));
    TekiEvent landed(TekiEvent::kLanded, teki_);
    EXPECT_FALSE(walls.actByEvent(landed));
    EXPECT_FALSE(walls.hasNextState());
    // Going back counts as having a next state, although the target is known only at run time.
    EXPECT_TRUE(TaiWallCollisionAction(TaiAction::kReturnState).hasNextState());
}

// A creature that keeps the presses it receives.
class Pressed final : public Creature {
public:
    explicit Pressed(CreatureProp* props) : Creature(props) {}
    bool acceptInteraction(Interaction& interaction) override {
        // The kind is checked before the cast, since only a press has the damage field; other
        // interactions are accepted without a record.
        if (interaction.kind == Interaction::Press) damages.push_back(static_cast<InteractPress&>(interaction).damage);
        return true;
    }
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override {}
    std::vector<float> damages;
};

TEST_F(TekiStrategyTest, BangingPressesWhatTheEnemyRunsIntoAndFiresOnlyThen) {
    // The enemy is of kind 0, so its attack power comes from parameter set 0.
    mgr_->parameters[0]->params.setF(TekiParameters::kAttackPower, 7.5f);
    CreatureProp props;
    Pressed other(&props);
    TaiBangingAction banging(-1);
    const struct {
        std::int32_t type;
        bool fires;
    } cases[] = {{TekiEvent::kLanded, false},
                 {TekiEvent::kCollided, true},
                 {TekiEvent::kWall, false},
                 {TekiEvent::kPressed, false},
                 {TekiEvent::kMessage, false}};
    for (const auto& c : cases) {
        // Without this the 7.5 from the collision would still be there in the cases after it.
        other.damages.clear();
        TekiEvent event(c.type, teki_, &other);
        EXPECT_EQ(banging.actByEvent(event), c.fires) << c.type;
        // One press of exactly 7.5 for a collision and none otherwise, even though the other
        // creature is passed with each event.
        EXPECT_EQ(other.damages, c.fires ? std::vector<float>{7.5f} : std::vector<float>{}) << c.type;
    }
    EXPECT_FALSE(banging.hasNextState());
}

}  // namespace
