/*
 * Checks two trackers of creature motion, both keyed by the creature's address: trailRecord, which
 * returns a speed over a short window of recent updates, and trailSample, which keeps velocity,
 * lean and sway from frame to frame. The records outlive a single call, so tests build a history
 * with successive calls and then check the last answer. That shared state is cleared around each
 * test. The last test checks that a heap reset drops the records of creatures on that heap and no
 * others.
 */
#include "src/sysBrisel/world/motion_records.h"

#include <gtest/gtest.h>

#include <cmath>

#include "src/sysBrisel/system/system.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_system.h"

namespace {

using ambrel::LeanState;
using ambrel::trailRecord;
using ambrel::trailSample;

class MotionRecordsTest : public ::testing::Test {
protected:
    // Records are found by address, and a later fixture may place its creature at the same one, so
    // leftovers would join the next test's history.
    void SetUp() override { ambrel::resetMotionRecords(); }
    void TearDown() override { ambrel::resetMotionRecords(); }

    // Moves along x with the given positions, one update each; returns the last answer.
    float walk(const float* xs, int n, float dt) {
        // Each call's previous position is the last call's end, so the history stays unbroken;
        // with fewer than two positions nothing is recorded and the result is 0.
        float speed = 0.0f;
        for (int i = 1; i < n; ++i) speed = trailRecord(&creature_, xs[i - 1], 0.0f, xs[i], 0.0f, dt);
        return speed;
    }

