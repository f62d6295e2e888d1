// Resetting one side of a game heap: the side's memory comes back, the other side stays, and the
// destructors of the objects made on the freed side run, newest first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/test_system.h"

namespace {

std::vector<std::string> gDestroyed;

struct Named {
    explicit Named(std::string name) : name(std::move(name)) {}
    ~Named() { gDestroyed.push_back(name); }
    std::string name;
};

struct Plain {
    int value = 7;
};

TEST(HeapSideResetTest, ResettingASideRunsTheDestructorsOfItsObjectsOnly) {
    ambrel::test::ScopedTestSystem system(1 << 20);
    gDestroyed.clear();
    Heap& heap = gsys->heaps[0];

    heap.type = Heap::Stack;
    ambrel::heapObject<Named>("low one");
    ambrel::heapObject<Named>("low two");
    const int lowUsed = heap.used;
    heap.type = Heap::TopDown;
    ambrel::heapObject<Named>("high");
    Plain* plain = ambrel::heapObject<Plain>();  // trivially destructible: nothing registered
    EXPECT_EQ(plain->value, 7);
    EXPECT_GT(heap.used, lowUsed);

    gsys->resetHeapSide(0, StdSystem::kBottomUpSide);
    EXPECT_EQ(gDestroyed, (std::vector<std::string>{"low two", "low one"}));
    EXPECT_EQ(heap.low, heap.base);
    EXPECT_EQ(heap.type, Heap::TopDown);

    gsys->resetHeapSide(0, StdSystem::kTopDownSide);
    EXPECT_EQ(gDestroyed.back(), "high");
    EXPECT_EQ(heap.used, 0);
    EXPECT_EQ(heap.destructors, nullptr);
}

}  // namespace
