/*
 * Puts the editor's lists in order in place, each by its own key. Where ties must keep the order
 * they arrived in, a stable algorithm is used; pick candidates and named paths go through
 * std::sort, which may reorder equal entries.
 */
#include "tools/devodizo/list_orders.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace am {

namespace {

// Unsigned byte order with the shorter of a prefix pair first: what std::string_view compares
// through char_traits<char>, whose comparison is defined on unsigned char.
bool bytesLess(const std::string& a, const std::string& b) { return std::string_view(a) < std::string_view(b); }

}  // namespace

void sortPickCandidates(std::vector<PickCandidate>& candidates) {
    const auto numbers = std::stable_partition(candidates.begin(), candidates.end(),
                                               [](const PickCandidate& c) { return !std::isnan(c.distance); });
    // The sort stops at the partition point, so its comparison sees only distances that < can
    // order.
    std::sort(candidates.begin(), numbers,
              [](const PickCandidate& a, const PickCandidate& b) { return a.distance < b.distance; });
}

void sortMaterialUses(std::vector<MaterialUse>& uses, bool borderWalls) {
    // With 100 triangles of which 30 are floor, the key is 30 for the floor picker and 70 for the
    // border walls. The 64-bit cast keeps the subtraction from overflowing.
    const auto key = [borderWalls](const MaterialUse& use) {
        return borderWalls ? static_cast<std::int64_t>(use.triangles) - use.floorTriangles
                           : static_cast<std::int64_t>(use.floorTriangles);
    };
    std::stable_sort(uses.begin(), uses.end(),
                     [&key](const MaterialUse& a, const MaterialUse& b) { return key(a) > key(b); });
}

void sortTemplates(std::vector<MapTemplate>& templates) {
    std::stable_partition(templates.begin(), templates.end(), [](const MapTemplate& t) { return t.easy; });
}

void sortNamedPaths(std::vector<NamedPath>& list) {
    std::sort(list.begin(), list.end(), [](const NamedPath& a, const NamedPath& b) {
        if (a.name != b.name) return bytesLess(a.name, b.name);
        return bytesLess(a.path, b.path);
    });
}

void sortMyMaps(std::vector<MyMapRow>& maps) {
    std::stable_sort(maps.begin(), maps.end(),
                     [](const MyMapRow& a, const MyMapRow& b) { return a.mapTime > b.mapTime; });
}

}  // namespace am