    // Only its address matters, as the key; the value is never read here.
    int creature_ = 0;
    ambrel::test::TestClock clock_{1.0f / 30.0f, 1, false};
};

TEST_F(MotionRecordsTest, ThirtyUpdatesPerSecondMeasureTheLastUpdate) {
    const float xs[] = {0.0f, 1.0f, 3.0f, 6.0f};
    EXPECT_NEAR(walk(xs, 4, 1.0f / 30.0f), 3.0f * 30.0f, 1e-3f);
}

TEST_F(MotionRecordsTest, HundredTwentyUpdatesPerSecondMeasureTheLastFour) {
    const float xs[] = {0.0f, 1.0f, 3.0f, 6.0f, 10.0f, 15.0f, 21.0f};
    const float dt = 1.0f / 120.0f;
    // Four updates of 1/120 s fill the 1/30 s window, so the distance runs from 3 to 21: 18 units
    // in 1/30 s, or 540 per second.
    EXPECT_NEAR(walk(xs, 7, dt), (21.0f - 3.0f) / (4.0f * dt), 1e-2f);
}

// Short updates need more samples than the ring first holds: the window still reaches back its
// whole 1/30 s while the ring grows and wraps.
TEST_F(MotionRecordsTest, ManyShortUpdatesMeasureTheirWholeWindow) {
    const float dt = 0.002f;  // 17 of them make the first sum past 1/30 s
    float xs[60];
    for (int i = 0; i < 60; ++i) xs[i] = float(i);
    EXPECT_NEAR(walk(xs, 21, dt), 17.0f / (17.0f * dt), 1e-1f);
    // Starts at xs[20], where the first walk ended, so this continues the same history rather than
    // starting a new one.
    EXPECT_NEAR(walk(xs + 20, 40, dt), 17.0f / (17.0f * dt), 1e-1f);
}

TEST_F(MotionRecordsTest, AJumpStartsANewHistory) {
    const float dt = 1.0f / 120.0f;
    const float xs[] = {0.0f, 1.0f, 2.0f, 3.0f};
    walk(xs, 4, dt);
    // The next previous position is not where the last call ended.
    EXPECT_NEAR(trailRecord(&creature_, 100.0f, 0.0f, 102.0f, 0.0f, dt), 2.0f / dt, 1e-2f);
}

TEST_F(MotionRecordsTest, FirstCallCoversOneUpdateAndNoTimeGivesZero) {
    int other = 0;
    EXPECT_NEAR(trailRecord(&creature_, 0.0f, 0.0f, 3.0f, 4.0f, 0.5f), 10.0f, 1e-5f);
    // A fresh key is needed: creature_ already has a history, and its stored time would give a
    // nonzero speed.
    EXPECT_FLOAT_EQ(trailRecord(&other, 0.0f, 0.0f, 3.0f, 4.0f, 0.0f), 0.0f);
}

TEST_F(MotionRecordsTest, SampleGivesNothingOutsideItsFrameTimesOrInDeterministicMode) {
    EXPECT_EQ(trailSample(&creature_, 0.0f, 0.0f, 0.0f, 1), nullptr);
    EXPECT_EQ(trailSample(&creature_, 0.0f, 0.0f, 0.11f, 1), nullptr);
    clock_.setDeterministic(true);
    EXPECT_EQ(trailSample(&creature_, 0.0f, 0.0f, 1.0f / 60.0f, 1), nullptr);
    clock_.setDeterministic(false);
    LeanState* first = trailSample(&creature_, 0.0f, 0.0f, 1.0f / 60.0f, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->initialised);
    LeanState* moved = trailSample(&creature_, 2.0f, 0.0f, 1.0f / 60.0f, 2);
    // Copied by value because the next call may return the same record, which would then be
    // compared with itself.
    const LeanState copy = *moved;
    LeanState* again = trailSample(&creature_, 4.0f, 0.0f, 1.0f / 60.0f, 2);  // the same frame
    EXPECT_EQ(again->lastX, copy.lastX);
    EXPECT_EQ(again->leanX, copy.leanX);
}

TEST_F(MotionRecordsTest, SteadyMotionSettlesAndASuddenStopLeansWithinTheLimit) {
    const float dt = 1.0f / 60.0f;
    const float speed = 200.0f;
    float x = 0.0f;
    int frame = 0;
    LeanState* state = nullptr;
    // x is advanced after each sample, so the first sample of the stop loop still moves one full
    // step, and the deceleration shows from the second.
    for (int i = 0; i < 600; ++i, x += speed * dt) state = trailSample(&creature_, x, 0.0f, dt, ++frame);
    ASSERT_NE(state, nullptr);
    EXPECT_NEAR(state->leanX, 0.0f, 1e-4f);
    EXPECT_NEAR(state->swayX, 0.0f, 1e-3f);
    // Near x = 2000 a float step is about 0.00012, which over 1/60 s becomes about 0.007 of speed,
    // well within this tolerance.
    EXPECT_NEAR(state->velocityX, speed, 0.1f);
    float most = 0.0f;
    for (int i = 0; i < 60; ++i) {
        state = trailSample(&creature_, x, 0.0f, dt, ++frame);
        most = std::min(most, state->leanX);
        // The limit holds for the length of the x and z lean together, not for each axis alone.
        EXPECT_LE(std::hypot(state->leanX, state->leanZ), LeanState::kMaxLean + 1e-6f);
        EXPECT_LE(std::hypot(state->swayX, state->swayZ), LeanState::kMaxSway + 1e-6f);
    }
    EXPECT_LT(most, -0.01f);  // leans with the deceleration, backwards
}

TEST_F(MotionRecordsTest, ATeleportResetsTheLean) {
    const float dt = 1.0f / 60.0f;
    trailSample(&creature_, 0.0f, 0.0f, dt, 1);
    // 3 units in 1/60 s is 180 per second, below the limit, so this counts as ordinary motion.
    trailSample(&creature_, 3.0f, 0.0f, dt, 2);
    LeanState* state = trailSample(&creature_, 500.0f, 0.0f, dt, 3);  // faster than 400 per second
    EXPECT_FLOAT_EQ(state->velocityX, 0.0f);
    EXPECT_FLOAT_EQ(state->lastX, 500.0f);
}

}  // namespace

TEST(MotionRecordsHeap, AHeapResetForgetsTheRecordsOfTheCreaturesItHeld) {
    ambrel::test::ScopedTestSystem system;
    // Outside the fixture nothing clears the records, so this test does it at both ends.
    ambrel::resetMotionRecords();
    void* onHeap = gsys->alloc(64);  // a creature's place on the game heap
    int elsewhere = 0;
    for (const void* key : {static_cast<const void*>(onHeap), static_cast<const void*>(&elsewhere)}) {
        ASSERT_NEAR(trailRecord(key, 0.0f, 0.0f, 3.0f, 4.0f, 0.5f), 10.0f, 1e-5f);
    }
    gsys->resetHeap(gsys->currentHeap);
    // A record without time is new; the one outside the heap keeps its history.
    EXPECT_FLOAT_EQ(trailRecord(onHeap, 3.0f, 4.0f, 3.0f, 4.0f, 0.0f), 0.0f);
    // The previous position matches the recorded end, so no new history starts, and the zero step
    // adds nothing: still 5 units over 0.5 s.
    EXPECT_NEAR(trailRecord(&elsewhere, 3.0f, 4.0f, 3.0f, 4.0f, 0.0f), 10.0f, 1e-5f);
    ambrel::resetMotionRecords();
}
