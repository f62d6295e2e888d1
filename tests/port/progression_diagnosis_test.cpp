// The progression diagnosis over hand-made facts: protected runs, counters and areas, colours,
// Onions and seeds, the order of the result and its duplicates; and gathering the part states.
#include "game/port/progression/progression_diagnosis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ambrel::test {
namespace {

using namespace pc::progression;

// A consistent day-3 game: red unlocked, shown and in use, 12 parts owned and every counter right.
ProgressionFacts consistent() {
    ProgressionFacts f;
    f.slotId = 1;
    f.clockDay = 3;
    f.dayMatchesClock = 1;
    // Twelve parts reach 1, 6 and 12 but not 29, hence upgrade level 3 below. Tests that change
    // the parts must change currParts and upgradeLevel with them, or the diagnosis reports those
    // too.
    const std::int32_t thresholds[kAreaThresholds] = {1, 6, 12, 29, 30};
    for (int i = 0; i < kAreaThresholds; ++i) f.areaThresholds[i] = thresholds[i];
    f.partTableComplete = 1;
    for (int i = 0; i < 12; ++i) f.partOwned[i] = 1;
    f.currParts = 12;
    f.upgradeLevel = 3;
    f.courseOpenMask = 0x0f;
    ColourFacts& red = f.colours[kRed];
    red.unlocked = red.displayed = red.discovered = red.plucked = red.booted = 1;
    red.inOnion = 40;
    return f;
}

// One expected action. For colour actions value is the colour, otherwise -1; for counter actions
// amount is the corrected number, not the difference.
struct Expected {
    int scenario;
    int type;
    int value;
    int amount;
    int mode;
    int reason;
};
void expectActions(const std::vector<RepairAction>& actions, const std::vector<Expected>& expected) {
    // Stops the helper on a size mismatch, so the loop cannot read past the shorter list.
    ASSERT_EQ(actions.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(actions[i].signature);
        EXPECT_EQ(actions[i].scenario, expected[i].scenario);
        EXPECT_EQ(actions[i].type, expected[i].type);
        EXPECT_EQ(actions[i].value, expected[i].value);
        EXPECT_EQ(actions[i].amount, expected[i].amount);
        EXPECT_EQ(actions[i].mode, expected[i].mode);
        EXPECT_EQ(actions[i].reason, expected[i].reason);
    }
}

TEST(ProgressionDiagnosis, ConsistentGameAndProtectedRuns) {
    EXPECT_TRUE(diagnose(consistent()).empty());

    ProgressionFacts broken = consistent();
    broken.colours[kRed].displayed = 0;
    broken.currParts = 3;
    // These run kinds silence the diagnosis completely, although the facts hold two defects. A
    // speedrun is treated differently: the defects collapse into one report and no repair.
    for (const std::uint8_t kind : {kTwoCaptainRun, kMissionRun, kChallengeRun, kUnlockAllRun}) {
        broken.runKind = kind;
        EXPECT_TRUE(diagnose(broken).empty()) << int(kind);
    }
    broken.runKind = kSpeedrunRun;
    expectActions(diagnose(broken), {{0, Diagnose, -1, 0, kNotRepaired, kProtectedRun}});
    EXPECT_EQ(diagnose(broken)[0].text, "a ranked or practice run is never changed silently");
    // The report depends on a defect being found, not on the run kind alone.
    ProgressionFacts speedrun = consistent();
    speedrun.runKind = kSpeedrunRun;
    EXPECT_TRUE(diagnose(speedrun).empty());
}

TEST(ProgressionDiagnosis, CountersAreasAndDays) {
    ProgressionFacts f = consistent();
    f.currParts = 11;
    f.upgradeLevel = 2;
    f.courseOpenMask = 0x06;
    // The right numbers are counted again from partOwned: 12 parts, level 3. The result is sorted
    // by action type, not by scenario, so 18 comes before 17.
    expectActions(
        diagnose(f),
        {{18, SetCourseOpen, -1, 3, 0, 0}, {17, SetUpgradeLevel, -1, 3, 0, 0}, {17, SetCurrParts, -1, 12, 0, 0}});

    struct DayCase {
        int day;
        bool finding;
    };
    // Days 1 and 30 are the last valid ones on either side; 0 and 31 fall just outside.
    for (const DayCase c : {DayCase{0, true}, DayCase{31, true}, DayCase{30, false}, DayCase{1, false}}) {
        ProgressionFacts d = consistent();
        d.clockDay = c.day;
        const auto actions = diagnose(d);
        const bool found = !actions.empty() && actions[0].reason == kDayOutOfRange;
        EXPECT_EQ(found, c.finding) << c.day;
    }
    ProgressionFacts clock = consistent();
    clock.dayMatchesClock = 0;
    expectActions(diagnose(clock), {{31, Diagnose, -1, 0, kNotRepaired, kDayDisagrees}});

    // Owning only the optional parts 19 and 29: nothing is required.
    ProgressionFacts optional = consistent();
    for (std::uint8_t& part : optional.partOwned) part = 0;
    // State 2 counts as owned just like 1, so currParts has to be 2.
    optional.partOwned[19] = optional.partOwned[29] = 2;
    optional.currParts = 2;
    // Two parts reach the threshold 1 but not 6. The course mask still has the bits of twelve
    // parts, and no action follows: areas already open are not closed again.
    optional.upgradeLevel = 1;
    optional.partIdsDecoded = 1;
    // Neither part 19 nor part 29 is a required one, so the count of 5 is corrected to 0.
    optional.requiredParts = 5;
    expectActions(diagnose(optional), {{17, SetRequiredParts, -1, 0, 0, 0}});
    // A load never decodes part codes: no required-part, capability or tutorial action.
    optional.partIdsDecoded = 0;
    // Four parts are now owned, still below the threshold of 6, so level 1 stays right. The wrong
    // requiredParts is left in place on purpose: without decoded part codes it must go unreported.
    optional.partOwned[kEnginePart] = 1;
    optional.partOwned[5] = 1;
    optional.currParts = 4;
    optional.tutorialFlag = 1;
    EXPECT_TRUE(diagnose(optional).empty());

    ProgressionFacts incomplete = consistent();
    incomplete.partTableComplete = 0;
    // With an incomplete table there is nothing to count from, so a wrong counter leads to one
    // deferral instead of a repair.
    incomplete.currParts = 0;
    expectActions(diagnose(incomplete), {{17, Defer, -1, 0, kDeferred, kIncomplete}});
}

TEST(ProgressionDiagnosis, ColoursOnionsAndSeeds) {
    // Blue with Budlet in its Onion, locked, hidden, never plucked.
    ProgressionFacts blue = consistent();
    // Budlet in the Onion are the evidence: a colour that has some must have been unlocked,
    // displayed and plucked, so the three missing flags are repaired under one scenario.
    blue.colours[kBlue].inOnion = 5;
    expectActions(
        diagnose(blue),
        {{6, SetUnlocked, kBlue, 0, 0, 0}, {6, SetDisplayed, kBlue, 0, 0, 0}, {6, SetPlucked, kBlue, 0, 0, 0}});
    StageInventory inventory;
    inventory.onionPresent[kBlue] = 1;
    inventory.onionPresent[kRed] = 1;
    inventory.liveInField[kRed] = 10;
    const auto staged = diagnose(buildFacts(blue, inventory));
    // The three colour repairs stay and a boot joins them, because the stage holds a blue Onion
    // that is not booted. By type it sorts directly after the unlock.
    ASSERT_EQ(staged.size(), 4u);
    EXPECT_EQ(staged[0].type, SetUnlocked);
    EXPECT_EQ(staged[1].type, SetBooted);
    EXPECT_EQ(staged[1].scenario, 8);

    // A new game on day 1 with nothing owned and red locked: nothing for red.
    ProgressionFacts fresh;
    fresh.slotId = 1;
    fresh.clockDay = 1;
    fresh.dayMatchesClock = 1;
    fresh.partTableComplete = 1;
    fresh.areaThresholds[0] = 1;
    // With no part owned not even the first threshold is reached, so the zero counters of a new
    // game are right.
    for (int i = 1; i < kAreaThresholds; ++i) fresh.areaThresholds[i] = 30;
    EXPECT_TRUE(diagnose(fresh).empty());
    // A locked red is normal on day 1 only. From day 2 on it is repaired, along with its hidden
    // count.
    fresh.clockDay = 2;
    const auto day2 = diagnose(fresh);
    ASSERT_EQ(day2.size(), 2u);
    // The signature is made of version, slot id as 16 hex digits, action name, value (1 is red),
    // part code, amount and reason. Mode and scenario are not in it.
    EXPECT_EQ(day2[0].signature, "v1/0000000000000001/SetUnlocked/1/00000000/0/0");
    EXPECT_EQ(day2[1].type, SetDisplayed);

    // A booted, unlocked yellow that died out: the game's own event, else a seed or a deferral.
    ProgressionFacts yellow = consistent();
    ColourFacts& y = yellow.colours[kYellow];
    y.unlocked = y.booted = y.displayed = y.discovered = y.plucked = 1;
    StageInventory stage;
    stage.onionPresent[kYellow] = stage.onionPresent[kRed] = 1;
    // The game brings this colour back by itself, so a second seed from the repair would be one
    // too many.
    stage.seedHandledByGame[kYellow] = 1;
    EXPECT_TRUE(diagnose(buildFacts(yellow, stage)).empty());
    stage.seedHandledByGame[kYellow] = 0;
    expectActions(diagnose(buildFacts(yellow, stage)), {{13, Defer, kYellow, 0, kDeferred, kNoFreeSeedSlot}});
    // The free slot alone decides between the deferral above and an actual seed.
    stage.freeSeedSlot = 1;
    expectActions(diagnose(buildFacts(yellow, stage)), {{10, ReplaceSeed, kYellow, 0, 0, 0}});
    // Without a stage inventory there is no seed, Onion or growth action at all.
    EXPECT_TRUE(diagnose(buildFacts(yellow, std::nullopt)).empty());

    // Nothing anywhere and no Onion: growth cannot start.
    ProgressionFacts dead = consistent();
    // Red was the only colour with Budlet, so now no colour can grow. Its Onion is missing from
    // the empty stage as well, which adds the deferral.
    dead.colours[kRed].inOnion = 0;
    StageInventory empty;
    expectActions(diagnose(buildFacts(dead, empty)),
                  {{30, Diagnose, -1, 0, kNotRepaired, kNothingCanGrow}, {9, Defer, kRed, 0, kDeferred, kIncomplete}});
}

TEST(ProgressionDiagnosis, EqualSignaturesKeepTheFirstInSortedOrder) {
    // Blue and yellow both hidden while unlocked and plucked: one display action each, never two.
    ProgressionFacts f = consistent();
    for (const int c : {kBlue, kYellow}) {
        ColourFacts& colour = f.colours[c];
        // Unlocked and plucked are already right, so the hidden count is the only gap and falls
        // under scenario 7, not the 6 used for a locked colour.
        colour.unlocked = colour.plucked = colour.discovered = 1;
        colour.inOnion = 3;
    }
    f.colours[kBlue].booted = f.colours[kYellow].booted = 1;
    const auto actions = diagnose(f);
    expectActions(actions, {{7, SetDisplayed, kBlue, 0, 0, 0}, {7, SetDisplayed, kYellow, 0, 0, 0}});
    // A number that is no action type falls back to a valid name, so callers need no check of
    // their own.
    EXPECT_EQ(std::string(actionName(99)), "SetUnlocked");
    EXPECT_EQ(std::string(actionName(Defer)), "Defer");
}

TEST(ProgressionDiagnosis, AFindingCarriesItsRuleDispositionAndSignature) {
    ProgressionFacts f = consistent();
    f.slotId = 0xABCDEF;
    // The list takes the facts because each signature contains their slot id.
    FindingList findings(f);
    // The arguments are scenario, type, mode, reason, value, amount and text. The scenario comes
    // back as rule() and the mode as disposition(), and reason 6 ends the signature.
    findings.add(29, Diagnose, kNotRepaired, 6, -1, 0, "the Randomizer rules or seeded layout do not match");
    ASSERT_EQ(findings.actions().size(), 1u);
    const RepairAction& finding = findings.actions()[0];
    EXPECT_EQ(finding.rule(), 29);
    EXPECT_EQ(finding.disposition(), kNotRepaired);
    // No part is involved; the signature writes this -1 as 00000000.
    EXPECT_EQ(finding.part, -1);
    EXPECT_EQ(finding.description(), "the Randomizer rules or seeded layout do not match");
    EXPECT_EQ(finding.signature, "v1/0000000000abcdef/Diagnose/-1/00000000/0/6");
}

TEST(ProgressionDiagnosis, SpeedrunWithOnlyAHiddenRedCountIsReportedOnce) {
    ProgressionFacts f = consistent();
    f.colours[kRed].displayed = 0;
    expectActions(diagnose(f), {{3, SetDisplayed, kRed, 0, kApply, 0}});
    // The same single defect now gives only the report, which no longer names the colour.
    f.runKind = kSpeedrunRun;
    expectActions(diagnose(f), {{0, Diagnose, -1, 0, kNotRepaired, kProtectedRun}});
}

TEST(ProgressionDiagnosis, StageOnlyActionsNeedAStageInventory) {
    // Blue locked with Budlet in its Onion, red booted and died out, a first delivery with no part:
    // at a stage start this gives a boot, a seed, inventory deferrals and the part-inventory note.
    ProgressionFacts f = consistent();
    for (std::uint8_t& part : f.partOwned) part = 0;
    f.currParts = 0;
    // No parts means level 0, since the first threshold is 1; this keeps counter repairs out of
    // the result.
    f.upgradeLevel = 0;
    f.partIdsDecoded = 1;
    f.firstDeliveryFlag = 1;
    // Red stays booted with nothing left, which calls for a seed, while blue has Budlet but no
    // boot. One set of facts thus triggers both stage actions.
    f.colours[kRed].inOnion = 0;
    f.colours[kBlue].inOnion = 5;
    StageInventory stage;
    stage.onionPresent[kBlue] = stage.onionPresent[kRed] = 1;
    stage.freeSeedSlot = 1;
    const auto staged = diagnose(buildFacts(f, stage));
    // Looks for type and scenario only, ignoring colour, position and further actions, so these
    // checks do not depend on the full list.
    const auto has = [](const std::vector<RepairAction>& actions, int type, int scenario) {
        return std::any_of(actions.begin(), actions.end(),
                           [&](const RepairAction& a) { return a.type == type && a.scenario == scenario; });
    };
    EXPECT_TRUE(has(staged, SetBooted, 8));
    EXPECT_TRUE(has(staged, ReplaceSeed, 10));
    EXPECT_TRUE(has(staged, Defer, 14));
    // Without a free slot the seed for red becomes a deferral under scenario 13.
    stage.freeSeedSlot = 0;
    EXPECT_TRUE(has(diagnose(buildFacts(f, stage)), Defer, 13));
    stage.onionPresent[kBlue] = 0;
    stage.onionPresent[kRed] = 0;
    const auto absent = diagnose(buildFacts(f, stage));
    EXPECT_FALSE(has(absent, SetBooted, 8)) << "no boot for an Onion the stage does not hold";
    EXPECT_TRUE(has(absent, Defer, 9));
    // Takes away the last Budlet: with red empty too, nothing is left to grow from.
    f.colours[kBlue].inOnion = 0;
    EXPECT_TRUE(has(diagnose(buildFacts(f, stage)), Diagnose, 30));

    // The same facts at a load: only the colour and counter actions, none of the stage's.
    f.colours[kBlue].inOnion = 5;
    // std::nullopt stands for a load, where the stage is not known, although blue still has Budlet
    // waiting for a boot.
    for (const RepairAction& a : diagnose(buildFacts(f, std::nullopt))) {
        SCOPED_TRACE(a.signature);
        EXPECT_NE(a.type, SetBooted);
        EXPECT_NE(a.type, ReplaceSeed);
        EXPECT_TRUE(a.type != Defer || a.scenario == 17) << "only the part-table deferral";
        EXPECT_NE(a.scenario, 30);
    }
}

TEST(ProgressionDiagnosis, OrderingKeepsTheLowerModeThenTheLowerScenario) {
    // Slot, part and reason are fixed, so two actions get equal signatures exactly when type,
    // value and amount agree. The duplicates below are built that way.
    const auto action = [](int scenario, int type, int mode, int value, int amount) {
        RepairAction a;
        a.scenario = scenario;
        a.type = static_cast<std::uint8_t>(type);
        a.mode = static_cast<std::uint8_t>(mode);
        a.value = value;
        a.amount = amount;
        a.signature = actionSignature(1, a.type, value, -1, amount, 0);
        return a;
    };
    // Equal signatures differ only in mode or scenario; values compare signed, so -1 comes first.
    const auto ordered = orderActions({action(9, SetCourseOpen, kDeferred, -1, 2), action(18, SetCourseOpen, 0, -1, 2),
                                       action(7, SetDisplayed, 0, 2, 0), action(3, SetDisplayed, 0, 2, 0),
                                       action(5, SetDisplayed, 0, -1, 0), action(1, SetUnlocked, 0, 1, 0)});
    // Six go in and four come out. For the course action 18 beats 9, because the lower mode is
    // compared before the scenario. For display value 2 both modes are equal, so scenario 3 beats
    // 7.
    expectActions(ordered, {{1, SetUnlocked, 1, 0, 0, 0},
                            {5, SetDisplayed, -1, 0, 0, 0},
                            {3, SetDisplayed, 2, 0, 0, 0},
                            {18, SetCourseOpen, -1, 2, 0, 0}});
}

TEST(ProgressionFacts, PartStatesByCodeOrByRecordOrder) {
    std::uint8_t states[kShipParts];
    std::uint32_t codes[kShipParts];
    for (int i = 0; i < kShipParts; ++i) {
        // Record 0 holds 2, which is owned, and record 1 holds 7, which is not a valid owned
        // state; the rest are 0.
        states[i] = i == 0 ? 2 : (i == 1 ? 7 : 0);
        // Record 0 therefore belongs to part 29 and record 1 to part 28, so the two ways of
        // reading the table give different owners.
        codes[i] = kPartCodes[kShipParts - 1 - i];  // stored in reverse
    }
    ProgressionSnapshot s;
    takePartStates(s, true, 30, 30, 30, states, codes, kShipParts);
    EXPECT_EQ(s.partIdsDecoded, 1);
    EXPECT_EQ(s.partOwned[29], 2);
    EXPECT_EQ(s.partOwned[28], 0) << "a state other than 1 or 2 is not owned";

    // Without decoding, the record number is used as the part number, so the 2 of record 0 now
    // lands on part 0. The snapshot is reused, so the flag set by the first call must also be
    // cleared.
    takePartStates(s, false, 30, 30, 30, states, codes, kShipParts);
    EXPECT_EQ(s.partIdsDecoded, 0) << "a load never decodes";
    EXPECT_EQ(s.partOwned[0], 2);

    // One repeated code is enough to drop decoding for the whole table, even though both records
    // hold state 0 here, and record order is used instead.
    codes[5] = codes[6];
    takePartStates(s, true, 30, 30, 30, states, codes, kShipParts);
    EXPECT_EQ(s.partIdsDecoded, 0) << "a code twice";
    EXPECT_EQ(s.partOwned[0], 2);

    // An incomplete table matters later: diagnose() then defers the part counters instead of
    // correcting them from states that were not read.
    takePartStates(s, true, -1, 30, 30, states, codes, kShipParts);
    EXPECT_EQ(s.partTableComplete, 0) << "a game never loaded read no states";
}

}  // namespace
}  // namespace ambrel::test
