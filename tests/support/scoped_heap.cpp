#include "tests/support/scoped_heap.h"

namespace ambrel::test {

namespace {
constexpr int kHeapFlags = 256;  // the flags every heap is created with

// What points into the heap's memory goes with it: the system's list entries made there (the
// graphics objects of the models read into it) and what the core keeps about its objects.
void forgetMemory(const std::uint8_t* begin, const std::uint8_t* end) {
    GfxobjInfo* const sentinel = &gsys->resourceList;
    for (GfxobjInfo* entry = sentinel->next; entry != sentinel;) {
        GfxobjInfo* const next = entry->next;
        const auto* at = reinterpret_cast<const std::uint8_t*>(entry);
        if (at >= begin && at < end) {
            entry->prev->next = entry->next;
            entry->next->prev = entry->prev;
        }
        entry = next;
    }
    StdSystem::forgetObjectsIn(begin, end);
}
}  // namespace

ScopedGameHeap::ScopedGameHeap(std::size_t size)
    : memory_(size), saved_(gsys->heaps[kIndex]), savedCurrent_(gsys->currentHeap) {
    reset();
    gsys->currentHeap = kIndex;
}

ScopedGameHeap::~ScopedGameHeap() {
    forgetMemory(memory_.data(), memory_.data() + memory_.size());
    gsys->heaps[kIndex] = saved_;
    gsys->currentHeap = savedCurrent_;
}

void ScopedGameHeap::reset() {
    forgetMemory(memory_.data(), memory_.data() + memory_.size());
    Heap heap;
    heap.type = Heap::TopDown;
    heap.size = static_cast<int>(memory_.size());
    heap.base = memory_.data();
    heap.end = memory_.data() + memory_.size();
    heap.low = heap.base;
    heap.high = heap.end;
    heap.flags = kHeapFlags;
    heap.name = "testShapes";
    gsys->heaps[kIndex] = heap;
}

int ScopedGameHeap::used() const { return gsys->heaps[kIndex].used; }

}  // namespace ambrel::test
