/*
 * Checks that the simulation, screen and draw-only random streams step independently, restart from
 * session seed, day and stage, and give way to std::rand while deterministic mode is off. Expected
 * values come from known numbers or from lcg, which repeats the generator's step outside the
 * tested code. Run mode, main-thread mark and stream states belong to the whole process, so tests
 * that loop over streams call resetProcessState between rounds. Log lines and thread reports are
 * read through output captures, which must be in place before the call that prints.
 */
#include "game/port/random_streams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "game/port/run_mode.h"
#include "platform/system_info.h"
#include "tests/port/port_test.h"
#include "tests/support/output_capture.h"

namespace ambrel::test {
namespace {

using RandomStreamsTest = PortTest;

// One step of the generator; unsigned arithmetic wraps at 32 bits as it should. A draw steps first
// and then answers bits 16 to 30 of the new state: from state 1 the step gives 1103527590, and the
// draw is 16838.
std::uint32_t lcg(std::uint32_t state) { return state * 1103515245u + 12345u; }

// Each stream's draw with the reader of its state.
struct Stream {
    int (*draw)();
    std::uint32_t (*state)();
};
// The order must be that of the states() list in the skipping test, which finds a stream's state
// by its index here.
const Stream streams[] = {{&det::rand, &det::simulationStreamState},
                          {&det::randUi, &det::screenStreamState},
                          {&det::randDraw, &det::drawStreamState}};

TEST_F(RandomStreamsTest, DayOneStageZeroWithSeedZeroGivesTheKnownStreams) {
    det::setRunModes(true, false);
    StdoutCapture out;
    det::reseedDay(1, 0);
    EXPECT_EQ(out.take(), "[netplay-det] reseed day=1 stage=0 sessionSeed=0 hash=0x84db0394 tick=0\n");
    EXPECT_EQ(det::simulationStreamState(), 0x84db0394u);
    // Both streams come from the one logged hash; the screen stream mixes in a constant so that
    // the two do not run alike.
    EXPECT_EQ(det::screenStreamState(), 0x84db0394u ^ 0x9E3779B9u);
    EXPECT_EQ(det::rand(), 9423);
    EXPECT_EQ(det::rand(), 32127);
    EXPECT_EQ(det::rand(), 11202);
    EXPECT_EQ(det::randUi(), 28599);
    EXPECT_EQ(det::randUi(), 2771);
    EXPECT_EQ(det::randUi(), 488);
}

TEST_F(RandomStreamsTest, StreamsStartFromTheirInitialStatesAndStayApart) {
    det::setRunModes(true, false);
    // Nothing has been reseeded yet, so these are the states a process starts with.
    EXPECT_EQ(det::simulationStreamState(), 1u);
    EXPECT_EQ(det::screenStreamState(), 12607095u);
    const int first = det::rand();
    EXPECT_EQ(first, static_cast<int>((lcg(1) >> 16) & 0x7FFF));
    EXPECT_EQ(det::screenStreamState(), 12607095u);  // drawing one stream leaves the other
    det::randUi();
    // Still one step from the start: the simulation stream moved for the rand above and not for
    // randUi.
    EXPECT_EQ(det::simulationStreamState(), lcg(1));
}

// The draw-only stream is reseeded with the others, apart from both, and draws from it leave the
// simulation stream (part of every state hash) and the screen stream where they were.
TEST_F(RandomStreamsTest, TheDrawOnlyStreamIsSeededWithTheDayAndMovesNoOtherStream) {
    det::setRunModes(true, false);
    EXPECT_EQ(det::drawStreamState(), 0x00D7A3E5u);
    // Keeps the reseed lines out of the test's output.
    StdoutCapture quiet;
    det::reseedDay(1, 0);
    const std::uint32_t seeded = det::drawStreamState();
    EXPECT_EQ(seeded, 0x84db0394u ^ 0x7F4A7C15u);
    EXPECT_NE(seeded, det::simulationStreamState());
    EXPECT_NE(seeded, det::screenStreamState());
    const std::uint32_t simulation = det::simulationStreamState();
    const std::uint32_t screen = det::screenStreamState();
    for (int i = 0; i < 100; ++i) det::randDraw();
    EXPECT_EQ(det::simulationStreamState(), simulation);
    EXPECT_EQ(det::screenStreamState(), screen);
    // A hundred draws must be exactly a hundred steps from the seeded state, with none skipped or
    // doubled.
    std::uint32_t expected = seeded;
    for (int i = 0; i < 100; ++i) expected = lcg(expected);
    EXPECT_EQ(det::drawStreamState(), expected);
    det::rand();
    EXPECT_EQ(det::drawStreamState(), expected);
    det::reseedDay(1, 0);
    EXPECT_EQ(det::drawStreamState(), seeded);  // the same day replays the same draw-only effects
    det::reseedDay(2, 0);
    EXPECT_NE(det::drawStreamState(), seeded);
}

TEST_F(RandomStreamsTest, ReseedDependsOnSeedDayAndStage) {
    det::setRunModes(true, false);
    StdoutCapture quiet;
    det::reseedDay(1, 0);
    const std::uint32_t base = det::simulationStreamState();
    det::reseedDay(2, 0);
    EXPECT_NE(det::simulationStreamState(), base);
    det::reseedDay(1, 1);
    EXPECT_NE(det::simulationStreamState(), base);
    // The variable is read again at every reseed, so a new value works at once. Setting it to 0
    // below gives the same stream as the base.
    setEnv("BUDLET_NETPLAY_SEED", "7");
    det::reseedDay(1, 0);
    EXPECT_NE(det::simulationStreamState(), base);
    setEnv("BUDLET_NETPLAY_SEED", "0");
    det::reseedDay(1, 0);
    EXPECT_EQ(det::simulationStreamState(), base);
}

TEST_F(RandomStreamsTest, SessionSeedParsing) {
    struct Case {
        const char* value;
        std::uint32_t seed;
        bool message;
    };
    // Prefixes count as in C: 0x for hex and a leading 0 for octal, so 010 is 8. The largest seed
    // is 4294967295, and one more is refused. A minus sign is refused even before 0, and so is
    // text after the number. An empty value means 0 without a message.
    const Case cases[] = {
        {"", 0, false},
        {"42", 42, false},
        {"0x10", 16, false},
        {"010", 8, false},
        {"4294967295", 0xFFFFFFFFu, false},
        {"4294967296", 0, true},
        {"-1", 0, true},
        {"-0", 0, true},
        {"12abc", 0, true},
        {"0x", 0, true},
    };
    for (const Case& c : cases) {
        setEnv("BUDLET_NETPLAY_SEED", c.value);
        // A new capture for each case, so that a message cannot be counted for the next value.
        StderrCapture err;
        EXPECT_EQ(det::sessionSeed(), c.seed) << c.value;
        const std::string text = err.take();
        if (c.message) {
            EXPECT_EQ(text, std::string("[netplay-det] invalid BUDLET_NETPLAY_SEED='") + c.value + "', using 0\n");
        } else {
            EXPECT_EQ(text, "") << c.value;
        }
    }
    platform::unsetEnv("BUDLET_NETPLAY_SEED");
    EXPECT_EQ(det::sessionSeed(), 0u);
}

TEST_F(RandomStreamsTest, OutsideDeterministicModeTheRuntimeGeneratorIsUsedAndReseedDoesNothing) {
    std::srand(1234);
    const int expected1 = std::rand() % (det::randMax() + 1);  // kept to the console's range on every host
    const int expected2 = std::rand() % (det::randMax() + 1);
    // The same seed again makes the draws below start where the two expected values did.
    std::srand(1234);
    StdoutCapture out;
    det::reseedDay(1, 0);
    EXPECT_EQ(out.take(), "");
    // rand takes the first runtime value and randUi the second: outside deterministic mode both
    // draw from the one runtime generator. This also shows that reseedDay used up no value.
    EXPECT_EQ(det::rand(), expected1);
    EXPECT_EQ(det::randUi(), expected2);
    EXPECT_EQ(det::simulationStreamState(), 1u);
    EXPECT_EQ(det::screenStreamState(), 12607095u);
}

// The main thread's draws follow the run mode wherever it turns off and on again: the runtime
// generator while it is off, the stream going on from its last state when it is back.
TEST_F(RandomStreamsTest, MainThreadDrawsFollowTheRunModeAsItTurnsOffAndOn) {
    const auto runtimeValue = [] { return std::rand() % (det::randMax() + 1); };
    for (const Stream& stream : streams) {
        // The round before leaves its mode, mark and stream state behind, so each stream starts
        // from a clean process state.
        det::resetProcessState();
        det::setRunModes(true, false);
        det::markMainThread();
        // Follows the stream's state by hand. Both lambdas below hold it by reference, so each
        // check goes on from where the last one ended.
        std::uint32_t state = stream.state();
        const auto expectStreamDraw = [&] {
            state = lcg(state);
            EXPECT_EQ(stream.draw(), static_cast<int>((state >> 16) & 0x7FFF));
            EXPECT_EQ(stream.state(), state);
        };
        const auto expectRuntimeDraw = [&] {
            // Seeded twice with the same number: once to learn the first value, once so that the
            // tested draw gets it too.
            std::srand(77);
            const int expected = runtimeValue();
            std::srand(77);
            EXPECT_EQ(stream.draw(), expected);
            EXPECT_EQ(stream.state(), state);
        };
        expectStreamDraw();
        det::setRunModes(false, false);
        expectRuntimeDraw();
        det::setRunModes(true, false);
        expectStreamDraw();
        expectStreamDraw();
        // A reset forgets the main thread and the mode: the runtime generator again.
        det::resetProcessState();
        // The reset puts the stream back to its initial state, so the followed state has to be
        // read again.
        state = stream.state();
        expectRuntimeDraw();
        // Quick-save recording turns the mode on for the thread that asks.
        det::markMainThread();
        // Marking the main thread is not enough by itself; the mode is still off.
        expectRuntimeDraw();
        {
            StdoutCapture quiet;
            det::enterDeterministicForQuickSave();
        }
        StderrCapture err;
        expectStreamDraw();
        // The thread was marked before recording turned the mode on, and that mark still holds, so
        // the draw is not reported.
        EXPECT_EQ(err.take(), "");
    }
}

// A source skipDraws does not know. It cannot be jumped ahead, so it has to be called once for
// each skipped draw, and the counter shows that.
int foreignDraws = 0;
int foreignDraw() { return ++foreignDraws; }

// Skipping draws leaves every stream, the runtime generator and any other source where that many
// draws would: on the main thread in deterministic mode (counts about its jump table's 64 too),
// outside it, and off the main thread.
TEST_F(RandomStreamsTest, SkippedDrawsLeaveEachSourceWhereTheDrawsWould) {
    const auto states = [] {
        return std::vector<std::uint32_t>{det::simulationStreamState(), det::screenStreamState(),
                                          det::drawStreamState()};
    };
    for (const int count : {0, 1, 7, 63, 64, 65, 128, 300}) {
        for (const Stream& stream : streams) {
            det::setRunModes(true, false);
            det::markMainThread();
            std::vector<std::uint32_t> expected = states();
            // The position in the streams table picks the matching entry. As a reference it
            // changes expected itself, while the other two entries stay as they were and show that
            // no other stream moved.
            std::uint32_t& mine = expected[&stream - streams];
            for (int i = 0; i < count; ++i) mine = lcg(mine);
            det::skipDraws(stream.draw, count);
            EXPECT_EQ(states(), expected) << count;
            // The next draw has to be right as well as the state; the line below then counts it
            // in.
            EXPECT_EQ(stream.draw(), static_cast<int>((lcg(mine) >> 16) & 0x7FFF)) << count;
            mine = lcg(mine);
            // Off the main thread the draws are made one by one (and reported).
            StderrCapture err;
            // Joined at once, so the main thread reads the states only after the skipping is done.
            std::thread([&] { det::skipDraws(stream.draw, count); }).join();
            for (int i = 0; i < count; ++i) mine = lcg(mine);
            EXPECT_EQ(states(), expected) << count;
            // No draw, no report: a count of 0 must stay silent off the main thread too.
            EXPECT_EQ(err.take().empty(), count == 0) << count;
            // Outside deterministic mode the runtime generator moves on by as many values.
            det::setRunModes(false, false);
            std::srand(5);
            for (int i = 0; i < count; ++i) std::rand();
            // The first value after count draws. Skipping from the same seed must leave the
            // runtime generator just before it.
            const int after = std::rand();
            std::srand(5);
            det::skipDraws(stream.draw, count);
            EXPECT_EQ(std::rand(), after) << count;
            // With the mode off the streams stand still, so the list from the step before is still
            // right.
            EXPECT_EQ(states(), expected) << count;
            det::resetProcessState();
        }
        det::setRunModes(true, false);
        det::markMainThread();
        foreignDraws = 0;
        const std::vector<std::uint32_t> before = states();
        det::skipDraws(&foreignDraw, count);
        EXPECT_EQ(foreignDraws, count);
        EXPECT_EQ(states(), before);
        det::resetProcessState();
    }
}

TEST_F(RandomStreamsTest, DrawsFromManyThreadsAreSerialisedAndReportedOnce) {
    det::setRunModes(true, false);
    det::markMainThread();
    constexpr int kThreads = 8;
    constexpr int kDraws = 2000;
    StderrCapture err;
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < kDraws; ++i) det::rand();
        });
    }
    for (auto& thread : threads) thread.join();
    // 16,000 draws from eight threads give one line, not one for each draw or thread.
    EXPECT_EQ(err.take(), "[netplay-det] RNG draw from a non-main thread\n");
    std::uint32_t expected = 1;
    // The threads may take turns in any order, but each draw is the same step, so the final state
    // depends only on their number. Two draws from the same old state would leave it short.
    for (int i = 0; i < kThreads * kDraws; ++i) expected = lcg(expected);
    EXPECT_EQ(det::simulationStreamState(), expected);  // no draw lost to a race
}

