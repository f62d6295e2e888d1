/*
 * Checks the tick counter, the hash log and the tick limit, which all advance through one call,
 * det::stateHashLog(). That call counts a tick, writes a line if a log is set and answers None,
 * Quit or Exit for the caller to act on. Settings come from the command line through start() or
 * from the environment through setEnv(), and each test puts them in place before its first call; a
 * second configuration in the same test follows resetProcessState(), which also closes the log so
 * that it can be read back.
 */
#include "game/port/state_hash_log.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "game/port/state_hash.h"
#include "platform/files.h"
#include "tests/port/port_test.h"
#include "tests/support/output_capture.h"

namespace ambrel::test {
namespace {

using StateHashLogTest = PortTest;

// getline yields no extra empty entry after a final newline, so the size of the result is the
// number of lines written.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();  // text-mode line ends on Windows
        out.push_back(line);
    }
    return out;
}

TEST_F(StateHashLogTest, WithNeitherLogNorLimitNothingHappens) {
    StdoutCapture out;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(det::stateHashLog(), det::TickLimitAction::None);
    EXPECT_EQ(out.take(), "");
    // With nothing configured the five calls are not even counted, so the tick stays 0.
    EXPECT_EQ(det::stateHashLogTick(), 0u);
}

TEST_F(StateHashLogTest, LimitOf100WritesTicks1To100ThenQuitsThenForcesTheExit) {
    start({"--state-hash-log", "hashes.txt", "--netplay-exit-after-ticks", "100"});
    det::setRunModes(true, false);
    StdoutCapture out;
    for (int tick = 1; tick <= 99; ++tick) {
        det::rand();  // the stream state changes tick by tick
        ASSERT_EQ(det::stateHashLog(), det::TickLimitAction::None) << tick;
    }
    // Call 100 is the limit itself and asks for an orderly quit.
    EXPECT_EQ(det::stateHashLog(), det::TickLimitAction::Quit);
    // The 599 calls after Quit answer None, which leaves the program time to shut down; the 600th,
    // call 700 overall, demands the exit.
    for (int i = 1; i < 600; ++i) ASSERT_EQ(det::stateHashLog(), det::TickLimitAction::None) << i;
    EXPECT_EQ(det::stateHashLog(), det::TickLimitAction::Exit);
    EXPECT_EQ(out.take(), "[netplay] state hash log: hashes.txt\n");

    det::resetProcessState();  // closes the log (the program would exit here)
    const auto logged = lines(readText("hashes.txt"));
    // 700 calls were made but only 100 lines exist, so logging ends at the limit.
    ASSERT_EQ(logged.size(), 100u);
    // The space is part of the check: it tells tick 1 from 10 or 100.
    EXPECT_EQ(logged.front().substr(0, 2), "1 ");
    EXPECT_EQ(logged.back().substr(0, 4), "100 ");
}

TEST_F(StateHashLogTest, LineHoldsTickCombinedHashAndTheComponents) {
    det::registerHashComponent(det::HashComponent::Enemies, [] { return std::uint64_t{0xABCDEF}; });
    det::registerExtraHash([] { return std::uint64_t{0x42}; });
    setEnv("BUDLET_STATE_HASH_LOG", "log.txt");
    StdoutCapture quiet;
    ASSERT_EQ(det::stateHashLog(), det::TickLimitAction::None);
    quiet.take();
    // Read after the line was logged; nothing changes the state in between, so the combined and
    // world hashes must match the logged ones.
    const det::StateHashParts p = det::stateHashParts();
    char expected[256];
    // The columns are tick, combined, captains, budlet, enemies, objects, world, stream and extra.
    // Components without a registered function print as zeros, and the stream is 1 because no
    // random number was drawn.
    std::snprintf(expected, sizeof expected,
                  "1 %016llx 0000000000000000 0000000000000000 0000000000abcdef "
                  "0000000000000000 %016llx 0000000000000001 0000000000000042",
                  static_cast<unsigned long long>(p.combined), static_cast<unsigned long long>(p.world));
    det::resetProcessState();
    const auto logged = lines(readText("log.txt"));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], expected);
}

TEST_F(StateHashLogTest, CommandLineWinsOverTheEnvironment) {
    setEnv("BUDLET_STATE_HASH_LOG", "env.txt");
    start({"--state-hash-log", "cli.txt"});
    StdoutCapture quiet;
    (void)det::stateHashLog();
    det::flushStateHashLog();
    EXPECT_TRUE(platform::fileExists("cli.txt"));
    EXPECT_FALSE(platform::fileExists("env.txt"));
}

TEST_F(StateHashLogTest, MalformedOrZeroLimitsSetNoLimit) {
    // Parsing is strict: trailing letters, a sign or a leading space spoil the whole value. Twenty
    // calls are enough to expose a lenient reading, since "10x" taken as 10 or " 3" taken as 3
    // would answer Quit within the loop.
    for (const char* limit : {"0", "10x", "", "-5", " 3"}) {
        det::resetProcessState();
        setEnv("BUDLET_NETPLAY_EXIT_AFTER_TICKS", limit);
        StdoutCapture out;
        for (int i = 0; i < 20; ++i) ASSERT_EQ(det::stateHashLog(), det::TickLimitAction::None) << limit;
        // Said once, in one line, naming where the value came from.
        EXPECT_EQ(out.take(), std::string("[netplay] BUDLET_NETPLAY_EXIT_AFTER_TICKS '") + limit +
                                  "' is not a whole number above 0; the run has no tick limit\n");
    }
    det::resetProcessState();
    setEnv("BUDLET_NETPLAY_EXIT_AFTER_TICKS", "3");
    EXPECT_EQ(det::stateHashLog(), det::TickLimitAction::None);
    EXPECT_EQ(det::stateHashLog(), det::TickLimitAction::None);
    StdoutCapture quiet;
    EXPECT_EQ(det::stateHashLog(), det::TickLimitAction::Quit);
}

TEST_F(StateHashLogTest, AMalformedCommandLineLimitIsNamedAsTheOption) {
    start({"--netplay-exit-after-ticks", "ten"});
    StdoutCapture out;
    EXPECT_EQ(det::stateHashLog(), det::TickLimitAction::None);
    EXPECT_EQ(out.take(),
              "[netplay] --netplay-exit-after-ticks 'ten' is not a whole number above 0; the run has no "
              "tick limit\n");
}

TEST_F(StateHashLogTest, QuickLoadSetsTheTickCount) {
    setEnv("BUDLET_NETPLAY_EXIT_AFTER_TICKS", "50");
    // The next call counts from the value set here: 49 answers None and 50 reaches the limit.
    det::setStateHashLogTick(48);
    EXPECT_EQ(det::stateHashLog(), det::TickLimitAction::None);
    StdoutCapture quiet;
    EXPECT_EQ(det::stateHashLog(), det::TickLimitAction::Quit);
    EXPECT_EQ(det::stateHashLogTick(), 50u);
}

TEST_F(StateHashLogTest, UnopenableLogIsReportedAndIgnored) {
    setEnv("BUDLET_STATE_HASH_LOG", path("missing/folder/log.txt"));
    StdoutCapture out;
    EXPECT_EQ(det::stateHashLog(), det::TickLimitAction::None);
    // The second call stays silent, so the failure is reported once and not on each tick.
    EXPECT_EQ(det::stateHashLog(), det::TickLimitAction::None);
    EXPECT_EQ(out.take(), "[netplay] state hash log: cannot open " + path("missing/folder/log.txt") + "\n");
}

}  // namespace
}  // namespace ambrel::test
