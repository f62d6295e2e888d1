// The replaced global operator new / delete of the game programs. Every block carries a
// 32-byte tracking header and is linked in a hash table, so a free is constant time and a
// pointer the allocator never handed out is recognised (counted and left alone).
#include "src/sysBrisel/system/global_allocator.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <thread>

#include "platform/system_info.h"
#include "platform/virtual_memory.h"
#include "src/sysBrisel/console/os.h"

namespace ambrel::mem {
namespace {

constexpr std::uint32_t fourCharId(const char (&id)[5]) {
    return (std::uint32_t(std::uint8_t(id[0])) << 24) | (std::uint32_t(std::uint8_t(id[1])) << 16) |
           (std::uint32_t(std::uint8_t(id[2])) << 8) | std::uint32_t(std::uint8_t(id[3]));
}

constexpr std::uint32_t kLiveTag = fourCharId("GaX1");
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kSizeGranule = 4;             // every request is rounded to whole 32-bit words
constexpr std::size_t kMapThreshold = 0x3FFFFFF;    // above 64 MB: the OS's virtual memory
constexpr std::size_t kZeroingThreshold = 0x40000;  // 256 KB and more: calloc, already zero
constexpr std::size_t kMapGranule = 4096;           // mapped sizes are whole pages
constexpr std::size_t kTraceThreshold = 0x3FFFFF;   // above this (4 MB and more) the trace may print
constexpr std::size_t kMegabyte = std::size_t(1) << 20;
constexpr std::size_t kBucketCount = 4096;
constexpr std::size_t kBucketMask = kBucketCount - 1;
// malloc and calloc already give this alignment; larger ones are placed inside a larger block.
constexpr std::size_t kRuntimeAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr std::size_t kLargestAlignment = std::size_t(1) << 31;  // the offset field is 32 bits
constexpr const char* kSourcePath = "src/sysBrisel/alloc/global_allocator";

// The table's links are kept as hidden words. As plain addresses they make every block reachable
// from the table, so LeakSanitizer can never report a leak; a leak-checking build scrambles them
// so that only the program's own pointers keep a block alive.
#if defined(AMBREL_LEAK_VISIBLE)
constexpr std::uintptr_t kLinkMask = std::uintptr_t(0xA5A5A5A5A5A5A5A5ull);
#else
constexpr std::uintptr_t kLinkMask = 0;
#endif

struct BlockHeader;
using HiddenLink = std::uintptr_t;

HiddenLink hide(BlockHeader* header) { return reinterpret_cast<std::uintptr_t>(header) ^ kLinkMask; }
BlockHeader* reveal(HiddenLink link) { return reinterpret_cast<BlockHeader*>(link ^ kLinkMask); }

struct BlockHeader {
    std::uint32_t tag;
    std::uint32_t offset;  // bytes from the start of the underlying block to this header
    HiddenLink next;       // next header in the same bucket
    std::uint64_t size;    // the size the caller sees
    std::uint64_t mappedSize;
};
static_assert(sizeof(BlockHeader) == kHeaderSize, "the tracking header is 32 bytes in front of every block");

// A spin lock: usable from the first allocation of static initialisation on, on every host,
// without allocating itself. It is held only for a few list and counter updates.
class SpinLock {
public:
    void lock() {
        while (held_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
    }
    void unlock() { held_.clear(std::memory_order_release); }

private:
    std::atomic_flag held_ = ATOMIC_FLAG_INIT;
};

constinit SpinLock gLock;
constinit HiddenLink gBuckets[kBucketCount] = {};  // each the hidden link of an empty list at first
constinit AllocatorStats gStats{};
constinit bool gReportRegistered = false;

std::size_t bucketOf(const void* p) {
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    return ((address >> 4) ^ (address >> 21)) & kBucketMask;
}

int sizeClassOf(std::uint64_t size) {
    if (size < 0x400) return kBelow1K;
    if (size < 0x4000) return k1KTo16K;
    if (size < 0x10000) return k16KTo64K;
    if (size < 0x40000) return k64KTo256K;
    if (size < 0x100000) return k256KTo1M;
    if (size < 0x800000) return k1MTo8M;
    if (size <= 0x3FFFFFF) return k8MTo64M;
    return kAbove64M;
}

void reportAtExit() { printAllocatorReport(); }

// Null only for the unrepresentable sizes the standard nothrow forms must refuse; a refusal
// of memory by the system itself is fatal.
void* allocate(std::size_t requested, std::size_t alignment) {
    std::size_t size = requested == 0 ? 1 : requested;
    const std::size_t extra = alignment > kRuntimeAlignment ? alignment : 0;
    // Leaves room for the rounding, the header, the alignment slack and the page rounding.
    constexpr std::size_t kLargest = std::numeric_limits<std::size_t>::max() - kHeaderSize - kMapGranule;
    if (alignment > kLargestAlignment || size > kLargest - extra) return nullptr;
    size = (size + kSizeGranule - 1) & ~(kSizeGranule - 1);

    const std::size_t rawSize = size + kHeaderSize + extra;
    std::uint8_t* raw = nullptr;
    std::uint64_t mappedSize = 0;
    if (size > kMapThreshold) {
        mappedSize = (rawSize + kMapGranule - 1) & ~(kMapGranule - 1);
        raw = static_cast<std::uint8_t*>(platform::mapMemory(mappedSize));
    } else if (size >= kZeroingThreshold) {
        raw = static_cast<std::uint8_t*>(std::calloc(1, rawSize));
    } else {
        raw = static_cast<std::uint8_t*>(std::malloc(rawSize));
    }
    if (raw == nullptr) os::panic(kSourcePath, __LINE__, "allocation of %zu bytes failed", size);

    std::size_t offset = 0;
    if (extra != 0) {
        const auto data = reinterpret_cast<std::uintptr_t>(raw) + kHeaderSize;
        offset = ((data + alignment - 1) & ~std::uintptr_t(alignment - 1)) - data;
    }
    auto* header = reinterpret_cast<BlockHeader*>(raw + offset);
    header->tag = kLiveTag;
    header->offset = static_cast<std::uint32_t>(offset);
    header->size = size;
    header->mappedSize = mappedSize;
    std::uint8_t* data = raw + offset + kHeaderSize;
    // Read through the host layer, which sees variables the program itself set; it may
    // allocate, so this happens before the lock is taken.
    const bool trace = size > kTraceThreshold && platform::getEnv("BUDLET_ALLOC_TRACE").has_value();

    {
        std::lock_guard<SpinLock> hold(gLock);
        HiddenLink& bucket = gBuckets[bucketOf(data)];
        header->next = bucket == 0 ? hide(nullptr) : bucket;
        bucket = hide(header);
        AllocatorStats& s = gStats;
        s.liveCount += 1;
        s.liveBytes += size;
        const int sizeClass = sizeClassOf(size);
        s.classCount[sizeClass] += 1;
        s.classBytes[sizeClass] += size;
        if (size > s.largestBlock) s.largestBlock = size;
        s.totalAllocations += 1;
        if (s.liveCount > s.peakCount) s.peakCount = s.liveCount;
        if (s.liveBytes > s.peakBytes) s.peakBytes = s.liveBytes;
        if (trace) {
            std::fprintf(stderr, "[PC Alloc] big block %zu MB (live now %zu MB in %zu blocks)\n", size / kMegabyte,
                         std::size_t(s.liveBytes / kMegabyte), std::size_t(s.liveCount));
        }
        if (!gReportRegistered) {
            gReportRegistered = true;
            std::atexit(&reportAtExit);
        }
    }
    if (mappedSize == 0 && size < kZeroingThreshold) std::memset(data, 0, size);
    return data;
}

void release(void* p) {
    if (p == nullptr) return;
    BlockHeader* found = nullptr;
    {
        std::lock_guard<SpinLock> hold(gLock);
        // Only live headers are looked at, so a stale or foreign pointer is never read.
        HiddenLink* link = &gBuckets[bucketOf(p)];
        if (*link == 0) *link = hide(nullptr);
        for (BlockHeader* header = reveal(*link); header != nullptr; header = reveal(*link)) {
            if (header->tag == kLiveTag && reinterpret_cast<std::uint8_t*>(header) + kHeaderSize == p) {
                *link = header->next;
                found = header;
                break;
            }
            link = &header->next;
        }
        if (found == nullptr) {
            gStats.foreignFrees += 1;
            return;
        }
        const std::uint64_t size = found->size;
        gStats.liveCount -= 1;
        gStats.liveBytes -= size;
        found->tag = 0;
        const int sizeClass = sizeClassOf(size);
        gStats.classCount[sizeClass] -= 1;
        gStats.classBytes[sizeClass] -= size;
        gStats.frees += 1;
    }
    std::uint8_t* raw = reinterpret_cast<std::uint8_t*>(found) - found->offset;
    if (found->mappedSize != 0) {
        platform::unmapMemory(raw, found->mappedSize);
    } else {
        std::free(raw);
    }
}

void* allocateOrThrow(std::size_t size, std::size_t alignment) {
    void* p = allocate(size, alignment);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

}  // namespace

AllocatorStats allocatorStats() {
    std::lock_guard<SpinLock> hold(gLock);
    return gStats;
}

const char* sizeClassLabel(int sizeClass) {
    static const char* const kLabels[kSizeClassCount] = {"<1K",     "1K-16K", "16K-64K", "64K-256K",
                                                         "256K-1M", "1M-8M",  "8M-64M",  ">64M"};
    return sizeClass >= 0 && sizeClass < kSizeClassCount ? kLabels[sizeClass] : "";
}

void printAllocatorReport() {
    std::lock_guard<SpinLock> hold(gLock);
    const AllocatorStats& s = gStats;
    std::fprintf(stderr, "[PC Alloc] largest single block %zu bytes\n", std::size_t(s.largestBlock));
    for (int c = 0; c < kSizeClassCount; ++c) {
        if (s.classCount[c] == 0) continue;
        std::fprintf(stderr, "[PC Alloc]   %-8s %zu live, %zu MB\n", sizeClassLabel(c), std::size_t(s.classCount[c]),
                     std::size_t(s.classBytes[c] / kMegabyte));
    }
    std::fprintf(stderr, "[PC Alloc] live=%zu bytes=%zu peak=%zu/%zu total=%zu frees=%zu unknown-frees=%zu\n",
                 std::size_t(s.liveCount), std::size_t(s.liveBytes), std::size_t(s.peakCount), std::size_t(s.peakBytes),
                 std::size_t(s.totalAllocations), std::size_t(s.frees), std::size_t(s.foreignFrees));
}

}  // namespace ambrel::mem

// The global forms. Sized deletes ignore the size; the allocator knows it.
void* operator new(std::size_t size) { return ambrel::mem::allocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return ambrel::mem::allocateOrThrow(size, 0); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return ambrel::mem::allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return ambrel::mem::allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t align) {
    return ambrel::mem::allocateOrThrow(size, std::size_t(align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return ambrel::mem::allocateOrThrow(size, std::size_t(align));
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return ambrel::mem::allocate(size, std::size_t(align));
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return ambrel::mem::allocate(size, std::size_t(align));
}

void operator delete(void* p) noexcept { ambrel::mem::release(p); }
void operator delete[](void* p) noexcept { ambrel::mem::release(p); }
void operator delete(void* p, std::size_t) noexcept { ambrel::mem::release(p); }
void operator delete[](void* p, std::size_t) noexcept { ambrel::mem::release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { ambrel::mem::release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { ambrel::mem::release(p); }
void operator delete(void* p, std::align_val_t) noexcept { ambrel::mem::release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { ambrel::mem::release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { ambrel::mem::release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { ambrel::mem::release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { ambrel::mem::release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { ambrel::mem::release(p); }
