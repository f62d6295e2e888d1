#pragma once
// The guest-memory ranges that GPU-side copies were built from: each resident mesh (keyed by its
// display list's address) and each converted texture (keyed by its texture object) records the
// range [start, end) it read. When the game rewrites memory and flushes it from the data cache,
// the copies over that memory are dropped (see ambrel::gl::invalidateRegion). Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ambrel::gl {

enum class RegionOwner : std::uint8_t { kMesh, kTexture };

struct TrackedRegion {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;  // exclusive
    RegionOwner owner = RegionOwner::kMesh;
    std::uintptr_t key = 0;
};

// True while any region is tracked.
bool regionTrackingOn();
std::size_t trackedRegionCount();
// Records (or replaces) the range of one copy; an empty range only forgets the old one.
void trackRegion(RegionOwner owner, std::uintptr_t key, std::uintptr_t start, std::uintptr_t end);
void untrackRegion(RegionOwner owner, std::uintptr_t key);
// Forgets every region of one owner kind.
void untrackAll(RegionOwner owner);
// Removes and returns the regions that overlap [start, end).
std::vector<TrackedRegion> takeOverlappingRegions(std::uintptr_t start, std::uintptr_t end);

}  // namespace ambrel::gl
