/*
 * Checks how the rules chosen for the next run become the live rules in cardCheck().runRules, both
 * when a new run starts and when a saved header is loaded. Choices and live rules are
 * process-wide, so the fixture clears them after each test. The log lines are compared word for
 * word, so a changed wording has to be changed here too.
 */
#include "game/port/randomizer_run.h"

#include <gtest/gtest.h>

#include "game/port/card/save_requests.h"
#include "game/port/hard_mode.h"
#include "game/port/next_run_rules.h"
#include "game/port/randomizer_seed.h"
#include "tests/support/output_capture.h"

namespace ambrel::test {
namespace {

class NewRunTest : public ::testing::Test {
protected:
    void TearDown() override {
        randomizer::setEnabledForNewRun(false);
        runmodes::setNextRunPermadeath(false);
        runmodes::setNextRunHard(false);
        runmodes::setHard(false);
        card::cardCheck().runRules = {};
    }
};

TEST_F(NewRunTest, ANewRunTakesTheChosenRulesAndLogsThem) {
    char text[randomizer::kSeedTextSize];
    randomizer::formatSeed(0x0123456789ABCDEFull, text);
    EXPECT_STREQ(text, "0123-4567-89AB-CDEF");

    randomizer::setEnabledForNewRun(true);
    // Flags first, then the seed. They take effect only when startNewRun is called while the
    // randomizer is enabled.
    randomizer::nextRun() = {0x215, 0x0123456789ABCDEFull};
    runmodes::setNextRunPermadeath(true);
    StdoutCapture out;
    // The expected text holds the three lines in the order of these calls.
    runmodes::startRunPermadeath();
    runmodes::startRunHard();
    randomizer::startNewRun();
    EXPECT_EQ(out.take(),
              "permadeath: new run starts PERMADEATH\nhardmode: new run starts normal\n"
              "randomizer: new run RANDOMIZED seed 0123-4567-89AB-CDEF (flags 00000215)\n");
    EXPECT_TRUE(runmodes::isPermadeath());
    EXPECT_FALSE(runmodes::isHard());
    EXPECT_TRUE(randomizer::isActive());
    const card::RunRules& live = card::cardCheck().runRules;
    EXPECT_EQ(live.algorithmVersion, 1);
    EXPECT_EQ(live.catalogVersion, 1);
    // The hash made from this seed and these flags; the loading test below expects the same value.
    EXPECT_EQ(live.manifestHash, 0x97a84f179b4c2891ull);

    randomizer::setEnabledForNewRun(false);
    StdoutCapture plain;
    // The chosen seed and flags are still stored, but with the randomizer off the live rules get
    // zeros instead.
    randomizer::startNewRun();
    EXPECT_EQ(plain.take(), "randomizer: new run normal (flags 00000000)\n");
    EXPECT_EQ(card::cardCheck().runRules.seed, 0u);
}

TEST_F(NewRunTest, ALoadedHeaderBecomesTheLiveOne) {
    card::RunRules header;
    header.randomizer = false;
    header.seed = 99;  // ignored: a header that is not enabled is zeroed
    header.randomizerFlags = 7;
    StdoutCapture silent;
    randomizer::applyLoadedRun(header);
    EXPECT_EQ(silent.take(), "");
    EXPECT_EQ(card::cardCheck().runRules.seed, 0u);
    EXPECT_EQ(card::cardCheck().runRules.randomizerFlags, 0u);

    header = {};
    header.randomizer = true;
    header.seed = 0x0123456789ABCDEFull;
    header.randomizerFlags = 0x215;
    header.algorithmVersion = 1;
    header.catalogVersion = 1;
    // Cannot match the rebuilt hash, so the warning appears; the rebuilt hash then replaces the
    // saved one.
    header.manifestHash = 5;
    StdoutCapture mismatch;
    randomizer::applyLoadedRun(header);
    EXPECT_EQ(mismatch.take(),
              "randomizer: loaded seed 0123-4567-89AB-CDEF (algorithm 1, catalog 1, flags 00000215)\n"
              "randomizer: WARNING manifest hash mismatch (saved 0000000000000005, rebuilt 97a84f179b4c2891)\n");
    EXPECT_EQ(card::cardCheck().runRules.manifestHash, 0x97a84f179b4c2891ull);

    // Another version plays with its own number in the streams; the manifest of this seed and
    // these flags is kept, and a saved 0 takes its hash without a warning.
    header.algorithmVersion = 2;
    // A 0 counts as no saved hash, so only the version warning is expected here.
    header.manifestHash = 0;
    StdoutCapture out;
    randomizer::applyLoadedRun(header);
    EXPECT_EQ(out.take(),
              "randomizer: loaded seed 0123-4567-89AB-CDEF (algorithm 2, catalog 1, flags 00000215)\n"
              "randomizer: WARNING file was made by another randomizer version (current 1/1)\n");
    EXPECT_EQ(card::cardCheck().runRules.algorithmVersion, 2) << "the file keeps its own version";
    EXPECT_EQ(card::cardCheck().runRules.manifestHash, 0x97a84f179b4c2891ull);

    // Compares the whole struct, so a field left over from the loaded run would fail the test.
    randomizer::clearRun();
    EXPECT_EQ(card::cardCheck().runRules, card::RunRules{});
}

}  // namespace
}  // namespace ambrel::test
