// Recursive locks, condition variables, sleeping and yielding on POSIX hosts, on the standard library.
#include "platform/threads.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace ambrel::platform {

struct CriticalSection::Impl {
    // Recursive, so the owning thread may enter again; other threads get in only after as many
    // leaves as enters.
    std::recursive_mutex mutex;
};

CriticalSection::CriticalSection() : impl_(std::make_unique<Impl>()) {}
CriticalSection::~CriticalSection() = default;
void CriticalSection::enter() { impl_->mutex.lock(); }
void CriticalSection::leave() { impl_->mutex.unlock(); }
bool CriticalSection::tryEnter() { return impl_->mutex.try_lock(); }

struct ConditionVariable::Impl {
    // The _any variant is needed because std::condition_variable waits only on a std::unique_lock
    // of std::mutex.
    std::condition_variable_any condition;
};

ConditionVariable::ConditionVariable() : impl_(std::make_unique<Impl>()) {}
ConditionVariable::~ConditionVariable() = default;

// The caller must hold `cs` exactly once: waiting unlocks a single level, so a nested enter would
// keep other threads out. Wakes can be spurious, so callers recheck their condition.
void ConditionVariable::wait(CriticalSection& cs) { impl_->condition.wait(cs.impl_->mutex); }

bool ConditionVariable::waitFor(CriticalSection& cs, std::chrono::milliseconds timeout) {
    // True means only that the timeout was not reported, not that the awaited condition holds.
    return impl_->condition.wait_for(cs.impl_->mutex, timeout) == std::cv_status::no_timeout;
}

void ConditionVariable::wakeOne() { impl_->condition.notify_one(); }
void ConditionVariable::wakeAll() { impl_->condition.notify_all(); }

void sleepMilliseconds(unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
void yieldThread() { std::this_thread::yield(); }

}  // namespace ambrel::platform
