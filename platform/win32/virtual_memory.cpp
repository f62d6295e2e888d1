// Large zero-filled reservations on Windows: reserved and committed in one VirtualAlloc.
#include "platform/virtual_memory.h"

#include <windows.h>

#include "platform/host_files.h"

namespace ambrel::platform {

std::size_t pageSize() {
    SYSTEM_INFO info;
    ::GetSystemInfo(&info);
    return info.dwPageSize;
}

void* mapMemory(std::size_t size) {
    if (size == 0) return nullptr;
    return ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void unmapMemory(void* p, std::size_t) {
    if (p) ::VirtualFree(p, 0, MEM_RELEASE);
}

void host::discardWholePages(void* from, std::size_t size) {
    // Memory that VirtualAlloc did not commit refuses the reset, which leaves the bytes as they were.
    ::VirtualAlloc(from, size, MEM_RESET, PAGE_READWRITE);
}

}  // namespace ambrel::platform
