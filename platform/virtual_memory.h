#pragma once
// Large virtual reservations (VirtualAlloc on Windows, mmap elsewhere), zero-filled.
#include <cstddef>

namespace ambrel::platform {

std::size_t pageSize();
// Reserves and commits `size` bytes read-write; null on failure.
void* mapMemory(std::size_t size);
void unmapMemory(void* p, std::size_t size);

}  // namespace ambrel::platform