TEST_F(RandomStreamsTest, MainThreadDrawsAreNotReported) {
    det::setRunModes(true, false);
    det::markMainThread();
    StderrCapture err;
    det::rand();
    det::randUi();
    EXPECT_EQ(err.take(), "");
}

// Whichever thread draws, the stream goes on from where the last draw left it.
TEST_F(RandomStreamsTest, DrawsOnAndOffTheMainThreadContinueOneStream) {
    det::setRunModes(true, false);
    det::markMainThread();
    StderrCapture quiet;
    std::vector<int> values;
    values.push_back(det::rand());
    // Joined before the next draw, which fixes the order of the three values and keeps two threads
    // from using the vector at once.
    std::thread([&] { values.push_back(det::rand()); }).join();
    values.push_back(det::rand());
    std::uint32_t state = 1;
    for (const int value : values) {
        state = lcg(state);
        EXPECT_EQ(value, static_cast<int>((state >> 16) & 0x7FFF));
    }
    EXPECT_EQ(det::simulationStreamState(), state);
}

TEST_F(RandomStreamsTest, MarkingAnotherMainThreadReportsThisOnesDraws) {
    det::setRunModes(true, false);
    det::markMainThread();
    StderrCapture before;
    det::rand();
    EXPECT_EQ(before.take(), "");
    // The mark moves to the new thread and stays away after that thread has ended, so this
    // thread's draws now count as foreign.
    std::thread([] { det::markMainThread(); }).join();
    StderrCapture after;
    det::randUi();
    EXPECT_EQ(after.take(), "[netplay-det] RNG draw from a non-main thread\n");
}

TEST_F(RandomStreamsTest, AngleToSixteenBitTurns) {
    struct Case {
        float radians;
        std::uint16_t turns;
    };
    const float pi = 3.14159265f;
    // A full turn is 65536 steps and wraps: -pi/2 is -16384, which becomes 49152, and 2 pi comes
    // back to 0. Infinite, NaN and far too large angles give 0, and a tiny negative angle gives 0
    // rather than 65535.
    const Case cases[] = {
        {0.0f, 0},  {-pi / 2, 49152}, {pi / 2, 16384}, {pi, 32768}, {2 * pi, 0},
        {1e30f, 0}, {INFINITY, 0},    {-INFINITY, 0},  {NAN, 0},    {-1e-9f, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(det::angleToU16(c.radians), c.turns) << c.radians;
}

}  // namespace
}  // namespace ambrel::test
