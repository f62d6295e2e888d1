/*
 * Checks the console OS layer through its public calls: clock, text output, panic, fixed memory
 * areas, message queues, emulated threads and mutexes. Output tests hold a capture object while
 * they call and then compare the captured text exactly. The thread tests share one run counter and
 * one single-slot queue, so each of them resets both before creating a thread. Tests with host
 * threads put them in an inner block and read the results after it closes.
 */
#include "src/sysBrisel/console/os.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/threads.h"
#include "tests/support/output_capture.h"
#include "tests/support/panic_catcher.h"

namespace {

namespace os = ambrel::os;
using ambrel::test::Panic;
using ambrel::test::PanicCatcher;

std::int64_t steadyMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---- clock ----

TEST(ConsoleClock, CountsFortyPointFiveTicksPerMicrosecond) {
    // The host clock readings bracket the console ones: the inner pair lies between the two
    // getTime calls and gives the lower bound, the outer pair encloses them and gives the upper
    // bound. Scheduling delays therefore widen the range instead of failing the test.
    const std::int64_t outerStart = steadyMicros();
    const std::int64_t first = os::getTime();
    const std::int64_t innerStart = steadyMicros();
    ambrel::platform::sleepMilliseconds(3);
    const std::int64_t innerEnd = steadyMicros();
    const std::int64_t second = os::getTime();
    const std::int64_t outerEnd = steadyMicros();
    // Each reading is rounded down to a whole microsecond first.
    EXPECT_GE(second - first, (innerEnd - innerStart - 1) * 81 / 2);
    // Multiplying by 81 before halving keeps the half tick in integer arithmetic: 3000
    // microseconds give 243000 / 2 = 121500 ticks.
    EXPECT_LE(second - first, (outerEnd - outerStart + 1) * 81 / 2);
    EXPECT_EQ(os::kTicksPerSecond, 40500000u);
}

TEST(ConsoleClock, NeverRunsBackwardsAndTicksAreItsLowWord) {
    std::int64_t previous = os::getTime();
    for (int i = 0; i < 10000; ++i) {
        const std::int64_t now = os::getTime();
        ASSERT_GE(now, previous);
        previous = now;
    }
    const std::int64_t before = os::getTime();
    const std::uint32_t tick = os::getTick();
    const std::int64_t after = os::getTime();
    // 2^32 ticks last about 106 seconds at this rate. Below that the 32-bit casts lose nothing, so
    // the tick can be compared directly with the readings around it.
    ASSERT_LT(after, std::int64_t(1) << 32);  // far from the wrap in a test run
    EXPECT_GE(tick, std::uint32_t(before));
    EXPECT_LE(tick, std::uint32_t(after));
}

// ---- report, panic and the fixed lines ----

TEST(ConsoleOutput, FixedLinesAndReportGoToStandardOutput) {
    ambrel::test::StdoutCapture capture;
    OSInit();
    VIInit();
    os::report("%d-%s", 7, "x");
    EXPECT_EQ(capture.take(),
              "[PC Port] OSInit() - System initialized\n"
              "[PC Port] VIInit() - Video stub initialized\n"
              "7-x");
}

TEST(ConsoleOutput, AReportLongerThanItsLineBufferIsPrintedWhole) {
    const std::string longText(3000, 'q');
    ambrel::test::StdoutCapture capture;
    os::report("<%s>\n", longText.c_str());
    EXPECT_EQ(capture.take(), "<" + longText + ">\n");
}

TEST(Panic, PrintsTheMessageAndKeepsTheReason) {
    // The catcher must exist before the panic, which is expected to arrive here as a Panic
    // exception.
    PanicCatcher catcher;
    ambrel::test::StderrCapture capture;
    try {
        os::panic("src/game/part", 42, "bad value %d", 9);
    } catch (const Panic& panic) {
        EXPECT_STREQ(panic.what(), "PANIC src/game/part:42: bad value 9");
    }
    EXPECT_EQ(capture.take(), "\n[PANIC] src/game/part:42: bad value 9\n");
    EXPECT_STREQ(os::crashReason(), "PANIC src/game/part:42: bad value 9");
}

TEST(Panic, LongMessageIsCutInTheReasonButWholeOnStandardError) {
    const std::string message(2000, 'm');
    PanicCatcher catcher;
    ambrel::test::StderrCapture capture;
    EXPECT_THROW(os::panic("p.cpp", 1, "%s!", message.c_str()), Panic);
    EXPECT_EQ(capture.take(), "\n[PANIC] p.cpp:1: " + message + "!\n");
    const std::string reason = os::crashReason();
    EXPECT_EQ(reason.size(), 511u);
    // The prefix takes 15 characters, so 496 of the 2000 letters remain and the final exclamation
    // mark is lost.
    EXPECT_EQ(reason, "PANIC p.cpp:1: " + message.substr(0, 511 - std::strlen("PANIC p.cpp:1: ")));
}

// ---- memory services ----

TEST(ConsoleMemory, ArenaAndAuxiliaryMemoryAreFixedZeroedAreas) {
    auto* lo = static_cast<std::uint8_t*>(os::getArenaLo());
    auto* hi = static_cast<std::uint8_t*>(os::getArenaHi());
    ASSERT_NE(lo, nullptr);
    // The high end is one past the last byte, hence the index -1 below; the span is 256 MiB.
    EXPECT_EQ(hi - lo, 0x10000000);
    EXPECT_EQ(os::getArenaLo(), lo);
    EXPECT_EQ(hi[-1], 0);
    hi[-1] = 1;  // writable to its last byte
    // The area outlives this test, so the zero is put back for a repeated run in the same process.
    hi[-1] = 0;

    std::uint8_t* aux = ambrel::ar::init();
    EXPECT_EQ(ambrel::ar::init(), aux);
    EXPECT_EQ(ambrel::ar::getSize(), 0x1000000u);
    EXPECT_EQ(aux[ambrel::ar::getSize() - 1], 0);
}

// ---- message queues ----

TEST(MessageQueue, FullQueueDropsAnUnblockedSend) {
    os::OSMessageQueue queue;
    os::OSMessage slot = 0;
    os::queueInit(&queue, &slot);
    EXPECT_EQ(queue.capacity, 1);
    os::queueSendMessage(&queue, 11, false);
    // The only slot still holds 11. With blocking off the call returns at once and 22 is lost,
    // leaving the older message in place.
    os::queueSendMessage(&queue, 22, false);
    EXPECT_EQ(queue.count, 1);
    os::OSMessage got = 0;
    os::queueReceiveMessage(&queue, &got);
    EXPECT_EQ(got, 11u);
    EXPECT_EQ(queue.count, 0);

    os::OSMessageQueue unknown{};
    // Blocking is requested here, so the call must return instead of waiting for room that would
    // never come.
    os::queueSendMessage(&unknown, 5, true);  // never initialised: nothing happens
    EXPECT_EQ(unknown.count, 0);
}

TEST(MessageQueue, BlockingSendWaitsForTheReceiver) {
    os::OSMessageQueue queue;
    os::OSMessage slot = 0;
    os::queueInit(&queue, &slot);
    // Eight messages pass through one slot, so the sender has to wait whenever the receiver lags.
    // A dropped message would leave the receiver waiting for its eighth.
    const std::vector<os::OSMessage> sent = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<os::OSMessage> received;
    {
        ambrel::platform::Thread receiver([&] {
            for (std::size_t i = 0; i < sent.size(); ++i) {
                os::OSMessage m = 0;
                os::queueReceiveMessage(&queue, &m);
                received.push_back(m);
            }
        });
        for (os::OSMessage m : sent) os::queueSendMessage(&queue, m, true);
    }
    EXPECT_EQ(received, sent);
}

// ---- threads ----

std::atomic<int> gRuns{0};
os::OSMessageQueue gDoneQueue;
os::OSMessage gDoneSlot;

void* countRun(void* argument) {
    gRuns.fetch_add(*static_cast<int*>(argument));
    // Sent after the addition, so whoever takes this message finds the run already counted.
    os::queueSendMessage(&gDoneQueue, 1, true);
    return nullptr;
}

TEST(EmulatedThread, ResumingTwiceStartsOneHostThread) {
    os::queueInit(&gDoneQueue, &gDoneSlot);
    gRuns = 0;
    static os::OSThread thread;
    // The junk fill shows that createThread clears the record itself and does not rely on zeroed
    // storage.
    std::memset(&thread, 0x5A, sizeof thread);
    int step = 1;
    os::createThread(&thread, &countRun, &step);
    EXPECT_EQ(thread.state, 1u);
    EXPECT_EQ(thread.reserved[100], 0);
    OSResumeThread(&thread);
    OSResumeThread(&thread);
    os::joinThread(&thread);
    OSResumeThread(&thread);  // ended but still the record's host thread
    // A null destination takes the message and discards its value.
    os::queueReceiveMessage(&gDoneQueue, nullptr);
    EXPECT_EQ(gRuns, 1);

    static os::OSThread unknown;
    OSResumeThread(&unknown);  // never created: left alone
    os::joinThread(&unknown);
}

TEST(EmulatedThread, RecreatingARecordWhoseThreadRanIsSafe) {
    os::queueInit(&gDoneQueue, &gDoneSlot);
    gRuns = 0;
    static os::OSThread thread;
    int first = 1;
    int second = 10;
    os::createThread(&thread, &countRun, &first);
    OSResumeThread(&thread);
    os::queueReceiveMessage(&gDoneQueue, nullptr);  // it ran, and was never joined
    // The message was sent from inside countRun, so the first host thread may still be finishing
    // when its record is reused.
    os::createThread(&thread, &countRun, &second);
    OSResumeThread(&thread);
    os::joinThread(&thread);
    os::queueReceiveMessage(&gDoneQueue, nullptr);
    // The different step values identify the runs: 1 + 10 = 11, while a missing second run would
    // leave 1.
    EXPECT_EQ(gRuns, 11);
}

// ---- mutexes ----

TEST(ConsoleMutex, UninitialisedMutexDoesNothing) {
    os::OSMutex never{};
    os::lockMutex(&never);
    os::unlockMutex(&never);
    os::unlockMutex(&never);
    SUCCEED();
}

TEST(ConsoleMutex, ExcludesOtherThreadsAndIsRecursive) {
    static os::OSMutex mutex;
    os::initMutex(&mutex);
    constexpr int kRounds = 20000;
    // A plain int, not an atomic: only the mutex keeps the two threads' increments from being
    // lost.
    int counter = 0;
    auto work = [&] {
        for (int i = 0; i < kRounds; ++i) {
            os::lockMutex(&mutex);
            // The same thread locks again while holding the mutex; without recursion it would
            // block itself here. Each lock needs its own unlock before the other thread can enter.
            os::lockMutex(&mutex);
            counter += 1;
            os::unlockMutex(&mutex);
            os::unlockMutex(&mutex);
        }
    };
    {
        ambrel::platform::Thread a(work);
        ambrel::platform::Thread b(work);
    }
    EXPECT_EQ(counter, 2 * kRounds);
}

}  // namespace
