#pragma once
// The sound library's heap in main memory: one bump allocator over a 16 MB block, 32-byte aligned
// allocations, no freeing. Before it is set up, requests come from the process heap.
#include <cstddef>
#include <cstdint>

namespace vaudio {

inline constexpr std::size_t kAudioHeapSize = 16u << 20;
inline constexpr std::size_t kAudioHeapAlign = 32;

// Uses the offered block when it holds at least 16 MB, else a 16 MB block of its own (or the offered
// block when that cannot be had).
void setUpAudioHeap(void* offered, std::size_t offeredSize);
// 32-byte aligned, rounded up to 32 bytes; null when it does not fit.
void* heapAlloc(std::size_t size);
// Frees the block start-up allocated and returns to serving from the process heap.
void releaseAudioHeap();

struct AudioHeapInfo {
    std::uintptr_t base, top;
    std::size_t size;
    std::uint32_t count;
};
AudioHeapInfo audioHeapInfo();

}  // namespace vaudio
