#pragma once
// The card call trace (AMBREL_CARD_DEBUG), the memory-card module's log print and the request
// lock through which one card request at a time reaches the memory-card worker thread.
#include <cstdint>

namespace ambrel::card {

// Whether AMBREL_CARD_DEBUG is on: set, and its first character is not '0' (read once).
bool traceOn();
// Turns the trace on or off regardless of AMBREL_CARD_DEBUG. For tests only.
void setTraceForTests(bool on);
// Names the call in progress on this thread, with "#<number>" as its argument (trace on only).
void noteCallNumber(const char* call, std::int32_t number);
// Names the call with a text argument ("-" when missing); callers use it only while the trace is on.
void noteCallText(const char* call, const char* text);
// Ends a card call: prints its trace line when the trace is on, records the result as the slot's
// last result (slots 0 and 1), and returns the result unchanged.
std::int32_t finishCall(std::int32_t slot, std::int32_t result);

// Slot 0's last result and last transfer size; the worker writes them, the main thread reads.
std::int32_t lastResult();
std::int32_t lastTransferSize();
std::int32_t lastResultOf(std::int32_t slot);
void setLastTransferSize(std::int32_t slot, std::int32_t size);

// The request lock and condition (registered by initRequestLock before the worker starts).
void initRequestLock();
void lockRequests();
void unlockRequests();
void waitForRequest();
void signalRequest();

}  // namespace ambrel::card

// The memory-card module's print routine: "MemoryCard: " lines on the log stream.
void memoryCardPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
