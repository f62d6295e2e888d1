/*
 * Answers how far memory is readable from an address, using a locked, ordered cache of regions in
 * front of the platform's memory query. A query tries the arena range, then the cache, and walks
 * the memory map only for what the cache cannot answer; the result is merged back in. Vertex
 * arrays take their end from the same query when set, or later through the pending flags when
 * world drawing is off. A small ring of descriptor calls is kept for diagnostics.
 */
#include "game/gx/state/readable_memory.h"

#include <chrono>
#include <map>
#include <mutex>

#include "game/gx/backends/gl_suppress.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/state/gx_context.h"
#include "platform/memory_query.h"
#include "platform/system_info.h"

namespace ambrel::gx {

namespace {

// The map key is the region's start and `end` is exclusive. The flag tells a real boundary from a
// place where a walk merely stopped because it had enough.
struct CachedRegion {
    std::uintptr_t end = 0;
    bool endsAtUnreadable = false;
};

struct RegionCache {
    std::mutex lock;
    std::map<std::uintptr_t, CachedRegion> regions;
    std::int64_t rebuiltAt = 0;
    std::uint64_t walks = 0;
};

RegionCache& cache() {
    static RegionCache c;
    return c;
}

struct Arena {
    std::uintptr_t low = 0, high = 0;
};
Arena arena;

std::int64_t nowNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// The cached region with the greatest start not above `at`, or end().
std::map<std::uintptr_t, CachedRegion>::iterator floorRegion(std::map<std::uintptr_t, CachedRegion>& regions,
                                                             std::uintptr_t at) {
    auto it = regions.upper_bound(at);
    if (it == regions.begin()) return regions.end();
    return std::prev(it);
}

// Insertion under the lock.
void insertLocked(RegionCache& c, std::uintptr_t start, std::uintptr_t end, bool endsAtUnreadable) {
    auto& regions = c.regions;
    auto from = floorRegion(regions, start);
    // A floor region that ends exactly at `start` is kept, so neighbours join: a cached [0x1000,
    // 0x3000) and a new [0x3000, 0x5000) become [0x1000, 0x5000).
    if (from == regions.end() || from->second.end < start) from = regions.upper_bound(start);
    std::uintptr_t newStart = start, newEnd = end;
    bool flag = endsAtUnreadable;
    while (from != regions.end() && from->first <= end) {
        if (from->first < newStart) newStart = from->first;
        // A new end given as unreadable wins over the cached one even when that shortens the
        // region; otherwise the longer end stays, together with its own flag.
        if (!endsAtUnreadable && from->second.end > newEnd) {
            newEnd = from->second.end;
            flag = from->second.endsAtUnreadable;
        }
        from = regions.erase(from);
    }
    // A full cache is dropped whole; later queries fill it again by walking.
    if (regions.size() > kMaxReadableRegions - 1) regions.clear();
    regions[newStart] = {newEnd, flag};
}

// Asks the walk under the lock and counts it.
bool walkLocked(RegionCache& c, std::uintptr_t at, std::uint64_t wanted, std::uintptr_t& start, std::uintptr_t& end,
                bool& flag) {
    ++c.walks;
    return walkReadableRegions(at, wanted, start, end, flag);
}

bool wildVertsOn() {
    const auto v = platform::getEnv("BUDLET_WILD_VERTS");
    return v && !v->empty() && (*v)[0] == '1';
}

}  // namespace

bool walkReadableRegions(std::uintptr_t address, std::uint64_t wanted, std::uintptr_t& start, std::uintptr_t& end,
                         bool& endsAtUnreadable) {
    start = address;
    end = 0;
    endsAtUnreadable = true;
    int accepted = 0;
    std::uintptr_t at = address;
    platform::MemoryRegion region;
    while (platform::queryMemoryRegion(reinterpret_cast<const void*>(at), region) && region.readable) {
        if (accepted == 0) start = region.base;
        end = region.base + region.size;
        ++accepted;
        if (end <= at) break;  // a region that does not move the walk on (the top of the address space)
        at = end;
        // Stopping here proves nothing about the byte at `end`, so the flag goes false and a later
        // query may walk on from there.
        if (accepted >= kMaxWalkRegions || (wanted > 0 && end - address >= wanted)) {
            endsAtUnreadable = false;
            break;
        }
    }
    return accepted > 0;
}

std::uintptr_t readableEnd(const void* address, std::uint64_t wanted) {
    if (!address) return 0;
    const auto a = reinterpret_cast<std::uintptr_t>(address);
    if (a >= arena.low && a < arena.high) return arena.high;
    const bool defaultSpan = wanted == 0 || wanted == kDefaultReadableSpan;
    if (wanted == 0) wanted = kDefaultReadableSpan;

    RegionCache& c = cache();
    std::lock_guard<std::mutex> guard(c.lock);
    const std::int64_t now = nowNs();
    bool cached = true;
    // Expiry drops all regions at once, which bounds how long the cache can keep reporting memory
    // that has since been unmapped.
    if (now - c.rebuiltAt > kRegionCacheLifetimeNs) {
        c.regions.clear();
        c.rebuiltAt = now;
        cached = false;
    }
    if (cached) {
        const auto it = floorRegion(c.regions, a);
        if (it != c.regions.end() && a < it->second.end) {
            const std::uintptr_t s = it->first, e = it->second.end;
            if (e - a >= wanted) return e;
            // A default query accepts a known boundary, while an explicit larger size asks the map
            // again from there.
            if (it->second.endsAtUnreadable && defaultSpan) return e;
            std::uintptr_t walkStart = 0, walkEnd = 0;
            bool flag = true;
            // Only the missing tail is walked: with a = 0x1000, e = 0x3000 and wanted = 0x5000 the
            // walk starts at 0x3000 and asks for 0x3000 bytes.
            if (walkLocked(c, e, a + wanted - e, walkStart, walkEnd, flag) && walkStart <= e) {
                insertLocked(c, s, walkEnd, flag);
                return walkEnd;
            }
            // No readable region continues from `e`, so it is marked as a boundary and later
            // default queries return it without a walk.
            insertLocked(c, s, e, true);
            return e;
        }
    }
    std::uintptr_t start = 0, end = 0;
    bool flag = true;
    if (!walkLocked(c, a, wanted, start, end, flag)) return 0;
    insertLocked(c, start, end, flag);
    return end;
}

void insertReadableRegion(std::uintptr_t start, std::uintptr_t end, bool endsAtUnreadable) {
    RegionCache& c = cache();
    std::lock_guard<std::mutex> guard(c.lock);
    insertLocked(c, start, end, endsAtUnreadable);
}

void setArenaRange(const void* low, const void* high) {
    arena = {reinterpret_cast<std::uintptr_t>(low), reinterpret_cast<std::uintptr_t>(high)};
}

ReadableRegionStats readableRegionStats() {
    RegionCache& c = cache();
    std::lock_guard<std::mutex> guard(c.lock);
    return {c.regions.size(), c.walks};
}

void clearReadableRegions() {
    RegionCache& c = cache();
    std::lock_guard<std::mutex> guard(c.lock);
    c.regions.clear();
}

void setVertexArray(std::uint32_t attribute, const void* base, std::uint8_t stride) {
    Context& c = gx::context();
    VertexArray& v = c.vertexArrays[attribute];
    // A replay with the world drawing off sets arrays many times a tick and walks no list over
    // them: the memory map is not asked (nor the clock its cache reads) until a walk needs the end.
    v.readableEndPending = base != nullptr && worldDrawingOff();
    v.readableEnd = v.readableEndPending ? 0 : readableEnd(base, 0);
    // Once set, the context's flag stays until the ends are resolved, even if the pending array is
    // set again in between.
    c.readableEndsPending = c.readableEndsPending || v.readableEndPending;
    v.base = static_cast<const std::uint8_t*>(base);
    v.stride = stride;
    v.frameSet = gl::frameCounter();
    v.setNumber = ++gx::context().vertexArraySets;
}

void resolvePendingReadableEnds() {
    Context& c = gx::context();
    if (!c.readableEndsPending) return;
    for (VertexArray& v : c.vertexArrays) {
        if (!v.readableEndPending) continue;
        v.readableEnd = readableEnd(v.base, 0);
        v.readableEndPending = false;
    }
    c.readableEndsPending = false;
}

bool descriptorHistoryEnabled() {
    // The environment is read once, so a later change has no effect.
    static const bool on = wildVertsOn();  // thread-safe one-time initialisation
    return on;
}

void recordDescriptorCall(std::int32_t attribute, std::int32_t type, bool clearAll) {
    if (!descriptorHistoryEnabled()) return;
    DescriptorHistory& h = gx::context().descriptorHistory;
    const std::uint32_t number = h.calls++;
    // The oldest entry is overwritten: call number 16 lands in slot 0 again.
    h.ring[number % kDescriptorHistorySize] = {number, clearAll ? 0 : attribute, clearAll ? 0 : type,
                                               static_cast<std::uint8_t>(clearAll ? 1 : 0)};
}

}  // namespace ambrel::gx
