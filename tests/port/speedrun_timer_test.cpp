#include "game/port/speedrun_timer.h"

#include <gtest/gtest.h>

#include <string>

#include "game/port/card/memory_card_folders.h"
#include "game/port/speedrun_mode.h"
#include "game/port/speedrun_records.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::test {
namespace {

using namespace ambrel::speedrun;

// Turning the mode on reads the records, so the save folder is a temporary one.
class SpeedrunTimer : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        env_.set("AMBREL_SAVE_DIR", path("save"));
        card::resetSaveFolderForTests();
    }
    void TearDown() override {
        setPracticeDay(0);
        setCategory(0);
        setActive(false);
        resetRecordsForTests();
        card::resetSaveFolderForTests();
        TempDirTest::TearDown();
    }
    ScopedEnv env_;
};

TEST_F(SpeedrunTimer, DayEndStepByCategory) {
    struct Case {
        int category;
        int practiceDay;
        int splits;         // after the day end of course 1
        bool runningAfter;  // a practice run stops
        int challengeArea;  // remembered by the challenge category
    };
    const Case cases[] = {
        {0, 0, 1, true, -1}, {1, 0, 1, true, -1}, {2, 0, 0, true, -1}, {3, 0, 0, true, 1}, {0, 5, 1, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "category " << c.category << " practice " << c.practiceDay);
        setActive(true);
        setCategory(c.category);
        setPracticeDay(c.practiceDay);
        startTimer();
        splitAtDayEnd(1);
        const RunState& run = runState();
        EXPECT_EQ(run.splitCount, c.splits);
        EXPECT_EQ(run.running, c.runningAfter);
        EXPECT_EQ(run.challengeDayEndArea, c.challengeArea);
        if (c.splits > 0) {
            EXPECT_STREQ(run.splits[0].name, "Forest of Hope 1");
        }
        setActive(false);
    }
}

TEST_F(SpeedrunTimer, NothingWithoutARunningTimerAndSplitsCountPerArea) {
    splitAtDayEnd(0);
    EXPECT_EQ(runState().splitCount, 0) << "speedrun mode off";
    setActive(true);
    splitAtDayEnd(0);
    EXPECT_EQ(runState().splitCount, 0) << "the timer is not running";

    startTimer();
    splitAtDayEnd(0);
    splitAtDayEnd(4);
    splitAtDayEnd(0);
    splitAtDayEnd(9);
    const RunState& run = runState();
    ASSERT_EQ(run.splitCount, 4);
    EXPECT_STREQ(run.splits[1].name, "Final Trial 1");
    EXPECT_STREQ(run.splits[2].name, "Impact Site 2");
    EXPECT_STREQ(run.splits[3].name, "Area 1");
    EXPECT_LE(run.splits[0].ms, run.splits[3].ms);
    for (int i = run.splitCount; i < kMaxSplits + 3; ++i) addSplit("a split name longer than thirty-one characters", 1);
    EXPECT_EQ(runState().splitCount, kMaxSplits);
    EXPECT_EQ(std::string(runState().splits[kMaxSplits - 1].name).size(), std::size_t(kSplitNameSize - 1));
    setActive(false);
    EXPECT_EQ(runState().splitCount, 0) << "a change of the mode clears the run";
}

TEST_F(SpeedrunTimer, AGameStartArmsOrStartsTheRunAndARestartIsTakenOnceWhileOn) {
    resetForCategory();
    EXPECT_FALSE(runState().running) << "nothing outside speedrun mode";
    setActive(true);
    for (int category : {0, 1, 2, 3}) {
        SCOPED_TRACE(category);
        setCategory(category);
        resetForCategory();
        const bool ownTrigger = category >= 2;
        EXPECT_EQ(runState().running, !ownTrigger);
        EXPECT_EQ(runState().armed, ownTrigger);
    }
    requestRestart();
    EXPECT_TRUE(takeRestartRequest());
    EXPECT_FALSE(takeRestartRequest());
    requestRestart();
    setActive(false);
    EXPECT_FALSE(takeRestartRequest()) << "a request taken while the mode is off is dropped";
    setActive(true);
    EXPECT_FALSE(takeRestartRequest());
}

TEST_F(SpeedrunTimer, AResetHoldTriggersOnceAfterASecondAndGoesStale) {
    setActive(true);
    constexpr std::uint32_t kStart = 5000;
    updateResetHold(true, kStart);
    updateResetHold(true, kStart + 999);
    EXPECT_FALSE(takeResetTrigger(kStart + 999)) << "999 ms is not a hold";
    updateResetHold(true, kStart + 1000);
    updateResetHold(true, kStart + 10000);
    EXPECT_TRUE(takeResetTrigger(kStart + 1000));
    EXPECT_FALSE(takeResetTrigger(kStart + 1000)) << "one hold, one trigger";
    EXPECT_TRUE(takeRestartRequest());
    updateResetHold(false, kStart + 10000);
    updateResetHold(true, kStart + 20000);
    updateResetHold(true, kStart + 21001);
    EXPECT_FALSE(takeResetTrigger(kStart + 21501)) << "a trigger older than 499 ms is dropped";
    EXPECT_FALSE(takeRestartRequest());
    updateResetHold(false, 0);
}

TEST_F(SpeedrunTimer, EnteringAStageStartsTheFivePartsAndChallengeRuns) {
    setActive(true);
    setCategory(2);
    onStageEnter({1, 3, 3, false, false});
    EXPECT_FALSE(runState().running) << "the Forest of Hope on day 3";
    onStageEnter({2, 2, 2, false, false});
    EXPECT_FALSE(runState().running) << "another stage on day 2";
    setCategory(3);
    onStageEnter({0, 1, 1, false, false});
    EXPECT_FALSE(runState().running) << "outside challenge mode";
    onStageEnter({0, 1, 1, false, true});
    EXPECT_TRUE(runState().running);
}

}  // namespace
}  // namespace ambrel::test
