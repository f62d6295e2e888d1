/*
 * Checks the bookkeeping for a tick that runs twice, once to simulate and once to present.
 * beginTick() and beginSecondPass() switch the pass flags; useFixedCamera() swaps the window's
 * camera for a fixed one and suppresses GL output until restoreCamera(). In the presentation pass,
 * saveShapeMatrix() remembers the matrices each shape had, and restoreSavedShapes() puts them back
 * so that drawing leaves no trace in the simulation. All this state is global and shared by the
 * calls, so their order within a tick matters.
 */
#include "game/port/two_pass_tick.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/port/run_mode.h"
#include "tests/port/port_test.h"
#include "tests/support/output_capture.h"

namespace ambrel::test {
namespace {

// The two-pass tick keeps shapes and graphics objects by address only; stand-ins give distinct addresses.
alignas(16) unsigned char standIns[4][16];
// No T is ever constructed in these bytes, so the pointer may be compared and passed on but not
// dereferenced. The index must be 0 to 3.
template <class T>
T* standIn(int i) {
    return reinterpret_cast<T*>(standIns[i]);
}

using TwoPassTickTest = PortTest;

TEST_F(TwoPassTickTest, PassFlagsThroughADeterministicTick) {
    det::setRunModes(true, false);
    det::beginTick();
    EXPECT_TRUE(det::isFirstDrawPass());
    EXPECT_TRUE(det::isNotSecondPass());
    EXPECT_TRUE(det::isDeterministicFirstPass());
    det::beginSecondPass();
    EXPECT_FALSE(det::isFirstDrawPass());
    EXPECT_FALSE(det::isNotSecondPass());
    EXPECT_FALSE(det::isDeterministicFirstPass());
    det::beginTick();  // a new tick always starts in the simulation pass
    EXPECT_TRUE(det::isFirstDrawPass());
    // Counts beginTick() calls, not passes: two ticks were begun and the second pass added
    // nothing.
    EXPECT_EQ(det::framesStarted(), 2u);
    EXPECT_FALSE(det::skipPresentationPass());
}

TEST_F(TwoPassTickTest, PassFlagsOutsideDeterministicMode) {
    det::beginSecondPass();
    EXPECT_FALSE(det::isFirstDrawPass());
    // The two flags differ here: the draw pass has moved on, but isNotSecondPass() turns false
    // only in deterministic mode.
    EXPECT_TRUE(det::isNotSecondPass());
    EXPECT_FALSE(det::isDeterministicFirstPass());
}

TEST_F(TwoPassTickTest, FixedCameraSuppressesGlOutputUntilRestored) {
    Graphics* graphics = standIn<Graphics>(0);
    Camera window;
    // Remembers the window's camera together with the graphics object it belongs to, and returns
    // the camera to install in its place.
    Camera* installed = det::useFixedCamera(graphics, &window);
    EXPECT_EQ(installed, &det::fixedCamera());
    EXPECT_TRUE(det::glSuppressed());
    det::countSuppressedGlCall();
    det::countSkippedDraw();
    det::countSkippedDraw();
    const auto previous = det::restoreCamera(graphics);
    // An empty result means that no camera is remembered for this object, so the caller has
    // nothing to reinstall.
    ASSERT_TRUE(previous.has_value());
    EXPECT_EQ(*previous, &window);
    EXPECT_FALSE(det::glSuppressed());
    // Restoring the camera lifts the suppression but keeps the counters, which feed the statistics
    // line.
    EXPECT_EQ(det::suppressedGlCalls(), 1u);
    EXPECT_EQ(det::skippedDraws(), 2u);
    EXPECT_FALSE(det::restoreCamera(graphics).has_value());  // forgotten after the first restore
}

TEST_F(TwoPassTickTest, RestoringAnotherGraphicsObjectGivesNothingBack) {
    Graphics* remembered = standIn<Graphics>(0);
    Graphics* other = standIn<Graphics>(1);
    Camera window;
    det::useFixedCamera(remembered, &window);
    // A mismatch still ends the suppression and drops the remembered camera, which is why the
    // right object gets nothing back afterwards either.
    EXPECT_FALSE(det::restoreCamera(other).has_value());
    EXPECT_FALSE(det::glSuppressed());
    EXPECT_FALSE(det::restoreCamera(remembered).has_value());
}

TEST_F(TwoPassTickTest, OnlyBitZeroOfTheSuppressionArgumentCounts) {
    // 2 is binary 10, with bit zero clear, so it counts as off; 3 is binary 11 and counts as on.
    det::setGlSuppressed(2);
    EXPECT_FALSE(det::glSuppressed());
    det::setGlSuppressed(3);
    EXPECT_TRUE(det::glSuppressed());
}

TEST_F(TwoPassTickTest, FixedCameraIsSixtyDegreesSixteenByNine) {
    const Camera& fixed = det::fixedCamera();
    EXPECT_EQ(fixed.fov, 60.0f);
    EXPECT_FLOAT_EQ(fixed.aspect, 16.0f / 9.0f);
    EXPECT_EQ(fixed.vNear, 100.0f);
    EXPECT_EQ(fixed.vFar, 10000.0f);
    // With near 100 and far 10000: 1 / tan(30°) = 1.7320508 vertically, divided by 16/9 gives
    // 0.974279 horizontally. The depth terms are -(10000 + 100) / 9900 = -1.020202 and -2 * 10000
    // * 100 / 9900 = -202.0202.
    const float expected[4][4] = {
        {0.974279f, 0, 0, 0}, {0, 1.7320508f, 0, 0}, {0, 0, -1.020202f, -202.0202f}, {0, 0, -1, 0}};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(fixed.projection.m[r][c], expected[r][c], 1e-5) << r << "," << c;
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(fixed.view.m[r][c], r == c ? 1.0f : 0.0f);
    }
    // Every call must give the same object, because callers compare the camera by address.
    EXPECT_EQ(&det::fixedCamera(), &fixed);
}

TEST_F(TwoPassTickTest, SavedShapesAreKeptOncePerPassAndWrittenBack) {
    Shape a, b;
    Matrix4f ma{}, mb{}, fresh{}, other{};
    a.animMatrices = &ma;
    b.animMatrices = &mb;
    det::preparePresentationPass();
    // The save has to come before the pointer is changed; afterwards the simulation's block could
    // no longer be found.
    det::saveShapeMatrix(&a, a.animMatrices);
    a.animMatrices = &fresh;  // the presentation pass draws from a fresh block
    // A null shape is ignored and takes no place in the list.
    det::saveShapeMatrix(nullptr, &other);
    det::saveShapeMatrix(&a, &fresh);  // already saved this pass
    det::saveShapeMatrix(&b, b.animMatrices);
    b.animMatrices = &fresh;
    EXPECT_EQ(det::savedShapeListSize(), 2u);
    EXPECT_EQ(det::savedShapeCount(), 2u);
    EXPECT_EQ(det::savedShapeEntry(0).shape, &a);
    EXPECT_EQ(det::savedShapeEntry(0).matrices, &ma);
    // An index past the end gives an empty entry, not an error.
    EXPECT_EQ(det::savedShapeEntry(2).shape, nullptr);
    EXPECT_EQ(det::savedShapeEntry(2).matrices, nullptr);
    det::restoreSavedShapes();
    EXPECT_EQ(det::savedShapeListSize(), 0u);
    EXPECT_EQ(a.animMatrices, &ma);
    EXPECT_EQ(b.animMatrices, &mb);
    EXPECT_EQ(det::savedShapeCount(), 2u);  // counts until the next presentation pass
    det::preparePresentationPass();
    EXPECT_EQ(det::savedShapeCount(), 0u);
}

// Many shapes a pass (past the first table's size), each offered three times: each is kept once,
// with its first matrices and in first-offer order, and the next pass (after a restore or a clear)
// keeps them again.
TEST_F(TwoPassTickTest, ManySavedShapesAreEachKeptOnceEveryPass) {
    constexpr int kShapes = 1500;
    std::vector<Shape> shapes(kShapes);
    std::vector<Matrix4f> first(kShapes), later(kShapes);
    for (int pass = 0; pass < 3; ++pass) {
        det::preparePresentationPass();
        for (int i = 0; i < kShapes; ++i) {
            shapes[i].animMatrices = &first[i];
            det::saveShapeMatrix(&shapes[i], &first[i]);
            // i / 2 is never above i, so this shape was already saved in this pass and the later
            // matrices must be refused.
            det::saveShapeMatrix(&shapes[i / 2], &later[i / 2]);
            shapes[i].animMatrices = &later[i];
        }
        // The third offer runs backwards, so a list that moved repeated shapes would lose its
        // first-offer order.
        for (int i = kShapes - 1; i >= 0; --i) det::saveShapeMatrix(&shapes[i], &later[i]);
        ASSERT_EQ(det::savedShapeListSize(), std::size_t(kShapes)) << "pass " << pass;
        // The results are folded into one flag so that a fault gives one failure per pass, not up
        // to 1500.
        bool inOrder = true;
        for (int i = 0; i < kShapes; ++i) {
            const det::SavedShape entry = det::savedShapeEntry(std::size_t(i));
            inOrder = inOrder && entry.shape == &shapes[i] && entry.matrices == &first[i];
        }
        EXPECT_TRUE(inOrder) << "pass " << pass;
        // Clearing forgets the entries without writing them back, so the shapes still point at the
        // later matrices; pass 2 then shows that they can be saved again.
        if (pass == 1) {
            det::clearSavedShapes();
            continue;
        }
        det::restoreSavedShapes();
        bool restored = true;
        for (int i = 0; i < kShapes; ++i) restored = restored && shapes[i].animMatrices == &first[i];
        EXPECT_TRUE(restored) << "pass " << pass;
    }
}

TEST_F(TwoPassTickTest, PreparingAPassRestoresLeftoversAndClearingDoesNot) {
    Shape a;
    Matrix4f m{}, fresh{};
    det::saveShapeMatrix(&a, &m);
    a.animMatrices = &fresh;
    det::clearSavedShapes();
    EXPECT_EQ(a.animMatrices, &fresh);
    det::saveShapeMatrix(&a, &m);
    // The entry left over from before is written back first, and only then does the new pass begin
    // with an empty list.
    det::preparePresentationPass();
    EXPECT_EQ(a.animMatrices, &m);
    EXPECT_EQ(det::savedShapeListSize(), 0u);
    a.animMatrices = nullptr;
}

TEST_F(TwoPassTickTest, FastForwardedPresentationPassStaysSuppressed) {
    det::setRunModes(true, false);
    det::setFastForward(true);
    Graphics* graphics = standIn<Graphics>(0);
    Camera window;
    det::beginTick();
    det::useFixedCamera(graphics, &window);
    EXPECT_TRUE(det::glSuppressed());
    ASSERT_TRUE(det::restoreCamera(graphics).has_value());
    // restoreCamera() has just lifted the suppression, so a fast-forwarded tick must set it again
    // or its second pass would draw.
    if (det::isFastForward()) det::setGlSuppressed(true);
    det::beginSecondPass();
    det::preparePresentationPass();
    // Preparing the pass must leave the suppression as the caller set it.
    EXPECT_TRUE(det::glSuppressed());
    det::restoreSavedShapes();
    det::setGlSuppressed(false);
    // Ending the second pass brings the flags back to the first pass without waiting for the next
    // beginTick().
    det::endSecondPass();
    EXPECT_TRUE(det::isFirstDrawPass());
    EXPECT_FALSE(det::glSuppressed());
}

TEST_F(TwoPassTickTest, StatisticsLineEvery600Ticks) {
    det::countSkippedDraw();
    det::countSuppressedGlCall();
    det::countSuppressedGlCall();
    det::setCurrentTick(599);
    StdoutCapture out;
    // Tick 599 is not a multiple of 600, so this call prints nothing and only the second one shows
    // up in the output.
    det::printTwoPassStatistics();
    det::setCurrentTick(600);
    det::printTwoPassStatistics();
    EXPECT_EQ(out.take(), "[netplay] two-pass tick=600 null_attempted=1 null_gl=2 saved_shapes=0\n");
}

TEST_F(TwoPassTickTest, PresentStallKnobNeedsTheKnobsSwitchAndTwoPositiveNumbers) {
    struct Case {
        const char* knobs;
        const char* stall;
        bool on;
    };
    const Case cases[] = {{"1", "1:1", true}, {"1", "50:0", false},  {"1", "0:10", false},
                          {"1", "x", false},  {"yes", "1:1", false}, {"", "1:1", false}};
    for (const Case& c : cases) {
        // The knob is read once per process state, so each case needs a reset before its own
        // environment counts.
        det::resetProcessState();
        setEnv("BUDLET_NETPLAY_TEST_KNOBS", c.knobs);
        setEnv("BUDLET_NETPLAY_TEST_PRESENT_STALL", c.stall);
        StdoutCapture out;
        det::preparePresentationPass();
        det::preparePresentationPass();  // the knob is read once
        EXPECT_EQ(out.take(), c.on ? "[netplay] test: presentation stall 1 ms every 1 ticks\n" : "")
            << c.knobs << " " << c.stall;
    }
}

}  // namespace
}  // namespace ambrel::test
