// Large zero-filled reservations on POSIX hosts: anonymous mappings, backed lazily.
#include "platform/virtual_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include "platform/host_files.h"

namespace ambrel::platform {

std::size_t pageSize() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

void* mapMemory(std::size_t size) {
    if (size == 0) return nullptr;
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

void unmapMemory(void* p, std::size_t size) {
    if (p && size > 0) ::munmap(p, size);
}

void host::discardWholePages(void* from, std::size_t size) {
    // A mapping that cannot drop its pages (a device's) refuses, which leaves the bytes as they were.
    ::madvise(from, size, MADV_DONTNEED);
}

}  // namespace ambrel::platform
