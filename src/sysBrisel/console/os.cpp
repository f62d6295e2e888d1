// The console's clock, debug print, panic, arena and the small video, cache and auxiliary
// memory calls, on the host.
#include "src/sysBrisel/console/os.h"

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "game/gx/gl/gl_resources.h"
#include "platform/threads.h"
#include "platform/virtual_memory.h"

namespace ambrel::os {
namespace {

constexpr std::size_t kCrashReasonSize = 512;
constexpr std::size_t kArenaSize = 0x10000000;           // the console's 256 MB of main memory
constexpr std::int64_t kTicksPerMicrosecondTimes2 = 81;  // 40.5 ticks per microsecond, doubled

char gCrashReason[kCrashReasonSize];
std::atomic<PanicHook> gPanicHook{nullptr};

// A steady clock: the console clock must never run backwards, whatever the wall clock does.
std::chrono::steady_clock::time_point clockStart() {
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}

struct Arena {
    std::uint8_t* lo;
    std::uint8_t* hi;
};

// Mapped on first use, so the program does not carry the 256 MB in its image.
const Arena& arena() {
    static const Arena area = [] {
        auto* base = static_cast<std::uint8_t*>(platform::mapMemory(kArenaSize));
        if (base == nullptr) panic("src/sysBrisel/os", __LINE__, "cannot map the %zu-byte arena", kArenaSize);
        return Arena{base, base + kArenaSize};
    }();
    return area;
}

}  // namespace

std::int64_t getTime() {
    const auto elapsed = std::chrono::steady_clock::now() - clockStart();
    const std::int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
    return (micros * kTicksPerMicrosecondTimes2) >> 1;
}

std::uint32_t getTick() { return static_cast<std::uint32_t>(getTime()); }

void report(const char* format, ...) {
    // Formatted first and written in one call: the Windows C runtime prints a format piece by
    // piece to the unbuffered standard output, and another thread's output to the same pipe
    // could then land inside the line.
    char line[1024];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof line) {
        std::fwrite(line, 1, static_cast<std::size_t>(length), stdout);
    } else if (length > 0) {
        const auto longer = std::make_unique<char[]>(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(longer.get(), static_cast<std::size_t>(length) + 1, format, again);
        std::fwrite(longer.get(), 1, static_cast<std::size_t>(length), stdout);
    }
    va_end(again);
}

void panic(const char* path, int line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    std::fprintf(stderr, "\n[PANIC] %s:%d: ", path, line);
    std::vfprintf(stderr, format, args);
    std::fprintf(stderr, "\n");
    std::fflush(stderr);
    va_end(args);

    const int written = std::snprintf(gCrashReason, kCrashReasonSize, "PANIC %s:%d: ", path, line);
    if (written > 0 && std::size_t(written) < kCrashReasonSize) {
        std::vsnprintf(gCrashReason + written, kCrashReasonSize - std::size_t(written), format, again);
    }
    va_end(again);

    if (PanicHook hook = gPanicHook.load()) hook(gCrashReason);
    std::abort();
}

const char* crashReason() { return gCrashReason; }

void setPanicHook(PanicHook hook) { gPanicHook.store(hook); }

void yieldThread() { platform::sleepMilliseconds(0); }

void* getArenaLo() { return arena().lo; }
void* getArenaHi() { return arena().hi; }

}  // namespace ambrel::os

namespace ambrel::vi {
namespace {
std::atomic<std::uint32_t> gRetraceCount{0};
std::atomic<RetraceCallback> gPostRetraceCallback{nullptr};
}  // namespace

std::uint32_t getRetraceCount() { return gRetraceCount.load(); }
void advanceRetraceCount() { gRetraceCount.fetch_add(1); }
std::uint32_t getDTVStatus() { return 0; }
RetraceCallback setPostRetraceCallback(RetraceCallback callback) { return gPostRetraceCallback.exchange(callback); }
RetraceCallback postRetraceCallback() { return gPostRetraceCallback.load(); }

}  // namespace ambrel::vi

namespace ambrel::dc {

void flushRange(const void* address, std::uint32_t length) { gl::invalidateRegion(address, length); }

}  // namespace ambrel::dc

namespace ambrel::ar {
namespace {
constexpr std::uint32_t kAuxMemorySize = 0x1000000;  // the console's 16 MB of auxiliary memory
}  // namespace

std::uint8_t* init() {
    static const std::unique_ptr<std::uint8_t[]> memory(new std::uint8_t[kAuxMemorySize]());
    return memory.get();
}

std::uint32_t getSize() { return kAuxMemorySize; }

}  // namespace ambrel::ar

void OSInit() {
    // The host clock is only read here; the console clock starts at its own first use.
    static_cast<void>(std::chrono::steady_clock::now());
    std::printf("[PC Port] OSInit() - System initialized\n");
}

void VIInit() { std::printf("[PC Port] VIInit() - Video stub initialized\n"); }

int DVDGetDriveStatus() { return 0; }
