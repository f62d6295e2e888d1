// The engine's loaders put what they make on the current game heap, as the program always has
// one after start-up. Every test of this executable therefore runs with a large process heap
// current (tests that need their own heap make theirs current over it), and what the loaders made
// goes with that memory at the end instead of being left behind.
#include <gtest/gtest.h>

#include <cstdlib>

#include "src/sysBrisel/system/system.h"

namespace {

constexpr int kProcessHeapIndex = StdSystem::kHeapCount - 1;
constexpr std::size_t kProcessHeapBytes = std::size_t(256) << 20;  // untouched pages cost nothing
constexpr int kHeapFlags = 256;                                    // the flags every heap is created with

class ProcessHeap : public ::testing::Environment {
public:
    void SetUp() override {
        memory_ = static_cast<std::uint8_t*>(std::calloc(1, kProcessHeapBytes));
        saved_ = gsys->heaps[kProcessHeapIndex];
        savedCurrent_ = gsys->currentHeap;
        Heap& heap = gsys->heaps[kProcessHeapIndex];
        heap = Heap{};
        heap.type = Heap::TopDown;
        heap.size = static_cast<int>(kProcessHeapBytes);
        heap.base = heap.low = memory_;
        heap.end = heap.high = memory_ + kProcessHeapBytes;
        heap.flags = kHeapFlags;
        heap.name = "process";
        gsys->currentHeap = kProcessHeapIndex;
    }
    void TearDown() override {
        StdSystem::forgetObjectsIn(memory_, memory_ + kProcessHeapBytes);
        gsys->heaps[kProcessHeapIndex] = saved_;
        gsys->currentHeap = savedCurrent_;
        std::free(memory_);
    }

private:
    std::uint8_t* memory_ = nullptr;
    Heap saved_;
    int savedCurrent_ = -1;
};

::testing::Environment* const gProcessHeap = ::testing::AddGlobalTestEnvironment(new ProcessHeap);

}  // namespace
