#pragma once
// Large virtual reservations (VirtualAlloc on Windows, mmap elsewhere), zero-filled.
#include <cstddef>

namespace ambrel::platform {

std::size_t pageSize();
// Reserves and commits `size` bytes read-write; null on failure.
void* mapMemory(std::size_t size);
void unmapMemory(void* p, std::size_t size);
// Gives the host back the whole pages inside [p, p + size) whose bytes nobody needs any more: they
// stay mapped and writable but read as undefined until written again (zero on POSIX). Bytes of the
// partial pages at either end are kept.
void discardPages(void* p, std::size_t size);

}  // namespace ambrel::platform
