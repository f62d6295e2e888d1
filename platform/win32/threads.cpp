// Threads and locks on Windows: critical sections are recursive already, and condition
// variables sleep on them directly.
#include "platform/threads.h"

#include <windows.h>

#include <algorithm>

namespace ambrel::platform {

namespace {

// Longest single wait: INFINITE itself is reserved for "no time-out".
constexpr DWORD kLongestWaitMs = INFINITE - 1;

}  // namespace

// The system object must not be moved or copied once initialised; on the heap its address stays
// fixed.
struct CriticalSection::Impl {
    CRITICAL_SECTION section;
};

CriticalSection::CriticalSection() : impl_(std::make_unique<Impl>()) { ::InitializeCriticalSection(&impl_->section); }
CriticalSection::~CriticalSection() { ::DeleteCriticalSection(&impl_->section); }
void CriticalSection::enter() { ::EnterCriticalSection(&impl_->section); }
void CriticalSection::leave() { ::LeaveCriticalSection(&impl_->section); }
// Also succeeds for the thread already inside; each success needs its own leave.
bool CriticalSection::tryEnter() { return ::TryEnterCriticalSection(&impl_->section) != 0; }

struct ConditionVariable::Impl {
    CONDITION_VARIABLE condition;
};

ConditionVariable::ConditionVariable() : impl_(std::make_unique<Impl>()) {
    ::InitializeConditionVariable(&impl_->condition);
}
// Windows condition variables have no destroy call.
ConditionVariable::~ConditionVariable() = default;

// The caller must have entered cs exactly once. It is released while asleep and held again on
// return. Wake-ups can be spurious, so the awaited condition has to be tested again in a loop.
void ConditionVariable::wait(CriticalSection& cs) {
    ::SleepConditionVariableCS(&impl_->condition, &cs.impl_->section, INFINITE);
}

bool ConditionVariable::waitFor(CriticalSection& cs, std::chrono::milliseconds timeout) {
    // Negative times become a poll. Without the cap, the cast would turn 5,000,000,000 ms into
    // 705,032,704; with it the wait is 4,294,967,294 ms.
    const auto ms = timeout.count() <= 0 ? 0 : std::min<long long>(timeout.count(), kLongestWaitMs);
    return ::SleepConditionVariableCS(&impl_->condition, &cs.impl_->section, static_cast<DWORD>(ms)) != 0;
}

void ConditionVariable::wakeOne() { ::WakeConditionVariable(&impl_->condition); }
void ConditionVariable::wakeAll() { ::WakeAllConditionVariable(&impl_->condition); }

void sleepMilliseconds(unsigned ms) { ::Sleep(ms); }
void yieldThread() { ::SwitchToThread(); }

}  // namespace ambrel::platform
