/*
 * Prints one line per finished card call while the trace is on, and keeps the newest result and
 * transfer size of slots 0 and 1 for other threads to read. The name and argument of a call wait
 * in thread-local storage until finishCall prints them, so both steps must run on the same thread.
 * Results are recorded whether or not the trace is on. The request functions share one mutex and
 * one condition, which initRequestLock has to set up first.
 */
#include "game/port/card/card_trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include "game/port/card/memory_card_folders.h"
#include "platform/system_info.h"
#include "src/sysBrisel/console/os.h"
#include "src/sysBrisel/system/module_log.h"

namespace ambrel::card {

namespace {

constexpr int kSlotCount = 2;

std::once_flag gTraceOnce;
bool gTraceOn = false;

struct ThreadTrace {
    const char* call = "-";
    std::string argument;
};
thread_local ThreadTrace tTrace;

std::atomic<std::int32_t> gLastResult[kSlotCount] = {};
std::atomic<std::int32_t> gLastTransfer[kSlotCount] = {};

os::OSMutex gRequestMutex{};
os::OSCond gRequestCondition{};

}  // namespace

bool traceOn() {
    std::call_once(gTraceOnce, [] {
        const auto value = platform::getEnv("AMBREL_CARD_DEBUG");
        // A variable set to nothing counts as on, as does "1"; "0" and "01" count as off.
        gTraceOn = value.has_value() && (value->empty() || (*value)[0] != '0');
    });
    return gTraceOn;
}

void setTraceForTests(bool on) {
    traceOn();  // the once-guard has run, so the switch stays as set
    gTraceOn = on;
}

void noteCallNumber(const char* call, std::int32_t number) {
    if (!traceOn()) return;
    tTrace.call = call;
    // The longest text, "#-2147483648", takes 13 bytes with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "#%d", static_cast<int>(number));
    tTrace.argument = text;
}

void noteCallText(const char* call, const char* text) {
    tTrace.call = call;
    tTrace.argument = text != nullptr ? text : "-";
}

std::int32_t finishCall(std::int32_t slot, std::int32_t result) {
    if (traceOn()) {
        std::printf("[CARD] %-14s %-34s -> %d   (root %s)\n", tTrace.call, tTrace.argument.c_str(), result,
                    saveFolderPath().c_str());
        std::fflush(stdout);
        // Without this reset, a later call on this thread that noted nothing would be printed
        // under this name.
        tTrace.call = "-";
    }
    if (slot == 0 || slot == 1) gLastResult[slot].exchange(result);
    return result;
}

// A slot other than 0 or 1 answers 0, the same value as kCardReady.
std::int32_t lastResultOf(std::int32_t slot) { return slot == 0 || slot == 1 ? gLastResult[slot].load() : 0; }
std::int32_t lastResult() { return lastResultOf(0); }
std::int32_t lastTransferSize() { return gLastTransfer[0].load(); }

void setLastTransferSize(std::int32_t slot, std::int32_t size) {
    if (slot == 0 || slot == 1) gLastTransfer[slot].exchange(size);
}

void initRequestLock() {
    os::initMutex(&gRequestMutex);
    os::initCond(&gRequestCondition);
}

void lockRequests() { os::lockMutex(&gRequestMutex); }
void unlockRequests() { os::unlockMutex(&gRequestMutex); }
void waitForRequest() { os::waitCond(&gRequestCondition, &gRequestMutex); }
void signalRequest() { os::signalCond(&gRequestCondition); }

}  // namespace ambrel::card

void memoryCardPrint(const char* format, ...) {
    static constexpr ambrel::ModuleLog kLog{"MemoryCard"};
    va_list args;
    va_start(args, format);
    kLog.vprint(format, args);
    va_end(args);
}
