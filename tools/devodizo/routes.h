#pragma once
// The route graph of the last preview compile seen as connected networks: which points a link
// joins, and which network every point belongs to, numbered in the order of their smallest ids.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "maplib/gameformats/scene_reader.h"
#include "tools/devodizo/camera.h"
#include "tools/devodizo/element_models.h"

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

// The route layer of the view: the links by group colour (group mod 4), a marker on every point,
// and with a selection the walk from player 1's start to the point nearest to it, or a red
// marker on that point when it cannot be reached.
struct RouteMarker {
    Vec3 at;  // the base of the marker
    Vec3 scale;
    std::int32_t colour = 0;  // index of routeGroupColours
};
struct RouteOverlay {
    std::array<std::vector<Vec3>, 4> lines;  // point pairs, one list per group colour
    std::vector<RouteMarker> markers;
    std::vector<Vec3> path;  // point pairs, drawn white
    bool unreachable = false;
    RouteMarker unreachableMarker;  // drawn red
};
const std::array<Rgba, 4>& routeGroupColours();
inline constexpr Rgba kRoutePathColour{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Rgba kUnreachableColour{1.0f, 0.12f, 0.08f, 1.0f};

struct RouteTarget {
    double x = 0, z = 0;            // the last selected element
    double startX = 0, startZ = 0;  // player 1's start
};
// Without a target only the links and markers.
RouteOverlay routeOverlay(const ambrel::RouteData& graph, const RouteTarget* target);

}  // namespace am
