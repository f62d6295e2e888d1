#pragma once
// Threads and locks. A CriticalSection is recursive for its owning thread, like the
// console's mutexes and the host critical sections they stand on.
#include <chrono>
#include <functional>
#include <memory>

namespace ambrel::platform {

class CriticalSection {
public:
    CriticalSection();
    ~CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    void enter();
    void leave();
    bool tryEnter();

private:
    friend class ConditionVariable;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class ScopedLock {
public:
    explicit ScopedLock(CriticalSection& cs) : cs_(cs) { cs_.enter(); }
    ~ScopedLock() { cs_.leave(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    CriticalSection& cs_;
};

class ConditionVariable {
public:
    ConditionVariable();
    ~ConditionVariable();
    ConditionVariable(const ConditionVariable&) = delete;
    ConditionVariable& operator=(const ConditionVariable&) = delete;
    // The critical section must be held once (not recursively) by the caller.
    void wait(CriticalSection& cs);
    // false when the time ran out. Wakes can be spurious: wait in a loop on the awaited state.
    bool waitFor(CriticalSection& cs, std::chrono::milliseconds timeout);
    void wakeOne();
    void wakeAll();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class Thread {
public:
    Thread();  // holds no thread
    explicit Thread(std::function<void()> body);
    ~Thread();  // joins when still joinable
    Thread(Thread&&) noexcept;
    Thread& operator=(Thread&&) noexcept;
    bool joinable() const;
    void join();
    void detach();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

void sleepMilliseconds(unsigned ms);
void yieldThread();

}  // namespace ambrel::platform
