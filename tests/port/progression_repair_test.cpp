// The live repair run over fake executors, its report and the repair notice, and the stage-start
// repair reaching the game through its hooks.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/port/progression/repair_run.h"
#include "game/port/progression/repair_state.h"
#include "tests/support/output_capture.h"

namespace ambrel::test {
namespace {

using namespace pc::progression;

// Applies every action whose type is not refused.
class FakeExecutor : public ActionExecutor {
public:
    // With the default empty set nothing is refused, so a plain FakeExecutor reports success for
    // whatever it is given.
    explicit FakeExecutor(std::set<int> refused = {}) : refused_(std::move(refused)) {}
    bool apply(const RepairAction& action) override {
        // Recorded before the verdict, so a refused type is listed too. That lets a test count how
        // often the run offered it.
        seen.push_back(action.type);
        return refused_.count(action.type) == 0;
    }
    std::vector<int> seen;

private:
    std::set<int> refused_;
};

// Day 3, red in use and shown, 2 parts owned; the part counter is wrong and the blue Onion stands
// in the stage, booted nowhere, with Budlet in the field.
ProgressionFacts stageFacts() {
    ProgressionFacts f;
    f.slotId = 2;
    f.clockDay = 3;
    f.dayMatchesClock = 1;
    // Two owned parts reach the first threshold (1) but not the others (30), and mask 0x02 already
    // has that area open, so no area needs a repair until a test clears the mask.
    f.areaThresholds[0] = 1;
    for (int i = 1; i < kAreaThresholds; ++i) f.areaThresholds[i] = 30;
    f.partTableComplete = 1;
    // Two parts owned against a currParts of 1 is the one fault in these facts, and its repair
    // sets the counter to 2.
    f.partOwned[0] = f.partOwned[1] = 1;
    f.currParts = 1;
    f.upgradeLevel = 1;
    f.courseOpenMask = 0x02;
    ColourFacts& red = f.colours[kRed];
    red.unlocked = red.displayed = red.discovered = red.plucked = red.booted = 1;
    red.inOnion = 20;
    StageInventory inventory;
    inventory.onionPresent[kRed] = 1;
    return buildFacts(f, inventory);
}

// The repair state and the hooks are shared by the whole program, so each test starts from a reset
// state and leaves neither behind for the next one.
class ProgressionRepair : public ::testing::Test {
protected:
    void SetUp() override { resetRepairState(); }
    void TearDown() override {
        setRepairHooks({});
        resetRepairState();
    }
};

TEST_F(ProgressionRepair, RefusedActionsComeBackDeferredAndAppliedOnesAreNotRetried) {
    ProgressionFacts facts = stageFacts();
    // Blue gets everything but booted, plus an Onion in the stage and 4 Budlet in the field, so
    // SetBooted is offered beside the counter repair.
    facts.colours[kBlue].unlocked = facts.colours[kBlue].displayed = facts.colours[kBlue].plucked = 1;
    facts.colours[kBlue].discovered = 1;
    facts.colours[kBlue].liveInField = 4;
    facts.colours[kBlue].onionPresent = 1;
    FakeExecutor executor({SetBooted});
    const RepairResult result = runRepair(facts, executor);
    ASSERT_EQ(result.applied.size(), 1u);
    EXPECT_EQ(result.applied[0].type, SetCurrParts);
    EXPECT_EQ(result.snapshot().currParts, 2) << "the copy sees the change";
    // The refused action is listed twice in different forms: deferred holds it with its original
    // mode, while remaining holds it with mode kDeferred and a reason.
    ASSERT_EQ(result.deferred.size(), 1u);
    EXPECT_EQ(result.deferred[0].type, SetBooted);
    EXPECT_EQ(result.deferred[0].mode, kApply) << "kept as offered";
    ASSERT_EQ(result.remaining.size(), 1u);
    EXPECT_EQ(result.remaining[0].type, SetBooted);
    EXPECT_EQ(result.remaining[0].mode, kDeferred);
    EXPECT_EQ(result.remaining[0].reason, kNoFreeSeedSlot);
    // Converged does not mean that everything was fixed: a run that ends with a refused action
    // left over still counts.
    EXPECT_TRUE(result.converged);
    EXPECT_EQ(std::count(executor.seen.begin(), executor.seen.end(), SetBooted), 1) << "never retried in a run";

    StdoutCapture log;
    result.report("stage");
    const std::string text = log.take();
    EXPECT_NE(text.find("[Repair] stage: deferred scenario S08 reason 9\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Repair] stage: 1 change(s) applied\n"), std::string::npos);
    // The shared state, from which the stage-start notice is collected, holds the applied counter
    // change but not the refused one.
    EXPECT_EQ(repairState().applied.size(), 1u);
}

TEST_F(ProgressionRepair, AnActionTheMirrorCannotFixStillEndsTheRun) {
    // The executor claims to boot the Onion; the facts cannot show it, so the next pass skips it.
    ProgressionFacts facts = stageFacts();
    // The counter now matches the 2 owned parts, which leaves SetBooted as the single repair.
    facts.currParts = 2;
    facts.colours[kBlue].liveInField = 4;
    facts.colours[kBlue].unlocked = facts.colours[kBlue].displayed = facts.colours[kBlue].plucked = 1;
    facts.colours[kBlue].onionPresent = 1;
    FakeExecutor executor;
    const RepairResult result = runRepair(facts, executor);
    EXPECT_TRUE(result.converged);
    // The first pass applies SetBooted and the second finds nothing new to apply, which ends the
    // run.
    EXPECT_EQ(result.passes, 2);
    ASSERT_EQ(result.applied.size(), 1u);
    EXPECT_EQ(result.applied[0].type, SetBooted);
    EXPECT_TRUE(result.remaining.empty()) << "an applied action is dropped from what remains";
}

// A diagnosis that finds the part count one short of whatever it is: each applied count is a new
// action, so every pass applies one.
std::vector<RepairAction> countOneShort(const ProgressionFacts& facts) {
    RepairAction action;
    action.type = SetCurrParts;
    action.amount = facts.currParts + 1;
    // The amount is part of the signature, so setting the count to 1 and then to 2 are different
    // actions, and the second is not taken for one already applied.
    action.signature = actionSignature(facts.slotId, action.type, -1, -1, action.amount, 0);
    return {action};
}

TEST_F(ProgressionRepair, ARunThatAppliesSomethingEveryPassStopsAfterTheEighth) {
    ProgressionFacts facts = stageFacts();
    facts.currParts = 0;
    FakeExecutor executor;
    // The third argument replaces the usual diagnosis. From a count of 0, pass n applies amount n,
    // so the eighth leaves 8, and the run stops unconverged because that pass still changed
    // something.
    const RepairResult result = runRepair(facts, executor, countOneShort);
    EXPECT_EQ(result.passes, 8);
    EXPECT_FALSE(result.converged);
    ASSERT_EQ(result.applied.size(), 8u);
    EXPECT_EQ(result.applied.back().amount, 8);
    EXPECT_EQ(result.facts.currParts, 8);
    EXPECT_TRUE(result.remaining.empty()) << "a repair action that was never refused is dropped";
}

TEST_F(ProgressionRepair, ProtectedRunsAreOnlyReported) {
    ProgressionFacts facts = stageFacts();
    // The counter is still wrong here (1 for 2 parts), so the empty applied list comes from the
    // run kind and not from a lack of repairs.
    facts.runKind = kSpeedrunRun;
    FakeExecutor executor;
    const RepairResult result = runRepair(facts, executor);
    EXPECT_TRUE(result.applied.empty());
    EXPECT_TRUE(executor.seen.empty());
    StdoutCapture log;
    result.report("load");
    // The whole output is compared, so a line counting applied changes would fail this too.
    EXPECT_EQ(log.take(), "[Repair] load: not repaired scenario S00 reason 4\n");
}

TEST_F(ProgressionRepair, NoticeLines) {
    RepairAction level, parts, blue, red, seed, defer;
    level.type = SetUpgradeLevel;
    parts.type = SetCurrParts;
    blue.type = SetUnlocked;
    blue.value = kBlue;
    red.type = SetDisplayed;
    red.value = kRed;
    seed.type = ReplaceSeed;
    seed.value = kRed;
    defer.type = Defer;
    // Seven actions give four lines: level and parts share a sentence, defer has none, and the
    // second blue repeats a line already there. The lines keep the order in which they first came
    // up.
    const std::vector<std::string> lines = noticeLines({level, parts, blue, red, seed, defer, blue});
    const std::vector<std::string> expected = {
        "Ship part counters were rebuilt from the parts you own.",
        "The Blue Onion was unlocked because you already have Blue Budlet.",
        "The red Onion's starting state was restored.",
        "A Red seed was replaced at its Onion.",
    };
    EXPECT_EQ(lines, expected);
}

// The stage start through the hooks: the notice is posted once and collects while it is up.
ProgressionFacts gFacts;
// At file scope because the hook lambdas capture nothing. Rewriting gFacts between stage starts
// changes what the next one gathers.
FakeExecutor gExecutor;
TEST_F(ProgressionRepair, StageStartPostsTheNoticeOnceItCan) {
    RepairHooks hooks;
    hooks.ready = [](bool) { return true; };
    hooks.gatherFacts = [](bool) { return gFacts; };
    hooks.executor = []() -> ActionExecutor* { return &gExecutor; };
    // Differs from the slotId of 2 in the facts, so the noticeSlot of 1 checked below must come
    // from this hook.
    hooks.fileSlot = [] { return std::int32_t(1); };
    hooks.savedDay = [] { return std::int32_t(3); };
    hooks.milliseconds = [] { return std::uint32_t(5000); };
    setRepairHooks(hooks);
    gFacts = stageFacts();
    {
        StdoutCapture quiet;
        repairAtStageStart();
    }
    const RepairState& state = repairState();
    EXPECT_TRUE(state.pendingNotice);
    EXPECT_FALSE(state.backupDone);
    EXPECT_EQ(state.noticeSlot, 1);
    EXPECT_EQ(state.noticeDay, 3);
    std::uint32_t start = 0;
    const char* const* lines = nullptr;
    int count = 0;
    ASSERT_TRUE(repairNotice(start, lines, count));
    EXPECT_EQ(start, 5000u);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(lines[0], "Ship part counters were rebuilt from the parts you own.");

    // While it is up, a later repair collects; once shown, the next stage start posts it.
    gFacts.courseOpenMask = 0;
    {
        StdoutCapture quiet;
        // gFacts still has the wrong counter, since a repair changes the run's own copy, so this
        // start applies the area and the counter again: two actions.
        repairAtStageStart();
    }
    EXPECT_EQ(repairState().applied.size(), 2u);
    // Taking the notice down does not post the collected one; that waits for the next stage start.
    clearRepairNotice();
    EXPECT_FALSE(repairNotice(start, lines, count));
    gFacts = stageFacts();
    // Counter and mask are both right now, so this start has nothing to repair and its two lines
    // can come only from what was collected.
    gFacts.currParts = 2;
    {
        StdoutCapture quiet;
        repairAtStageStart();
    }
    ASSERT_TRUE(repairNotice(start, lines, count));
    ASSERT_EQ(count, 2) << "both actions applied while the first notice was up";
    EXPECT_STREQ(lines[0], "An area that your ship parts already unlock was opened.");
    EXPECT_STREQ(lines[1], "Ship part counters were rebuilt from the parts you own.");
    // Posting empties the collected list, so the same repairs are not announced again.
    EXPECT_TRUE(repairState().applied.empty());
}

TEST_F(ProgressionRepair, NoticesStayDistinct) {
    std::vector<std::string> notices;
    addNotice(notices, "a");
    addNotice(notices, "a");
    addNotice(notices, "b");
    EXPECT_EQ(notices, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace ambrel::test
