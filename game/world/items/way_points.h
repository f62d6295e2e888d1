#pragma once
// Look-ups that attach a creature to the stage's route network: the way point of an index, the
// nearest way point (enabled, any, optionally without water points) and the nearest link. Every
// search starts at a best distance of 128000 and only a strictly smaller one replaces it, so among
// equal distances the lowest index (and link slot) wins. Nothing here fails: a miss is null.
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/system/four_char_id.h"

class RouteMgr;
struct WayPoint;

namespace way_points {

// A way point that a bridge or rock opens and closes.
constexpr unsigned kWorkObjectPoint = 4u;

struct Edge {
    WayPoint* from = nullptr;
    WayPoint* to = nullptr;
};

// Way point n of the default group, or null.
WayPoint* getWayPoint(const RouteMgr& routes, int n);
// The enabled way point of the group nearest to the position; with skipWater, water points are
// left out.
WayPoint* getNearestWayPoint(const RouteMgr& routes, FourCharId group, const Vector3f& position,
                             bool skipWater = false);
// The default group's way point nearest to the position, open or closed.
WayPoint* getNearestWayPointAny(const RouteMgr& routes, const Vector3f& position);
// The default group's link nearest to the position that the switches allow and that does not lead
// across the closed way point nearest to the position.
Edge findNearestEdge(const RouteMgr& routes, const Vector3f& position, bool avoidWater, bool enabledOnly,
                     bool overWater);

// Opens or closes a way point for walking and for the route search.
void setEnabled(WayPoint& point, bool on);

}  // namespace way_points
