#pragma once
// How far guest data is readable from an address, before the emulated GX layer reads it by
// address: display lists are cut at the end of readable memory, short texture images are padded
// with zeros, and every vertex array records its readable end when it is set. The answer comes
// from a cache of the process's memory regions (one mutex), rebuilt lazily every 250 ms. Also the
// vertex-array records and the optional history of vertex-descriptor calls that the display-list
// diagnostics print.
#include <cstddef>
#include <cstdint>

#include "game/gx/state/gx_state.h"

namespace ambrel::gx {

inline constexpr std::uint64_t kDefaultReadableSpan = 0x1000000;  // 16 MiB: what a query without a size wants
inline constexpr std::size_t kMaxReadableRegions = 4096;
inline constexpr int kMaxWalkRegions = 256;
inline constexpr std::int64_t kRegionCacheLifetimeNs = 250000000;  // 250 ms

// The first address after the readable memory that starts at `address`, or 0 when the address is
// null or unreadable. `wanted` 0 asks for the default span.
std::uintptr_t readableEnd(const void* address, std::uint64_t wanted);
// Walks the memory map from `address` while regions are readable, until `wanted` bytes (0: the
// region limit) are covered; true when at least one readable region was found.
bool walkReadableRegions(std::uintptr_t address, std::uint64_t wanted, std::uintptr_t& start, std::uintptr_t& end,
                         bool& endsAtUnreadable);
// Adds [start, end) to the cache, merging with the regions it overlaps or touches.
void insertReadableRegion(std::uintptr_t start, std::uintptr_t end, bool endsAtUnreadable);

// The emulated OS arena, a static block of the program: addresses inside it are answered at once.
// The engine core sets it at start.
void setArenaRange(const void* low, const void* high);

// Cache inspection for the diagnostics and tests.
struct ReadableRegionStats {
    std::size_t regions = 0;
    std::uint64_t walks = 0;  // memory-map walks since start
};
ReadableRegionStats readableRegionStats();
// Empties the cache (tests that remap memory at addresses the cache has seen).
void clearReadableRegions();

// One vertex array per attribute number 0-25.
struct VertexArray {
    const std::uint8_t* base = nullptr;
    std::uint8_t stride = 0;
    std::uintptr_t readableEnd = 0;
    // Set with the world drawing off (gl_suppress.h): the end is asked for only when a display
    // list walk reads the array.
    bool readableEndPending = false;
    std::uint64_t frameSet = 0;   // the draw path's frame counter when it was set
    std::uint64_t setNumber = 0;  // the running set count at that time
};

void setVertexArray(std::uint32_t attribute, const void* base, std::uint8_t stride);
// Asks for the readable ends that arrays set with the world drawing off still lack; the display
// list walk calls it before it reads any array.
void resolvePendingReadableEnds();

// The vertex-descriptor history of the last 16 calls (BUDLET_WILD_VERTS starting with '1').
inline constexpr int kDescriptorHistorySize = 16;
struct DescriptorCall {
    std::uint32_t number = 0;
    std::int32_t attribute = 0;
    std::int32_t type = 0;
    std::uint8_t clearAll = 0;
};
struct DescriptorHistory {
    DescriptorCall ring[kDescriptorHistorySize];
    std::uint32_t calls = 0;
};

bool descriptorHistoryEnabled();
// Each descriptor setter calls this after storing its values; nothing while the history is off.
void recordDescriptorCall(std::int32_t attribute, std::int32_t type, bool clearAll);

}  // namespace ambrel::gx
