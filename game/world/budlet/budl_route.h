#pragma once
// A Budl's way-point route: the search over the default route group (a fast descent over the
// precomputed lengths toward an Onion or the ship, the reuse of another Budl's route, the
// asynchronous requests of the path finder) and the Catmull-Rom curve the Budl follows.
#include <cstdint>

#include "game/world/actions/ai_perf.h"
#include "game/world/items/way_points.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/world/path_finder.h"

// Route state every Budl holds.
struct BudlRoute {
    PathEntry* buffer = nullptr;  // of `capacity` entries, made at the first search
    int capacity = 0;
    std::int16_t count = 0;
    std::int16_t index = -1;  // the point the Budl heads from; -1 the start position
    Vector3f startPosition;
    Vector3f endPosition;
    Vector3f controlPoints[4];
    std::int16_t lastStart = -1;
    std::int16_t lastGoal = -1;
    std::uint8_t lastIgnoreOff = 0;
    std::int32_t asyncHandle = 0;
    std::uint8_t asyncPending = 0;
};

class RouteMgr;

namespace budlroute {

constexpr int kAsyncRequested = -55;  // findRoute: a request was registered
constexpr float kStartWidth = 20.0f;  // of the corridor at the Budl's own start
constexpr float kEndWidth = 50.0f;    // where a way point is missing

// Asynchronous route finding: the AI debug menu's "ASYNC" switch.
inline bool& asyncOn = AIPerf::asyncRoutes;

// The route target of a goal way point: the colour (0..2) of the Onion that stands on it, 3 for
// the ship, -1 for none.
int goalTarget(int goalWayPoint);

// The descent toward target `target` over the precomputed lengths: fills `buffer` (of `capacity`
// entries) from start to goal and answers the number of points, 0 when no route exists. A start
// equal to the goal answers 1.
int onionDescent(PathFinder& finder, PathEntry* buffer, int capacity, int start, int goal, int target, bool ignoreOff);

// Copies another route's points from its first one until the goal; 0 when the source (of
// `sourceCount` points) does not begin with the start or never reaches the goal in the buffer.
int copyRoute(const PathEntry* source, int sourceCount, PathEntry* buffer, int capacity, int start, int goal);

// The nearest way point to the point (skipping water points when avoiding), -1 for none.
int nearestWayPoint(const PathFinder& finder, const Vector3f& point, bool avoidWater);
// The link nearest to the point (its two way points); false when the group has none.
bool nearestEdge(const PathFinder& finder, const Vector3f& point, bool avoidWater, int& a, int& b);
// Where a walker steps onto the default group: the nearer end of the nearest link that the
// switches allow (way_points::findNearestEdge, which fills `edge`), else the nearest open way
// point (without water points when avoiding water); -1 for none.
int startWayPoint(const RouteMgr& routes, const Vector3f& at, bool avoidWater, bool enabledOnly, bool overWater,
                  way_points::Edge& edge);
// Where a restored pellet is put back onto the corridor of the nearest open link; `overWater` when
// the pellet lies in water. Without any such link the game stops.
Vector3f safePosition(const RouteMgr& routes, const Vector3f& point, bool overWater);

// The Catmull-Rom tangent through the four points at t.
Vector3f curveTangent(const Vector3f* p, float t);

}  // namespace budlroute
