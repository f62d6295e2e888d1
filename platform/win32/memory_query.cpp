// The memory map of Windows hosts through VirtualQuery on the process's own address space.
#include "platform/memory_query.h"

#include <windows.h>

namespace ambrel::platform {

namespace {

constexpr DWORD kProtectionKind = 0xFF;  // the low byte of a protection value, without the modifiers

bool readable(const MEMORY_BASIC_INFORMATION& info) {
    if (info.State != MEM_COMMIT || (info.Protect & PAGE_GUARD) != 0) return false;
    const DWORD kind = info.Protect & kProtectionKind;
    return kind != PAGE_NOACCESS && kind != PAGE_EXECUTE;
}

}  // namespace

bool queryMemoryRegion(const void* address, MemoryRegion& region) {
    MEMORY_BASIC_INFORMATION info;
    if (::VirtualQuery(address, &info, sizeof info) != sizeof info) return false;
    region = {reinterpret_cast<std::uintptr_t>(info.BaseAddress), info.RegionSize, readable(info)};
    return true;
}

bool protectAsGuard(void* address, std::size_t size) {
    DWORD previous = 0;
    return ::VirtualProtect(address, size, PAGE_READWRITE | PAGE_GUARD, &previous) != 0;
}

}  // namespace ambrel::platform
