#include "tools/devodizo/routes.h"

#include <deque>
#include <limits>
#include <set>

namespace am {

RouteAdjacency routeAdjacency(const ambrel::RouteData& graph) {
    RouteAdjacency adjacency;
    for (const ambrel::RoutePoint& point : graph.points) adjacency[point.index];
    for (const ambrel::RouteTextLink& link : graph.links) {
        adjacency[link.from].push_back(link.to);
        adjacency[link.to].push_back(link.from);
    }
    return adjacency;
}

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
