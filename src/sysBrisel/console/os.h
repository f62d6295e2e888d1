#pragma once
// The console operating-system services the game still calls, on host threads and clocks.
#include <cstdint>

namespace ambrel::os {

// Console clock: 40.5 MHz ticks since the first call.
constexpr std::uint64_t kTicksPerSecond = 40500000;
std::int64_t getTime();
std::uint32_t getTick();

void report(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
[[noreturn]] void panic(const char* path, int line, const char* format, ...) __attribute__((format(gnu_printf, 3, 4)));
// The reason kept by the last panic, for the crash log; empty when none.
const char* crashReason();
// Called by panic after the message is printed and kept, instead of aborting, with the kept
// reason; it must not return (tests throw from it). Null restores the abort.
using PanicHook = void (*)(const char* message);
void setPanicHook(PanicHook hook);

void yieldThread();
void* getArenaLo();
void* getArenaHi();

// Console thread record: owned by the caller, identified by its address.
struct OSThread {
    std::uint32_t state;
    std::uint8_t reserved[0x310 - 4];
};
using ThreadEntry = void* (*)(void*);
void createThread(OSThread* thread, ThreadEntry entry, void* argument);
void joinThread(OSThread* thread);

// Console message queue record: messages are 32-bit values; capacity is always 1 here.
using OSMessage = std::uint32_t;
struct OSMessageQueue {
    OSMessage* buffer;
    int capacity;
    int first;
    int count;
};
void queueInit(OSMessageQueue* queue, OSMessage* buffer);
void queueSendMessage(OSMessageQueue* queue, OSMessage message, bool block);
void queueReceiveMessage(OSMessageQueue* queue, OSMessage* out);

// Console mutex record: only its address matters.
struct OSMutex {
    std::uint32_t key;
};
void initMutex(OSMutex* mutex);
void lockMutex(OSMutex* mutex);
void unlockMutex(OSMutex* mutex);

// Console condition record: only its address matters. Its host condition lives in a table
// beside the mutex table, under the same table lock.
struct OSCond {
    std::uint32_t key;
};
void initCond(OSCond* condition);
// Waits without a time-out, releasing the (once-held) mutex while waiting. A wake-up proves
// nothing: callers test what they wait for in a loop.
void waitCond(OSCond* condition, OSMutex* mutex);
// Wakes one waiter; a signal with no waiter is lost.
void signalCond(OSCond* condition);

}  // namespace ambrel::os

namespace ambrel::vi {
std::uint32_t getRetraceCount();
void advanceRetraceCount();  // once per presented frame
std::uint32_t getDTVStatus();
// The callback run after each presented frame, with the retrace count, on the presenting thread.
using RetraceCallback = void (*)(std::uint32_t retraceCount);
RetraceCallback setPostRetraceCallback(RetraceCallback callback);  // returns the previous one
RetraceCallback postRetraceCallback();
}  // namespace ambrel::vi

namespace ambrel::dc {
void flushRange(const void* address, std::uint32_t length);
}  // namespace ambrel::dc

namespace ambrel::ar {
std::uint8_t* init();
std::uint32_t getSize();
}  // namespace ambrel::ar

void OSInit();
void OSResumeThread(ambrel::os::OSThread* thread);
void VIInit();
int DVDGetDriveStatus();
