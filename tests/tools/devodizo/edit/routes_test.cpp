// The route graph's networks: adjacency, group numbers by smallest id, nearest points.
#include "tools/devodizo/routes.h"

#include <gtest/gtest.h>

namespace am {
namespace {

ambrel::RouteData graph(std::initializer_list<std::int32_t> ids, std::initializer_list<ambrel::RouteTextLink> links) {
    ambrel::RouteData routes;
    for (const std::int32_t id : ids) {
        ambrel::RoutePoint point;
        point.index = id;
        point.pos[0] = static_cast<float>(id * 100);
        routes.points.push_back(point);
    }
    routes.links = links;
    return routes;
}

TEST(Routes, GroupsFollowTheSmallestIdOfEachNetwork) {
    // Networks {3, 4, 5}, {10, 11}, the lone 7, {20, 21} and {30, 31}, listed out of order.
    const ambrel::RouteData routes =
        graph({11, 10, 5, 4, 3, 7, 21, 20, 31, 30}, {{10, 11}, {5, 4}, {4, 3}, {20, 21}, {31, 30}});
    const RouteGroups groups = routeComponents(routes);
    const RouteGroups expected{{3, 0}, {4, 0}, {5, 0}, {7, 1}, {10, 2}, {11, 2}, {20, 3}, {21, 3}, {30, 4}, {31, 4}};
    EXPECT_EQ(groups, expected);
    EXPECT_EQ(routeGroupCount(groups), 5);
    // The fifth network takes the first colour again.
    EXPECT_EQ(groups.at(30) % 4, groups.at(3) % 4);
    EXPECT_EQ(routeGroupCount(routeComponents({})), 0);
}

TEST(Routes, AdjacencyListsBothWaysAndKeepsOneEntryPerId) {
    const RouteAdjacency adjacency = routeAdjacency(graph({1, 2, 2, 3}, {{1, 2}, {2, 3}, {9, 1}}));
    const RouteAdjacency expected{{1, {2, 9}}, {2, {1, 3}}, {3, {2}}, {9, {1}}};
    EXPECT_EQ(adjacency, expected);
}

TEST(Routes, NearestPointIsTheFirstOfEqualDistances) {
    const ambrel::RouteData routes = graph({4, 6, 2}, {});  // at x 400, 600, 200
    EXPECT_EQ(nearestRoutePoint(routes, 500, 0), 4);
    EXPECT_EQ(nearestRoutePoint(routes, 250, 10), 2);
    EXPECT_EQ(nearestRoutePoint({}, 0, 0), -1);
}

}  // namespace
}  // namespace am
