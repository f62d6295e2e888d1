#pragma once
// The route graph of the last preview compile seen as connected networks: which points a link
// joins, and which network every point belongs to, numbered in the order of their smallest ids.
#include <cstdint>
#include <map>
#include <vector>

#include "maplib/gameformats/scene_reader.h"

namespace am {

using RouteAdjacency = std::map<std::int32_t, std::vector<std::int32_t>>;
using RouteGroups = std::map<std::int32_t, std::int32_t>;

// Every point id, with the ids it is linked to in link order (both ways).
RouteAdjacency routeAdjacency(const ambrel::RouteData& graph);
// Group numbers 0, 1, 2 ... by breadth-first passes from the smallest id without a group; a
// point no link touches is a group of its own.
RouteGroups routeComponents(const ambrel::RouteData& graph);
// The number of distinct groups.
std::int32_t routeGroupCount(const RouteGroups& groups);
// The id of the point nearest to (x, z) in x-z, the first of equal distances; -1 without points.
std::int32_t nearestRoutePoint(const ambrel::RouteData& graph, double x, double z);

}  // namespace am
