// The thread object, the same on every host: the standard library's thread.
#include "platform/threads.h"

#include <thread>
#include <utility>

namespace ambrel::platform {

struct Thread::Impl {
    std::thread thread;
};

Thread::Thread() = default;

Thread::Thread(std::function<void()> body) : impl_(std::make_unique<Impl>()) {
    impl_->thread = std::thread(std::move(body));
}

Thread::~Thread() {
    if (joinable()) join();
}

Thread::Thread(Thread&&) noexcept = default;

Thread& Thread::operator=(Thread&& other) noexcept {
    if (this != &other) {
        if (joinable()) join();
        impl_ = std::move(other.impl_);
    }
    return *this;
}

bool Thread::joinable() const { return impl_ && impl_->thread.joinable(); }

void Thread::join() {
    if (joinable()) impl_->thread.join();
}

void Thread::detach() {
    if (joinable()) impl_->thread.detach();
}

}  // namespace ambrel::platform
