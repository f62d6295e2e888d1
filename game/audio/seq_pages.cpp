/*
 * Packs each stored sequence into consecutive pages without gaps, so `used` is both the page total
 * and the index of the next free page. Reads name a slot and a byte address, and the slot's first
 * page is looked up each time. Addresses held by tracks therefore stay valid when pages move,
 * while a raw pointer into the page array would not.
 */
#include "game/audio/seq_pages.h"

#include <cstring>

namespace vaudio {
namespace {

void clear(SequencePages& pages) {
    std::memset(&pages, 0, sizeof(pages));
    // 0xFF in each byte makes the owners -1 and the first pages 0xFFFF, which is kNoPage.
    std::memset(pages.owner, 0xFF, sizeof(pages.owner));
    std::memset(pages.first, 0xFF, sizeof(pages.first));
}

SequencePages& instance() {
    static SequencePages pages;
    static const bool cleared = (clear(pages), true);
    static_cast<void>(cleared);
    return pages;
}

}  // namespace

SequencePages& sequencePages() { return instance(); }

void resetSequencePages() { clear(instance()); }

bool storePagedSequence(int slot, const std::uint8_t* data, std::uint32_t size) {
    if (slot < 0 || slot >= kSequencePageSlots || instance().first[slot] != kNoPage) return false;
    // Rounds up to whole pages: 5000 bytes need (5000 + 4095) / 4096 = 2. The second page gets 904
    // bytes and zeros after them. Size 0 is refused.
    const std::uint32_t needed = (size + kSequencePageSize - 1) / kSequencePageSize;
    if (needed == 0 || needed > static_cast<std::uint32_t>(kSequencePageCount - instance().used)) return false;
    instance().first[slot] = static_cast<std::uint16_t>(instance().used);
    instance().count[slot] = static_cast<std::uint16_t>(needed);
    for (std::uint32_t i = 0; i < needed; ++i) {
        const int page = instance().used + static_cast<int>(i);
        const std::uint32_t at = i * kSequencePageSize;
        const std::uint32_t n = size - at < kSequencePageSize ? size - at : kSequencePageSize;
        std::memset(instance().pages[page], 0, kSequencePageSize);
        std::memcpy(instance().pages[page], data + at, n);
        instance().owner[page] = static_cast<std::int16_t>(slot);
    }
    instance().used += static_cast<int>(needed);
    return true;
}

std::uint8_t pagedByte(int slot, std::uint32_t address) {
    if (slot < 0 || slot >= kSequencePageSlots || instance().first[slot] == kNoPage) return 0;
    const std::uint32_t page = address / kSequencePageSize;
    if (page >= instance().count[slot]) return 0;
    return instance().pages[instance().first[slot] + page][address % kSequencePageSize];
}

void freeSequencePages(int slot) {
    if (slot < 0 || slot >= kSequencePageSlots || instance().first[slot] == kNoPage) return;
    const int first = instance().first[slot];
    const int count = instance().count[slot];
    const int later = instance().used - (first + count);
    if (later > 0) {
        std::memmove(instance().pages[first], instance().pages[first + count],
                     static_cast<std::size_t>(later) * kSequencePageSize);
        std::memmove(&instance().owner[first], &instance().owner[first + count],
                     static_cast<std::size_t>(later) * sizeof(std::int16_t));
    }
    // With slots at pages 0-1 and 2-4, freeing the first moves three pages down and changes the
    // other slot's first page from 2 to 0.
    for (int s = 0; s < kSequencePageSlots; ++s) {
        if (instance().first[s] != kNoPage && instance().first[s] > first)
            instance().first[s] = static_cast<std::uint16_t>(instance().first[s] - count);
    }
    instance().used -= count;
    for (int p = instance().used; p < kSequencePageCount; ++p) instance().owner[p] = -1;
    instance().first[slot] = kNoPage;
    instance().count[slot] = 0;
}

}  // namespace vaudio
