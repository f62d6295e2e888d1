#pragma once
// What the process's own memory map says about an address: the region of equal attributes that
// holds it and whether its bytes can be read. On Windows this is VirtualQuery; elsewhere a
// stand-in reads the process's map listing. Also turns pages inaccessible, as a guard page is.
#include <cstddef>
#include <cstdint>

namespace ambrel::platform {

struct MemoryRegion {
    std::uintptr_t base = 0;  // first address of the region
    std::size_t size = 0;     // bytes from base
    bool readable = false;    // committed, not a guard page, not no-access or execute-only
};

// The region that holds `address`; false when the query itself failed.
bool queryMemoryRegion(const void* address, MemoryRegion& region);

// Makes whole pages unreadable (a guard page on Windows, no access elsewhere); false on failure.
bool protectAsGuard(void* address, std::size_t size);

}  // namespace ambrel::platform
