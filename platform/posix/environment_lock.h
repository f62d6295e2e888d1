#pragma once
// The C library's environment is not safe to change while another thread reads it: adding a
// variable moves the table and frees the old one under a reader. Every read, change and spawn made
// here goes through one lock, so a change waits for the readers and spawns of other threads.
#include <shared_mutex>

namespace ambrel::platform::posix {

std::shared_mutex& environmentLock();

}  // namespace ambrel::platform::posix
