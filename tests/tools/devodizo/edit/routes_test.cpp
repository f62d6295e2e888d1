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

// Points 3-4-5 along x at 0, 100, 200, the network 10-11 at x 1000, 1100, the lone point 12 at 2000.
ambrel::RouteData twoNetworks() {
    ambrel::RouteData routes;
    const std::pair<std::int32_t, float> points[] = {{3, 0}, {4, 100}, {5, 200}, {10, 1000}, {11, 1100}, {12, 2000}};
    for (const auto& [id, x] : points) routes.points.push_back({id, {x, 5.0f, 0.0f}, id == 11 ? 200.0f : 50.0f});
    routes.links = {{3, 4}, {4, 5}, {10, 11}};
    return routes;
}

TEST(RouteOverlay, LinksAndMarkersTakeTheirNetworksColour) {
    const RouteOverlay overlay = routeOverlay(twoNetworks(), nullptr);
    // The network of id 3 is green, that of id 10 orange; the lone point has a marker, no line.
    EXPECT_EQ(overlay.lines[0].size(), 4u);
    EXPECT_EQ(overlay.lines[1].size(), 2u);
    EXPECT_TRUE(overlay.lines[2].empty());
    EXPECT_FLOAT_EQ(overlay.lines[1][0].x, 1000.0f);
    EXPECT_FLOAT_EQ(overlay.lines[1][0].y, 17.0f);
    ASSERT_EQ(overlay.markers.size(), 6u);
    EXPECT_FLOAT_EQ(overlay.markers[0].scale.x, 7.0f);   // width 50
    EXPECT_FLOAT_EQ(overlay.markers[4].scale.x, 16.0f);  // width 200
    EXPECT_FLOAT_EQ(overlay.markers[4].scale.y, 18.0f);
    EXPECT_EQ(overlay.markers[4].colour, 1);
    EXPECT_EQ(overlay.markers[5].colour, 2);
    EXPECT_TRUE(overlay.path.empty());
    EXPECT_FALSE(overlay.unreachable);
    EXPECT_EQ(routeGroupColours()[1], (Rgba{1.0f, 0.45f, 0.2f, 1.0f}));
}

TEST(RouteOverlay, PathToTheSelectionOrARedMarkerWhenItCannotBeReached) {
    const ambrel::RouteData routes = twoNetworks();
    RouteTarget target{190, 10, -20, 0};
    RouteOverlay overlay = routeOverlay(routes, &target);
    ASSERT_EQ(overlay.path.size(), 4u);  // 3-4, 4-5
    EXPECT_FLOAT_EQ(overlay.path[0].x, 0.0f);
    EXPECT_FLOAT_EQ(overlay.path[0].y, 27.0f);
    EXPECT_FLOAT_EQ(overlay.path[3].x, 200.0f);
    EXPECT_FALSE(overlay.unreachable);

    target.x = 1090;  // on the other network
    overlay = routeOverlay(routes, &target);
    EXPECT_TRUE(overlay.path.empty());
    ASSERT_TRUE(overlay.unreachable);
    EXPECT_FLOAT_EQ(overlay.unreachableMarker.at.x, 1100.0f);
    EXPECT_FLOAT_EQ(overlay.unreachableMarker.scale.y, 45.0f);

    target.x = 10;  // the start's own point
    overlay = routeOverlay(routes, &target);
    EXPECT_TRUE(overlay.path.empty());
    EXPECT_FALSE(overlay.unreachable);
}

TEST(RouteOverlay, APathThroughALinkedIdThatNamesNoPointLeavesThatStepOut) {
    // 3 reaches 5 only through 8, which a link names but no point has.
    ambrel::RouteData routes;
    routes.points = {{3, {0.0f, 0.0f, 0.0f}, 50.0f}, {5, {200.0f, 0.0f, 0.0f}, 50.0f}};
    routes.links = {{3, 8}, {8, 5}};
    const RouteTarget target{190, 0, 0, 0};
    const RouteOverlay overlay = routeOverlay(routes, &target);
    EXPECT_TRUE(overlay.path.empty());
    EXPECT_FALSE(overlay.unreachable);
}

}  // namespace
}  // namespace am
