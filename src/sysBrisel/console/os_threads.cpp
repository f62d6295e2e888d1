// The console's threads, message queues and mutexes on host threads and locks. The console
// records stay with their callers; the host objects live in maps keyed by the records'
// addresses, guarded by one map lock that is never held while anything blocks.
#include <cstring>
#include <map>
#include <memory>

#include "platform/threads.h"
#include "src/sysBrisel/console/os.h"

namespace ambrel::os {
namespace {

// createThread writes this word after clearing the record; nothing else here changes or reads it,
// and whether a thread has started is told by ThreadRecord::host instead.
constexpr std::uint32_t kThreadCreated = 1;  // state word of a freshly created record
constexpr int kQueueCapacity = 1;

struct ThreadRecord {
    std::shared_ptr<platform::Thread> host;  // null until started
    ThreadEntry entry = nullptr;
    void* argument = nullptr;
};

// The host side of one queue. Its lock guards the caller's buffer, first and count during send and
// receive, and the two conditions keep waiting receivers apart from waiting senders, so a wake-up
// goes to the side that can use it.
struct QueueHost {
    platform::CriticalSection lock;
    platform::ConditionVariable notEmpty;
    platform::ConditionVariable notFull;
};

struct OsMaps {
    platform::CriticalSection lock;
    std::map<OSThread*, ThreadRecord> threads;
    std::map<OSMessageQueue*, std::shared_ptr<QueueHost>> queues;
    std::map<OSMutex*, std::shared_ptr<platform::CriticalSection>> mutexes;
    std::map<OSCond*, std::shared_ptr<platform::ConditionVariable>> conditions;
};

// Never destroyed: emulated threads may still be running, or blocked for ever, at exit.
OsMaps& maps() {
    static OsMaps* const instance = new OsMaps();
    return *instance;
}

// Returns shared ownership, so a thread blocked on the queue keeps its host alive even if
// queueInit replaces the map entry meanwhile. A queue that was never initialised gives null, and
// send and receive then return without doing anything.
std::shared_ptr<QueueHost> findQueue(OSMessageQueue* queue) {
    OsMaps& m = maps();
    platform::ScopedLock hold(m.lock);
    const auto found = m.queues.find(queue);
    return found == m.queues.end() ? nullptr : found->second;
}

std::shared_ptr<platform::CriticalSection> findMutex(OSMutex* mutex) {
    OsMaps& m = maps();
    platform::ScopedLock hold(m.lock);
    // Indexing adds an empty entry for an unknown address, so a mutex without initMutex yields
    // null and lockMutex and unlockMutex pass over it.
    return m.mutexes[mutex];
}

}  // namespace

// Only notes what to run; the host thread is made by OSResumeThread. Using the same record again
// replaces its entry, with a null host so that it can be resumed anew.
void createThread(OSThread* thread, ThreadEntry entry, void* argument) {
    std::memset(thread, 0, sizeof *thread);
    thread->state = kThreadCreated;
    std::shared_ptr<platform::Thread> previous;
    {
        OsMaps& m = maps();
        platform::ScopedLock hold(m.lock);
        ThreadRecord& record = m.threads[thread];
        // Taken out before the record is overwritten, so that the old handle survives until it is
        // detached below, after the map lock is released.
        previous = std::move(record.host);
        record = ThreadRecord{nullptr, entry, argument};
    }
    // The earlier host thread is let go: neither waited for nor kept (a host thread object
    // dropped while still joinable would end the process).
    if (previous) previous->detach();
}

// The handle is copied under the map lock and joined after it is released: the joined thread may
// need that lock for its own queue or mutex calls and could otherwise never finish. A thread that
// was never resumed has no host, so the call returns at once.
void joinThread(OSThread* thread) {
    std::shared_ptr<platform::Thread> host;
    {
        OsMaps& m = maps();
        platform::ScopedLock hold(m.lock);
        const auto found = m.threads.find(thread);
        if (found != m.threads.end()) host = found->second.host;
    }
    if (host && host->joinable()) host->join();
}

void queueInit(OSMessageQueue* queue, OSMessage* buffer) {
    queue->buffer = buffer;
    queue->capacity = kQueueCapacity;
    queue->first = 0;
    queue->count = 0;
    auto host = std::make_shared<QueueHost>();
    OsMaps& m = maps();
    platform::ScopedLock hold(m.lock);
    m.queues[queue] = std::move(host);
}

void queueSendMessage(OSMessageQueue* queue, OSMessage message, bool block) {
    const std::shared_ptr<QueueHost> host = findQueue(queue);
    if (!host) return;
    platform::ScopedLock hold(host->lock);
    // Tested again after each wake-up, because another sender may have taken the free slot first.
    while (queue->count >= queue->capacity) {
        if (!block) return;  // a full queue drops the message
        host->notFull.wait(host->lock);
    }
    // The slot after the last waiting message, wrapped round. With capacity 1 and an empty queue
    // this is (0 + 0) % 1, slot 0.
    queue->buffer[(queue->first + queue->count) % queue->capacity] = message;
    queue->count += 1;
    host->notEmpty.wakeOne();
}

void queueReceiveMessage(OSMessageQueue* queue, OSMessage* out) {
    const std::shared_ptr<QueueHost> host = findQueue(queue);
    if (!host) return;
    platform::ScopedLock hold(host->lock);
    while (queue->count == 0) host->notEmpty.wait(host->lock);
    // A null out still consumes the message; its value is simply dropped.
    if (out != nullptr) *out = queue->buffer[queue->first];
    queue->count -= 1;
    queue->first = (queue->first + 1) % queue->capacity;
    host->notFull.wakeOne();
}

// Must not be repeated while the mutex is held: unlockMutex looks the host up again and would
// leave the new section, not the one that was entered.
void initMutex(OSMutex* mutex) {
    auto host = std::make_shared<platform::CriticalSection>();
    OsMaps& m = maps();
    platform::ScopedLock hold(m.lock);
    m.mutexes[mutex] = std::move(host);
}

void lockMutex(OSMutex* mutex) {
    if (const auto host = findMutex(mutex)) host->enter();
}

void unlockMutex(OSMutex* mutex) {
    if (const auto host = findMutex(mutex)) host->leave();
}

void initCond(OSCond* condition) {
    auto host = std::make_shared<platform::ConditionVariable>();
    OsMaps& m = maps();
    platform::ScopedLock hold(m.lock);
    m.conditions[condition] = std::move(host);
}

void waitCond(OSCond* condition, OSMutex* mutex) {
    std::shared_ptr<platform::ConditionVariable> host;
    std::shared_ptr<platform::CriticalSection> section;
    {
        OsMaps& m = maps();
        platform::ScopedLock hold(m.lock);
        // Both hosts are fetched in one hold of the map lock, which ends before the wait. If
        // either was never initialised its pointer is null, and the call returns without waiting.
        host = m.conditions[condition];
        section = m.mutexes[mutex];
    }
    if (host && section) host->wait(*section);
}

void signalCond(OSCond* condition) {
    OsMaps& m = maps();
    platform::ScopedLock hold(m.lock);
    const auto found = m.conditions.find(condition);
    if (found != m.conditions.end() && found->second) found->second->wakeOne();
}

}  // namespace ambrel::os

void OSResumeThread(ambrel::os::OSThread* thread) {
    ambrel::os::OsMaps& m = ambrel::os::maps();
    ambrel::platform::ScopedLock hold(m.lock);
    const auto found = m.threads.find(thread);
    // An unknown record is ignored, and so is one already started, so a second resume cannot run
    // the entry twice.
    if (found == m.threads.end() || found->second.host) return;
    // Copied out so that the new thread holds its own values and never reads the map record, which
    // a later createThread may overwrite.
    const ambrel::os::ThreadEntry entry = found->second.entry;
    void* const argument = found->second.argument;
    found->second.host = std::make_shared<ambrel::platform::Thread>([entry, argument] { entry(argument); });
}
