#include "platform/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace ambrel::platform {
namespace {

// Whether another thread can take the section right now.
bool takenElsewhere(CriticalSection& cs) {
    bool got = false;
    Thread other([&] {
        got = cs.tryEnter();
        if (got) cs.leave();
    });
    other.join();
    return !got;
}

TEST(CriticalSectionTest, IsRecursiveForItsOwnerAndExclusiveForOthers) {
    CriticalSection cs;
    EXPECT_FALSE(takenElsewhere(cs));
    cs.enter();
    EXPECT_TRUE(cs.tryEnter());
    cs.enter();
    EXPECT_TRUE(takenElsewhere(cs));
    cs.leave();
    cs.leave();
    EXPECT_TRUE(takenElsewhere(cs));  // still held once
    cs.leave();
    EXPECT_FALSE(takenElsewhere(cs));
}

TEST(CriticalSectionTest, SerialisesConcurrentUpdates) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 10000;
    CriticalSection cs;
    long counter = 0;  // deliberately not atomic
    std::vector<Thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                ScopedLock lock(cs);
                ScopedLock again(cs);
                ++counter;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(counter, static_cast<long>(kThreads) * kRounds);
}

TEST(ConditionVariableTest, WakesWaitersAndTimesOut) {
    CriticalSection cs;
    ConditionVariable cv;
    int stage = 0;
    Thread producer([&] {
        for (int next = 1; next <= 3; ++next) {
            ScopedLock lock(cs);
            while (stage != next - 1) cv.wait(cs);
            stage = next;
            cv.wakeAll();
        }
    });
    {
        // The producer may have run ahead already: stage is only read here, never reset, or a
        // reset after its first step would leave both sides waiting.
        ScopedLock lock(cs);
        cv.wakeAll();
        while (stage < 3) EXPECT_TRUE(cv.waitFor(cs, std::chrono::minutes(1)) || stage == 3);
    }
    producer.join();
    EXPECT_EQ(stage, 3);

    ScopedLock lock(cs);
    EXPECT_FALSE(cv.waitFor(cs, std::chrono::milliseconds(1)));  // nobody wakes it
    cv.wakeOne();                                                // no waiter: nothing happens
}

TEST(ThreadTest, RunsJoinsMovesAndJoinsOnDestruction) {
    std::atomic<int> runs{0};
    Thread a([&] { ++runs; });
    EXPECT_TRUE(a.joinable());
    a.join();
    EXPECT_FALSE(a.joinable());
    EXPECT_EQ(runs, 1);

    Thread b([&] { ++runs; });
    Thread c(std::move(b));
    EXPECT_FALSE(b.joinable());  // NOLINT(bugprone-use-after-move): moved-from state is defined
    EXPECT_TRUE(c.joinable());
    c = Thread([] {});  // the thread it held is joined first
    EXPECT_EQ(runs, 2);
    {
        Thread d([&] { ++runs; });
    }
    EXPECT_EQ(runs, 3);
    EXPECT_FALSE(Thread().joinable());
}

}  // namespace
}  // namespace ambrel::platform
