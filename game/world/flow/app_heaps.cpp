#include "game/world/flow/app_heaps.h"

#include "platform/virtual_memory.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::flow {

namespace {

struct OwnedBlock {
    void* base = nullptr;
    std::size_t size = 0;
};
OwnedBlock gBlocks[StdSystem::kHeapCount];

void release(int index) {
    OwnedBlock& block = gBlocks[index];
    if (block.base == nullptr) return;
    gsys->resetHeapSide(index, StdSystem::kBottomUpSide);
    gsys->resetHeapSide(index, StdSystem::kTopDownSide);
    platform::unmapMemory(block.base, block.size);
    gsys->heaps[index] = Heap{};
    block = OwnedBlock{};
}

}  // namespace

void makeOwnedHeap(int index, const char* name, int size, int type) {
    release(index);
    // A mapping of 0 bytes is refused by some hosts; an empty heap still gets a page.
    const std::size_t bytes = size > 0 ? std::size_t(size) : 1;
    void* base = platform::mapMemory(bytes);
    if (base == nullptr) {
        gsys->makeHeap(index, name, nullptr, 0, type);
        return;
    }
    gBlocks[index] = OwnedBlock{base, bytes};
    gsys->makeHeap(index, name, base, size > 0 ? size : 0, type);
}

void releaseOwnedHeaps() {
    // Heaps that live inside others ("language" in "ovl") are emptied first, so that every
    // destructor runs before any block is given back.
    for (int index = StdSystem::kHeapCount - 1; index > kSystemHeap; --index) {
        if (gBlocks[index].base != nullptr || gsys->heaps[index].base == nullptr) continue;
        gsys->resetHeapSide(index, StdSystem::kBottomUpSide);
        gsys->resetHeapSide(index, StdSystem::kTopDownSide);
        gsys->heaps[index] = Heap{};
    }
    for (int index = StdSystem::kHeapCount - 1; index > kSystemHeap; --index) release(index);
}

}  // namespace ambrel::flow
