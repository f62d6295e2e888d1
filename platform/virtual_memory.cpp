// What both hosts do alike with their virtual memory.
#include "platform/virtual_memory.h"

#include <cstdint>

#include "platform/host_files.h"

namespace ambrel::platform {

void discardPages(void* p, std::size_t size) {
    if (p == nullptr) return;
    const std::uintptr_t page = pageSize();
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(p);
    // Inward: the partial pages at the ends hold someone else's bytes.
    const std::uintptr_t from = (start + page - 1) & ~(page - 1);
    const std::uintptr_t to = (start + size) & ~(page - 1);
    if (to > from) host::discardWholePages(reinterpret_cast<void*>(from), to - from);
}

}  // namespace ambrel::platform
