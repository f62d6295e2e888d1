/*
 * Exercises memory management from the bottom up: the counting global operator new and delete, the
 * fixed-size game heaps, the block heap carved out of a game heap, the tree of memory statistics,
 * and the cache record that owns a block heap. The global allocator tests compare two snapshots of
 * the counters, because the process already holds live blocks of its own. The game heap tests
 * mostly run on a private System over a small buffer, so that pointers and totals can be checked
 * to the byte. Where a test has to change the shared gsys, it saves the state first and puts it
 * back, since later tests run in the same process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "platform/system_info.h"
#include "platform/threads.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/stream/log_stream.h"
#include "src/sysBrisel/system/block_heap.h"
#include "src/sysBrisel/system/global_allocator.h"
#include "src/sysBrisel/system/mem_stat.h"
#include "src/sysBrisel/system/memory_ops.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/ovi_cache.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/output_capture.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/test_system.h"

namespace {

using ambrel::mem::AllocatorStats;
using ambrel::mem::allocatorStats;
using ambrel::test::Panic;
using ambrel::test::PanicCatcher;

constexpr std::size_t kMB = std::size_t(1) << 20;

// An empty range counts as zero, so a caller that computes n must make sure it is not 0 by
// accident.
bool allZero(const void* p, std::size_t n) {
    const auto* bytes = static_cast<const std::uint8_t*>(p);
    return std::all_of(bytes, bytes + n, [](std::uint8_t b) { return b == 0; });
}

// Copying the bytes avoids any alignment or aliasing demand on p. The result is in the machine's
// own byte order, which suits words the heap wrote itself.
std::int32_t wordAt(const std::uint8_t* p) {
    std::int32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Module prints reach standard output only through the global log stream.
class LogCapture {
public:
    // Needs gsys to be set. The old pointer and flag are saved in the initializer list, before the
    // body overwrites them. The capture is declared last, so it is built after the stream and goes
    // away before it.
    LogCapture() : savedStream_(ambrel::gLogStream), savedDebug_(gsys->debugPrint) {
        ambrel::gLogStream = &stream_;
        gsys->debugPrint = 1;
    }
    // Runs before the members are destroyed, so the global pointer has already left stream_ when
    // that object dies.
    ~LogCapture() {
        ambrel::gLogStream = savedStream_;
        gsys->debugPrint = savedDebug_;
    }
    std::string take() { return capture_.take(); }

private:
    LogStream stream_;
    LogStream* savedStream_;
    int savedDebug_;
    ambrel::test::StdoutCapture capture_;
};

// ---- global allocator ----

TEST(GlobalAllocator, ZeroBytesGiveDistinctFourByteBlocks) {
    // The snapshots enclose nothing but the two allocations. Doing the checks after the second
    // snapshot keeps whatever the test macros allocate out of the differences.
    const AllocatorStats before = allocatorStats();
    void* a = ::operator new(0);
    void* b = ::operator new(0);
    const AllocatorStats during = allocatorStats();
    EXPECT_NE(a, b);
    EXPECT_TRUE(allZero(a, 4));
    EXPECT_EQ(during.liveCount - before.liveCount, 2u);
    // A request for 0 bytes is raised to 4, so two of them add 2 * 4 = 8 live bytes.
    EXPECT_EQ(during.liveBytes - before.liveBytes, 8u);
    EXPECT_EQ(during.classCount[ambrel::mem::kBelow1K] - before.classCount[ambrel::mem::kBelow1K], 2u);
    ::operator delete(a);
    ::operator delete(b);
    EXPECT_EQ(allocatorStats().liveBytes, before.liveBytes);
}

// The size class follows the rounded size, not the request: 1023 rounds up to 1024 and is counted
// in the class that starts at 1K. Lower bounds are inclusive, as the request of exactly 0x800000
// shows.
TEST(GlobalAllocator, BlocksAreZeroFilledAndCountedInTheirSizeClass) {
    struct Case {
        std::size_t request;
        std::size_t rounded;
        int sizeClass;
    };
    const Case cases[] = {
        {1, 4, ambrel::mem::kBelow1K},
        {1023, 1024, ambrel::mem::k1KTo16K},
        {0x3FFF, 0x4000, ambrel::mem::k16KTo64K},
        {0xFFFF, 0x10000, ambrel::mem::k64KTo256K},
        {0x3FFFF, 0x40000, ambrel::mem::k256KTo1M},
        {5 * kMB, 5 * kMB, ambrel::mem::k1MTo8M},
        {0x800000, 0x800000, ambrel::mem::k8MTo64M},
        {0x3FFFFFD, 0x4000000, ambrel::mem::kAbove64M},  // rounds past 64 MB: mapped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        const AllocatorStats before = allocatorStats();
        auto* p = static_cast<std::uint8_t*>(::operator new(c.request));
        const AllocatorStats during = allocatorStats();
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
        // Looks at no more than 64 KB at each end, which keeps the 64 MB case quick. For a smaller
        // block checked equals the rounded size, so both checks cover the whole block.
        const std::size_t checked = std::min<std::size_t>(c.rounded, 0x10000);
        EXPECT_TRUE(allZero(p, checked));
        EXPECT_TRUE(allZero(p + c.rounded - checked, checked));
        EXPECT_EQ(during.classCount[c.sizeClass] - before.classCount[c.sizeClass], 1u);
        EXPECT_EQ(during.classBytes[c.sizeClass] - before.classBytes[c.sizeClass], c.rounded);
        EXPECT_EQ(during.liveBytes - before.liveBytes, c.rounded);
        // The largest block and the peak are high-water marks of the whole process. Earlier
        // allocations may have pushed them higher, so equality cannot be expected.
        EXPECT_GE(during.largestBlock, c.rounded);
        EXPECT_GE(during.peakBytes, during.liveBytes);
        p[c.rounded - 1] = 1;  // the whole rounded size is usable
        ::operator delete(p);
        // After the delete the class and live figures must return exactly to the first snapshot,
        // which shows that the block was taken off with the same rounded size and class it was
        // added with.
        const AllocatorStats after = allocatorStats();
        EXPECT_EQ(after.classCount[c.sizeClass], before.classCount[c.sizeClass]);
        EXPECT_EQ(after.liveCount, before.liveCount);
        EXPECT_EQ(after.liveBytes, before.liveBytes);
    }
}

// The aligned delete must be given the same alignment as the matching new. An unchanged
// foreignFrees shows that the allocator recognised the aligned pointer as its own.
TEST(GlobalAllocator, AlignedFormsHonourTheAlignment) {
    for (const std::size_t alignment : {std::size_t(64), std::size_t(4096)}) {
        SCOPED_TRACE(alignment);
        const AllocatorStats before = allocatorStats();
        void* p = ::operator new(200, std::align_val_t(alignment));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignment, 0u);
        EXPECT_TRUE(allZero(p, 200));
        ::operator delete(p, std::align_val_t(alignment));
        EXPECT_EQ(allocatorStats().liveCount, before.liveCount);
        EXPECT_EQ(allocatorStats().foreignFrees, before.foreignFrees);
    }
}

TEST(GlobalAllocator, UnrepresentableSizeIsABadAllocation) {
    // Being volatile, the size is not a constant to the compiler, so the oversized request is
    // really made at run time. The throwing form reports it with bad_alloc, the nothrow form with
    // a null pointer.
    volatile std::size_t huge = std::numeric_limits<std::size_t>::max() - 8;
    EXPECT_THROW(static_cast<void>(::operator new(huge)), std::bad_alloc);
    EXPECT_EQ(::operator new(huge, std::nothrow), nullptr);
}

TEST(GlobalAllocator, SecondFreeAndForeignPointersAreOnlyCounted) {
    // Kept through a volatile copy: the allocator must not look at freed memory, and the
    // compiler must not see the second free coming.
    void* volatile twice = ::operator new(64);
    ::operator delete(twice);
    int onTheStack = 0;
    // The first pointer was a real block and the second never was. Both must take the same path:
    // foreignFrees goes up by one, and the count of good frees and the live figures stay put. An
    // allocation between the two frees could be given the same address and turn the second free
    // into a valid one.
    for (void* foreign : {static_cast<void*>(twice), static_cast<void*>(&onTheStack)}) {
        const AllocatorStats before = allocatorStats();
        ::operator delete(foreign);
        const AllocatorStats after = allocatorStats();
        EXPECT_EQ(after.foreignFrees - before.foreignFrees, 1u);
        EXPECT_EQ(after.frees, before.frees);
        EXPECT_EQ(after.liveCount, before.liveCount);
        EXPECT_EQ(after.liveBytes, before.liveBytes);
    }
    // The rejected free must not have written to the memory it was handed.
    EXPECT_EQ(onTheStack, 0);
}

TEST(GlobalAllocator, TraceLinePrintsOnlyForBigBlocksWhenAsked) {
    struct Case {
        bool traced;
        std::size_t size;
        int lines;
    };
    // The reporting threshold lies above 3 MB and no higher than 5 MB. The last case removes the
    // variable after traced runs, so a setting remembered from the first allocation would fail it.
    const Case cases[] = {{true, 5 * kMB, 1}, {true, 3 * kMB, 0}, {false, 5 * kMB, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ASSERT_TRUE(c.traced ? ambrel::platform::setEnv("BUDLET_ALLOC_TRACE", "1")
                             : ambrel::platform::unsetEnv("BUDLET_ALLOC_TRACE"));
        ambrel::test::StderrCapture capture;
        void* p = ::operator new(c.size);
        // Taken before the delete, so the text covers the allocation alone.
        const std::string text = capture.take();
        ::operator delete(p);
        int lines = 0;
        // Restarting one character after each hit counts every occurrence, so a line printed twice
        // would be noticed.
        for (std::size_t at = text.find("[PC Alloc] big block"); at != std::string::npos;
             at = text.find("[PC Alloc] big block", at + 1)) {
            ++lines;
        }
        EXPECT_EQ(lines, c.lines) << text;
        if (c.lines == 1) {
            EXPECT_NE(text.find("[PC Alloc] big block 5 MB (live now "), std::string::npos) << text;
            EXPECT_NE(text.find(" blocks)\n"), std::string::npos) << text;
        }
    }
    // The environment belongs to the whole process; a variable left set would add trace lines to
    // later tests.
    ambrel::platform::unsetEnv("BUDLET_ALLOC_TRACE");
}

TEST(GlobalAllocator, ExitReportListsTheFigures) {
    ambrel::test::StderrCapture capture;
    ambrel::mem::printAllocatorReport();
    const std::string text = capture.take();
    // Giving rfind the position 0 lets it match at the very start and nowhere else, so this is a
    // prefix test.
    EXPECT_EQ(text.rfind("[PC Alloc] largest single block ", 0), 0u) << text;
    EXPECT_NE(text.find("[PC Alloc]   <1K      "), std::string::npos) << text;
    EXPECT_NE(text.find("\n[PC Alloc] live="), std::string::npos) << text;
    EXPECT_NE(text.find(" unknown-frees="), std::string::npos) << text;
}

TEST(GlobalAllocator, ManyThreadsKeepTheTableConsistent) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    const AllocatorStats before = allocatorStats();
    {
        // The vector is destroyed at the end of this inner block, before the second snapshot. The
        // count checked below holds only if destroying a Thread waits for its work to end.
        std::vector<ambrel::platform::Thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([] {
                std::vector<char*> blocks;
                // Sizes run from 1 to 97 bytes and then repeat. Each thread holds all its 2000
                // blocks before it frees the first, so the table grows large while the threads
                // compete for it.
                for (int i = 0; i < kRounds; ++i) blocks.push_back(new char[std::size_t(i % 97 + 1)]);
                for (char* b : blocks) delete[] b;
            });
        }
    }
    const AllocatorStats after = allocatorStats();
    EXPECT_EQ(after.foreignFrees, before.foreignFrees);
    // The threads free at least 4 * 2000 = 8000 blocks. Their vectors and the thread objects may
    // add more, hence no exact match.
    EXPECT_GE(after.frees - before.frees, std::uint64_t(kThreads) * kRounds);
}

// ---- game heaps ----

class GameHeapTest : public ::testing::Test {
protected:
    static constexpr int kHeap = 3;
    static constexpr std::uint8_t kFill = 0xAA;

    // The pattern is not zero, so a byte the allocator cleared can be told from one it never
    // touched.
    GameHeapTest() { std::memset(memory, kFill, sizeof memory); }

    // Sets up an empty heap: low starts at the bottom and high at the top, and allocations move
    // one towards the other. The size must not exceed the 1024 bytes of memory. The call also
    // selects the heap and may be repeated within a test, but it does not refill the buffer.
    Heap& makeHeap(Heap::Type type, int size, const char* name) {
        Heap& heap = system.heaps[kHeap];
        heap.type = type;
        heap.size = size;
        heap.used = 0;
        heap.base = memory;
        heap.end = memory + size;
        heap.low = heap.base;
        heap.high = heap.end;
        heap.flags = 256;
        heap.name = name;
        system.selectHeap(kHeap);
        return heap;
    }

    System system;
    alignas(32) std::uint8_t memory[1024];
};

TEST_F(GameHeapTest, TopDownBlockTakesRoundedSizePlusHeader) {
    Heap& heap = makeHeap(Heap::TopDown, 256, "td");
    // 5 bytes round up to 8, and an 8-byte header makes 16. So high drops from offset 256 to 240,
    // the caller gets offset 248, and the header's first word holds the 16.
    auto* p = static_cast<std::uint8_t*>(system.alloc(5));
    EXPECT_EQ(heap.high, heap.end - 16);
    EXPECT_EQ(heap.used, 16);
    EXPECT_EQ(p, heap.high + 8);
    EXPECT_EQ(wordAt(heap.high), 16);
    EXPECT_TRUE(allZero(p, 8));
    EXPECT_EQ(memory[255 - 16], kFill);  // nothing below the block is touched
}

// A request for nothing is reported but still succeeds: it costs 16 bytes like the smallest real
// block. Its contents keep the fill pattern, because there were no bytes to clear.
TEST_F(GameHeapTest, ZeroBytesLogAndTakeAnUnclearedSmallestBlock) {
    Heap& heap = makeHeap(Heap::TopDown, 256, "td");
    LogCapture log;
    auto* p = static_cast<std::uint8_t*>(system.alloc(0));
    EXPECT_EQ(log.take(), "sysNew: trying to allocate 0 bytes on heap\n");
    EXPECT_EQ(heap.used, 16);
    EXPECT_EQ(p, heap.high + 8);
    EXPECT_EQ(p[0], kFill);
}

// In stack mode blocks grow upwards from the base, and the 8 extra bytes lie behind each block
// instead of in front. For the five sizes the heap grows by 16, 24, 16, 48 and 40 bytes, 144 in
// all.
TEST_F(GameHeapTest, StackHeapKeepsARunningTotalAndSeparateBlocks) {
    Heap& heap = makeHeap(Heap::Stack, 512, "stack");
    const std::size_t sizes[] = {5, 16, 1, 40, 0x1C};
    std::vector<std::pair<std::uint8_t*, std::size_t>> blocks;
    int used = 0;
    for (std::size_t size : sizes) {
        auto* p = static_cast<std::uint8_t*>(system.alloc(size));
        // Clearing goes by multiples of 4 while space is taken by multiples of 8: a 1-byte request
        // has 4 bytes cleared but occupies 8 plus the 8 behind it.
        const std::size_t rounded = (size + 3) & ~std::size_t(3);
        EXPECT_TRUE(allZero(p, rounded));
        // Each block is filled with its own number. The loop after the allocations finds those
        // numbers intact only if no later block or total overlapped an earlier one.
        std::memset(p, int(blocks.size() + 1), rounded);
        blocks.emplace_back(p, rounded);
        used += int(((size + 7) & ~std::size_t(7)) + 8);
        EXPECT_EQ(heap.used, used);
        // The word 8 bytes below low holds the bytes in use so far. After the first block low is
        // base + 16, and the word at base + 8 reads 16.
        EXPECT_EQ(wordAt(heap.low - 8), heap.low - heap.base);
    }
    EXPECT_EQ(blocks.front().first, heap.base);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto [p, n] = blocks[i];
        EXPECT_TRUE(std::all_of(p, p + n, [&](std::uint8_t b) { return b == i + 1; })) << "block " << i;
    }
    EXPECT_EQ(heap.high, heap.end);
}

TEST_F(GameHeapTest, DamagedStackTotalIsFatal) {
    Heap& heap = makeHeap(Heap::Stack, 512, "stack");
    auto* p = static_cast<std::uint8_t*>(system.alloc(16));
    // The block has 16 bytes and the total follows in the next 8, so 28 zero bytes wipe both and
    // run 4 bytes past low. The next allocation finds 0 where 24 should be and panics before it
    // hands out memory.
    std::memset(p, 0, 24 + 4);  // an overrun that clears the running total behind the block
    PanicCatcher catcher;
    try {
        system.alloc(8);
        FAIL() << "no panic";
    } catch (const Panic& panic) {
        EXPECT_NE(std::string(panic.what()).find("trashed memory stack (stack)\n"), std::string::npos) << panic.what();
    }
    EXPECT_EQ(heap.base, memory);
}

TEST_F(GameHeapTest, FailuresAreFatal) {
    struct Case {
        Heap::Type type;
        int heapIndex;
        std::size_t size;
        const char* message;
    };
    // The messages quote the size rounded to 4, so 57 appears as 60. That block would need 64 + 8
    // = 72 bytes of a 64-byte heap. With heap index -1 no heap is selected, and the message names
    // none.
    const Case cases[] = {
        {Heap::TopDown, kHeap, 100, "new[] 100 failed in heap 'small'"},
        {Heap::Stack, kHeap, 57, "new[] 60 failed in heap 'small'"},
        {Heap::TopDown, -1, 5, "new[] 8 failed"},
        // Beyond what a 32-bit heap can hold: not narrowed to the 16 bytes it would wrap to.
        {Heap::TopDown, kHeap, (std::size_t(1) << 32) + 16, "new[] 2147483647 failed in heap 'small'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        makeHeap(c.type, 64, "small");
        // Has to follow makeHeap, which selects kHeap itself and would undo the choice of -1.
        system.selectHeap(c.heapIndex);
        PanicCatcher catcher;
        try {
            system.alloc(c.size);
            FAIL() << "no panic";
        } catch (const Panic& panic) {
            const std::string what = panic.what();
            // Compares the end of the text, so a prefix in front of the message is allowed but
            // nothing may follow it.
            EXPECT_EQ(what.substr(what.size() - std::strlen(c.message)), c.message);
        }
    }
}

TEST_F(GameHeapTest, AllocationsChargeTheCurrentStatisticsNodeAndItsAncestors) {
    makeHeap(Heap::TopDown, 256, "td");
    MemInfo root("root");
    MemInfo child("child");
    MemInfo other("other");
    root.add(&other);
    root.add(&child);
    // Allocations are charged to this node and then to each parent up to the root. The sibling
    // must stay at 0.
    system.memStatNode = &child;
    system.alloc(5);
    system.alloc(12);
    // The charge is the size rounded to 4 without the header: 5 counts as 8 and 12 as 12, which
    // gives 20.
    EXPECT_EQ(child.bytes, 20);
    EXPECT_EQ(root.bytes, 20);
    EXPECT_EQ(other.bytes, 0);
}

TEST_F(GameHeapTest, ResetPopsTheTopDownSideAndDropsItsResources) {
    Heap& heap = makeHeap(Heap::Stack, 1024, "mixed");
    system.alloc(24);
    system.alloc(8);
    const int stackUsed = heap.used;
    std::uint8_t* const low = heap.low;
    // Switching the type makes the same heap allocate from the top, so it now holds blocks on both
    // sides. The reset may release the top side alone, and the stack side's low and used must
    // survive.
    heap.type = Heap::TopDown;

    // Inserts the entry right behind the sentinel of the circular list. The old first entry must
    // be given its new prev before the sentinel's next is overwritten, because that pointer is the
    // way to reach it.
    auto link = [&](GfxobjInfo* entry, int heapIndex, std::uint32_t kind, void* object) {
        entry->heapIndex = heapIndex;
        entry->kind[0] = entry->kind[1] = kind;
        entry->object = object;
        entry->next = system.resourceList.next;
        entry->prev = &system.resourceList;
        system.resourceList.next->prev = entry;
        system.resourceList.next = entry;
    };
    Texture texture;  // outlives the reset
    texture.rendererTexture = 7;
    texture.uploadState = Texture::kUploaded;
    // Three entries test the two reasons for removal. This one lies outside the heap but carries
    // its index; inHeap carries index 0 but lies in released memory; kept matches neither and must
    // stay.
    GfxobjInfo registered;  // registered while the heap was current
    link(&registered, kHeap, GfxobjInfo::kTexture, &texture);
    GfxobjInfo kept;
    link(&kept, 0, GfxobjInfo::kBinary, nullptr);
    auto* inHeap = new (system.alloc(sizeof(GfxobjInfo))) GfxobjInfo;  // lives in a block being dropped
    link(inHeap, 0, GfxobjInfo::kAnimation, nullptr);
    system.alloc(100);
    EXPECT_GT(heap.used, stackUsed);

    system.resetHeap(kHeap);
    EXPECT_EQ(heap.used, stackUsed);
    EXPECT_EQ(heap.high, heap.end);
    EXPECT_EQ(heap.low, low);
    // With both other entries gone, kept and the sentinel must point at each other in both
    // directions. A link left to inHeap would lead into released memory.
    EXPECT_EQ(system.resourceList.next, &kept);
    EXPECT_EQ(kept.next, &system.resourceList);
    EXPECT_EQ(system.resourceList.prev, &kept);
    // Its renderer object was released: the texture makes a new one at its next use.
    EXPECT_EQ(texture.rendererTexture, 0u);
    EXPECT_EQ(texture.uploadState, Texture::kUploadNeeded);
}

TEST(SystemObject, GlobalPointerIsReadyBeforeMain) {
    ASSERT_NE(gsys, nullptr);
    // Holds for an empty list, where the sentinel points at itself, and for a filled one, so the
    // test does not depend on what has been registered.
    EXPECT_EQ(gsys->resourceList.next->prev, &gsys->resourceList);
    EXPECT_EQ(gsys->resourceList.prev->next, &gsys->resourceList);
    EXPECT_EQ(gsys->fileBufferSize, 0x40000);
}

// ---- block heap ----

class BlockHeapTest : public ::testing::Test {
protected:
    static constexpr int kHeap = 7;

    void SetUp() override {
        saved_ = gsys->heaps[kHeap];
        Heap& heap = gsys->heaps[kHeap];
        heap = Heap{};
        heap.type = Heap::TopDown;
        heap.size = int(sizeof memory_);
        heap.base = heap.low = memory_;
        heap.end = heap.high = memory_ + sizeof memory_;
        heap.name = "ovi";
        // Must come before create, which allocates from the selected heap.
        savedIndex_ = gsys->selectHeap(kHeap);
        {
            LogCapture log;
            cache.create(64);  // 64 x 64 = 4096 bytes
            created = log.take();
        }
        // With a single free block covering the cache, the first list entry is also the start of
        // the buffer. The tests measure offsets from here.
        base = reinterpret_cast<std::uint8_t*>(cache.freeList.next);
    }
    // Puts the old selection and heap record back. The borrowed record points into memory_, which
    // disappears with the fixture.
    void TearDown() override {
        gsys->selectHeap(savedIndex_);
        gsys->heaps[kHeap] = saved_;
    }

    // Follows the circular list to its sentinel and returns the sizes in list order, so the tests
    // check the order as well as the sizes.
    std::vector<std::uint32_t> freeUnits() const {
        std::vector<std::uint32_t> out;
        for (const BlockHeap::Block* b = cache.freeList.next; b != &cache.freeList; b = b->next) {
            out.push_back(b->units());
        }
        return out;
    }

    BlockHeap cache;
    std::string created;
    std::uint8_t* base = nullptr;

private:
    // The 64 bytes beyond the cache size leave room for what the game heap adds to the block.
    alignas(32) std::uint8_t memory_[4096 + 64];
    Heap saved_;
    int savedIndex_ = -1;
};

TEST_F(BlockHeapTest, StartsAsOneFreeBlock) {
    EXPECT_EQ(created, "OviStack: Creating cache of size 4.00 k\n");
    EXPECT_EQ(cache.totalBytes, 4096u);
    // 4096 bytes are 128 units of 32. One holds the block's own header, which leaves 127.
    EXPECT_EQ(freeUnits(), std::vector<std::uint32_t>{127});
    EXPECT_EQ(cache.freeList.next->guard, BlockHeap::kFreeGuard);
    EXPECT_EQ(cache.freeList.next->owner(), BlockHeap::kFreeOwner);
    EXPECT_EQ(cache.ownerTable[200], 200);
}

TEST_F(BlockHeapTest, AllocationSplitsTheFirstFittingBlock) {
    cache.owner = 3;
    // 100 bytes need 4 units, and the header in front takes one more. The remaining free block
    // therefore starts 5 * 32 = 160 bytes in, with 127 - 5 = 122 units. Those are 3904 bytes, too
    // few for the request of 5000, which returns null instead of panicking.
    auto* p = static_cast<std::uint8_t*>(cache.allocate(100));  // 4 units
    ASSERT_EQ(p, base + 32);
    const auto* used = reinterpret_cast<const BlockHeap::Block*>(base);
    EXPECT_EQ(used->units(), 4u);
    EXPECT_EQ(used->owner(), 3);
    EXPECT_EQ(used->guard, BlockHeap::kUsedGuard);
    EXPECT_EQ(cache.usedList.next, used);
    EXPECT_EQ(cache.usedUnits, 4u);
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(cache.freeList.next), base + 5 * 32);
    EXPECT_EQ(freeUnits(), std::vector<std::uint32_t>{122});
    EXPECT_EQ(cache.allocate(5000), nullptr);
}

TEST_F(BlockHeapTest, FreedBlocksAreReusedAndMergeBackIntoOne) {
    // The three blocks take 2, 1 and 3 units plus a header each, 9 units together. The tail keeps
    // 128 - 9 - 1 = 118.
    void* a = cache.allocate(64);
    void* b = cache.allocate(32);
    void* c = cache.allocate(96);
    EXPECT_EQ(cache.usedList.next, reinterpret_cast<BlockHeap::Block*>(static_cast<std::uint8_t*>(c) - 32));
    cache.free(b);
    EXPECT_EQ(freeUnits(), (std::vector<std::uint32_t>{1, 118}));
    EXPECT_EQ(cache.allocate(20), b);  // exact fit, first in address order
    cache.free(b);
    cache.free(a);  // merges with b after it
    // Each merge gains the header that is no longer needed: 2 + 1 + 1 = 4 units. Freeing c then
    // gives 4 + (1 + 3) + (1 + 118) = 127, the starting state.
    EXPECT_EQ(freeUnits(), (std::vector<std::uint32_t>{4, 118}));
    cache.free(c);  // joins both neighbours
    EXPECT_EQ(freeUnits(), std::vector<std::uint32_t>{127});
    EXPECT_EQ(cache.usedUnits, 0u);
    EXPECT_EQ(cache.usedList.next, &cache.usedList);
}

// ---- memory statistics ----

class MemStatTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before create, which makes the new root the current node.
        savedNode_ = gsys->memStatNode;
        MemStat::create();
    }
    void TearDown() override {
        // The tree goes first, then the pointer is restored, so gsys does not keep pointing at a
        // destroyed node.
        MemStat::destroy();
        gsys->memStatNode = savedNode_;
    }

private:
    MemInfo* savedNode_ = nullptr;
};

TEST_F(MemStatTest, StartAndEndMoveTheCurrentNodeAndKeepTheirOwnNames) {
    MemStat* root = MemStat::root();
    EXPECT_EQ(gsys->memStatNode, root);
    char name[16] = "setup";
    MemStat::start(name);
    // Overwriting the caller's buffer shows that the node made its own copy of the name; otherwise
    // the search for "setup" below would fail.
    std::strcpy(name, "clobbered");
    MemStat::start("game");
    MemInfo* setup = root->find("setup");
    ASSERT_NE(setup, nullptr);
    ASSERT_NE(setup->child, nullptr);
    EXPECT_STREQ(setup->child->name, "game");
    EXPECT_EQ(gsys->memStatNode, setup->child);
    EXPECT_EQ(root->depth, 2);

    MemStat::end("game");
    EXPECT_EQ(gsys->memStatNode, setup);
    MemStat::start("game");  // found again, not made twice
    EXPECT_EQ(setup->child->next, nullptr);
    MemStat::end("game");
    MemStat::end("setup");
    EXPECT_EQ(gsys->memStatNode, root);
    EXPECT_EQ(root->depth, 0);
}

TEST_F(MemStatTest, EndOfAnUnknownNameOnlyReports) {
    MemStat::start("setup");
    LogCapture log;
    // A name that was not started must leave both the depth and the current node unchanged.
    MemStat::end("never");
    EXPECT_EQ(log.take(), "memStat: no INFOOO\n");
    EXPECT_EQ(MemStat::root()->depth, 1);
    EXPECT_STREQ(gsys->memStatNode->name, "setup");
}

TEST_F(MemStatTest, StackLimitsAreFatal) {
    PanicCatcher catcher;
    // The name given is the root's own, as the report prints it, yet ending it is still fatal
    // because no start is open.
    EXPECT_THROW(MemStat::end("infoList"), Panic);  // nothing was started
    std::vector<std::string> names;
    // One start fewer than the capacity must succeed, and the next must panic. The strings stay in
    // the vector because start is given bare pointers into them.
    for (int i = 0; i < MemStat::kStackCapacity - 1; ++i) names.push_back(std::to_string(i).append("n"));
    for (const std::string& n : names) MemStat::start(n.c_str());
    try {
        MemStat::start("last");
        FAIL() << "no panic";
    } catch (const Panic& panic) {
        EXPECT_NE(std::string(panic.what()).find("last:start"), std::string::npos);
    }
}

TEST_F(MemStatTest, ReportIndentsEachLevel) {
    MemStat::start("setup");
    MemStat::start("game");
    MemStat::end("game");
    MemStat::end("setup");
    MemStat::start("movie");
    MemStat::end("movie");
    MemStat* root = MemStat::root();
    // These values sit at the formatting limits: 1.5 * 1048576 prints as 1.50 mbytes, while
    // 0xFFFFF is one byte short of a megabyte and so stays in kilobytes, where 1023.999 rounds to
    // 1024.00.
    root->bytes = 3 * 0x100000 / 2;
    root->find("setup")->bytes = 1536;
    root->find("game")->bytes = 0xFFFFF;
    LogCapture log;
    MemStat::report();
    const std::string tab = "  ";  // the log stream writes a tab as two spaces
    const std::string four = tab + tab + tab + tab;
    // The order is depth first: "game" follows its parent "setup" before the sibling "movie"
    // appears. Each level is indented by four more tabs.
    EXPECT_EQ(log.take(), "memStat: " + four + "infoList :   1.50 mbytes\n" +          //
                              "memStat: " + four + four + "setup :   1.50 kbytes\n" +  //
                              "memStat: " + four + four + four + "game : 1024.00 kbytes\n" + "memStat: " + four + four +
                              "movie :   0.00 kbytes\n");
}

TEST(MemoryOps, ClearBitClearsOneBitOfItsByte) {
    struct Case {
        int bit;
        int byte;
        std::uint8_t left;
    };
    // Bit n is in byte n / 8, counted from the least significant end. Bit 21 is bit 5 of byte 2,
    // so 0xFF becomes 0xFF - 0x20 = 0xDF.
    const Case cases[] = {{0, 0, 0xFE}, {7, 0, 0x7F}, {8, 1, 0xFE}, {21, 2, 0xDF}};
    for (const Case& c : cases) {
        std::uint8_t bytes[3] = {0xFF, 0xFF, 0xFF};
        ambrel::mem::clearBit(bytes, c.bit);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(bytes[i], i == c.byte ? c.left : 0xFF) << c.bit;
    }
    std::uint8_t record[5] = {1, 2, 3, 4, 5};
    ambrel::mem::zeroFill(record, 4);
    EXPECT_TRUE(allZero(record, 4));
    EXPECT_EQ(record[4], 5);
}

TEST(MemoryStatistics, NothingHappensWithoutARoot) {
    // Fails here if an earlier test left a root behind. Without one, start, end and report must do
    // nothing and leave the current node alone.
    ASSERT_EQ(MemStat::root(), nullptr);
    MemInfo* const before = gsys->memStatNode;
    MemStat::start("setup");
    MemStat::end("setup");
    MemStat::report();
    EXPECT_EQ(gsys->memStatNode, before);
}

}  // namespace

TEST(OviCacheRecord, CreateFillsTheRecordAndReturnsItsRoot) {
    struct Case {
        int size;  // entries of 64 bytes
        const char* line;
    } cases[] = {
        {64, "OviStack: Creating cache of size 4.00 k\n"},
        {9600, "OviStack: Creating cache of size 600.00 k\n"},  // the application's root cache
        {1, "OviStack: Creating cache of size 0.06 k\n"},
    };
    // An entry is 64 bytes, so 9600 entries make 614400 bytes or 600.00 k, and a single one makes
    // 0.0625 k, printed as 0.06. Each case gets a fresh test system, so one case's use of the heap
    // cannot affect the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ambrel::test::ScopedTestSystem system;
        OviCache cache;
        const int usedBefore = system.heap().used;
        std::string created;
        CoreNode* root;
        {
            LogCapture log;
            root = OviCache::create(&cache, c.size);
            created = log.take();
        }
        EXPECT_EQ(created, c.line);
        // The returned root is part of the caller's record, not a separate allocation, so it lives
        // as long as the record does.
        ASSERT_EQ(root, &cache.root);
        EXPECT_STREQ(root->name, "root");
        EXPECT_EQ(root->child, nullptr);
        // The least-recently-used list is empty: both its ends are the sentinel.
        EXPECT_TRUE(cache.empty());
        EXPECT_EQ(cache.lru.next, &cache.lru);
        EXPECT_EQ(cache.lru.prev, &cache.lru);

        // The heap: its header and its buffer both come from the current game heap.
        ASSERT_NE(cache.heap, nullptr);
        const BlockHeap& heap = *cache.heap;
        const auto* header = reinterpret_cast<const std::uint8_t*>(&heap);
        EXPECT_GE(header, system.heap().high);
        EXPECT_LT(header, system.heap().end);
        // A lower bound, because the game heap adds its headers and rounding to the two blocks.
        EXPECT_GE(system.heap().used - usedBefore, int(sizeof(BlockHeap)) + c.size * 64);
        EXPECT_EQ(heap.freeList.word, 0xff000000u);
        EXPECT_EQ(heap.freeList.guard, 0x87654321u);
        EXPECT_EQ(heap.totalBytes, std::size_t(c.size) * 64);
        EXPECT_EQ(heap.usedList.next, &heap.usedList);
        EXPECT_EQ(heap.usedUnits, 0u);
        for (int i = 0; i < 256; ++i) ASSERT_EQ(heap.ownerTable[i], i);
        // One free block over the whole buffer.
        const BlockHeap::Block* whole = heap.freeList.next;
        ASSERT_NE(whole, &heap.freeList);
        EXPECT_EQ(whole->next, &heap.freeList);
        // The top byte marks the block as free and the low bits hold its units without the header.
        // One entry gives 64 / 32 - 1 = 1, and 9600 entries give 19199.
        EXPECT_EQ(whole->word, 0xff000000u | std::uint32_t(c.size * 64 / 32 - 1));
        EXPECT_EQ(whole->guard, 0x87654321u);
    }
}
