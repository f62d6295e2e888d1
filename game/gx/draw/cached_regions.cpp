/*
 * Keeps the tracked memory ranges in two maps that must change together: byStart orders them by
 * start address for overlap searches, and byOwner holds, for each owner and key, the iterator of
 * its one entry in byStart. Recording a copy replaces its former range, and taking the overlapping
 * regions removes them from both maps. An upper bound on the range length limits how far back a
 * search has to begin.
 */
#include "game/gx/draw/cached_regions.h"

#include <algorithm>
#include <map>
#include <utility>

namespace ambrel::gl {

namespace {

using OwnerKey = std::pair<RegionOwner, std::uintptr_t>;

struct Tracker {
    std::multimap<std::uintptr_t, TrackedRegion> byStart;
    std::map<OwnerKey, std::multimap<std::uintptr_t, TrackedRegion>::iterator> byOwner;
    std::uintptr_t longest = 0;  // bounds how far before a range an overlapping region can start
};

Tracker& tracker() {
    static Tracker t;
    return t;
}

// The byStart entry goes first, because its iterator is stored in the byOwner entry. longest may
// stay larger than needed after a removal, which costs a longer scan but misses nothing.
void erase(Tracker& t, std::map<OwnerKey, std::multimap<std::uintptr_t, TrackedRegion>::iterator>::iterator at) {
    t.byStart.erase(at->second);
    t.byOwner.erase(at);
    if (t.byStart.empty()) t.longest = 0;
}

}  // namespace

bool regionTrackingOn() { return !tracker().byStart.empty(); }

std::size_t trackedRegionCount() { return tracker().byStart.size(); }

void trackRegion(RegionOwner owner, std::uintptr_t key, std::uintptr_t start, std::uintptr_t end) {
    Tracker& t = tracker();
    if (auto old = t.byOwner.find({owner, key}); old != t.byOwner.end()) erase(t, old);
    if (end <= start) return;
    const auto at = t.byStart.emplace(start, TrackedRegion{start, end, owner, key});
    t.byOwner[{owner, key}] = at;
    t.longest = std::max(t.longest, end - start);
}

void untrackRegion(RegionOwner owner, std::uintptr_t key) {
    Tracker& t = tracker();
    if (auto at = t.byOwner.find({owner, key}); at != t.byOwner.end()) erase(t, at);
}

void untrackAll(RegionOwner owner) {
    Tracker& t = tracker();
    for (auto it = t.byOwner.begin(); it != t.byOwner.end();) {
        if (it->first.first == owner) {
            t.byStart.erase(it->second);
            it = t.byOwner.erase(it);
        } else {
            ++it;
        }
    }
    if (t.byStart.empty()) t.longest = 0;
}

std::vector<TrackedRegion> takeOverlappingRegions(std::uintptr_t start, std::uintptr_t end) {
    Tracker& t = tracker();
    std::vector<TrackedRegion> taken;
    if (end <= start || t.byStart.empty()) return taken;
    // Example: with longest 0x100, a query for [0x1000, 0x1010) scans starts from 0xF00 on. The
    // test keeps the unsigned subtraction from wrapping.
    const std::uintptr_t from = start > t.longest ? start - t.longest : 0;
    for (auto it = t.byStart.lower_bound(from); it != t.byStart.end() && it->first < end;) {
        const TrackedRegion r = it->second;
        // Steps on before the erase, which invalidates the iterator of the removed entry.
        ++it;
        if (r.end <= start) continue;
        taken.push_back(r);
        erase(t, t.byOwner.find({r.owner, r.key}));
    }
    return taken;
}

}  // namespace ambrel::gl
