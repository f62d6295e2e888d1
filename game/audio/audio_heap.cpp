/*
 * Serves aligned allocations by moving one pointer up through a single block, so nothing can be
 * handed back on its own. Set-up releases the previous heap, picks the block and puts the pointer
 * at its aligned start. Until then, and again after release, a zero base sends requests to malloc.
 */
#include "game/audio/audio_heap.h"

#include <cstdlib>

namespace vaudio {

namespace {

struct AudioHeap {
    std::uintptr_t base = 0;
    std::uintptr_t top = 0;
    std::size_t size = 0;
    std::uint32_t count = 0;
    void* last = nullptr;
    void* owned = nullptr;  // the block obtained here, freed at shutdown
};
AudioHeap gHeap;

std::uintptr_t roundUp(std::uintptr_t v) { return (v + kAudioHeapAlign - 1) & ~(std::uintptr_t{kAudioHeapAlign} - 1); }

}  // namespace

void setUpAudioHeap(void* offered, std::size_t offeredSize) {
    releaseAudioHeap();
    void* block = offered;
    std::size_t size = offeredSize;
    if (offered == nullptr || offeredSize < kAudioHeapSize) {
        if (void* own = std::malloc(kAudioHeapSize); own != nullptr) {
            gHeap.owned = own;
            block = own;
            size = kAudioHeapSize;
        }
    }
    if (block == nullptr) return;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    gHeap.base = roundUp(start);
    // Bytes skipped to align the start come off the size; a block no larger than that skip leaves
    // 0, and nonzero requests then fail.
    gHeap.size = gHeap.base - start < size ? size - (gHeap.base - start) : 0;
    gHeap.top = gHeap.base;
    gHeap.count = 0;
}

void* heapAlloc(std::size_t size) {
    if (gHeap.base == 0) return std::malloc(size);  // before start-up (never freed, as the heap)
    const std::uintptr_t rounded = roundUp(size);
    // The 31 largest sizes wrap to 0 when rounded, which the first test catches; comparing with
    // the room left avoids overflowing the top.
    if (rounded < size || rounded > gHeap.base + gHeap.size - gHeap.top) return nullptr;
    void* block = reinterpret_cast<void*>(gHeap.top);
    gHeap.top += rounded;
    ++gHeap.count;
    gHeap.last = block;
    return block;
}

void releaseAudioHeap() {
    std::free(gHeap.owned);
    gHeap = {};
}

AudioHeapInfo audioHeapInfo() { return {gHeap.base, gHeap.top, gHeap.size, gHeap.count}; }

}  // namespace vaudio
