// The items' shared state machine (arrows, events, flags, transits) and the sluice gate's graph
// on it: a gate lowers once per stage broken, queues a second break, shakes on a hit and opens.
#include "game/world/items/simple_ai.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/items/interaction.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/sluice_ai.h"
#include "tests/support/panic_catcher.h"

namespace {

namespace t = ambrel::test;

// The one property block behind every item built here. As a function static it outlives the
// fixtures, so the pointer given to an item stays valid, but whatever a test wrote into it would
// still be there for the next test.
CreatureProp& sharedProps() {
    static CreatureProp shared;
    return shared;
}

// The log all Record actions share. It lasts for the whole run, so a fixture that compares it has
// to clear it first.
std::vector<std::string>& trail() {
    static std::vector<std::string> lines;
    return lines;
}

// Appends its label on each call, which turns the order of entry, exec and exit calls into a list
// that can be compared.
struct Record : SAIAction {
    explicit Record(std::string what) : what(std::move(what)) {}
    void invoke(ItemCreature& /*item*/) override { trail().push_back(what); }
    std::string what;
};

// A condition the test switches by hand; it starts false, so an arrow that holds it is closed
// until holds is set.
struct Flag : SAICondition {
    bool satisfy(ItemCreature& /*item*/) override { return holds; }
    bool holds = false;
};

SAIMsg user(int value) {
    SAIMsg m;
    m.type = SAIMsg::kUser;
    m.user = value;
    return m;
}

// Types 0 and 1 reach the done and action0 events in the case table below; 7 reaches no arrow
// there.
SAIMsg key(std::uint32_t type) {
    SAIMsg m;
    m.type = SAIMsg::kAnimKey;
    m.keyType = type;
    return m;
}

// Gives -1 when the item has no current state, an id no state here uses, so a missing state fails
// a comparison instead of dereferencing null.
int stateOf(const ItemCreature& item) { return item.sai.currState != nullptr ? item.sai.currState->id : -1; }

class SimpleAITest : public ::testing::Test {
protected:
    void SetUp() override { trail().clear(); }

    ItemCreature item{&sharedProps()};
    // The states and arrows are handed the addresses of these members, which outlive the SimpleAI
    // local to each test.
    Record enter0{"enter 0"}, exec0{"exec 0"}, exit0{"exit 0"};
    Record enter1{"enter 1"}, exec1{"exec 1"};
    Record enter2{"enter 2"};
    SAIUserEvent user0{0};
    SAIUserEvent user1{1};
};

TEST_F(SimpleAITest, AnOpenArrowLeavesAtTheNextFrameAfterTheOldStatesExec) {
    SimpleAI ai(4);
    ai.addState(0, &enter0, &exec0, &exit0);
    ai.addState(1, 5, &enter1, &exec1);
    // With no event the arrow waits for no message, so exec alone can take it.
    ai.addArrow(0, nullptr, 1);
    item.sai.ai = &ai;
    ai.transit(item, 0);
    EXPECT_EQ(stateOf(item), 0);
    ai.exec(item);
    EXPECT_EQ(stateOf(item), 1);
    EXPECT_EQ(item.motion, 5);
    EXPECT_EQ(ai.previousId, 0);
    // The frame that left state 0 still runs state 0's exec, after state 1's entry.
    EXPECT_EQ(trail(), (std::vector<std::string>{"enter 0", "exit 0", "enter 1", "exec 0"}));
    // State 1 has no arrow, so this frame runs its exec and nothing else.
    ai.exec(item);
    EXPECT_EQ(trail().back(), "exec 1");
}

TEST_F(SimpleAITest, EventsFireTheirArrowsOnlyForTheirOwnMessages) {
    struct Case {
        const char* name;
        SAIMsg msg;
        int expected;
    };
    SAIMsg bounce;
    bounce.type = SAIMsg::kBounce;
    SAIMsg ground;
    ground.type = SAIMsg::kGround;
    // Each arrow leads to a state of its own, so the id reached tells which event fired; 0 means
    // that none did.
    const Case cases[] = {
        {"user 0", user(0), 1},      {"user 1 is not user 0", user(1), 2}, {"motion done", key(0), 3},
        {"action key 0", key(1), 4}, {"another key", key(7), 0},           {"bounce", bounce, 5},
        {"ground", ground, 6},
    };
    SimpleAI ai(8);
    for (int id = 0; id < 7; ++id) ai.addState(id, -1, nullptr, nullptr);
    ai.addArrow(0, &user0, 1);
    ai.addArrow(0, &user1, 2);
    ai.addArrow(0, &SAIEvents::done, 3);
    ai.addArrow(0, &SAIEvents::action0, 4);
    ai.addArrow(0, &SAIEvents::bounce, 5);
    ai.addArrow(0, &SAIEvents::ground, 6);
    item.sai.ai = &ai;
    for (const Case& c : cases) {
        // Only state 0 has arrows, so the item goes back there before each message, wherever the
        // last case left it.
        ai.transit(item, 0);
        ai.procMsg(item, c.msg);
        EXPECT_EQ(stateOf(item), c.expected) << c.name;
    }
}

TEST_F(SimpleAITest, ArrowsSharingAnEventKeepTheirOwnFlagsAndTheFirstOpenOneWins) {
    SimpleAI ai(4);
    ai.addState(0, &enter0, nullptr, &exit0);
    ai.addState(1, -1, &enter1, nullptr);
    ai.addState(2, -1, &enter2, nullptr);
    Flag blocked;
    // The condition hangs on the arrow that addArrow returns, not on user0, which both arrows
    // share; the second arrow therefore stays open while this one is closed.
    ai.addArrow(0, &user0, 1)->addCondition(&blocked);
    ai.addArrow(0, &user0, 2);
    item.sai.ai = &ai;
    ai.transit(item, 0);
    ai.procMsg(item, user(0));
    EXPECT_EQ(stateOf(item), 2);  // the first arrow's condition failed
    blocked.holds = true;
    // Now both arrows are open, and the one added first wins: state 1, not 2.
    ai.transit(item, 0);
    ai.procMsg(item, user(0));
    EXPECT_EQ(stateOf(item), 1);
}

TEST_F(SimpleAITest, EnteringTheCurrentStateRunsItsExitAndEntryAgain) {
    SimpleAI ai(2);
    ai.addState(0, &enter0, nullptr, &exit0)->motion = 3;
    item.sai.ai = &ai;
    ai.transit(item, 0);
    // Both motion fields are spoiled so that the checks pass only if the second entry writes them
    // again.
    item.motion = -1;
    item.motionRunning = 0;
    ai.transit(item, 0);
    EXPECT_EQ(trail(), (std::vector<std::string>{"enter 0", "exit 0", "enter 0"}));
    EXPECT_EQ(item.motion, 3);
    EXPECT_EQ(item.motionRunning, 1);
}

TEST_F(SimpleAITest, BuildingAndMessageFaults) {
    t::PanicCatcher catcher;
    SimpleAI ai(3);
    ai.addState(0, -1, nullptr, nullptr);
    // A capacity of 3 allows ids 0 to 2, so 3 is the first one refused. A refused state gives null
    // and leaves the count at 1.
    EXPECT_EQ(ai.addState(3, -1, nullptr, nullptr), nullptr);  // id outside the capacity
    EXPECT_EQ(ai.addArrow(2, nullptr, 0), nullptr);            // no state 2
    EXPECT_EQ(ai.count, 1);
    // No current state: the message changes nothing.
    item.sai.ai = &ai;
    ai.procMsg(item, user(0));
    EXPECT_EQ(item.sai.currState, nullptr);
    // The seventeenth arrow with an event has no flag: its first message stops the program.
    for (int i = 0; i < SAIData::kFlags + 1; ++i) ai.addArrow(0, &user1, 0);
    // The loop added kFlags + 1 arrows, numbered from 0, so the last is the 16 named in the
    // message. They all wait for user 1 while user 0 is sent, so none of them is due to fire.
    ai.transit(item, 0);
    EXPECT_NE(t::panicMessageOf([&] { ai.procMsg(item, user(0)); }).find("EVENT 16 flag = false"), std::string::npos);
}

// A sluice gate of `stages` stages and 10 strength a stage, hit through the attack interaction.
class SluiceGateTest : public ::testing::Test {
protected:
    explicit SluiceGateTest() {
        gate.objType = 22;
        gate.stageCount = 2;
        gate.health = gate.maxHealth = 20.0f;
        gate.startAI(0);
    }
    // Sends the damage as an interaction instead of writing health, so the stage count and the
    // state machine both react as they would to a hit.
    void attack(float damage) {
        InteractAttack hit(nullptr, damage, nullptr, 0);
        gate.acceptInteraction(hit);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) gate.update();
    }

