/*
 * Route points and links are turned into connected groups and into the lines, markers and path
 * that show them. routeAdjacency feeds both the grouping and the path search, and both spread
 * breadth-first from a starting id. The group numbers then choose the colours in routeOverlay,
 * which runs the path search only when it is given a target. No state is kept between calls.
 */
#include "tools/devodizo/routes.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <set>

namespace am {

// Links count in both directions. An id named only by a link gets an entry as well, so the
// searches can look up each neighbour with at() without a throw.
RouteAdjacency routeAdjacency(const ambrel::RouteData& graph) {
    RouteAdjacency adjacency;
    // The bare subscript creates an empty entry, so a point without links still forms a group of
    // its own.
    for (const ambrel::RoutePoint& point : graph.points) adjacency[point.index];
    for (const ambrel::RouteTextLink& link : graph.links) {
        adjacency[link.from].push_back(link.to);
        adjacency[link.to].push_back(link.from);
    }
    return adjacency;
}

// Numbers the groups from 0 in the order their first id is met. Points 1 to 4 with links 1-2 and
// 3-4 give two groups, 0 and 1.
RouteGroups routeComponents(const ambrel::RouteData& graph) {
    const RouteAdjacency adjacency = routeAdjacency(graph);
    RouteGroups groups;
    std::int32_t next = 0;
    for (const auto& [id, neighbours] : adjacency) {
        if (groups.contains(id)) continue;
        groups[id] = next;
        std::deque<std::int32_t> queue{id};
        while (!queue.empty()) {
            const std::int32_t front = queue.front();
            queue.pop_front();
            for (const std::int32_t neighbour : adjacency.at(front)) {
                // An id is marked as it is queued, not when it is taken out, so it enters the
                // queue once and loops in the graph end.
                if (groups.emplace(neighbour, next).second) queue.push_back(neighbour);
            }
        }
        ++next;
    }
    return groups;
}

std::int32_t routeGroupCount(const RouteGroups& groups) {
    std::set<std::int32_t> distinct;
    for (const auto& [id, group] : groups) distinct.insert(group);
    return static_cast<std::int32_t>(distinct.size());
}

namespace {

constexpr float kLift = 12.0f;      // markers and links stand above the ground
constexpr float kPathLift = 22.0f;  // the path runs above the markers' base
constexpr float kMarkerHeight = 18.0f;
constexpr float kMarkerWidthShare = 0.08f;
constexpr float kMarkerMinRadius = 7.0f;
constexpr Vec3 kUnreachableScale{24.0f, 45.0f, 24.0f};

struct PlacedPoint {
    Vec3 at;
    float width = 0.0f;
};

}  // namespace

const std::array<Rgba, 4>& routeGroupColours() {
    static const std::array<Rgba, 4> colours{Rgba{0.25f, 1.0f, 0.45f, 1.0f}, Rgba{1.0f, 0.45f, 0.2f, 1.0f},
                                             Rgba{0.3f, 0.65f, 1.0f, 1.0f}, Rgba{0.85f, 0.35f, 1.0f, 1.0f}};
    return colours;
}

RouteOverlay routeOverlay(const ambrel::RouteData& graph, const RouteTarget* target) {
    RouteOverlay overlay;
    if (graph.points.empty()) return overlay;
    // Keyed by point index; if two points share one, the later replaces the earlier.
    std::map<std::int32_t, PlacedPoint> placed;
    for (const ambrel::RoutePoint& p : graph.points)
        placed[p.index] = {Vec3{p.pos[0], p.pos[1] + kLift, p.pos[2]}, p.width};
    const RouteGroups groups = routeComponents(graph);
    const auto colourOf = [&](std::int32_t id) {
        const auto found = groups.find(id);
        // Colours repeat after four groups: group 4 is drawn like group 0.
        return found == groups.end() ? 0 : found->second % 4;
    };
    for (const ambrel::RouteTextLink& link : graph.links) {
        const auto a = placed.find(link.from);
        const auto b = placed.find(link.to);
        if (a == placed.end() || b == placed.end()) continue;
        // Linked points share a group, so the colour of either end would do. Each two entries of
        // the list are one line.
        auto& list = overlay.lines[static_cast<std::size_t>(colourOf(link.from))];
        list.push_back(a->second.at);
        list.push_back(b->second.at);
    }
    for (const ambrel::RoutePoint& p : graph.points) {
        // A width of 200 gives a radius of 16; a width of 50 would give 4 and is raised to 7.
        const float r = std::max(kMarkerWidthShare * p.width, kMarkerMinRadius);
        overlay.markers.push_back(
            {Vec3{p.pos[0], p.pos[1] + kLift, p.pos[2]}, Vec3{r, kMarkerHeight, r}, colourOf(p.index)});
    }
    if (target == nullptr) return overlay;

    // The early return for an empty graph means both searches have a point to find.
    const std::int32_t start = nearestRoutePoint(graph, target->startX, target->startZ);
    const std::int32_t goal = nearestRoutePoint(graph, target->x, target->z);
    const RouteAdjacency adjacency = routeAdjacency(graph);
    // Serves as the visited set and as the way back. The start is its own parent.
    std::map<std::int32_t, std::int32_t> parent{{start, start}};
    std::deque<std::int32_t> queue{start};
    // Breadth-first order finds the path with the fewest links, which need not be the shortest on
    // the ground.
    while (!queue.empty() && !parent.contains(goal)) {
        const std::int32_t front = queue.front();
        queue.pop_front();
        for (const std::int32_t next : adjacency.at(front)) {
            if (parent.emplace(next, front).second) queue.push_back(next);
        }
    }
    if (!parent.contains(goal)) {
        overlay.unreachable = true;
        overlay.unreachableMarker = {placed.at(goal).at, kUnreachableScale, 0};
        return overlay;
    }
    // Walked back from the goal, then reversed. With links 1-2 and 2-3, a path from 1 to 3 is
    // gathered as 3, 2, 1 and drawn as the pairs 1-2 and 2-3. When start and goal coincide it has
    // one id and draws no line.
    std::vector<std::int32_t> path{goal};
    while (path.back() != start) path.push_back(parent.at(path.back()));
    std::reverse(path.begin(), path.end());
    const auto raised = [&](std::int32_t id) {
        Vec3 at = placed.at(id).at;
        // The placed position already includes kLift, so only the difference of 10 is added, 22
        // above the ground in all.
        at.y += kPathLift - kLift;
        return at;
    };
    // A link may name an id no point has: a step to or from it has no place to be drawn.
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (!placed.contains(path[i - 1]) || !placed.contains(path[i])) continue;
        overlay.path.push_back(raised(path[i - 1]));
        overlay.path.push_back(raised(path[i]));
    }
    return overlay;
}

// Compares squared distances on the ground plane and ignores height. On a tie the earlier point
// stays; an empty graph gives -1.
std::int32_t nearestRoutePoint(const ambrel::RouteData& graph, double x, double z) {
    std::int32_t best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const ambrel::RoutePoint& point : graph.points) {
        const double dx = point.pos[0] - x;
        const double dz = point.pos[2] - z;
        const double distance = dx * dx + dz * dz;
        if (best < 0 || distance < bestDistance) {
            best = point.index;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace am
