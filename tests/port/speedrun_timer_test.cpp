/*
 * Feeds the speedrun code the events of a game, such as stage entries, ship parts, day ends and
 * key presses, and checks the run they produce in runState(), in the records and in what a splits
 * timer hears over a local socket. The category decides which events start, split and end a run: 0
 * is All Parts, 1 Low-Budlet, 2 the 5 Parts run and 3 the challenge run. Mode, category, practice
 * day, run and host hooks are shared by the whole process, so the fixture puts them back after
 * each test. Holds and debug keys take the time as an argument, which lets those tests move the
 * clock without waiting.
 */
#include "game/port/speedrun_timer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "game/port/card/memory_card_folders.h"
#include "game/port/speedrun_frame.h"
#include "game/port/speedrun_mode.h"
#include "game/port/speedrun_records.h"
#include "game/port/splits_timer_client.h"
#include "platform/files.h"
#include "platform/tcp_socket.h"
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
        // The path must be in place before the folder is reset, and both before a test turns the
        // mode on, which reads the records.
        env_.set("AMBREL_SAVE_DIR", path("save"));
        card::resetSaveFolderForTests();
    }
    // The hooks read globals of this file, so they are removed before the next test. The practice
    // day needs its own reset because a change of category keeps it.
    void TearDown() override {
        setRunEventHost({});
        setFrameHost({});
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
    // Categories 0 and 1 split at a day end, category 2 ignores it, and category 3 only remembers
    // the area for the stage result that follows. With practice day 5 the run takes its one split
    // and stops.
    const Case cases[] = {
        {0, 0, 1, true, -1}, {1, 0, 1, true, -1}, {2, 0, 0, true, -1}, {3, 0, 0, true, 1}, {0, 5, 1, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "category " << c.category << " practice " << c.practiceDay);
        // Turning the mode on afresh clears the run of the case before. Category and practice day
        // come before startTimer, since the run is started under them.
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

// The practice day is kept across categories, but the 5 Parts and challenge categories have none.
TEST_F(SpeedrunTimer, ThePracticeDayStaysInRangeAndCountsOnlyInTheFullRunCategories) {
    struct Case {
        int category;
        int stored;
        int read;
    };
    // Days 0 to 30 are valid: 30 reads back, while 31 and -1 read as 0. Categories 2 and 3 read 0
    // even for a valid 5.
    const Case cases[] = {{0, 30, 30}, {1, 5, 5}, {0, 31, 0}, {1, -1, 0}, {2, 5, 0}, {3, 5, 0}, {2, 31, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "category " << c.category << " day " << c.stored);
        setCategory(c.category);
        setPracticeDay(c.stored);
        EXPECT_EQ(practiceDay(), c.read);
    }
    setCategory(2);
    setPracticeDay(7);
    setCategory(0);
    EXPECT_EQ(practiceDay(), 7) << "the chosen day comes back with a full-run category";
}

TEST_F(SpeedrunTimer, NothingWithoutARunningTimerAndSplitsCountPerArea) {
    splitAtDayEnd(0);
    EXPECT_EQ(runState().splitCount, 0) << "speedrun mode off";
    setActive(true);
    splitAtDayEnd(0);
    EXPECT_EQ(runState().splitCount, 0) << "the timer is not running";

    startTimer();
    // A split is named after its area and how often that area has come up: 0, 4, 0 gives "Impact
    // Site 1", "Final Trial 1", "Impact Site 2". Area 9 has no name and becomes "Area 1", with the
    // 1 being its count.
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
    // Tries three splits more than fit; the extra ones must be dropped. The name is also too long
    // for its buffer and is cut to leave room for the terminating zero.
    for (int i = run.splitCount; i < kMaxSplits + 3; ++i) addSplit("a split name longer than thirty-one characters", 1);
    EXPECT_EQ(runState().splitCount, kMaxSplits);
    EXPECT_EQ(std::string(runState().splits[kMaxSplits - 1].name).size(), std::size_t(kSplitNameSize - 1));
    setActive(false);
    EXPECT_EQ(runState().splitCount, 0) << "a change of the mode clears the run";
}

TEST_F(SpeedrunTimer, AGameStartArmsOrStartsTheRunAndARestartIsTakenOnceWhileOn) {
    resetForCategory();
    EXPECT_FALSE(runState().running) << "nothing outside speedrun mode";
    EXPECT_TRUE(isOff());
    setActive(true);
    EXPECT_FALSE(isOff());
    for (int category : {0, 1, 2, 3}) {
        SCOPED_TRACE(category);
        setCategory(category);
        resetForCategory();
        // Categories 0 and 1 start timing at the game start. Categories 2 and 3 are only armed
        // there and wait for a stage entry.
        const bool ownTrigger = category >= 2;
        EXPECT_EQ(runState().running, !ownTrigger);
        EXPECT_EQ(runState().armed, ownTrigger);
    }
    requestRestart();
    EXPECT_TRUE(takeRestartRequest());
    EXPECT_FALSE(takeRestartRequest());
    // The request is made while the mode is on but taken while it is off. That take must use it
    // up, or the restart would happen once the mode is back on.
    requestRestart();
    setActive(false);
    EXPECT_FALSE(takeRestartRequest()) << "a request taken while the mode is off is dropped";
    setActive(true);
    EXPECT_FALSE(takeRestartRequest());
}

// The run's times come from SDL's high-resolution performance counter, the counter the frame
// timings and the splits timer see too.
TEST_F(SpeedrunTimer, TheRunClockIsThePerformanceCounter) {
    // The two readings bracket the call, so a start counter taken from another clock would fall
    // outside them.
    const std::uint64_t before = SDL_GetPerformanceCounter();
    startTimer();
    const std::uint64_t after = SDL_GetPerformanceCounter();
    EXPECT_GE(runState().startCounter, before);
    EXPECT_LE(runState().startCounter, after);
    const std::uint32_t ticks = SDL_GetTicks();
    // The subtraction is unsigned: a tickMs() behind SDL's ticks would wrap to a huge number and
    // fail too.
    EXPECT_LE(tickMs() - ticks, 1000u) << "the interface timings use SDL's millisecond ticks";
    clearRun();
}

TEST_F(SpeedrunTimer, AResetHoldTriggersOnceAfterASecondAndGoesStale) {
    setActive(true);
    constexpr std::uint32_t kStart = 5000;
    // The hold starts at 5000, so 5999 is one millisecond short and 6000 triggers. The button
    // stays down until 15000, which must not count as a second hold.
    updateResetHold(true, kStart);
    updateResetHold(true, kStart + 999);
    EXPECT_FALSE(takeResetTrigger(kStart + 999)) << "999 ms is not a hold";
    updateResetHold(true, kStart + 1000);
    updateResetHold(true, kStart + 10000);
    EXPECT_TRUE(takeResetTrigger(kStart + 1000));
    EXPECT_FALSE(takeResetTrigger(kStart + 1000)) << "one hold, one trigger";
    // The restart request comes from taking the trigger, not from the hold itself: the stale
    // trigger further down leaves none.
    EXPECT_TRUE(takeRestartRequest());
    // A new hold can only begin after a release.
    updateResetHold(false, kStart + 10000);
    updateResetHold(true, kStart + 20000);
    updateResetHold(true, kStart + 21001);
    // The second hold runs from 25000 to 26001 and triggers there. Taken at 26501 it is 500 ms
    // old, just past the limit.
    EXPECT_FALSE(takeResetTrigger(kStart + 21501)) << "a trigger older than 499 ms is dropped";
    EXPECT_FALSE(takeRestartRequest());
    // The hold state outlives the test, so the button is released here.
    updateResetHold(false, 0);
}

TEST_F(SpeedrunTimer, EnteringAStageStartsTheFivePartsAndChallengeRuns) {
    setActive(true);
    setCategory(2);
    // A 5 Parts run starts on entering area 1 on day 2. Each of these entries misses one of the
    // two; the ship part test below enters with {1, 2, 2} and does start.
    onStageEnter({1, 3, 3, false, false});
    EXPECT_FALSE(runState().running) << "the Forest of Hope on day 3";
    onStageEnter({2, 2, 2, false, false});
    EXPECT_FALSE(runState().running) << "another stage on day 2";
    setCategory(3);
    onStageEnter({0, 1, 1, false, false});
    EXPECT_FALSE(runState().running) << "outside challenge mode";
    // Only the last field, challenge mode, differs from the entry before.
    onStageEnter({0, 1, 1, false, true});
    EXPECT_TRUE(runState().running);
}

// What the run events read of the game, set per test.
int gParts = 0;
// These keep their values from one test to the next, so a test that depends on one sets it first.
int gArea = 0;
int gDay = 1;
// The hooks read the globals when they are called, so a test changes the game's state after
// installing them just by assigning.
RunEventHost testHost() {
    RunEventHost host;
    host.collectedParts = [] { return gParts; };
    host.currentArea = [] { return gArea; };
    host.currentDay = [] { return gDay; };
    return host;
}

constexpr std::uint32_t kSecretSafe = 0x756e3131;  // "un11"
constexpr std::uint32_t kRadar = 0x75663031;       // "uf01"

TEST_F(SpeedrunTimer, ShipPartsSplitAndEndTheRunByCategory) {
    setRunEventHost(testHost());
    setActive(true);

    // 5 Parts from a save holding one part: Part 2 to Part 5, the fifth ending the run (day value 0).
    setCategory(2);
    // In category 2 this only arms the run; the stage entry on the next line starts it.
    resetForCategory();
    onStageEnter({1, 2, 2, false, false});
    ASSERT_TRUE(runState().running);
    // The collected count does not yet include the part being reported, so a count of 1 names the
    // split "Part 2", and a count of 4 gives "Part 5" and ends the run.
    for (gParts = 1; gParts <= 4; ++gParts) onShipPart(kRadar);
    ASSERT_EQ(runState().splitCount, 4);
    EXPECT_STREQ(runState().splits[0].name, "Part 2");
    EXPECT_STREQ(runState().splits[3].name, "Part 5");
    EXPECT_TRUE(runState().finished);
    ASSERT_EQ(readRecords().recent.size(), 1u);
    EXPECT_EQ(readRecords().recent[0].days, 0);
    EXPECT_TRUE(runState().newPB);
    onShipPart(kRadar);
    EXPECT_EQ(runState().splitCount, 4) << "a finished run takes no more parts";

    // All Parts: only the Secret Safe counts; it ends the run in the area where it was found.
    setCategory(0);
    resetForCategory();
    gArea = 2;
    gDay = 3;
    onShipPart(kRadar);
    EXPECT_EQ(runState().splitCount, 0);
    onShipPart(kSecretSafe);
    ASSERT_EQ(runState().splitCount, 1);
    EXPECT_STREQ(runState().splits[0].name, "Forest Navel 1");
    EXPECT_TRUE(runState().finished);
    // One entry and not two: the 5 Parts run above went into the records of its own category.
    ASSERT_EQ(readRecords().recent.size(), 1u);
    EXPECT_EQ(readRecords().recent[0].days, 3);

    // Low-Budlet: 50 sprouts are allowed, the 51st makes the run void and writes no records.
    for (int sprouts : {51, 50}) {
        SCOPED_TRACE(sprouts);
        setCategory(1);
        resetRecordsForTests();
        resetForCategory();
        for (int i = 0; i < sprouts; ++i) countSprout();
        onShipPart(kSecretSafe);
        // A run over the limit still finishes; only its records are withheld.
        EXPECT_TRUE(runState().finished);
        EXPECT_EQ(runState().overLimit, sprouts > 50);
        EXPECT_EQ(readRecords().recent.size(), sprouts > 50 ? 0u : 1u);
    }
}

TEST_F(SpeedrunTimer, ChallengeStagesOfTwoHundredSplitOnceAndTheFifthEndsTheRunAtItsDayEnd) {
    setActive(true);
    setCategory(3);
    onStageEnter({0, 1, 1, false, true});
    ASSERT_TRUE(runState().running);
    // The day end fixes the area and the time. The stage result that follows counts only if it
    // names that same area and reaches 200.
    onDayEnd(0);
    challengeStageDone(0, 199);
    EXPECT_EQ(runState().splitCount, 0) << "199 Budlet";
    challengeStageDone(1, 500);
    EXPECT_EQ(runState().splitCount, 0) << "not the area of the day end";
    challengeStageDone(0, 200);
    // The same result reported twice must not split twice.
    challengeStageDone(0, 200);
    ASSERT_EQ(runState().splitCount, 1);
    EXPECT_STREQ(runState().splits[0].name, "Impact Site");
    for (int area = 1; area <= 4; ++area) {
        onDayEnd(area);
        const std::uint64_t atDayEnd = runState().challengeDayEndCounter;
        // Puts a clear gap between day end and result, so that a run stopped at the result would
        // show a different counter.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        challengeStageDone(area, 200);
        if (area == 4) {
            EXPECT_EQ(runState().stopCounter, atDayEnd) << "the run ends at the day end, not later";
        }
    }
    EXPECT_TRUE(runState().finished);
    EXPECT_EQ(runState().splitCount, 5);
    // The last split and the run's total must agree, so both have to use the time of the day end.
    EXPECT_EQ(runState().splits[4].ms, elapsedMs());
    ASSERT_EQ(readRecords().recent.size(), 1u);
    EXPECT_EQ(readRecords().recent[0].days, 5);
}

// Reads what the stand-in timer got until `want` bytes came or five seconds passed.
std::string heard(platform::TcpStream& server, std::size_t want) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (got.size() < want && std::chrono::steady_clock::now() < end) {
        char buffer[256];
        // Each receive waits at most 50 ms. A negative result means trying again until the
        // deadline, while 0 ends the loop at once. The text may be longer than `want` if more has
        // arrived, so surplus messages make the comparison fail.
        const int n = server.receive(buffer, sizeof buffer, 50);
        if (n == 0) break;
        if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

TEST_F(SpeedrunTimer, TheSplitsTimerHearsStartsSplitsAndResetsButNothingOfAPracticeRun) {
    // Port 0 lets the system pick a free port, which is then handed to the client through the
    // frame state.
    auto listener = platform::TcpListener::listen("127.0.0.1", 0);
    ASSERT_NE(listener, nullptr);
    setActive(true);
    setCategory(2);
    liveSplit::FrameState frame;
    frame.speedrunOn = true;
    frame.liveSplitOn = true;
    frame.host = "127.0.0.1";
    frame.port = listener->port();
    liveSplit::upkeep(frame);
    auto server = listener->accept(5000);
    ASSERT_NE(server, nullptr);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The client may notice the connection later than the server accepts it, so this waits up to
    // five seconds. The first message is only sent by the upkeep after that.
    while (!liveSplit::connected() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    liveSplit::upkeep(frame);
    EXPECT_EQ(heard(*server, 7), "reset\r\n") << "no run is timing";

    startTimer();
    const std::string start = "reset\r\nstarttimer\r\ninitgametime\r\nsetgametime 0:00:00.000\r\n";
    EXPECT_EQ(heard(*server, start.size()), start);
    addSplit("Part 2", 61300);
    // 61300 ms is 1 min 1.3 s. The 32 bytes are 25 for the time line and 7 for "split", each with
    // its "\r\n"; the time goes out before the split it belongs to.
    EXPECT_EQ(heard(*server, 32), "setgametime 0:01:01.300\r\nsplit\r\n");
    // The mode is already on, yet the call still ends the run and sends a reset.
    setActive(true);
    EXPECT_EQ(heard(*server, 7), "reset\r\n") << "the mode changed while running";

    // The practice day counts only in categories 0 and 1, so the category has to leave 2 for this
    // run to be a practice one.
    setCategory(0);
    setPracticeDay(4);
    startTimer();
    ASSERT_TRUE(runState().practice);
    addSplit("Impact Site 1", 1000);
    // Silence cannot be awaited directly. The marker goes out after the practice run's events, so
    // anything they had sent would be heard in front of it.
    const char* marker[] = {"marker"};
    liveSplit::send(marker, 1);
    EXPECT_EQ(heard(*server, 8), "marker\r\n") << "a practice run sends nothing";

    frame.liveSplitOn = false;
    liveSplit::upkeep(frame);
    EXPECT_FALSE(liveSplit::connected()) << "a disabled client shows no link, even before it closes it";
}

// The debug keys act on their press edge only: F6 ends the day, F7 a 5 Parts part (and counts on),
// F8 the Secret Safe, F9 a challenge bypass, F10 ten sprouts, F11 the tutorial skip in the tutorial.
bool gKeys[128] = {};
int gSkips = 0;
TEST_F(SpeedrunTimer, DebugKeysFakeTheRunsEventsOncePerPress) {
    FrameHost host;
    // The range check keeps any scancode outside the table from reading past it.
    host.keyDown = [](int scancode) { return scancode >= 0 && scancode < 128 && gKeys[scancode]; };
    host.tutorial = [] { return 1; };
    host.challengeMode = [] { return false; };
    host.skipTutorial = [] { ++gSkips; };
    setFrameHost(host);
    setRunEventHost(testHost());
    // SDL's scancodes for F6 to F11.
    constexpr int kF6 = 63, kF7 = 64, kF8 = 65, kF9 = 66, kF10 = 67, kF11 = 68;
    const auto press = [](int key) {
        // One press spans two frames down and one up. The second frame checks that a held key does
        // not repeat, and the last one lets the same key count again.
        gKeys[key] = true;
        debugKeysFrame(1000);
        debugKeysFrame(1000);  // still down: no second press
        gKeys[key] = false;
        debugKeysFrame(1000);
    };
    setActive(true);
    setCategory(2);
    onStageEnter({1, 2, 2, false, false});
    // The hook goes on answering 0 for both presses, so the second split can only become "Part 2"
    // if the faked first part is added to the count.
    gParts = 0;
    press(kF7);
    press(kF7);
    ASSERT_EQ(runState().splitCount, 2);
    EXPECT_STREQ(runState().splits[1].name, "Part 2") << "the offset counts the faked part";
    press(kF6);
    // Taken with the same time, 1000, as the frames that pressed the key.
    EXPECT_TRUE(takeDayEndRequest(1000));

    setCategory(1);
    resetForCategory();
    press(kF10);
    EXPECT_EQ(runState().sprouts, 10);
    press(kF8);
    EXPECT_TRUE(runState().finished);
    press(kF10);
    EXPECT_EQ(runState().sprouts, 10) << "not while the run stands still";

    setCategory(3);
    resetForCategory();
    onStageEnter({0, 1, 1, false, true});
    press(kF9);
    EXPECT_TRUE(runState().challengeBypass);
    onDayEnd(0);
    // A count of 3 is far below the 200 a stage needs, so this split exists only through the
    // bypass.
    challengeStageDone(0, 3);
    EXPECT_EQ(runState().splitCount, 1) << "the bypass counts a stage of any count";

    gSkips = 0;
    press(kF11);
    EXPECT_EQ(gSkips, 1);
    setFrameHost({});
}

// The frame stops after the splits timer's upkeep while the mode is off; on, it takes the reset
// hold before it draws the overlay, and the overlay reads the hold until it triggers.
std::vector<std::string> gFrameSteps;
TEST_F(SpeedrunTimer, TheFrameHoldsTheResetThenDrawsTheOverlayOnlyWithTheModeOn) {
    gFrameSteps.clear();
    FrameHost host;
    host.resetHeld = [] {
        gFrameSteps.push_back("hold");
        return true;
    };
    // The overlay records whether a hold is already visible, which shows that the hold was updated
    // earlier in the same frame and not just that both hooks ran.
    host.drawOverlay = [] { gFrameSteps.push_back(resetHoldMs(tickMs()) >= 0 ? "overlay held" : "overlay"); };
    setFrameHost(host);
    frame();
    EXPECT_TRUE(gFrameSteps.empty()) << "the mode is off";
    setActive(true);
    frame();
    EXPECT_EQ(gFrameSteps, (std::vector<std::string>{"hold", "overlay held"}));

    // The frame above began a hold at the real clock's time; it must be released before the fixed
    // times below mean anything.
    updateResetHold(false, 5000);
    EXPECT_EQ(resetHoldMs(5000), -1);
    updateResetHold(true, 5000);
    EXPECT_EQ(resetHoldMs(5500), 500);
    // 6000 - 5000 reaches the full second. From then on the value is -1, the same as with no hold,
    // although the button is still down.
    updateResetHold(true, 6000);
    EXPECT_EQ(resetHoldMs(6000), -1) << "triggered: no bar until released";
    updateResetHold(false, 6000);
    setFrameHost({});
}

#ifndef _WIN32
// A practice copy that fails keeps the day's earlier practice folder; a good one replaces it whole.
TEST_F(SpeedrunTimer, AFailedPracticeCopyKeepsTheEarlierPracticeFolder) {
    namespace fs = std::filesystem;
    setActive(true);
    setCategory(0);
    startTimer();
    const std::string card = card::speedrunCardFolder();
    // The folder that holds the practice copy for day 5, the day of the stage entries below.
    const std::string practice = card::cardSetName(5);
    ASSERT_TRUE(platform::createDirectories(card));
    ASSERT_TRUE(platform::createDirectories(practice));
    ASSERT_TRUE(platform::replaceFile(practice + "/earlier.txt", "earlier"));
    ASSERT_TRUE(platform::replaceFile(card + "/new.txt", "new"));
    // A link whose target does not exist cannot be copied, which makes the copy of the card fail.
    fs::create_symlink(card + "/missing", card + "/dangling");

    onStageEnter({1, 5, 5, false, false});
    EXPECT_TRUE(platform::fileExists(practice + "/earlier.txt")) << "lost by a failed copy";
    // The copy is built beside the practice folder under this name; a failed one must not stay
    // behind.
    EXPECT_FALSE(platform::directoryExists(practice + ".new"));

    fs::remove(card + "/dangling");
    // The same entry as before, now with a card that can be copied. The old file must disappear as
    // well, since the copy replaces the folder and is not merged into it.
    onStageEnter({1, 5, 5, false, false});
    EXPECT_TRUE(platform::fileExists(practice + "/new.txt"));
    EXPECT_FALSE(platform::fileExists(practice + "/earlier.txt"));
}
#endif

}  // namespace
}  // namespace ambrel::test
