#pragma once
// The replaced global operator new / delete: zero-filled blocks, each tracked under one lock,
// with size-class statistics and a report at exit.
#include <cstddef>
#include <cstdint>

namespace ambrel::mem {

// Size classes of live blocks, by the rounded size the caller sees.
enum SizeClass : int {
    kBelow1K,
    k1KTo16K,
    k16KTo64K,
    k64KTo256K,
    k256KTo1M,
    k1MTo8M,
    k8MTo64M,
    kAbove64M,
    kSizeClassCount
};

struct AllocatorStats {
    std::uint64_t liveCount = 0;
    std::uint64_t liveBytes = 0;
    std::uint64_t largestBlock = 0;
    std::uint64_t totalAllocations = 0;
    std::uint64_t peakCount = 0;
    std::uint64_t peakBytes = 0;
    std::uint64_t frees = 0;
    std::uint64_t foreignFrees = 0;  // pointers the allocator did not hand out (or freed twice)
    std::uint64_t classCount[kSizeClassCount] = {};
    std::uint64_t classBytes[kSizeClassCount] = {};
};

// A consistent copy of the statistics, taken under the allocator lock.
AllocatorStats allocatorStats();
// The class label used in the exit report, e.g. "<1K".
const char* sizeClassLabel(int sizeClass);
// Prints the exit report to standard error; registered with atexit on the first allocation.
void printAllocatorReport();

}  // namespace ambrel::mem
