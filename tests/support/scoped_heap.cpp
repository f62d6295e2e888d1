#include "tests/support/scoped_heap.h"

namespace ambrel::test {

namespace {
constexpr int kHeapFlags = 256;  // the flags every heap is created with
}  // namespace

ScopedGameHeap::ScopedGameHeap(std::size_t size)
    : memory_(size), saved_(gsys->heaps[kIndex]), savedCurrent_(gsys->currentHeap) {
    reset();
    gsys->currentHeap = kIndex;
}

ScopedGameHeap::~ScopedGameHeap() {
    gsys->heaps[kIndex] = saved_;
    gsys->currentHeap = savedCurrent_;
}

void ScopedGameHeap::reset() {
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