    ItemCreature gate{&sharedProps()};
};

// Ten damage takes the health from 20 to 10, exactly one stage of the two. The lowering plays
// motion 0 and is over after one update, and with one stage still standing the gate is not open.
TEST_F(SluiceGateTest, AGateWaitsThenLowersOneStagePerStageBroken) {
    EXPECT_EQ(stateOf(gate), SluiceAI::kWait);
    attack(10.0f);
    EXPECT_EQ(gate.currStage, 1);
    EXPECT_EQ(stateOf(gate), SluiceAI::kChange);
    EXPECT_EQ(gate.motion, 0);
    EXPECT_EQ(gate.aiVariable, 1);  // the next lowering shows stage 1
    frames(1);
    EXPECT_EQ(stateOf(gate), SluiceAI::kWait);
    EXPECT_FALSE(SluiceAI::isOpen(gate));
}

// Twenty damage moves currStage to 2 at once, but the lowerings still play one at a time: the
// second waits as 1 in aiCounter, is taken when the first ends, and plays motion 1. The gate
// counts as open once aiVariable has reached 2 as well.
TEST_F(SluiceGateTest, TwoStagesInOneHitLowerTwiceAndOpenTheGate) {
    attack(20.0f);
    EXPECT_EQ(gate.currStage, 2);
    EXPECT_EQ(stateOf(gate), SluiceAI::kCount);
    EXPECT_EQ(gate.aiCounter, 1);
    frames(1);  // the first lowering ends; the pending one starts
    EXPECT_EQ(stateOf(gate), SluiceAI::kChange);
    EXPECT_EQ(gate.motion, 1);
    EXPECT_EQ(gate.aiCounter, 0);
    frames(1);
    EXPECT_EQ(stateOf(gate), SluiceAI::kWait);
    EXPECT_EQ(gate.aiVariable, 2);
    EXPECT_TRUE(SluiceAI::isOpen(gate));
    EXPECT_EQ(gate.motionRunning, 0);
}

// Four damage is less than the 10 of a stage, so the gate shakes and does not lower. No stage has
// been lowered yet, so the motion is kShakeMotions itself.
TEST_F(SluiceGateTest, AHitThatBreaksNothingShakesTheShownStage) {
    attack(4.0f);
    EXPECT_EQ(stateOf(gate), SluiceAI::kDamage);
    EXPECT_EQ(gate.motion, SluiceAI::kShakeMotions);
    frames(1);
    EXPECT_EQ(stateOf(gate), SluiceAI::kWait);
    // A recycled record starts without the graph.
    gate.clearItemFields();
    EXPECT_EQ(gate.sai.currState, nullptr);
}

}  // namespace
