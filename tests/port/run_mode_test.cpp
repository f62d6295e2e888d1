/*
 * Checks the switches that decide how the game loop runs: fixed step length, deterministic and
 * unthrottled modes, fast-forward, the tick counter and the local player. Settings come from the
 * command line or the environment and are remembered after the first read, so a test that changes
 * them has to call resetProcessState before they count again. Other tests skip the start-up and
 * set the modes directly with setRunModes. Counting a tick also resets the processor's
 * floating-point control state, but only in deterministic mode.
 */
#include "game/port/run_mode.h"

#include <gtest/gtest.h>

#include "game/port/fp_control.h"
#include "platform/system_info.h"
#include "tests/port/port_test.h"
#include "tests/support/output_capture.h"

namespace ambrel::test {
namespace {

using RunModeTest = PortTest;

TEST_F(RunModeTest, FixedStepOfEveryFrameRateMode) {
    struct Case {
        int mode;
        float seconds;
    };
    // Mode 0 is 1/120 of a second and each other mode n is n/60, so mode 3 gives 3/60 = 0.05.
    const Case cases[] = {{0, 0.008333334f}, {1, 0.016666668f}, {2, 0.033333335f}, {3, 0.05f}, {4, 0.06666667f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(det::fixedStep(c.mode), c.seconds) << "mode " << c.mode;
    // EXPECT_FLOAT_EQ above allows a few units in the last place; these two ask for the exact
    // float.
    EXPECT_EQ(det::fixedStep(0), 1.0f / 120.0f);
    EXPECT_EQ(det::fixedStep(4), 4.0f / 60.0f);
}

TEST_F(RunModeTest, DeterministicModeFromTheCommandLineOrExactlyOne) {
    struct Case {
        const char* env;  // null: unset
        std::vector<std::string> args;
        bool deterministic;
    };
    // The argument must match in full but may stand anywhere in the list, and the variable must be
    // exactly "1". An argument wins over a variable of "0".
    const Case cases[] = {
        {nullptr, {}, false},
        {nullptr, {"--netplay-deterministic"}, true},
        {nullptr, {"--vs-map", "x", "--netplay-deterministic"}, true},
        {nullptr, {"--netplay-deterministic=1"}, false},
        {"1", {}, true},
        {"1x", {}, false},
        {"true", {}, false},
        {"0", {"--netplay-deterministic"}, true},
    };
    for (const Case& c : cases) {
        det::resetProcessState();
        // A null case has to remove the variable, or the value set by an earlier case would still
        // be there.
        if (c.env != nullptr)
            setEnv("BUDLET_NETPLAY_DETERMINISTIC", c.env);
        else
            platform::unsetEnv("BUDLET_NETPLAY_DETERMINISTIC");
        start(c.args);
        EXPECT_EQ(det::isDeterministic(), c.deterministic) << (c.env ? c.env : "(unset)") << " " << c.args.size();
        EXPECT_EQ(det::deterministicMode(), c.deterministic);
    }
}

TEST_F(RunModeTest, StartLineAndUnthrottledOnlyWithDeterministicMode) {
    setEnv("BUDLET_NETPLAY_UNTHROTTLED", "1");
    // The unthrottled variable is set, yet has no effect without deterministic mode. It stays set
    // across the reset below, where it does count.
    start({});
    EXPECT_FALSE(det::isUnthrottled());
    EXPECT_FALSE(det::tickEveryPass());

    det::resetProcessState();
    // Capturing begins before the start, which is when the line is printed.
    StdoutCapture out;
    const char* argv[] = {"ambrel", "--netplay-deterministic"};
    det::startRunModes(2, argv);
    EXPECT_EQ(out.take(),
              "[netplay-det] deterministic fixed-step mode ON (unthrottled: one tick per loop, no vsync wait)\n");
    EXPECT_TRUE(det::isUnthrottled());
    EXPECT_TRUE(det::tickEveryPass());
}

TEST_F(RunModeTest, TickEveryPassWhileFastForwarding) {
    det::setRunModes(true, false);
    EXPECT_FALSE(det::tickEveryPass());
    det::setFastForward(true);
    EXPECT_TRUE(det::tickEveryPass());
    // Fast-forward is not switched off here, but without deterministic mode it no longer makes
    // every pass tick.
    det::setRunModes(false, false);
    EXPECT_FALSE(det::tickEveryPass());
}

// While a quick load fast-forwards, its first tick presents and then one every 250 ms; out of a
// fast-forward every tick presents.
TEST_F(RunModeTest, APassPresentsAFewTimesASecondWhileFastForwarding) {
    struct Pass {
        bool fastForward;
        std::uint32_t nowMs;
        bool presents;
    };
    // The first fast-forward pass presents at 1002, so 1251 is 249 ms later and too early, while
    // 1252 is due. The ordinary pass at 1401 ends that stretch: 1402 presents as the first of a
    // new one, though only 150 ms have gone by since 1252.
    const Pass passes[] = {
        {false, 1000, true}, {false, 1001, true}, {true, 1002, true},  {true, 1003, false}, {true, 1251, false},
        {true, 1252, true},  {true, 1400, false}, {false, 1401, true}, {true, 1402, true},
    };
    // One state has to serve all the passes, since it carries the time of the last present from
    // one to the next.
    det::FastForwardPresents state;
    for (const Pass& pass : passes) {
        EXPECT_EQ(det::presentsThisPass(pass.fastForward, pass.nowMs, state), pass.presents) << pass.nowMs;
    }
}

// The second call finds the mode already on and prints nothing more.
TEST_F(RunModeTest, QuickSaveSwitchesDeterministicModeOnOnce) {
    StdoutCapture out;
    det::enterDeterministicForQuickSave();
    det::enterDeterministicForQuickSave();
    EXPECT_EQ(out.take(), "[netplay-det] deterministic fixed-step mode ON (quick save recording)\n");
    EXPECT_TRUE(det::isDeterministic());
}

TEST_F(RunModeTest, TickCounterWraps) {
    det::setCurrentTick(0xFFFFFFFFu);
    det::countTick();
    EXPECT_EQ(det::currentTick(), 0u);
    det::countTick();
    EXPECT_EQ(det::currentTick(), 1u);
}

// Saves both control registers and puts them back at the end of the scope, even when a test
// returns early. Without it the changed rounding would carry over into later tests on the same
// thread.
class FloatingPointState {
public:
    FloatingPointState() : mxcsr_(det::readMxcsr()), x87_(det::readX87ControlWord()) {}
    ~FloatingPointState() {
        det::writeMxcsr(mxcsr_);
        det::writeX87ControlWord(x87_);
    }

private:
    std::uint32_t mxcsr_;
    std::uint16_t x87_;
};

// 0x8000 flushes to zero, 0x2000 rounds down and 0x1F80 masks the exceptions, together 0xBF80.
constexpr std::uint32_t kFlushToZeroRoundDown = 0xBF80;  // all masked, flush-to-zero, round towards minus infinity
constexpr std::uint16_t kX87DoubleRoundUp = 0x0A7F;      // 53-bit precision, round towards plus infinity

TEST_F(RunModeTest, DeterministicTickResetsTheFloatingPointControlState) {
    // Has to come before the writes below, or it would save the altered values.
    FloatingPointState keep;
    det::setRunModes(true, false);
    det::writeMxcsr(kFlushToZeroRoundDown);
    det::writeX87ControlWord(kX87DoubleRoundUp);
    det::countTick();
    // 0x1F80 and 0x037F are the usual defaults: round to nearest, exceptions masked, and extended
    // precision for x87.
    EXPECT_EQ(det::readMxcsr(), 0x1F80u);
    EXPECT_EQ(det::readX87ControlWord(), 0x037F);
}

TEST_F(RunModeTest, TickOutsideDeterministicModeLeavesTheFloatingPointStateAlone) {
    FloatingPointState keep;
    det::writeMxcsr(kFlushToZeroRoundDown);
    det::writeX87ControlWord(kX87DoubleRoundUp);
    det::countTick();
    // The mask drops the low six bits, which any floating-point operation in between may have set.
    EXPECT_EQ(det::readMxcsr() & 0xFFC0u, kFlushToZeroRoundDown);  // ignoring the sticky exception flags
    EXPECT_EQ(det::readX87ControlWord(), kX87DoubleRoundUp);
}

TEST_F(RunModeTest, ForcedValuesInDeterministicMode) {
    EXPECT_EQ(det::forceOnWhenDeterministic(0), 0);
    EXPECT_EQ(det::zeroWhenDeterministic(2.5f), 2.5f);
    det::setRunModes(true, false);
    EXPECT_EQ(det::forceOnWhenDeterministic(0), 1);
    EXPECT_EQ(det::zeroWhenDeterministic(2.5f), 0.0f);
}

TEST_F(RunModeTest, LocalPlayerIsExactlyZeroOrOne) {
    struct Case {
        const char* value;
        int player;
    };
    // The text is compared, not its number: "01" gives player 0.
    const Case cases[] = {{"1", 1}, {"0", 0}, {"2", 0}, {"01", 0}, {"", 0}, {nullptr, 0}};
    for (const Case& c : cases) {
        det::resetProcessState();
        if (c.value != nullptr)
            setEnv("BUDLET_NETPLAY_LOCAL_PLAYER", c.value);
        else
            platform::unsetEnv("BUDLET_NETPLAY_LOCAL_PLAYER");
        EXPECT_EQ(det::localPlayer(), c.player) << (c.value ? c.value : "(unset)");
    }
}

TEST_F(RunModeTest, SwitchesAreReadOnce) {
    setEnv("BUDLET_NETPLAY_LOCAL_PLAYER", "1");
    setEnv("BUDLET_NETPLAY_PROFILE_LOG", "profile.txt");
    EXPECT_EQ(det::localPlayer(), 1);
    ASSERT_TRUE(det::profileLogPath().has_value());
    // Changing or removing the variables after the first read alters neither answer.
    setEnv("BUDLET_NETPLAY_LOCAL_PLAYER", "0");
    platform::unsetEnv("BUDLET_NETPLAY_PROFILE_LOG");
    EXPECT_EQ(det::localPlayer(), 1);
    EXPECT_EQ(det::profileLogPath().value(), "profile.txt");

    det::resetProcessState();
    // An empty path counts as no path.
    setEnv("BUDLET_NETPLAY_PROFILE_LOG", "");
    EXPECT_FALSE(det::profileLogPath().has_value());
}

}  // namespace
}  // namespace ambrel::test
